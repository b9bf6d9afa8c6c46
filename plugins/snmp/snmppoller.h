#pragma once
// The SNMP poller: one thread that polls every attached unit with net-snmp's asynchronous sessions.
//
// Each device has at most one request in flight. A poll is one GET of every polled object (split only
// when the agent answers tooBig, and without the objects the agent has shown it lacks) and, when the
// agent reports alarms, a walk of its alarm table; SNMPv3 agents are first asked for their engine id.
// A dead agent therefore costs one time-out (with its retries) per poll, whatever the number of objects.
// A round's polls go out through a window of a few hundred at once; the event loop watches one epoll
// descriptor for all the sessions' sockets, and wakes for time-outs only when the earliest is due.
// Device commands share the device's request line and go out between polls. UPS-MIB traps on the trap
// port make the sending device be polled at once.

#include "snmpsession.h"
#include "upsmib.h"
#include "zqface/zqface.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class QSocketNotifier;
class QTimer;

class SnmpPoller : public IMonitorGuest
{
    Q_OBJECT
public:
    SnmpPoller();
    ~SnmpPoller() override;

    void prepareGuest() override;
    void shutdownGuest() override;
    void attachUnit(IDeviceUnitPtr unit) override;
    void detachUnit(IDeviceUnitPtr unit) override;
    // 0: add or replace an SNMPv3 user, 1: delete one (by "USM_NO"), 2: settings ("configUsmByUnit").
    void configure(int command, const QVariantMap &settings) override;

    // A UPS command (control page numbers) for the unit; carried out in the poller's thread.
    void manageUnit(IDeviceUnitPtr unit, const QString &target, int command, const QStringList &args);

signals:
    // A poll round finished: how many devices it polled, how many answered, how long it took, and when
    // the last answer came in.
    void cycleFinished(int devices, int answered, qint64 msecs, qint64 answeredMsecs);

protected:
    void run() override;
    void onRequestTimer() override;

private:
    struct Device;
    struct Reply;
    struct Command;
    struct TrapListener;

    void post(std::function<void()> work);
    void unitsChanged();
    void syncUnits();
    Device *createDevice(const IDeviceUnitPtr &unit);
    void destroyDevice(Device *d);
    void closeSession(Device *d);

    void queuePoll(Device *d, quint64 cycle);
    void startWaitingPolls();
    void startPoll(Device *d, quint64 cycle);
    void requestPollSoon(Device *d);
    bool ensureSession(Device *d);
    bool openPollingSession(Device *d, QString *error);
    void watchSession(Device *d);
    void sendDiscovery(Device *d);
    void sendGetChunk(Device *d);
    void sendWalk(Device *d);
    void objectLacking(Device *d, int idx, bool again);
    void alarmReadFailed(Device *d, const QString &why);
    void finishPoll(Device *d, bool answered, const QString &reason);
    void raiseEvents(Device *d, const snmpmod::Report &report);
    void runNext(Device *d);

    void startCommand(Device *d);
    void sendCommandSet(Device *d, long spinLock);
    void finishCommand(Device *d, bool ok, const QString &detail);

    bool send(Device *d, void *pdu);
    void readSession(Device *d);
    void armSweeper(qint64 deadline);
    void sweepTimeouts();
    void readReady();
    void handleReplies();
    void handleReply(Device *d, Reply &reply);

    void syncTrapListeners();
    void readTrap(TrapListener *listener);
    void handleTrap(const QString &source, const QString &agentAddr, const snmpmod::OidVector &trapOid);
    // An INFORM is acknowledged only to a monitored device; the rest is dropped with one line per source.
    bool acceptsInform(const QString &source);

    static int sessionCallback(int op, struct snmp_session *session, int reqid, struct snmp_pdu *pdu, void *magic);
    static int trapCallback(int op, struct snmp_session *session, int reqid, struct snmp_pdu *pdu, void *magic);

    // Shared with other threads.
    QMutex m_ctxMutex;
    QObject *m_ctx = nullptr;
    QMutex m_usmMutex;
    snmpmod::UsmUsers m_users;
    quint64 m_usmGeneration = 1;
    bool m_usmByUnit = false;
    std::atomic<bool> m_unitsChanged{false};

    // Poller thread only.
    QHash<QString, Device *> m_devices;
    QHash<quint64, Device *> m_bySerial;
    quint64 m_nextSerial = 1;
    QSet<Device *> m_inFlight;
    int m_epoll = -1;
    QList<quint64> m_waiting;
    int m_polling = 0;
    bool m_startingPolls = false;
    QTimer *m_sweeper = nullptr;
    QElapsedTimer m_clock;
    QList<std::pair<quint64, std::shared_ptr<Reply>>> m_replies;
    QHash<quint16, TrapListener *> m_traps;
    QSet<quint16> m_trapPortsWarned;
    QSet<QString> m_informSourcesLogged;
    quint64 m_cycle = 0;
    struct CycleStat {
        int devices = 0;
        int outstanding = 0;
        int answered = 0;
        qint64 started = 0;
        qint64 lastAnswer = 0;
    };
    QHash<quint64, CycleStat> m_cycles;
};
