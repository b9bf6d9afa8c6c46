/*
 * Exercises the SQLite wrapper, the entities stored through it and the value slots of the
 * measurement records, mostly against real database files. Every test starts with a new
 * application data folder, so the databases of one test are not seen by the next. The wrapper
 * tests go through ZqSqlLite alone, while the entity test fetches the wrapper's connection by name
 * and hands it to the entity methods. The last two tests need no database: they check how slots
 * mark a missing value and how the concrete type of an entity is found through a base pointer.
 */
#include "testsupport.h"
#include "zqpersist/entities.h"
#include "zqpersist/zqsqllite.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <cfloat>
#include <cmath>

class TestZqPersist : public QObject
{
    Q_OBJECT
    QString dir;

private slots:
    void init() { dir = vtest::freshAppData(); }

    void eachObjectOwnsItsConnection()
    {
        // Declared outside the scope, so the names can still be looked up after both objects are
        // gone.
        QString nameA, nameB;
        {
            ZqSqlLite a(dir + QStringLiteral("/a.db"), true);
            ZqSqlLite b(dir + QStringLiteral("/a.db"), true);
            QVERIFY(a.isOpen());
            QVERIFY(b.isOpen());
            nameA = a.getConnectionName();
            nameB = b.getConnectionName();
            QVERIFY(nameA != nameB);
            QVERIFY(QSqlDatabase::contains(nameA));
            // Creating a table reports some value that is not negative, while the insert below
            // reports the one row it changed. That insert runs on the other connection, so both
            // work on the same file.
            QVERIFY(a.exeSQL(QStringLiteral("CREATE TABLE t(x TEXT)")) >= 0);
            QCOMPARE(b.exeSQL(QStringLiteral("INSERT INTO t VALUES('1')")), 1);
        }
        QVERIFY(!QSqlDatabase::contains(nameA));
        QVERIFY(!QSqlDatabase::contains(nameB));
    }

    void boundValuesAreStoredAsTyped()
    {
        ZqSqlLite db(dir + QStringLiteral("/b.db"), true);
        QVERIFY(db.exeSQL(QStringLiteral("CREATE TABLE t(name TEXT, n INTEGER)")) >= 0);
        // The quote and the statement inside would break or change a command put together as text.
        // As a bound value they are plain data, and the row count further down shows that the
        // table still exists.
        const QString nasty = QStringLiteral("O'Brien\"); DROP TABLE t; --");
        QCOMPARE(db.exeSQL(QStringLiteral("INSERT INTO t VALUES(?, ?)"), {nasty, 7}), 1);
        QString value;
        // The return value is a status, 0 for success; the result arrives as text in the second
        // argument, even for a number.
        QCOMPARE(db.getScalar(QStringLiteral("SELECT name FROM t WHERE n = ?"), value, {7}), 0);
        QCOMPARE(value, nasty);
        QCOMPARE(db.getScalar(QStringLiteral("SELECT COUNT(*) FROM t"), value), 0);
        QCOMPARE(value, QStringLiteral("1"));
        QCOMPARE(db.getTableColumns(QStringLiteral("t")), (QStringList{QStringLiteral("name"), QStringLiteral("n")}));
        QCOMPARE(db.getDBTables(), QStringList{QStringLiteral("t")});
        QCOMPARE(db.exeSQL(QStringLiteral("INSERT INTO missing VALUES(1)")), -1);
        QVERIFY(!db.lastError().isEmpty());
    }

    void closedOrPathlessObjectRefusesWork()
    {
        ZqSqlLite none;
        QVERIFY(!none.isOpen());
        QVERIFY(!none.open());
        QString v;
        QCOMPARE(none.exeSQL(QStringLiteral("SELECT 1")), -1);
        QCOMPARE(none.getScalar(QStringLiteral("SELECT 1"), v), -1);
        QVERIFY(none.getTableColumns(QStringLiteral("x")).isEmpty());

        ZqSqlLite later;
        // Setting the path opens the database at once. The object keeps the path, so open() works
        // again after close().
        later.setPath(dir + QStringLiteral("/later.db"), true);
        QVERIFY(later.isOpen());
        later.close();
        QVERIFY(!later.isOpen());
        QVERIFY(later.open());
    }

    // A file that is not SQLite is never rewritten: statements fail and the bytes stay.
    void foreignFileStaysUntouched()
    {
        const QString path = dir + QStringLiteral("/notsqlite.db");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'Z'));
        f.close();
        const QByteArray before = vtest::fileHash(path);
        {
            ZqSqlLite db(path, true);
            // SQLite looks at the file header only when a statement needs it, so a foreign file
            // can seem to open. The test therefore judges by the statements and not by isOpen().
            QCOMPARE(db.exeSQL(QStringLiteral("CREATE TABLE t(x)")), -1);
            QVERIFY(db.getTableColumns(QStringLiteral("t")).isEmpty());
            QVERIFY(db.getDBTables().isEmpty());
        }
        // Compared after the scope has ended, so closing the connection must not write to the file
        // either.
        QCOMPARE(vtest::fileHash(path), before);
    }

    void usmEntityRoundTrip()
    {
        ZqSqlLite db(dir + QStringLiteral("/usm.db"), true);
        QVERIFY(db.exeSQL(QStringLiteral("CREATE TABLE E_USM (USM_ID INTEGER PRIMARY KEY AUTOINCREMENT,MONITOR_HOST_NO "
                                         "INTEGER,USM_NO TEXT,AUTH_MODE TEXT,USM_PASS TEXT,KEY_MODE TEXT,KEY_PASS TEXT);"))
                >= 0);
        // This is another handle to the connection that db owns, so it can be used only while db
        // exists.
        QSqlDatabase conn = QSqlDatabase::database(db.getConnectionName());
        for (const char *name : {"alice", "bob'quote"}) {
            EUsm u;
            u.USM_NO = QString::fromUtf8(name);
            u.AUTH_MODE = QStringLiteral("HMAC-SHA");
            u.USM_PASS = QStringLiteral("c2VjcmV0");
            u.KEY_MODE = QStringLiteral("AES128");
            QVERIFY(u.insertToDB(conn));
            // The insert has to copy the generated id back into the entity.
            QVERIFY(u.USM_ID.value() > 0);
        }

        EUsm found;
        found.USM_NO = QStringLiteral("bob'quote");
        // The field that is passed selects both the column and the value to search for, here
        // USM_NO with the quote in it.
        QVERIFY(found.selectFirstFromDB(conn, found.USM_NO));
        QCOMPARE(found.AUTH_MODE.value(), QStringLiteral("HMAC-SHA"));
        // AUTOINCREMENT starts at 1, so the second name inserted has id 2.
        QCOMPARE(found.USM_ID.value(), 2);

        EUsm reader;
        QSqlQuery q(conn);
        QVERIFY(q.exec(reader.getSelectSQL()));
        QStringList names;
        while (q.next()) {
            // The same entity is filled again for each row, so its values have to be copied out
            // before the next one.
            QVERIFY(reader.fectchByQuery(q));
            names << reader.USM_NO.value();
        }
        QCOMPARE(names, (QStringList{QStringLiteral("alice"), QStringLiteral("bob'quote")}));

        QVERIFY(found.deleteFromDB(conn, found.USM_NO));
        EUsm gone;
        gone.USM_NO = QStringLiteral("bob'quote");
        QVERIFY(!gone.selectFirstFromDB(conn, gone.USM_NO));
    }

    void valueSlotWidthsAndSentinels()
    {
        UpsCurrentData d;
        // A new record has to report every slot as empty, including those whose width is not
        // checked below.
        for (int i = 0; i < UpsData::slotCount; ++i)
            QVERIFY2(!d.slot(i).hasValue(), qPrintable(UpsData::slotName(i)));
        QCOMPARE(d.slot(UpsData::commSlot).kind(), zq::ValueSlot::Byte);
        QCOMPARE(d.slot(7).kind(), zq::ValueSlot::Int32);
        QCOMPARE(d.slot(3).kind(), zq::ValueSlot::Int16);
        QCOMPARE(d.slot(21).kind(), zq::ValueSlot::Int16);
        QCOMPARE(d.slot(22).kind(), zq::ValueSlot::Float);

        // The slot is 16 bits wide and signed, so 0xFFFF reads as -1. The largest value of each
        // integer width marks "no value": 0x7FFF here, 0x7F in a byte and 0x7FFFFFFF in 32 bits.
        d.slot(3).set(0xFFFF);
        QCOMPARE(d.slot(3).toInt(), -1);
        d.slot(3).set(0x7FFF);
        QVERIFY(!d.slot(3).hasValue());
        d.slot(60).set(0xFF);
        QCOMPARE(d.slot(60).toInt(), -1);
        d.slot(60).set(0x7F);
        QVERIFY(!d.slot(60).hasValue());
        d.slot(7).set(0x7FFFFFFF);
        QVERIFY(!d.slot(7).hasValue());
        // FLT_MAX marks an empty float slot. It is passed as a double and has to compare equal
        // after narrowing.
        d.slot(4).set(static_cast<double>(FLT_MAX));
        QVERIFY(!d.slot(4).hasValue());
        // NaN counts as a value, because only the marker itself means empty.
        d.slot(4).set(std::nan(""));
        QVERIFY(d.slot(4).hasValue());
        d.slot(4).set(13.5);
        QCOMPARE(d.slot(4).toFloat(), 13.5f);
    }

    void entityKindIsVisibleThroughSelf()
    {
        PersistList list{std::make_shared<EMonitorHost>(), std::make_shared<UpsCurrentData>(),
                         std::make_shared<TempHumiCurrentData>(), std::make_shared<PreEventLog>()};
        // typeid gives the concrete class only for a dereferenced polymorphic object; applied to
        // the pointer it would give the pointer's type.
        QVERIFY(typeid(*list[0]->self()) == typeid(EMonitorHost));
        QVERIFY(typeid(*list[1]->self()) == typeid(UpsCurrentData));
        QVERIFY(dynamic_cast<UpsData *>(list[1]->self()));
        QVERIFY(typeid(*list[2]->self()) == typeid(TempHumiCurrentData));
        QVERIFY(dynamic_cast<PreEventLog *>(list[3].get()));
    }
};

VARDELLO_TEST_MAIN(TestZqPersist)
#include "tst_zqpersist.moc"
