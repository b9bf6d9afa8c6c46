#include "logrecorder.h"
#include "platform/owneronly.h"
#include "platform/platform.h"
#include "platform/registry.h"
#include "testsupport.h"
#include "zqutil/outputmessage.h"
#include "zqutil/pathconfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

class TestPlatform : public QObject
{
    Q_OBJECT
private slots:
    // Existing entries are tightened (one log line), links are left alone, and what is created later is
    // owner-only whatever the umask.
    void ownerOnlyFolder()
    {
        const QString root = vtest::freshAppData();
        const QString dir = root + QStringLiteral("/Brenmoor/Vardello");
        const QString outside = root + QStringLiteral("/outside.txt");
        const mode_t oldMask = ::umask(022);
        auto modeOf = [](const QString &path) {
            struct stat st {};
            return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 07777u;
        };
        auto touch = [](const QString &path, mode_t mode) {
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.close();
            ::chmod(QFile::encodeName(path).constData(), mode);
        };
        QVERIFY(QDir().mkpath(dir + QStringLiteral("/Real/log")));
        ::chmod(QFile::encodeName(dir).constData(), 0755);
        touch(dir + QStringLiteral("/param.ini"), 0644);
        touch(dir + QStringLiteral("/Real/log/Vardello.log"), 0664);
        touch(dir + QStringLiteral("/tool.sh"), 0755);
        touch(dir + QStringLiteral("/already.db"), 0600);
        touch(outside, 0644);
        QVERIFY(QFile::link(outside, dir + QStringLiteral("/link")));

        {
            vtest::LogRecorder log(false);
            QVERIFY(platform::makeOwnerOnly(dir));
            QCOMPARE(log.matching(QStringLiteral("made owner-only")).size(), 1);
            QVERIFY(log.lines().first().contains(QStringLiteral(": 6 entries")));
        }
        const struct {
            const char *path;
            unsigned mode;
        } expected[] = {{"", 0700},           {"/Real", 0700},   {"/Real/log", 0700}, {"/param.ini", 0600},
                        {"/Real/log/Vardello.log", 0600}, {"/tool.sh", 0700}, {"/already.db", 0600}};
        for (const auto &e : expected)
            QVERIFY2(modeOf(dir + QLatin1String(e.path)) == e.mode,
                     qPrintable(QStringLiteral("%1: %2").arg(e.path).arg(modeOf(dir + QLatin1String(e.path)), 0, 8)));
        QCOMPARE(modeOf(outside), 0644u);

        // Created afterwards, under umask 022.
        QFile fresh(dir + QStringLiteral("/user.db"));
        QVERIFY(fresh.open(QIODevice::WriteOnly));
        fresh.close();
        QVERIFY(QDir().mkpath(dir + QStringLiteral("/datalog/2026")));
        QCOMPARE(modeOf(dir + QStringLiteral("/user.db")), 0600u);
        QCOMPARE(modeOf(dir + QStringLiteral("/datalog")), 0700u);
        QCOMPARE(modeOf(dir + QStringLiteral("/datalog/2026")), 0700u);

        // Nothing left to tighten: no line.
        {
            vtest::LogRecorder log(false);
            QVERIFY(platform::makeOwnerOnly(dir));
            QVERIFY(log.matching(QStringLiteral("made owner-only")).isEmpty());
        }
        ::umask(oldMask);
    }

    void appDataFollowsEnvironment()
    {
        const QString dir = vtest::freshAppData();
        QCOMPARE(platform::appDataDir(), QDir::cleanPath(dir));
    }

    // The lock is per open file: a second acquisition, even from this process, is refused.
    void singleInstanceLock()
    {
        const QString dir = vtest::freshAppData() + QStringLiteral("/Brenmoor/Vardello");
        QVERIFY(platform::acquireSingleInstance(dir, QStringLiteral("Vardello")));
        QVERIFY(!platform::acquireSingleInstance(dir, QStringLiteral("Vardello")));
        QVERIFY(platform::acquireSingleInstance(dir, QStringLiteral("Quillby")));
        QVERIFY(platform::acquireSingleInstance(vtest::freshAppData(), QStringLiteral("Vardello")));
    }

    // Another local user cannot hold the lock: the file lies in the owner-only folder and only its owner
    // may open it, whatever the umask; a lock file left wider is narrowed.
    void singleInstanceLockIsPrivate()
    {
        const QString root = vtest::freshAppData();
        const QString dir = root + QStringLiteral("/Brenmoor/Vardello");
        const QString lock = dir + QStringLiteral("/Vardello.lock");
        const mode_t oldMask = ::umask(0);
        QVERIFY(platform::makeOwnerOnly(dir));
        QFile wide(lock);
        QVERIFY(wide.open(QIODevice::WriteOnly));
        wide.close();
        ::chmod(QFile::encodeName(lock).constData(), 0666);
        // The folders above are open to all, as /var/lib is.
        for (const QString &open : {root, root + QStringLiteral("/Brenmoor")})
            ::chmod(QFile::encodeName(open).constData(), 0755);

        QVERIFY(platform::acquireSingleInstance(dir, QStringLiteral("Vardello")));
        ::umask(oldMask);
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(lock).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0600u);
    }

    // Another local user (nobody) tries to hold a shared lock for a while, as a hostile user would: the
    // lock file cannot even be opened. The same attempt on a lock file in an open folder holds, so the
    // refusal is the folder's doing, not a missing tool.
    void otherUserCannotHoldLock()
    {
        if (::geteuid() != 0)
            VTEST_SKIP("acting as another user needs root");
        const QString root = vtest::freshAppData();
        const QString dir = root + QStringLiteral("/Brenmoor/Vardello");
        const QString lock = dir + QStringLiteral("/Vardello.lock");
        const QString open = root + QStringLiteral("/open");
        // A lock file open to all, once in the owner-only folder and once in an open one.
        QVERIFY(platform::makeOwnerOnly(dir));
        QVERIFY(QDir().mkpath(open));
        for (const QString &path : {root, root + QStringLiteral("/Brenmoor"), open})
            ::chmod(QFile::encodeName(path).constData(), 0755);
        // The test's own root is private; nobody may pass through it for this case, as through /var.
        const QByteArray testRoot = QFile::encodeName(vtest::tempRoot());
        ::chmod(testRoot.constData(), 0711);
        const auto closeRoot = qScopeGuard([&testRoot] { ::chmod(testRoot.constData(), 0700); });
        QFile openLock(open + QStringLiteral("/Vardello.lock"));
        for (const QString &file : {lock, openLock.fileName()}) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.close();
            ::chmod(QFile::encodeName(file).constData(), 0666);
        }

        // flock's exit status when it cannot lock: distinct from a failed open or a missing program.
        const int conflict = 42;
        const auto tryAsNobody = [conflict](const QString &file, const QString &command) {
            QProcess other;
            other.setProcessChannelMode(QProcess::MergedChannels);
            other.start(QStringLiteral("runuser"),
                        {QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--"), QStringLiteral("flock"),
                         QStringLiteral("-E"), QString::number(conflict), QStringLiteral("-s"), QStringLiteral("-n"),
                         file, QStringLiteral("sh"), QStringLiteral("-c"), command});
            if (!other.waitForFinished(30000))
                other.kill();
            other.waitForFinished();
            return qMakePair(other.exitCode(), QString::fromLocal8Bit(other.readAll()));
        };
        const auto held = tryAsNobody(openLock.fileName(), QStringLiteral("echo held"));
        QVERIFY2(held.first == 0 && held.second.contains(QStringLiteral("held")), qPrintable(held.second));
        const auto refused = tryAsNobody(lock, QStringLiteral("echo held"));
        QVERIFY2(refused.first != 0 && refused.first != conflict && refused.first != 127, qPrintable(refused.second));
        QVERIFY2(refused.second.contains(QStringLiteral("Permission denied")), qPrintable(refused.second));
        QVERIFY(!refused.second.contains(QStringLiteral("held")));
        QVERIFY(platform::acquireSingleInstance(dir, QStringLiteral("Vardello")));
    }

    // The entry is read back and started as a desktop session starts it (GLib's launcher, without this
    // process's environment): the program runs with the data folder this process uses, whatever the
    // folder's and the program's paths hold.
    void autoStartEntry_data()
    {
        QTest::addColumn<QString>("programFolder");
        QTest::addColumn<QString>("dataFolder"); // VARDELLO_APPDATA, "{root}" the try's folder; "-" unset
        QTest::newRow("plain") << "bin"
                               << "{root}/data";
        QTest::newRow("blanks") << "opt/x y"
                                << "{root}/my data";
        QTest::newRow("shell characters") << "a=b;c&d|e"
                                          << "{root}/$HOME `id` \"q\" 'a' *?#()~<>";
        QTest::newRow("backslashes and percent") << "back\\slash %f"
                                                 << "{root}/100% %u \\n \\\\";
        QTest::newRow("tab and line break") << "t\tab"
                                            << "{root}/line\nbreak";
        QTest::newRow("relative data folder") << "bin"
                                              << "rel/data";
        QTest::newRow("data folder unset") << "opt/x y"
                                           << "-";
    }
    void autoStartEntry()
    {
        QFETCH(QString, programFolder);
        QFETCH(QString, dataFolder);
        const QString root = vtest::tempRoot() + QStringLiteral("/autostart try");
        QDir(root).removeRecursively();
        QVERIFY(QDir().mkpath(root + QLatin1Char('/') + programFolder));
        // A stand-in for the program: it notes its data folder, its path and its argument count.
        const QString program = root + QLatin1Char('/') + programFolder + QStringLiteral("/Vardello");
        const QString started = root + QLatin1Char('/') + programFolder + QStringLiteral("/started");
        {
            QFile script(program);
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\nprintf '%s\\0%s\\0%s\\0' \"${VARDELLO_APPDATA-unset}\" \"$0\" \"$#\" "
                         "> \"$(dirname \"$0\")/started.part\"\n"
                         "mv \"$(dirname \"$0\")/started.part\" \"$(dirname \"$0\")/started\"\n");
            QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        const QByteArray saved = qgetenv("VARDELLO_APPDATA");
        const auto restore = qScopeGuard([&] { qputenv("VARDELLO_APPDATA", saved); });
        QString expected = QStringLiteral("unset");
        if (dataFolder == QLatin1String("-")) {
            qunsetenv("VARDELLO_APPDATA");
        } else {
            const QString folder = QString(dataFolder).replace(QLatin1String("{root}"), root);
            qputenv("VARDELLO_APPDATA", QFile::encodeName(folder));
            expected = QDir::current().absoluteFilePath(folder);
        }

        const QString path = platform::autoStartEntryPath(QStringLiteral("Vardello"));
        QVERIFY(path.startsWith(QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"))));
        QVERIFY(platform::setAutoStart(QStringLiteral("Vardello"), program, true));
        const QList<QByteArray> lines = vtest::readFile(path).split('\n');
        QCOMPARE(lines.first(), QByteArray("[Desktop Entry]"));
        QVERIFY(lines.contains("Type=Application"));
        int execLines = 0;
        for (const QByteArray &line : lines)
            execLines += line.startsWith("Exec=") ? 1 : 0;
        QCOMPARE(execLines, 1);

        QProcess launcher;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("VARDELLO_APPDATA"));
        launcher.setProcessEnvironment(env);
        launcher.start(QStringLiteral("/usr/bin/python3"),
                       {QStringLiteral(VARDELLO_SOURCE_DIR "/tests/libs/platform/launchentry.py"), path});
        QVERIFY(launcher.waitForFinished(30000));
        QVERIFY2(launcher.exitCode() == 0, launcher.readAllStandardError().constData());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(started), 15000);
        const QList<QByteArray> seen = vtest::readFile(started).split('\0');
        QCOMPARE(seen.size(), 4);
        QCOMPARE(QFile::decodeName(seen.at(0)), expected);
        QCOMPARE(QFile::decodeName(seen.at(1)), program);
        QCOMPARE(seen.at(2), QByteArray("0"));

        QVERIFY(platform::setAutoStart(QStringLiteral("Vardello"), QString(), false));
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(platform::setAutoStart(QStringLiteral("Vardello"), QString(), false));
    }

    void registryStore()
    {
        vtest::freshAppData();
        const QString key = QStringLiteral("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\W32Time\\Config");
        QVERIFY(!platform::Registry::contains(key, QStringLiteral("AnnounceFlags")));
        QCOMPARE(platform::Registry::value(key, QStringLiteral("AnnounceFlags"), 3).toInt(), 3);
        platform::Registry::setValue(key, QStringLiteral("AnnounceFlags"), 5);
        QCOMPARE(platform::Registry::value(key, QStringLiteral("AnnounceFlags")).toInt(), 5);
        QVERIFY(QFileInfo::exists(platform::Registry::storePath()));
        platform::Registry::remove(key, QStringLiteral("AnnounceFlags"));
        QVERIFY(!platform::Registry::contains(key, QStringLiteral("AnnounceFlags")));
    }

    // What the console acts on is written by its user only: folder and file owner-only under umask 000,
    // and a store found wider is narrowed.
    void registryStoreIsOwnerOnly()
    {
        vtest::freshAppData();
        const QString key = QStringLiteral("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\W32Time\\Config");
        const QString path = platform::Registry::storePath();
        const auto modeOf = [](const QString &p) {
            struct stat st {};
            return ::stat(QFile::encodeName(p).constData(), &st) == 0 ? (st.st_mode & 0777) : 0777u;
        };
        const mode_t oldMask = ::umask(0);
        platform::Registry::setValue(key, QStringLiteral("AnnounceFlags"), 5);
        QCOMPARE(modeOf(path), 0600u);
        QCOMPARE(modeOf(QFileInfo(path).absolutePath()), 0700u);

        ::chmod(QFile::encodeName(path).constData(), 0666);
        ::chmod(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), 0777);
        QCOMPARE(platform::Registry::value(key, QStringLiteral("AnnounceFlags")).toInt(), 5);
        platform::Registry::setValue(key, QStringLiteral("AnnounceFlags"), 10);
        ::umask(oldMask);
        QCOMPARE(modeOf(path), 0600u);
        QCOMPARE(modeOf(QFileInfo(path).absolutePath()), 0700u);
        QCOMPARE(platform::Registry::value(key, QStringLiteral("AnnounceFlags")).toInt(), 10);
    }

    void logLinesAndRotation()
    {
        PathConfig::initPath(vtest::freshAppData() + QStringLiteral("/Real"));
        QCoreApplication::setApplicationName(QStringLiteral("logtest"));
        const QString path = zq::logFilePath();
        QVERIFY(path.endsWith(QStringLiteral("/Real/log/logtest.log")));
        qInstallMessageHandler(zq::outputMessage);
        qInfo() << "user quit";
        qWarning() << "something failed";
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().split('\n');
        f.close();
        QVERIFY(lines.size() >= 2);
        QVERIFY(lines[0].contains("[info]"));
        QVERIFY(lines[0].endsWith("user quit"));
        QVERIFY(lines[1].contains("[warning]"));
        QVERIFY(QRegExp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} .*")).exactMatch(QString::fromUtf8(lines[0])));

        // A message is one line whatever it holds: a box's second line, or a line feed, carriage return or
        // line separator in a text of a file's choosing, is written as its code, never as a line that
        // starts where the text wants.
        const QString forged = QStringLiteral("2026-01-01 00:00:00.000 [info] forged");
        for (const QString &breaker :
             {QStringLiteral("\n"), QStringLiteral("\r\n"), QStringLiteral("\r"), QStringLiteral("\v"),
              QStringLiteral("\f"), QString(QChar(0x85)), QString(QChar(0x2028)), QString(QChar(0x2029))})
            qWarning().noquote() << QStringLiteral("message box answered 1024: [Vardello] Please select right file")
                    + breaker + forged;
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> all = f.readAll().split('\n');
        f.close();
        QCOMPARE(all.size(), 2 + 8 + 1);
        const QRegularExpression oneLine(QStringLiteral(
            "\\A\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} \\[warning\\] message box answered 1024: "
            "\\[Vardello\\] Please select right file(U\\+[0-9A-F]{4})+2026-01-01 00:00:00\\.000 \\[info\\] forged\\z"));
        for (int i = 2; i < 10; ++i)
            QVERIFY2(oneLine.match(QString::fromUtf8(all.at(i))).hasMatch(), all.at(i).constData());

        // Far more than the bound is written: the files stay bounded in size and number.
        const QString big(1000, QLatin1Char('x'));
        for (int i = 0; i < 3 * int(zq::logRotateBytes / 1000) + 10; ++i)
            qDebug().noquote() << big;
        qInstallMessageHandler(nullptr);
        qint64 total = 0;
        const QFileInfoList files = QDir(QFileInfo(path).absolutePath()).entryInfoList(QDir::Files);
        for (const QFileInfo &fi : files) {
            QVERIFY(fi.size() <= zq::logRotateBytes);
            total += fi.size();
        }
        QVERIFY(files.size() <= zq::logKeptFiles);
        QVERIFY(total <= zq::logKeptFiles * zq::logRotateBytes);
    }
};

VARDELLO_TEST_MAIN(TestPlatform)
#include "tst_platform.moc"
