/*
 * Carries out the operator's work on devices: adding one or a range, changing, moving, deleting,
 * and opening a device's web page. DeviceStore does the storing; this class runs the dialogs,
 * turns result codes into messages and emits signalUpdateTree with 3 for an added, 2 for a changed
 * and 1 for a deleted device. It is also the thread that works off the search queue, where
 * enqueueDevice appends addresses and run() adds them one by one. Single, range and queue
 * additions all meet in addDevice, and showsBoxes decides whether that may open a message box.
 */
#include "devices/devicelist/devicemanager.h"

#include "core/state/common.h"
#include "core/state/globa.h"
#include "core/state/inputlimit.h"
#include "devices/devicelist/deviceinfodialog.h"
#include "devices/devicelist/myconfirmbox.h"
#include "devices/monitoring/zodarovudeviv.h"
#include "msgboxes/msgbox.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QMutexLocker>
#include <QProgressDialog>
#include <QPushButton>
#include <QUrl>

namespace {

// False for text that is not a whole decimal number or does not fit an int, such as "12a" or an
// empty text; value is then 0.
bool toInt(const QString &text, int &value)
{
    bool ok = false;
    value = text.toInt(&ok, 10);
    return ok;
}

} // namespace

// The thread is not started here; enqueueDevice starts it with the first address.
DeviceManager::DeviceManager(QObject *parent)
    : QThread(parent)
{
    // Every road that adds a device (dialog, search queue, import) reaches the tree, in the adding thread.
    connect(&DeviceStore::instance(), &DeviceStore::deviceAdded, this, [this](int id) { emit signalUpdateTree(id, 3); },
            Qt::DirectConnection);
    loadDevices();
}

// Addresses still queued are dropped, but an addition already under way is finished, since run()
// checks stopRequested only between two of them. wait() stands outside the block because run()
// needs queueMutex to wake up and leave; waiting with it held would deadlock.
DeviceManager::~DeviceManager()
{
    {
        QMutexLocker lock(&queueMutex);
        pendingIps.clear();
        stopRequested = true;
        queueCond.wakeOne();
    }
    wait();
}

// ---- the search queue -------------------------------------------------------------------------------

void DeviceManager::enqueueDevice(const QString &ip)
{
    {
        QMutexLocker lock(&queueMutex);
        // Once the destructor has asked for the stop, nothing more is queued and the thread is not
        // started again.
        if (stopRequested)
            return;
        pendingIps.append(ip);
        // Set under the mutex that run() holds when it clears the flag, so an idle queue cannot
        // clear it after this address has been appended.
        Globa::batchAdding = true;
        queueCond.wakeOne();
    }
    // Needed for the first address only; afterwards the thread sleeps in run() and wakeOne() is
    // enough.
    if (!isRunning())
        start(QThread::InheritPriority);
}

void DeviceManager::run()
{
    for (;;) {
        QMutexLocker lock(&queueMutex);
        // An empty queue ends the batch: message boxes are allowed again and the counters start
        // anew. The condition is tested again after each wake-up, because a wait may return with
        // nothing queued.
        while (pendingIps.isEmpty() && !stopRequested) {
            Globa::batchAdding = false;
            addedCount = 0;
            existedCount = 0;
            queueCond.wait(&queueMutex);
        }
        if (stopRequested)
            return;
        const QString ip = pendingIps.takeFirst();
        // Released before the database work, so enqueueDevice does not have to wait for a write.
        lock.unlock();
        // A found device gets its address as its name and goes to area 1 with the default protocol
        // and one battery. The last argument keeps the addition quiet, as this is not the GUI
        // thread.
        addDevice(ip, ip, QStringLiteral("1"), DEFAULT_MIB_CODE, 1, true);
    }
}

// ---- adding -----------------------------------------------------------------------------------------

bool DeviceManager::showsBoxes(bool quiet)
{
    // A box may open only in the application's own thread, where widgets are allowed, and not
    // during a batch, where one box per address would halt the work.
    return !quiet && !Globa::batchAdding && QCoreApplication::instance()
           && QThread::currentThread() == QCoreApplication::instance()->thread();
}

void DeviceManager::deviceBox(const QString &text)
{
    msgCritical(nullptr, PRODUCT_NAME, text, QMessageBox::Ok, QMessageBox::NoButton);
}

QString DeviceManager::noAreaText()
{
    return tr("The area no longer exists.");
}

void DeviceManager::writeFailed(const QString &what, const QString &head, bool quiet)
{
    // Called whether or not a box follows, so a quiet failure passes through the store's report
    // too.
    const QString text = DeviceStore::tellWriteFault(what, head);
    if (showsBoxes(quiet))
        deviceBox(text);
}

int DeviceManager::addDeviceRecord(const QString &ip, const QString &name, const QString &aid,
                                   const QString &mibCode, int batNum)
{
    return addDevice(ip, name, aid, mibCode, batNum, false);
}

int DeviceManager::addDevice(const QString &given, const QString &name, const QString &aid, const QString &mibCode,
                             int batNum, bool quiet)
{
    // Every spelling of an address is one device: it is stored in its plain form.
    const QString plain = InputLimit::plainAddress(given);
    // Text that is not a valid address goes on as given, and the store's result decides what
    // becomes of it.
    const QString ip = plain.isEmpty() ? given : plain;
    if (ip != given)
        qInfo().noquote() << QStringLiteral("add device: address \"%1\" taken as %2").arg(given, ip);
    const int result = DeviceStore::instance().addDevice(ip, name, aid, mibCode, batNum);
    // Only additions and duplicates are counted; the other results are told to the operator where
    // a box is allowed, and are returned to the caller in any case.
    if (result == Done) {
        ++addedCount;
    } else if (result == Exists) {
        ++existedCount;
        if (showsBoxes(quiet))
            deviceBox(tr("Device exist!"));
    } else if (result == LimitReached) {
        if (showsBoxes(quiet))
            deviceBox(tr("Match max count"));
    } else if (result == NoArea) {
        if (showsBoxes(quiet))
            deviceBox(noAreaText());
    } else if (result == InsertFailed || result == ReadIdFailed) {
        writeFailed(QStringLiteral("add of device %1").arg(ip), tr("The device could not be added."), quiet);
    }
    return result;
}

int DeviceManager::addRange(const QString &firstIp, const QString &name, const QString &aid,
                            const QString &mibCode, int batNum, int count)
{
    // Keeps showsBoxes at false for the whole range; the summary at the end takes the place of
    // single messages.
    Globa::batchAdding = true;
    quint32 number = Globa::ipToNumber(firstIp);

    QProgressDialog progress(tr("Adding..."), tr("Cancel"), 0, count, nullptr,
                             Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);
    progress.setWindowModality(Qt::WindowModal);

    // The summary counts this range only: the search queue clears the shared counters when it runs dry.
    int result = Done;
    int added = 0;
    int existed = 0;
    int notAdded = 0;
    Reason firstFault;
    // The end is tested at the bottom, after i has been raised, so i is the number of addresses
    // tried so far.
    for (int i = 0;;) {
        progress.setValue(i);
        if (progress.wasCanceled()) {
            qDebug().noquote() << QStringLiteral("continue add dev cancel, current[%1]").arg(i);
            break;
        }
        // Last octets 0 and 255 are skipped and do not use up the count. Starting at a last octet
        // of 254 with a count of 3, the addresses tried end in 254, 1 and 2, the latter two in the
        // next block.
        while ((number & 0xFF) == 0 || (number & 0xFF) == 0xFF)
            ++number;
        const QString ip = Globa::numberToIp(number);
        if (!matchesIpv4Pattern(ip))
            break; // past the last unicast address: the range cannot go on
        // Quiet, with the outcome sorted into this range's own counters. The post-increment in the
        // last branch is zero only for the first failure, so firstFault keeps the first reason and
        // not the latest.
        result = addDevice(ip, name, aid, mibCode, batNum, true);
        if (result == Done)
            ++added;
        else if (result == Exists)
            ++existed;
        else if (!notAdded++)
            firstFault = rangeFault(result);
        ++number;
        ++i;
        // A full list, a gone area, or a database that refuses every write (held or unwritable) fails
        // every address after this one: the window waits for one of them at most.
        if (result == LimitReached || result == NoArea
            || ((result == InsertFailed || result == ReadIdFailed) && DeviceStore::lastFaultRefusesAll())) {
            // i already includes the address that failed. With a count of 10 and a full list at
            // the fourth address, i is 4 and notAdded goes from 1 to 7, which with the 3 added
            // makes 10.
            notAdded += count - i;
            break;
        }
        if (i == count)
            break;
    }
    // Reaching the maximum makes QProgressDialog reset and hide itself, which is also needed after
    // an early break.
    progress.setValue(count);

    QString text = tr("Added Devices: %1 successful, %2 existed").arg(added).arg(existed);
    if (notAdded) {
        qWarning().noquote() << QStringLiteral("add of %1 devices from %2: %3 not added, first because %4")
                                    .arg(count)
                                    .arg(firstIp)
                                    .arg(notAdded)
                                    .arg(firstFault.logged);
        text += QLatin1Char('\n') + tr("%1 not added: %2").arg(notAdded).arg(firstFault.shown);
    }
    QMessageBox summary(QMessageBox::NoIcon, tr("Adding Devices"), text, QMessageBox::Ok, nullptr);
    summary.button(QMessageBox::Ok)->setText(tr("OK"));
    runMessageBox(summary);
    // Calls deviceBox directly: batchAdding is still set, so showsBoxes would say no.
    if (result == NoArea)
        deviceBox(noAreaText());

    Globa::batchAdding = false;
    addedCount = 0;
    existedCount = 0;
    // This is the result of the last address tried, not of the whole range: after an earlier
    // failure it is still Done when the last one was added.
    return result;
}

// Must run right after the failed addition, because the store keeps only its last write fault. The
// context has to equal the one in QT_TRANSLATE_NOOP, or the translation is not found.
Reason DeviceManager::rangeFault(int result)
{
    const char *context = "DeviceManager";
    if (result == LimitReached)
        return Reason::of(context, QT_TRANSLATE_NOOP("DeviceManager", "the list holds the most devices it can"));
    if (result == NoArea)
        return Reason::of(context, QT_TRANSLATE_NOOP("DeviceManager", "the area no longer exists"));
    const Reason fault = DeviceStore::lastWriteFault();
    return fault.isEmpty() ? Reason::of(context, QT_TRANSLATE_NOOP("DeviceManager", "the address was refused")) : fault;
}

int DeviceManager::AddDev()
{
    // With no area selected (-1) the device goes to area 1.
    return AddDev(Globa::curAreaId == -1 ? 1 : Globa::curAreaId);
}

int DeviceManager::AddDev(int aid)
{
    DeviceInfoDialog dialog(nullptr);
    if (dialog.exec() != QDialog::Accepted)
        return Cancelled;
    qDebug().noquote() << QStringLiteral("add dev[%1] unit[%2] to aid[%3]").arg(dialog.ip).arg(dialog.addCount).arg(aid);
    // A single device reports its own outcome by box; two or more go through addRange with its
    // progress window and summary.
    if (dialog.addCount < 2)
        return addDeviceRecord(dialog.ip, dialog.name, QString::number(aid), dialog.mibCode, dialog.batNum);
    return addRange(dialog.ip, dialog.name, QString::number(aid), dialog.mibCode, dialog.batNum, dialog.addCount);
}

int DeviceManager::AddDev(QString aid, QString ip, QString mibCode, int batNum)
{
    return addDeviceRecord(ip, ip, aid, mibCode, batNum);
}

// ---- changing ---------------------------------------------------------------------------------------

int DeviceManager::updateDeviceFields(int id, const QString &idText, const QString &name, const QString &aid,
                                      const QString &px, const QString &py, const QString &loca,
                                      const QString &admin, const QString &mibCode, int batNum)
{
    return DeviceStore::instance().updateDevice(id, idText, name, aid, px, py, loca, admin, mibCode, batNum);
}

void DeviceManager::ChangeDev()
{
    if (Globa::curDevId == -1) {
        deviceBox(tr("Please Click Device First"));
        return;
    }
    ChangeDev(Globa::curDevId);
}

void DeviceManager::ChangeDev(int id)
{
    if (id == -1)
        return;
    // The shared pointer keeps the record alive while the dialog runs its event loop, so rec->ip
    // can still be read for the message even if the device is removed meanwhile.
    std::shared_ptr<_UPS> rec = Globa::getDev(id);
    if (!rec)
        return;
    DeviceInfoDialog dialog(nullptr);
    dialog.setIp(rec->ip, false);
    dialog.setName(rec->name, true);
    dialog.setProtocol(Globa::protocolMap.value(rec->mibCode), true);
    dialog.setAddVisible(false);
    dialog.setBatNum(rec->batNum);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The address stays, so the device stays the same to the operator: its standing alarms keep their
    // rows, mute and confirmation.
    const int result = DeviceStore::instance().changeDevice(id, dialog.name, QString(), dialog.mibCode, dialog.batNum);
    // The tree is refreshed only after a stored change. Results other than Done and UpdateFailed
    // end without a message.
    if (result == Done)
        emit signalUpdateTree(id, 2);
    else if (result == UpdateFailed)
        writeFailed(QStringLiteral("update of device %1").arg(rec->ip.get()), tr("The device could not be changed."),
                    false);
}

int DeviceManager::DragDev(QString devId, QString aid)
{
    int id = 0, areaId = 0;
    // Both texts must be whole numbers before the store is asked. areaId serves this check and the
    // fault text; the store gets the original text.
    if (!toInt(devId, id) || !toInt(aid, areaId))
        return Cancelled;
    if (id == -1)
        return NothingDone;
    const int result
        = updateDeviceFields(id, devId, QString(), aid, QString(), QString(), QString(), QString(), QString(), 0);
    if (result == UpdateFailed)
        writeFailed(QStringLiteral("move of device %1 to area %2").arg(id).arg(areaId),
                    tr("The device could not be moved."), false);
    return result;
}

int DeviceManager::DragDev(int id, int x, int y)
{
    if (id == -1)
        return NothingDone;
    // Passes only the new place on the map; the remaining fields go as empty texts and 0, as in
    // the move to another area.
    const int result = updateDeviceFields(id, QString::number(id), QString(), QString(), QString::number(x),
                                          QString::number(y), QString(), QString(), QString(), 0);
    if (result == UpdateFailed)
        writeFailed(QStringLiteral("move of device %1 on the map").arg(id), tr("The device's place could not be kept."),
                    false);
    return result;
}

void DeviceManager::ClearUPSInGloba(int id)
{
    if (id == -1)
        return;
    std::shared_ptr<_UPS> rec = Globa::getDev(id);
    Globa::resetDevData(rec);
}

// ---- deleting ---------------------------------------------------------------------------------------

int DeviceManager::DeleteDev()
{
    if (Globa::curDevId == -1) {
        deviceBox(tr("Please Click Device First"));
        return NothingDone;
    }
    return removeDevice(Globa::curDevId);
}

int DeviceManager::removeDevice(int id)
{
    if (id == -1)
        return NothingDone;
    std::shared_ptr<_UPS> rec = Globa::getDev(id);
    if (!rec)
        return NothingDone;
    // Taken before the delete, because history, event log and alarms are cleared by address once
    // the device is gone.
    const QString ip = rec->ip;

    MyConfirmBox box(nullptr);
    box.setTitle(PRODUCT_NAME);
    box.setInfo(tr("Are you sure to delete device[%1]").arg(ip));
    box.setCheckBox(1, tr("Delete history data"), false);
    box.setCheckBox(2, tr("Delete event log"), false);
    if (box.exec() != QDialog::Accepted)
        return NothingDone;

    qDebug().noquote() << QStringLiteral("del dev[%1]").arg(ip);
    // The device's alarms go only with the device: a delete that is not stored leaves both as they were.
    if (DeviceStore::instance().removeDevice(id) != Done) {
        writeFailed(QStringLiteral("delete of device %1").arg(ip), tr("The device could not be deleted."), false);
        return DeleteFailed;
    }
    // From here on the delete is stored. The signals carry the id, the address or both as plain
    // values, so a receiver need not look the device up.
    emit zodarovUdeviv.toCancelEvent(id);
    if (box.cb1Checked)
        DeviceStore::removeHistory(ip);
    if (box.cb2Checked)
        emit signalDelEventLog(ip);
    emit signalClearAlarm(ip);
    emit signalUpdateTree(id, 1);
    emit signalDeviceLeft(id, ip);
    emit zodarovUdeviv.toDisableDev(id);
    return Done;
}

// ---- loading ----------------------------------------------------------------------------------------

void DeviceManager::loadDevices()
{
    DeviceStore::instance().loadDevices();
}

// ---- the device's web page --------------------------------------------------------------------------

void DeviceManager::openDevicePage(const QString &ip)
{
    if (ip.isEmpty())
        return;
    QDesktopServices::openUrl(QUrl(QStringLiteral("http://") + ip, QUrl::TolerantMode));
}

void DeviceManager::LaunchDevFun(int id)
{
    // An id without a record opens nothing.
    if (std::shared_ptr<_UPS> rec = Globa::getDev(id))
        openDevicePage(rec->ip);
}

void DeviceManager::LaunchDev()
{
    if (Globa::curDevId == -1)
        return;
    std::shared_ptr<_UPS> rec = Globa::getDev(Globa::curDevId);
    if (!rec)
        return;
    const QString ip = rec->ip;
    if (!ip.isEmpty())
        openDevicePage(ip);
}

void DeviceManager::Export() {}

void DeviceManager::Import() {}
