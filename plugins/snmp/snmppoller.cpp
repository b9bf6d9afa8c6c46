/*
 * Polls SNMP agents from one thread with asynchronous net-snmp sessions, one per device, and turns
 * the answers into link notices, records and alarm events. Each device steps through a small state
 * machine: a poll discovers the SNMPv3 engine if needed, fetches objects in GET chunks and then
 * walks the alarm table; UPS commands and trap-driven polls run between polls. The request
 * callback only queues a copy of the answer, and handleReply then picks the next request by the
 * device's phase. Devices and sessions belong to the poller thread, so other threads post their
 * work to it through m_ctx.
 */
#include "snmppoller.h"

#include "zqpersist/entities.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>
#include <net-snmp/library/large_fd_set.h>

#include <arpa/inet.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <QDateTime>
#include <QMetaObject>
#include <QSocketNotifier>
#include <QTimer>
#include <QtDebug>

#include <algorithm>

using namespace snmpmod;

namespace {

// Objects an agent has shown it lacks are left out of the GET, and asked for again after this many polls.
constexpr int recheckMissingPolls = 60;
// Largest GET before any tooBig answer says otherwise (every polled object fits).
constexpr int initialChunk = 128;
// Most rows an alarm table may have (24 well-known alarms and room for the maker's own); a longer
// table is not believed.
constexpr int maxAlarmRows = 512;
// A trap never makes a device be polled more often than this.
constexpr qint64 minTrapPollSpacingMs = 1000;
// Time-outs are checked this much after they are due, at the latest.
constexpr int sweepSlackMs = 25;
// Polls in flight at once. Requests of thousands of objects held at the same time cost far more memory
// than they save time: a round of 1000 agents still ends within about one time-out.
constexpr int pollWindow = 300;
// Output off-time of the "restart" command.
constexpr long restartOffSeconds = 10;

// net-snmp calls plain static functions, so both callbacks find their poller here. run() sets it
// for its own thread and clears it at the end; where it is null the callbacks drop what they get.
thread_local SnmpPoller *t_poller = nullptr;

OidVector upsOid(const char *tail)
{
    return parseOid((QByteArray("1.3.6.1.2.1.33.") + tail).constData());
}

const OidVector &snmpTrapOid()
{
    static const OidVector oid = parseOid("1.3.6.1.6.3.1.1.4.1.0");
    return oid;
}

// A USM counter's name is the nine-number prefix, the counter's number and the instance. So
// 1.3.6.1.6.3.15.1.1.3.0 has 11 numbers, name[9] is 3, and the text is the one for an unknown
// user. Other names are shown as the bare object id.
QString reportReason(const OidVector &name)
{
    static const OidVector usmStats = parseOid("1.3.6.1.6.3.15.1.1");
    if (oidStartsWith(name, usmStats) && name.size() == usmStats.size() + 2) {
        switch (name[usmStats.size()]) {
        case 1:
            return QStringLiteral("security level not supported by the agent");
        case 2:
            return QStringLiteral("not in the agent's time window");
        case 3:
            return QStringLiteral("unknown SNMPv3 user");
        case 4:
            return QStringLiteral("unknown engine id");
        case 5:
            return QStringLiteral("authentication failed (wrong digest)");
        case 6:
            return QStringLiteral("decryption failed");
        default:
            break;
        }
    }
    return QStringLiteral("agent report %1").arg(oidText(name));
}

bool isUnknownEngineReport(const OidVector &name)
{
    static const OidVector unknownEngine = parseOid("1.3.6.1.6.3.15.1.1.4");
    return oidStartsWith(name, unknownEngine);
}

} // namespace

// A poll goes Discover (SNMPv3 without a known engine id), Get, Walk. A test command goes
// CommandLock, CommandSet; other commands start at CommandSet. New work starts only from Idle,
// which keeps a device to one request at a time, as its single reqid and deadline require.
enum Phase { Idle, Discover, Get, Walk, CommandLock, CommandSet };

// A copy, because net-snmp frees the PDU after the callback returns. For a time-out only op and
// reqid are filled. errindex counts from 1, so 3 means vars[2].
struct SnmpPoller::Reply {
    int op = 0;
    int reqid = 0;
    int command = 0;
    long errstat = 0;
    long errindex = 0;
    QByteArray engineId;
    std::vector<Varbind> vars;
};

// manageUnit fills either testId or sets, not both: a test needs the spin lock read first, while
// the other commands are one plain SET of an integer.
struct SnmpPoller::Command {
    int number = 0;
    QString name;
    OidVector testId; // non-empty: a UPS-MIB test, started under upsTestSpinLock
    std::vector<std::pair<OidVector, long>> sets;
};

struct SnmpPoller::TrapListener {
    quint16 port = 0;
    void *sess = nullptr;
    QSocketNotifier *notifier = nullptr;
};

struct SnmpPoller::Device {
    // Given out once and not reused. The waiting list, epoll events, timers and callbacks carry it
    // instead of the pointer, so late news for a deleted device just fails the lookup in
    // m_bySerial.
    quint64 serial = 0;
    IDeviceUnitPtr unit;
    QString key;
    QString devId;
    QString ip;
    PersistPtr host;
    AgentConfig cfg;

    void *sess = nullptr;
    bool discoverySession = false;
    int watchedFd = -1;
    // Outlives the session, so a session reopened after a change of users needs no second
    // discovery. An unknown-engine report clears it.
    QByteArray engineId;
    quint64 usmGeneration = 0;
    QString refusal;

    int phase = Idle;
    bool waiting = false; // queued for the poll window
    bool polling = false; // counted in the poll window
    int reqid = 0;
    qint64 deadline = 0;
    enum Conn { Unknown, Up, Down } conn = Unknown;

    // The poll round this device counts in, or 0 for a poll outside any round, such as one after a
    // trap.
    quint64 cycle = 0;
    PollData data;
    // Indexes into polledObjects(). Those before fetchPos are done, those from fetchPos up to
    // chunkEnd are being asked for, and the rest wait. chunk holds what was really sent, in
    // request order, and answers and errindex are matched against it.
    std::vector<int> toFetch;
    size_t fetchPos = 0;
    size_t chunkEnd = 0;
    std::vector<int> chunk;
    // Halved on a tooBig answer and not raised again, so a device with a small buffer does not
    // repeat the failed sizes at every poll.
    int chunkSize = initialChunk;
    QSet<int> missing;
    // Per polled object: asked for in the other instance form, and whether that form was tried.
    std::vector<char> otherForm = std::vector<char>(polledObjects().size(), 0);
    std::vector<char> triedOther = std::vector<char>(polledObjects().size(), 0);
    int pollsSinceRecheck = 0;
    AlarmWalk walk{alarmDescrColumn(), wellKnownAlarms(), upsAlarmCodes, maxAlarmRows};
    bool alarmTrouble = false;
    bool pollQueued = false;
    bool pollTimerArmed = false;
    // Starts one spacing in the past, so a trap that comes before any poll has no wait: -1000 +
    // 1000 minus the elapsed time is at most 0.
    qint64 lastPollStart = -minTrapPollSpacingMs;

    QList<Command> commands;
    Command current;
};

SnmpPoller::SnmpPoller()
{
    m_clock.start();
}

// The thread has to stop while this class's members still exist, since run() works on them up to
// its last line.
SnmpPoller::~SnmpPoller()
{
    if (isRunning())
        shutdownGuest();
}

void SnmpPoller::prepareGuest()
{
    initNetSnmp();
    IMonitorGuest::prepareGuest();
}

void SnmpPoller::shutdownGuest()
{
    // The sessions are closed by run() once the event loop has ended.
    IMonitorGuest::shutdownGuest();
}

void SnmpPoller::attachUnit(IDeviceUnitPtr unit)
{
    IMonitorGuest::attachUnit(unit);
    unitsChanged();
}

void SnmpPoller::detachUnit(IDeviceUnitPtr unit)
{
    IMonitorGuest::detachUnit(unit);
    unitsChanged();
}

// Many units attached in a row cost one pass over the list, not one each.
void SnmpPoller::unitsChanged()
{
    // Only the call that turns the flag from false to true posts a sync. While the poller is not
    // running post() drops the work, but the flag stays set; run() syncs at its start, and
    // onRequestTimer checks the flag too.
    if (!m_unitsChanged.exchange(true))
        post([this] { syncUnits(); });
}

// Users and generation change under one lock, as the poller thread reads them. Sessions are not
// touched here: a raised m_usmGeneration makes ensureSession reopen each SNMPv3 session at its
// next poll, while v1 and v2c sessions stay open.
void SnmpPoller::configure(int command, const QVariantMap &settings)
{
    QMutexLocker lock(&m_usmMutex);
    switch (command) {
    case 0: {
        const UsmUser user = UsmUser::fromMap(settings);
        if (user.name.isEmpty()) {
            qWarning() << "SNMPModule: SNMPv3 user without a name ignored";
            return;
        }
        m_users.insert(user.name, user);
        ++m_usmGeneration;
        qInfo().noquote() << QStringLiteral("SNMPModule: SNMPv3 user \"%1\" set (%2, %3)")
                                 .arg(user.name, user.authMode, user.privMode);
        break;
    }
    case 1: {
        const QString name = settings.value(QStringLiteral("USM_NO")).toString();
        if (m_users.remove(name)) {
            ++m_usmGeneration;
            qInfo().noquote() << QStringLiteral("SNMPModule: SNMPv3 user \"%1\" removed").arg(name);
        }
        break;
    }
    case 2:
        // Users always come from the user table; per-unit USM settings are only recorded.
        m_usmByUnit = settings.value(QStringLiteral("configUsmByUnit")).toBool();
        break;
    default:
        qWarning() << "SNMPModule: unknown configure command" << command;
        break;
    }
}

// The lock keeps run() from withdrawing m_ctx between the test and the call. Work posted while no
// loop runs is dropped silently, and Qt discards what is still queued when the context object
// dies, so callers must not count on it being done.
void SnmpPoller::post(std::function<void()> work)
{
    QMutexLocker lock(&m_ctxMutex);
    if (m_ctx)
        QMetaObject::invokeMethod(m_ctx, std::move(work), Qt::QueuedConnection);
}

// Body of the poller thread. The context object and the timer live on its stack, so m_ctx is
// published only once the handlers are in place, and withdrawn first after the loop, before
// devices and listeners go. The notifier has to be deleted before the epoll descriptor it watches
// is closed.
void SnmpPoller::run()
{
    initNetSnmp();
    t_poller = this;
    QObject ctx;
    QTimer sweeper;
    sweeper.setSingleShot(true);
    connect(&sweeper, &QTimer::timeout, &ctx, [this] { sweepTimeouts(); });
    m_sweeper = &sweeper;
    // One descriptor for the event loop to watch, however many agents: the sockets sit in an epoll set.
    m_epoll = ::epoll_create1(EPOLL_CLOEXEC);
    std::unique_ptr<QSocketNotifier> epollNotifier;
    if (m_epoll >= 0) {
        epollNotifier = std::make_unique<QSocketNotifier>(m_epoll, QSocketNotifier::Read);
        connect(epollNotifier.get(), &QSocketNotifier::activated, &ctx, [this] { readReady(); });
    } else {
        qWarning() << "SNMPModule: epoll_create1 failed; no answer can be read";
    }
    {
        QMutexLocker lock(&m_ctxMutex);
        m_ctx = &ctx;
    }
    syncUnits();
    IMonitorGuest::run();
    {
        QMutexLocker lock(&m_ctxMutex);
        m_ctx = nullptr;
    }
    for (Device *d : m_devices.values())
        destroyDevice(d);
    for (TrapListener *t : qAsConst(m_traps)) {
        delete t->notifier;
        snmp_sess_close(t->sess);
        delete t;
    }
    m_traps.clear();
    m_cycles.clear();
    m_replies.clear();
    m_waiting.clear();
    m_polling = 0;
    m_sweeper = nullptr;
    epollNotifier.reset();
    if (m_epoll >= 0)
        ::close(m_epoll);
    m_epoll = -1;
    t_poller = nullptr;
}

// ---- units --------------------------------------------------------------------------------------------

void SnmpPoller::syncUnits()
{
    // Cleared before the list is read: a unit attached during this pass sets it again and posts
    // another pass. Clearing it afterwards could lose that change.
    m_unitsChanged = false;
    const QList<IDeviceUnitPtr> units = attachedUnits();
    QSet<QString> keys;
    QList<Device *> fresh;
    for (const IDeviceUnitPtr &unit : units) {
        const QString key = unit->unitKey();
        keys.insert(key);
        Device *d = m_devices.value(key);
        // The same key with another unit object means the unit was rebuilt, perhaps with other
        // settings, so its device is replaced.
        if (d && d->unit == unit)
            continue;
        if (d)
            destroyDevice(d);
        fresh << createDevice(unit);
    }
    for (Device *d : m_devices.values())
        if (!keys.contains(d->key))
            destroyDevice(d);
    syncTrapListeners();
    if (isPolling()) {
        for (Device *d : qAsConst(fresh))
            queuePoll(d, 0);
        startWaitingPolls();
    }
}

SnmpPoller::Device *SnmpPoller::createDevice(const IDeviceUnitPtr &unit)
{
    auto *d = new Device;
    d->serial = m_nextSerial++;
    d->unit = unit;
    d->key = unit->unitKey();
    d->devId = unit->unitDevId();
    d->ip = plainIpv4(unit->unitIp()); // the form traps come from and the session is opened to
    d->host = unit->unitHost();
    d->cfg = AgentConfig::fromHost(d->host, d->ip, unit->unitPort());
    // A unit rebuilt for the same device (new settings) starts from the link its predecessor announced.
    const int link = unit->linkState();
    d->conn = link == 1 ? Device::Up : link == 0 ? Device::Down : Device::Unknown;
    m_devices.insert(d->key, d);
    m_bySerial.insert(d->serial, d);
    return d;
}

// Gives back the window slot and the place in the round, which would otherwise stay taken, and
// leaves both maps before the memory is freed. The serial may remain in m_waiting, where
// startWaitingPolls skips it because the lookup fails.
void SnmpPoller::destroyDevice(Device *d)
{
    if (d->polling)
        --m_polling;
    m_bySerial.remove(d->serial);
    m_devices.remove(d->key);
    if (d->cycle) {
        auto it = m_cycles.find(d->cycle);
        if (it != m_cycles.end() && --it->outstanding <= 0)
            m_cycles.erase(it);
    }
    for (const Command &c : qAsConst(d->commands))
        qWarning().noquote() << QStringLiteral("SNMPModule: UPS command %1 (%2) for %3 dropped: device no longer polled")
                                    .arg(c.number)
                                    .arg(c.name, d->ip);
    closeSession(d);
    delete d;
}

// Can be called with no session open. Leaving m_inFlight makes handleReplies ignore an answer
// already queued for the old session. The epoll entry goes first, since EPOLL_CTL_DEL needs a
// descriptor that is still open and snmp_sess_close closes it.
void SnmpPoller::closeSession(Device *d)
{
    m_inFlight.remove(d);
    if (d->watchedFd >= 0) {
        ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, d->watchedFd, nullptr);
        d->watchedFd = -1;
    }
    if (d->sess) {
        snmp_sess_close(d->sess);
        d->sess = nullptr;
    }
    d->discoverySession = false;
}

// ---- polling ------------------------------------------------------------------------------------------

void SnmpPoller::onRequestTimer()
{
    if (m_unitsChanged)
        syncUnits();
    // The round takes in only devices with nothing in progress. One busy with a command gets its
    // poll after the command, outside the round, and one still in the waiting list is not queued
    // twice.
    QList<Device *> idle;
    for (Device *d : qAsConst(m_devices)) {
        if (d->phase == Idle && !d->waiting)
            idle << d;
        else if (d->phase == CommandLock || d->phase == CommandSet)
            d->pollQueued = true;
        // A device still busy with the previous poll (a slow or dead agent) sits this round out.
    }
    if (idle.isEmpty())
        return;
    const quint64 cycle = ++m_cycle;
    CycleStat &st = m_cycles[cycle];
    st.devices = st.outstanding = idle.size();
    st.started = m_clock.elapsed();
    // Agents that did not answer last time go first: their time-outs then run alongside the others'
    // answers, and the round still ends after about one time-out.
    std::stable_partition(idle.begin(), idle.end(), [](const Device *d) { return d->conn == Device::Down; });
    for (Device *d : qAsConst(idle))
        queuePoll(d, cycle);
    startWaitingPolls();
}

// Starts nothing by itself: the caller queues its whole batch and then calls startWaitingPolls,
// which keeps to the window.
void SnmpPoller::queuePoll(Device *d, quint64 cycle)
{
    d->cycle = cycle;
    d->waiting = true;
    m_waiting.append(d->serial);
}

// Starts queued polls while the window has room. Polls that end at once start the next ones here,
// not by recursion.
void SnmpPoller::startWaitingPolls()
{
    if (m_startingPolls)
        return;
    m_startingPolls = true;
    while (m_polling < pollWindow && !m_waiting.isEmpty()) {
        Device *d = m_bySerial.value(m_waiting.takeFirst());
        if (!d || !d->waiting)
            continue;
        d->waiting = false;
        if (d->phase == Idle)
            startPoll(d, d->cycle);
        else
            d->pollQueued = true; // a command got there first
    }
    m_startingPolls = false;
}

// The device must be Idle. The poll takes a place in the window, which finishPoll gives back.
// pollQueued is cleared at the start and not at the end, so a trap that comes during this poll
// still queues a further one.
void SnmpPoller::startPoll(Device *d, quint64 cycle)
{
    d->cycle = cycle;
    if (!d->polling) {
        d->polling = true;
        ++m_polling;
    }
    d->pollQueued = false;
    d->lastPollStart = m_clock.elapsed();
    // The buffers of the last poll are reused.
    const std::vector<PolledObject> &objects = polledObjects();
    d->data.values.resize(objects.size());
    for (PolledValue &v : d->data.values)
        if (v.present)
            v = PolledValue();
    d->data.alarmsRead = false;
    d->data.alarmsFailed = false;
    d->data.activeAlarms.clear();
    d->data.otherAlarms = 0;
    // Runs on the 60th poll, the 120th and so on. missing and triedOther are emptied together:
    // with triedOther left set, an object asked for again would return to missing without a try in
    // its other form.
    if (++d->pollsSinceRecheck >= recheckMissingPolls) {
        d->pollsSinceRecheck = 0;
        d->missing.clear();
        std::fill(d->triedOther.begin(), d->triedOther.end(), 0);
        // A card whose buffer was too small may have been updated: ask for full alarm rows again.
        d->walk.setRepetitions(alarmWalkRepetitions);
    }
    d->toFetch.clear();
    for (int i = 0; i < static_cast<int>(objects.size()); ++i)
        if (d->missing.isEmpty() || !d->missing.contains(i))
            d->toFetch.push_back(i);
    d->fetchPos = 0;
    d->phase = Get;
    if (ensureSession(d))
        sendGetChunk(d);
}

// True when the device's polling session is open; otherwise the poll goes on with the engine discovery
// or has been finished as failed.
bool SnmpPoller::ensureSession(Device *d)
{
    quint64 generation;
    {
        QMutexLocker lock(&m_usmMutex);
        generation = m_usmGeneration;
    }
    // A discovery session cannot carry polls, and an SNMPv3 session built from older user data
    // would go on using it, so both make way for a new one.
    if (d->sess && (d->discoverySession || (d->cfg.version == 3 && d->usmGeneration != generation)))
        closeSession(d);
    if (d->sess)
        return true;
    // SNMPv3 keys are tied to the agent's engine id, so it must be known first. The poll goes on
    // in handleReply, phase Discover, which calls ensureSession again with the id filled in.
    if (d->cfg.version == 3 && d->engineId.isEmpty()) {
        sendDiscovery(d);
        return false;
    }
    QString error;
    if (!openPollingSession(d, &error)) {
        finishPoll(d, false, error);
        return false;
    }
    return true;
}

// On failure error holds the reason and d->sess stays null. Users and generation are copied under
// one lock, so they belong together. If configure() changes the users during the open, the stored
// generation is the older one and the next poll reopens the session.
bool SnmpPoller::openPollingSession(Device *d, QString *error)
{
    UsmUsers users;
    quint64 generation;
    {
        QMutexLocker lock(&m_usmMutex);
        users = m_users;
        generation = m_usmGeneration;
    }
    // A refusal is logged when it first appears, not on every poll.
    const QString refusal = checkSecurity(d->cfg, users);
    if (refusal != d->refusal && !refusal.isEmpty())
        qWarning().noquote() << QStringLiteral("SNMPModule: %1 not polled: %2").arg(d->ip, refusal);
    d->refusal = refusal;
    if (!refusal.isEmpty()) {
        *error = refusal;
        return false;
    }
    d->sess = openSession(d->cfg, users, d->engineId, error);
    if (!d->sess) {
        qWarning().noquote() << QStringLiteral("SNMPModule: cannot open a session to %1: %2").arg(d->ip, *error);
        return false;
    }
    d->usmGeneration = generation;
    watchSession(d);
    return true;
}

void SnmpPoller::watchSession(Device *d)
{
    const int fd = snmp_sess_transport(d->sess)->sock;
    epoll_event ev {};
    ev.events = EPOLLIN;
    ev.data.u64 = d->serial;
    if (::epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &ev) == 0)
        d->watchedFd = fd;
    else
        qWarning().noquote() << QStringLiteral("SNMPModule: cannot watch the socket of %1").arg(d->ip);
}

// Sends an empty GET with an empty user name and no authentication. An SNMPv3 agent answers this
// with a report that carries its engine id, which sessionCallback copies. The name is made with
// strdup because freeing the PDU frees it too.
void SnmpPoller::sendDiscovery(Device *d)
{
    QString error;
    d->sess = openDiscoverySession(d->cfg, &error);
    if (!d->sess) {
        finishPoll(d, false, error);
        return;
    }
    d->discoverySession = true;
    watchSession(d);
    d->phase = Discover;
    netsnmp_pdu *pdu = snmp_pdu_create(SNMP_MSG_GET);
    pdu->version = SNMP_VERSION_3;
    pdu->securityModel = SNMP_SEC_MODEL_USM;
    pdu->securityLevel = SNMP_SEC_LEVEL_NOAUTH;
    pdu->securityName = strdup("");
    pdu->securityNameLen = 0;
    if (!send(d, pdu))
        finishPoll(d, false, QStringLiteral("cannot send the SNMPv3 engine discovery"));
}

// Sends the next GET, or ends the fetch when nothing is left. fetchPos moves only when a chunk has
// been dealt with, so after tooBig or an SNMPv1 error the same stretch is built again, smaller or
// without the missing object. With 200 objects and a size of 128, the first chunk holds 128 and
// the second 72.
void SnmpPoller::sendGetChunk(Device *d)
{
    const std::vector<PolledObject> &objects = polledObjects();
    d->chunk.clear();
    size_t pos = d->fetchPos;
    while (pos < d->toFetch.size() && static_cast<int>(d->chunk.size()) < d->chunkSize) {
        const int idx = d->toFetch[pos++];
        if (!d->missing.contains(idx))
            d->chunk.push_back(idx);
    }
    // Skipped entries count here but not in chunk: a last stretch of five entries, two of them
    // missing, moves chunkEnd by 5 and sends 3.
    d->chunkEnd = pos;
    if (d->chunk.empty()) {
        d->fetchPos = d->chunkEnd;
        // Everything fetched: walk the alarm table unless the agent says it is empty or has no UPS-MIB.
        const auto present = std::find_if(objects.begin(), objects.end(),
                                          [](const PolledObject &o) { return o.kind == PolledObject::AlarmsPresent; });
        const PolledValue &alarms = d->data.values[static_cast<size_t>(present - objects.begin())];
        // A count of zero settles the table without a walk, so alarmsRead is set. With no count at
        // all it stays false, which keeps "no alarms" apart from "not known".
        if (alarms.present && alarms.number == 0) {
            d->data.alarmsRead = true;
            finishPoll(d, true, QString());
            return;
        }
        if (!alarms.present) {
            finishPoll(d, true, QString());
            return;
        }
        if (alarms.number > maxAlarmRows) {
            alarmReadFailed(d, QStringLiteral("%1 alarm rows announced").arg(alarms.number));
            return;
        }
        d->walk.start(alarms.number);
        d->phase = Walk;
        sendWalk(d);
        return;
    }
    netsnmp_pdu *pdu = snmp_pdu_create(SNMP_MSG_GET);
    for (int idx : d->chunk) {
        const PolledObject &object = objects[static_cast<size_t>(idx)];
        if (d->otherForm[static_cast<size_t>(idx)]) {
            const OidVector oid = otherInstanceForm(object);
            snmp_add_null_var(pdu, oid.data(), oid.size());
        } else {
            snmp_add_null_var(pdu, object.oid.data(), object.oid.size());
        }
    }
    d->phase = Get;
    if (!send(d, pdu))
        finishPoll(d, false, QStringLiteral("cannot send"));
}

// One step of the walk, from the position AlarmWalk holds. SNMPv1 has no GETBULK, and repetitions
// of 0 turn it off for the others; both then read on with GETNEXT.
void SnmpPoller::sendWalk(Device *d)
{
    const bool bulk = d->cfg.version != 1 && d->walk.repetitions() > 0;
    netsnmp_pdu *pdu = snmp_pdu_create(bulk ? SNMP_MSG_GETBULK : SNMP_MSG_GETNEXT);
    if (bulk) {
        pdu->non_repeaters = 0;
        pdu->max_repetitions = d->walk.repetitions();
    }
    const OidVector &from = d->walk.position();
    snmp_add_null_var(pdu, from.data(), from.size());
    if (!send(d, pdu))
        finishPoll(d, true, QStringLiteral("cannot send"));
}

// The agent lacks an object in the form asked: try its other instance form once (in this poll when
// `again`, else the caller sends the chunk again anyway), and after that leave it out for a while.
void SnmpPoller::objectLacking(Device *d, int idx, bool again)
{
    const auto i = static_cast<size_t>(idx);
    // The first failure flips the form; with again set, the index also goes to the end of toFetch,
    // where a later chunk finds it. The next failure puts it into missing until startPoll empties
    // that set.
    if (!d->triedOther[i]) {
        d->triedOther[i] = 1;
        d->otherForm[i] = d->otherForm[i] ? 0 : 1;
        if (again)
            d->toFetch.push_back(idx);
        return;
    }
    d->missing.insert(idx);
}

// An alarm table that could not be read is not an empty one: the alarms stay as they were.
void SnmpPoller::alarmReadFailed(Device *d, const QString &why)
{
    if (!d->alarmTrouble) {
        qWarning().noquote() << QStringLiteral("SNMPModule: alarm table of %1 not read (%2); its alarms are kept as they were")
                                    .arg(d->ip, why);
        d->alarmTrouble = true;
    }
    // The agent did answer, so the poll counts as answered and the values already fetched are
    // still reported; only the alarms are marked as failed.
    d->data.alarmsFailed = true;
    finishPoll(d, true, QString());
}

// Ends a poll, answered or not. Phase and window slot are released before anything else is
// started, so that runNext sees an idle device and startWaitingPolls a free slot.
void SnmpPoller::finishPoll(Device *d, bool answered, const QString &reason)
{
    d->phase = Idle;
    if (d->polling) {
        d->polling = false;
        --m_polling;
    }
    if (answered) {
        if (d->conn != Device::Up) {
            if (d->conn == Device::Down)
                qInfo().noquote() << QStringLiteral("SNMPModule: SNMP agent %1 answers again").arg(d->ip);
            d->conn = Device::Up;
            d->unit->setLinkState(1);
            emit MonitorEmitor::instance.toNoticeConnect(d->unit, true);
        }
        const Report report = buildReport(d->devId, d->host, d->data);
        emit MonitorEmitor::instance.toPersistDevice(report.entities);
        raiseEvents(d, report);
    } else {
        if (d->conn != Device::Down) {
            qWarning().noquote() << QStringLiteral("SNMPModule: SNMP agent %1 lost: %2").arg(d->ip, reason);
            d->conn = Device::Down;
            // What was pending is unknown now; alarms still present on return are raised again.
            for (const QString &key : d->unit->subUnits().keys())
                if (key != d->devId)
                    d->unit->removeSubUnit(key);
            d->unit->setLinkState(0);
            emit MonitorEmitor::instance.toNoticeConnect(d->unit, false);
        }
        emit MonitorEmitor::instance.toPersistDevice(buildOfflineReport(d->devId, d->host));
    }
    if (d->cycle) {
        auto it = m_cycles.find(d->cycle);
        if (it != m_cycles.end()) {
            if (answered) {
                ++it->answered;
                // Overwritten by each answer, so answers 40, 90 and 310 ms after the start of the
                // round leave 310.
                it->lastAnswer = m_clock.elapsed() - it->started;
            }
            if (--it->outstanding <= 0) {
                const qint64 ms = m_clock.elapsed() - it->started;
                qDebug().noquote() << QStringLiteral("SNMPModule: poll round of %1 devices (%2 answered) took %3 ms")
                                          .arg(it->devices)
                                          .arg(it->answered)
                                          .arg(ms);
                emit cycleFinished(it->devices, it->answered, ms, it->lastAnswer);
                m_cycles.erase(it);
            }
        }
        d->cycle = 0;
    }
    runNext(d);
    startWaitingPolls();
}

// Raises an event for each difference between the agent's alarms and those pending on the unit.
// With 3 pending and 3 and 7 active, only 7 gets an event, state 1; if the next poll shows 7
// alone, 3 gets one with state 2. Updating the pending set at once keeps a repeated poll quiet.
void SnmpPoller::raiseEvents(Device *d, const Report &report)
{
    PersistList events;
    QDateTime now; // read only when something happened
    for (const SubDeviceAlarms &a : report.alarms) {
        // Not known is not the same as no alarm: skipping keeps what is pending. frozen does this
        // for single codes.
        if (!a.known)
            continue;
        const DeviceStatusPtr status = d->unit->subDevStatus(a.subDevId);
        if (!status)
            continue;
        for (int code = 1; code <= a.maxCode; ++code) {
            if (a.frozen.contains(code))
                continue;
            const bool active = a.active.contains(code);
            const bool pending = status->hasAlarm(code);
            if (active == pending)
                continue;
            if (active)
                status->addAlarm(code);
            else
                status->deleteAlarm(code);
            auto e = std::make_shared<PreEventLog>();
            e->subDevId = a.subDevId;
            e->unitIp = d->unit->unitIp();
            e->eventCode = QString::number(code);
            e->state = active ? 1 : 2;
            if (!now.isValid())
                now = QDateTime::currentDateTime();
            e->eventTime = now;
            events << e;
        }
    }
    if (!events.isEmpty())
        emit MonitorEmitor::instance.toEvent(events);
}

// Queued commands come before a queued poll, and the poll keeps its spacing from the start of the
// last one: begun at 10000, with the clock at 10300, it waits 700 ms. The timer calls this method
// again, so if another poll ran meanwhile there is nothing left to do.
void SnmpPoller::runNext(Device *d)
{
    if (d->phase != Idle || !m_bySerial.contains(d->serial))
        return;
    if (!d->commands.isEmpty()) {
        startCommand(d);
        return;
    }
    if (!d->pollQueued || !isPolling())
        return;
    const qint64 wait = d->lastPollStart + minTrapPollSpacingMs - m_clock.elapsed();
    if (wait <= 0) {
        startPoll(d, 0);
        return;
    }
    if (d->pollTimerArmed)
        return;
    d->pollTimerArmed = true;
    const quint64 serial = d->serial;
    QMutexLocker lock(&m_ctxMutex);
    if (m_ctx)
        QTimer::singleShot(static_cast<int>(wait), m_ctx, [this, serial] {
            if (Device *dev = m_bySerial.value(serial)) {
                dev->pollTimerArmed = false;
                runNext(dev);
            }
        });
}

void SnmpPoller::requestPollSoon(Device *d)
{
    d->pollQueued = true;
    runNext(d);
}

// ---- commands -----------------------------------------------------------------------------------------

void SnmpPoller::manageUnit(IDeviceUnitPtr unit, const QString &target, int command, const QStringList &args)
{
    if (!unit)
        return;
    // Built and checked in the calling thread; only the finished command is handed to the poller
    // thread. A refusal is logged, not returned.
    Command c;
    c.number = command;
    const OidVector tests = upsOid("1.7.7");
    auto test = [&](unsigned long which, const char *name) {
        c.name = QString::fromLatin1(name);
        c.testId = tests;
        c.testId.push_back(which);
    };
    QString refusal;
    switch (command) {
    case 1:
        test(4, "quick battery test");
        break;
    case 2:
        test(5, "deep battery calibration");
        break;
    case 7:
        test(2, "abort test");
        break;
    case 9:
        c.name = QStringLiteral("shutdown");
        c.sets.push_back({upsOid("1.8.2.0"), 0}); // upsShutdownAfterDelay: 0 = now
        break;
    case 10: {
        bool ok = false;
        // With no argument value(0) is an empty string, toInt fails and the command is refused.
        // "15" is sent as 900 seconds, the upper limit of 9999 minutes as 599940.
        const int minutes = args.value(0).trimmed().toInt(&ok);
        c.name = QStringLiteral("shutdown for %1 minutes, then restart").arg(args.value(0));
        if (!ok || minutes < 1 || minutes > 9999)
            refusal = QStringLiteral("the off-time must be 1 to 9999 minutes");
        else
            c.sets.push_back({upsOid("1.8.4.0"), static_cast<long>(minutes) * 60}); // upsRebootWithDuration
        break;
    }
    case 6:
        c.name = QStringLiteral("wake-up");
        c.sets.push_back({upsOid("1.8.3.0"), 0}); // upsStartupAfterDelay: 0 = now
        break;
    case 11:
        c.name = QStringLiteral("restart");
        c.sets.push_back({upsOid("1.8.4.0"), restartOffSeconds});
        break;
    default:
        c.name = QStringLiteral("unknown");
        refusal = QStringLiteral("no such command");
        break;
    }
    const QString ip = unit->unitIp();
    if (!refusal.isEmpty()) {
        qWarning().noquote() << QStringLiteral("SNMPModule: UPS command %1 (%2) for %3 refused: %4")
                                    .arg(command)
                                    .arg(c.name, ip, refusal);
        return;
    }
    if (IDeviceUnit::getDevType(target) != 0 && IDeviceUnit::getDevType(target) != IDeviceUnit::UpsDevice) {
        qWarning().noquote() << QStringLiteral("SNMPModule: UPS command %1 for %2 refused: target %3 is not a UPS")
                                    .arg(command)
                                    .arg(ip, target);
        return;
    }
    bool queued = false;
    {
        QMutexLocker lock(&m_ctxMutex);
        if (m_ctx) {
            queued = true;
            // Runs later, so the device is looked up again. The unit is compared too: one rebuilt
            // under the same key is another unit, and the command was not given for it.
            QMetaObject::invokeMethod(m_ctx, [this, unit, c] {
                Device *d = m_devices.value(unit->unitKey());
                if (!d || d->unit != unit) {
                    qWarning().noquote() << QStringLiteral("SNMPModule: UPS command %1 (%2) for %3 refused: device not polled")
                                                .arg(c.number)
                                                .arg(c.name, unit->unitIp());
                    return;
                }
                d->commands.append(c);
                runNext(d);
            }, Qt::QueuedConnection);
        }
    }
    if (!queued)
        qWarning().noquote() << QStringLiteral("SNMPModule: UPS command %1 (%2) for %3 refused: poller not running")
                                    .arg(command)
                                    .arg(c.name, ip);
}

// The device must be Idle with a command queued, as runNext ensures. Commands share the polling
// session but start no discovery, so an SNMPv3 agent whose engine id is not known yet has its
// command refused.
void SnmpPoller::startCommand(Device *d)
{
    d->current = d->commands.takeFirst();
    d->phase = d->current.testId.empty() ? CommandSet : CommandLock;
    if (d->sess && d->discoverySession)
        closeSession(d);
    if (!d->sess) {
        // Outside a poll a session is opened only when no engine discovery is needed first.
        QString error = QStringLiteral("the agent has not answered yet");
        if ((d->cfg.version != 3 || !d->engineId.isEmpty()) && !openPollingSession(d, &error)) {
            finishCommand(d, false, error);
            return;
        }
        if (!d->sess) {
            finishCommand(d, false, error);
            return;
        }
    }
    if (d->phase == CommandLock) {
        netsnmp_pdu *pdu = snmp_pdu_create(SNMP_MSG_GET);
        const OidVector spin = upsOid("1.7.2.0"); // upsTestSpinLock
        snmp_add_null_var(pdu, spin.data(), spin.size());
        if (!send(d, pdu))
            finishCommand(d, false, QStringLiteral("cannot send"));
        return;
    }
    sendCommandSet(d, 0);
}

// Lock value and test id travel in one SET, which an agent carries out as a whole or not at all.
// It takes the lock only if the value is still the one that was read: 41 is sent back as 41 and
// the agent counts on to 42. If another manager was quicker, no second test starts.
void SnmpPoller::sendCommandSet(Device *d, long spinLock)
{
    d->phase = CommandSet;
    netsnmp_pdu *pdu = snmp_pdu_create(SNMP_MSG_SET);
    if (!d->current.testId.empty()) {
        const OidVector spin = upsOid("1.7.2.0");
        const OidVector testId = upsOid("1.7.1.0");
        snmp_pdu_add_variable(pdu, spin.data(), spin.size(), ASN_INTEGER, &spinLock, sizeof(spinLock));
        snmp_pdu_add_variable(pdu, testId.data(), testId.size(), ASN_OBJECT_ID, d->current.testId.data(),
                              d->current.testId.size() * sizeof(oid));
    }
    for (const auto &s : d->current.sets) {
        const long value = s.second;
        snmp_pdu_add_variable(pdu, s.first.data(), s.first.size(), ASN_INTEGER, &value, sizeof(value));
    }
    qInfo().noquote() << QStringLiteral("SNMPModule: UPS command %1 (%2) sent to %3")
                             .arg(d->current.number)
                             .arg(d->current.name, d->ip);
    if (!send(d, pdu))
        finishCommand(d, false, QStringLiteral("cannot send"));
}

// Accepted means that the agent answered the SET without an error, not that the UPS has finished
// the action. The phase must be Idle before runNext.
void SnmpPoller::finishCommand(Device *d, bool ok, const QString &detail)
{
    d->phase = Idle;
    if (ok)
        qInfo().noquote() << QStringLiteral("SNMPModule: UPS command %1 (%2) accepted by %3")
                                 .arg(d->current.number)
                                 .arg(d->current.name, d->ip);
    else
        qWarning().noquote() << QStringLiteral("SNMPModule: UPS command %1 (%2) refused by %3: %4")
                                    .arg(d->current.number)
                                    .arg(d->current.name, d->ip, detail);
    d->current = Command();
    runNext(d);
}

// ---- net-snmp plumbing --------------------------------------------------------------------------------

bool SnmpPoller::send(Device *d, void *p)
{
    auto *pdu = static_cast<netsnmp_pdu *>(p);
    const int reqid = snmp_sess_async_send(d->sess, pdu, &SnmpPoller::sessionCallback,
                                           reinterpret_cast<void *>(static_cast<quintptr>(d->serial)));
    // Zero means the PDU was not taken and is still ours to free; after a success it belongs to
    // net-snmp. Ending the poll or command is left to the caller.
    if (!reqid) {
        snmp_free_pdu(pdu);
        return false;
    }
    d->reqid = reqid;
    // Slightly later than net-snmp's own limit, so that the request has expired when the sweep
    // asks. With a time-out of 2000 ms and the clock at 10000 this is 12025.
    d->deadline = m_clock.elapsed() + d->cfg.timeoutMs() + sweepSlackMs;
    m_inFlight.insert(d);
    armSweeper(d->deadline);
    return true;
}

// Runs inside snmp_sess_read2 or snmp_sess_timeout. Acting on the answer here could close the very
// session net-snmp is working on, so it is only queued, and handleReplies acts once that call has
// returned. Returning 1 tells net-snmp the message was dealt with.
int SnmpPoller::sessionCallback(int op, snmp_session *, int reqid, snmp_pdu *pdu, void *magic)
{
    if (op == NETSNMP_CALLBACK_OP_SEC_ERROR || op == NETSNMP_CALLBACK_OP_RESEND || !t_poller)
        return 1;
    auto r = std::make_shared<Reply>();
    r->op = op;
    r->reqid = reqid;
    if (pdu && op == NETSNMP_CALLBACK_OP_RECEIVED_MESSAGE) {
        r->command = pdu->command;
        r->errstat = pdu->errstat;
        r->errindex = pdu->errindex;
        if (pdu->securityEngineIDLen)
            r->engineId = QByteArray(reinterpret_cast<const char *>(pdu->securityEngineID),
                                     static_cast<int>(pdu->securityEngineIDLen));
        for (netsnmp_variable_list *v = pdu->variables; v; v = v->next_variable) {
            Varbind var;
            var.name.assign(v->name, v->name + v->name_length);
            var.value = decodeValue(v->type, v->val.string, v->val_len);
            r->vars.push_back(std::move(var));
        }
    }
    t_poller->m_replies.append({static_cast<quint64>(reinterpret_cast<quintptr>(magic)), r});
    return 1;
}

// A plain fd_set ends at 1024 descriptors, and with one socket per agent the numbers can go beyond
// that, hence the large set. The queued answers are handled only after the read.
void SnmpPoller::readSession(Device *d)
{
    if (!d->sess)
        return;
    const int fd = snmp_sess_transport(d->sess)->sock;
    netsnmp_large_fd_set fds;
    netsnmp_large_fd_set_init(&fds, fd + 1);
    NETSNMP_LARGE_FD_SET(fd, &fds);
    snmp_sess_read2(d->sess, &fds);
    netsnmp_large_fd_set_cleanup(&fds);
    handleReplies();
}

// The sweeper wakes once at the earliest deadline, not at a fixed beat.
void SnmpPoller::armSweeper(qint64 deadline)
{
    if (!m_sweeper)
        return;
    const qint64 wait = std::max<qint64>(0, deadline - m_clock.elapsed());
    // Restarted only for an earlier deadline. With the timer due in 2000 ms, a deadline in 500 ms
    // restarts it and one in 3000 ms does not; sweepTimeouts arms it again for that.
    if (!m_sweeper->isActive() || m_sweeper->remainingTime() > wait)
        m_sweeper->start(static_cast<int>(wait));
}

// The deadline is moved before net-snmp is asked, as a resent request stays in m_inFlight and
// needs a new one. Once the time-outs are handled, the timer is set for the earliest deadline
// left; with nothing in flight it stays off until send() arms it.
void SnmpPoller::sweepTimeouts()
{
    const qint64 now = m_clock.elapsed();
    const QList<Device *> flying = m_inFlight.values();
    for (Device *d : flying) {
        if (!m_inFlight.contains(d) || now < d->deadline || !d->sess)
            continue;
        // Resends the request while retries are left, or reports the time-out through the callback.
        d->deadline = now + d->cfg.timeoutMs() + sweepSlackMs;
        snmp_sess_timeout(d->sess);
    }
    handleReplies();
    qint64 next = -1;
    for (const Device *d : qAsConst(m_inFlight))
        if (next < 0 || d->deadline < next)
            next = d->deadline;
    if (next >= 0)
        armSweeper(next);
}

// A full batch means more may be waiting: 300 ready sockets come as 128, 128 and 44. An error
// gives -1, which skips the inner loop and ends the outer one.
void SnmpPoller::readReady()
{
    epoll_event events[128];
    for (;;) {
        const int n = ::epoll_wait(m_epoll, events, 128, 0);
        for (int i = 0; i < n; ++i)
            if (Device *d = m_bySerial.value(events[i].data.u64))
                readSession(d);
        if (n < 128)
            break;
    }
}

// An answer counts only if the device still exists, is waiting for one, and the request id is its
// latest; others belong to requests already given up. The device leaves m_inFlight before
// handleReply, so that a send from there can put it back.
void SnmpPoller::handleReplies()
{
    while (!m_replies.isEmpty()) {
        const auto item = m_replies.takeFirst();
        Device *d = m_bySerial.value(item.first);
        if (!d || !m_inFlight.contains(d) || item.second->reqid != d->reqid)
            continue;
        m_inFlight.remove(d);
        handleReply(d, *item.second);
    }
}

// Moves the device one step on. In a busy phase every path has to send the next request or end the
// poll or command, or the device would stay busy and not be polled again.
void SnmpPoller::handleReply(Device *d, Reply &r)
{
    const bool received = r.op == NETSNMP_CALLBACK_OP_RECEIVED_MESSAGE;
    const QString noAnswer = r.op == NETSNMP_CALLBACK_OP_TIMED_OUT ? QStringLiteral("no answer")
                                                                    : QStringLiteral("request failed");
    const bool isReport = received && r.command == SNMP_MSG_REPORT;
    const QString reportText = isReport && !r.vars.empty() ? reportReason(r.vars.front().name)
                                                           : QStringLiteral("agent report");
    switch (d->phase) {
    case Discover:
        closeSession(d);
        if (received && !r.engineId.isEmpty()) {
            d->engineId = r.engineId;
            d->phase = Get;
            if (ensureSession(d))
                sendGetChunk(d);
        } else {
            finishPoll(d, false, received ? QStringLiteral("no engine id in the agent's answer") : noAnswer);
        }
        return;

    case Get: {
        if (!received) {
            finishPoll(d, false, noAnswer);
            return;
        }
        if (isReport) {
            if (!r.vars.empty() && isUnknownEngineReport(r.vars.front().name)) {
                d->engineId.clear(); // the agent was replaced or reset: discover it again next time
                closeSession(d);
            }
            finishPoll(d, false, reportText);
            return;
        }
        // From a chunk of 100 the size drops to 50, 25, 12, 6, 3 and 1 until an answer fits; an
        // object too big even alone is left out. fetchPos has not moved, so the same stretch is
        // asked for again.
        if (r.errstat == SNMP_ERR_TOOBIG) {
            if (d->chunk.size() > 1) {
                d->chunkSize = std::max(1, static_cast<int>(d->chunk.size()) / 2);
            } else {
                d->missing.insert(d->chunk.front());
            }
            sendGetChunk(d);
            return;
        }
        if (r.errstat != SNMP_ERR_NOERROR) {
            // SNMPv1 names the object it lacks; ask again for the rest, and for it in its other form.
            if (r.errindex >= 1 && r.errindex <= static_cast<long>(d->chunk.size()))
                objectLacking(d, d->chunk[static_cast<size_t>(r.errindex - 1)], false);
            else
                d->fetchPos = d->chunkEnd;
            // With a usable index the chunk is sent again as objectLacking changed it; without one
            // the whole chunk is skipped, so the poll cannot repeat the same request forever.
            sendGetChunk(d);
            return;
        }
        const std::vector<PolledObject> &objects = polledObjects();
        // Matched by position and then by name; a variable with another name is ignored. An
        // Exception is how SNMPv2c and v3 mark one missing object while the others remain good, so
        // only that one is retried.
        for (size_t i = 0; i < d->chunk.size() && i < r.vars.size(); ++i) {
            const int idx = d->chunk[i];
            const PolledObject &object = objects[static_cast<size_t>(idx)];
            const Varbind &var = r.vars[i];
            if (d->otherForm[static_cast<size_t>(idx)] ? var.name != otherInstanceForm(object) : var.name != object.oid)
                continue;
            if (var.value.kind == AgentValue::Exception) {
                objectLacking(d, idx, true);
                continue;
            }
            d->data.values[static_cast<size_t>(idx)] = acceptValue(object, var.value);
        }
        d->fetchPos = d->chunkEnd;
        sendGetChunk(d);
        return;
    }

    case Walk: {
        if (!received || isReport) {
            alarmReadFailed(d, received ? reportText : noAnswer);
            return;
        }
        // The codes are taken over only after Complete, so a walk that stops halfway does not look
        // like alarms that went away. A failure here does not count as a lost agent.
        switch (d->walk.feed(r.errstat, d->cfg.version == 1, r.vars)) {
        case AlarmWalk::Continue:
            sendWalk(d);
            return;
        case AlarmWalk::Incomplete:
            alarmReadFailed(d, d->walk.failure());
            return;
        case AlarmWalk::Complete:
            break;
        }
        if (d->alarmTrouble) {
            qInfo().noquote() << QStringLiteral("SNMPModule: alarm table of %1 read again").arg(d->ip);
            d->alarmTrouble = false;
        }
        for (int code : d->walk.activeCodes())
            d->data.activeAlarms.insert(code);
        d->data.otherAlarms = d->walk.otherRows();
        d->data.alarmsRead = true;
        finishPoll(d, true, QString());
        return;
    }

    case CommandLock: {
        qint64 spinLock = 0;
        if (!received || isReport || r.errstat != SNMP_ERR_NOERROR || r.vars.empty()
            || !acceptNumber(r.vars.front().value, 0, 2147483647, &spinLock)) {
            finishCommand(d, false, !received ? noAnswer
                                    : isReport ? reportText
                                               : QStringLiteral("upsTestSpinLock not readable"));
            return;
        }
        sendCommandSet(d, static_cast<long>(spinLock));
        return;
    }

    case CommandSet:
        if (!received) {
            finishCommand(d, false, noAnswer);
        } else if (isReport) {
            finishCommand(d, false, reportText);
        } else if (r.errstat != SNMP_ERR_NOERROR) {
            QString detail = QString::fromLatin1(snmp_errstring(static_cast<int>(r.errstat)));
            if (r.errindex >= 1 && r.errindex <= static_cast<long>(r.vars.size()))
                detail += QStringLiteral(" at ") + oidText(r.vars[static_cast<size_t>(r.errindex - 1)].name);
            finishCommand(d, false, detail);
        } else {
            finishCommand(d, true, QString());
        }
        return;

    default:
        return;
    }
}

// ---- traps --------------------------------------------------------------------------------------------

void SnmpPoller::syncTrapListeners()
{
    // Devices share listeners by port: a hundred devices with the same trap port need one socket,
    // and port 0 asks for none. A port that cannot be opened is not in m_traps, so the next sync
    // tries it again.
    QSet<quint16> wanted;
    for (const Device *d : qAsConst(m_devices))
        if (d->cfg.trapPort)
            wanted.insert(d->cfg.trapPort);
    for (auto it = m_traps.begin(); it != m_traps.end();) {
        if (wanted.contains(it.key())) {
            ++it;
            continue;
        }
        delete it.value()->notifier;
        snmp_sess_close(it.value()->sess);
        delete it.value();
        it = m_traps.erase(it);
    }
    for (quint16 port : qAsConst(wanted)) {
        if (m_traps.contains(port))
            continue;
        const QByteArray endpoint = QStringLiteral("udp:0.0.0.0:%1").arg(port).toLatin1();
        netsnmp_transport *transport = netsnmp_transport_open_server("SNMPModule", endpoint.constData());
        if (!transport) {
            // One warning per port; a successful open takes the port out of the set, so later
            // trouble is logged again.
            if (!m_trapPortsWarned.contains(port))
                qWarning().noquote() << QStringLiteral("SNMPModule: cannot listen for traps on UDP port %1; polling goes on")
                                            .arg(port);
            m_trapPortsWarned.insert(port);
            continue;
        }
        auto *listener = new TrapListener;
        listener->port = port;
        netsnmp_session s;
        snmp_sess_init(&s);
        s.version = SNMP_DEFAULT_VERSION;
        s.callback = &SnmpPoller::trapCallback;
        s.callback_magic = listener;
        s.isAuthoritative = SNMP_SESS_UNKNOWNAUTH;
        listener->sess = snmp_sess_add(&s, transport, nullptr, nullptr);
        if (!listener->sess) {
            delete listener;
            qWarning().noquote() << QStringLiteral("SNMPModule: cannot listen for traps on UDP port %1").arg(port);
            continue;
        }
        m_trapPortsWarned.remove(port);
        listener->notifier = new QSocketNotifier(transport->sock, QSocketNotifier::Read);
        connect(listener->notifier, &QSocketNotifier::activated, listener->notifier,
                [this, listener] { readTrap(listener); });
        m_traps.insert(port, listener);
        qInfo().noquote() << QStringLiteral("SNMPModule: listening for UPS traps on UDP port %1").arg(port);
    }
}

void SnmpPoller::readTrap(TrapListener *listener)
{
    const int fd = snmp_sess_transport(listener->sess)->sock;
    netsnmp_large_fd_set fds;
    netsnmp_large_fd_set_init(&fds, fd + 1);
    NETSNMP_LARGE_FD_SET(fd, &fds);
    snmp_sess_read2(listener->sess, &fds);
    netsnmp_large_fd_set_cleanup(&fds);
}

// Finds the sender and the trap's object id and posts them to handleTrap. An SNMPv1 trap has no
// such id, so one is built from enterprise, 0 and specific number: 1.3.6.1.2.1.33.2 with 3 gives
// 1.3.6.1.2.1.33.2.0.3. Newer traps carry it as the value of snmpTrapOID.0.
int SnmpPoller::trapCallback(int op, snmp_session *, int, snmp_pdu *pdu, void *magic)
{
    if (op != NETSNMP_CALLBACK_OP_RECEIVED_MESSAGE || !pdu || !t_poller)
        return 1;
    auto *listener = static_cast<TrapListener *>(magic);
    QString source;
    if (pdu->transport_data && pdu->transport_data_length >= static_cast<int>(sizeof(netsnmp_sockaddr_storage))) {
        const auto *addr = static_cast<const netsnmp_sockaddr_storage *>(pdu->transport_data);
        if (addr->sa.sa_family == AF_INET) {
            char text[INET_ADDRSTRLEN] = {};
            if (inet_ntop(AF_INET, &addr->sin.sin_addr, text, sizeof(text)))
                source = QString::fromLatin1(text);
        }
    }
    QString agentAddr;
    OidVector trapOid;
    if (pdu->command == SNMP_MSG_TRAP) {
        if (pdu->trap_type == SNMP_TRAP_ENTERPRISESPECIFIC && pdu->enterprise) {
            trapOid.assign(pdu->enterprise, pdu->enterprise + pdu->enterprise_length);
            trapOid.push_back(0);
            trapOid.push_back(static_cast<unsigned long>(pdu->specific_type));
        }
        const auto *a = pdu->agent_addr;
        if (a[0] || a[1] || a[2] || a[3])
            agentAddr = QStringLiteral("%1.%2.%3.%4").arg(a[0]).arg(a[1]).arg(a[2]).arg(a[3]);
    } else if (pdu->command == SNMP_MSG_TRAP2 || pdu->command == SNMP_MSG_INFORM) {
        for (netsnmp_variable_list *v = pdu->variables; v; v = v->next_variable) {
            if (v->type == ASN_OBJECT_ID && OidVector(v->name, v->name + v->name_length) == snmpTrapOid()) {
                trapOid.assign(v->val.objid, v->val.objid + v->val_len / sizeof(oid));
                break;
            }
        }
        if (pdu->command == SNMP_MSG_INFORM) {
            // An INFORM from elsewhere is neither answered nor used. The reply is a clone, as the
            // received PDU stays net-snmp's; the clone is freed here only if sending fails.
            if (!t_poller->acceptsInform(source))
                return 1;
            netsnmp_pdu *reply = snmp_clone_pdu(pdu);
            if (reply) {
                reply->command = SNMP_MSG_RESPONSE;
                reply->errstat = 0;
                reply->errindex = 0;
                if (!snmp_sess_send(listener->sess, reply))
                    snmp_free_pdu(reply);
            }
        }
    } else {
        return 1;
    }
    SnmpPoller *self = t_poller;
    // Polls start outside net-snmp's callback.
    QMetaObject::invokeMethod(
        self->m_ctx, [self, source, agentAddr, trapOid] { self->handleTrap(source, agentAddr, trapOid); },
        Qt::QueuedConnection);
    return 1;
}

bool SnmpPoller::acceptsInform(const QString &source)
{
    // Runs in the poller thread, inside net-snmp's read of the trap socket.
    for (const Device *d : qAsConst(m_devices))
        if (!source.isEmpty() && d->ip == source)
            return true;
    // Bounded: a flood from many forged addresses cannot fill the log or the memory.
    constexpr int maxLoggedSources = 64;
    // An unreadable source counts as one entry, the empty string. The 64th new source still gets
    // its line, with the note that no more follow.
    if (m_informSourcesLogged.size() < maxLoggedSources && !m_informSourcesLogged.contains(source)) {
        m_informSourcesLogged.insert(source);
        qWarning().noquote() << QStringLiteral("SNMPModule: INFORM from %1, not a monitored device, dropped%2")
                                    .arg(source.isEmpty() ? QStringLiteral("an unknown address") : source,
                                         m_informSourcesLogged.size() == maxLoggedSources
                                             ? QStringLiteral("; further sources are not logged")
                                             : QString());
    }
    return false;
}

// The trap only prompts a poll, which reads the actual state. Devices that share an address are
// all polled. The agent address of an SNMPv1 trap is matched too, as a forwarded trap has another
// sender.
void SnmpPoller::handleTrap(const QString &source, const QString &agentAddr, const OidVector &trapOid)
{
    if (!isUpsTrapOid(trapOid)) {
        qDebug().noquote() << "SNMPModule: trap" << oidText(trapOid) << "from" << source << "ignored";
        return;
    }
    bool matched = false;
    for (Device *d : qAsConst(m_devices)) {
        if (d->ip != source && (agentAddr.isEmpty() || d->ip != agentAddr))
            continue;
        matched = true;
        qInfo().noquote() << QStringLiteral("SNMPModule: UPS trap %1 from %2, polling it now").arg(oidText(trapOid), d->ip);
        requestPollSoon(d);
    }
    if (!matched)
        qDebug().noquote() << "SNMPModule: UPS trap from unmonitored" << source;
}
