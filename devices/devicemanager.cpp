/*
 * Keeps the Devices table and the device records in Globa in step: adds and edits go to the
 * database first and reach the record only after the statement succeeded. Dialog, range and queue
 * adds all end in addDevice, which tests for a duplicate, inserts the row and publishes the record
 * under addMutex. Loading and replacing the database take the same mutex, so the map is not
 * rebuilt in the middle of an add. The tree and other listeners are told by signals, after the
 * lock is released.
 */
#include "devices/devicemanager.h"

#include "core/common.h"
#include "core/globa.h"
#include "core/msgbox.h"
#include "core/mydatabase.h"
#include "devices/deviceinfodialog.h"
#include "devices/myconfirmbox.h"
#include "devices/zodarovudeviv.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QFile>
#include <QMutexLocker>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QUrl>
#include <QWriteLocker>

#include <cstdio>
#include <limits>

namespace {

// A dotted address of four decimal groups. The IP names the device's history file, so nothing else
// (no slash, no "..") may get that far.
bool isAddressText(const QString &ip)
{
    static const QRegularExpression rx(QStringLiteral("^\\d{1,3}(\\.\\d{1,3}){3}$"));
    return rx.match(ip).hasMatch();
}

// On failure value becomes 0, which is also a valid number, so callers must go by the returned
// flag.
bool toInt(const QString &text, int &value)
{
    bool ok = false;
    value = text.toInt(&ok, 10);
    return ok;
}

bool renameOver(const QString &from, const QString &to)
{
    // rename(2) replaces the target in one step; QFile::rename refuses an existing target.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// loadDevicesLocked reads these columns by position, 0 for id up to 9 for batNum, so a change of
// order here must be made there too.
const QString kLoadDevicesSql = QStringLiteral("SELECT id,aid,ip,name,admin,loca,px,py,mibCode,batNum FROM Devices ");

} // namespace

DeviceManager::DeviceManager(QObject *parent)
    : QThread(parent)
{
    // The map is filled in the creating thread before the constructor returns; the worker thread
    // starts only with the first queued address.
    loadDevices();
}

DeviceManager::~DeviceManager()
{
    {
        // The flag is set under queueMutex, so it cannot slip in between the worker's test of it
        // and its wait, where the wake-up would be lost.
        QMutexLocker lock(&queueMutex);
        pendingIps.clear();
        stopRequested = true;
        queueCond.wakeOne();
    }
    // Outside the lock, because the worker needs queueMutex to wake up and see the flag. An add
    // already under way is finished first; for a thread that was never started this returns at
    // once.
    wait();
}

// ---- the search queue -------------------------------------------------------------------------------

void DeviceManager::enqueueDevice(const QString &ip)
{
    {
        QMutexLocker lock(&queueMutex);
        if (stopRequested)
            return;
        pendingIps.append(ip);
        // Set under the lock that the worker holds when it clears the flag, so its clearing for an
        // empty queue cannot come after this address has been queued.
        Globa::batchAdding = true;
        queueCond.wakeOne();
    }
    // start() does nothing on a running thread, so two callers that both find it idle still get
    // one worker.
    if (!isRunning())
        start(QThread::InheritPriority);
}

void DeviceManager::run()
{
    for (;;) {
        QMutexLocker lock(&queueMutex);
        // An empty queue ends the batch: flag and counters are cleared before the worker sleeps.
        // It is a loop because a wait may end without a new address, for instance at shutdown.
        while (pendingIps.isEmpty() && !stopRequested) {
            Globa::batchAdding = false;
            addedCount = 0;
            existedCount = 0;
            queueCond.wait(&queueMutex);
        }
        if (stopRequested)
            return;
        const QString ip = pendingIps.takeFirst();
        // Released before the add, so the search can go on queueing while the database is written.
        lock.unlock();
        // The address doubles as the name, and the device goes to area 1, the one AddDev also
        // falls back to when no area is selected.
        addDevice(ip, ip, QStringLiteral("1"), DEFAULT_MIB_CODE, 1, true);
    }
}

// ---- adding -----------------------------------------------------------------------------------------

bool DeviceManager::showsBoxes(bool quiet)
{
    // Widgets may be used only in the application's thread, so a call from another thread gets the
    // result code alone. During a batch boxes are held back as well, or each existing address
    // would stop it with a question.
    return !quiet && !Globa::batchAdding && QCoreApplication::instance()
           && QThread::currentThread() == QCoreApplication::instance()->thread();
}

void DeviceManager::deviceBox(const QString &text)
{
    msgCritical(nullptr, PRODUCT_NAME, text, QMessageBox::Ok, QMessageBox::NoButton);
}

int DeviceManager::addDeviceRecord(const QString &ip, const QString &name, const QString &aid,
                                   const QString &mibCode, int batNum)
{
    return addDevice(ip, name, aid, mibCode, batNum, false);
}

// The row is inserted before the record is made, because the id the database hands out becomes the
// record's id. Each early return after the lock leaves both the table and the map without the new
// device, except ReadIdFailed, which concerns the id read after the insert.
int DeviceManager::addDevice(const QString &ip, const QString &name, const QString &aid, const QString &mibCode,
                             int batNum, bool quiet)
{
    if (ip.isEmpty() || name.isEmpty() || aid.isEmpty() || !isAddressText(ip))
        return NothingDone;

    QMutexLocker lock(&addMutex);
    if (Globa::getDevByIp(ip)) {
        ++existedCount;
        // Released before the box is shown: it stays open until the operator answers, and other
        // adders would wait all that time.
        lock.unlock();
        if (showsBoxes(quiet))
            deviceBox(tr("Device exist!"));
        return Exists;
    }
    if (Globa::devCount() >= MaxDevices) {
        lock.unlock();
        if (showsBoxes(quiet))
            deviceBox(tr("Match max count"));
        return LimitReached;
    }
    int areaId = 0;
    if (!toInt(aid, areaId))
        return InsertFailed;

    qint64 newId = -1;
    {
        MyDatabase db(Globa::areaDevDbPath);
        const int rc = db.exeInsert(
            QStringLiteral("INSERT INTO Devices(id,aid,px,py,ip,name,loca,admin,mibCode,batNum) "
                           "VALUES(NULL,?,0,0,?,?,'','',?,?)"),
            {areaId, ip, name, mibCode, batNum}, newId);
        if (rc == -1)
            return InsertFailed;
        // The record keeps its id as an int, so an id outside 1 to the largest int is refused
        // here, before the cast below could change it.
        if (rc < 0 || newId <= 0 || newId > std::numeric_limits<int>::max())
            return ReadIdFailed;
        db.close();
    }
    const int id = static_cast<int>(newId);
    auto rec = std::make_shared<_UPS>();
    rec->id = id;
    rec->aid = areaId;
    rec->ip = ip;
    rec->name = name;
    rec->mibCode = mibCode;
    rec->batNum = batNum;
    // The record is filled and reset before addDev publishes it, so other threads never find it
    // half set.
    Globa::resetDevData(rec);
    Globa::addDev(rec);
    // Released before the signals: a directly connected receiver may add a device itself, and
    // addMutex cannot be locked twice by one thread.
    lock.unlock();

    // The second argument tells the tree what happened; this class sends 3 for added, 2 for
    // changed and 1 for deleted.
    emit signalUpdateTree(id, 3);
    emit zodarovUdeviv.toUpdateDev(id);
    Globa::createDataTable(ip);
    ++addedCount;
    return Done;
}

int DeviceManager::addRange(const QString &firstIp, const QString &name, const QString &aid,
                            const QString &mibCode, int batNum, int count)
{
    Globa::batchAdding = true;
    quint32 number = Globa::ipToNumber(firstIp);

    QProgressDialog progress(tr("Adding..."), tr("Cancel"), 0, count, nullptr,
                             Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);
    progress.setWindowModality(Qt::WindowModal);

    // The summary counts this range only: the search queue clears the shared counters when it runs dry.
    int result = Done;
    int added = 0;
    int existed = 0;
    for (int i = 0;;) {
        // For a modal progress dialog setValue() also processes events, which is how a click on
        // Cancel gets noticed by the next test.
        progress.setValue(i);
        if (progress.wasCanceled()) {
            qDebug().noquote() << QStringLiteral("continue add dev cancel, current[%1]").arg(i);
            break;
        }
        // Last bytes 0 and 255 are passed over without using up a turn, since they are commonly a
        // subnet's own and its broadcast address. It is a loop because 255 is followed by 0.
        while ((number & 0xFF) == 0 || (number & 0xFF) == 0xFF)
            ++number;
        const QString ip = Globa::numberToIp(number);
        if (!matchesIpv4Pattern(ip))
            break; // past the last unicast address: the range cannot go on
        result = addDevice(ip, name, aid, mibCode, batNum, true);
        if (result == Done)
            ++added;
        else if (result == Exists)
            ++existed;
        ++number;
        // Once the device limit is reached every further address would be turned down too.
        if (result == LimitReached)
            break;
        if (++i == count)
            break;
    }
    // Reaching the maximum resets and hides the dialog, also when the loop ended early, so it is
    // gone before the summary appears.
    progress.setValue(count);

    QMessageBox summary(QMessageBox::NoIcon, tr("Adding Devices"),
                        tr("Added Devices: %1 successful, %2 existed").arg(added).arg(existed), QMessageBox::Ok,
                        nullptr);
    summary.button(QMessageBox::Ok)->setText(tr("OK"));
    runMessageBox(summary);

    Globa::batchAdding = false;
    addedCount = 0;
    existedCount = 0;
    return result;
}

int DeviceManager::AddDev()
{
    return AddDev(Globa::curAreaId == -1 ? 1 : Globa::curAreaId);
}

int DeviceManager::AddDev(int aid)
{
    DeviceInfoDialog dialog(nullptr);
    if (dialog.exec() != QDialog::Accepted)
        return Cancelled;
    qDebug().noquote() << QStringLiteral("add dev[%1] unit[%2] to aid[%3]").arg(dialog.ip).arg(dialog.addCount).arg(aid);
    // A single device takes the path that may show message boxes; a range adds quietly and reports
    // once at its end.
    if (dialog.addCount < 2)
        return addDeviceRecord(dialog.ip, dialog.name, QString::number(aid), dialog.mibCode, dialog.batNum);
    return addRange(dialog.ip, dialog.name, QString::number(aid), dialog.mibCode, dialog.batNum, dialog.addCount);
}

int DeviceManager::AddDev(QString aid, QString ip, QString mibCode, int batNum)
{
    // The address is passed twice because it also serves as the name, which must not be empty.
    return addDeviceRecord(ip, ip, aid, mibCode, batNum);
}

// ---- changing ---------------------------------------------------------------------------------------

int DeviceManager::updateDeviceFields(int id, const QString &idText, const QString &name, const QString &aid,
                                      const QString &px, const QString &py, const QString &loca,
                                      const QString &admin, const QString &mibCode, int batNum)
{
    // Column names come from the literals below and values are bound, so no text from outside
    // becomes part of the SQL. Both lists grow together and the row id is bound last: moving
    // device 7 to 40, 25 gives "UPDATE Devices SET px = ?,py = ? WHERE id = ?" with 40, 25, 7.
    QStringList assignments;
    QVariantList binds;
    bool numbersOk = true;
    int aidValue = 0, pxValue = 0, pyValue = 0;
    const auto addText = [&](const char *column, const QString &value) {
        if (value.isEmpty())
            return;
        assignments << QStringLiteral("%1 = ?").arg(QLatin1String(column));
        binds << value;
    };
    const auto addNumber = [&](const char *column, const QString &text, int &value) {
        if (text.isEmpty())
            return;
        // toInt stands before the && so that it runs even after an earlier failure. One malformed
        // number makes the whole update fail before the database is opened.
        numbersOk = toInt(text, value) && numbersOk;
        assignments << QStringLiteral("%1 = ?").arg(QLatin1String(column));
        binds << value;
    };
    addText("name", name);
    addNumber("aid", aid, aidValue);
    addText("loca", loca);
    addText("admin", admin);
    addNumber("px", px, pxValue);
    addNumber("py", py, pyValue);
    addText("mibCode", mibCode);
    if (batNum > 0) {
        assignments << QStringLiteral("batNum = ?");
        binds << batNum;
    }
    // An UPDATE with an empty SET list would not be valid SQL.
    if (assignments.isEmpty())
        return NothingDone;
    // The row is found by idText and the record by id, so a caller must pass the same device in
    // both.
    int rowId = 0;
    if (!numbersOk || !toInt(idText, rowId))
        return UpdateFailed;
    binds << rowId;
    {
        MyDatabase db(Globa::areaDevDbPath);
        if (db.exeSQL(QStringLiteral("UPDATE Devices SET ") + assignments.join(QLatin1Char(',')) +
                          QStringLiteral(" WHERE id = ?"),
                      binds) < 0)
            return UpdateFailed;
        db.close();
    }
    std::shared_ptr<_UPS> rec = Globa::getDevRecord(id);
    if (!rec)
        return NothingDone;
    // The database has accepted the values by now, so the record may follow; the tests match those
    // above, so the same fields change in both.
    if (!name.isEmpty())
        rec->name = name;
    if (!aid.isEmpty())
        rec->aid = aidValue;
    if (!loca.isEmpty())
        rec->loca = loca;
    if (!admin.isEmpty())
        rec->admin = admin;
    if (!px.isEmpty())
        rec->px = pxValue;
    if (!py.isEmpty())
        rec->py = pyValue;
    if (!mibCode.isEmpty())
        rec->mibCode = mibCode;
    if (batNum > 0)
        rec->batNum = batNum;
    return Done;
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
    Globa::resetDevData(rec);
    emit zodarovUdeviv.toCancelEvent(id);
    // Area, position, location and contact are passed empty and so stay as they are. The tree and
    // the other listeners hear of the edit only when it was stored.
    if (updateDeviceFields(id, QString::number(id), dialog.name, QString(), QString(), QString(), QString(),
                           QString(), dialog.mibCode, dialog.batNum) == Done) {
        emit signalUpdateTree(id, 2);
        emit zodarovUdeviv.toUpdateDev(id);
    }
}

int DeviceManager::DragDev(QString devId, QString aid)
{
    int id = 0, areaId = 0;
    if (!toInt(devId, id) || !toInt(aid, areaId))
        return Cancelled;
    if (id == -1)
        return NothingDone;
    return updateDeviceFields(id, devId, QString(), aid, QString(), QString(), QString(), QString(), QString(), 0);
}

int DeviceManager::DragDev(int id, int x, int y)
{
    if (id == -1)
        return NothingDone;
    // A coordinate of 0 becomes the text "0", which is not empty, so a drag to the left or top
    // edge is stored as well.
    return updateDeviceFields(id, QString::number(id), QString(), QString(), QString::number(x), QString::number(y),
                              QString(), QString(), QString(), 0);
}

void DeviceManager::ClearUPSInGloba(int id)
{
    if (id == -1)
        return;
    std::shared_ptr<_UPS> rec = Globa::getDev(id);
    Globa::resetDevData(rec);
}

// ---- deleting ---------------------------------------------------------------------------------------

QString DeviceManager::historyFilePath(const QString &ip)
{
    return isAddressText(ip) ? Globa::dataLogDir + ip + QStringLiteral(".db") : QString();
}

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
    // History file, event log and alarms are kept by address rather than by id, so the address is
    // taken before the row goes.
    const QString ip = rec->ip;

    MyConfirmBox box(nullptr);
    box.setTitle(PRODUCT_NAME);
    box.setInfo(tr("Are you sure to delete device[%1]").arg(ip));
    box.setCheckBox(1, tr("Delete history data"), false);
    box.setCheckBox(2, tr("Delete event log"), false);
    if (box.exec() != QDialog::Accepted)
        return NothingDone;

    emit zodarovUdeviv.toCancelEvent(id);
    qDebug().noquote() << QStringLiteral("del dev[%1]").arg(ip);
    {
        // The row goes first: when the DELETE fails, the history file, event log, alarms and tree
        // have not been touched.
        MyDatabase db(Globa::areaDevDbPath);
        if (db.exeSQL(QStringLiteral("DELETE FROM Devices WHERE id = ?"), {id}) < 0)
            return DeleteFailed;
        db.close();
    }
    if (box.cb1Checked) {
        const QString history = historyFilePath(ip);
        if (!history.isEmpty() && QFile::exists(history))
            QFile::remove(history);
    }
    if (box.cb2Checked)
        emit signalDelEventLog(ip);
    emit signalClearAlarm(ip);
    emit signalUpdateTree(id, 1);
    emit zodarovUdeviv.toDisableDev(id);
    return Done;
}

// ---- loading ----------------------------------------------------------------------------------------

void DeviceManager::loadDevices()
{
    QMutexLocker lock(&addMutex);
    const bool loaded = loadDevicesLocked();
    lock.unlock();
    // Told outside the lock: a receiver in this thread may add a device at once.
    if (loaded)
        emit zodarovUdeviv.toLoadGlobalDev();
}

// The caller must hold addMutex. The new map is built aside, so a table that does not read returns
// false with the old map still in use.
bool DeviceManager::loadDevicesLocked()
{
    QStandardItemModel model;
    int rows;
    {
        MyDatabase db(Globa::areaDevDbPath);
        rows = db.getTable(kLoadDevicesSql, &model);
        db.close();
    }
    if (rows < 0)
        return false;
    QMap<int, std::shared_ptr<_UPS>> devices;
    for (int r = 0; r < rows; ++r) {
        const auto text = [&](int column) { return model.index(r, column).data(Qt::DisplayRole).toString(); };
        auto rec = std::make_shared<_UPS>();
        rec->id = text(0).toInt();
        rec->aid = text(1).toInt();
        rec->ip = text(2);
        rec->name = text(3);
        rec->admin = text(4);
        rec->loca = text(5);
        rec->px = text(6).toInt();
        rec->py = text(7).toInt();
        rec->mibCode = text(8);
        const int batteries = text(9).toInt();
        // An empty or non-numeric value reads as 0 and so becomes 1, like 0 itself and negative
        // ones. The number is a factor in the battery voltage of some devices, where 0 would wipe
        // out the reading.
        rec->batNum = batteries <= 0 ? 1 : batteries;
        Globa::resetDevData(rec);
        devices.insert(rec->id, rec);
    }
    {
        // One swap, so readers never see the map half rebuilt.
        QWriteLocker mapLock(&Globa::devLock);
        // The old records move into the local map and are released when the function ends, after
        // the lock is gone. A record still held elsewhere through its shared pointer lives on.
        Globa::devMap.swap(devices);
    }
    return true;
}

bool DeviceManager::replaceDatabase(const QString &checkedFile)
{
    // Held until the new devices are loaded, or an add could write its row into the file that is
    // about to be replaced.
    QMutexLocker lock(&addMutex);
    const QString current = Globa::areaDevDbPath;
    // A journal left beside the current file would be played back into the new one.
    for (const char *suffix : {"-journal", "-wal"})
        if (QFile::exists(current + QLatin1String(suffix)))
            return false;
    if (QFile::exists(current)) {
        const QString backup = current + QStringLiteral(".bak");
        const QString partial = backup + QStringLiteral(".part");
        // QFile::copy refuses an existing target, so a partial copy left by an earlier attempt has
        // to go first. Copying to a side name and renaming keeps the previous backup whole if the
        // copy breaks off.
        QFile::remove(partial);
        if (!QFile::copy(current, partial) || !renameOver(partial, backup)) {
            QFile::remove(partial);
            return false;
        }
    }
    // A rename works only within one file system, so checkedFile must lie on the same one as the
    // current database. Afterwards nothing is left under its old name.
    if (!renameOver(checkedFile, current))
        return false;
    // The return value speaks of the file alone: if the new table does not read, the old map
    // stays, no load signal goes out, and the result is still true.
    const bool loaded = loadDevicesLocked();
    lock.unlock();
    if (loaded)
        emit zodarovUdeviv.toLoadGlobalDev();
    return true;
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
