// The whole console as the program runs it: the main window with the area tree, the table view, the
// device page host, the live alarm list, the pop-up and sound presenters, the event intake and its log
// writer, the SMS and mail senders, and the test monitor plug-in standing in for the SNMP plug-in, with
// N devices (default 1000) reporting every second.
//
//   bench_console [devices] [seconds]
//
// Each measurement runs in a process of its own, with a fresh temporary data folder:
//   flap       5 % of the devices raise and clear an alarm at every poll for `seconds` (default 30): the GUI
//              thread's longest stall and busy share, the process CPU, and nothing lost
//   storm      every device raises 20 alarms, then clears them (40 000 events with 1000 devices): what
//              Events, the live list, the presenters and the senders received against what was sent,
//              and the time until the last row is on disk
//   quit       the confirmed quit while the devices report; quitstorm: the same with a storm in flight;
//              quitlogs: the same while the SMS log writes a storm's records; every event sent before the
//              quit must be in Events
// The sound plays into a private PulseAudio server's null sink when pulseaudio is installed, else into no
// server at all; never into the machine's loudspeakers. The SMS sender has no modem, so it logs every
// alarm as not sent; the mail sender has no recipient, so it logs one line for every alarm it takes.

#include "core/state/globa.h"
#include "core/state/mydatabase.h"
#include "devices/monitoring/maincontrollor.h"
#include "events/alarmpophandle.h"
#include "events/alarmsoundhandle.h"
#include "events/eventform.h"
#include "events/eventthread.h"
#include "eventstream.h"
#include "guipulse.h"
#include "mainwindow/mainwindow.h"
#include "msgboxes/msgbox.h"
#include "notify/smseditcopy.h"
#include "pulselab.h"
#include "testplugin/testprobe.h"
#include "testsupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPluginLoader>
#include <QProcess>
#include <QReadWriteLock>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <memory>

namespace {

const int kStormCodes = 20;
const int kFlapEvery = 20; // one device in 20: 5 %

std::atomic<int> mailsTaken{0};
std::atomic<int> quitLines{0};
std::atomic<int> warnings{0};

// What the lab lacks on purpose (no chronyd, no system bus, no tray, no window manager) is logged at every
// start; anything else warned of is shown.
const char *const kLabWarnings[] = {"time server not switched on", "no-sleep request not made",
                                    "QObject::connect: No such signal QPlatformNativeInterface",
                                    "This plugin does not support", "Send Email Stopped"};

// The mail sender's line for an alarm it took from its queue, and "user quit", are counted; the first ten
// other warnings are shown, the rest only counted.
void countingHandler(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (text == QLatin1String("Receiver email address is NULL")) {
        ++mailsTaken;
        return;
    }
    if (text == QLatin1String("user quit"))
        ++quitLines;
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    for (const char *known : kLabWarnings)
        if (text.startsWith(QLatin1String(known)))
            return;
    if (++warnings <= 10)
        std::fprintf(stderr, "  (logged: %s)\n", qPrintable(text));
}

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Counts rows of a table through a connection of the bench's own.
int countRows(const QString &path, const QString &table)
{
    int rows = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("benchcount"));
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=1000"));
        if (db.open()) {
            QSqlQuery q(QStringLiteral("SELECT COUNT(*) FROM ") + table, db);
            if (q.next())
                rows = q.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("benchcount"));
    return rows;
}

// One console in this process: data folder with the devices, the plug-in, the settings, the window.
class Console
{
public:
    explicit Console(int devices)
        : m_devices(devices)
    {
    }

    bool start()
    {
        const QString modules = vtest::tempRoot() + QStringLiteral("/modules");
        QDir().mkpath(modules);
        m_module = modules + QStringLiteral("/snmp") + MainControllor::moduleFileFilter().mid(1);
        if (!QFile::copy(QStringLiteral(TEST_SNMP_PLUGIN), m_module)) {
            std::printf("cannot copy the test plug-in\n");
            return false;
        }
        qputenv("VARDELLO_MODULE_DIR", QFile::encodeName(modules));
        stream = vtest::tempRoot() + QStringLiteral("/stream.txt");
        qputenv("VARDELLO_TEST_EVENT_FILE", QFile::encodeName(stream));

        Globa::initPaths();
        Globa::createTables();
        {
            MyDatabase db(Globa::areaDevDbPath);
            db.exeSQL(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < ?) "
                                     "INSERT INTO Devices(id,aid,px,py,ip,name,loca,admin,mibCode,batNum) "
                                     "SELECT x, 1, 0, 0, '10.20.' || (x / 250) || '.' || (x % 250 + 1), 'UPS ' || x, "
                                     "'', '', '0108', 1 FROM n;"),
                      {m_devices});
        }
        m_globa = std::make_unique<Globa>();
        Globa::sysParam.sys3 = 1; // every device reports every second
        Globa::sysParam.sys9 = 1;
        Globa::sysParam.sys10 = 1;
        Globa::curUserName = QStringLiteral("admin");
        Globa::curUserPower = 3;
        Globa::curUserAuthority = Globa::authorityNames.value(3);
        {
            QWriteLocker lock(&Globa::smsLock);
            QStringList codes;
            for (int c = 0; c < 45; ++c)
                codes << QString::number(c);
            Globa::smsSettings.enable = 1;
            Globa::smsSettings.portName = QStringLiteral("None");
            Globa::smsSettings.phones = {{QStringLiteral("10086"), codes.join(QLatin1Char('/'))}};
            SMSSettingCopy::editCopy = Globa::smsSettings;
        }
        {
            QWriteLocker lock(&Globa::emailLock);
            Globa::emailSetting.enable = true;
            Globa::emailSetting.sender = QStringLiteral("console@example.org");
            Globa::emailSetting.host = QStringLiteral("127.0.0.1");
            Globa::emailSetting.receivers.clear();
        }
        setMessageBoxAnswerer([this](QMessageBox &box) {
            boxes << box.text();
            return box.standardButtons() & QMessageBox::Yes ? int(QMessageBox::Yes) : int(QMessageBox::Ok);
        });

        probe = qobject_cast<ITestProbe *>(QPluginLoader(m_module).instance());
        if (!probe) {
            std::printf("the test plug-in gives no probe\n");
            return false;
        }
        for (int id = 1; id <= m_devices; ++id)
            probe->setReport(QString::number(id),
                             QVariantMap{{"status", "01"},
                                         {"descr", "network card"},
                                         {"upsInfo", QStringList{"Maker", "Model 10k", "fw 3", "card 7"}},
                                         {"ups", QVariantMap{{"59", 0}, {"4", 13.5}, {"22", 50.2}, {"60", 1}}}});

        QElapsedTimer clock;
        clock.start();
        window = std::make_unique<MainWindow>();
        window->show();
        QMetaObject::invokeMethod(window.get(), "SpecificView");
        eventForm = window->findChild<EventForm *>();
        const bool online = vtest::waitUntil(
            [this] {
                for (int id = 1; id <= m_devices; ++id) {
                    const auto record = Globa::getDev(id);
                    if (!record || record->online.load() != 1)
                        return false;
                }
                return true;
            },
            120000, 100);
        std::printf("  console up with %d devices online in %.1f s%s\n", m_devices, clock.elapsed() / 1000.0,
                    online ? "" : " (NOT ALL ONLINE)");
        return online && eventForm;
    }

    // Quits as the operator does (System > Quit, Yes); the time the close took.
    qint64 quitNs()
    {
        QElapsedTimer clock;
        clock.start();
        const bool closed = window->close();
        const qint64 ns = clock.nsecsElapsed();
        if (!closed)
            std::printf("  the window did not close\n");
        window.reset();
        eventForm = nullptr;
        return ns;
    }

    // Raised alarms the plug-in's events leave standing, per device and event id.
    QSet<QString> standing() const
    {
        QSet<QString> up;
        for (const QString &line : vtest::fileLines(stream)) {
            const QStringList f = line.split(QLatin1Char('|'));
            const QString key = f.value(0) + QLatin1Char(':') + f.value(1);
            if (f.value(2) == QLatin1String("1"))
                up.insert(key);
            else
                up.remove(key);
        }
        return up;
    }

    int listRows() { return eventForm->waitingChanges() ? -1 : eventForm->table()->rowCount(); }

    // Events against the plug-in's stream: same ids in the same order.
    void compareEvents(const char *what)
    {
        const QStringList sent = vtest::fileLines(stream);
        const QStringList expected = vtest::eidsOfStream(sent);
        const QStringList logged = vtest::eidsInEventLog();
        int missing = 0;
        for (int i = 0, j = 0; i < expected.size(); ++i) {
            if (j < logged.size() && logged.at(j) == expected.at(i))
                ++j;
            else
                ++missing;
        }
        std::printf("  %s: %d events sent, %d rows in Events, %d missing, order %s   (target: 0 missing)\n", what,
                    int(expected.size()), int(logged.size()), missing, logged == expected ? "the same" : "DIFFERENT");
    }

    std::unique_ptr<MainWindow> window;
    EventForm *eventForm = nullptr;
    ITestProbe *probe = nullptr;
    QString stream;
    QStringList boxes;

private:
    int m_devices;
    QString m_module;
    std::unique_ptr<Globa> m_globa;
};

struct Load {
    qint64 wallNs = 0;
    qint64 processCpuNs = 0;
    qint64 guiCpuNs = 0;
};

void printPulse(const char *what, const vtest::GuiPulse &pulse, const Load &load)
{
    std::printf("  %s: longest GUI stall %.1f ms (target: under 100 ms), GUI thread busy %.1f %%, GUI thread CPU "
                "%.1f %%, process CPU %.1f %% of one core\n",
                what, pulse.longestStallNs() / 1e6, pulse.busyShare() * 100, load.guiCpuNs * 100.0 / load.wallNs,
                load.processCpuNs * 100.0 / load.wallNs);
}

Load measureFor(int ms, vtest::GuiPulse &pulse)
{
    Load load;
    const qint64 cpu0 = vtest::processCpuNs();
    const qint64 gui0 = vtest::threadCpuNs();
    QElapsedTimer wall;
    wall.start();
    pulse.restart();
    runFor(ms);
    pulse.stop();
    load.wallNs = wall.nsecsElapsed();
    load.processCpuNs = vtest::processCpuNs() - cpu0;
    load.guiCpuNs = vtest::threadCpuNs() - gui0;
    return load;
}

int flap(Console &console, int devices, int seconds)
{
    std::printf("flapping: %d devices report every second, %d of them raise and clear an alarm at each poll, "
                "%d s\n",
                devices, devices / kFlapEvery, seconds);
    qputenv("VARDELLO_TEST_EVENT_EVERY", QByteArray::number(kFlapEvery));
    qputenv("VARDELLO_TEST_EVENTS", "1");
    vtest::GuiPulse pulse(5);
    printPulse("table view  ", pulse, measureFor(seconds * 500, pulse));
    // The pages of a flapping device, as the operator opens them from a view.
    Globa::curDevId = kFlapEvery;
    QMetaObject::invokeMethod(console.window.get(), "ShowAreaOrDev", Q_ARG(int, 0));
    printPulse("device pages", pulse, measureFor(seconds * 500, pulse));
    qputenv("VARDELLO_TEST_EVENTS", "0");
    // The last poll's events reach the list and the disk.
    runFor(2500);
    const int up = console.standing().size();
    vtest::waitUntil([&] { return EventThread::unwrittenRows() == 0 && console.eventForm->waitingChanges() == 0; },
                     30000);
    console.compareEvents("flapping");
    std::printf("  standing alarms %d: live list %d rows, pop-up %d, sound %d   (target: all equal)\n", up,
                console.listRows(), AlarmPopHandle::GetInstance()->alarmCount(),
                AlarmSoundHandle::GetInstance()->AlarmCount());
    return 0;
}

int storm(Console &console, int devices)
{
    const int half = devices * kStormCodes;
    std::printf("storm: %d devices raise %d alarms each, then clear them: %d events\n", devices, kStormCodes, 2 * half);
    vtest::GuiPulse pulse(5);
    const qint64 cpu0 = vtest::processCpuNs();
    QElapsedTimer clock;
    clock.start();
    pulse.restart();
    auto presenters = [&](int n) {
        return AlarmPopHandle::GetInstance()->alarmCount() == n && AlarmSoundHandle::GetInstance()->AlarmCount() == n;
    };
    qputenv("VARDELLO_TEST_STORM", QByteArray::number(kStormCodes) + ",1,raise");
    const bool raised = vtest::waitUntil([&] { return console.listRows() == half && presenters(half); }, 600000, 20);
    const double raisedS = clock.elapsed() / 1000.0;
    const int raiseLines = vtest::fileLines(console.stream).size();
    const double clearFromS = clock.elapsed() / 1000.0;
    qputenv("VARDELLO_TEST_STORM", QByteArray::number(kStormCodes) + ",2,clear");
    const bool cleared = vtest::waitUntil([&] { return console.listRows() == 0 && presenters(0); }, 600000, 20);
    const double clearedS = clock.elapsed() / 1000.0;
    const bool onDisk = vtest::waitUntil(
        [&] { return EventThread::unwrittenRows() == 0 && countRows(Globa::eventDbPath, "Events") >= 2 * half; },
        600000, 50);
    const double diskS = clock.elapsed() / 1000.0;
    pulse.stop();
    const double cpuS = (vtest::processCpuNs() - cpu0) / 1e9;
    std::printf("  raises (%d sent): live list, pop-up and sound each holding all %d after %.2f s%s\n", raiseLines,
                half, raisedS, raised ? "" : " (NOT REACHED)");
    std::printf("  clears set off at %.2f s: live list, pop-up and sound empty after %.2f s%s\n", clearFromS, clearedS,
                cleared ? "" : " (NOT REACHED)");
    std::printf("  last row on disk %.2f s after the storm began, %.2f s after the clears began%s   (target: under "
                "10 s)\n",
                diskS, diskS - clearFromS, onDisk ? "" : " (NOT REACHED)");
    std::printf("  GUI thread during the storm: longest stall %.0f ms, busy %.0f %%; process CPU %.1f s   (no target; "
                "steady running: under 100 ms)\n",
                pulse.longestStallNs() / 1e6, pulse.busyShare() * 100, cpuS);
    console.compareEvents("storm");
    std::printf("  live list %d rows, pop-up %d, sound %d at the end   (target: 0 each)\n", console.listRows(),
                AlarmPopHandle::GetInstance()->alarmCount(), AlarmSoundHandle::GetInstance()->AlarmCount());
    // The SMS sender tries a modem every 10 s and logs each alarm it took; the mail sender logs each one.
    vtest::waitUntil([&] { return mailsTaken.load() >= 2 * half; }, 120000, 100);
    const double mailS = clock.elapsed() / 1000.0;
    vtest::waitUntil([&] { return countRows(Globa::smsDbPath, "SMS") >= 2 * half; }, 300000, 200);
    const double smsS = clock.elapsed() / 1000.0;
    std::printf("  senders: mail took %d of %d alarms (all by %.1f s), the SMS log holds %d of %d (all by %.1f s)   "
                "(target: all)\n",
                mailsTaken.load(), 2 * half, mailS, countRows(Globa::smsDbPath, "SMS"), 2 * half, smsS);
    return 0;
}

int quit(Console &console, int devices, const QString &phase)
{
    if (phase == QLatin1String("quit")) {
        std::printf("quit with %d devices reporting, %d of them flapping\n", devices, devices / kFlapEvery);
        qputenv("VARDELLO_TEST_EVENT_EVERY", QByteArray::number(kFlapEvery));
        qputenv("VARDELLO_TEST_EVENTS", "1");
        runFor(5000);
    } else if (phase == QLatin1String("quitstorm")) {
        std::printf("quit with a storm in flight: %d devices raising %d alarms each\n", devices, kStormCodes);
        qputenv("VARDELLO_TEST_STORM", QByteArray::number(kStormCodes) + ",1");
        // A quarter of the storm sent: the rest still comes while the quit begins.
        vtest::waitUntil([&] { return vtest::fileLines(console.stream).size() >= devices * kStormCodes / 4; }, 60000,
                         10);
    } else {
        std::printf("quit while the SMS log writes a storm: %d devices raised %d alarms each\n", devices, kStormCodes);
        qputenv("VARDELLO_TEST_STORM", QByteArray::number(kStormCodes) + ",1");
        // The SMS sender, without a modem, hands its alarms to the log every 10 s.
        vtest::waitUntil([&] { return countRows(Globa::smsDbPath, "SMS") > 0; }, 60000, 20);
    }
    const int sentBefore = vtest::fileLines(console.stream).size();
    const int waiting = EventThread::unwrittenRows();
    const qint64 ns = console.quitNs();
    std::printf("  confirmed quit took %.2f s (%d events sent before it, %d rows waiting for the disk at its "
                "start; bound: 30 s); box: %s; \"user quit\" logged: %s\n",
                ns / 1e9, sentBefore, waiting, qPrintable(console.boxes.join(QLatin1Char('|'))),
                quitLines.load() ? "yes" : "NO");
    console.compareEvents("after the quit");
    std::printf("  the SMS log holds %d rows after the quit\n", countRows(Globa::smsDbPath, "SMS"));
    return 0;
}

int runPhase(const QString &phase, int devices, int seconds)
{
    qInstallMessageHandler(countingHandler);
    Console console(devices);
    if (!console.start())
        return 1;
    int rc = 1;
    if (phase == QLatin1String("flap"))
        rc = flap(console, devices, seconds);
    else if (phase == QLatin1String("storm"))
        rc = storm(console, devices);
    else if (phase.startsWith(QLatin1String("quit")))
        return quit(console, devices, phase);
    if (console.window)
        console.quitNs();
    if (warnings > 10)
        std::printf("  (%d warnings logged in all)\n", warnings.load());
    return rc;
}

} // namespace

int main(int argc, char *argv[])
{
    vtest::prepareEnvironment();
    const QString first = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    bool numeric = false;
    first.toInt(&numeric);
    if (!first.isEmpty() && !numeric) {
        QApplication app(argc, argv);
        Q_INIT_RESOURCE(vardello);
        const int devices = argc > 2 ? qMax(1, atoi(argv[2])) : 1000;
        const int seconds = argc > 3 ? qMax(2, atoi(argv[3])) : 30;
        const int rc = runPhase(first, devices, seconds);
        std::fflush(stdout);
        return rc;
    }

    QCoreApplication app(argc, argv);
    const QString devices = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("1000");
    const QString seconds = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("30");
    vtest::PulseLab lab;
    QString why;
    const bool withServer = lab.start(&why);
    std::printf("whole console, sound into %s\n",
                withServer ? "a private PulseAudio null sink" : qPrintable("no sound server (" + why + ")"));
    std::fflush(stdout);
    int failed = 0;
    for (const char *phase : {"flap", "storm", "quit", "quitstorm", "quitlogs"}) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(phase), devices, seconds});
        if (!child.waitForFinished(30 * 60 * 1000) || child.exitStatus() != QProcess::NormalExit
            || child.exitCode() != 0) {
            std::printf("  (%s ended with code %d)\n", phase, child.exitCode());
            ++failed;
        }
        std::fflush(stdout);
    }
    return failed ? 1 : 0;
}
