#pragma once
// The stored list of monitored devices: the Devices table of "area_device.db" and, in step with it, the
// device records in Globa's device map. One store serves the whole process (the table and the map are
// process-wide); every call runs in its caller's thread and never shows anything.

#include "core/state/reason.h"

#include <QList>
#include <QMetaType>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVector>

class ZqSqlLite;

class DeviceStore : public QObject
{
    Q_OBJECT
public:
    // Results of the operations (each uses the subset named with it); the device manager reports the same.
    enum Result {
        Done = 0,
        NothingDone = 1,   // empty or malformed required field, id -1, no record, nothing to change
        UpdateFailed = 3,
        Exists = 4,        // add: a device with this IP exists
        DeleteFailed = 4,  // delete: the DELETE statement failed
        InsertFailed = 5,
        ReadIdFailed = 6,
        LimitReached = 11, // 1000 devices exist
        NoArea = 12,       // add or move: the area is not (or no longer) shown in the tree
    };
    static constexpr int MaxDevices = 1000;

    // A device a reload holds at its address under another id.
    struct Renumbered {
        int from = 0;
        int to = 0;
        QString ip;
    };

    static DeviceStore &instance();

    // Adds a row and its record, tells the controller and makes the device's history file.
    int addDevice(const QString &ip, const QString &name, const QString &aid, const QString &mibCode, int batNum);
    // Changes the given fields only (empty texts and a battery number below 1 stay as they are).
    int updateDevice(int id, const QString &idText, const QString &name, const QString &aid, const QString &px,
                     const QString &py, const QString &loca, const QString &admin, const QString &mibCode,
                     int batNum);
    // Changes a device in place, never its address (Update Device, a workbook row of a known device), and
    // has the controller rebuild its unit. The record's live part stays: the controller goes on from the
    // unit before, or clears the record when it cannot, so a standing alarm is neither raised again nor
    // left standing once its cause ends.
    int changeDevice(int id, const QString &name, const QString &aid, const QString &mibCode, int batNum);
    // Deletes the row; the record stays in the map until the tree lets it go.
    int removeDevice(int id);
    // Removes the device's history file, if its IP can name one.
    static void removeHistory(const QString &ip);

    // Reads the table into a new device map and tells the controller; false when the table does not read.
    bool loadDevices();
    // Puts a checked database file in place of "area_device.db" in one rename, the previous file kept
    // beside it as "area_device.db.bak", and reloads the devices. No add runs in between. False (and the
    // current file untouched) when the file could not be put in place, *fault then saying why.
    bool replaceDatabase(const QString &checkedFile, Reason *fault = nullptr);

    // The history file of a device, or empty when the IP text could name a file outside "datalog/".
    static QString historyFilePath(const QString &ip);
    // Codes of the protocols that report a number of batteries.
    static bool hasBatteryNumber(const QString &mibCode);

    // Why the calling thread's last add, change, delete or area insert failed (empty when it did not fail
    // in a write), and whether the device database itself refused it (held by another program, or not
    // writable): then every write after it would fail the same way.
    static Reason lastWriteFault();
    static bool lastFaultRefusesAll();
    // Notes why a statement on db failed; clearWriteFault() forgets the last one.
    static void noteWriteFault(const ZqSqlLite &db);
    static void clearWriteFault();
    // Tells why the calling thread's last write failed: a log line "<what> failed: <reason>", and the text
    // of the operator's box, head with the reason below it.
    static QString tellWriteFault(const QString &what, const QString &head);

signals:
    // Emitted in the thread that made the change.
    void deviceAdded(int id);
    void deviceChanged(int id);
    void deviceRemoved(int id);
    // A reload whose list no longer holds the device (by id and address): its record is gone from the map.
    void deviceLeft(int id, QString ip);
    // A reload that holds devices at their addresses under other ids: each record, live part and all,
    // goes on under its new id.
    void devicesRenumbered(QVector<DeviceStore::Renumbered> moves);
    void devicesReloaded();

private:
    DeviceStore() = default;
    // Fills `departed` with the devices of the previous map that the new one no longer holds, and
    // `renumbered` with those it holds under another id.
    bool loadDevicesLocked(QList<QPair<int, QString>> &departed, QVector<Renumbered> &renumbered);
    // After a reload, outside the lock: the devices that left or took other ids, then the reload itself.
    void announceReload(const QList<QPair<int, QString>> &departed, const QVector<Renumbered> &renumbered);

    // Adds from the GUI, the search queue and the import thread, and reloads of the map, take turns: the
    // duplicate test and the insert are one step, so one IP cannot be added twice.
    QMutex addMutex;
};

Q_DECLARE_METATYPE(DeviceStore::Renumbered)
