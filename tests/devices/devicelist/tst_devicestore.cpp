// The device and area stores on their own, without a widget: concurrent adds from several threads, an
// import running while the GUI adds, ids taken from the insert, and names that could break a statement.

#include "core/state/globa.h"
#include "core/state/mydatabase.h"
#include "devices/devicelist/areastore.h"
#include "devices/devicelist/devicestore.h"
#include "devices/devicelist/importdevicethread.h"
#include "storetest.h"
#include "testsupport.h"

#include <QProcess>
#include <QSet>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <vector>

namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");

QString ipOf(int n)
{
    return QStringLiteral("10.%1.%2.%3").arg(n / 60000 + 20).arg((n / 250) % 240 + 1).arg(n % 250 + 1);
}

// Runs body(thread index) in n threads started together.
void inThreads(int n, const std::function<void(int)> &body)
{
    std::atomic<int> ready{0};
    std::vector<QThread *> threads;
    for (int t = 0; t < n; ++t) {
        threads.push_back(QThread::create([&, t] {
            ++ready;
            while (ready < n)
                QThread::yieldCurrentThread();
            body(t);
        }));
        threads.back()->start();
    }
    for (QThread *thread : threads) {
        QVERIFY(thread->wait(120000));
        delete thread;
    }
}

} // namespace

class TestDeviceStore : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        devtest::freshData();
        QVERIFY(AreaStore::instance().loadAreas(nullptr));
    }

    // Three threads add overlapping address lists at once: every address lands once, table and map
    // agree, and each result is Done or Exists.
    void concurrentAdds()
    {
        DeviceStore &store = DeviceStore::instance();
        QSignalSpy added(&store, &DeviceStore::deviceAdded);
        std::atomic<int> done{0}, existed{0}, other{0};
        inThreads(3, [&](int t) {
            for (int i = 0; i < 120; ++i) {
                const int rc = store.addDevice(ipOf(i + t * 40), QStringLiteral("dev"), QStringLiteral("1"),
                                               QStringLiteral("0108"), 1);
                (rc == DeviceStore::Done ? done : rc == DeviceStore::Exists ? existed : other)++;
            }
        });
        QCOMPARE(other.load(), 0);
        QCOMPARE(done.load(), 200);
        QCOMPARE(existed.load(), 160);
        QCOMPARE(devtest::deviceRows(), 200);
        QCOMPARE(added.count(), 200);
        QCOMPARE(devtest::tableAndMapDiffer(), QString());
    }

    // The id of a new device is the one the insert gave, even after rows with higher ids were deleted
    // (a later MAX(id) would give a wrong one) and while another thread inserts.
    void idsFromTheInsert()
    {
        DeviceStore &store = DeviceStore::instance();
        for (int i = 0; i < 3; ++i)
            QCOMPARE(store.addDevice(ipOf(i), QStringLiteral("d"), QStringLiteral("1"), QStringLiteral("0108"), 1),
                     int(DeviceStore::Done));
        const int removed = Globa::getDevByIp(ipOf(2))->id;
        QCOMPARE(store.removeDevice(removed), int(DeviceStore::Done));
        Globa::removeDev(removed); // as the tree does once the device's item is gone
        QSignalSpy added(&store, &DeviceStore::deviceAdded);
        QCOMPARE(store.addDevice(ipOf(9), QStringLiteral("d"), QStringLiteral("1"), QStringLiteral("0108"), 1),
                 int(DeviceStore::Done));
        const int id = added.takeFirst().at(0).toInt();
        QCOMPARE(Globa::getDev(id)->ip.get(), ipOf(9));
        QCOMPARE(devtest::scalarInt(Globa::areaDevDbPath, QStringLiteral("SELECT id FROM Devices WHERE ip = ?"),
                                    {ipOf(9)}),
                 id);

        inThreads(2, [&](int t) {
            for (int i = 0; i < 50; ++i)
                store.addDevice(ipOf(1000 + t * 100 + i), QStringLiteral("d"), QStringLiteral("1"),
                                QStringLiteral("0108"), 1);
        });
        for (int t = 0; t < 2; ++t)
            for (int i = 0; i < 50; ++i) {
                const auto rec = Globa::getDevByIp(ipOf(1000 + t * 100 + i));
                QVERIFY(rec);
                QCOMPARE(devtest::scalarInt(Globa::areaDevDbPath,
                                            QStringLiteral("SELECT id FROM Devices WHERE ip = ?"), {rec->ip.get()}),
                         rec->id.load());
            }
        QCOMPARE(devtest::tableAndMapDiffer(), QString());
    }

    // A reload of the list (an imported device database) keeps the record of a device it still holds at
    // the same address, with its live part and stored fields as read; a device at another address, or
    // gone, is announced as gone, once, and its record is replaced or dropped.
    void reloadKeepsStayingDevicesAndNamesTheOthers()
    {
        DeviceStore &store = DeviceStore::instance();
        for (int i = 0; i < 3; ++i)
            QCOMPARE(store.addDevice(ipOf(i), QStringLiteral("d"), QStringLiteral("1"), QStringLiteral("0108"), 1),
                     int(DeviceStore::Done));
        const auto stays = Globa::getDevByIp(ipOf(0));
        const auto moves = Globa::getDevByIp(ipOf(1));
        const auto goes = Globa::getDevByIp(ipOf(2));
        stays->connState = 0;
        stays->alarm[1] = 1;
        moves->connState = 1;
        MyDatabase db(Globa::areaDevDbPath);
        QVERIFY(db.exeSQL(QStringLiteral("UPDATE Devices SET name = 'renamed' WHERE id = ?"), {stays->id.load()}) >= 0);
        QVERIFY(db.exeSQL(QStringLiteral("UPDATE Devices SET ip = ? WHERE id = ?"), {ipOf(7), moves->id.load()}) >= 0);
        QVERIFY(db.exeSQL(QStringLiteral("DELETE FROM Devices WHERE id = ?"), {goes->id.load()}) >= 0);
        db.close();

        QSignalSpy left(&store, &DeviceStore::deviceLeft);
        QVERIFY(store.loadDevices());
        QCOMPARE(Globa::getDev(stays->id), stays);
        QCOMPARE(stays->name.get(), QStringLiteral("renamed"));
        QCOMPARE(stays->connState.load(), 0);
        QCOMPARE(stays->alarm[1].load(), 1);
        const auto moved = Globa::getDev(moves->id);
        QVERIFY(moved && moved != moves);
        QCOMPARE(moved->ip.get(), ipOf(7));
        QCOMPARE(moved->connState.load(), -1);
        QVERIFY(!Globa::getDev(goes->id));
        QSet<QString> gone;
        for (const QList<QVariant> &args : qAsConst(left))
            gone << QStringLiteral("%1 %2").arg(args.at(0).toInt()).arg(args.at(1).toString());
        QCOMPARE(left.count(), 2);
        QCOMPARE(gone,
                 (QSet<QString>{QStringLiteral("%1 %2").arg(moves->id.load()).arg(ipOf(1)),
                                QStringLiteral("%1 %2").arg(goes->id.load()).arg(ipOf(2))}));
        QCOMPARE(devtest::tableAndMapDiffer(), QString());
    }

    // A reload that holds a device's address under another id (a list kept on another console) keeps
    // its record, live part and all, under the new id, also when two devices trade their ids; it is
    // told as renumbered, not as gone.
    void reloadFollowsTheAddressToAnotherId()
    {
        DeviceStore &store = DeviceStore::instance();
        for (int i = 0; i < 3; ++i)
            QCOMPARE(store.addDevice(ipOf(i), QStringLiteral("d"), QStringLiteral("1"), QStringLiteral("0108"), 1),
                     int(DeviceStore::Done));
        const auto first = Globa::getDevByIp(ipOf(0));
        const auto second = Globa::getDevByIp(ipOf(1));
        const auto third = Globa::getDevByIp(ipOf(2));
        const int firstId = first->id, secondId = second->id, thirdId = third->id;
        first->connState = 0;
        first->alarm[1] = 1;
        second->online = 1;
        third->connState = 1;
        MyDatabase db(Globa::areaDevDbPath);
        // The first two trade their ids; the third takes one the list did not use.
        QVERIFY(db.exeSQL(QStringLiteral("UPDATE Devices SET id = id + 100")) >= 0);
        QVERIFY(db.exeSQL(QStringLiteral("UPDATE Devices SET id = ? WHERE ip = ?"), {secondId, ipOf(0)}) >= 0);
        QVERIFY(db.exeSQL(QStringLiteral("UPDATE Devices SET id = ? WHERE ip = ?"), {firstId, ipOf(1)}) >= 0);
        db.close();

        QSignalSpy left(&store, &DeviceStore::deviceLeft);
        QSignalSpy renumbered(&store, &DeviceStore::devicesRenumbered);
        QVERIFY(store.loadDevices());
        QCOMPARE(Globa::getDev(secondId), first);
        QCOMPARE(Globa::getDev(firstId), second);
        QCOMPARE(Globa::getDev(thirdId + 100), third);
        QVERIFY(!Globa::getDev(thirdId));
        QCOMPARE(first->id.load(), secondId);
        QCOMPARE(first->connState.load(), 0);
        QCOMPARE(first->alarm[1].load(), 1);
        QCOMPARE(second->online.load(), 1);
        QCOMPARE(third->connState.load(), 1);
        QCOMPARE(left.count(), 0);
        QCOMPARE(renumbered.count(), 1);
        QStringList moves;
        for (const DeviceStore::Renumbered &move : renumbered.at(0).at(0).value<QVector<DeviceStore::Renumbered>>())
            moves << QStringLiteral("%1>%2 %3").arg(move.from).arg(move.to).arg(move.ip);
        moves.sort();
        QStringList expected{QStringLiteral("%1>%2 %3").arg(firstId).arg(secondId).arg(ipOf(0)),
                             QStringLiteral("%1>%2 %3").arg(secondId).arg(firstId).arg(ipOf(1)),
                             QStringLiteral("%1>%2 %3").arg(thirdId).arg(thirdId + 100).arg(ipOf(2))};
        expected.sort();
        QCOMPARE(moves, expected);
        QCOMPARE(devtest::tableAndMapDiffer(), QString());
    }

    // A device goes only into an area the tree shows: not one without a row, not one whose parent chain
    // ends nowhere or goes round. Neither an add nor a move writes anything then.
    void onlyIntoShownAreas_data()
    {
        QTest::addColumn<int>("area");
        QTest::newRow("no such area") << 55;
        QTest::newRow("parent missing") << 60;
        QTest::newRow("parents in a cycle") << 61;
    }
    void onlyIntoShownAreas()
    {
        QFETCH(int, area);
        QVERIFY(vtest::withDatabase(Globa::areaDevDbPath, [](QSqlDatabase &db) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("INSERT INTO Areas(id,pid,name,map,px,py) VALUES(60,77,'orphan','',0,0)"));
            q.exec(QStringLiteral("INSERT INTO Areas(id,pid,name,map,px,py) VALUES(61,62,'round','',0,0)"));
            q.exec(QStringLiteral("INSERT INTO Areas(id,pid,name,map,px,py) VALUES(62,61,'about','',0,0)"));
            q.exec(QStringLiteral("INSERT INTO Areas(id,pid,name,map,px,py) VALUES(63,1,'shown','',0,0)"));
        }));
        DeviceStore &store = DeviceStore::instance();
        QSignalSpy added(&store, &DeviceStore::deviceAdded);
        QCOMPARE(store.addDevice(ipOf(1), QStringLiteral("d"), QString::number(area), QStringLiteral("0108"), 1),
                 int(DeviceStore::NoArea));
        QCOMPARE(added.count(), 0);
        QCOMPARE(devtest::deviceRows(), 0);
        QCOMPARE(store.addDevice(ipOf(1), QStringLiteral("d"), QStringLiteral("63"), QStringLiteral("0108"), 1),
                 int(DeviceStore::Done));
        const auto rec = Globa::getDevByIp(ipOf(1));
        QCOMPARE(store.changeDevice(rec->id, QStringLiteral("moved"), QString::number(area), QString(), 0),
                 int(DeviceStore::NoArea));
        QCOMPARE(rec->aid.load(), 63);
        QCOMPARE(rec->name.get(), QStringLiteral("d"));
        QCOMPARE(devtest::tableAndMapDiffer(), QString());
    }

    // Names and area names are stored as typed, whatever quotes or SQL they hold; malformed input is refused.
    void namesAsTyped_data()
    {
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("aid");
        QTest::addColumn<int>("result");
        QTest::newRow("quote") << "10.1.1.1" << "O'Brien's UPS" << "1" << int(DeviceStore::Done);
        QTest::newRow("statement") << "10.1.1.2" << "x'); DROP TABLE Devices; --" << "1" << int(DeviceStore::Done);
        QTest::newRow("double quote") << "10.1.1.3" << "\"rack\"" << "1" << int(DeviceStore::Done);
        QTest::newRow("empty name") << "10.1.1.4" << "" << "1" << int(DeviceStore::NothingDone);
        QTest::newRow("ip naming a path") << "1.2.3.4/../../user" << "x" << "1" << int(DeviceStore::NothingDone);
        QTest::newRow("area not a number") << "10.1.1.5" << "x" << "1 OR 1=1" << int(DeviceStore::InsertFailed);
    }

    void namesAsTyped()
    {
        QFETCH(QString, ip);
        QFETCH(QString, name);
        QFETCH(QString, aid);
        QFETCH(int, result);
        QCOMPARE(DeviceStore::instance().addDevice(ip, name, aid, QStringLiteral("0108"), 1), result);
        const auto rows = vtest::queryRows(Globa::areaDevDbPath, QStringLiteral("SELECT name FROM Devices WHERE ip = ?"),
                                           {ip});
        QCOMPARE(rows.size(), result == DeviceStore::Done ? 1 : 0);
        if (result == DeviceStore::Done)
            QCOMPARE(rows.first().first(), name);
        QVERIFY(!vtest::queryRows(Globa::areaDevDbPath, QStringLiteral("SELECT COUNT(*) FROM Devices")).isEmpty());
        QCOMPARE(devtest::tableAndMapDiffer(), QString());

        const QString area = QStringLiteral("Ostrel.") + (name.isEmpty() ? QStringLiteral("it's") : name);
        const QString areaId = AreaStore::instance().addArea(area);
        QVERIFY(!areaId.isEmpty());
        QCOMPARE(vtest::queryRows(Globa::areaDevDbPath, QStringLiteral("SELECT name FROM Areas WHERE id = ?"),
                                  {areaId.toInt()})
                     .value(0)
                     .value(0),
                 area.mid(7));
    }

    // Area levels added from several threads at once are made once each; the store announces each.
    void concurrentAreas()
    {
        QList<std::shared_ptr<AreaRecord>> areas;
        QVERIFY(AreaStore::instance().loadAreas(&areas));
        QCOMPARE(areas.size(), 1);
        QCOMPARE(areas.first()->name, QStringLiteral("Ostrel"));
        QSignalSpy added(&AreaStore::instance(), &AreaStore::areaAdded);
        inThreads(3, [&](int) {
            for (int i = 0; i < 20; ++i)
                AreaStore::instance().addArea(QStringLiteral("Ostrel.Floor %1").arg(i % 10));
        });
        QCOMPARE(added.count(), 10);
        QCOMPARE(devtest::scalarInt(Globa::areaDevDbPath, QStringLiteral("SELECT COUNT(*) FROM Areas")), 11);
        QCOMPARE(AreaStore::instance().addArea(QStringLiteral("Ostrel.Nowhere.Room")), QString());
        QVERIFY(AreaStore::instance().loadAreas(&areas));
        QCOMPARE(areas.size(), 11);
        QCOMPARE(areas.first()->id, 1);
    }

    // A workbook import runs in its thread while the GUI thread adds devices, some with the same
    // addresses: nothing is added twice and table and map stay in step.
    void importWhileAdding()
    {
        const QString folder = vtest::tempRoot() + QStringLiteral("/storebooks");
        QProcess p;
        p.start(kPython, {QStringLiteral(VARDELLO_SOURCE_DIR "/tests/devices/devicelist/make_import_files.py"), folder});
        QVERIFY2(p.waitForFinished(120000) && p.exitCode() == 0, qPrintable(p.readAllStandardError()));

        ImportDeviceThread importer;
        QSignalSpy result(&importer, &ImportDeviceThread::toNoticeImportResult);
        importer.setFilePath(folder + QStringLiteral("/rows10k.xlsx"));
        importer.start();
        int mine = 0;
        for (int i = 0; i < 400 && importer.isRunning(); ++i)
            if (DeviceStore::instance().addDevice(QStringLiteral("10.100.%1.%2").arg(i / 250 % 240).arg(i % 250 + 1),
                                                  QStringLiteral("gui"), QStringLiteral("1"), QStringLiteral("0108"),
                                                  1)
                == DeviceStore::Done)
                ++mine;
        QVERIFY(importer.wait(240000));
        QCOMPARE(result.count(), 1);
        QVERIFY(mine > 0);
        QCOMPARE(devtest::scalarInt(Globa::areaDevDbPath,
                                    QStringLiteral("SELECT COUNT(*) FROM (SELECT ip FROM Devices GROUP BY ip HAVING COUNT(*) > 1)")),
                 0);
        QCOMPARE(devtest::deviceRows(), DeviceStore::MaxDevices);
        QCOMPARE(devtest::tableAndMapDiffer(), QString());
    }
};

VARDELLO_TEST_MAIN(TestDeviceStore)
#include "tst_devicestore.moc"
