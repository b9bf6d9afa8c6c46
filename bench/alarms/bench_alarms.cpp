// Alarm storms: 24 000 ShowAlarm calls, then 24 000 RemoveAlarm calls, each burst in one pass of the
// event loop, on the sound presenter and on the pop-up presenter. Prints the time per burst, the
// player restarts and the longest stall of the GUI thread (a 1 ms heartbeat timer's longest gap).
//
// The sound plays into a private PulseAudio server's null sink when pulseaudio is installed, else into
// no server at all; either way nothing reaches the machine's loudspeakers.

#include "core/state/globa.h"
#include "events/alarmdialog.h"
#include "events/alarmpophandle.h"
#include "events/alarmsoundhandle.h"
#include "guipulse.h"
#include "pulselab.h"
#include "testsupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QVector>

#include <cstdio>
#include <functional>

namespace {

const int kAlarms = 24000;

QVector<ALARMTASK> stormOfAlarms()
{
    QVector<ALARMTASK> out;
    out.reserve(kAlarms);
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < kAlarms; ++i) {
        ALARMTASK task;
        task.eventId = i % 45;
        task.devId = 1 + i / 45;
        task.ip = QStringLiteral("10.%1.%2.%3").arg(i / 65536).arg((i / 256) % 256).arg(i % 256);
        task.name = QStringLiteral("UPS ") + task.ip;
        task.time = now.addSecs(i);
        out << task;
    }
    return out;
}

// Runs `burst` as one event of the loop, then lets the loop run `settleMs`; returns the burst's time.
double runBurst(const std::function<void()> &burst, int settleMs)
{
    double ms = 0;
    QTimer::singleShot(0, [&] {
        QElapsedTimer clock;
        clock.start();
        burst();
        ms = clock.nsecsElapsed() / 1e6;
    });
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < settleMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return ms;
}

} // namespace

int main(int argc, char *argv[])
{
    vtest::prepareEnvironment();
    vtest::PulseLab lab;
    QString why;
    const bool withServer = lab.start(&why);
    QApplication app(argc, argv);
    Globa::initAlarmNames();

    vtest::GuiPulse pulse(1);
    pulse.restart();

    const QVector<ALARMTASK> alarms = stormOfAlarms();
    std::printf("alarm storm: %d alarms per burst, sound into %s\n", kAlarms,
                withServer ? "a private PulseAudio null sink" : qPrintable("no sound server (" + why + ")"));

    AlarmSoundHandle *sound = AlarmSoundHandle::GetInstance();
    runBurst([] {}, 200);
    pulse.restart();
    int restarts = sound->restartCount();
    const double soundShow = runBurst(
        [&] {
            for (const ALARMTASK &t : alarms)
                sound->ShowAlarm(t);
        },
        1500);
    const int showRestarts = sound->restartCount() - restarts;
    const qint64 soundShowStall = pulse.longestStallNs();
    pulse.restart();
    restarts = sound->restartCount();
    const double soundRemove = runBurst(
        [&] {
            for (const ALARMTASK &t : alarms)
                sound->RemoveAlarm(t);
        },
        500);
    const int removeRestarts = sound->restartCount() - restarts;
    const qint64 soundRemoveStall = pulse.longestStallNs();
    std::printf(
        "sound  ShowAlarm   burst %8.1f ms  (%.2f us per alarm)  player restarts %d  longest GUI stall %.1f ms\n",
        soundShow, soundShow * 1000 / kAlarms, showRestarts, soundShowStall / 1e6);
    std::printf(
        "sound  RemoveAlarm burst %8.1f ms  (%.2f us per alarm)  player restarts %d  longest GUI stall %.1f ms  "
        "left %d\n",
        soundRemove, soundRemove * 1000 / kAlarms, removeRestarts, soundRemoveStall / 1e6, sound->AlarmCount());
    AlarmSoundHandle::DestroyInstance();

    AlarmPopHandle *pop = AlarmPopHandle::GetInstance();
    pulse.restart();
    const double popShow = runBurst(
        [&] {
            for (const ALARMTASK &t : alarms)
                pop->ShowAlarm(t);
        },
        300);
    const qint64 popShowStall = pulse.longestStallNs();
    pulse.restart();
    const double popRemove = runBurst(
        [&] {
            for (const ALARMTASK &t : alarms)
                pop->RemoveAlarm(t);
        },
        300);
    const qint64 popRemoveStall = pulse.longestStallNs();
    std::printf("pop-up ShowAlarm   burst %8.1f ms  (%.2f us per alarm)  longest GUI stall %.1f ms\n", popShow,
                popShow * 1000 / kAlarms, popShowStall / 1e6);
    std::printf("pop-up RemoveAlarm burst %8.1f ms  (%.2f us per alarm)  longest GUI stall %.1f ms  left %d, "
                "window %s\n",
                popRemove, popRemove * 1000 / kAlarms, popRemoveStall / 1e6, pop->alarmCount(),
                pop->window() && pop->window()->isVisible() ? "shown" : "hidden");
    AlarmPopHandle::DestroyInstance();
    std::printf("target: under 250 ms per burst and one player restart per ShowAlarm burst\n");
    return 0;
}
