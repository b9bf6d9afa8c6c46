// 250 simulated cards answer one search: how many the listener and the parser count, and how long the
// search runs on after the last reply (the capture ends at the first read time-out without a frame).
// Needs root for its network namespaces; prints figures, passes or fails nothing.

#include "configframe/configframe.h"
#include "netlab.h"
#include "searchrun.h"

#include <QCoreApplication>
#include <QSet>

#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// User plus system time of all threads of this process, in seconds: 1 s and 250000 µs give 1.25.
// Child processes such as the card simulator are not in it, so only differences between two calls
// describe a search.
double cpuSeconds()
{
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int cards = 250;
    const int passes = 5;
    const QString reason = NetLab::unavailableReason();
    if (!reason.isEmpty()) {
        std::printf("bench_netsearch: skipped, %s\n", qPrintable(reason));
        return 0;
    }
    NetLab lab;
    QString error;
    if (!lab.create(1, &error) || !lab.enterHost()) {
        std::printf("bench_netsearch: skipped, %s\n", qPrintable(error));
        return 0;
    }
    const NetLab::Pair pair = lab.pairs().first();

    struct Scenario {
        const char *name;
        QStringList args;
    };
    // At 2000 µs apiece the 250 replies span about 249 x 2 = 498 ms, yet neighbours are 2 ms
    // apart, far below the 500 ms read time-out, so the spacing itself does not end the capture
    // early.
    const Scenario scenarios[] = {
        {"burst (all cards at once)", {}},
        {"spread (one card every 2 ms)", {"--reply-interval-us", "2000"}},
    };
    std::printf("bench_netsearch: %d simulated cards, one search per pass, read time-out 500 ms\n", cards);
    for (const Scenario &scenario : scenarios) {
        // The reply spacing is a start argument of the simulator, so each scenario runs its own,
        // stopped again before the next one starts.
        QProcess *sim = lab.startCards(0, QStringList{"--count", QString::number(cards), "--ip", "10.50.0.1"}
                                              + scenario.args,
                                       &error);
        if (!sim) {
            std::printf("  %s: card simulator failed: %s\n", scenario.name, qPrintable(error));
            return 1;
        }
        std::printf("  %s\n", scenario.name);
        std::printf("    %-6s %8s %8s %12s %12s %12s %10s\n", "pass", "frames", "counted", "last reply", "search end",
                    "end - last", "cpu");
        for (int pass = 1; pass <= passes; ++pass) {
            // A new run for each pass, so frames, replies and times of the pass before can't leak
            // into this one's figures.
            SearchRun run;
            run.addAdapter(pair.hostIf.toLatin1());
            const double cpu0 = cpuSeconds();
            run.start({ConfigFrame::searchRequest(pair.hostMac)});
            const bool ended = run.wait(1, 30000);
            const double cpu = cpuSeconds() - cpu0;
            // A set, so a card that answers twice counts once: 260 replies from 250 addresses give
            // 250. Every reply must have at least five fields, since at(4) does no fallback for a
            // shorter list.
            QSet<QString> ips;
            for (const QStringList &r : run.replies)
                ips.insert(r.at(4));
            // The mark appears when the wait ran out as well as when the number of distinct
            // addresses differs from the card count, so a full count from a search that did not
            // end is marked too.
            std::printf("    %-6d %8d %8d %9lld ms %9lld ms %9lld ms %8.0f ms%s\n", pass, int(run.frames.size()),
                        int(ips.size()), run.lastReplyMs, run.endMs, run.endMs - run.lastReplyMs, cpu * 1000.0,
                        ended && ips.size() == cards ? "" : "  <- NOT ALL COUNTED");
        }
        lab.stopCards(sim);
    }
    lab.destroy();
    return 0;
}
