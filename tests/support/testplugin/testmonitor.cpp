// A monitor plug-in for tests: it records every call the program makes on it in the shared test journal
// (each entry starts with the module name) and its poller sends the reports a test has scripted.
// Built twice, as "SNMPModule" and as "OtherModule" (TEST_MODULE_NAME, TEST_MODULE_PROTOCOLS).
//
// For tests that run the program as a process, two environment variables script it from outside:
//   VARDELLO_TEST_EVENTS=<n>          each poll of a unit reports n UPS events, raises and clears in turn
//                                     (each device keeps its own turn, so one event a poll makes it flap)
//   VARDELLO_TEST_EVENT_EVERY=<k>     only devices whose id is a multiple of k report those events
//   VARDELLO_TEST_STORM=<n>,<state>[,<tag>]
//                                     once for each value of the variable, every device reports UPS codes
//                                     1 to n (20, the communication loss, left out; n at most 23) in one
//                                     list, all raised (state 1) or all cleared (2); a new tag repeats it
//   VARDELLO_TEST_EVENT_FILE=<path>   every event sent is appended there as
//                                     "<device id>|<event code>|<state>" before it is emitted
//   VARDELLO_TEST_SHUTDOWN_SLEEP_MS   the poller's shutdown takes that long (a plug-in that hangs)

#include "testplugin/testjournal.h"
#include "testplugin/testprobe.h"
#include "zqface/zqface.h"

#include "zqpersist/entities.h"

#include <QAtomicInteger>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QThread>
#include <QtPlugin>

namespace {

// At namespace scope on purpose: a string literal inside an inline member function is one object shared
// by every loaded copy of this plug-in (the linker unifies such statics across libraries).
const QString moduleNameText = QStringLiteral(TEST_MODULE_NAME);
// Pairs of "code=description" separated by "|", taken apart in protocols().
const QString protocolsText = QStringLiteral(TEST_MODULE_PROTOCOLS);

// The module name in front lets a test pick one plug-in's calls with entries(prefix), for example
// "SNMPModule run".
void note(const QString &what)
{
    testjournal::record(moduleNameText + QLatin1Char(' ') + what);
}

// Settings a test changes while the poller runs.
struct ProbeState {
    // Guards the plain members below, which the test sets while the poller and the factory read
    // them; polls is atomic and does without it. Mutable so that the const isRejected() can lock
    // it.
    mutable QMutex mutex;
    QHash<QString, QVariantMap> reports;
    QStringList rejected;
    bool duplicateUnits = false;
    bool keepRegistered = false;
    std::function<void()> shutdownHook;
    QAtomicInteger<int> polls{0};

    // Takes the mutex itself, so calling it with the mutex held would deadlock: QMutex is not
    // recursive by default.
    bool isRejected(const QString &devId) const
    {
        QMutexLocker lock(&mutex);
        return rejected.contains(devId);
    }
};

// Each override writes its journal entry first and then calls the base, so a unit still behaves as
// a plain IDeviceUnit, and calls the base makes in turn are listed after the one that caused them.
class TestUnit : public IDeviceUnit
{
public:
    void initUnit() override
    {
        note(QStringLiteral("unit.initUnit %1").arg(unitDevId()));
        IDeviceUnit::initUnit();
    }
    void setDevId(const QString &devId) override
    {
        note(QStringLiteral("unit.setDevId %1").arg(devId));
        IDeviceUnit::setDevId(devId);
    }
    void setIp(const QString &ip) override
    {
        note(QStringLiteral("unit.setIp %1").arg(ip));
        IDeviceUnit::setIp(ip);
    }
    void setPort(const quint16 &port) override
    {
        note(QStringLiteral("unit.setPort %1").arg(port));
        IDeviceUnit::setPort(port);
    }
    void setAreaId(const QString &areaId) override
    {
        note(QStringLiteral("unit.setAreaId %1").arg(areaId));
        IDeviceUnit::setAreaId(areaId);
    }
    void setHost(PersistPtr host) override
    {
        // A null host or an entity of another type is noted with an empty key.
        const auto *h = host ? dynamic_cast<const EMonitorHost *>(host->self()) : nullptr;
        note(QStringLiteral("unit.setHost %1").arg(h ? h->hostKey.value() : QString()));
        IDeviceUnit::setHost(std::move(host));
    }
};

// The report list a script asks for, made here as a real plug-in would make it.
PersistList buildReport(const QString &devId, const QVariantMap &script)
{
    PersistList list;
    // Each part is added only when the script has its key, so a test can send a host status
    // without UPS data, or the reverse. Texts missing beside "status" become empty strings.
    if (script.contains(QStringLiteral("status"))) {
        auto host = std::make_shared<EMonitorHost>();
        host->hostKey = devId;
        host->status = script.value(QStringLiteral("status")).toString();
        host->sysDescr = script.value(QStringLiteral("descr")).toString();
        host->sysContact = script.value(QStringLiteral("contact")).toString();
        host->sysLocation = script.value(QStringLiteral("location")).toString();
        list.append(host);
    }
    // The EUps and the UpsCurrentData below share this id, so both speak of the same UPS.
    const QString upsId = IDeviceUnit::makeSubDevId(devId, IDeviceUnit::UpsDevice, 1);
    const QStringList info = script.value(QStringLiteral("upsInfo")).toStringList();
    // A list of any other length gives no EUps at all, without a message.
    if (info.size() == 4) {
        auto ups = std::make_shared<EUps>();
        ups->subDevId = upsId;
        ups->manufacturer = info.at(0);
        ups->model = info.at(1);
        ups->upsSoftwareVersion = info.at(2);
        ups->agentSoftwareVersion = info.at(3);
        list.append(ups);
    }
    if (script.contains(QStringLiteral("ups"))) {
        auto data = std::make_shared<UpsCurrentData>();
        data->subDevId = upsId;
        const QVariantMap values = script.value(QStringLiteral("ups")).toMap();
        // The map keys are slot numbers written as text, for example "3"; a key that is not a
        // number converts to 0 and so sets slot 0. Slots without a key are not set here.
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            data->slot(it.key().toInt()).set(it.value().toDouble());
        list.append(data);
    }
    for (const QVariant &v : script.value(QStringLiteral("sensors")).toList()) {
        const QVariantMap m = v.toMap();
        const QString subId = IDeviceUnit::makeSubDevId(devId, IDeviceUnit::SensorDevice,
                                                        m.value(QStringLiteral("number")).toInt());
        auto presence = std::make_shared<ETempHumi>();
        presence->subDevId = subId;
        // A module whose script leaves out "present" reports 255.
        presence->present = m.value(QStringLiteral("present"), 255).toInt();
        list.append(presence);
        auto data = std::make_shared<TempHumiCurrentData>();
        data->subDevId = subId;
        // Readings are set only when scripted, so a test can tell a missing reading from a reading
        // of 0.
        if (m.contains(QStringLiteral("comm")))
            data->comm.set(m.value(QStringLiteral("comm")).toDouble());
        if (m.contains(QStringLiteral("temperature")))
            data->temperature.set(m.value(QStringLiteral("temperature")).toDouble());
        if (m.contains(QStringLiteral("humidity")))
            data->humidity.set(m.value(QStringLiteral("humidity")).toDouble());
        const QVariantList alarms = m.value(QStringLiteral("alarms")).toList();
        // A shorter list leaves the remaining alarms unset and a longer one is cut: two values set
        // alarm[0] and alarm[1] only.
        for (int k = 0; k < 4 && k < alarms.size(); ++k)
            data->alarm[static_cast<size_t>(k)].set(alarms.at(k).toDouble());
        list.append(data);
    }
    return list;
}

// The poller. It notes the calls it gets and, at each poll of a unit, sends the scripted report
// and then the events asked for by the environment. It shares the holder's ProbeState by
// reference, so a change made by the test counts from the next read.
class TestGuest : public IMonitorGuest
{
public:
    explicit TestGuest(ProbeState &state) : state(state) {}

    void prepareGuest() override
    {
        note(QStringLiteral("prepareGuest"));
        IMonitorGuest::prepareGuest();
    }
    void shutdownGuest() override
    {
        note(QStringLiteral("shutdownGuest"));
        // An unset variable or one that is not a number reads as 0, which skips the sleep. The
        // sleep blocks the calling thread, and the base shutdown waits behind it.
        if (const int sleepMs = qEnvironmentVariableIntValue("VARDELLO_TEST_SHUTDOWN_SLEEP_MS"))
            QThread::msleep(static_cast<unsigned long>(sleepMs));
        // Copied under the lock and called outside it, so the hook may itself call the probe's
        // setters, which take the same mutex.
        std::function<void()> hook;
        {
            QMutexLocker lock(&state.mutex);
            hook = state.shutdownHook;
        }
        if (hook)
            hook();
        IMonitorGuest::shutdownGuest();
    }
    void attachUnit(IDeviceUnitPtr unit) override
    {
        note(QStringLiteral("attachUnit %1").arg(unit ? unit->unitKey() : QString()));
        IMonitorGuest::attachUnit(unit);
    }
    void detachUnit(IDeviceUnitPtr unit) override
    {
        note(QStringLiteral("detachUnit %1").arg(unit ? unit->unitKey() : QString()));
        bool keep;
        {
            QMutexLocker lock(&state.mutex);
            keep = state.keepRegistered;
        }
        // Looked up before the base detaches the unit, as afterwards the registry may no longer
        // hold it. The comparison is by pointer: a different unit registered under the same key
        // does not count.
        const bool registered = unit && GlobalDevUnits::getDeviceUnit(unit->unitKey()) == unit;
        IMonitorGuest::detachUnit(unit);
        // Puts back only a unit that was registered before, so a detach does not add one the
        // registry did not have.
        if (keep && registered)
            GlobalDevUnits::addUnit(unit);
    }
    // Only notes the command and its settings; nothing is passed on to the base.
    void configure(int command, const QVariantMap &settings) override
    {
        // describe() lists the keys in sorted order, so the same settings give the same entry. It
        // shows values as text, where a boolean and the string "true" look alike; that is why the
        // type gets an entry of its own below.
        note(QStringLiteral("configure %1 %2").arg(command).arg(testjournal::describe(settings)));
        // The configuration key must arrive as a real boolean.
        if (settings.contains(QStringLiteral("configUsmByUnit")))
            note(QStringLiteral("configure.type %1").arg(settings.value(QStringLiteral("configUsmByUnit")).typeName()));
    }

protected:
    void run() override
    {
        note(QStringLiteral("run"));
        IMonitorGuest::run();
    }
    void requestUnit(IDeviceUnitPtr unit) override
    {
        // Counted before anything is sent, and for units without a script too. A raised count
        // therefore tells that a poll has begun, not that its report is out.
        state.polls.fetchAndAddRelaxed(1);
        const QString devId = unit->unitDevId();
        QVariantMap script;
        {
            QMutexLocker lock(&state.mutex);
            // Only the copy is made under the lock. Building and emitting come after it, because a
            // directly connected receiver runs inside the emit and may call back into the probe.
            script = state.reports.value(devId);
        }
        if (!script.isEmpty())
            emit MonitorEmitor::instance.toPersistDevice(buildReport(devId, script));
        streamEvents(devId);
    }

private:
    // Gathers the events of both variables into one list, so a poll emits at most one toEvent.
    void streamEvents(const QString &devId)
    {
        PersistList list;
        QByteArray lines;
        // Makes the event and its file line together, which keeps the file in the order of the
        // list.
        const auto add = [&](int code, int eventState) {
            auto e = std::make_shared<PreEventLog>();
            e->subDevId = IDeviceUnit::makeSubDevId(devId, IDeviceUnit::UpsDevice, 1);
            e->eventCode = QString::number(code);
            e->state = eventState;
            e->eventTime = QDateTime::currentDateTime();
            lines += QStringLiteral("%1|%2|%3\n").arg(devId).arg(code).arg(eventState).toUtf8();
            list.append(e);
        };
        const int count = qEnvironmentVariableIntValue("VARDELLO_TEST_EVENTS");
        // At least 1, as the value is used as a divisor below.
        const int every = qMax(1, qEnvironmentVariableIntValue("VARDELLO_TEST_EVENT_EVERY"));
        // With a value of 3, devices 3, 6 and 9 report. An id that is not a number converts to 0
        // and passes for every divisor.
        if (count > 0 && devId.toInt() % every == 0) {
            // A reference into the hash, starting at 0 for a new device, so the turn carries on
            // from poll to poll.
            int &turn = eventTurns[devId];
            // Even turns raise and odd turns clear the same code: turn 0 raises 1, turn 1 clears
            // 1, turn 2 raises 2. Turn 37 clears 19 and turn 38 starts again with code 1. An odd
            // count leaves an alarm raised until the device's next poll.
            for (int i = 0; i < count; ++i, ++turn)
                // Codes 1..19: the communication loss (20) would cancel the device's other alarms.
                add(1 + (turn / 2) % 19, turn % 2 ? 2 : 1);
        }
        const QString storm = qEnvironmentVariable("VARDELLO_TEST_STORM");
        // Compares the whole text, tag included, with the last one this device handled, so each
        // device reports a storm once, at its own next poll.
        if (!storm.isEmpty() && stormsDone.value(devId) != storm) {
            stormsDone.insert(devId, storm);
            // A missing or unreadable number gives 0 codes, and 100 is cut to 23.
            const int codes = qBound(0, storm.section(QLatin1Char(','), 0, 0).toInt(), 23);
            // Anything but 2, a missing state included, counts as raised.
            const int eventState = storm.section(QLatin1Char(','), 1, 1).toInt() == 2 ? 2 : 1;
            // From 20 on the code is shifted by one to leave out 20: c = 19 gives 19, c = 20 gives
            // 21 and c = 23 gives 24.
            for (int c = 1; c <= codes; ++c)
                add(c < 20 ? c : c + 1, eventState);
        }
        if (list.isEmpty())
            return;
        const QString file = qEnvironmentVariable("VARDELLO_TEST_EVENT_FILE");
        if (!file.isEmpty()) {
            // The file is closed at the end of this block, before the emit, so whoever receives an
            // event can already find its line there. If it cannot be opened, the events are sent
            // all the same.
            QFile out(file);
            if (out.open(QIODevice::Append))
                out.write(lines);
        }
        emit MonitorEmitor::instance.toEvent(list);
    }

    ProbeState &state;
    // Poller thread only.
    QHash<QString, int> eventTurns;
    // The last storm text handled for each device id.
    QHash<QString, QString> stormsDone;
};

// Makes hosts and units as the test has set it: refused hosts and doubled units come from the
// shared ProbeState.
class TestFactory : public IUnitFactory
{
public:
    explicit TestFactory(ProbeState &state) : state(state) {}

    // Only notes the call; a null unit shows as an empty id.
    void manage(IDeviceUnitPtr unit, QString target, int command, QStringList args) override
    {
        note(QStringLiteral("manage %1 %2 %3 %4")
                 .arg(unit ? unit->unitDevId() : QString(), target)
                 .arg(command)
                 .arg(args.join(QLatin1Char(','))));
    }
    // Takes exactly one host and gives the same object back, not a copy. An empty list, several
    // hosts, a null entry or another entity type are noted with an empty key and give null, as a
    // refused host does.
    PersistPtr createHost(PersistList hosts) override
    {
        const auto *h = hosts.size() == 1 && hosts.first() ? dynamic_cast<EMonitorHost *>(hosts.first()->self())
                                                           : nullptr;
        note(QStringLiteral("createHost %1").arg(h ? h->hostKey.value() : QString()));
        if (!h || state.isRejected(h->hostKey))
            return PersistPtr();
        return hosts.first();
    }
    QList<IDeviceUnitPtr> createUnits(PersistList hosts) override
    {
        note(QStringLiteral("createUnits %1").arg(hosts.size()));
        // Read once, so the whole call uses one setting. The lock must be gone before the loop,
        // where isRejected() takes the same mutex.
        bool twice;
        {
            QMutexLocker lock(&state.mutex);
            twice = state.duplicateUnits;
        }
        QList<IDeviceUnitPtr> units;
        for (const PersistPtr &host : hosts) {
            const auto *h = host ? dynamic_cast<EMonitorHost *>(host->self()) : nullptr;
            // Skipped without a trace in the result: three hosts with one refused give two units,
            // or four when units are doubled.
            if (!h || state.isRejected(h->hostKey))
                continue;
            for (int n = twice ? 2 : 1; n > 0; --n) {
                // Two separate objects set up from one host, so they share a key but are not the
                // same unit.
                auto unit = std::make_shared<TestUnit>();
                unit->setUpFromHost(host);
                units.append(unit);
            }
        }
        return units;
    }

private:
    ProbeState &state;
};

} // namespace

// The plug-in's root object. The program uses it as the monitor holder, while a test uses the same
// object as ITestProbe; both sides meet in the one ProbeState that the poller and the factory
// refer to.
class TestMonitorHolder : public QObject, public IMonitorHolder, public ITestProbe
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID IMonitorHolder_iid)
    Q_INTERFACES(IMonitorHolder ITestProbe)
public:
    TestMonitorHolder() : poller(state), factory(state) {}

    void initModule(QVariantMap &params) override
    {
        note(QStringLiteral("initModule %1").arg(testjournal::describe(params)));
    }
    void releaseModule() override { note(QStringLiteral("releaseModule")); }
    QString moduleName() const override { return moduleNameText; }
    // The poller and the factory are members of this object: callers get plain pointers that last
    // only as long as it does and must not delete them.
    IMonitorGuest *guest() override { return &poller; }
    IUnitFactory *unitFactory() override { return &factory; }
    // A blank unit, without a host or an id.
    IDeviceUnitPtr createUnit() override
    {
        note(QStringLiteral("createUnit"));
        return std::make_shared<TestUnit>();
    }
    QMap<QString, QString> protocols() const override
    {
        QMap<QString, QString> map;
        const QStringList pairs = protocolsText.split(QLatin1Char('|'));
        // Only the first "=" separates: "0108=UPS-MIB" gives code 0108, and a further "=" would
        // stay in the description. When a code comes twice, the later pair wins.
        for (const QString &pair : pairs)
            map.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
        return map;
    }

    // Replaces the device's whole script instead of merging into it. A poll that has already
    // copied the old script still sends that one.
    void setReport(const QString &devId, const QVariantMap &script) override
    {
        QMutexLocker lock(&state.mutex);
        state.reports.insert(devId, script);
    }
    void clearReports() override
    {
        QMutexLocker lock(&state.mutex);
        state.reports.clear();
    }
    void setRejectedHosts(const QStringList &devIds) override
    {
        QMutexLocker lock(&state.mutex);
        state.rejected = devIds;
    }
    void setDuplicateUnits(bool on) override
    {
        QMutexLocker lock(&state.mutex);
        state.duplicateUnits = on;
    }
    void setKeepRegisteredOnDetach(bool on) override
    {
        QMutexLocker lock(&state.mutex);
        state.keepRegistered = on;
    }
    // An empty function removes the hook.
    void setShutdownHook(std::function<void()> hook) override
    {
        QMutexLocker lock(&state.mutex);
        state.shutdownHook = std::move(hook);
    }
    int pollCount() const override { return state.polls.loadRelaxed(); }

private:
    // Must stay declared before the poller and the factory: members are built in this order and
    // destroyed in reverse, so the state they refer to outlives both.
    ProbeState state;
    TestGuest poller;
    TestFactory factory;
};

#include "testmonitor.moc"
