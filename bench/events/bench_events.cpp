// An alarm storm through the event intake as the main window wires it: N devices (default 1000) each
// raise their 24 UPS alarms and 16 sensor-module alarms, clear them, and lose and regain their agent; a
// poller thread emits one list per device. Prints the time until the live list is final and every
// row is in eventlog.db, the writer's rows per second, and the longest stall of the GUI thread (largest
// gap of a 10 ms timer). Then opens the confirm dialog on 24 000 rows.
//
//   bench_events [devices] [listonly]
// With "listonly" the event log points into a missing folder: the rows wait and are dropped at the end,
// so the list and the GUI are measured apart from the disk.

#include "core/state/globa.h"
#include "events/eventconfirmdialog.h"
#include "events/eventform.h"
#include "events/eventthread.h"
#include "guipulse.h"
#include "zqface/zqface.h"
#include "zqpersist/entities.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <memory>

namespace {

PersistPtr entity(const QString &subDevId, int code, int state)
{
    auto e = std::make_shared<PreEventLog>();
    e->subDevId = subDevId;
    e->eventCode = QString::number(code);
    e->state = state;
    e->eventTime = QDateTime::currentDateTime();
    return e;
}

// One device's 24 UPS and 16 module alarms, raised (1) or cleared (2).
PersistList deviceList(int id, int state)
{
    PersistList list;
    const QString dev = QString::number(id);
    for (int code = 1; code <= 24; ++code)
        list << entity(IDeviceUnit::makeSubDevId(dev, 1, 1), code, state);
    for (int module = 1; module <= 4; ++module)
        for (int code = 1; code <= 4; ++code)
            list << entity(IDeviceUnit::makeSubDevId(dev, 7, module), code, state);
    return list;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir scratch;
    qputenv("VARDELLO_APPDATA", QFile::encodeName(scratch.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(scratch.path()));
    QApplication app(argc, argv);
    const int devices = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 1000;

    Globa::initPaths();
    Globa globa;
    const bool listOnly = argc > 2 && qstrcmp(argv[2], "listonly") == 0;
    if (listOnly) {
        Globa::eventDbPath = scratch.path() + QStringLiteral("/missing/eventlog.db");
        EventThread::lastAttemptMs = 0;
    }
    registerAlarmTaskType();
    MonitorEmitor::registerTypes();
    IDeviceUnit::devIDType = 1;
    for (int id = 1; id <= devices; ++id) {
        auto record = std::make_shared<_UPS>();
        record->id = id;
        record->ip = QStringLiteral("10.%1.%2.%3").arg(id / 65536).arg(id / 256 % 256).arg(id % 256);
        record->name = QStringLiteral("UPS %1").arg(id);
        Globa::addDev(record);
        auto unit = std::make_shared<IDeviceUnit>();
        unit->setDevId(QString::number(id));
        unit->setIp(record->ip.get());
        unit->initUnit();
        GlobalDevUnits::addUnit(unit);
    }

    EventForm form;
    form.resize(1000, 300);
    form.show();
    auto *events = new EventThread;
    int rowSignals = 0;
    int sent = 0;
    QObject::connect(events, SIGNAL(signal_to_eventfrom(ALARMTASK, int)), &form,
                     SLOT(slots_from_eventthread_for_Refreshevent(ALARMTASK, int)), Qt::QueuedConnection);
    QObject::connect(events, SIGNAL(signalClearAlarm(QString)), &form, SLOT(ClearAlarm(QString)), Qt::QueuedConnection);
    QObject::connect(
        events, &EventThread::signal_to_eventfrom, &form, [&rowSignals] { ++rowSignals; }, Qt::QueuedConnection);
    QObject::connect(
        events, &EventThread::signalAlarmSend, &form, [&sent] { ++sent; }, Qt::QueuedConnection);
    QObject::connect(&MonitorEmitor::instance, SIGNAL(toEvent(PersistList)), events, SLOT(handleEvent(PersistList)),
                     Qt::QueuedConnection);
    QObject::connect(&MonitorEmitor::instance, SIGNAL(toNoticeConnect(IDeviceUnitPtr, bool)), events,
                     SLOT(handleNoticeConnect(IDeviceUnitPtr, bool)), Qt::QueuedConnection);
    QThread host;
    events->moveToThread(&host);
    host.start();

    // The first paint is not part of the storm.
    QCoreApplication::processEvents();

    // The GUI's pulse.
    vtest::GuiPulse pulse(10);
    pulse.restart();

    // Raises: code 20 withdraws the UPS alarms listed before it, so 1 + 4 UPS rows and 16 module rows stay.
    const int raiseRowSignals = devices * (24 + 23 + 16);
    const int expectedRows = devices * (40 + 40 + 2);
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<QThread> poller(QThread::create([devices] {
        for (int id = 1; id <= devices; ++id)
            emit MonitorEmitor::instance.toEvent(deviceList(id, 1));
    }));
    poller->start();
    if (!vtest::waitUntil([&] { return rowSignals >= raiseRowSignals && form.waitingChanges() == 0; }, 600000)) {
        std::printf("raises did not all arrive\n");
        return 1;
    }
    const qint64 raisedMs = clock.elapsed();
    const int raisedRows = form.table()->rowCount();
    poller->wait();

    poller.reset(QThread::create([devices] {
        for (int id = 1; id <= devices; ++id)
            emit MonitorEmitor::instance.toEvent(deviceList(id, 2));
        for (int id = 1; id <= devices; ++id) {
            const IDeviceUnitPtr unit = GlobalDevUnits::getDeviceUnitByDevId(QString::number(id));
            emit MonitorEmitor::instance.toNoticeConnect(unit, false);
            emit MonitorEmitor::instance.toNoticeConnect(unit, true);
        }
    }));
    poller->start();
    const bool listFinal = vtest::waitUntil(
        [&] { return sent >= expectedRows && form.waitingChanges() == 0 && form.table()->rowCount() == 0; }, 600000);
    const qint64 listMs = clock.elapsed();
    poller->wait();
    const bool allWritten
        = listOnly || vtest::waitUntil([&] { return events->writtenRows() >= quint64(expectedRows); }, 1800000);
    const qint64 writtenMs = clock.elapsed();
    pulse.stop();

    host.quit();
    host.wait();
    delete events;

    std::printf("storm: %d devices, %d raise rows listed at %.2f s (expected %d)\n", devices, raisedRows,
                raisedMs / 1000.0, devices * 21);
    std::printf("list final (empty: %s, %d alarms sent of %d) after %.2f s\n", listFinal ? "yes" : "NO", sent,
                expectedRows, listMs / 1000.0);
    if (!listOnly)
        std::printf("every row written (%s): %d rows after %.2f s, %.0f rows/s\n", allWritten ? "yes" : "NO",
                    expectedRows, writtenMs / 1000.0, expectedRows * 1000.0 / qMax<qint64>(1, writtenMs));
    std::printf("longest GUI stall: %lld ms, ending %.2f s into the storm; GUI thread busy %.0f %%\n",
                static_cast<long long>(pulse.longestStallNs() / 1000000),
                (pulse.longestStallEndNs() - (pulse.elapsedNs() - clock.nsecsElapsed())) / 1e9,
                pulse.busyShare() * 100);

    // The confirm dialog on 24 000 rows, as the launcher opens it.
    EventForm big;
    for (int i = 0; i < 24000; ++i) {
        ALARMTASK task;
        task.ip = QStringLiteral("10.1.%1.%2").arg(i / 40 / 256).arg(i / 40 % 256);
        task.eventId = i % 40;
        task.name = QStringLiteral("UPS %1").arg(i / 40);
        task.time = QDateTime::currentDateTime();
        big.slots_from_eventthread_for_Refreshevent(task, 1);
    }
    big.table(); // the list applies what it received before the dialog is timed
    QElapsedTimer dialogClock;
    dialogClock.start();
    {
        EventConfirmDialog dialog;
        QObject::connect(&big, SIGNAL(singal_to_eventconfirm(QQueue<TABLE_DATA>)), &dialog,
                         SLOT(slot_from_eventform(QQueue<TABLE_DATA>)));
        big.sendEventsToConfirm();
        dialog.show();
        QCoreApplication::processEvents();
        std::printf("confirm dialog on %d rows open in %.3f s\n", dialog.findChild<QTableWidget *>()->rowCount(),
                    dialogClock.elapsed() / 1000.0);
    }
    return listFinal && allWritten ? 0 : 1;
}
