// How fast device reports are absorbed: the cost of copying one report into its record, and how many
// reports per second the controller's thread takes in when every device reports at once from several
// poller threads (while another thread keeps reading the records, as the views do).
// Usage: bench_controllor [devices] [rounds] [pollers]
#include "core/state/globa.h"
#include "devices/monitoring/devicepersist.h"
#include "devices/monitoring/maincontrollor.h"
#include "zqface/zqface.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <atomic>
#include <ctime>
#include <vector>

namespace {

// One poll's worth of entities for a device: host, UPS identity, UPS data with every slot filled, and
// four sensor modules.
PersistList makeReport(int id, int round)
{
    // Builds 11 entities: host, UPS, UPS data, and a presence and a reading for each of four
    // modules. `round` varies some texts and values, so reports differ in content but not in size.
    const QString devId = QString::number(id);
    PersistList list;
    auto host = std::make_shared<EMonitorHost>();
    host->hostKey = devId;
    host->status = QStringLiteral("01");
    host->sysDescr = QStringLiteral("network card %1").arg(round);
    host->sysContact = QStringLiteral("operator");
    host->sysLocation = QStringLiteral("room %1").arg(id % 40);
    list.append(host);
    // The UPS and its readings carry this same id, which is what links the two entities.
    const QString upsId = IDeviceUnit::makeSubDevId(devId, IDeviceUnit::UpsDevice, 1);
    auto ups = std::make_shared<EUps>();
    ups->subDevId = upsId;
    ups->manufacturer = QStringLiteral("Maker");
    ups->model = QStringLiteral("Model 10k");
    ups->upsSoftwareVersion = QStringLiteral("fw 3.1");
    ups->agentSoftwareVersion = QStringLiteral("card 7.2");
    list.append(ups);
    auto data = std::make_shared<UpsCurrentData>();
    data->subDevId = upsId;
    // Slots from commSlot on are set to 0; the lower ones get distinct values. Slot 3 with round
    // 10 holds 3 + 3 + 0.5 = 6.5.
    for (int s = 0; s < UpsData::slotCount; ++s)
        data->slot(s).set(s >= UpsData::commSlot ? 0 : s + round % 7 + 0.5);
    list.append(data);
    for (int m = 1; m <= 4; ++m) {
        const QString subId = IDeviceUnit::makeSubDevId(devId, IDeviceUnit::SensorDevice, m);
        auto presence = std::make_shared<ETempHumi>();
        presence->subDevId = subId;
        presence->present = 1;
        list.append(presence);
        auto th = std::make_shared<TempHumiCurrentData>();
        th->subDevId = subId;
        th->comm.set(0);
        // Module 2 with round 5 reads 20 + 2 + 2 = 24.
        th->temperature.set(20 + m + round % 3);
        th->humidity.set(40 + m);
        for (auto &a : th->alarm)
            a.set(0);
        list.append(th);
    }
    return list;
}

// CPU time of the calling thread only, without the time it spends blocked. It must therefore run
// on the thread being measured, which main() arranges through invokeMethod().
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir scratch;
    qputenv("VARDELLO_APPDATA", QFile::encodeName(scratch.path()));
    qputenv("VARDELLO_MODULE_DIR", QFile::encodeName(scratch.path() + QStringLiteral("/modules")));
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    // atoi() gives 0 for text that is not a number. The lower limit of 1 keeps reports.front()
    // valid and the divisions below away from zero.
    const int devices = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 30;
    const int pollers = argc > 3 ? std::max(1, atoi(argv[3])) : 4;

    for (int id = 1; id <= devices; ++id) {
        auto rec = std::make_shared<_UPS>();
        rec->id = id;
        rec->ip = QStringLiteral("10.0.%1.%2").arg(id / 250).arg(id % 250 + 1);
        rec->mibCode = id % 3 ? QStringLiteral("0108") : QStringLiteral("0106");
        rec->batNum = 2;
        Globa::resetDevData(rec);
        Globa::addDev(rec);
    }
    // All reports are built before any timing starts and are sent again unchanged in each round,
    // so the cost of making them is in none of the figures.
    std::vector<PersistList> reports;
    reports.reserve(static_cast<size_t>(devices));
    for (int id = 1; id <= devices; ++id)
        reports.push_back(makeReport(id, id));
    const int entities = reports.front().size();

    // 1. The copy itself, in one thread.
    {
        QElapsedTimer timer;
        timer.start();
        for (int r = 0; r < rounds; ++r)
            for (const PersistList &list : reports)
                storeDevicePersist(list);
        const double ns = timer.nsecsElapsed();
        // Nanoseconds to microseconds, over all reports: 60 ms for 30 rounds of 1000 devices is 2
        // us each, or 500000 reports per second.
        const double perReport = ns / 1000.0 / (double(rounds) * devices);
        out << QStringLiteral("storeDevicePersist: %1 us per report (%2 entities), %3 reports/s in one thread\n")
                   .arg(perReport, 0, 'f', 2)
                   .arg(entities)
                   .arg(1e6 / perReport, 0, 'f', 0);
    }

    // 2. The controller in its own thread, fed through the emitter's queued signal by several pollers.
    MainControllor ctl;
    QThread host;
    // From here on, queued signals and calls to the controller run in the event loop of `host`,
    // not in the main thread.
    ctl.moveToThread(&host);
    host.start();
    double cpuBefore = 0;
    // Takes the baseline on the controller's own thread. The blocking call returns only when the
    // lambda is done, so the captured local stays valid and is set before the first report goes
    // out. Calling it this way from `host` itself would deadlock.
    QMetaObject::invokeMethod(&ctl, [&cpuBefore] { cpuBefore = threadCpuMs(); }, Qt::BlockingQueuedConnection);

    // Both are shared between the main thread and the reader, hence atomic.
    std::atomic<bool> reading{true};
    std::atomic<long> reads{0};
    QThread *reader = QThread::create([&] {
        while (reading) {
            // The flag is tested for each device too, so the reader stops without finishing its
            // sweep.
            for (int id = 1; id <= devices && reading; ++id) {
                if (auto rec = Globa::getDev(id)) {
                    // volatile stops the compiler from dropping a read whose result is not used.
                    volatile float v = rec->battVoltage + rec->module[0].temperature;
                    (void)v;
                    const QString t = rec->agentInfo;
                    // Only records with a non-empty agentInfo are counted, so the printed figure
                    // can be lower than the number of lookups.
                    if (!t.isEmpty())
                        ++reads;
                }
            }
        }
    });
    reader->start();

    QElapsedTimer wall;
    wall.start();
    std::vector<QThread *> senders;
    for (int p = 0; p < pollers; ++p) {
        // `p` is captured by value because the loop changes it while the threads run. The rest is
        // captured by reference and outlives them, since they are joined below.
        senders.push_back(QThread::create([&, p] {
            // Each poller takes every pollers-th report from its own start: with 4 pollers, number
            // 1 sends indexes 1, 5, 9 and so on. Each device is thus sent exactly once per round,
            // by one poller.
            for (int r = 0; r < rounds; ++r)
                for (int i = p; i < devices; i += pollers)
                    emit MonitorEmitor::instance.toPersistDevice(reports[static_cast<size_t>(i)]);
        }));
        senders.back()->start();
    }
    for (QThread *t : senders) {
        t->wait();
        delete t;
    }
    // Time until the last emit has returned. The controller may still have reports queued, so
    // `total` is taken separately once the queue has drained.
    const double emitted = wall.nsecsElapsed() / 1e6;
    // Queued calls run in order: when this one runs, every report before it has been absorbed.
    double cpuAfter = 0;
    QMetaObject::invokeMethod(&ctl, [&cpuAfter] { cpuAfter = threadCpuMs(); }, Qt::BlockingQueuedConnection);
    const double total = wall.nsecsElapsed() / 1e6;
    // Must be cleared before the wait, or the reader would loop forever.
    reading = false;
    reader->wait();
    delete reader;
    // The thread has to be finished before `host` and the controller are destroyed at the end of
    // main().
    host.quit();
    host.wait();

    const double reportsTotal = double(rounds) * devices;
    const double perSecond = reportsTotal / (total / 1000.0);
    const double cpu = cpuAfter - cpuBefore;
    // A round is one report from every device, so at one report per second it has 1000 ms
    // available. 600 ms of CPU over 30 rounds is 20 ms per round, which prints as 2 % of a core
    // and a headroom of x50.
    const double cpuPerRound = cpu / rounds;
    out << QStringLiteral("controller thread: %1 reports from %2 pollers (%3 devices x %4 rounds) absorbed in %5 ms "
                          "(emitted in %6 ms): %7 reports/s\n")
               .arg(reportsTotal, 0, 'f', 0)
               .arg(pollers)
               .arg(devices)
               .arg(rounds)
               .arg(total, 0, 'f', 1)
               .arg(emitted, 0, 'f', 1)
               .arg(perSecond, 0, 'f', 0);
    out << QStringLiteral("controller thread CPU: %1 ms per round of %2 devices, %3 % of one core at one report "
                          "per device per second; headroom x%4\n")
               .arg(cpuPerRound, 0, 'f', 2)
               .arg(devices)
               .arg(cpuPerRound / 10.0, 0, 'f', 2)
               .arg(1000.0 / cpuPerRound, 0, 'f', 1);
    out << QStringLiteral("reader thread meanwhile: %1 record reads\n").arg(reads.load());
    const auto last = Globa::getDev(devices);
    // The exit code checks the outcome: it is 0 only if the last device's record exists and is
    // marked online.
    return last && last->online == 1 ? 0 : 1;
}
