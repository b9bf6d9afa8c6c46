// Times one refresh of each device page (what the host's timer does each second for the current tab)
// and the snapshot every refresh takes, for a three-phase device with all four sensor modules.
// Usage: bench_pages [refreshes] (default 2000)
#include "core/records/upssnapshot.h"
#include "core/state/globa.h"
#include "panels/devinfoform.h"
#include "panels/realdataform.h"
#include "panels/realstateform.h"
#include "panels/showform.h"
#include "panels/temphumiform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <cstdlib>
#include <functional>

namespace {

// Builds the one device the pages show. Its id of 1 has to match the Globa::curDevId that main()
// sets. Phase values rise by one per phase, so inputVoltage becomes 229.5, 230.5 and 231.5.
void fillRecord(_UPS &r)
{
    r.id = 1;
    r.ip = QStringLiteral("10.0.0.1");
    r.name = QStringLiteral("UPS 1");
    r.mibCode = QStringLiteral("0108");
    r.online = 1;
    r.upsCommOk = 1;
    r.inputPhases = r.outputPhases = r.bypassPhases = 3;
    for (int i = 0; i < 3; ++i) {
        r.inputVoltage[i] = 229.5f + i;
        r.outputVoltage[i] = 230.1f + i;
        r.outputLoad[i] = 41.5f + i;
    }
    r.agentInfo = QStringLiteral("network card");
    for (int i = 0; i < 4; ++i) {
        r.upsInfo[i] = QStringLiteral("identity %1").arg(i);
        r.module[i].present = 1;
        r.module[i].comm = 1;
        r.module[i].temperature = 23.5f;
        r.module[i].humidity = 45;
    }
    r.alarm[1] = 1;
}

// Returns the mean time of one call in microseconds, so n must not be 0. For example, 5,000,000 ns
// over 2000 calls gives 2.5. The cost of the std::function call is part of the result.
double microsPer(int n, const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < n; ++i)
        work();
    return t.nsecsElapsed() / 1000.0 / n;
}

} // namespace

int main(int argc, char *argv[])
{
    // Must be set before QApplication is constructed, because Qt picks its platform plug-in there.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(vardello);
    // atoi() yields 0 for text that is not a number, so "abc" and "-5" both end up as 1, which
    // keeps the division in microsPer() valid.
    const int n = argc > 1 ? std::max(1, atoi(argv[1])) : 2000;
    auto rec = std::make_shared<_UPS>();
    fillRecord(*rec);
    Globa::addDev(rec);
    Globa::curDevId = 1;
    QTextStream out(stdout);

    out << QStringLiteral("snapshot: %1 us\n").arg(microsPer(n * 10, [&] { (void)snapshotUps(*rec); }), 0, 'f', 2);
    realDataForm data;
    realStateForm state;
    devInfoForm info;
    TempHumiForm env;
    // The casts give all list elements one type; without them the range-for could not deduce it
    // from four different classes.
    for (QWidget *w : {static_cast<QWidget *>(&data), static_cast<QWidget *>(&state), static_cast<QWidget *>(&info),
                       static_cast<QWidget *>(&env)}) {
        w->resize(900, 480);
        w->show();
    }
    // Handles the events caused by showing the pages now, so that this one-time work stays out of
    // the first figure.
    app.processEvents();
    // Values alternate so every refresh really rewrites its labels.
    int tick = 0;
    // The first call sets 221 V, alarm 1, "room a" and 21 degrees, the second 220 V, alarm 0,
    // "room b" and 20. Its own small cost is included in each page's figure.
    auto change = [&] {
        ++tick;
        rec->inputVoltage[0] = 220.f + tick % 2;
        rec->alarm[0] = tick % 2;
        rec->loca = tick % 2 ? QStringLiteral("room a") : QStringLiteral("room b");
        rec->module[0].temperature = 20.f + tick % 2;
    };
    out << QStringLiteral("realDataForm::refreshData: %1 us\n")
               .arg(microsPer(n, [&] { change(), data.refreshData(); }), 0, 'f', 1);
    out << QStringLiteral("realStateForm::refreshData: %1 us\n")
               .arg(microsPer(n, [&] { change(), state.refreshData(); }), 0, 'f', 1);
    out << QStringLiteral("devInfoForm::refreshData: %1 us\n")
               .arg(microsPer(n, [&] { change(), info.refreshData(); }), 0, 'f', 1);
    out << QStringLiteral("TempHumiForm::refreshData: %1 us\n")
               .arg(microsPer(n, [&] { change(), env.refreshData(); }), 0, 'f', 1);
    ShowForm host;
    host.resize(900, 520);
    host.show();
    app.processEvents();
    // TimerOut is looked up by name at run time, so the string must match the slot. The host lives
    // in this thread, so the call returns only when the slot is done.
    out << QStringLiteral("ShowForm tick (real-data tab, header): %1 us\n")
               .arg(microsPer(n, [&] { change(), QMetaObject::invokeMethod(&host, "TimerOut"); }), 0, 'f', 1);
    out << QStringLiteral("(%1 refreshes each; labels are laid out but not painted)\n").arg(n);
    return 0;
}
