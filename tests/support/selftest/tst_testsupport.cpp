// What tests lean on in tests/support: SnmpdRunner::port() reads the agent's port right while other
// programs open and close UDP sockets, and the helpers a test starts (snmpd with its pass_persist
// scripts, socat with the modem simulator, the SMTP server) end with the test when it is killed or ends
// without stopping them; what ends them never reaches a process that took the id of one that ended. The
// second runs this executable as a test-like parent.
#include "smtptestserver.h"
#include "snmpdrunner.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const char kParentRole[] = "--helper-parent";

// UDP sockets on loopback closed and opened again, in a loop, until the object goes.
class SocketChurn
{
public:
    explicit SocketChurn(int threads, int socketsEach)
    {
        for (int t = 0; t < threads; ++t)
            m_threads.emplace_back([this, socketsEach, t] { churn(socketsEach, t); });
    }
    ~SocketChurn()
    {
        m_stop = true;
        for (std::thread &t : m_threads)
            t.join();
    }

private:
    static int openOne()
    {
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd >= 0)
            ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
        return fd;
    }
    void churn(int count, int seed)
    {
        std::vector<int> fds;
        for (int i = 0; i < count; ++i)
            fds.push_back(openOne());
        std::minstd_rand pick(seed);
        while (!m_stop) {
            int &fd = fds[pick() % fds.size()];
            ::close(fd);
            fd = openOne();
        }
        for (int fd : fds)
            ::close(fd);
    }
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

// Every process below `pid` (children, their children, ...), by walking the parent ids in /proc.
QList<qint64> descendants(qint64 pid)
{
    QMultiHash<qint64, qint64> children;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool ok = false;
        const qint64 child = entry.toLongLong(&ok);
        if (!ok)
            continue;
        const QByteArray stat = vtest::readFile(QStringLiteral("/proc/%1/stat").arg(child));
        // "pid (comm) state ppid ...": the name may hold blanks, so read after its closing parenthesis.
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1)
            children.insert(fields.at(1).toLongLong(), child);
    }
    QList<qint64> found;
    QList<qint64> todo{pid};
    while (!todo.isEmpty())
        for (qint64 child : children.values(todo.takeFirst())) {
            found << child;
            todo << child;
        }
    return found;
}

QString nameOf(qint64 pid)
{
    return QString::fromUtf8(vtest::readFile(QStringLiteral("/proc/%1/comm").arg(pid))).trimmed();
}

// The processes of the list that still run (a zombie has ended).
QStringList stillRunning(const QList<qint64> &pids)
{
    QStringList alive;
    for (qint64 pid : pids) {
        const QByteArray stat = vtest::readFile(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.isEmpty() && stat.mid(stat.lastIndexOf(')') + 2, 1) != "Z")
            alive << QStringLiteral("%1(%2)").arg(nameOf(pid)).arg(pid);
    }
    return alive;
}

// The test-like parent: starts the helpers, says "ready", and then either waits to be killed or, told
// "exit", ends at once without stopping any of them.
int helperParent(int argc, char *argv[])
{
    vtest::prepareEnvironment();
    QCoreApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    snmptest::SnmpdRunner agent(folder + QStringLiteral("/agent"));
    agent.writeState(snmptest::fullUpsState());
    if (!agent.start({QStringLiteral("127.0.0.1:0")}))
        return 2;
    // A request to the UPS arc starts its pass_persist script.
    if (!snmptest::runTool(agent, QStringLiteral("snmpget"),
                           {QStringLiteral("-v2c"), QStringLiteral("-c"), QStringLiteral("kestra"),
                            QStringLiteral("127.0.0.1:%1").arg(agent.port()),
                            QStringLiteral("1.3.6.1.2.1.33.1.1.1.0")}))
        return 3;
    QProcess socat;
    socat.start(QStringLiteral("socat"),
                {QStringLiteral("pty,raw,echo=0,link=") + folder + QStringLiteral("/ttyModem"),
                 QStringLiteral("EXEC:/usr/bin/python3 %1 --out %2")
                     .arg(QStringLiteral(VARDELLO_SOURCE_DIR "/tools/modemsim/modemsim.py"),
                          folder + QStringLiteral("/sms.jsonl"))});
    if (!socat.waitForStarted(5000) || !QTest::qWaitFor([&] { return QFileInfo::exists(folder + "/ttyModem"); }, 5000))
        return 4;
    smtptest::SmtpTestServer smtp(folder + QStringLiteral("/smtp"));
    if (!smtp.start(smtptest::SmtpTestServer::Plain))
        return 5;
    QFile out;
    out.open(stdout, QIODevice::WriteOnly);
    out.write("ready\n");
    out.flush();
    QFile in;
    in.open(stdin, QIODevice::ReadOnly);
    if (in.readLine().trimmed() == "exit")
        ::_exit(0);
    return 0;
}

} // namespace

class TestTestSupport : public QObject
{
    Q_OBJECT

private slots:
    // 40 reads under heavy socket churn, each the agent's one port.
    void agentPortUnderSocketChurn()
    {
        snmptest::SnmpdRunner agent(vtest::tempRoot() + QStringLiteral("/churn-agent"));
        QVERIFY2(agent.start({QStringLiteral("127.0.0.1:0")}), qPrintable(agent.log()));
        const quint16 port = agent.port();
        QVERIFY(port != 0);
        SocketChurn churn(4, 250);
        QThread::msleep(200);
        QVector<quint16> read;
        for (int i = 0; i < 40; ++i)
            read << agent.port();
        QCOMPARE(read, QVector<quint16>(40, port));
    }

    void helpersEndWithTheTest_data()
    {
        QTest::addColumn<bool>("killed");
        QTest::newRow("test killed (SIGKILL)") << true;
        QTest::newRow("test ended without stopping them") << false;
    }
    void helpersEndWithTheTest()
    {
        QFETCH(bool, killed);
        const QString folder = vtest::tempRoot() + QStringLiteral("/parent-%1").arg(killed);
        QDir().mkpath(folder);
        QProcess parent;
        parent.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        parent.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kParentRole), folder});
        QVERIFY(parent.waitForStarted(10000));
        QVERIFY2(QTest::qWaitFor([&] { return parent.canReadLine() || parent.state() != QProcess::Running; }, 60000),
                 "the parent did not start its helpers");
        QCOMPARE(parent.readLine().trimmed(), QByteArray("ready"));

        const QList<qint64> helpers = descendants(parent.processId());
        QStringList names;
        for (qint64 pid : helpers)
            names << nameOf(pid);
        QVERIFY2(names.contains(QStringLiteral("snmpd")) && names.contains(QStringLiteral("socat"))
                     && names.count(QStringLiteral("python3")) >= 3,
                 qPrintable(names.join(QLatin1Char(' '))));

        if (killed)
            ::kill(pid_t(parent.processId()), SIGKILL);
        else
            parent.write("exit\n");
        QVERIFY(parent.waitForFinished(10000));
        QTRY_COMPARE_WITH_TIMEOUT(stillRunning(helpers), QStringList(), 15000);
    }

    // A marked process found, then ended and reaped, and its id given to an unmarked process (the kernel's
    // next id set just below it): signalling what was found reaches nobody, and the newcomer runs on.
    void endedProcessIsNeverSignalled()
    {
        // The next process gets the first free id after the one written; a number is taken at offset 0 only.
        const auto setLastPid = [](pid_t pid) {
            QFile lastPid(QStringLiteral("/proc/sys/kernel/ns_last_pid"));
            return lastPid.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
                && lastPid.write(QByteArray::number(pid)) > 0;
        };
        if (::geteuid() != 0 || !QFile::exists(QStringLiteral("/proc/sys/kernel/ns_last_pid")))
            VTEST_SKIP("giving an ended process's id to a new one needs root (ns_last_pid)");
        const QByteArray entry = "VARDELLO_TEST_PROBE=" + QByteArray::number(::getpid());
        QProcessEnvironment marked = QProcessEnvironment::systemEnvironment();
        marked.insert(QStringLiteral("VARDELLO_TEST_PROBE"), QString::number(::getpid()));
        QProcess first;
        first.setProcessEnvironment(marked);
        first.start(QStringLiteral("sleep"), {QStringLiteral("600")});
        QVERIFY(first.waitForStarted(10000));
        const pid_t pid = pid_t(first.processId());

        vtest::Marked found[4];
        const int count = vtest::findMarked(entry.constData(), found, 4);
        QCOMPARE(count, 1);
        QCOMPARE(found[0].pid, pid);
        QCOMPARE(QByteArray(found[0].name), QByteArray("sleep"));
        first.kill();
        QVERIFY(first.waitForFinished(10000));

        // Other processes of the machine may take the id first: tried until it is the newcomer's.
        QProcess newcomer;
        for (int attempt = 0; attempt < 200 && newcomer.processId() != pid; ++attempt) {
            vtest::stopProcess(newcomer, 0);
            QVERIFY(setLastPid(pid - 1));
            newcomer.start(QStringLiteral("sleep"), {QStringLiteral("600")});
            QVERIFY(newcomer.waitForStarted(10000));
        }
        QCOMPARE(pid_t(newcomer.processId()), pid);

        QVERIFY(!vtest::signalMarked(found[0], SIGKILL));
        vtest::releaseMarked(found, count);
        // The signal would have been delivered at once; the newcomer is still there well after.
        QVERIFY(!newcomer.waitForFinished(1000));
        QCOMPARE(newcomer.state(), QProcess::Running);
        vtest::stopProcess(newcomer);
    }
};

int main(int argc, char *argv[])
{
    if (argc == 3 && qstrcmp(argv[1], kParentRole) == 0)
        return helperParent(argc, argv);
    vtest::prepareEnvironment();
    QCoreApplication app(argc, argv);
    TestTestSupport tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return vtest::exitCode(QTest::qExec(&tc, argc, argv));
}

#include "tst_testsupport.moc"
