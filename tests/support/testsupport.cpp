#include "testsupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>

#include <atomic>
#include <memory>

#include <net/if.h>
#include <pwd.h>
#include <sched.h>
#include <sys/fsuid.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vtest {

namespace {
std::unique_ptr<QTemporaryDir> root;
int freshCounter = 0;
} // namespace

void prepareEnvironment()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!root) {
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
