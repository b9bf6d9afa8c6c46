// 250 simulated cards answer one search of the finder, pass after pass on the same long-lived capture
// thread: how many replies the parser lists, and how long the capture runs on after the last one (it
// ends at the first read time-out without a frame). Needs root for its network namespace; prints
// figures, passes or fails nothing.

#include "configframe/configframe.h"
#include "findersearch.h"
#include "netlab.h"

#include <QCoreApplication>
#include <QSet>

#include <cstdio>
#include <sys/resource.h>

namespace {

double cpuMs()
{
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int cards = argc > 1 ? QByteArray(argv[1]).toInt() : 250;
    const int passes = 5;
    const QString reason = NetLab::unavailableReason();
    if (!reason.isEmpty()) {
        std::printf("bench_quillby_search: skipped, %s\n", qPrintable(reason));
        return 0;
    }
    NetLab lab;
    QString error;
    if (!lab.create(1, &error) || !lab.enterHost()) {
        std::printf("bench_quillby_search: skipped, %s\n", qPrintable(error));
        return 0;
    }
    const NetLab::Pair pair = lab.pairs().first();
    std::printf("bench_quillby_search: %d simulated cards, one search per pass on one capture thread, "
                "read time-out 500 ms, snapshot %d bytes\n",
                cards, MyPcapListenThread::SnapLength);

    const struct {
        const char *name;
        QStringList args;
    } scenarios[] = {
        {"burst (all cards at once)", {}},
        {"spread (one card every 2 ms)", {"--reply-interval-us", "2000"}},
    };
    for (const auto &scenario : scenarios) {
        QProcess *sim = lab.startCards(
            0, QStringList{"--count", QString::number(cards), "--ip", "10.50.0.1"} + scenario.args, &error);
        if (!sim) {
            std::printf("  %s: card simulator failed: %s\n", scenario.name, qPrintable(error));
            return 1;
        }
        std::printf("  %s\n    pass   frames   parsed   last reply   capture end   end - last      cpu\n",
                    scenario.name);
        FinderSearch run;
        const int thread = run.addAdapter(pair.hostIf.toLatin1());
        for (int pass = 1; pass <= passes; ++pass) {
            run.reset();
            const double cpu0 = cpuMs();
            run.send(thread, ConfigFrame::searchRequest(pair.hostMac));
            const bool ended = run.wait(1, 30000);
            QSet<QString> ips;
            for (const QStringList &r : run.replies)
                ips.insert(r.at(4));
            std::printf("    %-4d %8d %8d %9lld ms %10lld ms %9lld ms %6.0f ms%s\n", pass, int(run.frames.size()),
                        int(ips.size()), run.lastReplyMs, run.endMs, run.endMs - run.lastReplyMs, cpuMs() - cpu0,
                        ended && ips.size() == cards ? "" : "  <- NOT ALL PARSED");
        }
        lab.stopCards(sim);
    }
    lab.destroy();
    return 0;
}
