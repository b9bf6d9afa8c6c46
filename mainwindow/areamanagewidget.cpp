/*
 * Shows the areas and their devices as one tree, runs the menus that edit it, and colours it by
 * device state. Hidden columns of each item hold its kind, id and last state; m_areaItems and
 * m_devItems find items by id, so code that deletes an item must clear its map entry too. Edits go
 * to AreaStore or leave as signals for the device side, and refused drops are put back. The
 * constructor loads the areas; devices come in through UpdateTree, which needs their area items to
 * exist. A timer runs refreshTree once a second.
 */
#include "mainwindow/areamanagewidget.h"

#include "core/state/common.h"
#include "core/state/globa.h"
#include "core/state/inputlimit.h"
#include "devices/devicelist/areastore.h"
#include "devices/devicelist/devicestore.h"
#include "devices/monitoring/zodarovudeviv.h"
#include "mainwindow/mapsettingdlg.h"
#include "mainwindow/mytreewidget.h"
#include "mainwindow/newitemdialog.h"
#include "msgboxes/msgbox.h"

#include "ui_areamanagewidget.h"

#include <QAction>
#include <QCursor>
#include <QDebug>
#include <QMenu>
#include <QScrollBar>
#include <QTreeWidgetItemIterator>

namespace {

// Column 1 of an item holds one of these kinds; column 0 is the label, column 2 the id and column
// 3 the state text. The same strings go out with signalUpdateIcon and come in through dragItem and
// updatePosToDB, so they must match on both sides and stay untranslated.
const QString kArea = QStringLiteral("Area");
const QString kDev = QStringLiteral("Dev");

QIcon pictureIcon(const QString &file)
{
    QIcon icon;
    icon.addPixmap(QPixmap(QStringLiteral(":/areaModule/image/") + file), QIcon::Normal, QIcon::Off);
    return icon;
}

QTreeWidgetItem *childArea(const QTreeWidgetItem *parent, const QString &name)
{
    for (int i = 0; i < parent->childCount(); ++i) {
        QTreeWidgetItem *child = parent->child(i);
        if (child->text(1) == kArea && child->text(0) == name)
            return child;
    }
    return nullptr;
}

} // namespace

areaManageWidget::areaManageWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::areaManageWidget)
{
    iconArea = pictureIcon(QStringLiteral("area.png"));
    iconAreaError = pictureIcon(QStringLiteral("areaError.png"));
    iconOk = pictureIcon(QStringLiteral("ok.png"));
    iconError = pictureIcon(QStringLiteral("error.png"));
    iconAlarm = pictureIcon(QStringLiteral("alarm.png"));

    // setupUi also connects the on_treeWidget_... and on_btnTreeClose_... slots by their names, so
    // renaming such a slot cuts the connection without a compile error.
    ui->setupUi(this);
    treeWidget = ui->treeWidget;
    createTreeWidget();
    initMenus();
    nameDialog = new newItemDialog(nullptr);
    nameDialog->setWindowTitle(QStringLiteral("Vardello"));
    connect(nameDialog, &newItemDialog::getName, this, &areaManageWidget::getAreaName);
    connect(treeWidget, &MyTreeWidget::dragChanged, this, &areaManageWidget::dragItem);
    connect(&refreshTimer, &QTimer::timeout, this, &areaManageWidget::refreshTree, Qt::QueuedConnection);
    // Areas the import adds from its own thread reach the tree queued, in the GUI thread.
    connect(&AreaStore::instance(), &AreaStore::areaAdded, this, &areaManageWidget::addAreaItem);
    // Loads after areaAdded is connected, so an area added meanwhile still arrives; addAreaItem
    // drops it if the query already brought it.
    loadFromSQL();
    forceRefresh = true;
    treeWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    treeWidget->verticalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
    refreshTimer.start(1000);
    refreshing = false;
}

areaManageWidget::~areaManageWidget()
{
    refreshTimer.stop();
    delete nameDialog;
    delete ui;
}

MyTreeWidget *areaManageWidget::tree() const
{
    return treeWidget;
}

void areaManageWidget::createTreeWidget()
{
    treeWidget->setColumnCount(1);
    treeWidget->setHeaderLabels({QObject::tr("Station")});
    ui->labelTreeTitle->setText(QObject::tr("Station"));
}

QString areaManageWidget::getState(int id)
{
    return QStringLiteral("id ") + QString::number(id);
}

void areaManageWidget::getAreaName(QString name)
{
    areaName = name;
}

// ---- loading -----------------------------------------------------------------------------------------

QTreeWidgetItem *areaManageWidget::newAreaItem(QTreeWidgetItem *parent, int id, const QString &name)
{
    // A null parent makes a top-level item. No state text is set, and refreshTree takes the
    // missing text for a change, so the item is painted on a later pass.
    const QStringList texts{InputLimit::shownName(name), kArea, QString::number(id)};
    auto *item = parent ? new QTreeWidgetItem(parent, texts) : new QTreeWidgetItem(treeWidget, texts);
    item->setIcon(0, iconArea);
    m_areaItems.insert(id, item);
    return item;
}

bool areaManageWidget::loadFromSQL()
{
    // One query and a walk without recursion: an imported table may hold cycles or very deep chains.
    QList<std::shared_ptr<AreaRecord>> areas;
    if (!AreaStore::instance().loadAreas(&areas))
        return false;
    // clear() deletes the items, so both maps are emptied with it; otherwise they would hold
    // dangling pointers. Device items go as well and must be added again through UpdateTree. A
    // failed load returns before this and keeps the old tree.
    treeWidget->clear();
    m_areaItems.clear();
    m_devItems.clear();
    // A parent must come before its children in the list: an area whose pid has no item yet
    // becomes a top-level item.
    for (const auto &area : qAsConst(areas))
        newAreaItem(m_areaItems.value(area->pid), area->id, area->name);
    treeWidget->expandAll();
    return true;
}

// An id that already has an item is ignored, since a new area can arrive twice: by the store's
// signal and by the direct call in addAreaFlow. An area whose parent has no item is skipped.
void areaManageWidget::addAreaItem(int id, int pid, const QString &name)
{
    if (m_areaItems.contains(id))
        return;
    if (QTreeWidgetItem *parent = m_areaItems.value(pid)) {
        newAreaItem(parent, id, name);
        parent->setExpanded(true);
        emit signalAreaChanged(pid);
    }
}

QString areaManageWidget::addArea(QString fullName)
{
    return AreaStore::instance().addArea(fullName);
}

QTreeWidgetItem *areaManageWidget::getAreaByFullName(const QString &fullName) const
{
    if (fullName.isEmpty())
        return nullptr;
    const QStringList parts = fullName.split(AREA_PATH_SEPARATOR);
    QTreeWidgetItem *item = treeWidget->invisibleRootItem();
    for (const QString &part : parts) {
        item = childArea(item, part);
        if (!item)
            return nullptr;
    }
    return item;
}

// ---- devices -----------------------------------------------------------------------------------------

void areaManageWidget::addDevNode(int devId)
{
    if (devId == -1)
        return;
    const std::shared_ptr<_UPS> rec = Globa::getDevRecord(devId);
    if (!rec)
        return;
    const QString label = Globa::sysParam.sys1 == 0 ? rec->ip.get()
        : Globa::sysParam.sys1 == 1                 ? InputLimit::shownName(rec->name.get())
                                                    : QString();
    if (QTreeWidgetItem *item = m_devItems.value(rec->id)) {
        item->setText(0, label);
        // Globa::curDevName stays what the device page header shows: the header rewrites its name field
        // only when the record's name differs from it, and the status bar follows the header.
        emit signalAreaChanged(parentAreaId(item));
        return;
    }
    if (QTreeWidgetItem *area = m_areaItems.value(rec->aid)) {
        // Starts with the error icon and no state text; refreshTree replaces the icon once the
        // record gives a known state.
        auto *item = new QTreeWidgetItem(area, {label, kDev, QString::number(rec->id)});
        item->setIcon(0, iconError);
        m_devItems.insert(rec->id, item);
        emit signalAreaChanged(rec->aid);
    }
}

void areaManageWidget::removeDevNode(int devId)
{
    if (devId == -1)
        return;
    // A deleted device cannot stay selected: the status bar and the device pages would go on naming it.
    if (Globa::curDevId == devId) {
        Globa::curDevId = -1;
        Globa::curDevName.clear();
    }
    // take() drops the map entry before the item is deleted, and the selection moves to area 1,
    // the root. The record is removed before the signals go out, so slots that look the device up
    // no longer find it.
    if (QTreeWidgetItem *item = m_devItems.take(devId)) {
        Globa::curAreaId = 1;
        // The root keeps its stored name, also after a rename.
        const std::shared_ptr<AreaRecord> root = Globa::getArea(1);
        Globa::curAreaName = root ? root->name : ROOT_AREA_NAME;
        delete item;
        Globa::removeDev(devId);
        emit signalShowAreaOrDev(1);
        emit signalShowArea(1);
        return;
    }
    // A record without an item leaves the map too, so map and table stay in step.
    Globa::removeDev(devId);
}

void areaManageWidget::loadDevToArea()
{
    const QMap<int, std::shared_ptr<_UPS>> devices = Globa::devices().snapshot();
    for (auto it = devices.cbegin(); it != devices.cend(); ++it)
        addDevNode(it.key());
}

// op 1 removes the device; 2 and 3 add it or relabel its item; 3 with id -1 does so for all known
// devices. A device whose area has no item is skipped, so the areas must be loaded first.
void areaManageWidget::UpdateTree(int id, int op)
{
    if (op == 3 && id == -1)
        loadDevToArea();
    else if (op == 3 || op == 2)
        addDevNode(id);
    else if (op == 1)
        removeDevNode(id);
}

// ---- selection ---------------------------------------------------------------------------------------

void areaManageWidget::on_treeWidget_itemClicked(QTreeWidgetItem *item, int)
{
    if (!item)
        return;
    const int id = item->text(2).toInt();
    if (item->text(1) == kArea) {
        Globa::curDevId = -1;
        Globa::curDevName.clear();
        Globa::curAreaId = id;
        Globa::curAreaName = item->text(0);
        emit signalShowAreaOrDev(1);
        emit signalShowArea(id);
    } else if (item->text(1) == kDev) {
        // refreshTree counts devices below curAreaId, so after a click on a device the totals
        // cover the area it hangs in.
        if (QTreeWidgetItem *parent = item->parent()) {
            Globa::curAreaId = parent->text(2).toInt();
            Globa::curAreaName = parent->text(0);
        }
        Globa::curDevId = id;
        emit signalShowAreaOrDev(0);
    }
}

void areaManageWidget::on_btnTreeClose_clicked()
{
    emit zodarovUdeviv.toHideOrShowTree();
}

// ---- menus -------------------------------------------------------------------------------------------

void areaManageWidget::initMenus()
{
    const auto action = [this](const QString &text, const char *name) {
        // Owned by this widget, not by a menu: QMenu::clear() deletes actions the menu owns, and
        // these same actions are put back at each right click.
        auto *a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    addSubAreaAction = action(tr("add sub area"), "addSubAreaAction");
    editAreaAction = action(tr("edit area"), "editAreaAction");
    deleteAreaAction = action(tr("delete area"), "deleteAreaAction");
    setMapAction = action(tr("set map"), "setMapAction");
    addDeviceAction = action(tr("add device"), "addDeviceAction");
    addAreaAction = action(tr("add area"), "addAreaAction");
    updateDeviceAction = action(tr("update device"), "updateDeviceAction");
    launchDeviceAction = action(tr("launch device"), "launchDeviceAction");
    deviceMenu = new QMenu(this);
    deviceMenu->setObjectName(QStringLiteral("deviceMenu"));
    rootMenu = new QMenu(this);
    rootMenu->setObjectName(QStringLiteral("rootMenu"));
    connect(deviceMenu, &QMenu::triggered, this, &areaManageWidget::onMenuTriggered);
    connect(rootMenu, &QMenu::triggered, this, &areaManageWidget::onAreaMenuTriggered);
}

void areaManageWidget::on_treeWidget_customContextMenuRequested(const QPoint &pos)
{
    if (Globa::curUserPower <= 1)
        return;
    QTreeWidgetItem *item = treeWidget->itemAt(pos);
    if (!item)
        return;
    QMenu *menu = nullptr;
    // "edit area" and "set map" sit in both menus; an action that still belongs to the other menu makes
    // both emit triggered(), and the flow would run twice.
    deviceMenu->clear();
    rootMenu->clear();
    // Top-level items get the root menu, which offers no delete; deleteFlow refuses them as well.
    if (item->parent()) {
        if (item->text(1) == kArea) {
            deviceMenu->addAction(addSubAreaAction);
            deviceMenu->addAction(deleteAreaAction);
            deviceMenu->addAction(editAreaAction);
            deviceMenu->addSeparator();
            deviceMenu->addAction(setMapAction);
            deviceMenu->addSeparator();
            deviceMenu->addAction(addDeviceAction);
        } else if (item->text(1) == kDev) {
            deviceMenu->addAction(updateDeviceAction);
            deviceMenu->addAction(launchDeviceAction);
        } else {
            return;
        }
        menu = deviceMenu;
    } else {
        rootMenu->addAction(addAreaAction);
        rootMenu->addAction(editAreaAction);
        rootMenu->addSeparator();
        rootMenu->addAction(setMapAction);
        menu = rootMenu;
    }
    menu->exec(QCursor::pos());
}

void areaManageWidget::onAreaMenuTriggered(QAction *action)
{
    onMenuTriggered(action);
}

void areaManageWidget::onMenuTriggered(QAction *action)
{
    // The actions carry no item, so they act on the tree's current one. Its id is an area id for
    // addDeviceAction and setMapAction and a device id for updateDeviceAction and
    // launchDeviceAction, as the menu was built for that kind.
    QTreeWidgetItem *current = treeWidget->currentItem();
    if (!current || !action)
        return;
    const int id = current->text(2).toInt();
    if (action == addSubAreaAction || action == addAreaAction) {
        addAreaFlow();
    } else if (action == editAreaAction) {
        renameFlow();
    } else if (action == deleteAreaAction) {
        deleteFlow();
    } else if (action == setMapAction) {
        setMap(id);
        qDebug() << "map";
    } else if (action == addDeviceAction) {
        emit signalAddDev(id);
    } else if (action == updateDeviceAction) {
        emit signalChangeDev(id);
    } else if (action == launchDeviceAction) {
        emit signalLaunchDev(id);
    }
}

// The name comes back through the dialog's getName signal, which getAreaName stores. areaName is
// cleared first, so a dialog closed without a name leaves it empty and gives false.
bool areaManageWidget::runNameDialog(const QString &preset)
{
    areaName.clear();
    nameDialog->setName(preset);
    nameDialog->exec();
    return !areaName.isEmpty();
}

void areaManageWidget::addAreaFlow()
{
    QTreeWidgetItem *parent = treeWidget->currentItem();
    if (!parent || parent->text(1) != kArea || !runNameDialog(QString()))
        return;
    const QString name = areaName;
    areaName.clear();
    if (childArea(parent, name)) {
        msgCritical(this, tr("Warning"), tr("Area exist already!"), QMessageBox::Ok, QMessageBox::NoButton);
        return;
    }
    // The store's signal appends the item below the parent; a failed insert leaves no item.
    const int id = AreaStore::instance().insertArea(parent->text(2).toInt(), name);
    if (id < 0) {
        areaWriteFailed(QStringLiteral("add of area below area %1").arg(parent->text(2)),
                        tr("The area could not be added."));
        return;
    }
    newAreaId = id;
    addAreaItem(id, parent->text(2).toInt(), name);
}

void areaManageWidget::renameFlow()
{
    qDebug() << "rename";
    QTreeWidgetItem *item = treeWidget->currentItem();
    if (!item || item->text(1) != kArea)
        return;
    const QString old = item->text(0);
    if (!runNameDialog(old))
        return;
    const QString name = areaName;
    areaName.clear();
    // Must come before the check for duplicates, where the unchanged name would match the item
    // itself.
    if (name == old)
        return;
    if (item->parent() && childArea(item->parent(), name)) {
        msgCritical(this, tr("Warning"), tr("Area exist already!"), QMessageBox::Ok, QMessageBox::NoButton);
        return;
    }
    // Shown before it is stored, and set back to the old name if the store refuses.
    item->setText(0, name);
    const int id = item->text(2).toInt();
    if (!AreaStore::instance().renameArea(id, name)) {
        item->setText(0, old);
        areaWriteFailed(QStringLiteral("rename of area %1").arg(id), tr("Rename operation has fail."));
        return;
    }
    if (Globa::curAreaId == id)
        Globa::curAreaName = name;
    emit signalAreaChanged(parentAreaId(item));
}

void areaManageWidget::deleteFlow()
{
    QTreeWidgetItem *item = treeWidget->currentItem();
    if (!item || item->text(1) != kArea || !item->parent())
        return;
    if (item->childCount() > 0) {
        msgCritical(this, tr("Warning"), tr("Please make sure this area is empty."), QMessageBox::Ok,
                    QMessageBox::NoButton);
        return;
    }
    // The store decides on what is stored, so an area an import is filling stays, also before the tree
    // shows what the import put in it.
    const AreaStore::DeleteResult deleted = AreaStore::instance().deleteArea(item->text(2).toInt());
    if (deleted == AreaStore::NotEmpty) {
        msgCritical(this, tr("Warning"), tr("Please make sure this area is empty."), QMessageBox::Ok,
                    QMessageBox::NoButton);
        return;
    }
    if (deleted != AreaStore::Deleted) {
        areaWriteFailed(QStringLiteral("delete of area %1").arg(item->text(2)), tr("Delete operation has fail."));
        return;
    }
    // The parent id is read and the map entry removed while the item still exists; a later lookup
    // would otherwise return a deleted item.
    const int parent = parentAreaId(item);
    forgetItem(item);
    delete item;
    emit signalAreaChanged(parent);
}

// Drops the map entry only when it points to this very item, so another item under the same id
// keeps its entry.
void areaManageWidget::forgetItem(QTreeWidgetItem *item)
{
    const int id = item->text(2).toInt();
    if (item->text(1) == kArea && m_areaItems.value(id) == item)
        m_areaItems.remove(id);
    else if (item->text(1) == kDev && m_devItems.value(id) == item)
        m_devItems.remove(id);
}

// ---- maps and positions ------------------------------------------------------------------------------

void areaManageWidget::setMap(int areaId)
{
    mapSettingDlg dialog(areaId, this);
    if (dialog.exec() == QDialog::Accepted) {
        addMapToDB(dialog.mapPath, areaId);
        emit signalAreaChanged(areaId);
    }
}

void areaManageWidget::addMapToDB(QString file, int areaId)
{
    AreaStore::instance().setAreaMap(areaId, file);
}

void areaManageWidget::updatePosToDB(QString kind, int id, int x, int y)
{
    if (kind == kArea)
        AreaStore::instance().setAreaPos(id, x, y);
    else if (kind == kDev)
        emit updateDevPos(id, x, y);
}

// ---- drops -------------------------------------------------------------------------------------------

int areaManageWidget::parentAreaId(const QTreeWidgetItem *item)
{
    return item && item->parent() ? item->parent()->text(2).toInt() : 0;
}

// Undoes a drop the tree has already made. takeChild comes first because addChild ignores an item
// that still has a parent. The item keeps its address and its children, so the maps stay valid,
// and it lands at the end of its old area. Nothing happens when the old parent has no item or the
// dropped item is top-level.
void areaManageWidget::putBack(QTreeWidgetItem *item, int parentId)
{
    QTreeWidgetItem *home = m_areaItems.value(parentId);
    QTreeWidgetItem *parent = item->parent();
    if (!home || !parent || home == parent)
        return;
    home->addChild(parent->takeChild(parent->indexOfChild(item)));
}

void areaManageWidget::areaWriteFailed(const QString &what, const QString &head)
{
    msgCritical(this, tr("Warning"), DeviceStore::tellWriteFault(what, head), QMessageBox::Ok, QMessageBox::NoButton);
}

// Works on a drop the tree already shows, so the task here is to get the move stored or undo it.
// An id that is not a number is ignored; a new parent that is not a number counts as a refused
// move, and the item is put back.
void areaManageWidget::dragItem(QString id, QString newParentId, QString kind)
{
    // A device moved between areas keeps its state, and refreshTree skips unchanged devices, so
    // the pass is forced to mark the areas now above it. A device in state 2 dropped into a normal
    // area would otherwise leave that area with its normal icon.
    forceRefresh = true;
    bool idOk = false;
    bool parentOk = false;
    const int itemId = id.toInt(&idOk);
    const int parentId = newParentId.toInt(&parentOk);
    if (!idOk)
        return;
    if (kind == kArea) {
        QTreeWidgetItem *item = m_areaItems.value(itemId);
        const std::shared_ptr<AreaRecord> before = Globa::getArea(itemId);
        if (!item || !before)
            return;
        // What was not stored goes back where it came from, so the tree shows what the table holds.
        const AreaStore::MoveResult moved
            = parentOk ? AreaStore::instance().moveArea(itemId, parentId) : AreaStore::NotMoved;
        if (moved != AreaStore::Moved) {
            putBack(item, before->pid);
            if (moved == AreaStore::MoveFailed)
                areaWriteFailed(QStringLiteral("move of area %1 to area %2").arg(itemId).arg(parentId),
                                tr("The area could not be moved."));
            return;
        }
        emit signalAreaChanged(before->pid);
        emit signalAreaChanged(parentId);
    } else if (kind == kDev) {
        QTreeWidgetItem *item = m_devItems.value(itemId);
        const std::shared_ptr<_UPS> before = Globa::getDevRecord(itemId);
        // Copied before the signal, which may change the record's area; the old area must be
        // announced too.
        const int oldAid = before ? int(before->aid) : 0;
        emit updateDevArea(id, newParentId);
        // The device manager is called directly: its record tells whether the move was stored.
        const std::shared_ptr<_UPS> rec = Globa::getDevRecord(itemId);
        if (item && rec && (!parentOk || rec->aid != parentId)) {
            putBack(item, rec->aid);
            return;
        }
        emit signalAreaChanged(oldAid);
        emit signalAreaChanged(parentId);
    }
}

// ---- status refresh ----------------------------------------------------------------------------------

void areaManageWidget::setItemState(QTreeWidgetItem *item, const QIcon &icon, bool alarmColour, const QString &state)
{
    item->setIcon(0, icon);
    item->setForeground(0, alarmColour ? Globa::colorAlarm : Globa::colorBlack);
    item->setText(3, state);
}

// One pass over the tree, parents before children. An area judges itself by the state texts its
// children still have from the pass before, while a troubled device marks the areas above it
// directly. Take a root, an area A in it and a device in A that recovers: pass 1 sets the device
// to 0, pass 2 clears A, pass 3 clears the root.
void areaManageWidget::refreshTree()
{
    // The signals below run slots in the middle of the pass; should one of them spin the event
    // loop, the timer could start a second pass inside this one.
    if (refreshing)
        return;
    refreshing = true;
    // Read once, so all devices are counted for the same area even if a slot changes the
    // selection.
    const int curArea = Globa::curAreaId;
    // The lock is held for the copy only; the flags are atomics read from the shared records.
    const QMap<int, std::shared_ptr<_UPS>> devices = Globa::devices().snapshot();
    int total = 0;
    int abnormalCount = 0;
    const QString zero = QStringLiteral("0");
    const QString one = QStringLiteral("1");

    const auto setAreaAbnormal = [](int id, int value) {
        if (const std::shared_ptr<AreaRecord> area = Globa::getArea(id))
            area->abnormal = value;
    };

    for (QTreeWidgetItemIterator it(treeWidget); *it; ++it) {
        QTreeWidgetItem *item = *it;
        const QString kind = item->text(1);
        const int id = item->text(2).toInt();
        if (kind == kArea) {
            bool flagged = false;
            for (int i = 0; i < item->childCount() && !flagged; ++i)
                flagged = item->child(i)->text(3).toInt() != 0;
            // Not repainted here: the walk up from a troubled device sets icon, colour and text.
            if (flagged) {
                setAreaAbnormal(id, 1);
                continue;
            }
            // Worked out before setItemState overwrites column 3. In a pass that is not forced, a
            // new item with no text there is painted and set to "0" but not announced, "1" is
            // painted and announced, and "0" is left alone.
            const bool announce = item->text(3).toInt() != 0 || forceRefresh;
            if (item->text(3) != zero || forceRefresh)
                setItemState(item, iconArea, false, zero);
            if (announce)
                emit signalUpdateIcon(kArea, id, 0);
            setAreaAbnormal(id, 0);
        } else if (kind == kDev) {
            const std::shared_ptr<_UPS> rec = devices.value(id);
            if (!rec)
                continue;
            const int commOk = rec->upsCommOk;
            const int abnormal = rec->abnormal;
            // Counts the device for the selected area when that area is anywhere above it. This
            // stands before the state checks because an unchanged device is skipped there and
            // would be missing from the totals.
            for (QTreeWidgetItem *p = item->parent(); p; p = p->parent()) {
                if (p->text(2).toInt() == curArea) {
                    ++total;
                    if (abnormal == 1)
                        ++abnormalCount;
                    break;
                }
            }
            // 0 is normal, 1 an alarm and 2 no communication, which wins whatever abnormal says.
            // Other pairs, such as commOk 1 with abnormal 2, leave the item as it was.
            int state;
            if (commOk == 1 && abnormal == 0)
                state = 0;
            else if (commOk == 1 && abnormal == 1)
                state = 1;
            else if (commOk == 0)
                state = 2;
            else
                continue;
            const QString stateText = QString::number(state);
            if (item->text(3) == stateText && !forceRefresh)
                continue;
            setItemState(item, state == 0 ? iconOk : state == 1 ? iconAlarm : iconError, state != 0, stateText);
            emit signalUpdateIcon(kDev, rec->id, state);
            if (state == 0)
                continue;
            // Areas above a troubled device are marked at once; they clear one level per pass.
            for (QTreeWidgetItem *p = item->parent(); p; p = p->parent()) {
                const int areaId = p->text(2).toInt();
                // An area already marked is not painted or announced again, so a second troubled
                // device below it sends no further signal for it outside a forced pass.
                if (p->text(3) != one || forceRefresh) {
                    setItemState(p, iconAreaError, true, one);
                    emit signalUpdateIcon(kArea, areaId, 1);
                }
                setAreaAbnormal(areaId, 1);
            }
        }
    }
    Globa::devTotal = total;
    Globa::devAbnormal = abnormalCount;
    // Cleared only after the whole pass, as the items in it test the flag.
    forceRefresh = false;
    refreshing = false;
}
