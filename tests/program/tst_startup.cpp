// The program as a process: the language chosen from the system locale, the refusal of a second
// instance next to a running one, and the automatic login on the next start.

#include "core/state/globa.h"
#include "core/state/transfer.h"
#include "platform/platform.h"
#include "testsupport.h"
#include "zqutil/mycrypt.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

namespace {

const QString refusalLine = QStringLiteral("message box answered 1024: [Error] Program is running.");

// Starts Vardello offscreen in its own data folder, with a chosen locale and optional box answers.
// A launcher (a program and its arguments) runs it when given.
std::unique_ptr<QProcess> startProgram(const QString &appData, const QString &locale = QStringLiteral("en_US.UTF-8"),
                                       const QString &answer = QString(), const QStringList &launcher = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &key : env.keys())
        if (key == QLatin1String("LANG") || key == QLatin1String("LANGUAGE") || key.startsWith(QLatin1String("LC_")))
            env.remove(key);
    env.insert(QStringLiteral("LC_ALL"), locale);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VARDELLO_APPDATA"), appData);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), appData + QStringLiteral("/config"));
    env.remove(QStringLiteral("VARDELLO_MSGBOX_ANSWER"));
    if (!answer.isNull())
        env.insert(QStringLiteral("VARDELLO_MSGBOX_ANSWER"), answer);
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::SeparateChannels);
    const QString program = vtest::binDir() + QStringLiteral("/Vardello");
    if (launcher.isEmpty())
        p->start(program, QStringList());
    else
        p->start(launcher.first(), launcher.mid(1) + QStringList{program});
    return p;
}

QString dataDirOf(const QString &appData)
{
    return appData + QStringLiteral("/Brenmoor/Vardello/");
}

// The process that holds the instance lock of a data folder, from the kernel's lock table; 0 for none.
qint64 lockHolder(const QString &appData)
{
    struct stat st;
    const QByteArray path = QFile::encodeName(dataDirOf(appData) + QStringLiteral("Vardello.lock"));
    if (::stat(path.constData(), &st) != 0)
        return 0;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : locks.readAll().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() < 6 || f.at(1) != "FLOCK")
            continue;
        if (f.at(5).split(':').value(2).toULongLong() == static_cast<unsigned long long>(st.st_ino))
            return f.at(4).toLongLong();
    }
    return 0;
}

// A new data folder whose stored credentials a previous run with "Automatic login" would have left.
QString withStoredLogin(const QString &password)
{
    const QString appData = vtest::freshAppData();
    Globa::initPaths();
    Globa globa;
    Globa::sysParam.sys4 = 1;
    Globa::sysParam.sys5 = QStringLiteral("admin");
    Globa::sysParam.sys6 = MyCrypt::Encrypt(password, QString(), 1);
    Globa::SaveGlobaToFile();
    return appData;
}

QString allOutput(QProcess &p)
{
    return QString::fromUtf8(p.readAllStandardError());
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

    QString lockedAppData;

private slots:
    void initTestCase()
    {
        // One data folder whose lock this test process holds, so every program started on it stops at the
        // instance check, after choosing its language.
        lockedAppData = vtest::freshAppData();
        QVERIFY(platform::acquireSingleInstance(dataDirOf(lockedAppData), QStringLiteral("Vardello")));
        QCOMPARE(lockHolder(lockedAppData), QCoreApplication::applicationPid());
    }

    void localeChoice_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("refusal");
        const QString en = QStringLiteral("[Error] Program is running.");
        const QString cn = QStringLiteral("[错误] 程序正在运行。");
        const QString tw = QStringLiteral("[錯誤] 程式正在執行。");
        QTest::newRow("simplified Chinese") << "zh_CN.UTF-8" << 1 << cn;
        QTest::newRow("simplified, lower case") << "zh_cn" << 1 << cn;
        QTest::newRow("simplified, upper case") << "ZH_CN" << 1 << cn;
        QTest::newRow("traditional Chinese") << "zh_TW.UTF-8" << 2 << tw;
        QTest::newRow("traditional, script named") << "zh_Hant_TW" << 2 << tw;
        QTest::newRow("Hong Kong Chinese") << "zh_HK.UTF-8" << 0 << en;
        QTest::newRow("Singapore Chinese") << "zh_SG" << 0 << en;
        QTest::newRow("US English") << "en_US.UTF-8" << 0 << en;
        QTest::newRow("German") << "de_DE.UTF-8" << 0 << en;
        QTest::newRow("C locale") << "C" << 0 << en;
    }
    void localeChoice()
    {
        QFETCH(QString, locale);
        QFETCH(int, language);
        QFETCH(QString, refusal);
        auto p = startProgram(lockedAppData, locale, QStringLiteral("ok"));
        QVERIFY(p->waitForFinished(30000));
        const QString out = allOutput(*p);
        QCOMPARE(p->exitStatus(), QProcess::NormalExit);
        QCOMPARE(p->exitCode(), 0);
        QVERIFY2(out.contains(QStringLiteral(", language %1\n").arg(language)), qPrintable(out));
        // The translator is installed before the instance check, so the refusal is already translated.
        QVERIFY2(out.contains(QStringLiteral("message box answered 1024: ") + refusal), qPrintable(out));
        QCOMPARE(out.count(QStringLiteral("message box answered")), 1);
        QVERIFY(!out.contains(QStringLiteral("program start")));
    }

    // A second start shows one refusal, ends with 0, and leaves the running one alone.
    void secondInstanceRefused()
    {
        const QString appData = vtest::freshAppData();
        auto first = startProgram(appData);
        QVERIFY(first->waitForStarted(10000));
        QTRY_COMPARE_WITH_TIMEOUT(lockHolder(appData), first->processId(), 20000);
        const QString param = dataDirOf(appData) + QStringLiteral("param.ini");
        const QByteArray paramBefore = vtest::fileHash(param);
        const QByteArray usersBefore = vtest::fileHash(dataDirOf(appData) + QStringLiteral("user.db"));

        auto second = startProgram(appData, QStringLiteral("en_US.UTF-8"), QStringLiteral("ok"));
        QVERIFY(second->waitForFinished(30000));
        const QString out = allOutput(*second);
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(out.count(refusalLine), 1);
        QCOMPARE(out.count(QStringLiteral("message box answered")), 1);

        QCOMPARE(first->state(), QProcess::Running);
        QCOMPARE(lockHolder(appData), first->processId());
        QCOMPARE(vtest::fileHash(param), paramBefore);
        QCOMPARE(vtest::fileHash(dataDirOf(appData) + QStringLiteral("user.db")), usersBefore);
        QVERIFY(!allOutput(*first).contains(QStringLiteral("message box")));

        first->kill();
        QVERIFY(first->waitForFinished(10000));
        // The kernel drops the lock with the process: the next start runs again.
        QCOMPARE(lockHolder(appData), qint64(0));
    }

    // A first start under the usual umask leaves the data folder and the files holding credentials
    // owner-only.
    void firstStartOwnerOnly()
    {
        const QString appData = vtest::freshAppData();
        const mode_t oldMask = ::umask(022);
        auto p = startProgram(appData);
        ::umask(oldMask);
        QVERIFY(p->waitForStarted(10000));
        const QString dir = dataDirOf(appData);
        const QStringList files{QStringLiteral("usm_users.db"), QStringLiteral("user.db"), QStringLiteral("param.ini")};
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(files.begin(), files.end(),
                                             [&](const QString &f) { return QFile::exists(dir + f); }),
                                 20000);
        auto modeOf = [](const QString &path) {
            struct stat st {};
            return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 07777u;
        };
        QCOMPARE(modeOf(dir), 0700u);
        for (const QString &f : files)
            QVERIFY2(modeOf(dir + f) == 0600u, qPrintable(QStringLiteral("%1: %2").arg(f).arg(modeOf(dir + f), 0, 8)));
        p->kill();
        QVERIFY(p->waitForFinished(10000));
    }

    void autoLoginOnStart_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<QString>("authority");
        QTest::newRow("stored credentials match") << "jzjsh" << "en_US.UTF-8" << true << "Administrator";
        // The authority names follow the chosen language.
        QTest::newRow("simplified Chinese") << "jzjsh" << "zh_CN.UTF-8" << true << QStringLiteral("管理员");
        QTest::newRow("password changed since") << "old-password" << "en_US.UTF-8" << false << QString();
    }
    void autoLoginOnStart()
    {
        QFETCH(QString, password);
        QFETCH(QString, locale);
        QFETCH(bool, loggedIn);
        QFETCH(QString, authority);
        const QString appData = withStoredLogin(password);
        auto p = startProgram(appData, locale, QStringLiteral("ok"));
        QVERIFY(p->waitForStarted(10000));
        QString out;
        const QString started = QStringLiteral("[admin][%1],program start").arg(authority);
        const QString wrong = QStringLiteral("message box answered 1024: [Vardello] Account or password wrong!");
        QTRY_VERIFY_WITH_TIMEOUT((out += allOutput(*p), out.contains(loggedIn ? started : wrong)), 20000);
        QTest::qWait(300);
        out += allOutput(*p);
        QCOMPARE(p->state(), QProcess::Running);
        QSettings ini(dataDirOf(appData) + QStringLiteral("param.ini"), QSettings::IniFormat);
        if (loggedIn) {
            QVERIFY(!out.contains(QStringLiteral("message box")));
            QCOMPARE(ini.value(QStringLiteral("sys4")).toInt(), 1);
        } else {
            // One box, automatic login switched off in the file, and the dialog waits for the user.
            QCOMPARE(out.count(QStringLiteral("message box answered")), 1);
            QVERIFY(!out.contains(QStringLiteral("program start")));
            QCOMPARE(ini.value(QStringLiteral("sys4")).toInt(), 0);
        }
        p->kill();
        QVERIFY(p->waitForFinished(10000));
    }

    // Two installations: settings and recipients exported on one are in effect on the other after an
    // import, a quit and a new start; the automatic login sealed with the first one's key ends at the
    // login dialog of the second.
    void settingsCarriedToAnotherInstallation()
    {
        const QList<QStringList> mailTo{{QStringLiteral("ops@example.org"), QStringLiteral("1/2/5")}};
        const QList<QStringList> smsTo{{QStringLiteral("+4912345"), QStringLiteral("3")}};
        const auto clearLists = [] {
            Globa::emailSetting.receivers.clear();
            Globa::smsSettings.phones.clear();
        };
        const QString carried = vtest::tempRoot() + QStringLiteral("/carried.ovcx");
        vtest::freshAppData();
        Globa::initPaths();
        clearLists();
        {
            Globa globa;
            Globa::sysParam.sys2 = 17;
            Globa::sysParam.sys4 = 1;
            Globa::sysParam.sys5 = QStringLiteral("admin");
            Globa::sysParam.sys6 = MyCrypt::Encrypt(QStringLiteral("jzjsh"), QString(), 1);
            Globa::emailSetting.receivers = mailTo;
            Globa::smsSettings.phones = smsTo;
            Globa::SaveGlobaToFile();
            Globa::saveReceivers(1);
            Globa::saveReceivers(2);
            QCOMPARE(transfer::exportSettings(carried), 0);
        }

        const QString other = vtest::freshAppData();
        Globa::initPaths();
        clearLists();
        {
            Globa globa;
            Globa::SaveGlobaToFile();
            QCOMPARE(transfer::importSettings(carried), 0);
            Globa::settingsImported = true;
            // The quit's save.
            Globa::SaveGlobaToFile();
        }
        clearLists();
        Globa::settingsImported = false;
        {
            Globa globa;
            QCOMPARE(Globa::sysParam.sys2, 17);
            QCOMPARE(Globa::emailSetting.receivers, mailTo);
            QCOMPARE(Globa::smsSettings.phones, smsTo);
            QCOMPARE(MyCrypt::Decrypt(Globa::sysParam.sys6, QString(), 1), QString());
        }

        auto p = startProgram(other, QStringLiteral("en_US.UTF-8"), QStringLiteral("ok"));
        QVERIFY(p->waitForStarted(10000));
        QString out;
        const QString wrong = QStringLiteral("message box answered 1024: [Vardello] Account or password wrong!");
        QTRY_VERIFY_WITH_TIMEOUT((out += allOutput(*p), out.contains(wrong)), 20000);
        QTest::qWait(300);
        out += allOutput(*p);
        QCOMPARE(p->state(), QProcess::Running);
        QVERIFY(!out.contains(QStringLiteral("program start")));
        // The program wrote back what it loaded: the carried settings, automatic login switched off.
        QSettings ini(dataDirOf(other) + QStringLiteral("param.ini"), QSettings::IniFormat);
        QCOMPARE(ini.value(QStringLiteral("sys2")).toInt(), 17);
        QCOMPARE(ini.value(QStringLiteral("sys4")).toInt(), 0);
        p->kill();
        QVERIFY(p->waitForFinished(10000));
    }

    // A data folder the program can neither read nor write in is named, with what is wrong, in a box and
    // on standard error; the program ends with status 1 before the login and takes no lock.
    void unusableDataFolder_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("owned by another user") << "owner"
                                               << "Permission denied (owned by nobody)";
        QTest::newRow("new, on a read-only mount") << "read-only"
                                                   << "Read-only file system";
        QTest::newRow("new, on a file system without a free block") << "full"
                                                                    << "No space left on device";
        // The log folder lies below it: nothing of the program goes where the link leads.
        QTest::newRow("Real/ a link to a folder outside") << "link"
                                                          << "a link to ";
    }
    void unusableDataFolder()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        if (::geteuid() != 0)
            VTEST_SKIP("another owner and a read-only mount need root");
        const QString appData = vtest::freshAppData();
        const QString dir = dataDirOf(appData);
        QStringList launcher;
        const QString outside = appData + QStringLiteral("/outside");
        if (kind == QLatin1String("link")) {
            Globa::initPaths();
            {
                Globa globa;
            }
            QVERIFY(QDir(dir + QStringLiteral("Real")).removeRecursively());
            QVERIFY(QDir().mkpath(outside));
            QVERIFY(QFile::link(outside, dir + QStringLiteral("Real")));
        } else if (kind == QLatin1String("owner")) {
            // A data folder made by a first start, then handed to another user; the program runs as root
            // without root's right to pass permissions, as any other user would.
            Globa::initPaths();
            {
                Globa globa;
            }
            QCOMPARE(QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("nobody"), dir}),
                     0);
            launcher = QStringList{QStringLiteral("setpriv"), QStringLiteral("--bounding-set"),
                                   QStringLiteral("-dac_override,-dac_read_search,-fowner")};
        } else if (kind == QLatin1String("read-only")) {
            launcher = QStringList{QStringLiteral("unshare"),
                                   QStringLiteral("-m"),
                                   QStringLiteral("sh"),
                                   QStringLiteral("-c"),
                                   QStringLiteral("mount -t tmpfs -o ro tmpfs \"$0\" && exec \"$1\""),
                                   appData};
        } else {
            // Filled to the last block; folders and empty files can still be made.
            launcher = QStringList{QStringLiteral("unshare"),
                                   QStringLiteral("-m"),
                                   QStringLiteral("sh"),
                                   QStringLiteral("-c"),
                                   QStringLiteral("mount -t tmpfs -o size=64k tmpfs \"$0\" || exit 90\n"
                                                  "cat /dev/zero > \"$0/filler\" 2>/dev/null\n"
                                                  ": > \"$0/empty\" && mkdir \"$0/folder\" || exit 91\n"
                                                  "exec \"$1\""),
                                   appData};
        }
        const auto before = vtest::folderHashes(dir);

        auto p = startProgram(appData, QStringLiteral("en_US.UTF-8"), QStringLiteral("ok"), launcher);
        QVERIFY(p->waitForFinished(30000));
        const QString out = allOutput(*p);
        QCOMPARE(p->exitStatus(), QProcess::NormalExit);
        QCOMPARE(p->exitCode(), 1);
        const QString named = kind == QLatin1String("link") ? dir + QStringLiteral("Real/") : dir;
        const QString text = QStringLiteral("The data folder %1 cannot be used: ").arg(named);
        QCOMPARE(out.count(QStringLiteral("message box answered 1024: [Vardello] ") + text), 1);
        QCOMPARE(out.count(QStringLiteral("message box answered")), 1);
        QVERIFY2(out.contains(QStringLiteral("[critical] ") + text), qPrintable(out));
        QVERIFY2(out.contains(reason), qPrintable(out));
        QVERIFY(!out.contains(QStringLiteral("login")));
        QCOMPARE(lockHolder(appData), qint64(0));
        QCOMPARE(vtest::folderHashes(dir), before);
        if (kind == QLatin1String("link"))
            QCOMPARE(QDir(outside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

    // A damaged data file is named at start, in a box and in the log, and is left as it is; a damaged
    // account file or key is named at login instead of blaming the password.
    void damagedFilesNamedAtStart_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("loggedIn");
        QTest::newRow("devices: random bytes") << "area_device.db" << QByteArray(8192, '\x5a') << true;
        QTest::newRow("devices: zero length") << "area_device.db" << QByteArray() << true;
        QTest::newRow("users: zero length") << "user.db" << QByteArray() << false;
        QTest::newRow("users: random bytes") << "user.db" << QByteArray(8192, '\x5a') << false;
        QTest::newRow("key: wrong length") << "Real/crypt.key" << QByteArray(16, 'k') << false;
    }
    void damagedFilesNamedAtStart()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(bool, loggedIn);
        const QString appData = withStoredLogin(QStringLiteral("jzjsh"));
        const QString dir = dataDirOf(appData);
        QVERIFY(QFile::copy(dir + QStringLiteral("area_device.db"), dir + QStringLiteral("area_device.db.bak")));
        {
            QFile f(dir + file);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(content);
        }
        const QByteArray before = vtest::fileHash(dir + file);

        auto p = startProgram(appData, QStringLiteral("en_US.UTF-8"), QStringLiteral("ok"));
        QVERIFY(p->waitForStarted(10000));
        QString out;
        const QString named = QStringLiteral("The file %1 cannot be used").arg(dir + file);
        const QString settled = loggedIn ? QStringLiteral("program start") : QStringLiteral("login: refused");
        QTRY_VERIFY_WITH_TIMEOUT((out += allOutput(*p), out.contains(settled) && out.contains(named)), 20000);
        QTest::qWait(300);
        out += allOutput(*p);
        QCOMPARE(p->state(), QProcess::Running);
        QVERIFY2(out.contains(QStringLiteral("message box answered 1024: [Vardello] ") + named), qPrintable(out));
        QVERIFY(!out.contains(QStringLiteral("Account or password wrong!")));
        const bool devices = file == QLatin1String("area_device.db");
        QCOMPARE(out.contains(QStringLiteral("the file before the last device import is %1area_device.db.bak").arg(dir)),
                 devices);
        QCOMPARE(out.count(QStringLiteral("message box answered")), devices ? 1 : 2);
        // Automatic login stays on: nothing was wrong with the stored password.
        QSettings ini(dir + QStringLiteral("param.ini"), QSettings::IniFormat);
        QCOMPARE(ini.value(QStringLiteral("sys4")).toInt(), 1);
        p->kill();
        QVERIFY(p->waitForFinished(10000));
        QCOMPARE(vtest::fileHash(dir + file), before);
    }
};

VARDELLO_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
