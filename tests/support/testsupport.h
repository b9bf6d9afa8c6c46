#pragma once
// Shared test fixture: every test process runs in its own temporary application-data folder and XDG
// config folder, so no test ever touches the machine's real data folder or autostart entries.

#include <QProcess>
#include <QString>
#include <QTest>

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

// Whole content of a file (empty when it cannot be read) and its SHA-256, to show a file was left untouched.
QByteArray readFile(const QString &path);
QByteArray fileHash(const QString &path);

// Test data: the values of Globa::language with the sound folder of each, as columns "language" (int)
// and "folder" (QString).
void addLanguageFolderRows();

} // namespace vtest

#define VARDELLO_TEST_MAIN(TestObject)                                                                       \
    int main(int argc, char *argv[])                                                                        \
    {                                                                                                        \
        vtest::prepareEnvironment();                                                                         \
        VARDELLO_TEST_APP app(argc, argv);                                                                   \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                             \
        TestObject tc;                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }
