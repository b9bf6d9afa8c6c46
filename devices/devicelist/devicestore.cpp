#include "devices/devicelist/devicestore.h"

#include "core/state/common.h"
#include "core/state/globa.h"
#include "core/state/inputlimit.h"
#include "core/state/mydatabase.h"
#include "devices/devicelist/areastore.h"
#include "devices/monitoring/zodarovudeviv.h"

#include <QDebug>
#include <QFile>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>
#include <QStandardItemModel>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

// A dotted address of four decimal groups. The IP names the device's history file, so nothing else
// (no slash, no "..") may get that far.
bool isAddressText(const QString &ip)
{
    static const QRegularExpression rx(QStringLiteral("^\\d{1,3}(\\.\\d{1,3}){3}$"));
    return rx.match(ip).hasMatch();
}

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

struct WriteFault {
    Reason reason;
    bool refusesAll = false;
};
// Per thread: the GUI, the search queue and the import each ask about their own last write.
thread_local WriteFault t_lastFault;

Reason storeWhy(const char *text, const QStringList &args = {})
{
    return Reason::of("DeviceStore", text, args);
}

void noteDamaged()
{
    t_lastFault = {storeWhy(QT_TRANSLATE_NOOP("DeviceStore", "the device database was found damaged at start")), true};
}

const QString kLoadDevicesSql
    = QStringLiteral("SELECT id,aid,ip,name,admin,loca,px,py,mibCode,batNum FROM Devices ORDER BY id");

// Opens a write transaction on db in which the area is known to be shown in the tree: Done, NoArea (the
// transaction ended) or NothingDone when a statement failed. An area delete runs the same way, so it
// either sees the device stored or the device sees the area gone.
int beginInShownArea(MyDatabase &db, int areaId)
{
    if (db.exeSQL(QStringLiteral("BEGIN IMMEDIATE")) < 0)
        return DeviceStore::NothingDone;
    const int shown = AreaStore::isShown(db, areaId);
    if (shown == 1)
        return DeviceStore::Done;
    db.exeSQL(QStringLiteral("ROLLBACK"));
    return shown == 0 ? DeviceStore::NoArea : DeviceStore::NothingDone;
}

// A list stored by a build that kept addresses as typed may hold "10.0.0.02", or it beside "10.0.0.2":
// each address is stored in its plain form, and a row at an address an earlier row holds is the same UPS
// stored twice and is removed (rows are read in id order: the first added stays), so no UPS is polled or
// paged twice and no hidden row keeps an area from being deleted. The model gets the plain forms; the ids
// of the removed rows are returned. When the file cannot be written the list still loads one device per
// address in plain form, and the next load tries again.
QSet<int> storePlainAddresses(QStandardItemModel &model, int rows)
{
    QSet<int> removed;
    QHash<QString, int> holder;
    QVector<QPair<int, QString>> rewritten;
    for (int r = 0; r < rows; ++r) {
        const int id = model.index(r, 0).data(Qt::DisplayRole).toInt();
        const QString stored = model.index(r, 2).data(Qt::DisplayRole).toString();
        const QString plain = InputLimit::plainAddress(stored);
        if (plain.isEmpty())
            continue;
        if (holder.contains(plain)) {
            removed.insert(id);
            qWarning().noquote() << QStringLiteral("device list: device %1 at \"%2\" removed, device %3 holds %4")
                                        .arg(QString::number(id), stored, QString::number(holder.value(plain)), plain);
            continue;
        }
        holder.insert(plain, id);
        if (plain == stored)
            continue;
        model.setData(model.index(r, 2), plain, Qt::DisplayRole);
        rewritten.append(qMakePair(id, plain));
        qInfo().noquote() << QStringLiteral("device list: device %1 address \"%2\" stored as %3")
                                 .arg(QString::number(id), stored, plain);
    }
    if (rewritten.isEmpty() && removed.isEmpty())
        return removed;
    MyDatabase db(Globa::areaDevDbPath);
    bool written = db.exeSQL(QStringLiteral("BEGIN IMMEDIATE")) >= 0;
    for (const auto &row : qAsConst(rewritten))
        written = written
            && db.exeSQL(QStringLiteral("UPDATE Devices SET ip = ? WHERE id = ?"), {row.second, row.first}) >= 0;
    for (const int id : qAsConst(removed))
        written = written && db.exeSQL(QStringLiteral("DELETE FROM Devices WHERE id = ?"), {id}) >= 0;
    written = written && db.exeSQL(QStringLiteral("COMMIT")) >= 0;
    if (!written) {
        const QString error = db.lastError();
        db.exeSQL(QStringLiteral("ROLLBACK"));
        qWarning().noquote() << QStringLiteral("device list: addresses not stored in their plain form: %1").arg(error);
    }
    db.close();
    return removed;
}

} // namespace

DeviceStore &DeviceStore::instance()
{
    static DeviceStore store;
    return store;
}

bool DeviceStore::hasBatteryNumber(const QString &mibCode)
{
    return mibCode == QLatin1String("0106") || mibCode == QLatin1String("0111") || mibCode == QLatin1String("0107");
}

QString DeviceStore::historyFilePath(const QString &ip)
{
    return isAddressText(ip) ? Globa::dataLogDir + ip + QStringLiteral(".db") : QString();
}

Reason DeviceStore::lastWriteFault()
{
    return t_lastFault.reason;
}

bool DeviceStore::lastFaultRefusesAll()
{
    return t_lastFault.refusesAll;
}

void DeviceStore::clearWriteFault()
{
    t_lastFault = WriteFault();
}

QString DeviceStore::tellWriteFault(const QString &what, const QString &head)
{
    const Reason &fault = t_lastFault.reason;
    qWarning().noquote() << what + QStringLiteral(" failed") + (fault.isEmpty() ? QString() : ": " + fault.logged);
    return fault.shownUnder(head);
}

void DeviceStore::noteWriteFault(const ZqSqlLite &db)
{
    WriteFault fault;
    switch (db.lastErrorCode()) {
    case 5: // busy
    case 6: // locked
        fault = {storeWhy(QT_TRANSLATE_NOOP("DeviceStore", "another program holds the device database")), true};
        break;
    case 3:  // no permission
    case 8:  // read-only
    case 14: // cannot open
        fault = {storeWhy(QT_TRANSLATE_NOOP("DeviceStore", "the device database cannot be written")), true};
        break;
    case 13: // full
        fault = {storeWhy(QT_TRANSLATE_NOOP("DeviceStore", "the disk of the device database is full")), true};
        break;
    default:
        fault.reason = storeWhy(QT_TRANSLATE_NOOP("DeviceStore", "the device database refused the change"));
    }
    // The driver's own words go to the log only.
    const QString detail = db.lastError().simplified();
    if (!detail.isEmpty())
        fault.reason.logged += QStringLiteral(" (%1)").arg(detail);
    t_lastFault = fault;
}

// ---- adding -----------------------------------------------------------------------------------------

int DeviceStore::addDevice(const QString &ip, const QString &name, const QString &aid, const QString &mibCode,
                           int batNum)
{
    clearWriteFault();
    if (ip.isEmpty() || name.isEmpty() || aid.isEmpty() || !isAddressText(ip))
        return NothingDone;

    QMutexLocker lock(&addMutex);
    if (Globa::getDevByIp(ip))
        return Exists;
    if (Globa::devCount() >= MaxDevices)
        return LimitReached;
    int areaId = 0;
    if (!toInt(aid, areaId))
        return InsertFailed;
    if (Globa::isDamaged(Globa::areaDevDbPath)) {
        noteDamaged();
        return InsertFailed;
    }

    qint64 newId = -1;
    {
        MyDatabase db(Globa::areaDevDbPath);
        const int shown = beginInShownArea(db, areaId);
        if (shown != Done) {
            if (shown != NoArea)
                noteWriteFault(db);
            return shown == NoArea ? NoArea : InsertFailed;
        }
        const int rc = db.exeInsert(
            QStringLiteral("INSERT INTO Devices(id,aid,px,py,ip,name,loca,admin,mibCode,batNum) "
                           "VALUES(NULL,?,0,0,?,?,'','',?,?)"),
            {areaId, ip, name, mibCode, batNum}, newId);
        if (rc < 0 || newId <= 0 || newId > std::numeric_limits<int>::max()) {
            noteWriteFault(db);
            db.exeSQL(QStringLiteral("ROLLBACK"));
            return rc == -1 ? InsertFailed : ReadIdFailed;
        }
        if (db.exeSQL(QStringLiteral("COMMIT")) < 0) {
            noteWriteFault(db);
            db.exeSQL(QStringLiteral("ROLLBACK"));
            return InsertFailed;
        }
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
    Globa::resetDevData(rec);
    Globa::addDev(rec);
    lock.unlock();

    emit deviceAdded(id);
    emit zodarovUdeviv.toUpdateDev(id);
    Globa::createDataTable(ip);
    return Done;
}

// ---- changing ---------------------------------------------------------------------------------------

int DeviceStore::updateDevice(int id, const QString &idText, const QString &name, const QString &aid,
                              const QString &px, const QString &py, const QString &loca, const QString &admin,
                              const QString &mibCode, int batNum)
{
    clearWriteFault();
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
    if (assignments.isEmpty())
        return NothingDone;
    int rowId = 0;
    if (!numbersOk || !toInt(idText, rowId))
        return UpdateFailed;
    if (Globa::isDamaged(Globa::areaDevDbPath)) {
        noteDamaged();
        return UpdateFailed;
    }
    binds << rowId;
    {
        MyDatabase db(Globa::areaDevDbPath);
        // A device is moved only into an area the tree shows.
        if (!aid.isEmpty()) {
            const int shown = beginInShownArea(db, aidValue);
            if (shown != Done) {
                if (shown != NoArea)
                    noteWriteFault(db);
                return shown == NoArea ? NoArea : UpdateFailed;
            }
        }
        if (db.exeSQL(QStringLiteral("UPDATE Devices SET ") + assignments.join(QLatin1Char(','))
                          + QStringLiteral(" WHERE id = ?"),
                      binds)
                < 0
            || (!aid.isEmpty() && db.exeSQL(QStringLiteral("COMMIT")) < 0)) {
            noteWriteFault(db);
            if (!aid.isEmpty())
                db.exeSQL(QStringLiteral("ROLLBACK"));
            return UpdateFailed;
        }
        db.close();
    }
    std::shared_ptr<_UPS> rec = Globa::getDevRecord(id);
    if (!rec)
        return NothingDone;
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
    emit deviceChanged(id);
    return Done;
}

int DeviceStore::changeDevice(int id, const QString &name, const QString &aid, const QString &mibCode, int batNum)
{
    const int result
        = updateDevice(id, QString::number(id), name, aid, QString(), QString(), QString(), QString(), mibCode, batNum);
    if (result == Done)
        emit zodarovUdeviv.toUpdateDev(id);
    return result;
}

// ---- deleting ---------------------------------------------------------------------------------------

int DeviceStore::removeDevice(int id)
{
    clearWriteFault();
    if (Globa::isDamaged(Globa::areaDevDbPath)) {
        noteDamaged();
        return DeleteFailed;
    }
    {
        MyDatabase db(Globa::areaDevDbPath);
        if (db.exeSQL(QStringLiteral("DELETE FROM Devices WHERE id = ?"), {id}) < 0) {
            noteWriteFault(db);
            return DeleteFailed;
        }
        db.close();
    }
    emit deviceRemoved(id);
    return Done;
}

void DeviceStore::removeHistory(const QString &ip)
{
    const QString history = historyFilePath(ip);
    if (!history.isEmpty() && QFile::exists(history))
        QFile::remove(history);
}

// ---- loading ----------------------------------------------------------------------------------------

bool DeviceStore::loadDevices()
{
    QMutexLocker lock(&addMutex);
    QList<QPair<int, QString>> departed;
    QVector<Renumbered> renumbered;
    const bool loaded = loadDevicesLocked(departed, renumbered);
    lock.unlock();
    // Told outside the lock: a receiver in this thread may add a device at once.
    if (loaded)
        announceReload(departed, renumbered);
    return loaded;
}

bool DeviceStore::loadDevicesLocked(QList<QPair<int, QString>> &departed, QVector<Renumbered> &renumbered)
{
    // A file found damaged at start is neither read nor written (opening a missing one would make it).
    if (Globa::isDamaged(Globa::areaDevDbPath))
        return false;
    QStandardItemModel model;
    int rows;
    {
        MyDatabase db(Globa::areaDevDbPath);
        rows = db.getTable(kLoadDevicesSql, &model);
        db.close();
    }
    if (rows < 0)
        return false;
    const QSet<int> removed = storePlainAddresses(model, rows);
    const QMap<int, std::shared_ptr<_UPS>> previous = Globa::devices().snapshot();
    // A device that stays at its address keeps its record and with it what it reported and which alarms
    // stand, so a reload neither raises them again nor forgets them; also when the list gives it another
    // id (a list kept on another console): one device per address.
    QHash<QString, std::shared_ptr<_UPS>> previousAt;
    for (const std::shared_ptr<_UPS> &old : previous)
        previousAt.insert(old->ip.get(), old);
    QMap<int, std::shared_ptr<_UPS>> devices;
    QSet<const _UPS *> kept;
    for (int r = 0; r < rows; ++r) {
        const auto text = [&](int column) { return model.index(r, column).data(Qt::DisplayRole).toString(); };
        const int id = text(0).toInt();
        if (removed.contains(id))
            continue;
        const QString ip = text(2);
        std::shared_ptr<_UPS> rec = previousAt.take(ip);
        const bool stays = bool(rec);
        if (!stays)
            rec = std::make_shared<_UPS>();
        else if (rec->id != id)
            renumbered.append({rec->id.load(), id, ip});
        rec->id = id;
        rec->aid = text(1).toInt();
        rec->ip = ip;
        rec->name = text(3);
        rec->admin = text(4);
        rec->loca = text(5);
        rec->px = text(6).toInt();
        rec->py = text(7).toInt();
        rec->mibCode = text(8);
        const int batteries = text(9).toInt();
        rec->batNum = batteries <= 0 ? 1 : batteries;
        if (!stays)
            Globa::resetDevData(rec);
        else
            kept.insert(rec.get());
        devices.insert(rec->id, rec);
    }
    Globa::devices().replace(devices);
    for (auto it = previous.cbegin(); it != previous.cend(); ++it) {
        if (!kept.contains(it.value().get()))
            departed.append(qMakePair(it.key(), it.value()->ip.get()));
    }
    return true;
}

void DeviceStore::announceReload(const QList<QPair<int, QString>> &departed, const QVector<Renumbered> &renumbered)
{
    for (const auto &device : departed)
        emit deviceLeft(device.first, device.second);
    if (!renumbered.isEmpty())
        emit devicesRenumbered(renumbered);
    emit devicesReloaded();
    emit zodarovUdeviv.toLoadGlobalDev();
}

bool DeviceStore::replaceDatabase(const QString &checkedFile, Reason *fault)
{
    const auto refused = [fault](const Reason &reason) {
        if (fault)
            *fault = reason;
        return false;
    };
    QMutexLocker lock(&addMutex);
    const QString current = Globa::areaDevDbPath;
    // A journal left beside the current file would be played back into the new one; one is there while
    // another program writes to the file.
    for (const char *suffix : {"-journal", "-wal"})
        if (QFile::exists(current + QLatin1String(suffix)))
            return refused(storeWhy(QT_TRANSLATE_NOOP("DeviceStore",
                                                      "another program is writing to the device "
                                                      "database (its %1 is there)"),
                                    {QLatin1String(suffix)}));
    if (QFile::exists(current)) {
        const QString backup = current + QStringLiteral(".bak");
        const QString partial = backup + QStringLiteral(".part");
        QFile::remove(partial);
        if (!QFile::copy(current, partial) || !renameOver(partial, backup)) {
            QFile::remove(partial);
            return refused(
                storeWhy(QT_TRANSLATE_NOOP("DeviceStore", "the device database could not be kept as %1"), {backup}));
        }
    }
    if (!renameOver(checkedFile, current))
        return refused(storeWhy(QT_TRANSLATE_NOOP("DeviceStore",
                                                  "the new device database could not be put in "
                                                  "place: %1"),
                                {QString::fromLocal8Bit(std::strerror(errno))}));
    // A sound file now stands where a damaged one may have been.
    Globa::clearDamaged(current);
    QList<QPair<int, QString>> departed;
    QVector<Renumbered> renumbered;
    const bool loaded = loadDevicesLocked(departed, renumbered);
    lock.unlock();
    if (loaded)
        announceReload(departed, renumbered);
    return true;
}
