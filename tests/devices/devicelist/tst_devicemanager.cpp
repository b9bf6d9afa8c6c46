// The device manager against real "area_device.db", "eventlog.db" and history files in a temporary data
// folder, wired to the area tree, the live alarm list and the event thread as the main window wires them.
#include "areaworld.h"
#include "databasehold.h"
#include "devmgr_fixture.h"
#include "logrecorder.h"

#include "devices/devicelist/deviceinfodialog.h"
#include "devices/devicelist/devicemanager.h"
#include "devices/devicelist/myconfirmbox.h"
#include "devices/monitoring/zodarovudeviv.h"
#include "events/eventform.h"
#include "events/eventthread.h"
#include "mainwindow/areamanagewidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QDialog>
#include <QSpinBox>
#include <QTableWidget>
#include <QThreadPool>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>

#include <algorithm>
#include <random>

using vtest::child;
using vtest::queryRows;

namespace {

// Starting states for addResultCodes. The map presets put records in memory only, so the Devices
// table stays empty. FullMapWithSameIp makes two refusals apply at once, a full list and a known
// address, and so shows which one is checked first. NoDevicesTable makes the insert itself fail.
enum Preset { NoPreset, SameIpInMap, FullMap, NoDevicesTable, FullMapWithSameIp };

// Takes the place of the system's browser: QDesktopServices hands it each http address instead of
// opening it. Qt invokes the slot by the name "open" given to setUrlHandler, so renaming it
// compiles but breaks launchAndClear at run time.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

QString ipOf(int i)
{
    return QStringLiteral("10.200.%1.%2").arg(i / 250).arg(i % 250 + 1);
}

// Adds records to the in-memory map without writing to the table, so table and map differ
// afterwards. Ids from 5000 up keep clear of the low ids that rows inserted during the tests
// receive.
void fillMap(int count, int firstId = 5000)
{
    for (int i = 0; i < count; ++i)
        Globa::addDev(devtest::makeRecord(firstId + i, ipOf(i)));
}

// Reads the stored addresses in id order, which for newly added devices is the order they were
// added. addRange relies on this when it cuts off the earlier rows to see just the new ones.
QStringList tableIps()
{
    QStringList ips;
    for (const QStringList &row : queryRows(Globa::areaDevDbPath, QStringLiteral("SELECT ip FROM Devices ORDER BY id")))
        ips << row.at(0);
    return ips;
}

// Counts the logged events of one address, read straight from the event database and not through
// the event thread.
int eventRows(const QString &ip)
{
    return devtest::scalarInt(Globa::eventDbPath, QStringLiteral("SELECT COUNT(*) FROM Events WHERE ip = ?"), {ip});
}

// Fills the add dialog and presses OK.
void answerAddDialog(const QString &ip, const QString &name, int count)
{
    // Only arms the answer: the dialog opens later, inside the manager's AddDev call, which blocks
    // until the dialog closes. This function must therefore be called before AddDev, and the
    // values are captured by copy because its arguments are gone by then.
    vtest::onNextModal<DeviceInfoDialog>([=](DeviceInfoDialog *d) {
        child<QLineEdit>(d, "le_ip")->setText(ip);
        child<QLineEdit>(d, "le_name")->setText(name);
        child<QSpinBox>(d, "sb_add")->setValue(count);
        child<QPushButton>(d, "pbn_ok")->click();
    });
}

// Arms the answer to the delete confirmation, to be called before the delete that opens it. cb_1
// is the history choice and cb_2 the event log choice. If info is given it receives
// "question|first box|second box|title", so the string it points to must live until the delete
// returns.
void answerConfirmBox(bool history, bool eventLog, bool ok, QString *info = nullptr)
{
    vtest::onNextModal<MyConfirmBox>([=](MyConfirmBox *box) {
        if (info)
            *info = child<QLabel>(box, "lb_info")->text() + QLatin1Char('|') + child<QCheckBox>(box, "cb_1")->text()
                    + QLatin1Char('|') + child<QCheckBox>(box, "cb_2")->text() + QLatin1Char('|') + box->windowTitle();
        child<QCheckBox>(box, "cb_1")->setChecked(history);
        child<QCheckBox>(box, "cb_2")->setChecked(eventLog);
        child<QPushButton>(box, ok ? "pbn_ok" : "pbn_cancel")->click();
    });
}

} // namespace

// Each test function, and each row of a data-driven one, runs between init and cleanup with its
// own data folder and its own set of connected objects. The device map, the area map and the
// selection in Globa are process-wide, so what one test leaves there would reach the next.
class TestDeviceManager : public QObject
{
    Q_OBJECT

    std::unique_ptr<DeviceManager> manager;
    std::unique_ptr<areaManageWidget> tree;
    std::unique_ptr<EventForm> alarms;
    // Receives the address whose logged events are to be removed. It is only constructed here and
    // its thread is not started, so its slots run when signals or tests call them.
    std::unique_ptr<EventThread> events;

    // Wired as the main window wires them.
    void makeWorkers()
    {
        // All four objects are made before any connection, and after init has prepared the data
        // folder they work on.
        manager = std::make_unique<DeviceManager>();
        tree = std::make_unique<areaManageWidget>();
        alarms = std::make_unique<EventForm>();
        events = std::make_unique<EventThread>();
        // The tree hears of changes through the event loop. After an add or a delete the tree item
        // is not yet right when the manager's call returns, which is why the tests wait for it
        // with QTRY_VERIFY.
        connect(manager.get(), &DeviceManager::signalUpdateTree, tree.get(), &areaManageWidget::UpdateTree,
                Qt::QueuedConnection);
        // These two use the default connection type, so when the manager emits from this thread
        // the slots run before the emit returns. The tests can look at the alarm list right after
        // a delete.
        connect(manager.get(), &DeviceManager::signalClearAlarm, alarms.get(), &EventForm::ClearAlarm);
        connect(manager.get(), &DeviceManager::signalDelEventLog, events.get(), &EventThread::remove_selected_ip);
        // Being queued, this first update reaches the tree only when processEvents runs. Without
        // that call it would arrive in the middle of a test and mix with the updates the test
        // causes.
        emit manager->signalUpdateTree(-1, 3);
        QCoreApplication::processEvents();
    }

    // Adds a device to area 1 with one battery and returns the id of its record, or -1 if the add
    // was refused or left no record. Callers check for a value above 0.
    int addOne(const QString &ip, const QString &name = QStringLiteral("ups"))
    {
        const int rc = manager->addDeviceRecord(ip, name, QStringLiteral("1"), QStringLiteral("0108"), 1);
        const auto rec = Globa::getDevByIp(ip);
        return rc == 0 && rec ? int(rec->id) : -1;
    }

private slots:
    // Qt Test calls this before each test function and before each data row. The data folder has
    // to be fresh before the workers are made, since they would otherwise start on the previous
    // test's files.
    void init()
    {
        devtest::freshData();
        makeWorkers();
    }

    // The order matters. The manager goes first so that its queue stops adding, then the pool
    // drains while the event thread, alarm list and tree still exist for work in progress. The
    // shared maps are emptied last, when none of these objects is left to use them.
    void cleanup()
    {
        manager.reset();
        QThreadPool::globalInstance()->waitForDone();
        events.reset();
        alarms.reset();
        tree.reset();
        Globa::clearDevs();
        Globa::clearAreas();
    }

    void addResultCodes_data()
    {
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("aid");
        // Carried as an int because a test column needs a type known to Qt's meta-type system, and
        // Preset is not registered there.
        QTest::addColumn<int>("preset");
        QTest::addColumn<bool>("batch");
        QTest::addColumn<int>("code");
        // The boxes expected in order, each as "title|text". An empty list means the call must
        // stay silent.
        QTest::addColumn<QStringList>("boxes");
        // How far the existed counter must rise through this one call, not its absolute value.
        QTest::addColumn<int>("existed");

        const QString ip = QStringLiteral("10.0.0.1");
        const QStringList none;
        const QStringList exist{QStringLiteral("Vardello|Device exist!")};
        const QStringList full{QStringLiteral("Vardello|Match max count")};
        QTest::newRow("added") << ip << "ups" << "1" << int(NoPreset) << false << 0 << none << 0;
        QTest::newRow("empty ip") << "" << "ups" << "1" << int(NoPreset) << false << 1 << none << 0;
        QTest::newRow("empty name") << ip << "" << "1" << int(NoPreset) << false << 1 << none << 0;
        QTest::newRow("empty area") << ip << "ups" << "" << int(NoPreset) << false << 1 << none << 0;
        // The address becomes the name of the history file, so text that would lead out of that
        // folder is refused with the same code as an empty field, before anything is written.
        QTest::newRow("ip naming a path") << "1.2.3.4/../../../user" << "ups" << "1" << int(NoPreset) << false << 1
                                          << none << 0;
        // The existing device is known to the map and not to the table, so the refusal must come
        // from the map. The counter rises with or without batch adding; only the box is
        // suppressed.
        QTest::newRow("exists in the map only") << ip << "ups" << "1" << int(SameIpInMap) << false << 4 << exist << 1;
        QTest::newRow("exists, batch adding") << ip << "ups" << "1" << int(SameIpInMap) << true << 4 << none << 1;
        QTest::newRow("leading zeros are another device")
            << "10.0.000.1" << "ups" << "1" << int(SameIpInMap) << false << 0 << none << 0;
        QTest::newRow("1000 devices") << ip << "ups" << "1" << int(FullMap) << false << 11 << full << 0;
        QTest::newRow("1000 devices, batch adding") << ip << "ups" << "1" << int(FullMap) << true << 11 << none << 0;
        // 999 filler records plus the tried address make 1000, so both the limit and the duplicate
        // apply. Code 4 and not 11 shows that the duplicate is looked for first.
        QTest::newRow("1000 devices, the ip exists") << ip << "ups" << "1" << int(FullMapWithSameIp) << false << 4
                                                     << exist << 1;
        const QString notAdded = QStringLiteral("Vardello|The device could not be added.");
        // An area that is not a plain number fails without a second line in the box, while a
        // refusal by the database, as in the next row, adds the reason on a line of its own.
        QTest::newRow("area not a number") << ip << "ups"
                                           << "1 OR 1" << int(NoPreset) << false << 5 << QStringList{notAdded} << 0;
        QTest::newRow("insert fails") << ip << "ups"
                                      << "1" << int(NoDevicesTable) << false << 5
                                      << QStringList{notAdded + "\nThe device database refused the change"} << 0;
        QTest::newRow("insert fails, batch adding") << ip << "ups"
                                                    << "1" << int(NoDevicesTable) << true << 5 << none << 0;
        const QStringList gone{QStringLiteral("Vardello|The area no longer exists.")};
        // A well-formed area number without a matching area has its own code, 12, apart from the 5
        // of a failed insert.
        QTest::newRow("area not there") << ip << "ups"
                                        << "55" << int(NoPreset) << false << 12 << gone << 0;
        QTest::newRow("area not there, batch adding") << ip << "ups"
                                                      << "55" << int(NoPreset) << true << 12 << none << 0;
    }
    void addResultCodes()
    {
        QFETCH(QString, ip);
        QFETCH(QString, name);
        QFETCH(QString, aid);
        QFETCH(int, preset);
        QFETCH(bool, batch);
        QFETCH(int, code);
        QFETCH(QStringList, boxes);
        QFETCH(int, existed);

        // NoPreset has no case and leaves the fresh data as it is.
        switch (preset) {
        case SameIpInMap:
            Globa::addDev(devtest::makeRecord(500, QStringLiteral("10.0.0.1")));
            break;
        case FullMap:
            fillMap(1000);
            break;
        case FullMapWithSameIp:
            fillMap(999);
            Globa::addDev(devtest::makeRecord(500, QStringLiteral("10.0.0.1")));
            break;
        case NoDevicesTable:
            MyDatabase(Globa::areaDevDbPath).exeSQL(QStringLiteral("DROP TABLE Devices"));
            break;
        }
        // Both counts are taken after the preset, so the differences checked below measure the one
        // call alone.
        const int recordsBefore = Globa::devCount();
        const int existedBefore = manager->existedDevices();
        Globa::batchAdding = batch;
        // Has to exist before the call, because it answers message boxes as they open. Without it
        // a box would block the test until someone pressed a button.
        vtest::BoxRecorder recorder(vtest::BoxRecorder::DefaultButton);
        QSignalSpy tree(manager.get(), &DeviceManager::signalUpdateTree);
        QSignalSpy toUpdate(&zodarovUdeviv, &ZodarovUdeviv::toUpdateDev);

        QCOMPARE(manager->addDeviceRecord(ip, name, aid, QStringLiteral("0108"), 1), code);
        Globa::batchAdding = false;

        QCOMPARE(recorder.texts(), boxes);
        QCOMPARE(manager->existedDevices() - existedBefore, existed);
        QCOMPARE(Globa::devCount() - recordsBefore, code == 0 ? 1 : 0);
        // With the table dropped there is nothing to count. In the other rows the preset devices
        // live only in the map, so the table must hold exactly the added device or be empty.
        if (preset != NoDevicesTable)
            QCOMPARE(devtest::deviceRows(), code == 0 ? 1 : 0);
        QCOMPARE(tree.count(), code == 0 ? 1 : 0);
        QCOMPARE(toUpdate.count(), code == 0 ? 1 : 0);
        if (code == 0)
            QVERIFY(QFile::exists(Globa::dataLogDir + ip + QStringLiteral(".db")));
    }

    // Awkward values are stored as typed, the id is the one the insert made, and the tree, the
    // controller and the history file follow.
    void addStoresValuesAsTyped()
    {
        // A row with id 40 makes the next insert get 41. The expected id then cannot be mistaken
        // for a row count, which would be 2 after the add.
        MyDatabase(Globa::areaDevDbPath)
            .exeSQL(QStringLiteral("INSERT INTO Devices(id,aid,ip,name) VALUES(40,1,'10.9.9.9','old')"));
        manager->loadDevices();
        QSignalSpy treeSpy(manager.get(), &DeviceManager::signalUpdateTree);
        QSignalSpy toUpdate(&zodarovUdeviv, &ZodarovUdeviv::toUpdateDev);
        // The quotes and the semicolon would end or change a statement pasted together from text.
        // Only values bound as parameters come back from the table unchanged.
        const QString name = QStringLiteral("O'Brien \"x\"; DROP TABLE Devices; --");
        const QString ip = QStringLiteral("10.0.0.77");

        QCOMPARE(manager->addDeviceRecord(ip, name, QStringLiteral("1"), QStringLiteral("0106"), 7), 0);

        const auto table = queryRows(Globa::areaDevDbPath,
                                QStringLiteral("SELECT id,aid,px,py,ip,name,loca,admin,mibCode,batNum FROM Devices "
                                               "WHERE ip = ?"),
                                {ip});
        QCOMPARE(table.size(), 1);
        QCOMPARE(table.at(0), (QStringList{"41", "1", "0", "0", ip, name, "", "", "0106", "7"}));
        const auto rec = Globa::getDev(41);
        QVERIFY(rec);
        QCOMPARE(rec->name.get(), name);
        QCOMPARE(rec->connState.load(), -1);
        QCOMPARE(treeSpy.count(), 1);
        // An added device is announced with 3 as the second value; a changed one carries 2, as
        // changeDevice checks.
        QCOMPARE(treeSpy.at(0), (QVariantList{41, 3}));
        QCOMPARE(toUpdate.at(0).at(0).toInt(), 41);
        // COUNT(*) yields one row even for an empty table and no row if the query fails. A size of
        // 1 therefore means that the history file exists and has its Data table.
        QVERIFY(queryRows(Globa::dataLogDir + ip + QStringLiteral(".db"), QStringLiteral("SELECT COUNT(*) FROM Data")).size()
                == 1);
        QTRY_VERIFY(vtest::treeItem(tree.get(), QStringLiteral("Dev"), 41));
        // Column 2 of a tree item holds its id as text, so this checks that the device hangs under
        // area 1.
        QCOMPARE(vtest::treeItem(tree.get(), QStringLiteral("Dev"), 41)->parent()->text(2), QStringLiteral("1"));
        QCOMPARE(devtest::tableAndMapDiffer(), QString());
    }

    void addRange_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("existing");
        // The number of records put into the map beforehand, to bring the list close to its limit
        // of 1000.
        QTest::addColumn<int>("fillTo");
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<int>("result");

        const QStringList fromTwoFifty{"10.1.1.250", "10.1.1.251", "10.1.1.252", "10.1.1.253", "10.1.1.254",
                                       "10.1.2.1",   "10.1.2.2",   "10.1.2.3",   "10.1.2.4",   "10.1.2.5"};
        // Builds the closing box of a range add. Further lines about devices not added are
        // appended by the rows that expect them.
        const auto summary = [](int added, int existed) {
            return QStringList{QStringLiteral("Adding Devices|Added Devices: %1 successful, %2 existed")
                                   .arg(added)
                                   .arg(existed)};
        };
        QTest::newRow(".255 and .0 skipped") << "10.1.1.250" << 10 << QStringList() << 0 << fromTwoFifty
                                             << summary(10, 0) << 0;
        QStringList withoutOne = fromTwoFifty;
        withoutOne.removeAll(QStringLiteral("10.1.2.2"));
        QTest::newRow("an existing address is one of the tries")
            << "10.1.1.250" << 10 << QStringList{"10.1.2.2"} << 0 << withoutOne << summary(9, 1) << 0;
        // 995 records leave room for five. The sixth try meets the limit of 1000, the range stops,
        // and the remaining 10 - 5 = 5 are reported with code 11.
        QTest::newRow("stops at the limit")
            << "10.1.1.250" << 10 << QStringList() << 995 << QStringList(fromTwoFifty.mid(0, 5))
            << QStringList{summary(5, 0).at(0) + "\n5 not added: the list holds the most devices it can"} << 11;
        // Ten are asked for, but only three addresses are left up to 223.255.255.254. Running out
        // of addresses is not an error: the result is 0 and the box does not mention the other
        // seven.
        QTest::newRow("stops after the last unicast address")
            << "223.255.255.252" << 10 << QStringList() << 0
            << QStringList{"223.255.255.252", "223.255.255.253", "223.255.255.254"} << summary(3, 0) << 0;
        QTest::newRow("two") << "10.1.1.1" << 2 << QStringList() << 0 << QStringList{"10.1.1.1", "10.1.1.2"}
                             << summary(2, 0) << 0;
        // A count of 1 takes the path of the single add, so there is its own box and code 4 and no
        // summary.
        QTest::newRow("one, existing: the single add with its box")
            << "10.1.1.1" << 1 << QStringList{"10.1.1.1"} << 0 << QStringList()
            << QStringList{"Vardello|Device exist!"} << 4;
        // This is the one row for which the test leaves out area 5, so the first address already
        // fails. All ten count as not added, and the reason appears both in the summary and in a
        // box of its own.
        QTest::newRow("the area is gone: stops at once and says why")
            << "10.1.1.1" << 10 << QStringList() << 0 << QStringList()
            << QStringList{summary(0, 0).at(0) + "\n10 not added: the area no longer exists",
                           "Vardello|The area no longer exists."}
            << 12;
    }
    void addRange()
    {
        QFETCH(QString, first);
        QFETCH(int, count);
        QFETCH(QStringList, existing);
        QFETCH(int, fillTo);
        QFETCH(QStringList, added);
        QFETCH(QStringList, boxes);
        QFETCH(int, result);

        // Added through the manager and so present in both table and map, unlike the filler
        // records below.
        for (const QString &ip : existing)
            QVERIFY(addOne(ip) > 0);
        // Area 5, where the dialog adds, unless the row is about an area that is gone.
        if (result != DeviceManager::NoArea)
            QVERIFY(MyDatabase(Globa::areaDevDbPath)
                        .exeSQL(QStringLiteral("INSERT INTO Areas(id,pid,name,map,px,py) VALUES(5,1,'Shelf','',0,0)"))
                    >= 0);
        fillMap(fillTo);
        // Taken after the existing devices are in, so that everything behind this many rows was
        // added by the range.
        const QStringList before = tableIps();
        vtest::BoxRecorder recorder(vtest::BoxRecorder::DefaultButton);

        answerAddDialog(first, QStringLiteral("rack"), count);
        QCOMPARE(manager->AddDev(5), result);

        QCOMPARE(tableIps().mid(before.size()), added);
        QCOMPARE(recorder.texts(), boxes);
        // The flag silences boxes for the whole process, so it has to be down again after a range
        // that stopped early as well.
        QCOMPARE(Globa::batchAdding.load(), false);
        // A range sets both counters back when it ends. A single add leaves them raised, as
        // addResultCodes shows, so a count of 1 is not checked here.
        if (count >= 2) {
            QCOMPARE(manager->addedDevices(), 0);
            QCOMPARE(manager->existedDevices(), 0);
        }
        for (const QString &ip : added) {
            const auto rec = Globa::getDevByIp(ip);
            QVERIFY(rec);
            QCOMPARE(rec->aid.load(), 5);
            QCOMPARE(rec->name.get(), QStringLiteral("rack"));
        }
    }

    void addDialogArea()
    {
        // With no area selected, AddDev without an argument falls back to area 1, as the second
        // part shows. A cancelled dialog gives 10 and stores nothing.
        QCOMPARE(Globa::curAreaId, -1);
        vtest::closeNextModal<DeviceInfoDialog>(false);
        QCOMPARE(manager->AddDev(), 10);
        QCOMPARE(devtest::deviceRows(), 0);

        answerAddDialog(QStringLiteral("10.3.3.3"), QStringLiteral("in the root"), 1);
        QCOMPARE(manager->AddDev(), 0);
        QCOMPARE(Globa::getDevByIp(QStringLiteral("10.3.3.3"))->aid.load(), 1);

        // The area must be a row in the table before a device can go into it; selecting its number
        // alone would give the result for a missing area.
        QVERIFY(MyDatabase(Globa::areaDevDbPath)
                    .exeSQL(QStringLiteral("INSERT INTO Areas(id,pid,name,map,px,py) VALUES(4,1,'Four','',0,0)"))
                >= 0);
        Globa::curAreaId = 4;
        answerAddDialog(QStringLiteral("10.3.3.4"), QStringLiteral("in four"), 1);
        QCOMPARE(manager->AddDev(), 0);
        QCOMPARE(Globa::getDevByIp(QStringLiteral("10.3.3.4"))->aid.load(), 4);
    }

    void changeDevice()
    {
        Globa::sysParam.sys1 = 1; // tree labels show names
        const int id = addOne(QStringLiteral("10.4.4.4"), QStringLiteral("before"));
        QVERIFY(id > 0);
        QTRY_VERIFY(vtest::treeItem(tree.get(), QStringLiteral("Dev"), id));
        auto rec = Globa::getDev(id);
        // Set by hand as if the device had reported, so that the checks further down can tell
        // whether an edit keeps or resets the live state.
        rec->online = 1;
        rec->alarm[3] = 1;
        QSignalSpy treeSpy(manager.get(), &DeviceManager::signalUpdateTree);
        QSignalSpy cancel(&zodarovUdeviv, &ZodarovUdeviv::toCancelEvent);
        QSignalSpy toUpdate(&zodarovUdeviv, &ZodarovUdeviv::toUpdateDev);

        // Cancelled: nothing changes.
        Globa::curDevId = id;
        vtest::closeNextModal<DeviceInfoDialog>(false);
        manager->ChangeDev();
        QCOMPARE(rec->online.load(), 1);
        QCOMPARE(cancel.count(), 0);

        // Filled by reference from the dialog's answer. That is sound because the answer runs
        // inside ChangeDev, while this local still exists.
        QStringList shown;
        vtest::onNextModal<DeviceInfoDialog>([&shown](DeviceInfoDialog *d) {
            auto *ip = child<QLineEdit>(d, "le_ip");
            auto *name = child<QLineEdit>(d, "le_name");
            // The enabled states are stored as "1" or "0". isVisibleTo asks whether the count
            // field would show within the dialog, whatever the state of the dialog itself.
            shown << ip->text() << QString::number(ip->isEnabled()) << name->text() << QString::number(name->isEnabled())
                  << child<QComboBox>(d, "box_protocol")->currentText()
                  << QString::number(child<QSpinBox>(d, "sb_add")->isVisibleTo(d));
            name->setText(QStringLiteral("after ünïcødé"));
            child<QComboBox>(d, "box_protocol")->setCurrentText(QStringLiteral("Three-phase UPS"));
            child<QSpinBox>(d, "sb_batNum")->setValue(9);
            child<QPushButton>(d, "pbn_ok")->click();
        });
        manager->ChangeDev();

        // The address is shown but locked, the name can be edited, and the field for the number of
        // devices is hidden, since an edit concerns one device.
        QCOMPARE(shown, (QStringList{"10.4.4.4", "0", "before", "1", "UPS-MIB", "0"}));
        // Choosing "Three-phase UPS" is stored as code 0106, in place of the 0108 that the dialog
        // showed as "UPS-MIB". The area, which the dialog does not offer, stays 1.
        QCOMPARE(queryRows(Globa::areaDevDbPath, QStringLiteral("SELECT ip,name,mibCode,batNum,aid FROM Devices WHERE id = ?"),
                      {id}),
                 (QList<QStringList>{{"10.4.4.4", "after ünïcødé", "0106", "9", "1"}}));
        QCOMPARE(devtest::tableAndMapDiffer(), QString());
        // The device keeps its address: what it reported and its standing alarm stay, nothing is withdrawn.
        QCOMPARE(rec->online.load(), 1);
        QCOMPARE(rec->alarm[3].load(), 1);
        QCOMPARE(cancel.count(), 0);
        QCOMPARE(treeSpy.count(), 1);
        QCOMPARE(treeSpy.at(0), (QVariantList{id, 2}));
        QCOMPARE(toUpdate.count(), 1);
        QTRY_COMPARE(vtest::treeItem(tree.get(), QStringLiteral("Dev"), id)->text(0), QStringLiteral("after ünïcødé"));

        vtest::BoxRecorder recorder(vtest::BoxRecorder::DefaultButton);
        Globa::curDevId = -1;
        manager->ChangeDev();
        QCOMPARE(recorder.texts(), QStringList{"Vardello|Please Click Device First"});
        // No record: nothing, no dialog (a modal one is closed by the watch, so the test goes on to fail).
        bool dialogShown = false;
        // A modal dialog would block ChangeDev, but timers still fire in its own event loop. Every
        // 20 ms the watch looks for one, notes it and closes it.
        QTimer watch;
        connect(&watch, &QTimer::timeout, [&] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                dialogShown = true;
                modal->close();
            }
        });
        watch.start(20);
        manager->ChangeDev(12345);
        QCoreApplication::processEvents();
        watch.stop();
        QVERIFY(!dialogShown);
        // The watch sees only modal windows, so this also catches a dialog that was opened without
        // blocking.
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY2(!(qobject_cast<QDialog *>(w) && w->isVisible()), qPrintable(w->objectName()));
        QCOMPARE(recorder.texts(), QStringList{"Vardello|Please Click Device First"});
    }

    // A name stored longer than one can type (an import takes up to 64 characters) is shown whole by
    // Update Device and survives OK when only the protocol and the battery number change.
    void changeKeepsALongName()
    {
        // The 64 characters are the point of the test: a length limit on the input field would cut
        // the text as soon as it is set, and OK would then store the shortened name.
        const QString name = QStringLiteral("Main UPS for Data Hall Two Serving Rows A to F North of Block 77");
        QCOMPARE(name.size(), 64);
        const int id = addOne(QStringLiteral("10.4.4.5"), name);
        QVERIFY(id > 0);
        Globa::curDevId = id;
        QString shown;
        int cursor = -1;
        vtest::onNextModal<DeviceInfoDialog>([&shown, &cursor](DeviceInfoDialog *d) {
            shown = child<QLineEdit>(d, "le_name")->text();
            cursor = child<QLineEdit>(d, "le_name")->cursorPosition(); // its beginning in view
            child<QComboBox>(d, "box_protocol")->setCurrentText(QStringLiteral("Three-phase UPS"));
            child<QSpinBox>(d, "sb_batNum")->setValue(4);
            child<QPushButton>(d, "pbn_ok")->click();
        });
        manager->ChangeDev();
        QCOMPARE(shown, name);
        QCOMPARE(cursor, 0);
        QCOMPARE(queryRows(Globa::areaDevDbPath,
                           QStringLiteral("SELECT name,length(name),mibCode,batNum FROM Devices WHERE id = ?"), {id}),
                 (QList<QStringList>{{name, "64", "0106", "4"}}));
        QCOMPARE(Globa::getDev(id)->name.get(), name);
    }

    void updateAndMove()
    {
        const int id = addOne(QStringLiteral("10.5.5.5"));
        const QString idText = QString::number(id);
        // Reads one column from the database and not from the map. The column name is pasted in
        // because names cannot be bound as parameters. A missing row or a failed query gives an
        // empty string.
        const auto field = [&](const char *column) {
            return queryRows(Globa::areaDevDbPath, QStringLiteral("SELECT %1 FROM Devices WHERE id = ?").arg(column), {id})
                .value(0)
                .value(0);
        };
        // A null string means "not given" to updateDeviceFields, as does a battery number of 0.
        // With every field left out there is nothing to write and the result is 1.
        const QString none;
        QCOMPARE(manager->updateDeviceFields(id, idText, none, none, none, none, none, none, none, 0), 1);
        // The id text has to be a plain number. Here it would match every row if it reached the
        // statement, so the call is refused with 3.
        QCOMPARE(manager->updateDeviceFields(id, QStringLiteral("1 OR 1=1"), QStringLiteral("x"), none, none, none,
                                             none, none, none, 0),
                 3);
        QCOMPARE(manager->updateDeviceFields(id, idText, QStringLiteral("it's"), none, none, none,
                                             QStringLiteral("rack \"7\""), QStringLiteral("ops'"), none, 0),
                 0);
        QCOMPARE(field("name"), QStringLiteral("it's"));
        QCOMPARE(field("loca"), QStringLiteral("rack \"7\""));
        QCOMPARE(Globa::getDev(id)->admin.get(), QStringLiteral("ops'"));
        QCOMPARE(Globa::getDev(id)->mibCode.get(), QStringLiteral("0108")); // not given, kept

        // Into an area that is not there nothing moves; into one that is, the device goes.
        QCOMPARE(manager->DragDev(idText, QStringLiteral("3")), int(DeviceManager::NoArea));
        QCOMPARE(field("aid"), QStringLiteral("1"));
        QVERIFY(MyDatabase(Globa::areaDevDbPath)
                    .exeSQL(QStringLiteral("INSERT INTO Areas(id,pid,name,map,px,py) VALUES(3,1,'Three','',0,0)"))
                >= 0);
        QCOMPARE(manager->DragDev(idText, QStringLiteral("3")), 0);
        QCOMPARE(field("aid"), QStringLiteral("3"));
        QCOMPARE(Globa::getDev(id)->aid.load(), 3);
        // Text that is not a number gives 10 for the device as well as for the area, while "-1" is
        // a number but no device and gives 1.
        QCOMPARE(manager->DragDev(QStringLiteral("x"), QStringLiteral("3")), 10);
        QCOMPARE(manager->DragDev(idText, QStringLiteral("3;")), 10);
        QCOMPARE(manager->DragDev(QStringLiteral("-1"), QStringLiteral("3")), 1);

        // The overload with three ints places the device on its area's map and leaves the area
        // alone. Negative coordinates are stored as they are.
        QCOMPARE(manager->DragDev(id, 15, -7), 0);
        QCOMPARE(field("px"), QStringLiteral("15"));
        QCOMPARE(field("py"), QStringLiteral("-7"));
        QCOMPARE(Globa::getDev(id)->px.load(), 15);
        QCOMPARE(manager->DragDev(-1, 1, 1), 1);

        // A row without a record is changed all the same, and the result says nothing was in memory.
        Globa::removeDev(id);
        QCOMPARE(manager->updateDeviceFields(id, idText, QStringLiteral("orphan"), none, none, none, none, none, none,
                                             0),
                 1);
        QCOMPARE(field("name"), QStringLiteral("orphan"));

        // Comes last because the remaining checks need the table. A failed write gives 3, apart
        // from the 1 for a row changed without a record in memory.
        MyDatabase(Globa::areaDevDbPath).exeSQL(QStringLiteral("DROP TABLE Devices"));
        QCOMPARE(manager->updateDeviceFields(id, idText, QStringLiteral("gone"), none, none, none, none, none, none, 0),
                 3);
    }

    void deleteOptions_data()
    {
        QTest::addColumn<bool>("history");
        QTest::addColumn<bool>("eventLog");
        QTest::newRow("neither") << false << false;
        QTest::newRow("history data") << true << false;
        QTest::newRow("event log") << false << true;
        QTest::newRow("both") << true << true;
    }
    void deleteOptions()
    {
        QFETCH(bool, history);
        QFETCH(bool, eventLog);
        const QString ipA = QStringLiteral("10.7.0.1");
        const QString ipB = QStringLiteral("10.7.0.2");
        const int a = addOne(ipA);
        const int b = addOne(ipB);
        QVERIFY(a > 0 && b > 0);
        {
            // The braces destroy this connection before the delete runs, so the test does not keep
            // the event database open meanwhile.
            MyDatabase db(Globa::eventDbPath);
            // Two events for the first address and one for the second, so the counts below tell
            // apart "all deleted", "none deleted" and "the wrong device's deleted".
            for (const QString &ip : {ipA, ipA, ipB})
                QVERIFY(db.exeSQL(QStringLiteral("INSERT INTO Events(logtime,ip,iphex,eid) VALUES(datetime('now'),?,?,3)"),
                                  {ip, Globa::ipToNumber(ip)}) == 1);
        }
        // Two alarms for each of two devices make four rows. Deleting one device must leave two,
        // whichever options are ticked.
        for (const QString &ip : {ipA, ipB})
            for (int eid : {1, 7})
                alarms->slots_from_eventthread_for_Refreshevent(ALARMTASK{eid, 0, ip, ip, QDateTime::currentDateTime()}, 1);
        // The item has to be in the tree first; otherwise its absence after the delete would prove
        // nothing.
        QTRY_VERIFY(vtest::treeItem(tree.get(), QStringLiteral("Dev"), a));
        const QString historyA = DeviceManager::historyFilePath(ipA);
        QVERIFY(QFile::exists(historyA));
        QSignalSpy disable(&zodarovUdeviv, &ZodarovUdeviv::toDisableDev);
        QSignalSpy cancel(&zodarovUdeviv, &ZodarovUdeviv::toCancelEvent);

        QString shown;
        answerConfirmBox(history, eventLog, true, &shown);
        Globa::curDevId = a;
        QCOMPARE(manager->DeleteDev(), 0);
        // Waits for work handed to the pool, so that files and event rows are read only when it is
        // finished.
        QThreadPool::globalInstance()->waitForDone();

        QCOMPARE(shown, QStringLiteral("Are you sure to delete device[10.7.0.1]|Delete history data|Delete event log|Vardello"));
        QCOMPARE(QFile::exists(historyA), !history);
        QVERIFY(QFile::exists(DeviceManager::historyFilePath(ipB)));
        QCOMPARE(eventRows(ipA), eventLog ? 0 : 2);
        QCOMPARE(eventRows(ipB), 1);
        QCOMPARE(alarms->findRow(ipA, -1), -1);
        QCOMPARE(alarms->table()->rowCount(), 2);
        QCOMPARE(cancel.count(), 1);
        QCOMPARE(disable.count(), 1);
        QCOMPARE(disable.at(0).at(0).toInt(), a);
        // The record goes only once the event loop has run, not by the time DeleteDev returns,
        // hence the waiting check.
        QTRY_VERIFY(!Globa::getDev(a));
        QVERIFY(!vtest::treeItem(tree.get(), QStringLiteral("Dev"), a));
        QCOMPARE(Globa::curAreaId, 1);
        QCOMPARE(devtest::tableAndMapDiffer(), QString());
        QCOMPARE(tableIps(), QStringList{ipB});
    }

    void deleteRefusedOrDeclined()
    {
        const int id = addOne(QStringLiteral("10.7.1.1"));
        vtest::BoxRecorder recorder(vtest::BoxRecorder::DefaultButton);
        QCOMPARE(manager->DeleteDev(), 1);
        QCOMPARE(recorder.texts(), QStringList{"Vardello|Please Click Device First"});
        QCOMPARE(manager->removeDevice(-1), 1);
        QCOMPARE(manager->removeDevice(4242), 1);

        QSignalSpy cancel(&zodarovUdeviv, &ZodarovUdeviv::toCancelEvent);
        // Both deletions are ticked but Cancel is pressed, so the ticks must have no effect on the
        // device, its history or its alarms.
        answerConfirmBox(true, true, false);
        QCOMPARE(manager->removeDevice(id), 1);
        QCOMPARE(cancel.count(), 0);
        QCOMPARE(devtest::deviceRows(), 1);
        QVERIFY(QFile::exists(DeviceManager::historyFilePath(QStringLiteral("10.7.1.1"))));

        // The close button counts as Cancel.
        vtest::closeNextModal<MyConfirmBox>(true);
        QCOMPARE(manager->removeDevice(id), 1);
        QCOMPARE(devtest::deviceRows(), 1);
    }

    // Another program holds the device database (a write of its own not yet committed), or the file
    // cannot be written: every hand edit that fails says so, with why, in a box and in the log. A range
    // add stops at the first address the database refuses and counts the rest; a failed delete leaves
    // the device and its standing alarm as they were.
    void writesTheDatabaseRefuses_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("held by another program")
            << int(vtest::DatabaseHold::Writing) << QStringLiteral("Another program holds the device database");
        QTest::newRow("not writable") << int(vtest::DatabaseHold::Immutable)
                                      << QStringLiteral("The device database cannot be written");
    }
    void writesTheDatabaseRefuses()
    {
        QFETCH(int, kind);
        QFETCH(QString, reason);
        const QString ip = QStringLiteral("10.8.0.1");
        const int id = addOne(ip, QStringLiteral("kept"));
        QVERIFY(id > 0);
        QVERIFY(MyDatabase(Globa::areaDevDbPath)
                    .exeSQL(QStringLiteral("INSERT INTO Areas(id,pid,name,map,px,py) VALUES(5,1,'Shelf','',0,0)"))
                >= 0);
        // Area 5 was written straight to the database, so the tree has to be read again before a
        // device can be dragged there. The areas come first because the devices are then hung
        // under them.
        QVERIFY(tree->loadFromSQL());
        tree->loadDevToArea();
        // DragDev is overloaded, and qOverload picks the one that takes the device and the area as
        // text. The drag further down reaches the manager over this connection.
        connect(tree.get(), &areaManageWidget::updateDevArea, manager.get(),
                qOverload<QString, QString>(&DeviceManager::DragDev));
        // A standing alarm, wired as the main window wires the cancel.
        connect(&zodarovUdeviv, &ZodarovUdeviv::toCancelEvent, events.get(), &EventThread::slotCancelEvent);
        connect(events.get(), &EventThread::signal_to_eventfrom, alarms.get(),
                &EventForm::slots_from_eventthread_for_Refreshevent);
        // An alarm stands in two places, the flag on the record and the row in the list. The test
        // sets both itself.
        Globa::getDev(id)->alarm[1] = 1;
        alarms->slots_from_eventthread_for_Refreshevent(
            ALARMTASK{1, id, ip, QStringLiteral("kept"), QDateTime::currentDateTime()}, 1);
        QVERIFY(alarms->findRow(ip, 1) >= 0);

        // Taken only after all the preparation above, since those steps write to the same database
        // and would be refused too.
        vtest::DatabaseHold hold(Globa::areaDevDbPath, vtest::DatabaseHold::Kind(kind));
        QVERIFY(hold.held());
        vtest::LogRecorder log(false);
        vtest::BoxRecorder recorder(vtest::BoxRecorder::DefaultButton);
        // Checks one refused edit: exactly one box with this text, and exactly one log line that
        // begins the same failure and holds the reason in lower case. It prints what came instead
        // if not, and clears both recorders so that the next edit is judged alone.
        const auto said = [&](const QString &box, const QString &line) {
            const bool told = recorder.texts() == QStringList{box} && log.matching(line).size() == 1
                && log.matching(line).at(0).contains(reason.toLower());
            if (!told)
                qWarning() << recorder.texts() << log.lines();
            recorder.clear();
            log.clear();
            return told;
        };
        const QString title = QStringLiteral("Vardello|");

        answerAddDialog(QStringLiteral("10.8.0.2"), QStringLiteral("new"), 1);
        QCOMPARE(manager->AddDev(1), int(DeviceManager::InsertFailed));
        QVERIFY(said(title + "The device could not be added.\n" + reason, "add of device 10.8.0.2 failed: "));

        QElapsedTimer clock;
        // The limit of 9 s lies between one wait of 5 s and two of 10 s. A range that tried all 20
        // addresses would need about 100 s.
        clock.start();
        answerAddDialog(QStringLiteral("10.8.1.1"), QStringLiteral("rack"), 20);
        QCOMPARE(manager->AddDev(1), int(DeviceManager::InsertFailed));
        // One busy wait of 5 s, not one per address.
        QVERIFY2(clock.elapsed() < 9000, qPrintable(QString::number(clock.elapsed())));
        // The refused first address counts among those not added, so the figure is 20 and not 19.
        QCOMPARE(
            recorder.texts(),
            QStringList{"Adding Devices|Added Devices: 0 successful, 0 existed\n20 not added: " + reason.toLower()});
        QCOMPARE(log.matching(QStringLiteral("add of 20 devices from 10.8.1.1: 20 not added")).size(), 1);
        recorder.clear();
        log.clear();

        vtest::onNextModal<DeviceInfoDialog>([](DeviceInfoDialog *d) {
            child<QLineEdit>(d, "le_name")->setText(QStringLiteral("renamed"));
            child<QPushButton>(d, "pbn_ok")->click();
        });
        manager->ChangeDev(id);
        QVERIFY(said(title + "The device could not be changed.\n" + reason, "update of device 10.8.0.1 failed: "));
        QCOMPARE(Globa::getDev(id)->name.get(), QStringLiteral("kept"));

        // The drag returns no result from the manager, so the refusal is judged by the box, the
        // log line and the unchanged area.
        tree->dragItem(QString::number(id), QStringLiteral("5"), QStringLiteral("Dev"));
        QVERIFY(said(title + "The device could not be moved.\n" + reason,
                     QStringLiteral("move of device %1 to area 5 failed: ").arg(id)));
        QCOMPARE(Globa::getDev(id)->aid.load(), 1);

        answerConfirmBox(false, false, true);
        QCOMPARE(manager->removeDevice(id), int(DeviceManager::DeleteFailed));
        QVERIFY(said(title + "The device could not be deleted.\n" + reason, "delete of device 10.8.0.1 failed: "));
        // Tree updates are queued. Delivering them here makes sure that a removal wrongly
        // announced by the failed delete would show in the checks below.
        QCoreApplication::processEvents();
        QVERIFY(Globa::getDev(id));
        QVERIFY(vtest::treeItem(tree.get(), QStringLiteral("Dev"), id));
        QVERIFY(alarms->findRow(ip, 1) >= 0);

        // Once the database takes writes again the same delete goes through, and the alarm with it.
        hold.release();
        answerConfirmBox(false, false, true);
        QCOMPARE(manager->removeDevice(id), int(DeviceManager::Done));
        QCOMPARE(alarms->findRow(ip, 1), -1);
        QTRY_VERIFY(!Globa::getDev(id));
        QCOMPARE(recorder.texts(), QStringList());
        QCOMPARE(devtest::tableAndMapDiffer(), QString());
    }

    // A device whose stored IP names a path (a hand-edited database) never deletes a file outside the
    // history folder.
    void deleteStaysInHistoryFolder()
    {
        // Written directly because addDeviceRecord refuses such an address, then loaded into the
        // map. With ".db" appended it would lead to the user database one folder up, which must
        // outlive a delete with the history box ticked.
        MyDatabase(Globa::areaDevDbPath)
            .exeSQL(QStringLiteral("INSERT INTO Devices(id,aid,ip,name,batNum) VALUES(3,1,'../user','x',1)"));
        manager->loadDevices();
        QVERIFY(QFile::exists(Globa::userDbPath));
        answerConfirmBox(true, false, true);
        QCOMPARE(manager->removeDevice(3), 0);
        QVERIFY(QFile::exists(Globa::userDbPath));
        QCOMPARE(DeviceManager::historyFilePath(QStringLiteral("../user")), QString());
    }

    void silentQueue()
    {
        QStringList existing{"10.8.0.1", "10.8.0.2", "10.8.0.3"};
        for (const QString &ip : existing)
            QVERIFY(addOne(ip) > 0);
        QStringList queued;
        for (int i = 1; i <= 15; ++i)
            queued << QStringLiteral("10.8.1.%1").arg(i);
        // The queue now holds 15 new addresses, 3 existing ones and 2 repeats, 20 entries in all.
        // Only the 15 may be added, which with the 3 gives the 18 awaited below.
        queued << existing << QStringLiteral("10.8.1.4") << QStringLiteral("10.8.1.9");
        vtest::BoxRecorder recorder(vtest::BoxRecorder::DefaultButton);

        for (const QString &ip : queued)
            manager->enqueueDevice(ip);
        // The flag is already up when enqueueDevice returns, before the event loop has run, and it
        // comes down only after the queue has worked through its entries.
        QVERIFY(Globa::batchAdding);
        QTRY_COMPARE(Globa::devCount(), 18);
        QTRY_VERIFY(!Globa::batchAdding);

        QCOMPARE(recorder.texts(), QStringList());
        QCOMPARE(recorder.offGuiThread.load(), 0);
        QCOMPARE(devtest::tableAndMapDiffer(), QString());
        QStringList ips = tableIps();
        // removeDuplicates returns how many entries it removed, so 0 means that every address is
        // stored once.
        QCOMPARE(ips.removeDuplicates(), 0);
        for (int i = 1; i <= 15; ++i) {
            const auto rec = Globa::getDevByIp(QStringLiteral("10.8.1.%1").arg(i));
            QVERIFY(rec);
            // The queue is given nothing but the address, so the address serves as the name too,
            // and the device gets area 1, code 0108 and one battery.
            QCOMPARE(rec->name.get(), rec->ip.get());
            QCOMPARE(rec->aid.load(), 1);
            QCOMPARE(rec->mibCode.get(), QStringLiteral("0108"));
            QCOMPARE(rec->batNum.load(), 1);
        }
        QCOMPARE(manager->addedDevices(), 0);
        QCOMPARE(manager->existedDevices(), 0);
    }

    // The GUI, the queue and other threads add the same addresses at once: each lands exactly once,
    // with the id its own insert made, and no box is asked for outside the GUI thread.
    void concurrentAddsAreSerialised()
    {
        // Each of the 120 addresses is offered six times: by four threads, by the queue and by
        // this thread. Exactly one of the six may succeed.
        QStringList ips;
        for (int i = 0; i < 120; ++i)
            ips << ipOf(i);
        vtest::BoxRecorder recorder(vtest::BoxRecorder::DefaultButton);
        QList<QThread *> threads;
        for (int t = 0; t < 4; ++t) {
            QStringList mine = ips;
            // Seeding with the thread number gives each thread its own order, and the same one in
            // each run with the same library. The threads thus meet at different addresses while a
            // failure can still be repeated.
            std::shuffle(mine.begin(), mine.end(), std::mt19937(t));
            // Each thread owns a copy of its list but shares the manager, so all of them must have
            // ended before cleanup destroys it.
            threads << QThread::create([this, mine] {
                for (const QString &ip : mine)
                    manager->addDeviceRecord(ip, ip, QStringLiteral("1"), QStringLiteral("0108"), 1);
            });
        }
        for (QThread *t : threads)
            t->start();
        for (const QString &ip : ips)
            manager->enqueueDevice(ip);
        Globa::batchAdding = true; // the GUI's own adds stay quiet too
        for (const QString &ip : ips)
            manager->addDeviceRecord(ip, ip, QStringLiteral("1"), QStringLiteral("0108"), 1);
        for (QThread *t : threads) {
            QVERIFY(t->wait(120000));
            delete t;
        }
        // Nothing in this test lowers the flag again; that happens when the queue is done. The
        // waiting check also runs the event loop meanwhile.
        QTRY_VERIFY_WITH_TIMEOUT(!Globa::batchAdding, 60000);

        QCOMPARE(recorder.offGuiThread.load(), 0);
        QCOMPARE(devtest::deviceRows(), ips.size());
        QStringList stored = tableIps();
        QCOMPARE(stored.removeDuplicates(), 0);
        QCOMPARE(devtest::tableAndMapDiffer(), QString());
    }

    void loadDevices()
    {
        {
            MyDatabase db(Globa::areaDevDbPath);
            // The battery numbers cover zero, a negative value, NULL and a valid 5. Loading turns
            // the first three into 1 and keeps the 5.
            for (const auto &row : QList<QVariantList>{{1, "10.9.0.1", 0}, {2, "10.9.0.2", -3}, {3, "10.9.0.3", QVariant()},
                                                       {4, "10.9.0.4", 5}})
                QCOMPARE(db.exeSQL(QStringLiteral("INSERT INTO Devices(id,aid,px,py,ip,name,loca,admin,mibCode,batNum) "
                                                  "VALUES(?,2,3,4,?,'n','l','a','0111',?)"),
                                   row),
                         1);
        }
        QSignalSpy loaded(&zodarovUdeviv, &ZodarovUdeviv::toLoadGlobalDev);
        // Exists in memory only. Loading replaces the map and does not add to it, so the count
        // afterwards is 4 and not 5.
        Globa::addDev(devtest::makeRecord(99, QStringLiteral("10.9.9.9")));
        manager->loadDevices();
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(Globa::devCount(), 4);
        QList<int> batteries;
        for (int id = 1; id <= 4; ++id)
            batteries << Globa::getDev(id)->batNum;
        QCOMPARE(batteries, (QList<int>{1, 1, 1, 5}));
        const auto rec = Globa::getDev(4);
        QCOMPARE((QStringList{rec->ip, rec->name, rec->loca, rec->admin, rec->mibCode}),
                 (QStringList{"10.9.0.4", "n", "l", "a", "0111"}));
        QCOMPARE((QList<int>{rec->aid, rec->px, rec->py, rec->connState}), (QList<int>{2, 3, 4, -1}));
        // The correction is made in memory only: the table keeps its 0, -3 and NULL, the last read
        // back as an empty string.
        QCOMPARE(queryRows(Globa::areaDevDbPath, QStringLiteral("SELECT batNum FROM Devices ORDER BY id")),
                 (QList<QStringList>{{"0"}, {"-3"}, {""}, {"5"}}));

        // An empty table is a valid answer, so the map is emptied and the signal sent.
        MyDatabase(Globa::areaDevDbPath).exeSQL(QStringLiteral("DELETE FROM Devices"));
        manager->loadDevices();
        QCOMPARE(loaded.count(), 2);
        QCOMPARE(Globa::devCount(), 0);

        Globa::addDev(devtest::makeRecord(7, QStringLiteral("10.9.9.7")));
        // A failed read is treated differently from an empty table: the map keeps its record and
        // no signal goes out, so a broken database does not wipe the devices in use.
        MyDatabase(Globa::areaDevDbPath).exeSQL(QStringLiteral("DROP TABLE Devices"));
        manager->loadDevices();
        QCOMPARE(loaded.count(), 2);
        QCOMPARE(Globa::devCount(), 1);
    }

    void destroyWhileQueueRuns()
    {
        for (int i = 0; i < 1000; ++i)
            manager->enqueueDevice(ipOf(i));
        // Waits until some devices are in, so that the manager is destroyed while its queue is at
        // work and not before it began.
        QTRY_VERIFY(Globa::devCount() >= 5);
        manager.reset();
        // A full 1000 would mean that the destructor had worked off the whole queue instead of
        // stopping it. The next check shows that a device caught in between is either in both
        // table and map or in neither.
        QVERIFY(Globa::devCount() < 1000);
        QCOMPARE(devtest::tableAndMapDiffer(), QString());
        makeWorkers(); // loads what was stored
        QCOMPARE(devtest::tableAndMapDiffer(), QString());
    }

    void launchAndClear()
    {
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
        const int id = addOne(QStringLiteral("10.6.6.6"));
        manager->LaunchDevFun(id);
        manager->LaunchDevFun(4242);
        manager->LaunchDev(); // nothing selected
        Globa::curDevId = id;
        manager->LaunchDev();
        manager->openDevicePage(QString());
        // The handler is taken away before catcher goes out of scope; Qt would otherwise still
        // refer to it.
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        // Of the five calls only two open a page: the one with a valid id and the one with a
        // device selected. An unknown id, no selection and an empty address open nothing.
        QCOMPARE(catcher.urls, (QList<QUrl>{QUrl("http://10.6.6.6"), QUrl("http://10.6.6.6")}));

        auto rec = Globa::getDev(id);
        rec->online = 1;
        // Given a value other than 0xFF, so that the reset to 0xFF after ClearUPSInGloba can be
        // seen. The call with -1 in between must leave the record alone.
        rec->module[2].comm = 1;
        manager->ClearUPSInGloba(-1);
        QCOMPARE(rec->online.load(), 1);
        manager->ClearUPSInGloba(id);
        QCOMPARE(rec->online.load(), 0);
        QCOMPARE(int(rec->module[2].comm.load()), 0xFF);
    }
};

// Both QObject classes are defined in this .cpp, so their moc output has to be included below
// them, where the definitions are visible.
VARDELLO_TEST_MAIN(TestDeviceManager)
#include "tst_devicemanager.moc"
