// The area store on its own: every area change with awkward names and paths bound, records replaced
// (never edited) so readers in other threads keep a whole record, moves that would make an area its own
// ancestor refused, failing statements leaving row and record alone, and imported tables with cycles,
// orphans and very deep chains loaded without recursion.

#include "core/state/globa.h"
#include "devices/devicelist/areastore.h"
#include "storetest.h"
#include "testsupport.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>

#include <atomic>

namespace {

QStringList areaRow(int id)
{
    return vtest::queryRows(Globa::areaDevDbPath, QStringLiteral("SELECT pid,name,map,px,py FROM Areas WHERE id = ?"),
                            {id})
        .value(0);
}

QStringList recordRow(int id)
{
    const auto area = Globa::getArea(id);
    if (!area)
        return {};
    return {QString::number(area->pid), area->name, area->map, QString::number(area->px), QString::number(area->py)};
}

// Runs the statements on a connection apart from the code under test.
void exec(const QStringList &statements)
{
    QVERIFY(vtest::withDatabase(Globa::areaDevDbPath, [&](QSqlDatabase &db) {
        QSqlQuery q(db);
        for (const QString &s : statements)
            QVERIFY2(q.exec(s), qPrintable(s));
    }));
}

} // namespace

class TestAreaStore : public QObject
{
    Q_OBJECT

    AreaStore &store() { return AreaStore::instance(); }

private slots:
    void init()
    {
        devtest::freshData();
        QVERIFY(store().loadAreas(nullptr));
    }

    // Names and paths that would break or change a quoted statement are stored and read back as given.
    void awkwardValues_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("quote") << QStringLiteral("O'Brien's room");
        QTest::newRow("injection") << QStringLiteral("x'); DELETE FROM Areas; --");
        QTest::newRow("placeholder") << QStringLiteral("%1 floor %2");
        QTest::newRow("non-latin") << QStringLiteral("機房 Ωμέγα");
        QTest::newRow("31 characters") << QStringLiteral("abcdefghijklmnopqrstuvwxyz01234");
        QTest::newRow("double quote") << QStringLiteral("say \"hi\"");
    }
    void awkwardValues()
    {
        QFETCH(QString, name);
        QSignalSpy added(&store(), &AreaStore::areaAdded);
        const int id = store().insertArea(1, name);
        QVERIFY(id > 1);
        QCOMPARE(added.count(), 1);
        QCOMPARE(areaRow(id), recordRow(id));
        QCOMPARE(areaRow(id).at(1), name);

        QVERIFY(store().renameArea(id, name + QStringLiteral("'2")));
        const QString map = Globa::mapDir + name + QStringLiteral("'.jpg");
        QVERIFY(store().setAreaMap(id, map));
        QVERIFY(store().setAreaPos(id, 12, -3));
        QCOMPARE(areaRow(id),
                 (QStringList{QStringLiteral("1"), name + QStringLiteral("'2"), map, QStringLiteral("12"),
                              QStringLiteral("-3")}));
        QCOMPARE(areaRow(id), recordRow(id));
        QCOMPARE(devtest::scalarInt(Globa::areaDevDbPath, QStringLiteral("SELECT COUNT(*) FROM Areas")), 2);
        // A reload reads back the same.
        QVERIFY(store().loadAreas(nullptr));
        QCOMPARE(areaRow(id), recordRow(id));
    }

    // A change puts a new record in the map; a reader holding the old one keeps a whole, unchanged record,
    // and the new one carries every other field and the abnormal flag over.
    void copyOnWrite()
    {
        const int id = store().insertArea(1, QStringLiteral("Hall"));
        QVERIFY(store().setAreaPos(id, 5, 6));
        const auto before = Globa::getArea(id);
        before->abnormal = 1;
        QVERIFY(store().renameArea(id, QStringLiteral("Lobby")));
        const auto after = Globa::getArea(id);
        QVERIFY(after != before);
        QCOMPARE(before->name, QStringLiteral("Hall"));
        QCOMPARE(after->name, QStringLiteral("Lobby"));
        QCOMPARE(after->pid, 1);
        QCOMPARE(after->px, 5);
        QCOMPARE(after->py, 6);
        QCOMPARE(after->abnormal.load(), 1);
    }

    void moves_data()
    {
        QTest::addColumn<QString>("area");
        QTest::addColumn<QString>("newParent");
        QTest::addColumn<int>("result");
        QTest::newRow("to a sibling") << "b"
                                      << "a" << int(AreaStore::Moved);
        QTest::newRow("to the root") << "a1"
                                     << "root" << int(AreaStore::Moved);
        QTest::newRow("onto itself") << "a"
                                     << "a" << int(AreaStore::NotMoved);
        QTest::newRow("onto its child") << "a"
                                        << "a1" << int(AreaStore::NotMoved);
        QTest::newRow("onto its grandchild") << "a"
                                             << "a11" << int(AreaStore::NotMoved);
        QTest::newRow("parent without record") << "a1"
                                               << "missing" << int(AreaStore::NotMoved);
        QTest::newRow("area without record") << "missing"
                                             << "a" << int(AreaStore::NotMoved);
    }
    void moves()
    {
        QFETCH(QString, area);
        QFETCH(QString, newParent);
        QFETCH(int, result);
        QMap<QString, int> ids{{QStringLiteral("root"), 1}, {QStringLiteral("missing"), 999}};
        ids[QStringLiteral("a")] = store().insertArea(1, QStringLiteral("a"));
        ids[QStringLiteral("b")] = store().insertArea(1, QStringLiteral("b"));
        ids[QStringLiteral("a1")] = store().insertArea(ids[QStringLiteral("a")], QStringLiteral("a1"));
        ids[QStringLiteral("a11")] = store().insertArea(ids[QStringLiteral("a1")], QStringLiteral("a11"));
        const auto rows = vtest::queryRows(Globa::areaDevDbPath, QStringLiteral("SELECT * FROM Areas ORDER BY id"));
        const int id = ids.value(area);
        QCOMPARE(int(store().moveArea(id, ids.value(newParent))), result);
        if (result == AreaStore::Moved) {
            QCOMPARE(areaRow(id).at(0), QString::number(ids.value(newParent)));
            QCOMPARE(areaRow(id), recordRow(id));
        } else {
            QCOMPARE(vtest::queryRows(Globa::areaDevDbPath, QStringLiteral("SELECT * FROM Areas ORDER BY id")), rows);
            if (Globa::getArea(id))
                QCOMPARE(areaRow(id), recordRow(id));
        }
    }

    // With the table gone every statement fails: the results say so and the records stay as they were.
    void failingStatements()
    {
        const int id = store().insertArea(1, QStringLiteral("Hall"));
        const auto record = Globa::getArea(id);
        exec({QStringLiteral("ALTER TABLE Areas RENAME TO Gone")});
        QVERIFY(!store().renameArea(id, QStringLiteral("x")));
        QVERIFY(!store().setAreaMap(id, QStringLiteral("/x.jpg")));
        QVERIFY(!store().setAreaPos(id, 1, 1));
        QCOMPARE(int(store().deleteArea(id)), int(AreaStore::DeleteFailed));
        QCOMPARE(int(store().moveArea(id, 1)), int(AreaStore::MoveFailed));
        const int other = store().insertArea(id, QStringLiteral("Sub"));
        QCOMPARE(other, -1);
        QCOMPARE(Globa::getArea(id), record);
        QCOMPARE(Globa::areas().size(), 2);
        QCOMPARE(store().addArea(QStringLiteral("Ostrel.Hall.Sub")), QString());
        // Nothing of a missing area is written.
        QVERIFY(!store().renameArea(555, QStringLiteral("x")));
        QCOMPARE(int(store().deleteArea(555)), int(AreaStore::DeleteFailed));
    }

    // Only an area that holds nothing is deleted; what it holds counts whether the table or the map
    // shows it first (an import in another thread stores the row before the tree hears of it).
    void deleteArea_data()
    {
        QTest::addColumn<QString>("holds");
        QTest::addColumn<int>("result");
        QTest::newRow("nothing") << "" << int(AreaStore::Deleted);
        QTest::newRow("a device row") << "device row" << int(AreaStore::NotEmpty);
        QTest::newRow("a device record") << "device record" << int(AreaStore::NotEmpty);
        QTest::newRow("an area row") << "area row" << int(AreaStore::NotEmpty);
        QTest::newRow("an area record") << "area record" << int(AreaStore::NotEmpty);
    }
    void deleteArea()
    {
        QFETCH(QString, holds);
        QFETCH(int, result);
        const int id = store().insertArea(1, QStringLiteral("Hall"));
        if (holds == QLatin1String("device row")) {
            exec({QStringLiteral("INSERT INTO Devices(aid,px,py,ip,name,loca,admin,mibCode,batNum) "
                                 "VALUES(%1,0,0,'10.0.0.1','d','','','0108',1)")
                      .arg(id)});
        } else if (holds == QLatin1String("device record")) {
            Globa::addDev(devtest::makeRecord(50, QStringLiteral("10.0.0.2"), id));
        } else if (holds == QLatin1String("area row")) {
            exec({QStringLiteral("INSERT INTO Areas(pid,name,map,px,py) VALUES(%1,'Sub','',0,0)").arg(id)});
        } else if (holds == QLatin1String("area record")) {
            auto sub = std::make_shared<AreaRecord>();
            sub->id = 99;
            sub->pid = id;
            sub->name = QStringLiteral("Sub");
            Globa::addArea(sub);
        }
        QCOMPARE(int(store().deleteArea(id)), result);
        QCOMPARE(!Globa::getArea(id), result == AreaStore::Deleted);
        QCOMPARE(areaRow(id).isEmpty(), result == AreaStore::Deleted);
        Globa::clearDevs();
    }

    // An area whose parent row is gone (deleted in another thread) gets no child.
    void noChildBelowAGoneParent()
    {
        const int hall = store().insertArea(1, QStringLiteral("Hall"));
        exec({QStringLiteral("DELETE FROM Areas WHERE id = %1").arg(hall)});
        QCOMPARE(store().insertArea(hall, QStringLiteral("Sub")), -1);
        QCOMPARE(store().addArea(QStringLiteral("Ostrel.Hall.Sub")), QString());
        QCOMPARE(
            vtest::queryRows(Globa::areaDevDbPath, QStringLiteral("SELECT COUNT(*) FROM Areas WHERE pid = ?"), {hall}),
            QList<QStringList>{{QStringLiteral("0")}});
    }

    // An imported table: a parent cycle, orphans, a chain 10 000 deep and sibling names twice. Only what
    // is reached from a top-level area is loaded, parents before children.
    void importedTable()
    {
        QStringList statements{QStringLiteral("BEGIN"),
                               QStringLiteral("INSERT INTO Areas VALUES(2,3,'cycle a','',0,0)"),
                               QStringLiteral("INSERT INTO Areas VALUES(3,2,'cycle b','',0,0)"),
                               QStringLiteral("INSERT INTO Areas VALUES(4,77,'orphan','',0,0)"),
                               QStringLiteral("INSERT INTO Areas VALUES(5,5,'own parent','',0,0)"),
                               QStringLiteral("INSERT INTO Areas VALUES(6,1,'twin','',0,0)"),
                               QStringLiteral("INSERT INTO Areas VALUES(7,1,'twin','',0,0)")};
        for (int i = 0; i < 10000; ++i)
            statements << QStringLiteral("INSERT INTO Areas VALUES(%1,%2,'level %3','',0,0)")
                              .arg(100 + i)
                              .arg(i == 0 ? 1 : 99 + i)
                              .arg(i);
        statements << QStringLiteral("COMMIT");
        exec(statements);
        QList<std::shared_ptr<AreaRecord>> ordered;
        QVERIFY(store().loadAreas(&ordered));
        QCOMPARE(ordered.size(), 1 + 2 + 10000);
        QSet<int> seen;
        for (const auto &area : ordered) {
            QVERIFY(area->pid == 0 || seen.contains(area->pid));
            seen.insert(area->id);
        }
        for (int id : {2, 3, 4, 5})
            QVERIFY(!Globa::getArea(id));
        QVERIFY(Globa::getArea(10099));
        QVERIFY(!AreaStore::isWithin(100, 10099));
        QVERIFY(AreaStore::isWithin(10099, 100));
        QCOMPARE(int(store().moveArea(100, 10099)), int(AreaStore::NotMoved));
    }

    // The import thread adds areas by full name while the GUI renames and moves: each level is made once
    // and every record the import reads is whole.
    void importWhileChanging()
    {
        const int hall = store().insertArea(1, QStringLiteral("Hall"));
        std::atomic<int> made{0};
        QThread *importer = QThread::create([&] {
            for (int i = 0; i < 300; ++i)
                if (!store().addArea(QStringLiteral("Ostrel.Floor %1").arg(i % 30)).isEmpty())
                    ++made;
        });
        importer->start();
        for (int i = 0; i < 200; ++i) {
            QVERIFY(store().renameArea(hall, QStringLiteral("Hall %1").arg(i)));
            QVERIFY(store().setAreaPos(hall, i, i));
        }
        QVERIFY(importer->wait(60000));
        delete importer;
        QCOMPARE(made.load(), 300);
        QCOMPARE(devtest::scalarInt(Globa::areaDevDbPath, QStringLiteral("SELECT COUNT(*) FROM Areas")), 32);
        QCOMPARE(areaRow(hall), recordRow(hall));
    }
};

VARDELLO_TEST_MAIN(TestAreaStore)
#include "tst_areastore.moc"
