// How the notification workers end and idle when what they talk to misbehaves:
// - the SMS sender's stop with alarms queued (modem answering, modem silent) and with a modem that never
//   stops talking, on the simulator of tools/modemsim behind a pty;
// - the CPU a log writer takes over 2.5 s when its file is missing, deleted or locked (it must sleep
//   between tries, not spin);
// - the main window's confirmed quit, which stops the senders with it: idle, mid-dialogue with a server
//   that never greets or stalls after DATA with alarms queued, and with a modem that never confirms.
//
//   bench_notify [sms|logs|window ...]   (default: all three)

#include "logwriterkinds.h"
#include "mailtestkit.h"
#include "mainwindowkit.h"
#include "modemrig.h"
#include "sendertestkit.h"

#include "mainwindow/mainwindow.h"
#include "msgboxes/msgbox.h"
#include "notify/emailthread.h"
#include "smtp/smtpclient.h"
#include "storetest.h"
#include "testsupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <cstdio>
#include <functional>
#include <memory>

using smtptest::SmtpTestServer;

namespace {

const QString kPhone = QStringLiteral("8613333333333");

// ---- SMS sender -----------------------------------------------------------------------------------

// A sender on the simulator in `mode`, `queued` alarms handed over once `ready` holds, then stopped.
// Prints the stop's time and the reports that came out.
void smsStop(const char *what, const QString &mode, int queued,
             const std::function<bool(ModemRig &, smstest::ReportSink &)> &ready, const char *target)
{
    ModemRig rig(mode);
    if (!rig.start()) {
        std::printf("sms stop, %s: the modem simulator did not start\n", what);
        return;
    }
    smstest::applySettings(rig.portPath(), 1, {{kPhone, "3"}});
    auto sender = std::make_unique<SMSSendThread>();
    smstest::ReportSink sink(sender.get());
    if (mode != QLatin1String("silent") && !QTest::qWaitFor([] { return smstest::modemStatus() == 3; }, 60000)) {
        std::printf("sms stop, %s: the modem did not connect\n", what);
        return;
    }
    for (int i = 0; i < queued; ++i)
        sender->addTransaction(smstest::task(3, QStringLiteral("10.0.%1.%2").arg(i / 250).arg(i % 250 + 1),
                                             QStringLiteral("UPS-%1").arg(i)));
    const bool met = ready(rig, sink);
    QElapsedTimer clock;
    clock.start();
    sender.reset();
    const qint64 stopMs = clock.elapsed();
    QCoreApplication::processEvents();
    std::printf("sms stop, %s: %lld ms%s, %d reports out (%s)\n", what, static_cast<long long>(stopMs),
                met ? "" : " (the moment awaited never came)", sink.reports.size(), target);
}

void smsFigures()
{
    registerAlarmTaskType();
    Globa::initAlarmNames();
    // The stop lands while the second alarm of 100 is on its way to the modem.
    smsStop(
        "100 alarms handed over, stopped after the first report", QStringLiteral("normal"), 100,
        [](ModemRig &, smstest::ReportSink &sink) { return sink.waitFor(1, 60000); },
        "target: one exchange (under 3000 ms)");
    // A modem that never answers: the sender is still connecting when the stop comes.
    smsStop(
        "100 alarms queued, modem silent", QStringLiteral("silent"), 100,
        [](ModemRig &, smstest::ReportSink &) {
            return QTest::qWaitFor([] { return smstest::modemStatus() == 2; }, 10000);
        },
        "target: one reply wait (under 3000 ms)");
    // The modem takes the message and never confirms it: the stop comes while the sender waits for its OK.
    smsStop(
        "modem that never confirms a message", QStringLiteral("no-ok"), 1,
        [](ModemRig &modem, smstest::ReportSink &) { return modem.waitForEvents(QStringLiteral("sms"), 1, 60000); },
        "target: the message's one-second grace (the modem's own wait is 5000 ms)");
    // After the one report, the modem floods the line with noise that never holds an OK.
    smsStop(
        "modem that never stops talking", QStringLiteral("flood"), 1,
        [](ModemRig &, smstest::ReportSink &sink) {
            // Past its one report the sender meets the noise at every signal query.
            if (!sink.waitFor(1, 90000))
                return false;
            QTest::qWait(1500);
            return true;
        },
        "target: one 3000 ms reply cap; old test bound 10000 ms");
}

// ---- log writers ----------------------------------------------------------------------------------

void logFigures()
{
    constexpr int kWindowMs = 2500;
    for (const QString &name : logtest::writerNames()) {
        for (const char *how : {"missing", "deleted", "locked"}) {
            devtest::freshData();
            const logtest::WriterKind writer = logtest::writerKind(name);
            QString &path = *writer.db;
            const QString how_ = QString::fromLatin1(how);
            if (how_ == QLatin1String("missing"))
                path = vtest::tempRoot() + QStringLiteral("/nowhere/") + QFileInfo(path).fileName();
            std::unique_ptr<LogWriterThread> thread(writer.make());
            writer.add(thread.get(), QStringLiteral("first"));
            QSqlDatabase lockDb;
            if (how_ != QLatin1String("missing")) {
                const QString rows = QStringLiteral("SELECT COUNT(1) FROM %1").arg(writer.table);
                if (!QTest::qWaitFor([&] { return devtest::scalarInt(path, rows) == 1; }, 20000)) {
                    std::printf("%s log writer: the first record was never written\n", qPrintable(name));
                    continue;
                }
                if (how_ == QLatin1String("deleted"))
                    QFile::remove(path);
                if (how_ == QLatin1String("locked")) {
                    lockDb = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("locker"));
                    lockDb.setDatabaseName(path);
                    lockDb.open();
                    QSqlQuery(lockDb).exec(QStringLiteral("BEGIN EXCLUSIVE"));
                    QSqlQuery(lockDb).exec(QStringLiteral("CREATE TABLE held(x)"));
                }
            }
            writer.add(thread.get(), QStringLiteral("while broken"));
            const qint64 before = vtest::processCpuNs();
            QThread::msleep(kWindowMs);
            const double used = (vtest::processCpuNs() - before) / 1e9;
            std::printf("%s log writer, file %s: %.3f s CPU over %.1f s (old test bound 0.25 s; spinning costs "
                        "about %.1f s)\n",
                        qPrintable(name), how, used, kWindowMs / 1000.0, kWindowMs / 1000.0);
            if (lockDb.isValid()) {
                QSqlQuery(lockDb).exec(QStringLiteral("ROLLBACK"));
                lockDb.close();
                lockDb = QSqlDatabase();
                QSqlDatabase::removeDatabase(QStringLiteral("locker"));
            }
        }
    }
}

// ---- main window ----------------------------------------------------------------------------------

// The confirmed quit (System > Quit, Yes) with the mail thread in the given state and, when `modemMode` is
// given, the SMS sender at a modem in that mode with one message on its way.
void windowQuit(const char *what, SmtpTestServer &server, SmtpTestServer::Mode mode, int alarms,
                const QString &modemMode = QString())
{
    server.stop();
    if (!server.start(mode)) {
        std::printf("quit, %s: the test SMTP server did not start\n", what);
        return;
    }
    std::unique_ptr<ModemRig> modem;
    if (!modemMode.isEmpty()) {
        modem = std::make_unique<ModemRig>(modemMode);
        if (!modem->start()) {
            std::printf("quit, %s: the modem simulator did not start\n", what);
            return;
        }
    }
    smstest::applySettings(modem ? modem->portPath() : QStringLiteral("None"), modem ? 1 : 0, {{kPhone, "3"}});
    mailtest::applySettings(QStringLiteral("127.0.0.1"), server.port(), {{QStringLiteral("ops@example.org"), "3"}});
    auto window = std::make_unique<MainWindow>();
    if (modem && !QTest::qWaitFor([] { return smstest::modemStatus() == 3; }, 60000)) {
        std::printf("quit, %s: the modem did not connect\n", what);
        return;
    }
    for (int i = 0; i < alarms; ++i)
        window->ManagerAlarm(smstest::task(3, QStringLiteral("10.0.%1.%2").arg(i / 250).arg(i % 250 + 1),
                                           QStringLiteral("UPS-%1").arg(i)));
    // The first mail's dialogue has reached where the server stops (or, idle, the window has settled), and
    // the modem has the first message.
    QTest::qWait(mode == SmtpTestServer::StallData ? 2000 : 1000);
    if (modem)
        modem->waitForEvents(QStringLiteral("sms"), 1, 30000);
    setMessageBoxAnswerer([](QMessageBox &) { return int(QMessageBox::Yes); });
    QElapsedTimer clock;
    clock.start();
    const bool closed = window->close();
    const qint64 ms = clock.elapsed();
    setMessageBoxAnswerer(nullptr);
    window.reset();
    std::printf("confirmed quit, %s: %lld ms%s (connect time-out %d ms, exchange time-out %d ms; the modem's "
                "wait for a confirmation 5000 ms)\n",
                what, static_cast<long long>(ms), closed ? "" : " (NOT CLOSED)", SmtpClient::DefaultConnectTimeoutMs,
                SmtpClient::DefaultExchangeTimeoutMs);
}

void windowFigures()
{
    registerAlarmTaskType();
    const std::unique_ptr<Globa> globa = globalsForMainWindow();
    SmtpTestServer server(vtest::tempRoot() + QStringLiteral("/smtp"));
    if (!server.makeCertificates()) {
        std::printf("quit: no certificates for the test SMTP server\n");
        return;
    }
    windowQuit("mail thread idle", server, SmtpTestServer::Plain, 0);
    windowQuit("100 alarms queued, server never greets", server, SmtpTestServer::Silent, 100);
    windowQuit("100 alarms queued, server stalls after DATA", server, SmtpTestServer::StallData, 100);
    windowQuit("server stalls after DATA, modem never confirms", server, SmtpTestServer::StallData, 1,
               QStringLiteral("no-ok"));
    server.stop();
}

} // namespace

int main(int argc, char *argv[])
{
    vtest::prepareEnvironment();
    QApplication app(argc, argv);
    // The workers' own warnings about the faults staged here would drown the figures.
    QLoggingCategory::setFilterRules(QStringLiteral("*.warning=false\n*.info=false\n*.debug=false"));
    QStringList parts = app.arguments().mid(1);
    if (parts.isEmpty())
        parts = QStringList{QStringLiteral("sms"), QStringLiteral("logs"), QStringLiteral("window")};
    devtest::freshData();
    if (parts.contains(QStringLiteral("logs")))
        logFigures();
    if (parts.contains(QStringLiteral("sms")))
        smsFigures();
    if (parts.contains(QStringLiteral("window")))
        windowFigures();
    return 0;
}
