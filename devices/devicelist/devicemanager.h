#pragma once
// The operator's side of the device list: asks the dialogs, calls the device store, shows the boxes and
// tells the tree. The thread itself only works off the queue of addresses the network search hands over;
// every slot runs in its caller's thread.

#include "devices/devicelist/devicestore.h"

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
        Done = DeviceStore::Done,
        NothingDone = DeviceStore::NothingDone, // also: declined
        UpdateFailed = DeviceStore::UpdateFailed,
        Exists = DeviceStore::Exists,
        DeleteFailed = DeviceStore::DeleteFailed,
        InsertFailed = DeviceStore::InsertFailed,
        ReadIdFailed = DeviceStore::ReadIdFailed,
        Cancelled = 10, // add: dialog cancelled; move to another area: an id text is not a number
        LimitReached = DeviceStore::LimitReached,
        NoArea = DeviceStore::NoArea,
    };
    static constexpr int MaxDevices = DeviceStore::MaxDevices;

    explicit DeviceManager(QObject *parent = nullptr);
    ~DeviceManager() override;

    // Queues an address found by the search; the worker adds it without any message box.
    void enqueueDevice(const QString &ip);

    // Adds one device, with the store's boxes unless a batch is running.
    int addDeviceRecord(const QString &ip, const QString &name, const QString &aid, const QString &mibCode,
                        int batNum);
    // Changes the given fields only (see DeviceStore::updateDevice).
    int updateDeviceFields(int id, const QString &idText, const QString &name, const QString &aid,
                           const QString &px, const QString &py, const QString &loca, const QString &admin,
                           const QString &mibCode, int batNum);
    // Asks, then deletes the device with the chosen history and event-log options.
    int removeDevice(int id);
    void loadDevices();
    void openDevicePage(const QString &ip);

    // Counts since they were last cleared (range summary, queue).
    int addedDevices() const { return addedCount; }
    int existedDevices() const { return existedCount; }

    static QString historyFilePath(const QString &ip) { return DeviceStore::historyFilePath(ip); }

signals:
    void signalUpdateTree(int devId, int op);
    void signalDelEventLog(QString ip);
    void signalClearAlarm(QString ip);
    // A deleted device, told after signalUpdateTree so that the tree lets its record go first.
    void signalDeviceLeft(int devId, QString ip);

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
    static bool showsBoxes(bool quiet);
    static void deviceBox(const QString &text);
    static QString noAreaText();
    // Why an address of a range was not added, for the summary.
    static Reason rangeFault(int result);
    // Tells why the store's last write failed: a log line naming `what`, and a box with `head` and the
    // reason unless quiet.
    static void writeFailed(const QString &what, const QString &head, bool quiet);

    QWaitCondition queueCond;
    QMutex queueMutex;
    QList<QString> pendingIps;
    bool stopRequested = false;
    std::atomic<int> addedCount{0};
    std::atomic<int> existedCount{0};
};
