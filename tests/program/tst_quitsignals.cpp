// A session end as the running program meets it: SIGTERM, SIGHUP and SIGINT sent to a real Vardello
// process while the test plug-in streams device events, an e-mail hangs at a server that never greets or
// stalls after DATA, and the modem sends SMS. The orderly quit runs without a question: exit code 0, every
// event the plug-in reported in Events, the mail abandoned with its failure and the SMS sender's last
// records in their logs, "user quit" logged, "param.ini" written again, all before the last-resort bound;
// a second signal does not cut it short, and a quit that hangs is ended after 30 s with the unwritten
// rows counted. The settings are written before the quit waits for a mail stuck in a name look-up: a
// process killed during that wait leaves them in "param.ini".

#include "../notify/mailtestkit.h"
#include "../notify/modemrig.h"
#include "core/state/globa.h"
#include "eventstream.h"
#include "smtptestserver.h"
#include "sqlitetool.h"
#include "storetest.h"
#include "testsupport.h"
#include "zqutil/mycrypt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

#include <csignal>
#include <memory>

#include <unistd.h>

using smtptest::SmtpTestServer;

namespace {

const int kDevices = 3;

QByteArray sqlite(const QString &db, const QString &sql)
{
    return vtest::sqlite3(db, sql).out;
}

// Every code a device streams, for the SMS and e-mail recipients.
QString allStreamedCodes()
{
    QStringList codes;
    for (int c = 0; c < 19; ++c)
        codes << QString::number(c);
    return codes.join(QLatin1Char('/'));
}

class Program
{
public:
    QProcess process;
    QString out;

    // `launcher` runs before the program, given its path as the last argument (it ends by running it).
    void start(const QString &appData, const QProcessEnvironment &extra, const QStringList &launcher = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("VARDELLO_APPDATA"), appData);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), appData + QStringLiteral("/config"));
        // Qt keeps its runtime folder under TMPDIR unless it is given one.
        const QString runtime = appData + QStringLiteral("/runtime");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.remove(QStringLiteral("VARDELLO_MSGBOX_ANSWER"));
        for (const QString &key : extra.keys())
            env.insert(key, extra.value(key));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::SeparateChannels);
        const QString program = vtest::binDir() + QStringLiteral("/Vardello");
        if (launcher.isEmpty())
            process.start(program, QStringList());
        else
            process.start(launcher.first(), launcher.mid(1) + QStringList{program});
    }
    bool waitFor(const QString &text, int timeoutMs, int pollMs = 100)
    {
        QElapsedTimer clock;
        clock.start();
        while (!read().contains(text)) {
            if (clock.elapsed() > timeoutMs || process.state() == QProcess::NotRunning)
                return false;
            QTest::qWait(pollMs);
        }
        return true;
    }
    QString read()
    {
        out += QString::fromUtf8(process.readAllStandardError());
        return out;
    }
    // Only while it runs: with a reaped child the id is 0, and kill(0) would signal our own process group
    // (this test, ctest and the tests running beside it).
    bool signal(int number)
    {
        const qint64 pid = process.processId();
        return process.state() == QProcess::Running && pid > 0 && ::kill(static_cast<pid_t>(pid), number) == 0;
    }
};

} // namespace

class TestQuitSignals : public QObject
{
    Q_OBJECT

    QString moduleDir;

    // A data folder with automatic login, a one-second poll, kDevices devices, and SMS and e-mail sent
    // for every streamed code.
    QString prepareData(const QString &modemPort, quint16 smtpPort,
                        const QString &smtpHost = QStringLiteral("127.0.0.1"))
    {
        const QString appData = vtest::freshAppData();
        Globa::initPaths();
        Globa globa;
        Globa::sysParam.sys3 = 1;
        Globa::sysParam.sys4 = 1;
        Globa::sysParam.sys5 = QStringLiteral("admin");
        Globa::sysParam.sys6 = MyCrypt::Encrypt(QStringLiteral("jzjsh"), QString(), 1);
        {
            QWriteLocker lock(&Globa::smsLock);
            Globa::smsSettings.enable = modemPort.isEmpty() ? 0 : 1;
            Globa::smsSettings.portName = modemPort;
            Globa::smsSettings.baudIndex = 0;
            Globa::smsSettings.phones = {{QStringLiteral("8613333333333"), allStreamedCodes()}};
        }
        mailtest::applySettings(smtpHost, smtpPort, {{QStringLiteral("ops@example.org"), allStreamedCodes()}},
                                smtpPort != 0);
        Globa::SaveGlobaToFile();
        Globa::saveReceivers(1);
        Globa::saveReceivers(2);
        for (int n = 1; n <= kDevices; ++n)
            sqlite(Globa::areaDevDbPath,
                   QStringLiteral("INSERT INTO Devices(aid,px,py,ip,name,loca,admin,mibCode,batNum) "
                                  "VALUES(1,0,0,'10.9.0.%1','ups%1','','','0108',1);")
                       .arg(n));
        return appData;
    }

private slots:
    void initTestCase()
    {
        moduleDir = vtest::tempRoot() + QStringLiteral("/modules");
        QDir().mkpath(moduleDir);
        QVERIFY(QFile::copy(QStringLiteral(TEST_SNMP_PLUGIN), moduleDir + QStringLiteral("/libsnmp.so")));
    }

    void orderlyQuit_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<bool>("twice");
        QTest::addColumn<int>("smtpMode");
        const int stalls = SmtpTestServer::StallData;
        const int silent = SmtpTestServer::Silent;
        QTest::newRow("SIGTERM, mail stalled after DATA") << int(SIGTERM) << false << stalls;
        QTest::newRow("SIGHUP, mail server never greets") << int(SIGHUP) << false << silent;
        QTest::newRow("SIGINT, mail stalled after DATA") << int(SIGINT) << false << stalls;
        QTest::newRow("SIGTERM, then SIGINT during the quit") << int(SIGTERM) << true << silent;
    }

    void orderlyQuit()
    {
        QFETCH(int, signalNumber);
        QFETCH(bool, twice);
        QFETCH(int, smtpMode);
        ModemRig modem;
        QVERIFY(modem.start());
        SmtpTestServer smtp(vtest::tempRoot() + QStringLiteral("/smtp-%1").arg(QTest::currentDataTag()));
        QVERIFY(smtp.start(static_cast<SmtpTestServer::Mode>(smtpMode)));
        const QString appData = prepareData(modem.portPath(), smtp.port());
        const QString stream = appData + QStringLiteral("/stream.txt");
        const QString tmp = appData + QStringLiteral("/tmp");
        QDir().mkpath(tmp);

        QProcessEnvironment extra;
        extra.insert(QStringLiteral("VARDELLO_MODULE_DIR"), moduleDir);
        extra.insert(QStringLiteral("VARDELLO_TEST_EVENTS"), QStringLiteral("2"));
        extra.insert(QStringLiteral("VARDELLO_TEST_EVENT_FILE"), stream);
        extra.insert(QStringLiteral("TMPDIR"), tmp);
        // A plug-in slow to stop keeps the quit running when the second signal comes.
        if (twice)
            extra.insert(QStringLiteral("VARDELLO_TEST_SHUTDOWN_SLEEP_MS"), QStringLiteral("3000"));
        Program program;
        program.start(appData, extra);
        QVERIFY2(program.waitFor(QStringLiteral("program start"), 30000), qPrintable(program.read()));
        // Traffic on every road: rows in the log, messages at the modem, a mail held by its server.
        QVERIFY(modem.waitForEvents(QStringLiteral("sms"), 2, 30000));
        QTRY_VERIFY_WITH_TIMEOUT(vtest::fileLines(stream).size() >= 30, 30000);
        // The first dialogue line is written as the first mail begins; generous for a loaded two-core machine.
        QTRY_VERIFY_WITH_TIMEOUT(!sqlite(Globa::smtpLogDbPath, QStringLiteral("SELECT 1 FROM Logs LIMIT 1;")).isEmpty(),
                                 90000);
        // A stalling server has the mail's data before the quit comes.
        if (smtpMode == SmtpTestServer::StallData)
            QTRY_VERIFY_WITH_TIMEOUT(
                !sqlite(Globa::smtpLogDbPath, QStringLiteral("SELECT 1 FROM Logs WHERE logevent = 'C: DATA';"))
                     .isEmpty(),
                30000);
        QVERIFY(QFile::remove(Globa::paramPath));

        QVERIFY(program.signal(signalNumber));
        if (twice) {
            QVERIFY(program.waitFor(QStringLiteral("quitting"), 10000));
            QVERIFY(program.signal(SIGINT));
        }
        QVERIFY(program.process.waitForFinished(60000));
        const QString out = program.read();
        QCOMPARE(program.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.process.exitCode(), 0);
        QVERIFY2(out.contains(QStringLiteral("signal %1: quitting").arg(signalNumber)), qPrintable(out));
        QVERIFY(out.contains(QStringLiteral("user quit")));
        QVERIFY(!out.contains(QStringLiteral("rows could not be written")));
        // Whatever the mail server does, the quit is over long before the last-resort bound.
        QVERIFY2(!out.contains(QStringLiteral("quit not done")), qPrintable(out.right(2000)));

        // Every event the plug-in reported, in the order reported.
        const QStringList sent = vtest::fileLines(stream);
        QVERIFY(sent.size() >= 30);
        QCOMPARE(vtest::eidsInEventLog(), vtest::eidsOfStream(sent));
        // The mail the server held (at its greeting or after DATA) was given up at the quit, not ended by a
        // time-out of its own; its last line is logged.
        QVERIFY(!sqlite(Globa::smtpLogDbPath,
                        QStringLiteral("SELECT 1 FROM Logs WHERE logevent LIKE '%failed: abandoned at quit';"))
                     .isEmpty());
        // Each SMS the modem took has its record.
        QCOMPARE(
            sqlite(Globa::smsDbPath, QStringLiteral("SELECT COUNT(*) FROM SMS WHERE status = 1;")).trimmed().toInt(),
            modem.events(QStringLiteral("sms")).size());
        QVERIFY(QFile::exists(Globa::paramPath));
        QCOMPARE(QDir(tmp).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    }

    // The real SNMP module keeps net-snmp's working files in its folder inside the data folder, never in
    // the temporary folder, so a SIGTERM quit leaves nothing behind there.
    void snmpModuleLeavesNoTemporaryFolder()
    {
        const QString appData = prepareData(QString(), 0);
        const QString tmp = appData + QStringLiteral("/tmp");
        QDir().mkpath(tmp);
        QProcessEnvironment extra;
        extra.insert(QStringLiteral("VARDELLO_MODULE_DIR"), vtest::binDir() + QStringLiteral("/modules"));
        extra.insert(QStringLiteral("TMPDIR"), tmp);
        Program program;
        program.start(appData, extra);
        QVERIFY2(program.waitFor(QStringLiteral("program start"), 30000), qPrintable(program.read()));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(appData + QStringLiteral("/Brenmoor/Vardello/SNMPModule")).isDir(), 20000);
        QCOMPARE(QDir(tmp).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
        QVERIFY(program.signal(SIGTERM));
        QVERIFY(program.process.waitForFinished(60000));
        QCOMPARE(program.process.exitCode(), 0);
        QCOMPARE(QDir(tmp).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    }

    // The settings are written before the quit waits for the senders: with the alarm mail stuck in the
    // look-up of its server's name, where abandoning it does not reach, a process killed during that
    // wait leaves "param.ini" as the program held it. The program runs in mount and network namespaces
    // of its own, whose name server takes the questions and never answers.
    void settingsWrittenBeforeTheSenderWait()
    {
        const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
        if (::geteuid() != 0 || unshare.isEmpty())
            VTEST_SKIP("the program's own mount and network namespaces need root and unshare");
        const QString host = QStringLiteral("mail.never-answers.test");
        const QString appData = prepareData(QString(), 25, host);
        const QString resolver = appData + QStringLiteral("/resolv.conf");
        QFile conf(resolver);
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write("nameserver 127.0.0.1\noptions timeout:30 attempts:1\n");
        conf.close();
        const QString questions = appData + QStringLiteral("/dns-questions");
        const QString nameServer = appData + QStringLiteral("/dns.pid");

        QProcessEnvironment extra;
        extra.insert(QStringLiteral("VARDELLO_MODULE_DIR"), moduleDir);
        extra.insert(QStringLiteral("VARDELLO_TEST_EVENTS"), QStringLiteral("1"));
        Program program;
        program.start(appData, extra,
                      {unshare, QStringLiteral("--mount"), QStringLiteral("--net"), QStringLiteral("sh"),
                       QStringLiteral("-c"),
                       QStringLiteral("ip link set lo up && mount --bind \"$1\" /etc/resolv.conf || exit 90\n"
                                      "socat -u UDP-RECV:53,bind=127.0.0.1 OPEN:\"$2\",creat,append &\n"
                                      "echo $! >\"$3\"\n"
                                      "exec \"$4\""),
                       QStringLiteral("sh"), resolver, questions, nameServer});
        const auto endNameServer = qScopeGuard([&] {
            const qint64 pid = vtest::readFile(nameServer).trimmed().toLongLong();
            if (pid > 0)
                ::kill(pid_t(pid), SIGKILL);
        });
        QVERIFY2(program.waitFor(QStringLiteral("program start"), 30000), qPrintable(program.read()));
        // An alarm mail is on its way: its server's name is asked for, and no answer comes for 30 s.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(questions).size() > 0, 60000);
        QVERIFY(QFile::remove(Globa::paramPath));

        QVERIFY(program.signal(SIGTERM));
        // Killed as soon as the program says that the senders' wait has begun, however long the quit took
        // to get there: what a process killed during that wait leaves is what was written before it.
        const QString waitBegun = QStringLiteral("waiting up to 2000 ms for the senders to stop");
        QVERIFY2(program.waitFor(waitBegun, 60000, 5), qPrintable(program.read().right(2000)));
        QVERIFY(program.signal(SIGKILL));
        QVERIFY(program.process.waitForFinished(10000));
        const QString out = program.read();
        QVERIFY2(out.contains(QStringLiteral("signal %1: quitting").arg(SIGTERM)), qPrintable(out.right(2000)));
        QVERIFY2(QFileInfo::exists(Globa::paramPath), "param.ini not written before the wait");
        const QSettings ini(Globa::paramPath, QSettings::IniFormat);
        QCOMPARE(ini.value(QStringLiteral("smtp4")).toString(), host);
        QCOMPARE(ini.value(QStringLiteral("sys5")).toString(), QStringLiteral("admin"));
    }

    // A plug-in that never finishes its shutdown: after 30 s the process ends anyway, saying how many
    // event rows it could not write.
    void hangingQuitIsEnded()
    {
        const QString appData = prepareData(QString(), 0);
        QProcessEnvironment extra;
        extra.insert(QStringLiteral("VARDELLO_MODULE_DIR"), moduleDir);
        extra.insert(QStringLiteral("VARDELLO_TEST_EVENTS"), QStringLiteral("1"));
        extra.insert(QStringLiteral("VARDELLO_TEST_SHUTDOWN_SLEEP_MS"), QStringLiteral("600000"));
        Program program;
        program.start(appData, extra);
        QVERIFY2(program.waitFor(QStringLiteral("program start"), 30000), qPrintable(program.read()));
        QTRY_VERIFY_WITH_TIMEOUT(!vtest::eidsInEventLog().isEmpty(), 30000);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(program.signal(SIGTERM));
        QVERIFY(program.process.waitForFinished(90000));
        // Not before the 30 s: the clock started before the signal went.
        QVERIFY2(clock.elapsed() >= 30000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(program.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.process.exitCode(), 0);
        const QString out = program.read();
        QVERIFY2(out.contains(QRegularExpression(QStringLiteral("quit not done after 30 s; ended with \\d+ event rows "
                                                                "not written to eventlog.db"))),
                 qPrintable(out.right(2000)));
        QVERIFY(!out.contains(QStringLiteral("user quit")));
    }
};

VARDELLO_TEST_MAIN(TestQuitSignals)
#include "tst_quitsignals.moc"
