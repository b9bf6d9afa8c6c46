#pragma once
// The stored list of monitored devices: the Devices table of "area_device.db" and, in step with it, the
// device records in Globa's device map. The thread itself only works off the queue of addresses the
// network search hands over; every slot runs in its caller's thread.

#include <QList>
#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <atomic>

class DeviceManager : public QThread
{
    Q_OBJECT
public:
    // Results of the operations (each uses the subset named with it).
    enum Result {
        Done = 0,
        NothingDone = 1,   // empty or malformed required field, id -1, no record, nothing to change, declined
        UpdateFailed = 3,
        Exists = 4,        // add: a device with this IP exists
        DeleteFailed = 4,  // delete: the DELETE statement failed
        InsertFailed = 5,
        ReadIdFailed = 6,
        Cancelled = 10,    // add: dialog cancelled; move to another area: an id text is not a number
        LimitReached = 11, // 1000 devices exist
    };
    static constexpr int MaxDevices = 1000;

    explicit DeviceManager(QObject *parent = nullptr);
    ~DeviceManager() override;

    // Queues an address found by the search; the worker adds it without any message box.
    void enqueueDevice(const QString &ip);

    int addDeviceRecord(const QString &ip, const QString &name, const QString &aid, const QString &mibCode,
                        int batNum);
    // Changes the given fields only (empty texts and a battery number below 1 stay as they are).
    int updateDeviceFields(int id, const QString &idText, const QString &name, const QString &aid,
                           const QString &px, const QString &py, const QString &loca, const QString &admin,
                           const QString &mibCode, int batNum);
    int removeDevice(int id);
    void loadDevices();
    // Puts a checked database file in place of "area_device.db" in one rename, the previous file kept
    // beside it as "area_device.db.bak", and reloads the devices. No add runs in between. False (and the
    // current file untouched) when the file could not be put in place.
    bool replaceDatabase(const QString &checkedFile);
    void openDevicePage(const QString &ip);

    // Counts since they were last cleared (range summary, queue).
    int addedDevices() const { return addedCount; }
    int existedDevices() const { return existedCount; }

    // The history file of a device, or empty when the IP text could name a file outside "datalog/".
    static QString historyFilePath(const QString &ip);

signals:
    void signalUpdateTree(int devId, int op);
    void signalDelEventLog(QString ip);
    void signalClearAlarm(QString ip);

public slots:
    int AddDev();
    int AddDev(int aid);
    int AddDev(QString aid, QString ip, QString mibCode, int batNum);
    void LaunchDevFun(int id);
    void LaunchDev();
    int DragDev(QString devId, QString aid);
    int DragDev(int id, int x, int y);
    void ChangeDev();
    void ChangeDev(int id);
    int DeleteDev();
    void ClearUPSInGloba(int id);
    void Export();
    void Import();

protected:
    void run() override;

private:
    // quiet: no message box whatever the batch flag says (range add, queue).
    int addDevice(const QString &ip, const QString &name, const QString &aid, const QString &mibCode, int batNum,
                  bool quiet);
    int addRange(const QString &firstIp, const QString &name, const QString &aid, const QString &mibCode,
                 int batNum, int count);
    bool loadDevicesLocked(); // false when the table does not read
    static bool showsBoxes(bool quiet);
    static void deviceBox(const QString &text);

    QWaitCondition queueCond;
    QMutex queueMutex;
    QList<QString> pendingIps;
    bool stopRequested = false;
    std::atomic<int> addedCount{0};
    std::atomic<int> existedCount{0};
    // Adds from the GUI, the queue and the import thread, and reloads of the map, take turns: the
    // duplicate test and the insert are one step, so one IP cannot be added twice.
    QMutex addMutex;
};
