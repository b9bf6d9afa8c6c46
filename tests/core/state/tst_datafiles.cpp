// Data files found unusable at start: named in the log with the backup of the last device import,
// never written over or made again, nothing read from them; a new data folder is a first start.
#include "core/state/globa.h"
#include "core/state/mydatabase.h"
#include "devices/devicelist/areastore.h"
#include "devices/devicelist/devicestore.h"
#include "logrecorder.h"
#include "testsupport.h"
#include "zqutil/mycrypt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QtTest>

namespace {

enum Damage { RandomBytes, ZeroLength, Folder, CutInHalf, Missing, WrongKeyLength };

// What stands at a path: a file's hash, "folder" or "missing".
QByteArray stateOf(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return "folder";
    if (!info.exists())
        return "missing";
    return vtest::fileHash(path);
}

void damage(const QString &path, Damage how)
{
    QByteArray content;
    {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            content = f.readAll();
    }
    QFile::remove(path);
    QFile f(path);
    switch (how) {
    case RandomBytes:
        QVERIFY(f.open(QIODevice::WriteOnly));
        for (int i = 0; i < 4096; ++i)
            f.putChar(char(QRandomGenerator::global()->bounded(256)));
        break;
    case ZeroLength:
        QVERIFY(f.open(QIODevice::WriteOnly));
        break;
    case Folder:
        QVERIFY(QDir().mkpath(path));
        break;
    case CutInHalf:
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content.left(content.size() / 2));
        break;
    case Missing:
        break;
    case WrongKeyLength:
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content.left(16));
        break;
    }
}

} // namespace

class TestDataFiles : public QObject
{
    Q_OBJECT

    // A data folder as a previous run leaves it: two devices, an import's backup beside the device file.
    void usedFolder()
    {
        vtest::freshAppData();
        Globa::initPaths();
        {
            Globa globa;
        }
        for (const char *ip : {"10.20.0.1", "10.20.0.2"})
            QCOMPARE(DeviceStore::instance().addDevice(QString::fromLatin1(ip), QStringLiteral("ups"),
                                                       QStringLiteral("1"), QStringLiteral("0108"), 1),
                     int(DeviceStore::Done));
        // Many pages, so that half a file is a torn database rather than a short one.
        MyDatabase db(Globa::areaDevDbPath);
        db.exeSQL(QStringLiteral("BEGIN"));
        for (int i = 0; i < 400; ++i)
            db.exeSQL(QStringLiteral("INSERT INTO Areas(pid,name,map,px,py) VALUES(1,?,'',0,0)"),
                      {QString(200, QLatin1Char('a' + i % 26))});
        db.exeSQL(QStringLiteral("COMMIT"));
        db.close();
        QVERIFY(QFile::copy(Globa::areaDevDbPath, Globa::areaDevDbPath + QStringLiteral(".bak")));
        Globa::clearDevs();
        Globa::clearAreas();
    }

private slots:
    void cleanup()
    {
        MyCrypt::setKeyCreation(true);
        Globa::clearDevs();
        Globa::clearAreas();
    }

    void damagedAtStart_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("how");
        QTest::addColumn<bool>("backupNamed");
        QTest::newRow("devices: random bytes") << "area_device.db" << int(RandomBytes) << true;
        QTest::newRow("devices: zero length") << "area_device.db" << int(ZeroLength) << true;
        QTest::newRow("devices: a folder") << "area_device.db" << int(Folder) << true;
        QTest::newRow("devices: cut in half") << "area_device.db" << int(CutInHalf) << true;
        QTest::newRow("devices: missing") << "area_device.db" << int(Missing) << true;
        QTest::newRow("users: random bytes") << "user.db" << int(RandomBytes) << false;
        QTest::newRow("users: zero length") << "user.db" << int(ZeroLength) << false;
        QTest::newRow("users: missing") << "user.db" << int(Missing) << false;
        QTest::newRow("key: wrong length") << "Real/crypt.key" << int(WrongKeyLength) << false;
        QTest::newRow("key: missing") << "Real/crypt.key" << int(Missing) << false;
    }
    void damagedAtStart()
    {
        QFETCH(QString, file);
        QFETCH(int, how);
        QFETCH(bool, backupNamed);
        usedFolder();
        const QString path = Globa::dataDir + file;
        damage(path, Damage(how));
        const QByteArray before = stateOf(path);

        vtest::LogRecorder log(false);
        Globa::initPaths();
        {
            Globa globa;
        }

        const QList<Globa::DamagedFile> found = Globa::damagedFiles();
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().path, path);
        QCOMPARE(found.first().backup, backupNamed ? Globa::areaDevDbPath + QStringLiteral(".bak") : QString());
        const QStringList lines = log.matching(QStringLiteral("data file %1 is unusable").arg(path));
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first().contains(QStringLiteral(".bak")), backupNamed);
        QVERIFY(Globa::damageText().contains(QDir::toNativeSeparators(path)));

        // Nothing is read from the file, nothing written to it, and it is not made again.
        if (file == QLatin1String("area_device.db")) {
            QVERIFY(Globa::isDamaged(Globa::areaDevDbPath));
            QVERIFY(!DeviceStore::instance().loadDevices());
            QCOMPARE(Globa::devCount(), 0);
            QVERIFY(!AreaStore::instance().loadAreas(nullptr));
            QVERIFY(DeviceStore::instance().addDevice(QStringLiteral("10.20.0.3"), QStringLiteral("new"),
                                                      QStringLiteral("1"), QStringLiteral("0108"), 1)
                    != DeviceStore::Done);
            QVERIFY(AreaStore::instance().insertArea(1, QStringLiteral("new")) < 0);
        }
        // No new key stands in for a lost one.
        if (file == QLatin1String("Real/crypt.key"))
            QVERIFY(MyCrypt::Encrypt(QStringLiteral("x"), QString(), 1).isEmpty());
        QCOMPARE(stateOf(path), before);
        {
            Globa globa;
        }
        QCOMPARE(stateOf(path), before);
        QCOMPARE(Globa::damagedFiles().size(), 1);
    }

    // A new data folder is a first start: every file is made, nothing is reported.
    void newFolderIsFirstStart()
    {
        vtest::freshAppData();
        Globa::initPaths();
        vtest::LogRecorder log(false);
        {
            Globa globa;
        }
        QCOMPARE(Globa::damagedFiles().size(), 0);
        QCOMPARE(Globa::damageText(), QString());
        QVERIFY(log.matching(QStringLiteral("unusable")).isEmpty());
        for (const QString &path : {Globa::areaDevDbPath, Globa::userDbPath, MyCrypt::keyFilePath()})
            QVERIFY2(QFileInfo(path).size() > 0, qPrintable(path));
        QVERIFY(DeviceStore::instance().loadDevices());
    }

    // A sound file imported over a damaged one ends the damage: the devices load and can be added again.
    void importedFileEndsDamage()
    {
        usedFolder();
        const QString good
            = QString::fromLocal8Bit(qgetenv("VARDELLO_APPDATA")) + QStringLiteral("/good_area_device.db");
        QFile::remove(good);
        QVERIFY(QFile::copy(Globa::areaDevDbPath, good));
        damage(Globa::areaDevDbPath, RandomBytes);
        Globa::initPaths();
        {
            Globa globa;
        }
        QCOMPARE(Globa::damagedFiles().size(), 1);

        QVERIFY(DeviceStore::instance().replaceDatabase(good));
        QCOMPARE(Globa::damagedFiles().size(), 0);
        QCOMPARE(Globa::devCount(), 2);
        QCOMPARE(DeviceStore::instance().addDevice(QStringLiteral("10.20.0.3"), QStringLiteral("new"),
                                                   QStringLiteral("1"), QStringLiteral("0108"), 1),
                 int(DeviceStore::Done));
    }
};

VARDELLO_TEST_MAIN(TestDataFiles)
#include "tst_datafiles.moc"
