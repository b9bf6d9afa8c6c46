/*
 * Checks what constructing a Globa object does to the SQLite and INI files on disk: which files a
 * start creates, which it upgrades and which it leaves alone. Tests point the static Globa paths
 * at fresh data, prepare files where needed, construct Globa in a short scope, then reopen the
 * files to compare table definitions, rows or file hashes. Separate cases cover the data table
 * made per device and the result codes of MyDatabase::getTable. The Globa paths and settings are
 * static and shared, so each test starts by resetting them through freshStart.
 */
#include "core/state/common.h"
#include "core/state/globa.h"
#include "core/state/mydatabase.h"
#include "testsupport.h"
#include "zqutil/mycrypt.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QtTest>

#include <unistd.h>

namespace {

// "table name" -> its CREATE statement, as SQLite keeps it.
QMap<QString, QString> schemaOf(const QString &path)
{
    QMap<QString, QString> result;
    MyDatabase db(path);
    QSqlQuery q(db.database());
    // Tables with AUTOINCREMENT make SQLite add its own sqlite_sequence table. Without the name
    // filter that table would show up in the map and break the exact comparisons. A failed query
    // gives an empty map, the same as a file with no tables.
    if (!q.exec(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%'")))
        return result;
    while (q.next())
        result.insert(q.value(0).toString(), q.value(1).toString());
    return result;
}

// Reads every row as a list of variants in column order. A query that fails returns an empty list
// just like one that matches nothing, so an isEmpty() check means something only where the table
// is known to exist.
QList<QVariantList> rowsOf(const QString &path, const QString &sql)
{
    QList<QVariantList> rows;
    MyDatabase db(path);
    QSqlQuery q(db.database());
    if (!q.exec(sql))
        return rows;
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < q.record().count(); ++i)
            row << q.value(i);
        rows << row;
    }
    return rows;
}

QString stripSemicolon(QString sql)
{
    // SQLite stores the statement without its closing semicolon.
    if (sql.endsWith(QLatin1Char(';')))
        sql.chop(1);
    return sql;
}

} // namespace

// QtTest runs the private slots as tests in the order they are declared. freshStart stays outside
// that section, so it is a helper and not a test of its own.
class TestSchema : public QObject
{
    Q_OBJECT

    void freshStart()
    {
        // The data location is renewed before initPaths sets the paths, and the two settings
        // objects are static, so they are overwritten to keep values from an earlier test out of
        // the next one.
        vtest::freshAppData();
        Globa::initPaths();
        Globa::smsSettings = SMSSetting();
        Globa::emailSetting = EmailSetting();
    }

private slots:
    void firstStartCreatesEveryFile()
    {
        freshStart();
        { Globa globa; }

        // Maps each file path to its tables and their exact CREATE text. SQLite keeps the
        // statement as it was written, so even a changed space or comma in the creating code makes
        // the comparison fail.
        const QMap<QString, QMap<QString, QString>> expected{
            {Globa::userDbPath, {{"Users", "CREATE TABLE Users(name TEXT,psw TEXT,power INTEGER)"}}},
            {Globa::smsLogDbPath, {{"Logs", "CREATE TABLE Logs(logtime DATETIME, logevent TEXT)"}}},
            {Globa::smtpLogDbPath, {{"Logs", "CREATE TABLE Logs(logtime DATETIME, logevent TEXT)"}}},
            {Globa::snmpLogDbPath, {{"Logs", "CREATE TABLE Logs(logtime DATETIME, logevent TEXT, ip TEXT, type TEXT)"}}},
            {Globa::areaDevDbPath,
             {{"Areas", "CREATE TABLE Areas(id INTEGER PRIMARY KEY AUTOINCREMENT, pid INTEGER, name TEXT, map TEXT, px "
                        "INTEGER, py INTEGER)"},
              {"Devices", "CREATE TABLE Devices(id INTEGER PRIMARY KEY AUTOINCREMENT,aid INTEGER ,px INTEGER, py "
                          "INTEGER,ip TEXT, name TEXT, loca TEXT, admin TEXT, mibCode TEXT, batNum int)"}}},
            {Globa::eventDbPath,
             {{"Events", "CREATE TABLE Events(logtime DATETIME, ip TEXT, iphex UNSIGNED BIG INT,eid INTEGER)"}}},
            {Globa::smsDbPath,
             {{"SMS", "CREATE TABLE SMS(logtime DATETIME, ip TEXT, iphex UNSIGNED BIG INT, name TEXT, phone TEXT, eid "
                      "INTEGER, status INTEGER)"}}},
            {Globa::usmDbPath, {{"E_USM", stripSemicolon(CREATE_E_USM_SQL)}}},
        };
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            // Existence is tested before schemaOf opens the path, because opening a missing
            // database through MyDatabase can create the file and hide its absence.
            QVERIFY2(QFileInfo::exists(it.key()), qPrintable(it.key()));
            // The whole map is compared, so an unexpected extra table fails as surely as a missing
            // one.
            QCOMPARE(schemaOf(it.key()), it.value());
        }
        QVERIFY(!QFileInfo::exists(Globa::tmpDbPath));
        QVERIFY(QFileInfo(Globa::dataLogDir).isDir());
        QVERIFY(QFileInfo(Globa::mapDir).isDir());

        const QList<QVariantList> users = rowsOf(Globa::userDbPath, QStringLiteral("SELECT name, psw, power FROM Users"));
        // A failing QCOMPARE leaves the test function at once, so this also guards the users[0]
        // accesses that follow.
        QCOMPARE(users.size(), 1);
        QCOMPARE(users[0][0].toString(), QStringLiteral("admin"));
        QCOMPARE(users[0][2].toInt(), 3);
        QVERIFY(!users[0][1].toString().contains(QStringLiteral("jzjsh")));
        // The stored text decrypts to the user name and password joined by a colon, so the name is
        // part of what is encrypted.
        QCOMPARE(MyCrypt::Decrypt(users[0][1].toString(), QString(), 1), QStringLiteral("admin:jzjsh"));

        // QVariant compares integers of different widths by value, so the int literals match the
        // 64-bit numbers that the driver returns.
        QCOMPARE(rowsOf(Globa::areaDevDbPath, QStringLiteral("SELECT id,pid,name,map,px,py FROM Areas")),
                 (QList<QVariantList>{{1, 0, QStringLiteral("Ostrel"), QString(), 0, 0}}));
        // The schema loop has already proved that these three tables exist, so an empty list here
        // means no rows and not a failed query.
        QVERIFY(rowsOf(Globa::areaDevDbPath, QStringLiteral("SELECT * FROM Devices")).isEmpty());
        QVERIFY(rowsOf(Globa::eventDbPath, QStringLiteral("SELECT * FROM Events")).isEmpty());
        QVERIFY(rowsOf(Globa::usmDbPath, QStringLiteral("SELECT * FROM E_USM")).isEmpty());

        QSettings ini(Globa::paramPath, QSettings::IniFormat);
        QCOMPARE(ini.value(QStringLiteral("version")).toString(), QStringLiteral("1.0.17.1110"));
    }

    // Existence of the file alone decides: a file whose table is gone is not repaired, a deleted file is made again.
    void existingFilesAreNeverTouched()
    {
        freshStart();
        { Globa globa; }
        {
            MyDatabase db(Globa::userDbPath);
            QVERIFY(db.exeSQL(QStringLiteral("DROP TABLE Users")) >= 0);
        }
        QFile::remove(Globa::eventDbPath);
        // Taken between the two starts: this intact file is the control that must stay identical
        // byte for byte while its neighbours are damaged or deleted.
        const QByteArray areaHash = vtest::fileHash(Globa::areaDevDbPath);
        { Globa globa; }
        QVERIFY(schemaOf(Globa::userDbPath).isEmpty());
        QCOMPARE(schemaOf(Globa::eventDbPath).keys(), QStringList{QStringLiteral("Events")});
        QCOMPARE(vtest::fileHash(Globa::areaDevDbPath), areaHash);
    }

    void oldFilesUpgradedOnce()
    {
        freshStart();
        {
            // Builds files in an older layout before any start: Devices lacks batNum and SMS lacks
            // name. No version has been written to the INI file at this point.
            MyDatabase area(Globa::areaDevDbPath);
            area.exeSQL(QStringLiteral("CREATE TABLE Areas(id INTEGER PRIMARY KEY AUTOINCREMENT, pid INTEGER, name TEXT, "
                                       "map TEXT, px INTEGER, py INTEGER);"));
            area.exeSQL(QStringLiteral("CREATE TABLE Devices(id INTEGER PRIMARY KEY AUTOINCREMENT,aid INTEGER ,px "
                                       "INTEGER, py INTEGER,ip TEXT, name TEXT, loca TEXT, admin TEXT, mibCode TEXT);"));
            // This row must outlive the upgrade. The count of 1 checked later shows that the
            // column is added without losing the table's contents.
            area.exeSQL(QStringLiteral("INSERT INTO Devices(aid,px,py,ip,name,loca,admin,mibCode) "
                                       "VALUES(1,0,0,'10.0.0.1','old','','','0108')"));
            MyDatabase sms(Globa::smsDbPath);
            sms.exeSQL(QStringLiteral("CREATE TABLE SMS(logtime DATETIME, ip TEXT, iphex UNSIGNED BIG INT, phone TEXT, "
                                      "eid INTEGER, status INTEGER);"));
        }
        { Globa globa; }
        {
            MyDatabase area(Globa::areaDevDbPath);
            QVERIFY(area.getTableColumns(QStringLiteral("Devices")).contains(QStringLiteral("batNum")));
            MyDatabase sms(Globa::smsDbPath);
            QVERIFY(sms.getTableColumns(QStringLiteral("SMS")).contains(QStringLiteral("name")));
        }
        QCOMPARE(rowsOf(Globa::areaDevDbPath, QStringLiteral("SELECT name FROM Devices")).size(), 1);
        // Hashes are taken after the upgrade, so the next start is compared with the upgraded
        // files and any repeated change to them would show.
        const QByteArray areaHash = vtest::fileHash(Globa::areaDevDbPath);
        const QByteArray smsHash = vtest::fileHash(Globa::smsDbPath);
        { Globa globa; }
        QCOMPARE(vtest::fileHash(Globa::areaDevDbPath), areaHash);
        QCOMPARE(vtest::fileHash(Globa::smsDbPath), smsHash);
    }

    void otherVersionTextSkipsUpgrade()
    {
        freshStart();
        {
            // The version is present before the start, unlike in oldFilesUpgradedOnce. The block's
            // end destroys the QSettings object, which writes the value out before Globa is
            // constructed.
            QSettings ini(Globa::paramPath, QSettings::IniFormat);
            ini.setValue(QStringLiteral("version"), QStringLiteral("0.9"));
            MyDatabase sms(Globa::smsDbPath);
            sms.exeSQL(QStringLiteral("CREATE TABLE SMS(logtime DATETIME, ip TEXT);"));
        }
        { Globa globa; }
        MyDatabase sms(Globa::smsDbPath);
        QVERIFY(!sms.getTableColumns(QStringLiteral("SMS")).contains(QStringLiteral("name")));
        QSettings ini(Globa::paramPath, QSettings::IniFormat);
        QCOMPARE(ini.value(QStringLiteral("version")).toString(), QStringLiteral("0.9"));
    }

    // A file that is not SQLite, or that cannot be written, neither crashes the start nor is replaced.
    void foreignAndReadOnlyFilesSurvive()
    {
        freshStart();
        { Globa seed; } // a first start creates every file
        QFile junk(Globa::areaDevDbPath);
        QVERIFY(junk.open(QIODevice::WriteOnly | QIODevice::Truncate));
        junk.write(QByteArray("PK\x03\x04 this is a workbook, not a database", 42));
        // Closing flushes QFile's buffer, so the hash below covers everything written.
        junk.close();
        const QByteArray junkHash = vtest::fileHash(Globa::areaDevDbPath);
        QFile::setPermissions(Globa::userDbPath, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        // Root writes past permissions: for root the file is made immutable as well.
        const bool immutable = ::geteuid() == 0 && vtest::setImmutable(Globa::userDbPath, true);
        if (::geteuid() == 0 && !immutable)
            VTEST_SKIP("chattr +i does not work here");
        QFile probe(Globa::userDbPath);
        // Proves that the file really refuses writing. If it could be opened, an unchanged hash
        // would say nothing about how the start handles a read-only file.
        QVERIFY(!probe.open(QIODevice::ReadWrite));
        const QByteArray userHash = vtest::fileHash(Globa::userDbPath);
        { Globa globa; }
        // The flag is lifted before the comparisons, since a failing QCOMPARE returns at once and
        // would leave behind a file that cannot be changed or deleted.
        if (immutable)
            vtest::setImmutable(Globa::userDbPath, false);
        QCOMPARE(vtest::fileHash(Globa::areaDevDbPath), junkHash);
        QCOMPARE(vtest::fileHash(Globa::userDbPath), userHash);
        QFile::setPermissions(Globa::userDbPath, QFile::ReadOwner | QFile::WriteOwner);
    }

    void dataTablePerDevice()
    {
        freshStart();
        Globa::createDataTable(QStringLiteral("192.168.1.5"));
        const QString path = Globa::dataLogDir + QStringLiteral("192.168.1.5.db");
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(schemaOf(path).value(QStringLiteral("Data")),
                 QStringLiteral("CREATE TABLE Data( logtime DATETIME,inputnum INTEGER,inputvol TEXT,inputfreq TEXT,"
                                "outputnum INTEGER,outputvol TEXT,outputfreq TEXT,outputload TEXT,bypassnum INTEGER,"
                                "bypassvol TEXT,bypassfreq TEXT,battvol TEXT,battcurr TEXT,batttemp TEXT,battstat TEXT,"
                                "temphumi1 TEXT,temphumi2 TEXT,temphumi3 TEXT,temphumi4 TEXT)"));
        // A second call for the same device must find the file and leave its bytes as they are.
        const QByteArray hash = vtest::fileHash(path);
        Globa::createDataTable(QStringLiteral("192.168.1.5"));
        QCOMPARE(vtest::fileHash(path), hash);

        // No path: nothing is created, neither in the data folder nor where the process stands.
        const auto listing = [](const QString &dir) {
            return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        };
        // Both listings are taken before the call, hidden entries included, so a stray file of any
        // name directly in either folder would show as a difference.
        const QStringList data = listing(Globa::dataDir);
        const QStringList here = listing(QDir::currentPath());
        Globa::runScript(QString(), {QStringLiteral("CREATE TABLE x(y)")});
        QCOMPARE(listing(Globa::dataDir), data);
        QCOMPARE(listing(QDir::currentPath()), here);
    }

    void getTableCodes()
    {
        freshStart();
        { Globa globa; }
        QStandardItemModel model;
        MyDatabase db(Globa::areaDevDbPath);
        db.exeSQL(QStringLiteral("INSERT INTO Devices(aid,px,py,ip,name,loca,admin,mibCode,batNum) "
                                 "VALUES(1,0,0,'10.0.0.1','A','','','0108',2)"));

        // Leading blanks, a line break and mixed case in the keyword are accepted. A successful
        // call returns the number of rows, here 1.
        QCOMPARE(db.getTable(QStringLiteral("  \n Select id, name, batNum FROM Devices"), &model), 1);
        QCOMPARE(model.columnCount(), 3);
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("name"));
        QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("A"));
        QCOMPARE(model.data(model.index(0, 2)).type(), QVariant::LongLong); // the driver's variant, not text

        // The bound value ends in a quote and is treated as plain data, so it matches nothing and
        // gives 0. Pasted into the statement, it would leave an unclosed string. The model is
        // emptied of columns too, not just rows.
        QCOMPARE(db.getTable(QStringLiteral("SELECT * FROM Devices WHERE name = ?"), &model, {QStringLiteral("A'")}), 0);
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.columnCount(), 0);
        // WITH is a valid reading query in SQLite, yet it gets -3 just like DELETE: the statement
        // has to begin with SELECT. A SELECT that fails in SQLite gives -5, a null model -2 and a
        // closed database -1.
        QCOMPARE(db.getTable(QStringLiteral("WITH x AS (SELECT 1) SELECT * FROM x"), &model), -3);
        QCOMPARE(db.getTable(QStringLiteral("DELETE FROM Devices"), &model), -3);
        QCOMPARE(db.getTable(QStringLiteral("SELECT * FROM NoSuchTable"), &model), -5);
        QCOMPARE(db.getTable(QStringLiteral("SELECT 1"), nullptr), -2);
        db.close();
        QCOMPARE(db.getTable(QStringLiteral("SELECT 1"), &model), -1);

        // The cast picks the constructor taking a QObject pointer, which leaves the database
        // without a path, so getTable reports -1 as it does after close().
        MyDatabase unopened(static_cast<QObject *>(nullptr));
        QCOMPARE(unopened.getTable(QStringLiteral("SELECT 1"), &model), -1);
        // With true as second argument, setPath also opens the database, so the query below needs
        // no separate call. It finds the one area row made by the first start.
        unopened.setPath(Globa::areaDevDbPath, true);
        QVERIFY(unopened.isOpen());
        QCOMPARE(unopened.getTable(QStringLiteral("SELECT name FROM Areas"), &model), 1);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its generated moc code has to be included
// here for the program to link.
VARDELLO_TEST_MAIN(TestSchema)
#include "tst_schema.moc"
