#include "mainwindow/areamanagewidget.h"

#include "core/state/common.h"
#include "core/state/globa.h"
#include "devices/devicelist/areastore.h"

#include <QGridLayout>
#include <QHash>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

const QString kArea = QStringLiteral("Area");
const QString kDev = QStringLiteral("Dev");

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
    // Areas added from another thread (the import) reach the tree queued, in the GUI thread.
    connect(&AreaStore::instance(), &AreaStore::areaAdded, this, &areaManageWidget::addAreaItem);
    loadFromSQL();
}

areaManageWidget::~areaManageWidget() = default;

bool areaManageWidget::loadFromSQL()
{
    QList<std::shared_ptr<AreaRecord>> areas;
    if (!AreaStore::instance().loadAreas(&areas))
        return false;
    treeWidget->clear();
    // Parents come first, so each area's parent item exists when it is made.
    QHash<int, QTreeWidgetItem *> items;
    for (const auto &area : qAsConst(areas)) {
        const QStringList texts{area->name, kArea, QString::number(area->id)};
        QTreeWidgetItem *parentItem = items.value(area->pid);
        items.insert(area->id, parentItem ? new QTreeWidgetItem(parentItem, texts) : new QTreeWidgetItem(treeWidget, texts));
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
    const QMap<int, std::shared_ptr<_UPS>> devices = Globa::devices().snapshot();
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
    return AreaStore::instance().addArea(fullName);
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
