#include "mainwindow/areamanagewidget.h"

#include "core/common.h"
#include "core/globa.h"
#include "core/mydatabase.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardItemModel>
#include <QThread>
#include <QReadLocker>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

const QString kArea = QStringLiteral("Area");
const QString kDev = QStringLiteral("Dev");

// Area inserts from the GUI and the import thread take turns, so a level is never made twice.
QMutex areaInsertMutex;

// The first child area of pid named `name` (top-level areas have pid 0), or 0.
int childAreaId(int pid, const QString &name)
{
    for (const auto &area : Globa::getChildAreas(pid))
        if (area->name == name)
            return area->id;
    return 0;
}

} // namespace

areaManageWidget::areaManageWidget(QWidget *parent)
    : QWidget(parent)
    , treeWidget(new QTreeWidget(this))
{
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(treeWidget, 0, 0);
    treeWidget->setColumnCount(1);
    treeWidget->setHeaderHidden(true);
    loadFromSQL();
}

areaManageWidget::~areaManageWidget() = default;

bool areaManageWidget::loadFromSQL()
{
    QStandardItemModel model;
    int rows;
    {
        MyDatabase db(Globa::areaDevDbPath);
        rows = db.getTable(QStringLiteral("SELECT id,pid,name,map,px,py FROM Areas"), &model);
        db.close();
    }
    if (rows < 0)
        return false;
    QMultiMap<int, std::shared_ptr<AreaRecord>> byParent;
    for (int r = 0; r < rows; ++r) {
        auto area = std::make_shared<AreaRecord>();
        area->id = model.index(r, 0).data().toInt();
        area->pid = model.index(r, 1).data().toInt();
        area->name = model.index(r, 2).data().toString();
        area->map = model.index(r, 3).data().toString();
        area->px = model.index(r, 4).data().toInt();
        area->py = model.index(r, 5).data().toInt();
        byParent.insert(area->pid, area);
    }
    Globa::clearAreas();
    treeWidget->clear();
    // Walk down from the top-level areas; rows whose parent chain never reaches one stay out.
    QList<QPair<int, QTreeWidgetItem *>> pending{{0, nullptr}};
    while (!pending.isEmpty()) {
        const auto [pid, parentItem] = pending.takeFirst();
        const auto children = byParent.values(pid);
        for (auto it = children.crbegin(); it != children.crend(); ++it) {
            const auto &area = *it;
            if (Globa::getArea(area->id))
                continue;
            Globa::addArea(area);
            const QStringList texts{area->name, kArea, QString::number(area->id)};
            auto *item = parentItem ? new QTreeWidgetItem(parentItem, texts) : new QTreeWidgetItem(treeWidget, texts);
            pending.append({area->id, item});
        }
    }
    treeWidget->expandAll();
    return true;
}

QTreeWidgetItem *areaManageWidget::findItem(const QString &kind, int id) const
{
    const QString idText = QString::number(id);
    for (QTreeWidgetItemIterator it(treeWidget); *it; ++it)
        if ((*it)->text(1) == kind && (*it)->text(2) == idText)
            return *it;
    return nullptr;
}

void areaManageWidget::addDevNode(int devId)
{
    if (devId == -1)
        return;
    const std::shared_ptr<_UPS> rec = Globa::getDevRecord(devId);
    if (!rec)
        return;
    const QString label = Globa::sysParam.sys1 == 0 ? rec->ip.get()
                          : Globa::sysParam.sys1 == 1 ? rec->name.get()
                                                       : QString();
    if (QTreeWidgetItem *item = findItem(kDev, devId)) {
        item->setText(0, label);
        // A change may have moved the device to another area.
        QTreeWidgetItem *area = findItem(kArea, rec->aid);
        if (area && item->parent() != area)
            area->addChild(item->parent()->takeChild(item->parent()->indexOfChild(item)));
        return;
    }
    if (QTreeWidgetItem *area = findItem(kArea, rec->aid))
        new QTreeWidgetItem(area, {label, kDev, QString::number(devId)});
}

void areaManageWidget::removeDevNode(int devId)
{
    if (devId == -1)
        return;
    if (QTreeWidgetItem *item = findItem(kDev, devId)) {
        Globa::curAreaId = 1;
        Globa::curAreaName = ROOT_AREA_NAME;
        delete item;
        emit signalShowAreaOrDev(1);
        emit signalShowArea(1);
    }
    // The record leaves the map even when it had no item, so map and table stay in step.
    Globa::removeDev(devId);
}

void areaManageWidget::loadDevToArea()
{
    QMap<int, std::shared_ptr<_UPS>> devices;
    {
        QReadLocker lock(&Globa::devLock);
        devices = Globa::devMap;
    }
    for (auto it = devices.cbegin(); it != devices.cend(); ++it)
        addDevNode(it.key());
}

void areaManageWidget::UpdateTree(int id, int op)
{
    if (op == 3 && id == -1)
        loadDevToArea();
    else if (op == 3 || op == 2)
        addDevNode(id);
    else if (op == 1)
        removeDevNode(id);
}

QString areaManageWidget::addArea(const QString &fullName)
{
    const QStringList parts = fullName.split(AREA_PATH_SEPARATOR);
    if (fullName.isEmpty() || parts.size() < 2)
        return QString();
    int pid = 0;
    for (int i = 0; i + 1 < parts.size(); ++i) {
        pid = childAreaId(pid, parts.at(i));
        if (!pid)
            return QString();
    }
    const QString name = parts.last();

    QMutexLocker lock(&areaInsertMutex);
    if (const int existing = childAreaId(pid, name))
        return QString::number(existing);
    qint64 newId = -1;
    {
        MyDatabase db(Globa::areaDevDbPath);
        if (db.exeInsert(QStringLiteral("INSERT INTO Areas(id,name,pid,px,py) VALUES (null,?,?,0,0)"), {name, pid},
                         newId) < 0)
            return QString();
        db.close();
    }
    auto area = std::make_shared<AreaRecord>();
    area->id = static_cast<int>(newId);
    area->pid = pid;
    area->name = name;
    Globa::addArea(area);
    lock.unlock();

    // Widgets belong to the GUI thread: from elsewhere the item is added there, without waiting for it.
    if (QThread::currentThread() == thread())
        addAreaItem(area->id, pid, name);
    else
        QMetaObject::invokeMethod(this, "addAreaItem", Qt::QueuedConnection, Q_ARG(int, area->id), Q_ARG(int, pid),
                                  Q_ARG(QString, name));
    return QString::number(area->id);
}

void areaManageWidget::addAreaItem(int id, int pid, const QString &name)
{
    if (findItem(kArea, id))
        return;
    if (QTreeWidgetItem *parent = findItem(kArea, pid)) {
        new QTreeWidgetItem(parent, {name, kArea, QString::number(id)});
        parent->setExpanded(true);
    }
}
