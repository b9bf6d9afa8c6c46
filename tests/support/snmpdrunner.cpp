/*
 * Builds tables of SNMP objects in memory, writes them to state files and runs the agents that
 * serve them: snmpd with a helper script behind it, or the card agent script alone. Each agent
 * works in the folder it was given, where its state file and log lie, so agents running at once
 * need separate folders. Extra configuration goes in before start(), and bound ports are read
 * after it. An agent's state can be replaced while it runs. Destroying a runner stops its process.
 */
#include "snmpdrunner.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <QTextStream>
#include <QThread>
#include <QUdpSocket>

#include <algorithm>

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace snmptest {

namespace {
const QString upsMib = QStringLiteral("1.3.6.1.2.1.33.1.");
const QString sensorEntry = QStringLiteral("1.3.6.1.3.8272.1.1.1.");

void put(AgentState &s, const QString &oid, const QString &type, const QString &value)
{
    s.insert(oid, qMakePair(type, value));
}
} // namespace

AgentState fullUpsState()
{
    AgentState s;
    auto ups = [&s](const QString &tail, const QString &type, const QString &value) {
        put(s, upsMib + tail, type, value);
    };
    ups("1.1.0", "string", "Brenmoor Power");
    ups("1.2.0", "string", "BP-3000");
    ups("1.3.0", "string", "UPS FW 2.1");
    ups("1.4.0", "string", "Card FW 5.4");
    ups("2.1.0", "integer", "2");    // batteryNormal
    ups("2.2.0", "integer", "0");
    ups("2.3.0", "integer", "87");
    ups("2.4.0", "integer", "98");
    ups("2.5.0", "integer", "545");  // 54.5 V
    ups("2.6.0", "integer", "-12");  // -1.2 A
    ups("2.7.0", "integer", "27");
    ups("3.1.0", "counter", "4");
    ups("3.2.0", "integer", "3");
    for (int line = 1; line <= 3; ++line) {
        const QString n = QString::number(line);
        ups("3.3.1.2." + n, "integer", QString::number(499 + line)); // 50.0, 50.1, 50.2 Hz
        ups("3.3.1.3." + n, "integer", QString::number(229 + line)); // V
        ups("3.3.1.4." + n, "integer", QString::number(100 + line)); // 10.1 A ...
        ups("3.3.1.5." + n, "integer", QString::number(2000 + line)); // W
        ups("4.4.1.2." + n, "integer", QString::number(219 + line));
        ups("4.4.1.3." + n, "integer", QString::number(80 + line));
        ups("4.4.1.4." + n, "integer", QString::number(1500 + line));
        ups("4.4.1.5." + n, "integer", QString::number(40 + line));
        ups("5.3.1.2." + n, "integer", QString::number(224 + line));
        ups("5.3.1.3." + n, "integer", QString::number(line));
        ups("5.3.1.4." + n, "integer", QString::number(10 + line));
    }
    ups("4.1.0", "integer", "3");    // normal
    ups("4.2.0", "integer", "500");  // 50.0 Hz
    ups("4.3.0", "integer", "3");
    ups("5.1.0", "integer", "501");
    ups("5.2.0", "integer", "3");
    ups("6.1.0", "gauge", "0");
    ups("7.1.0", "objectid", ".1.3.6.1.2.1.33.1.7.7.1");
    ups("7.2.0", "integer", "7");
    ups("7.3.0", "integer", "6");
    ups("8.1.0", "integer", "1");
    ups("8.2.0", "integer", "-1");
    ups("8.3.0", "integer", "-1");
    ups("8.4.0", "integer", "0");
    ups("8.5.0", "integer", "1");
    ups("9.1.0", "integer", "230");
    ups("9.3.0", "integer", "220");
    ups("9.4.0", "integer", "500");
    ups("9.5.0", "integer", "3000");
    ups("9.6.0", "integer", "2700");
    // Module 1 present and talking, module 2 absent; 3 and 4 not served.
    const QStringList m1 = {"1", "1", "253", "456", "0", "0", "0", "0"};
    const QStringList m2 = {"0", "2", "0", "0", "0", "0", "0", "0"};
    // The columns start at 2 and the lists at 0, hence col - 2: column 4 of module 1 takes
    // m1.at(2), "253", and its OID ends in "4.1". Both lists must keep eight entries, one for each
    // column from 2 to 9.
    for (int col = 2; col <= 9; ++col) {
        put(s, sensorEntry + QString::number(col) + ".1", "integer", m1.at(col - 2));
        put(s, sensorEntry + QString::number(col) + ".2", "integer", m2.at(col - 2));
    }
    return s;
}

void addAlarm(AgentState &state, int row, int code)
{
    const QString r = QString::number(row);
    put(state, upsMib + "6.2.1.2." + r, "objectid", ".1.3.6.1.2.1.33.1.6.3." + QString::number(code));
    put(state, upsMib + "6.2.1.3." + r, "timeticks", "100");
    // The alarm count is taken from the rows in the map instead of being incremented, so writing a
    // row again does not count it twice: after rows 1, 2 and 2 it is "2".
    int rows = 0;
    for (auto it = state.constBegin(); it != state.constEnd(); ++it)
        if (it.key().startsWith(upsMib + "6.2.1.2."))
            ++rows;
    put(state, upsMib + "6.1.0", "gauge", QString::number(rows));
}

quint16 freeUdpPort()
{
    QUdpSocket s;
    // Port 0 lets the kernel choose. The socket closes on return, which frees the port for the
    // caller to bind.
    s.bind(QHostAddress(QHostAddress::LocalHost), 0);
    return s.localPort();
}

namespace {

// The local port of the process's descriptor `fd` when it is a UDP socket, asked of the socket itself
// through a copy of the descriptor: 0 when it is none, -1 when the copy cannot be had.
int udpPortOf(int pidFd, int fd)
{
    // The copy is a descriptor of this process for the same open socket, so the calls below can
    // query it directly. It has to be closed here; the other process keeps its own.
    const int local = int(::syscall(SYS_pidfd_getfd, pidFd, fd, 0));
    if (local < 0)
        return -1;
    int protocol = 0;
    socklen_t length = sizeof protocol;
    sockaddr_storage address = {};
    socklen_t addressLength = sizeof address;
    int port = 0;
    // The protocol is checked first because getsockname() would give a port for a TCP socket as
    // well. A UDP socket that is not bound yet reports port 0 and so looks like no UDP socket to
    // the caller.
    if (::getsockopt(local, SOL_SOCKET, SO_PROTOCOL, &protocol, &length) == 0 && protocol == IPPROTO_UDP
        && ::getsockname(local, reinterpret_cast<sockaddr *>(&address), &addressLength) == 0) {
        if (address.ss_family == AF_INET)
            port = ntohs(reinterpret_cast<const sockaddr_in &>(address).sin_port);
        else if (address.ss_family == AF_INET6)
            port = ntohs(reinterpret_cast<const sockaddr_in6 &>(address).sin6_port);
    }
    ::close(local);
    return port;
}

} // namespace

QList<quint16> boundUdpPorts(qint64 pid)
{
    // The process's sockets by descriptor and inode. Each socket is asked for its port where the system
    // lets us copy the descriptor (our own children); else the ports are looked up by inode in the
    // table of its network namespace, which a read can miss while other programs open and close sockets.
    QSet<QByteArray> inodes;
    QList<quint16> ports;
    const int pidFd = int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
    // Stays true only while every socket met so far could be copied. After the first failure the
    // loop goes on just to collect inodes, since the table lookup needs all of them.
    bool asked = pidFd >= 0;
    const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
    // QDir::System is needed, as a listing without it leaves out entries that are sockets.
    for (const QString &fd : QDir(fds).entryList(QDir::System | QDir::NoDotAndDotDot)) {
        // Qt makes the link's "socket:[N]" absolute: ".../fd/socket:[N]".
        const QByteArray target = QFile::encodeName(QFile::symLinkTarget(fds + QLatin1Char('/') + fd));
        const int at = target.indexOf("socket:[");
        if (at < 0)
            continue;
        // Skips the 8 characters of "socket:[" and drops the closing bracket: "socket:[4711]"
        // leaves "4711", the form in which the table prints the inode.
        inodes.insert(target.mid(at + 8).chopped(1));
        const int port = asked ? udpPortOf(pidFd, fd.toInt()) : -1;
        if (port > 0)
            ports << quint16(port);
        // A 0, for a socket that is not UDP, keeps the direct answers valid; only -1 gives them
        // up.
        asked = asked && port >= 0;
    }
    if (pidFd >= 0)
        ::close(pidFd);
    if (asked) {
        std::sort(ports.begin(), ports.end());
        return ports;
    }
    // The direct answers are incomplete at this point, and keeping them would list some ports
    // twice.
    ports.clear();
    // IPv6 sockets have a table of their own.
    for (const char *table : {"udp", "udp6"}) {
        QFile f(QStringLiteral("/proc/%1/net/%2").arg(pid).arg(QLatin1String(table)));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        f.readLine(); // the header
        while (!f.atEnd()) {
            // "sl local_address rem_address st tx_queue:rx_queue tr:tm->when retrnsmt uid timeout inode ..."
            const QList<QByteArray> fields = f.readLine().simplified().split(' ');
            // Field 1 is the local address and field 9 the inode. The port is the hexadecimal
            // number after the last colon: "0100007F:3EE4" gives 0x3EE4, which is 16100.
            if (fields.size() > 9 && inodes.contains(fields.at(9)))
                ports << quint16(fields.at(1).mid(fields.at(1).lastIndexOf(':') + 1).toUInt(nullptr, 16));
        }
    }
    std::sort(ports.begin(), ports.end());
    return ports;
}

SnmpdRunner::SnmpdRunner(const QString &folder) : m_folder(folder)
{
    // Creates the runner's folder too, as mkpath() makes every missing parent.
    QDir().mkpath(m_folder + "/persist");
}

SnmpdRunner::~SnmpdRunner()
{
    stop();
}

QProcessEnvironment SnmpdRunner::toolEnvironment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("SNMP_PERSISTENT_DIR", m_folder + "/persist");
    env.insert("SNMPCONFPATH", m_folder + "/persist");
    env.insert("MIBS", "");
    return env;
}

bool SnmpdRunner::start(const QStringList &endpoints)
{
    // A state written before start() is kept; otherwise an empty file is made, so that the script
    // has one to read.
    if (!QFile::exists(m_folder + "/state"))
        writeState(AgentState());
    const QString script = QStringLiteral(VARDELLO_SOURCE_DIR "/tools/upsagent/upsagent.py");
    QFile conf(m_folder + "/snmpd.conf");
    if (!conf.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream out(&conf);
    out << "sysDescr Vardello test agent\n";
    out << "sysContact ops@brenmoor.example\n";
    out << "sysLocation Rack 7\n";
    out << "rwcommunity kestra 127.0.0.0/8\n";
    for (const QString &l : qAsConst(m_extra))
        out << l << "\n";
    // Hands the two subtrees that fullUpsState() fills to the script, with the state file to serve
    // and the file for accepted SETs as its arguments. snmpd keeps a pass_persist program running
    // between requests.
    for (const char *arc : {".1.3.6.1.2.1.33", ".1.3.6.1.3.8272"})
        out << "pass_persist " << arc << " /usr/bin/python3 " << script << " " << m_folder << "/state " << m_folder
            << "/sets\n";
    // The stream buffers its text, which must be in the file before snmpd reads it.
    out.flush();
    conf.close();

    m_proc.setProcessEnvironment(toolEnvironment());
    m_proc.setProcessChannelMode(QProcess::MergedChannels);
    // QProcess truncates this file at each start by default, so the version line of an earlier run
    // cannot pass for readiness in the loop below.
    m_proc.setStandardOutputFile(m_folder + "/snmpd.log");
    m_endpoints = qMax(1, endpoints.size());
    // Endpoints go on the command line: a configuration line cannot hold hundreds of them.
    QStringList listen;
    for (const QString &e : endpoints)
        listen << QStringLiteral("udp:") + e;
    m_proc.start("/usr/sbin/snmpd", {"-f", "-Lo", "-C", "-c", conf.fileName(), "-m", "", "-p", m_folder + "/snmpd.pid",
                                     listen.join(',')});
    if (!m_proc.waitForStarted(5000))
        return false;
    // Ready when the log says so (it prints its version once every endpoint is open).
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 15000) {
        // An agent that ends early, for instance because an endpoint could not be opened, fails at
        // once instead of after 15 s.
        if (m_proc.state() != QProcess::Running)
            return false;
        if (log().contains("NET-SNMP version"))
            return true;
        QThread::msleep(50);
    }
    return false;
}

quint16 SnmpdRunner::port() const
{
    // One read of the kernel's socket table can miss a socket while other programs open and close theirs
    // (the table is read a page at a time): read again until every endpoint's socket has been seen.
    QSet<quint16> seen;
    QElapsedTimer clock;
    clock.start();
    // The set gathers ports over all passes, so a socket missed in one and caught in another still
    // counts. When the time runs out, the lowest port seen so far is returned, or 0 if there was
    // none.
    do {
        if (m_proc.state() != QProcess::Running)
            return 0;
        for (quint16 port : boundUdpPorts(m_proc.processId()))
            seen.insert(port);
        if (seen.size() >= m_endpoints)
            break;
        QThread::msleep(5);
    } while (clock.elapsed() < 10000);
    return seen.isEmpty() ? 0 : *std::min_element(seen.cbegin(), seen.cend());
}

void SnmpdRunner::stop()
{
    if (m_proc.state() == QProcess::NotRunning)
        return;
    // A process frozen by pause() does not act on SIGTERM until it is continued: without this the
    // wait would last its full 5 s and end in SIGKILL.
    resume();
    m_proc.terminate();
    if (!m_proc.waitForFinished(5000)) {
        m_proc.kill();
        m_proc.waitForFinished(5000);
    }
}

void SnmpdRunner::pause()
{
    // processId() is 0 when nothing runs, and kill() with 0 would signal the test's whole process
    // group.
    if (m_proc.processId() > 0)
        ::kill(static_cast<pid_t>(m_proc.processId()), SIGSTOP);
}

void SnmpdRunner::resume()
{
    if (m_proc.processId() > 0)
        ::kill(static_cast<pid_t>(m_proc.processId()), SIGCONT);
}

void SnmpdRunner::writeState(const AgentState &state)
{
    writeStateFile(m_folder + "/state", state);
}

void writeStateFile(const QString &path, const AgentState &state)
{
    // QSaveFile writes to a temporary file and renames it over the path in commit(), so an agent
    // reading meanwhile sees the old state or the new one, not half of one.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return;
    QTextStream out(&f);
    out.setCodec("UTF-8");
    for (auto it = state.constBegin(); it != state.constEnd(); ++it)
        out << it.key() << ' ' << it.value().first << ' ' << it.value().second << '\n';
    // Has to come before commit(), or text still in the stream's buffer would be missing from the
    // file.
    out.flush();
    f.commit();
}

void setHabit(AgentState &state, const QString &name, const QString &value)
{
    // The value takes the place of the type and the second half stays empty: "bulk-max" with "10"
    // is written as "!bulk-max 10 ". The "!" keeps habits apart from OIDs and sorts them ahead of
    // the digits.
    state.insert(QStringLiteral("!") + name, qMakePair(value, QString()));
}

CardAgent::CardAgent(const QString &folder) : m_folder(folder)
{
    QDir().mkpath(m_folder);
}

CardAgent::~CardAgent()
{
    stop();
}

bool CardAgent::start(const QStringList &endpoints, bool quiet)
{
    if (!QFile::exists(m_folder + "/state"))
        writeState(AgentState());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (quiet)
        env.insert("CARDAGENT_QUIET", "1");
    m_proc.setProcessEnvironment(env);
    // Only standard error goes to the log. Standard output stays a pipe, from which the loop below
    // reads the ready line.
    m_proc.setStandardErrorFile(m_folder + "/agent.log");
    m_proc.start("/usr/bin/python3", QStringList{QStringLiteral(VARDELLO_SOURCE_DIR "/tools/upsagent/cardagent.py"),
                                                 m_folder + "/state"}
                                         + endpoints);
    if (!m_proc.waitForStarted(5000))
        return false;
    QElapsedTimer t;
    t.start();
    // Ports of an earlier run must not stay in front of the new ones.
    m_ports.clear();
    while (t.elapsed() < 15000) {
        if (m_proc.canReadLine()) {
            // "ready" and the port of each endpoint as bound.
            const QList<QByteArray> words = m_proc.readLine().simplified().split(' ');
            // "ready 16100 16101" yields the ports 16100 and 16101; any other line is passed over.
            if (words.value(0) == "ready") {
                for (int i = 1; i < words.size(); ++i)
                    m_ports << quint16(words.at(i).toUInt());
                return true;
            }
        }
        // Also paces the loop: a wait that ends with no output is a failure only when the process
        // has ended too.
        if (!m_proc.waitForReadyRead(100) && m_proc.state() != QProcess::Running)
            return false;
    }
    return false;
}

void CardAgent::stop()
{
    if (m_proc.state() == QProcess::NotRunning)
        return;
    m_proc.terminate();
    if (!m_proc.waitForFinished(5000)) {
        m_proc.kill();
        m_proc.waitForFinished(5000);
    }
}

void CardAgent::writeState(const AgentState &state)
{
    writeStateFile(m_folder + "/state", state);
}

QString CardAgent::log() const
{
    QFile f(m_folder + "/agent.log");
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QStringList SnmpdRunner::sets() const
{
    QFile f(m_folder + "/sets");
    // No file means no recorded SET, which is also the state clearSets() leaves.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

void SnmpdRunner::clearSets()
{
    QFile::remove(m_folder + "/sets");
}

QString SnmpdRunner::log() const
{
    QFile f(m_folder + "/snmpd.log");
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

bool runTool(const SnmpdRunner &runner, const QString &program, const QStringList &args, QString *output)
{
    QProcess p;
    p.setProcessEnvironment(runner.toolEnvironment());
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // Also false when the program could not be started. *output is left untouched in that case and
    // after a time-out.
    if (!p.waitForFinished(15000)) {
        p.kill();
        p.waitForFinished();
        return false;
    }
    // Filled before the exit code is judged, so the caller gets the message of a tool that failed.
    if (output)
        *output = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace snmptest
