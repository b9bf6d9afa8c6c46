// The program as installed, without VARDELLO_APPDATA and VARDELLO_MODULE_DIR: it takes
// /var/lib/Brenmoor/Vardello/ when /var/lib is writable, else the data folder under the user's home, and
// the SNMP plug-in from modules/ beside itself, so the UPS its folder names is polled at a private snmpd.
// With UDP port 162 taken it warns and polls all the same; at its start it empties SNMPModule/.
//
// Each run has a mount namespace of its own in which a folder of the test lies over /var/lib (read-only
// where the case asks) and HOME is a folder of the test; the test itself runs in a network namespace of
// its own. The machine's /var/lib, home, autostart entry and port 162 are never touched, and the test
// shows that they were not.

#include "core/state/globa.h"
#include "snmpdrunner.h"
#include "sqlitetool.h"
#include "storetest.h"
#include "testsupport.h"
#include "zqutil/mycrypt.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <memory>

using snmptest::SnmpdRunner;

namespace {

// What lies at `path`: each file and folder below it with its size and times, or that nothing does.
QStringList stateOf(const QString &path)
{
    const QFileInfo top(path);
    if (!top.exists() && !top.isSymLink())
        return {path + QStringLiteral(": none")};
    const auto line = [](const QFileInfo &f) {
        return QStringLiteral("%1 %2 %3 %4")
            .arg(f.absoluteFilePath())
            .arg(f.size())
            .arg(f.lastModified().toMSecsSinceEpoch())
            .arg(f.metadataChangeTime().toMSecsSinceEpoch());
    };
    QStringList lines{line(top)};
    QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        lines << line(it.fileInfo());
    }
    lines.sort();
    return lines;
}

// The machine's own places the program would use without the test's folders.
QStringList machineState()
{
    const QString home = QDir::homePath();
    return stateOf(QStringLiteral("/var/lib/Brenmoor")) + stateOf(home + QStringLiteral("/.local/share/Brenmoor"))
        + stateOf(home + QStringLiteral("/.config/autostart/Vardello.desktop"));
}

// UDP port 162 on every address, held without SO_REUSEADDR, so nobody else can bind it meanwhile.
class TrapPortHolder
{
public:
    TrapPortHolder()
    {
        m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(162);
        a.sin_addr.s_addr = htonl(INADDR_ANY);
        m_held = m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    }
    ~TrapPortHolder()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool held() const { return m_held; }

private:
    int m_fd = -1;
    bool m_held = false;
};

} // namespace

class TestDefaults : public QObject
{
    Q_OBJECT

    std::unique_ptr<SnmpdRunner> m_agent;
    QStringList m_machineBefore;
    QString m_unshare;

    // A data folder at `appData`/Brenmoor/Vardello as an earlier run would leave it: automatic login,
    // a one-second poll of the private agent, the default trap port, one UPS at 127.0.0.1, and a file
    // left in SNMPModule/.
    void prepareData(const QString &appData)
    {
        const QByteArray before = qgetenv("VARDELLO_APPDATA");
        qputenv("VARDELLO_APPDATA", QFile::encodeName(appData));
        Globa::initPaths();
        {
            Globa globa;
            QCOMPARE(Globa::snmpSettings.trapPort, 162);
            Globa::sysParam.sys3 = 1;
            Globa::sysParam.sys4 = 1;
            Globa::sysParam.sys5 = QStringLiteral("admin");
            Globa::sysParam.sys6 = MyCrypt::Encrypt(QStringLiteral("jzjsh"), QString(), 1);
            Globa::snmpSettings.version = 2;
            Globa::snmpSettings.retry = 0;
            Globa::snmpSettings.timeout = 1;
            Globa::snmpSettings.port = m_agent->port();
            Globa::snmpSettings.community = QStringLiteral("kestra");
            Globa::SaveGlobaToFile();
            const auto run
                = vtest::sqlite3(Globa::areaDevDbPath,
                                 QStringLiteral("INSERT INTO Devices(aid,px,py,ip,name,loca,admin,mibCode,"
                                                "batNum) VALUES(1,0,0,'127.0.0.1','UPS-Lab','','','0108',1);"));
            QVERIFY2(run.ok, run.err.constData());
        }
        const QString work = appData + QStringLiteral("/Brenmoor/Vardello/SNMPModule");
        QVERIFY(QDir().mkpath(work));
        QFile stale(work + QStringLiteral("/left-by-an-earlier-run"));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        qputenv("VARDELLO_APPDATA", before);
        Globa::initPaths();
    }

private slots:
    void initTestCase()
    {
        // First, while no other thread runs: snmpd and the program are started in it too.
        QString why;
        if (!vtest::enterOwnNetworkNamespace(&why))
            VTEST_SKIP(why);
        m_unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
        QVERIFY2(!m_unshare.isEmpty(), "unshare (util-linux) is missing");
        m_machineBefore = machineState();
        m_agent = std::make_unique<SnmpdRunner>(vtest::tempRoot() + QStringLiteral("/agent"));
        m_agent->writeState(snmptest::fullUpsState());
        QVERIFY2(m_agent->start({QStringLiteral("127.0.0.1:0")}), qPrintable(m_agent->log()));
        QVERIFY(m_agent->port() != 0);
        QVERIFY(QFileInfo(vtest::binDir() + QStringLiteral("/modules")).isDir());
    }

    void cleanupTestCase()
    {
        m_agent.reset();
        if (!m_machineBefore.isEmpty())
            QCOMPARE(machineState(), m_machineBefore);
    }

    void defaultFolders_data()
    {
        QTest::addColumn<bool>("varLibWritable");
        QTest::addColumn<bool>("trapPortTaken");
        QTest::addColumn<bool>("workDirLink"); // SNMPModule/ a link to a folder outside
        QTest::newRow("/var/lib writable, port 162 taken") << true << true << false;
        QTest::newRow("/var/lib read-only, port 162 free, SNMPModule/ a link") << false << false << true;
    }
    void defaultFolders()
    {
        QFETCH(bool, varLibWritable);
        QFETCH(bool, trapPortTaken);
        QFETCH(bool, workDirLink);
        const QString base = vtest::tempRoot() + QStringLiteral("/defaults-%1").arg(varLibWritable);
        const QString varLib = base + QStringLiteral("/varlib");
        const QString home = base + QStringLiteral("/home");
        const QString runtime = base + QStringLiteral("/runtime");
        for (const QString &dir : {varLib, home, runtime})
            QVERIFY(QDir().mkpath(dir));
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString expected = varLibWritable ? varLib : home + QStringLiteral("/.local/share");
        const QString other
            = varLibWritable ? home + QStringLiteral("/.local/share/Brenmoor") : varLib + QStringLiteral("/Brenmoor");
        prepareData(expected);
        const QString dataDir = expected + QStringLiteral("/Brenmoor/Vardello/");
        const QStringList otherBefore = stateOf(other);
        const QString outside = base + QStringLiteral("/outside");
        const QString outsideFile = outside + QStringLiteral("/not-the-program's");
        if (workDirLink) {
            QVERIFY(QDir(dataDir + QStringLiteral("SNMPModule")).removeRecursively());
            QVERIFY(QDir().mkpath(outside));
            QFile file(outsideFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(QFile::link(outside, dataDir + QStringLiteral("SNMPModule")));
        }

        std::unique_ptr<TrapPortHolder> trapPort;
        if (trapPortTaken) {
            trapPort = std::make_unique<TrapPortHolder>();
            QVERIFY(trapPort->held());
        }

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"VARDELLO_APPDATA", "VARDELLO_MODULE_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                 "VARDELLO_MSGBOX_ANSWER", "LANG", "LANGUAGE"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess program;
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::SeparateChannels);
        // The folder goes over /var/lib in the program's own mount namespace only.
        program.start(m_unshare,
                      {QStringLiteral("-m"), QStringLiteral("--propagation"), QStringLiteral("private"),
                       QStringLiteral("sh"), QStringLiteral("-c"),
                       QStringLiteral("mount --bind \"$1\" /var/lib || exit 90\n"
                                      "[ \"$2\" = rw ] || mount -o remount,bind,ro /var/lib || exit 91\n"
                                      "exec \"$3\"\n"),
                       QStringLiteral("sh"), varLib, varLibWritable ? QStringLiteral("rw") : QStringLiteral("ro"),
                       vtest::binDir() + QStringLiteral("/Vardello")});
        QVERIFY(program.waitForStarted(10000));
        QString out;
        const auto read = [&] { return out += QString::fromUtf8(program.readAllStandardError()); };
        const bool polled = QTest::qWaitFor(
            [&] { return read().contains(QStringLiteral("(1 answered)")) || program.state() == QProcess::NotRunning; },
            90000);
        QVERIFY2(polled && program.state() == QProcess::Running, qPrintable(out.right(3000)));

        // The prepared folder was the one opened: its automatic login and its device.
        QVERIFY2(out.contains(QStringLiteral("[admin][Administrator],program start")), qPrintable(out.right(3000)));
        QVERIFY(QFileInfo::exists(dataDir + QStringLiteral("Real/log")));
        QVERIFY(QFileInfo::exists(expected + QStringLiteral("/Brenmoor/registry.ini")));
        QCOMPARE(stateOf(other), otherBefore);
        // The plug-in's working folder was emptied at its start.
        QVERIFY(!QFileInfo::exists(dataDir + QStringLiteral("SNMPModule/left-by-an-earlier-run")));
        QVERIFY(QFileInfo(dataDir + QStringLiteral("SNMPModule")).isDir());
        // A link in its place is removed, and what it led to is left alone.
        QVERIFY(!QFileInfo(dataDir + QStringLiteral("SNMPModule")).isSymLink());
        QCOMPARE(QFileInfo::exists(outsideFile), workDirLink);
        QCOMPARE(out.contains(QStringLiteral("was a link; the link is removed")), workDirLink);
        const QString cannotListen
            = QStringLiteral("SNMPModule: cannot listen for traps on UDP port 162; polling goes on");
        const QString listening = QStringLiteral("SNMPModule: listening for UPS traps on UDP port 162");
        QCOMPARE(out.count(cannotListen), trapPortTaken ? 1 : 0);
        QCOMPARE(out.contains(listening), !trapPortTaken);

        // Polling goes on: further rounds answered.
        const int rounds = out.count(QStringLiteral("(1 answered)"));
        QTRY_VERIFY_WITH_TIMEOUT(read().count(QStringLiteral("(1 answered)")) > rounds, 30000);
        QCOMPARE(out.count(cannotListen), trapPortTaken ? 1 : 0);

        ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
        QVERIFY(program.waitForFinished(60000));
        read();
        QCOMPARE(program.exitCode(), 0);
        QVERIFY2(out.contains(QStringLiteral("user quit")), qPrintable(out.right(2000)));
        QCOMPARE(stateOf(other), otherBefore);
        QCOMPARE(machineState(), m_machineBefore);
    }
};

VARDELLO_TEST_MAIN(TestDefaults)
#include "tst_defaults.moc"
