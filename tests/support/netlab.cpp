/*
 * Builds a throwaway network out of Linux network namespaces, mostly by running the ip tool as a
 * child process and checking its exit code; only moving a thread between namespaces calls setns
 * directly. create makes the two namespaces and their veth pairs, and startCards and addNeighbour
 * then look up their link in m_pairs, so they need create first. The flags for the lab, the
 * stranger and the neighbour are set before the commands they cover, which lets destroy clear away
 * a half-built lab too. Card simulators are child processes held in m_cards and spoken to line by
 * line.
 */
#include "netlab.h"

#include "configframe/configframe.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

namespace {

// The usual places come before the PATH search, because a PATH without the sbin folders would miss
// the tool. Empty when there is none, which unavailableReason reports.
QString ipTool()
{
    for (const QString &path : {QStringLiteral("/usr/sbin/ip"), QStringLiteral("/sbin/ip"), QStringLiteral("/usr/bin/ip")}) {
        if (QFileInfo(path).isExecutable())
            return path;
    }
    return QStandardPaths::findExecutable(QStringLiteral("ip"));
}

// Blocks until the tool ends, at most 20 s. Standard error is merged into the output so that
// *error carries the tool's own message. *output is also filled when the exit code is not 0, but
// not after a timeout; both pointers may be null.
bool runTool(const QString &program, const QStringList &args, QString *error, QByteArray *output = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // Also false when the program could not be started, so that case gets the same message. The
    // second wait reaps the killed child before p is destroyed.
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished();
        if (error)
            *error = QStringLiteral("%1 %2: did not finish").arg(program, args.join(QLatin1Char(' ')));
        return false;
    }
    const QByteArray out = p.readAll();
    if (output)
        *output = out;
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (error)
            *error = QStringLiteral("%1 %2: %3").arg(program, args.join(QLatin1Char(' ')), QString::fromLocal8Bit(out).trimmed());
        return false;
    }
    return true;
}

// Finds the address by its shape in the brief link listing, so the columns around it do not
// matter. Empty when the command fails or shows no address; create checks for 6 bytes.
QByteArray macOf(const QString &ns, const QString &ifname)
{
    QByteArray out;
    if (!runTool(ipTool(), {QStringLiteral("-n"), ns, QStringLiteral("-br"), QStringLiteral("link"), QStringLiteral("show"), ifname},
                 nullptr, &out))
        return QByteArray();
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("([0-9a-f]{2}(:[0-9a-f]{2}){5})")).match(QString::fromLatin1(out));
    return m.hasMatch() ? ConfigFrame::macFromText(m.captured(1)) : QByteArray();
}

} // namespace

NetLab::NetLab()
{
    // The guard script hands a prefix that names its own process; alone we name ours.
    m_prefix = QString::fromLocal8Bit(qgetenv("NETSEARCH_NS_PREFIX"));
    // Linux allows 15 characters in an interface name. Ten for the prefix leave five for endings
    // such as "h0" or "nb". Process 4242 gives "vs4242x", and the closing x marks where the id
    // ends for sweepStale.
    if (m_prefix.isEmpty() || m_prefix.size() > 10)
        m_prefix = QStringLiteral("vs%1x").arg(::getpid());
}

NetLab::~NetLab()
{
    destroy();
}

// These checks only rule out the plain cases. Root in a container may still be refused a
// namespace, which is why setUp also turns a failure of create into a reason.
QString NetLab::unavailableReason()
{
    if (::geteuid() != 0)
        return QStringLiteral("needs root to create network namespaces");
    if (ipTool().isEmpty())
        return QStringLiteral("the ip tool (iproute2) is not installed");
    if (!QFileInfo::exists(QStringLiteral("/proc/self/ns/net")))
        return QStringLiteral("network namespaces are not supported here");
    return QString();
}

bool NetLab::ip(const QStringList &args, QString *error)
{
    return runTool(ipTool(), args, error);
}

bool NetLab::inHost(const QStringList &command, QString *error) const
{
    return ip(QStringList{QStringLiteral("netns"), QStringLiteral("exec"), hostNs()} + command, error);
}

bool NetLab::inCards(const QStringList &command, QString *error) const
{
    return ip(QStringList{QStringLiteral("netns"), QStringLiteral("exec"), cardNs()} + command, error);
}

// Namespaces "vs<pid>x..." whose process is gone were left by a run that was killed.
void NetLab::sweepStale()
{
    // ip keeps an entry in this folder for each named namespace.
    const QStringList names = QDir(QStringLiteral("/run/netns")).entryList(QDir::Files | QDir::System);
    const QRegularExpression ours(QStringLiteral("^vs(\\d+)x[a-z0-9]*$"));
    for (const QString &name : names) {
        const QRegularExpressionMatch m = ours.match(name);
        // "vs4242xc" yields 4242. While /proc/4242 exists the namespace is left alone, even if the
        // id has since passed to another process. This also spares our own names, which create
        // clears through destroy.
        if (!m.hasMatch() || QFileInfo::exists(QStringLiteral("/proc/") + m.captured(1)))
            continue;
        // A process still inside would keep the namespace and its links alive after the name is
        // deleted, so those go first.
        QByteArray pids;
        runTool(ipTool(), {QStringLiteral("netns"), QStringLiteral("pids"), name}, nullptr, &pids);
        for (const QByteArray &pid : pids.split('\n')) {
            // The text after the last line break is empty and converts to 0, and kill with id 0
            // would signal our own process group.
            if (pid.toInt() > 0)
                ::kill(pid.toInt(), SIGKILL);
        }
        ip({QStringLiteral("netns"), QStringLiteral("del"), name});
    }
}

bool NetLab::create(int pairs, QString *error)
{
    sweepStale();
    destroy();
    // Set before the first command, so that destroy cleans up even if only one namespace came into
    // being. Deleting one that does not exist merely fails, and destroy ignores that.
    m_created = true;
    if (!ip({QStringLiteral("netns"), QStringLiteral("add"), hostNs()}, error)
        || !ip({QStringLiteral("netns"), QStringLiteral("add"), cardNs()}, error))
        return false;
    for (int i = 0; i < pairs; ++i) {
        Pair pair;
        pair.hostIf = m_prefix + QStringLiteral("h%1").arg(i);
        pair.cardIf = m_prefix + QStringLiteral("c%1").arg(i);
        // Both ends are created directly inside their namespaces, so neither shows up among the
        // adapters of the namespace the test started in.
        if (!ip({QStringLiteral("link"), QStringLiteral("add"), pair.hostIf, QStringLiteral("netns"), hostNs(),
                 QStringLiteral("type"), QStringLiteral("veth"), QStringLiteral("peer"), QStringLiteral("name"),
                 pair.cardIf, QStringLiteral("netns"), cardNs()},
                error))
            return false;
        // No IPv6 chatter on the lab's links.
        inHost({QStringLiteral("sysctl"), QStringLiteral("-qw"),
                QStringLiteral("net.ipv6.conf.%1.disable_ipv6=1").arg(pair.hostIf)});
        // Both sysctl calls come before the links go up, as the kernel may send IPv6 packets once
        // a link is up. Their results are ignored: a system without IPv6 has no such setting.
        inCards({QStringLiteral("sysctl"), QStringLiteral("-qw"),
                 QStringLiteral("net.ipv6.conf.%1.disable_ipv6=1").arg(pair.cardIf)});
        if (!ip({QStringLiteral("-n"), hostNs(), QStringLiteral("link"), QStringLiteral("set"), pair.hostIf, QStringLiteral("up")}, error)
            || !ip({QStringLiteral("-n"), cardNs(), QStringLiteral("link"), QStringLiteral("set"), pair.cardIf, QStringLiteral("up")}, error))
            return false;
        pair.hostMac = macOf(hostNs(), pair.hostIf);
        pair.cardMac = macOf(cardNs(), pair.cardIf);
        if (pair.hostMac.size() != 6 || pair.cardMac.size() != 6) {
            if (error)
                *error = QStringLiteral("cannot read the lab's hardware addresses");
            return false;
        }
        // Reached only with both links up and both addresses read, so every entry in m_pairs is
        // complete.
        m_pairs.append(pair);
    }
    return true;
}

QString NetLab::setUp(int pairs)
{
    const QString reason = unavailableReason();
    if (!reason.isEmpty())
        return reason;
    QString error;
    if (!create(pairs, &error))
        return QStringLiteral("network namespaces unavailable: ") + error;
    return QString();
}

// Pointers handed out by startCards are invalid after this.
void NetLab::stopAllCards()
{
    for (auto &p : m_cards)
        stopCards(p.get());
    m_cards.clear();
}

bool NetLab::addStranger(const QString &hostAddress, const QString &strangerAddress, QString *error)
{
    const QString hostIf = strangerHostIf();
    const QString strangerIf = m_prefix + QStringLiteral("ss");
    m_stranger = true;
    const QList<QStringList> steps = {
        {"netns", "add", strangerNs()},
        {"link", "add", hostIf, "netns", hostNs(), "type", "veth", "peer", "name", strangerIf, "netns", strangerNs()},
        {"-n", hostNs(), "addr", "add", hostAddress, "dev", hostIf},
        {"-n", strangerNs(), "addr", "add", strangerAddress, "dev", strangerIf},
        {"-n", hostNs(), "link", "set", hostIf, "up"},
        {"-n", strangerNs(), "link", "set", strangerIf, "up"},
        {"-n", strangerNs(), "route", "add", "default", "via", hostAddress.section(QLatin1Char('/'), 0, 0)},
    };
    for (const QStringList &step : steps) {
        if (!ip(step, error))
            return false;
    }
    return true;
}

bool NetLab::addNeighbour(int pair, QString *error)
{
    m_neighbour = true;
    const QString cardIf = m_pairs.at(pair).cardIf;
    // The macvlan is created in the cards namespace because its parent link lives there, and only
    // then moved. It is brought up after the move, since changing namespace takes a device down.
    const QList<QStringList> steps = {
        {"netns", "add", neighbourNs()},
        {"-n", cardNs(), "link", "add", neighbourIf(), "link", cardIf, "type", "macvlan", "mode", "bridge"},
        {"-n", cardNs(), "link", "set", neighbourIf(), "netns", neighbourNs()},
        {"-n", neighbourNs(), "link", "set", neighbourIf(), "up"},
        {"-n", neighbourNs(), "link", "set", "lo", "up"},
    };
    for (const QStringList &step : steps) {
        if (!ip(step, error))
            return false;
    }
    return true;
}

QByteArray NetLab::neighbourMac() const
{
    return macOf(neighbourNs(), neighbourIf());
}

void NetLab::flushNeighbours() const
{
    QStringList namespaces{hostNs(), cardNs()};
    if (m_stranger)
        namespaces << strangerNs();
    if (m_neighbour)
        namespaces << neighbourNs();
    // Without "nud all" ip would pass over permanent entries.
    for (const QString &ns : namespaces)
        ip({QStringLiteral("-n"), ns, QStringLiteral("neigh"), QStringLiteral("flush"), QStringLiteral("all"),
            QStringLiteral("nud"), QStringLiteral("all")});
}

int NetLab::runIn(const QString &ns, const QString &program, const QStringList &arguments, QByteArray *output,
                  int timeoutMs)
{
    QProcess p;
    startIn(p, ns, program, arguments);
    QByteArray out;
    // Waiting through qWaitFor keeps this thread's event loop running, so sockets and timers of
    // the test can answer the command while it runs.
    const bool done = p.waitForStarted(10000)
        && QTest::qWaitFor(
                          [&] {
                              out += p.readAll();
                              return p.state() == QProcess::NotRunning;
                          },
                          timeoutMs);
    if (!done) {
        p.kill();
        p.waitForFinished();
    }
    out += p.readAll();
    if (output)
        *output = out;
    // A crash, a timeout and a failed start all give -1, so an exit code of 0 or more means the
    // command ended by itself.
    return done && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// ip replaces itself with the program, so the process id and any signal sent through `process`
// belong to the program, not to a wrapper.
void NetLab::startIn(QProcess &process, const QString &ns, const QString &program, const QStringList &arguments)
{
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(ipTool(), QStringList{QStringLiteral("netns"), QStringLiteral("exec"), ns, program} + arguments);
}

// Simulators end and the thread leaves first, because a namespace outlives its name while
// something still uses it. Clearing the flags makes repeated calls harmless, and the lab can be
// created again afterwards.
void NetLab::destroy()
{
    stopAllCards();
    leaveHost();
    if (m_stranger)
        ip({QStringLiteral("netns"), QStringLiteral("del"), strangerNs()});
    m_stranger = false;
    if (m_neighbour)
        ip({QStringLiteral("netns"), QStringLiteral("del"), neighbourNs()});
    m_neighbour = false;
    if (m_created) {
        // The veth pairs need no command of their own: they go with the namespaces that hold them.
        ip({QStringLiteral("netns"), QStringLiteral("del"), hostNs()});
        ip({QStringLiteral("netns"), QStringLiteral("del"), cardNs()});
    }
    m_created = false;
    m_pairs.clear();
}

bool NetLab::enterHost()
{
    // Kept from the first call only; a second enterHost would otherwise record the host namespace
    // as the one to return to. Namespaces belong to threads, hence thread-self rather than self.
    if (m_originalNs < 0)
        m_originalNs = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    const QByteArray path = QFile::encodeName(QStringLiteral("/run/netns/") + hostNs());
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::setns(fd, CLONE_NEWNET) == 0;
    ::close(fd);
    return ok;
}

// Must run on the thread that called enterHost, as setns moves only its caller. Does nothing if no
// original namespace is held.
void NetLab::leaveHost()
{
    if (m_originalNs < 0)
        return;
    ::setns(m_originalNs, CLONE_NEWNET);
    ::close(m_originalNs);
    m_originalNs = -1;
}

QProcess *NetLab::startCards(int pair, const QStringList &arguments, QString *error)
{
    auto process = std::make_unique<QProcess>();
    // Standard error stays apart so that it cannot mix with the lines the test reads; it serves as
    // the reason when the simulator ends early.
    process->setProcessChannelMode(QProcess::SeparateChannels);
    process->start(ipTool(), QStringList{QStringLiteral("netns"), QStringLiteral("exec"), cardNs(),
                                         vtest::binDir() + QStringLiteral("/cardsim"), QStringLiteral("--interface"),
                                         m_pairs.at(pair).cardIf}
                                 + arguments);
    if (!process->waitForStarted(10000)) {
        if (error)
            *error = QStringLiteral("cardsim did not start: ") + process->errorString();
        return nullptr;
    }
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000) {
        if (process->canReadLine()) {
            const QByteArray line = process->readLine().trimmed();
            // The first line decides: anything but "ready" is taken as the simulator's reason for
            // failing, and the process ends with its unique_ptr on return.
            if (line.startsWith("ready")) {
                m_cards.push_back(std::move(process));
                return m_cards.back().get();
            }
            if (error)
                *error = QString::fromLocal8Bit(line);
            return nullptr;
        }
        if (process->state() != QProcess::Running)
            break;
        process->waitForReadyRead(200);
    }
    if (error)
        *error = QStringLiteral("cardsim not ready: ") + QString::fromLocal8Bit(process->readAllStandardError());
    process->kill();
    process->waitForFinished();
    return nullptr;
}

// The process object stays in m_cards, so its pointer and unread output remain usable until
// stopAllCards.
void NetLab::stopCards(QProcess *process)
{
    if (!process || process->state() == QProcess::NotRunning)
        return;
    process->terminate();
    if (!process->waitForFinished(5000)) {
        process->kill();
        process->waitForFinished();
    }
}

// Lines passed over are consumed and cannot be read again by lines(). The loop body runs at least
// once, so output already buffered is found even with a timeout of 0.
QString NetLab::waitLine(QProcess *process, const QString &prefix, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    do {
        while (process->canReadLine()) {
            const QString line = QString::fromUtf8(process->readLine()).trimmed();
            if (line.startsWith(prefix))
                return line;
        }
        QTest::qWait(10);
    } while (clock.elapsed() < timeoutMs);
    return QString();
}

QStringList NetLab::lines(QProcess *process)
{
    // Takes in what the pipe holds without waiting or running the event loop. An unfinished last
    // line stays buffered for the next call.
    process->waitForReadyRead(0);
    QStringList out;
    while (process->canReadLine())
        out << QString::fromUtf8(process->readLine()).trimmed();
    return out;
}
