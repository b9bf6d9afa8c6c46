// Polls 1000 UPS agents at a 5 s period: 900 live ones served by private snmpd instances on loopback
// addresses, 100 dead addresses that never answer. Prints the time to complete a poll round, the CPU
// share of one core used by the process, and its memory.
// With --toobig, 100 of the live agents are cards (tools/upsagent/cardagent.py) with an active alarm that
// answer every walk of their alarm table with tooBig.
#include "snmpdrunner.h"
#include "testsupport.h"
#include "zqface/zqface.h"

#include "zqpersist/entities.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPluginLoader>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace snmptest;

namespace {

// The simulated agents answer through a Python script, far slower than a network card: spread them over
// enough snmpd instances that the agents, not the poller, never become the bottleneck.
constexpr int agentsPerSnmpd = 100;
// Nine groups of 100 make the 900 live agents. With --toobig the card agent takes the place of one
// group, so the total stays the same.
constexpr int snmpdCount = 9;
constexpr int deadAgents = 100;
constexpr int pollSeconds = 5;
// Shorter than the poll period, and used without retries, so that waiting for the dead addresses
// can end before the next round is due.
constexpr int timeoutSeconds = 2;
constexpr int measuredRounds = 6;

// User plus system time of all threads in this process. The agents run as separate processes and
// are not counted.
double cpuSeconds()
{
    struct rusage ru {};
    getrusage(RUSAGE_SELF, &ru);
    return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec)
           + static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

// CPU seconds of the poller's own thread (named after its class), from /proc.
double pollerCpuSeconds()
{
    double total = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(tasks.filePath(tid) + QStringLiteral("/stat"));
        // A thread can end between the listing and this open, so a missing file is passed over.
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray stat = f.readAll();
        // The thread name sits in parentheses and may itself contain spaces or parentheses, so
        // only the last closing one reliably marks its end.
        const int close = stat.lastIndexOf(')');
        if (close < 0 || !stat.left(close).contains("(SnmpPoller"))
            continue;
        // Fields after the name: state is field 3, utime 14 and stime 15.
        const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
        // The split starts at field 3, so field 14 is index 11 and field 15 is index 12. Both are
        // in clock ticks: at 100 ticks per second, 150 ticks are 1.5 s.
        if (fields.size() > 12)
            total += static_cast<double>(fields.at(11).toLongLong() + fields.at(12).toLongLong())
                     / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    return total;
}

} // namespace

// Collects what the poller reports. Both signals are connected as queued, so the slots run in the
// main thread while it processes events, and main() can read the fields without a lock.
class RoundCounter : public QObject
{
    Q_OBJECT
public:
    // Figures of one poll round: ms is the time until the round was complete, answeredMs the time
    // until the last answer came in. Dead addresses can therefore lengthen the first without
    // touching the second.
    struct Round {
        int devices;
        int answered;
        qint64 ms;
        qint64 answeredMs;
    };
    std::vector<Round> rounds;
    long reports = 0;
public slots:
    // main() connects this slot by its text signature, so a changed parameter type must be changed
    // in that SLOT() string too; the compiler does not check it.
    void onRound(int devices, int answered, qint64 ms, qint64 answeredMs)
    {
        rounds.push_back({devices, answered, ms, answeredMs});
    }
    // Counts deliveries, not the entries in the list.
    void onPersist(PersistList) { ++reports; }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Queued connections copy their arguments through Qt's meta-type system, so the types must be
    // registered before signals are delivered.
    MonitorEmitor::registerTypes();
    const bool tooBig = app.arguments().contains(QStringLiteral("--toobig"));
    QTemporaryDir dir;
    // One port serves all agents, because each of them listens on its own loopback address.
    const quint16 port = freeUdpPort();
    std::vector<std::unique_ptr<SnmpdRunner>> agents;
    QStringList liveIps;
    CardAgent cards(dir.path() + QStringLiteral("/cards"));
    if (tooBig) {
        AgentState state = fullUpsState();
        addAlarm(state, 1, 2);
        setHabit(state, QStringLiteral("walk-error"), QStringLiteral("tooBig"));
        cards.writeState(state);
        QStringList endpoints;
        for (int i = 1; i <= agentsPerSnmpd; ++i) {
            const QString ip = QStringLiteral("127.3.0.%1").arg(i);
            endpoints << QStringLiteral("%1:%2").arg(ip).arg(port);
            liveIps << ip;
        }
        if (!cards.start(endpoints, true)) {
            std::fprintf(stderr, "card agent did not start:\n%s\n", qPrintable(cards.log()));
            return 1;
        }
    }
    // Starts nine instances, or eight when the card agent already supplies 100 addresses. The
    // runners are kept in a vector so that they outlive the loop and serve until main() returns.
    for (int k = 0; k < snmpdCount - (tooBig ? 1 : 0); ++k) {
        auto agent = std::make_unique<SnmpdRunner>(dir.path() + QStringLiteral("/agent%1").arg(k));
        agent->writeState(fullUpsState());
        QStringList endpoints;
        for (int i = 1; i <= agentsPerSnmpd; ++i) {
            const QString ip = QStringLiteral("127.1.%1.%2").arg(k).arg(i);
            endpoints << QStringLiteral("%1:%2").arg(ip).arg(port);
            liveIps << ip;
        }
        if (!agent->start(endpoints)) {
            std::fprintf(stderr, "snmpd %d did not start:\n%s\n", k, qPrintable(agent->log()));
            return 1;
        }
        agents.push_back(std::move(agent));
    }
    // Taken after the agents are up but before the plug-in is loaded, so the later difference
    // covers the plug-in, its units and the rounds.
    const long rssBefore = long(vtest::residentKiB());

    QPluginLoader loader(QStringLiteral(VARDELLO_BINARY_DIR "/bin/modules/SNMPModule.so"));
    // instance() returns null when loading fails, and the cast also gives null for an object
    // without this interface; both end in the error below.
    auto *holder = qobject_cast<IMonitorHolder *>(loader.instance());
    if (!holder) {
        std::fprintf(stderr, "cannot load the plug-in: %s\n", qPrintable(loader.errorString()));
        return 1;
    }
    QVariantMap params;
    holder->initModule(params);
    RoundCounter counter;
    // The signal is matched by text at run time, since the guest is known here only through its
    // interface. Queued delivery moves the call from the poller's thread to this one.
    QObject::connect(holder->guest(), SIGNAL(cycleFinished(int, int, qint64, qint64)), &counter,
                     SLOT(onRound(int, int, qint64, qint64)), Qt::QueuedConnection);
    QObject::connect(&MonitorEmitor::instance, &MonitorEmitor::toPersistDevice, &counter, &RoundCounter::onPersist,
                     Qt::QueuedConnection);

    QStringList ips = liveIps;
    for (int i = 1; i <= deadAgents; ++i)
        ips << QStringLiteral("127.2.0.%1").arg(i);
    PersistList hosts;
    // Keys run from 1 to 1000, with the live agents first and the dead addresses after them.
    for (int i = 0; i < ips.size(); ++i) {
        auto h = std::make_shared<EMonitorHost>();
        h->hostKey = QString::number(i + 1);
        h->ip = ips.at(i);
        h->snmpPort = port;
        h->snmpVersion = 2;
        h->community = QStringLiteral("kestra");
        h->timeout = timeoutSeconds;
        h->retry = 0;
        h->devCode = QStringLiteral("0108");
        hosts << h;
    }
    IMonitorGuest *guest = holder->guest();
    IMonitorGuest::updatePollConfig(pollSeconds, 0, 0, 0);
    guest->configure(2, {{"configUsmByUnit", false}});
    guest->prepareGuest();
    guest->start();
    // All units are attached before startRequestTimer() is called, so the first round already
    // covers the full list.
    for (const IDeviceUnitPtr &unit : holder->unitFactory()->createUnits(hosts)) {
        unit->initUnit();
        GlobalDevUnits::addUnit(unit);
        guest->attachUnit(unit);
    }

    // One warm-up round (sessions opened, objects learned), then the measured ones.
    QTimer tick; // wakes the waiting loops below now and then
    tick.start(200);
    QElapsedTimer wall;
    guest->startRequestTimer();
    wall.start();
    // WaitForMoreEvents blocks until something happens. The 200 ms timer guarantees that, so the
    // limit of 60 s is noticed even if no round ever finishes.
    while (counter.rounds.size() < 1 && wall.elapsed() < 60000)
        app.processEvents(QEventLoop::WaitForMoreEvents);
    const double cpuStart = cpuSeconds();
    const double pollerStart = pollerCpuSeconds();
    // More than one round may have arrived by now, so the measured ones are counted from the
    // actual size, not from 1.
    const size_t firstMeasured = counter.rounds.size();
    QElapsedTimer measure;
    measure.start();
    // This limit uses the clock started before the warm-up, so the 120 s cover both loops. Six
    // rounds at a period of 5 s need about 30 s.
    while (counter.rounds.size() < firstMeasured + measuredRounds && wall.elapsed() < 120000)
        app.processEvents(QEventLoop::WaitForMoreEvents);
    // CPU time and memory are read before the shutdown below, which keeps the cost of stopping out
    // of the figures.
    const double cpuUsed = cpuSeconds() - cpuStart;
    const double pollerUsed = pollerCpuSeconds() - pollerStart;
    const qint64 measuredMs = measure.elapsed();
    const long rssAfter = long(vtest::residentKiB());

    guest->stopRequestTimer();
    guest->shutdownGuest();
    holder->releaseModule();

    QTextStream out(stdout);
    out << "SNMP poll benchmark: " << ips.size() << " agents (" << liveIps.size() << " live"
        << (tooBig ? ", 100 of them answering the alarm walk with tooBig" : "") << ", " << deadAgents
        << " dead), SNMPv2c, period " << pollSeconds << " s, time-out "
        << timeoutSeconds << " s, no retries\n";
    // Without a measured round the vectors below would be empty, and front() and back() need at
    // least one element.
    if (counter.rounds.size() <= firstMeasured) {
        out << "no complete poll round measured\n";
        return 1;
    }
    out << "warm-up round: " << counter.rounds.front().devices << " devices, " << counter.rounds.front().answered
        << " answered, " << counter.rounds.front().ms << " ms\n";
    std::vector<qint64> times;
    std::vector<qint64> answerTimes;
    for (size_t i = firstMeasured; i < counter.rounds.size(); ++i) {
        const auto &r = counter.rounds[i];
        out << "round " << (i - firstMeasured + 1) << ": " << r.devices << " devices, " << r.answered
            << " answered, round complete after " << r.ms << " ms, last answer after " << r.answeredMs << " ms\n";
        times.push_back(r.ms);
        answerTimes.push_back(r.answeredMs);
    }
    std::sort(times.begin(), times.end());
    // With six rounds the median is index 3, the fourth smallest, which is the upper of the two
    // middle values and not their mean.
    out << "round time: min " << times.front() << " ms, median " << times[times.size() / 2] << " ms, max "
        << times.back() << " ms\n";
    std::sort(answerTimes.begin(), answerTimes.end());
    out << "live agents all answered after: median " << answerTimes[answerTimes.size() / 2] << " ms, max "
        << answerTimes.back() << " ms\n";
    // CPU seconds over elapsed seconds: 0.6 s used in 30000 ms prints as 2.00 %. Several busy
    // threads together could exceed 100 %.
    out << "CPU: " << QString::number(100.0 * cpuUsed / (static_cast<double>(measuredMs) / 1000.0), 'f', 2)
        << " % of one core over " << measuredMs << " ms (whole process: poller and report receiver); poller thread "
        << QString::number(100.0 * pollerUsed / (static_cast<double>(measuredMs) / 1000.0), 'f', 2) << " %\n";
    out << "memory: RSS " << rssAfter / 1024 << " MiB, " << (rssAfter - rssBefore) / 1024
        << " MiB more than before the plug-in was loaded\n";
    out << "reports received: " << counter.reports << "\n";
    return 0;
}

#include "bench_snmp.moc"
