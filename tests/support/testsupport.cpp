#include "testsupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>

#include <atomic>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <net/if.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sys/fsuid.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

namespace vtest {

namespace {
std::unique_ptr<QTemporaryDir> root;
int freshCounter = 0;

// ---- helpers end with the test ------------------------------------------------------------------------
// Every process the test starts (snmpd and its pass_persist scripts, socat and the modem simulator, the
// SMTP server, the program itself) inherits HelperMarkVariable with a value of this process's own. A
// watchdog outside the test's process tree waits for the test to end, however it ends (a crash, SIGKILL,
// a time-out), and ends every process that still carries the mark. It runs on plain system calls only: it
// is forked from a process that may already have threads.

const char HelperMarkVariable[] = "VARDELLO_TEST_RUN";

// Reads the environment of a process into `buffer`; its length, 0 when it cannot be read.
size_t readEnvironment(long pid, char *buffer, size_t capacity)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%ld/environ", pid);
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    size_t length = 0;
    for (ssize_t n; length < capacity && (n = ::read(fd, buffer + length, capacity - length)) > 0;)
        length += size_t(n);
    ::close(fd);
    return length;
}

// Through the system calls: the declarations of this glibc's <sys/pidfd.h> lack C linkage for C++.
int openPidfd(pid_t pid)
{
    return int(::syscall(SYS_pidfd_open, pid, 0));
}

int sendThroughPidfd(int pidfd, int signalNumber)
{
    return int(::syscall(SYS_pidfd_send_signal, pidfd, signalNumber, nullptr, 0));
}

bool holdsEntry(const char *environment, size_t length, const char *entry, size_t entryLength)
{
    for (size_t at = 0; at < length; at += std::strlen(environment + at) + 1)
        if (length - at > entryLength && std::memcmp(environment + at, entry, entryLength) == 0
            && environment[at + entryLength] == '\0')
            return true;
    return false;
}

} // namespace

int findMarked(const char *entry, Marked *found, int capacity)
{
    static char buffer[1 << 20];
    const size_t entryLength = std::strlen(entry);
    int count = 0;
    DIR *proc = ::opendir("/proc");
    if (!proc)
        return 0;
    while (dirent *e = ::readdir(proc)) {
        char *end = nullptr;
        const long pid = std::strtol(e->d_name, &end, 10);
        if (*end || pid <= 0 || pid == ::getpid() || count == capacity)
            continue;
        const int pidfd = openPidfd(pid_t(pid));
        if (pidfd < 0)
            continue;
        // The id is the held process's only while it has not ended: it still runs (or waits to be
        // reaped) after the read, so what was read was its own.
        const size_t length = readEnvironment(pid, buffer, sizeof buffer);
        if (!holdsEntry(buffer, length, entry, entryLength) || sendThroughPidfd(pidfd, 0) != 0) {
            ::close(pidfd);
            continue;
        }
        Marked &m = found[count++];
        m.pid = pid_t(pid);
        m.pidfd = pidfd;
        char path[64];
        std::snprintf(path, sizeof path, "/proc/%ld/comm", pid);
        const int comm = ::open(path, O_RDONLY | O_CLOEXEC);
        const ssize_t n = comm >= 0 ? ::read(comm, m.name, sizeof m.name - 1) : 0;
        m.name[n > 0 ? n - 1 : 0] = '\0';
        if (comm >= 0)
            ::close(comm);
    }
    ::closedir(proc);
    return count;
}

bool signalMarked(const Marked &process, int signalNumber)
{
    return sendThroughPidfd(process.pidfd, signalNumber) == 0;
}

void releaseMarked(Marked *found, int count)
{
    for (int i = 0; i < count; ++i) {
        ::close(found[i].pidfd);
        found[i].pidfd = -1;
    }
}

namespace {

// Ends what carries the mark: SIGTERM (and SIGCONT for a stopped one), SIGKILL after a second, until none
// is left or 5 s have passed. One line on standard error names what it ended.
void endMarked(const char *entry)
{
    static Marked found[512];
    static Marked ended[64];
    int endedCount = 0, total = 0;
    for (int round = 0; round < 250; ++round) {
        const int count = findMarked(entry, found, 512);
        if (!count)
            break;
        for (int i = 0; i < count; ++i) {
            signalMarked(found[i], round < 50 ? SIGTERM : SIGKILL);
            signalMarked(found[i], SIGCONT);
            bool known = false;
            for (int j = 0; j < endedCount && !known; ++j)
                known = ended[j].pid == found[i].pid;
            if (!known) {
                ++total;
                if (endedCount < 64)
                    ended[endedCount++] = found[i];
            }
        }
        releaseMarked(found, count);
        ::usleep(20000);
    }
    if (!total)
        return;
    char line[2048];
    int used = std::snprintf(line, sizeof line, "vtest: ended %d processes the test left running:", total);
    for (int i = 0; i < endedCount && used < int(sizeof line) - 40; ++i)
        used += std::snprintf(line + used, sizeof line - size_t(used), " %s(%d)", ended[i].name, int(ended[i].pid));
    used += std::snprintf(line + used, sizeof line - size_t(used), "\n");
    if (::write(STDERR_FILENO, line, size_t(std::min(used, int(sizeof line) - 1))) < 0)
        return;
}

[[noreturn]] void watchHelpers(int testGone, const char *entry)
{
    // Out of the test's process group and terminal signals; standard error stays for the one line.
    ::setpgid(0, 0);
    ::signal(SIGINT, SIG_IGN);
    ::signal(SIGHUP, SIG_IGN);
    ::signal(SIGPIPE, SIG_IGN);
    ::prctl(PR_SET_NAME, "vtest-watchdog");
    const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (devNull >= 0) {
        ::dup2(devNull, STDIN_FILENO);
        ::dup2(devNull, STDOUT_FILENO);
    }
    for (int fd = 3; fd < 1024; ++fd)
        if (fd != testGone)
            ::close(fd);
    // The write end lives in the test alone (close-on-exec keeps it from what the test starts): the read
    // ends when the test has ended.
    char byte;
    while (::read(testGone, &byte, 1) != 0 && errno == EINTR) { }
    endMarked(entry);
    ::_exit(0);
}

void startHelperWatchdog()
{
    char token[64];
    std::snprintf(token, sizeof token, "%d-%llx-%llx", int(::getpid()),
                  static_cast<unsigned long long>(::time(nullptr)),
                  static_cast<unsigned long long>(std::random_device()()) << 32 | std::random_device()());
    if (::setenv(HelperMarkVariable, token, 1) != 0)
        return;
    static char entry[128];
    std::snprintf(entry, sizeof entry, "%s=%s", HelperMarkVariable, token);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return;
    // Forked twice, so the watchdog is not in the test's process tree: a runner that ends the whole tree
    // at a time-out leaves it to sweep up what escaped the tree.
    const pid_t middle = ::fork();
    if (middle == 0) {
        ::close(fds[1]);
        if (::fork() == 0)
            watchHelpers(fds[0], entry);
        ::_exit(0);
    }
    ::close(fds[0]);
    if (middle > 0)
        ::waitpid(middle, nullptr, 0);
    else
        ::close(fds[1]);
}

} // namespace

void prepareEnvironment()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!root) {
        startHelperWatchdog();
        root = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/vardello-test-XXXXXX"));
        QDir().mkpath(root->path() + QStringLiteral("/appdata"));
        QDir().mkpath(root->path() + QStringLiteral("/config"));
    }
    qputenv("VARDELLO_APPDATA", QFile::encodeName(root->path() + QStringLiteral("/appdata")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root->path() + QStringLiteral("/config")));
    // No sound reaches the machine's own sound server: tests that listen start a private one.
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER"))
        qputenv("PULSE_SERVER",
                QFile::encodeName(QStringLiteral("unix:") + root->path() + QStringLiteral("/no-sound-server")));
    // Neither the machine's system bus (logind) nor its chronyd: tests that need them start private ones.
    if (qEnvironmentVariableIsEmpty("DBUS_SYSTEM_BUS_ADDRESS"))
        qputenv("DBUS_SYSTEM_BUS_ADDRESS",
                QFile::encodeName(QStringLiteral("unix:path=") + root->path() + QStringLiteral("/no-system-bus")));
    if (qEnvironmentVariableIsEmpty("VARDELLO_CHRONY_SOCKET"))
        qputenv("VARDELLO_CHRONY_SOCKET", QFile::encodeName(root->path() + QStringLiteral("/no-chronyd.sock")));
    // No monitor plug-in unless a test asks for one: the real SNMP module would poll and open the trap
    // port of the machine in every test that builds a main window.
    if (qEnvironmentVariableIsEmpty("VARDELLO_MODULE_DIR")) {
        QDir().mkpath(root->path() + QStringLiteral("/no-modules"));
        qputenv("VARDELLO_MODULE_DIR", QFile::encodeName(root->path() + QStringLiteral("/no-modules")));
    }
}

QString tempRoot()
{
    prepareEnvironment();
    return root->path();
}

QString freshAppData()
{
    const QString path = tempRoot() + QStringLiteral("/appdata-%1").arg(++freshCounter);
    QDir().mkpath(path);
    qputenv("VARDELLO_APPDATA", QFile::encodeName(path));
    return path;
}

void stopProcess(QProcess &process, int graceMs)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(graceMs)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

QString binDir()
{
    return QStringLiteral(VARDELLO_BINARY_DIR "/bin");
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray fileHash(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                       : QByteArray();
}

QMap<QString, QByteArray> folderHashes(const QString &folder)
{
    QMap<QString, QByteArray> result;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        result.insert(QDir(folder).relativeFilePath(path), fileHash(path));
    }
    return result;
}

void addLanguageFolderRows()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("folder");
    QTest::newRow("English") << 0 << "en_uk";
    QTest::newRow("simplified Chinese") << 1 << "ch_s";
    QTest::newRow("traditional Chinese") << 2 << "ch_s";
    QTest::newRow("Japanese") << 3 << "jp";
}

namespace {
std::atomic<int> skips{0};
}

void noteSkip()
{
    ++skips;
}

int exitCode(int qtestResult)
{
    return qtestResult == 0 && skips > 0 ? SkippedExitCode : qtestResult;
}

QString shotDir(const QString &topic)
{
    const QString dir = QStringLiteral(VARDELLO_BINARY_DIR "/shots/") + topic;
    QDir().mkpath(dir);
    return dir;
}

namespace {

qint64 statusKiB(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

} // namespace

qint64 residentKiB()
{
    return statusKiB("VmRSS:");
}

qint64 peakResidentKiB()
{
    return statusKiB("VmHWM:");
}

bool underCi()
{
    return !qEnvironmentVariableIsEmpty("CI");
}

AsOtherUser::AsOtherUser()
{
    if (::geteuid() != 0)
        return;
    const passwd *nobody = ::getpwnam("nobody");
    const uid_t uid = nobody ? nobody->pw_uid : 65534;
    ::setfsuid(uid);
    // setfsuid answers with the previous value whatever happened: ask again to know.
    m_active = ::setfsuid(uid) == static_cast<int>(uid);
}

AsOtherUser::~AsOtherUser()
{
    if (::geteuid() == 0)
        ::setfsuid(0);
}

bool setImmutable(const QString &path, bool on)
{
    return QProcess::execute(QStringLiteral("chattr"), {on ? QStringLiteral("+i") : QStringLiteral("-i"), path}) == 0;
}

bool enterOwnNetworkNamespace(QString *why)
{
    const auto fail = [why](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (::geteuid() != 0)
        return fail(QStringLiteral("a network namespace of its own needs root"));
    if (::unshare(CLONE_NEWNET) != 0)
        return fail(QStringLiteral("unshare(CLONE_NEWNET): ") + QString::fromLocal8Bit(strerror(errno)));
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    const bool up = fd >= 0 && ::ioctl(fd, SIOCGIFFLAGS, &request) == 0
        && (request.ifr_flags |= IFF_UP, ::ioctl(fd, SIOCSIFFLAGS, &request) == 0);
    const QString error = QString::fromLocal8Bit(strerror(errno));
    if (fd >= 0)
        ::close(fd);
    return up ? true : fail(QStringLiteral("loopback of the new namespace stays down: ") + error);
}

namespace {

qint64 cpuNs(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

} // namespace

qint64 processCpuNs()
{
    return cpuNs(CLOCK_PROCESS_CPUTIME_ID);
}

qint64 threadCpuNs()
{
    return cpuNs(CLOCK_THREAD_CPUTIME_ID);
}

} // namespace vtest
