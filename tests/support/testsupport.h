#pragma once
// Shared test fixture: every test process runs in its own temporary application-data folder and XDG
// config folder, so no test ever touches the machine's real data folder or autostart entries.

#include <QMap>
#include <QProcess>
#include <QString>
#include <QTest>

#include <sys/types.h>

// The application object follows what the test links: tests of logic never bring in Qt Widgets.
#if defined(QT_WIDGETS_LIB)
#include <QApplication>
#define VARDELLO_TEST_APP QApplication
#elif defined(QT_GUI_LIB)
#include <QGuiApplication>
#define VARDELLO_TEST_APP QGuiApplication
#else
#include <QCoreApplication>
#define VARDELLO_TEST_APP QCoreApplication
#endif

namespace vtest {

// Creates the process's temporary root and points VARDELLO_APPDATA and XDG_CONFIG_HOME into it, and
// VARDELLO_MODULE_DIR at an empty folder, PULSE_SERVER, DBUS_SYSTEM_BUS_ADDRESS and VARDELLO_CHRONY_SOCKET
// at no server, unless the caller chose them.
// Also selects the offscreen platform unless the caller chose one. Called by VARDELLO_TEST_MAIN before the
// application object exists.
void prepareEnvironment();

// The process's temporary root folder (removed when the process ends).
QString tempRoot();

// Points VARDELLO_APPDATA at a new, empty folder under the temporary root and returns it. Use it where a
// test needs a fresh data folder (then call Globa::initPaths again).
QString freshAppData();

// Absolute path of the program's executable folder in the build tree.
QString binDir();

// Ends a process the test started: SIGTERM, then SIGKILL when it has not ended after `graceMs`.
void stopProcess(QProcess &process, int graceMs = 5000);

// <build>/shots/<topic>, created: where tests keep the screenshots people look at.
QString shotDir(const QString &topic);

// Resident and peak resident memory of this process, in KiB; -1 when the system does not tell.
qint64 residentKiB();
qint64 peakResidentKiB();

// Whole content of a file (empty when it cannot be read) and its SHA-256, to show a file was left untouched.
QByteArray readFile(const QString &path);
QByteArray fileHash(const QString &path);
// Every file below the folder (hidden ones too), by its path relative to the folder, with its SHA-256.
QMap<QString, QByteArray> folderHashes(const QString &folder);

// Test data: the values of Globa::language with the sound folder of each, as columns "language" (int)
// and "folder" (QString).
void addLanguageFolderRows();

// Skips. QtTest exits 0 after a skip, which CTest would show as a pass: a run that passed with a case
// skipped exits with SkippedExitCode instead, which CTest shows as "Skipped" (SKIP_RETURN_CODE).
constexpr int SkippedExitCode = 77;
void noteSkip();
int exitCode(int qtestResult);
// True under CI (the variable CI is set), which has root, namespaces, chattr and a display.
bool underCi();

// For the object's life, file access from this thread is checked as user nobody's (the file-system uid,
// which also takes away root's right to read and write past permissions). Nothing for a user who is
// not root: permissions already bind them.
class AsOtherUser
{
public:
    AsOtherUser();
    ~AsOtherUser();
    AsOtherUser(const AsOtherUser &) = delete;
    AsOtherUser &operator=(const AsOtherUser &) = delete;
    bool active() const { return m_active; }

private:
    bool m_active = false;
};

// chattr +i / -i: the one way to make a file unwritable for root too. False where the file system
// has no such flag.
bool setImmutable(const QString &path, bool on);

// Moves this process into a network namespace of its own with loopback up: fixed ports (465, 162) are
// then the test's alone, and nothing it binds is seen from the machine. Root only; call it before any
// thread starts (a thread that already runs stays where it is; threads and processes started later
// follow). False with the reason in *why when it cannot.
bool enterOwnNetworkNamespace(QString *why = nullptr);

// A process found by its mark, held by a process file descriptor until released.
struct Marked {
    pid_t pid;
    int pidfd;
    char name[20];
};
// The processes (other than this one) whose environment holds `entry` ("NAME=value") exactly, at most
// `capacity`; their number. An id read from /proc may be another process's once its own has ended: each
// process is held before its mark is read and signalled only through what holds it, so a process that
// ended after it was found is never signalled, nor whatever took its id. Plain system calls only (the
// helpers' watchdog runs them in a process forked from one with threads).
int findMarked(const char *entry, Marked *found, int capacity);
// False when the process has ended (or the signal is refused).
bool signalMarked(const Marked &process, int signalNumber);
void releaseMarked(Marked *found, int count);

// CPU time of the whole process and of the calling thread, in nanoseconds.
qint64 processCpuNs();
qint64 threadCpuNs();

} // namespace vtest

// Skips a case that needs what this machine lacks (root, namespaces, chattr, a display). Under CI,
// which has all of them, that is a failure naming the reason.
#define VTEST_SKIP(reason)                                                                                   \
    do {                                                                                                     \
        const QString vtestSkipReason_ = (reason);                                                           \
        if (vtest::underCi())                                                                                \
            QFAIL(qPrintable(QStringLiteral("CI must run this case: ") + vtestSkipReason_));                 \
        vtest::noteSkip();                                                                                   \
        QSKIP(qPrintable(vtestSkipReason_));                                                                 \
    } while (false)

#define VARDELLO_TEST_MAIN(TestObject)                                                                       \
    int main(int argc, char *argv[])                                                                        \
    {                                                                                                        \
        vtest::prepareEnvironment();                                                                         \
        VARDELLO_TEST_APP app(argc, argv);                                                                   \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                             \
        TestObject tc;                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return vtest::exitCode(QTest::qExec(&tc, argc, argv));                                               \
    }
