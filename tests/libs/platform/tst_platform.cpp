#include "platform/platform.h"
#include "platform/registry.h"
#include "testsupport.h"
#include "zqutil/outputmessage.h"
#include "zqutil/pathconfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

class TestPlatform : public QObject
{
    Q_OBJECT
private slots:
    void appDataFollowsEnvironment()
    {
        const QString dir = vtest::freshAppData();
        QCOMPARE(platform::appDataDir(), QDir::cleanPath(dir));
    }

    // The lock is per open file: a second acquisition, even from this process, is refused.
    void singleInstanceLock()
    {
        vtest::freshAppData();
        QVERIFY(platform::acquireSingleInstance(QStringLiteral("Vardello")));
        QVERIFY(!platform::acquireSingleInstance(QStringLiteral("Vardello")));
        QVERIFY(platform::acquireSingleInstance(QStringLiteral("Quillby")));
        vtest::freshAppData();
        QVERIFY(platform::acquireSingleInstance(QStringLiteral("Vardello")));
    }

    void autoStartEntry()
    {
        const QString path = platform::autoStartEntryPath(QStringLiteral("Vardello"));
        QVERIFY(path.startsWith(QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"))));
        QVERIFY(platform::setAutoStart(QStringLiteral("Vardello"), QStringLiteral("/opt/x y/Vardello"), true));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray entry = f.readAll();
        QVERIFY(entry.contains("[Desktop Entry]"));
        QVERIFY(entry.contains("Exec=\"/opt/x y/Vardello\""));
        f.close();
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
