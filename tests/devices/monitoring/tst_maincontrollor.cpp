// The device-monitoring controller against real plug-in files loaded with QPluginLoader: the test
// plug-ins record every call in a shared journal and their pollers send scripted reports.
#include "core/state/common.h"
#include "core/state/globa.h"
#include "core/state/mydatabase.h"
#include "devices/monitoring/maincontrollor.h"
#include "devices/monitoring/zodarovudeviv.h"
#include "logrecorder.h"
#include "testplugin/testjournal.h"
#include "testplugin/testprobe.h"
#include "testsupport.h"
#include "zqface/zqface.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPluginLoader>
#include <QThread>
#include <QtTest>

#include <memory>

namespace {

// Paths of built plug-in files; makeModuleDir() copies their bytes under new names, so the
// originals are never loaded from their own place.
const QString snmpPlugin = QStringLiteral(TEST_SNMP_PLUGIN);
const QString otherPlugin = QStringLiteral(TEST_OTHER_PLUGIN);
const QString nocastPlugin = QStringLiteral(TEST_NOCAST_PLUGIN);
// Not a path but a marker: makeModuleDir() writes plain text in its place, which gives a file with
// the right suffix that can't be loaded.
const QString garbage = QStringLiteral("garbage");

// ---- log lines ----

std::unique_ptr<vtest::LogRecorder> logRecorder;

QStringList logged(const QString &part)
{
    return logRecorder->matching(part);
}

// ---- module folders ----

struct Modules {
    QString dir;
    QStringList names; // in the order the folder lists them

    // The plug-in's root object as QPluginLoader gives it (the same object the controller got).
    QObject *root(int index) const { return QPluginLoader(dir + QLatin1Char('/') + names.at(index)).instance(); }
    // Null if the file doesn't load or its root object isn't a probe.
    ITestProbe *probe(int index) const { return qobject_cast<ITestProbe *>(root(index)); }
    // Goes through the holder interface, as a guest is reached through its holder. Null if the
    // root object is no holder.
    IMonitorGuest *guest(int index) const
    {
        auto *holder = qobject_cast<IMonitorHolder *>(root(index));
        return holder ? holder->guest() : nullptr;
    }
    // Searches by the name the plug-in gives itself, because file names say nothing about the
    // content. Files that are no holders are passed over; -1 means not found and must not be used
    // as an index.
    int indexOf(const QString &moduleName) const
    {
        for (int i = 0; i < names.size(); ++i)
            if (auto *holder = qobject_cast<IMonitorHolder *>(root(i)))
                if (holder->moduleName() == moduleName)
                    return i;
        return -1;
    }
    ITestProbe *probe(const QString &moduleName) const { return probe(indexOf(moduleName)); }
    IMonitorGuest *guest(const QString &moduleName) const { return guest(indexOf(moduleName)); }
};

// Gives each call a folder of its own. QPluginLoader shares one root object per file, so with a
// reused path a test could meet the state an earlier one left in a plug-in.
int moduleDirCount = 0;

// A fresh module folder (the program reads it through VARDELLO_MODULE_DIR) whose plug-in files hold
// `sources` in the order the folder lists its files. The files are named first and filled afterwards,
// because the order is the file system's own.
Modules makeModuleDir(const QStringList &sources)
{
    Modules m;
    m.dir = vtest::tempRoot() + QStringLiteral("/modules-%1").arg(++moduleDirCount);
    QDir().mkpath(m.dir);
    // Drops the leading wildcard of the controller's filter: *.so would become .so.
    const QString suffix = MainControllor::moduleFileFilter().mid(1);
    // The files are created empty here, just to find out in which order the folder will list them.
    for (int i = 0; i < sources.size(); ++i) {
        QFile f(m.dir + QStringLiteral("/monitor%1%2").arg(i).arg(suffix));
        f.open(QIODevice::WriteOnly);
    }
    // A file that doesn't match the filter, so the controller has to pass over it.
    QFile notes(m.dir + QStringLiteral("/readme.txt"));
    if (notes.open(QIODevice::WriteOnly))
        notes.write("not a plug-in\n");
    // Unsorted and with the controller's own filter, so that names follows the folder order the
    // tests expect the plug-ins to load in.
    const QFileInfoList order =
        QDir(m.dir).entryInfoList(QStringList{MainControllor::moduleFileFilter()}, QDir::Files, QDir::Unsorted);
    for (int i = 0; i < sources.size() && i < order.size(); ++i) {
        // Writing into an existing file keeps its directory entry, and with it the order just
        // read.
        QFile f(order.at(i).absoluteFilePath());
        f.open(QIODevice::WriteOnly);
        f.write(sources.at(i) == garbage ? QByteArray("this is no shared library\n") : vtest::readFile(sources.at(i)));
        m.names.append(order.at(i).fileName());
    }
    // Has to be set before a MainControllor is constructed, since the constructor already loads
    // the plug-ins.
    qputenv("VARDELLO_MODULE_DIR", QFile::encodeName(m.dir));
    return m;
}

// ---- journal ----

// The calls of one module with the given operations (the first word), without the module name.
QStringList calls(const QString &module, const QStringList &ops = QStringList())
{
    QStringList found;
    // The space after the name keeps a module whose name merely starts the same way from matching.
    for (const QString &e : testjournal::entries(module + QLatin1Char(' '))) {
        const QString call = e.mid(module.size() + 1);
        // The first word is compared as a whole, so asking for configure doesn't also return the
        // configure.type entries.
        if (ops.isEmpty() || ops.contains(call.section(QLatin1Char(' '), 0, 0)))
            found.append(call);
    }
    return found;
}

// The set-up calls a unit received, in order and without their prefix: unit.initUnit 1 becomes
// initUnit 1. The order matters to updateDev, which compares the whole list.
QStringList unitSetUp(const QString &module)
{
    QStringList found;
    for (const QString &c : calls(module))
        if (c.startsWith(QLatin1String("unit.")))
            found.append(c.mid(5));
    return found;
}

// ---- devices ----

std::shared_ptr<_UPS> addRecord(int id, const QString &ip, int aid = 1)
{
    auto rec = std::make_shared<_UPS>();
    rec->id = id;
    rec->aid = aid;
    rec->ip = ip;
    rec->mibCode = DEFAULT_MIB_CODE;
    rec->batNum = 1;
    Globa::resetDevData(rec);
    Globa::addDev(rec);
    return rec;
}

// Adds one SNMPv3 user whose passwords derive from the name, so alice gets alice-auth and
// alice-priv. They are stored as Base64, while the journal must later show them decoded. A failing
// QVERIFY leaves this helper but marks the running test as failed.
void addUsmUser(const QString &name)
{
    MyDatabase db(Globa::usmDbPath);
    QVERIFY(db.exeSQL(QStringLiteral("INSERT INTO E_USM (MONITOR_HOST_NO,USM_NO,AUTH_MODE,USM_PASS,KEY_MODE,KEY_PASS) "
                                     "VALUES (?,?,?,?,?,?)"),
                      {1, name, QStringLiteral("MD5"), QString::fromLatin1((name + "-auth").toLatin1().toBase64()),
                       QStringLiteral("DES"), QString::fromLatin1((name + "-priv").toLatin1().toBase64())})
            == 1);
}

// Sorted, because the order in which units are attached is not part of what the tests promise.
QStringList keysOf(const QList<IDeviceUnitPtr> &units)
{
    QStringList keys;
    for (const IDeviceUnitPtr &u : units)
        keys.append(u->unitKey());
    keys.sort();
    return keys;
}

} // namespace

// Each test fills the device list, builds a module folder, creates a controller and then compares
// the shared journal, the log and the unit registry with what the calls should have caused.
// Constructing the controller loads the plug-ins; init() creates the units and starts the pollers.
class TestMainControllor : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The paths come first: the tests take the user database and the data folder from Globa.
        Globa::initPaths();
        globa = std::make_unique<Globa>();
        logRecorder = std::make_unique<vtest::LogRecorder>();
    }
    void cleanupTestCase()
    {
        // Released in the reverse order of creation.
        logRecorder.reset();
        globa.reset();
    }

    // Runs before each test function and each data row. Journal, log, device list, unit registry
    // and settings are all shared state, so whatever one test leaves behind has to be cleared
    // here.
    void init()
    {
        testjournal::clear();
        logRecorder->clear();
        Globa::clearDevs();
        GlobalDevUnits::clearClient();
        Globa::snmpSettings = SnmpSettings();
        // The port that the updateDev rows expect to see as setPort 161.
        Globa::snmpSettings.port = 161;
        // The poll period that init() of the controller applies; usmUsersOrder expects to find
        // this 5.
        Globa::sysParam.sys3 = 5;
        MyDatabase db(Globa::usmDbPath);
        // One row of usmUsersOrder drops the table, so it may have to be created again before it
        // can be emptied.
        if (!db.getDBTables().contains(QStringLiteral("E_USM")))
            db.exeSQL(CREATE_E_USM_SQL);
        db.exeSQL(QStringLiteral("DELETE FROM E_USM"));
    }

    // Plug-ins load in the folder's order; the first that fails ends the loading.
    void pluginLoadOrder_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("warning");
        QTest::newRow("does not load") << garbage << "Load monitor module %1 failed!";
        QTest::newRow("is no monitor") << nocastPlugin << "Cast monitor module %1 failed!";
    }
    void pluginLoadOrder()
    {
        QFETCH(QString, failing);
        QFETCH(QString, warning);
        // The failing file stands in the middle: the plug-in before it must stay loaded, and the
        // one after it must not be touched.
        const Modules m = makeModuleDir({snmpPlugin, failing, otherPlugin});
        MainControllor ctl;
        QCOMPARE(ctl.loadedHolders().size(), 1);
        QCOMPARE(ctl.loadedHolders().first()->moduleName(), SNMP_MODULE_NAME);
        QCOMPARE(logged(warning.arg(m.names.at(1))).size(), 1);
        QCOMPARE(logged(QStringLiteral("Load %1").arg(m.names.at(0))), QStringList{QStringLiteral("Load %1").arg(m.names.at(0))});
        // The third file is not even mentioned in the log, which tells "not tried" from "tried and
        // failed".
        QVERIFY(logged(m.names.at(2)).isEmpty());
        // Each plug-in gets a working folder of its own inside the data folder.
        QCOMPARE(calls(SNMP_MODULE_NAME),
                 QStringList{QStringLiteral("initModule workDir=%1%2")
                                 .arg(Globa::dataDir, QFileInfo(m.names.at(0)).completeBaseName())});
        QVERIFY(calls(QStringLiteral("OtherModule")).isEmpty());
        // Just the codes of the plug-in that was loaded.
        QCOMPARE(Globa::protocolMap.keys(), (QStringList{"0106", "0108"}));
    }

    void twoPluginsReportOneCode()
    {
        // An entry from an earlier load, to show that loading starts with an empty map.
        Globa::protocolMap.insert(QStringLiteral("9999"), QStringLiteral("left from before"));
        makeModuleDir({snmpPlugin, otherPlugin});
        MainControllor ctl;
        QCOMPARE(ctl.loadedHolders().size(), 2);
        QVERIFY(!Globa::protocolMap.contains(QStringLiteral("9999")));
        // 0106 once, 0108 twice and 0300 once. The map keeps several descriptions for one code, so
        // the second plug-in doesn't replace the first one's entry.
        QCOMPARE(Globa::protocolMap.size(), 4);
        QCOMPARE(Globa::protocolMap.count(QStringLiteral("0108")), 2);
        QStringList descriptions;
        // constFind() stops at the first of several equal keys; the others follow directly, so the
        // loop runs until the key changes.
        for (auto it = Globa::protocolMap.constFind(QStringLiteral("0108"));
             it != Globa::protocolMap.constEnd() && it.key() == QLatin1String("0108"); ++it)
            descriptions.append(it.value());
        // The order of entries with equal keys depends on insertion, which the test leaves open.
        descriptions.sort();
        QCOMPARE(descriptions, (QStringList{"Other UPS", "SNMP UPS"}));
        QCOMPARE(Globa::protocolMap.count(QStringLiteral("0106")), 1);
        QCOMPARE(Globa::protocolMap.count(QStringLiteral("0300")), 1);
    }

    // The SNMP poller gets command 2, is prepared, gets one command 0 per SNMPv3 user, then starts; the
    // other poller is only prepared and started.
    void usmUsersOrder_data()
    {
        QTest::addColumn<QStringList>("users");
        QTest::addColumn<bool>("dropTable");
        QTest::newRow("two users") << QStringList{"alice", "bob"} << false;
        QTest::newRow("no users") << QStringList() << false;
        QTest::newRow("no table") << QStringList() << true;
    }
    void usmUsersOrder()
    {
        QFETCH(QStringList, users);
        QFETCH(bool, dropTable);
        // Users and table must be in their final state before init(), which reads them.
        for (const QString &u : users)
            addUsmUser(u);
        // A missing table has to act like an empty one: the poller still starts, with no command
        // 0.
        if (dropTable)
            QVERIFY(MyDatabase(Globa::usmDbPath).exeSQL(QStringLiteral("DROP TABLE E_USM")) >= 0);
        const Modules m = makeModuleDir({snmpPlugin, otherPlugin});
        MainControllor ctl;
        ctl.init();
        const QStringList ops{"configure", "configure.type", "prepareGuest", "run"};
        // The guest's own thread writes the run entry, so it may come after init() has returned
        // and has to be waited for.
        QTRY_VERIFY(calls(SNMP_MODULE_NAME, ops).contains(QStringLiteral("run")));
        QTRY_VERIFY(calls(QStringLiteral("OtherModule"), ops).contains(QStringLiteral("run")));

        // The value in command 2 must arrive as a real bool and not as text, which is what the
        // configure.type entry records.
        QStringList expected{"configure 2 configUsmByUnit=false", "configure.type bool", "prepareGuest"};
        // One command per user in the order of insertion, with the passwords already decoded.
        for (const QString &u : users)
            expected.append(QStringLiteral("configure 0 AUTH_MODE=MD5;KEY_MODE=DES;KEY_PASS=%1-priv;USM_NO=%1;USM_PASS=%1-auth").arg(u));
        expected.append(QStringLiteral("run"));
        // Compares the whole sequence, so a user sent before prepareGuest or after run fails here.
        QCOMPARE(calls(SNMP_MODULE_NAME, ops), expected);
        QCOMPARE(calls(QStringLiteral("OtherModule"), ops), (QStringList{"prepareGuest", "run"}));
        for (int i = 0; i < 2; ++i) {
            QVERIFY(m.guest(i)->isRunning());
            QVERIFY(m.guest(i)->isPolling());
        }
        // The poll configuration is applied once per started poller.
        QCOMPARE(logged(QStringLiteral("Update poll interval.")).size(), 2);
        // The period comes from sysParam.sys3, set in init() of this class.
        QCOMPARE(IMonitorGuest::pollPeriod(), 5);
        // Every holder's factory is asked, with or without devices.
        QCOMPARE(calls(SNMP_MODULE_NAME, {"createUnits"}), QStringList{"createUnits 0"});
        QCOMPARE(calls(QStringLiteral("OtherModule"), {"createUnits"}), QStringList{"createUnits 0"});
    }

    void pollConfigBeforeAndAfterInit()
    {
        const Modules m = makeModuleDir({snmpPlugin});
        MainControllor ctl;
        // The period can be set before the pollers run; it is stored, but must not start anything.
        ctl.updatePollConfig(7);
        QCOMPARE(IMonitorGuest::pollPeriod(), 7);
        QCOMPARE(logged(QStringLiteral("Update poll interval.")).size(), 1);
        QVERIFY(!m.guest(0)->isRunning());
        QVERIFY(!m.guest(0)->isPolling());
        Globa::sysParam.sys3 = 2;
        ctl.init();
        // init() applies the stored setting again, so the 2 replaces the 7 given before.
        QCOMPARE(IMonitorGuest::pollPeriod(), 2);
        QVERIFY(m.guest(0)->isPolling());
        // From another thread, as the main window does.
        std::unique_ptr<QThread> gui(QThread::create([&ctl] { ctl.updatePollConfig(3); }));
        gui->start();
        // The bounded wait fails the test instead of hanging it if the call should need this
        // thread, which is blocked here and handles no events.
        QVERIFY(gui->wait(5000));
        QCOMPARE(IMonitorGuest::pollPeriod(), 3);
        QVERIFY(m.guest(0)->isPolling());
    }

    // The bulk load detaches every unit first; with the framework taking detached units out of the
    // registry, every device gets a new unit and is polled again.
    void bulkReloadPollsEveryDeviceAgain()
    {
        auto one = addRecord(1, QStringLiteral("10.0.0.1"));
        addRecord(2, QStringLiteral("10.0.0.2"));
        addRecord(3, QString()); // no address: its unit is dropped
        // Set so that the reset done by the load is visible.
        one->online = 1;
        const Modules m = makeModuleDir({snmpPlugin});
        MainControllor ctl;
        ctl.init();
        QCOMPARE(one->online.load(), 0); // live part reset
        QCOMPARE(calls(SNMP_MODULE_NAME, {"createUnits"}), QStringList{"createUnits 3"});
        // The factory was asked for three units, but the one without an address isn't kept.
        QCOMPARE(GlobalDevUnits::unitCount(), 2);
        IMonitorGuest *guest = m.guest(0);
        QCOMPARE(keysOf(guest->attachedUnits()), (QStringList{"1", "2"}));
        // Holding the old units keeps their memory in use, so a new unit can't get the same
        // address and the comparison with old1 below means something.
        const IDeviceUnitPtr old1 = GlobalDevUnits::getDeviceUnit(QStringLiteral("1"));
        const IDeviceUnitPtr old2 = GlobalDevUnits::getDeviceUnit(QStringLiteral("2"));
        // The position in loadedHolders() of the holder that made the unit; later commands for the
        // unit are routed by it.
        QCOMPARE(old1->holderIndex, 0);
        QCOMPARE(unitSetUp(SNMP_MODULE_NAME).filter(QStringLiteral("initUnit")),
                 (QStringList{"initUnit 1", "initUnit 2"}));

        testjournal::clear();
        ctl.loadGlobalDev();
        const QStringList journal = calls(SNMP_MODULE_NAME, {"detachUnit", "createUnits", "attachUnit"});
        // The order of the two detach calls is left open, so they are compared as a set.
        // Everything after them has a fixed order.
        QCOMPARE(QSet<QString>(journal.begin(), journal.begin() + 2), (QSet<QString>{"detachUnit 1", "detachUnit 2"}));
        // All detaching comes before the new units are made, and attaching comes last. A new unit
        // made while its predecessor was still registered would be dropped as a duplicate.
        QCOMPARE(journal.mid(2), (QStringList{"createUnits 3", "attachUnit 1", "attachUnit 2"}));
        const IDeviceUnitPtr new1 = GlobalDevUnits::getDeviceUnit(QStringLiteral("1"));
        QVERIFY(new1 && new1 != old1);
        QVERIFY(guest->isAttached(new1));
        QVERIFY(!guest->isAttached(old1));
        QVERIFY(guest->isAttached(GlobalDevUnits::getDeviceUnit(QStringLiteral("2"))));
        QVERIFY(!guest->isAttached(old2));
        QCOMPARE(GlobalDevUnits::unitCount(), 2);
    }

    // A reload (new SNMP settings) goes on from what each unit knew: the unit rebuilt for a device at the
    // same address shares the link state and pending alarms of the one it replaces, and the record keeps
    // its live part, the intake's flags included; a device whose address changed starts afresh.
    void bulkReloadKeepsWhatTheUnitsKnew()
    {
        auto one = addRecord(1, QStringLiteral("10.0.0.1"));
        auto two = addRecord(2, QStringLiteral("10.0.0.2"));
        const Modules m = makeModuleDir({snmpPlugin});
        MainControllor ctl;
        ctl.init();
        const QString ups1 = IDeviceUnit::makeSubDevId(QStringLiteral("1"), IDeviceUnit::UpsDevice, 1);
        const QString ups2 = IDeviceUnit::makeSubDevId(QStringLiteral("2"), IDeviceUnit::UpsDevice, 1);
        const IDeviceUnitPtr old1 = GlobalDevUnits::getDeviceUnit(QStringLiteral("1"));
        const IDeviceUnitPtr old2 = GlobalDevUnits::getDeviceUnit(QStringLiteral("2"));
        QVERIFY(old1 && old2);
        // The two devices get different values, so a state handed to the wrong unit would be
        // noticed.
        old1->setLinkState(0);
        old1->subDevStatus(ups1)->addAlarm(2);
        old2->setLinkState(1);
        old2->subDevStatus(ups2)->addAlarm(3);
        one->connState = 0;
        one->alarm[1] = 1;
        one->abnormal = 1;
        two->connState = 1;
        two->online = 1;
        // The address changes in the record alone; the unit still has the old one, and this
        // difference is what makes device 2 start afresh.
        two->ip = QStringLiteral("10.0.0.22");

        ctl.loadGlobalDev();
        const IDeviceUnitPtr new1 = GlobalDevUnits::getDeviceUnit(QStringLiteral("1"));
        QVERIFY(new1 && new1 != old1);
        QCOMPARE(new1->linkState(), 0);
        QVERIFY(new1->subDevStatus(ups1)->hasAlarm(2));
        // What the old unit still reports before its poller drops it counts for the new one too.
        old1->setLinkState(1);
        // Shows that the state is shared and not copied: a change made through the old unit is
        // visible in the new one.
        QCOMPARE(new1->linkState(), 1);
        QCOMPARE(one->connState.load(), 0);
        QCOMPARE(one->alarm[1].load(), 1);
        QCOMPARE(one->abnormal.load(), 1);

        const IDeviceUnitPtr new2 = GlobalDevUnits::getDeviceUnit(QStringLiteral("2"));
        QVERIFY(new2 && new2 != old2);
        QCOMPARE(new2->unitIp(), QStringLiteral("10.0.0.22"));
        // -1 is the link state of a unit that has not learned anything yet, and connState in the
        // record starts at the same value.
        QCOMPARE(new2->linkState(), -1);
        QVERIFY(!new2->subDevStatus(ups2)->hasAlarm(3));
        QCOMPARE(two->connState.load(), -1);
        QCOMPARE(two->online.load(), 0);
    }

    // A reloaded list that holds a device at its address under another id (an imported device database):
    // the unit built for the new id goes on from the old id's unit, its pending alarms under the new
    // sub-device ids and its link state, and the record keeps its live part. The old unit's late reports
    // are booked to an id without a record, so they no longer change what the new unit knows.
    void bulkReloadFollowsTheAddressToAnotherId()
    {
        auto one = addRecord(1, QStringLiteral("10.0.0.1"));
        const Modules m = makeModuleDir({snmpPlugin});
        MainControllor ctl;
        ctl.init();
        const IDeviceUnitPtr old1 = GlobalDevUnits::getDeviceUnit(QStringLiteral("1"));
        QVERIFY(old1);
        old1->setLinkState(0);
        old1->subDevStatus(IDeviceUnit::makeSubDevId(QStringLiteral("1"), IDeviceUnit::UpsDevice, 1))->addAlarm(2);
        // An alarm on a sensor as well, to show that every kind of sub-device used here is carried
        // over with its own number.
        old1->subDevStatus(IDeviceUnit::makeSubDevId(QStringLiteral("1"), IDeviceUnit::SensorDevice, 3))->addAlarm(4);
        one->connState = 0;
        one->alarm[1] = 1;
        // The record is taken out before its id changes and put back afterwards, so the list never
        // holds it under a number that is no longer its own.
        Globa::removeDev(1);
        one->id = 7;
        Globa::addDev(one);

        ctl.loadGlobalDev();
        const IDeviceUnitPtr new7 = GlobalDevUnits::getDeviceUnit(QStringLiteral("7"));
        QVERIFY(new7);
        // No record has id 1 any more, so its unit must be gone too.
        QVERIFY(!GlobalDevUnits::getDeviceUnit(QStringLiteral("1")));
        QCOMPARE(new7->linkState(), 0);
        QCOMPARE(new7->subUnits().keys().size(), 3);
        QVERIFY(
            new7->subDevStatus(IDeviceUnit::makeSubDevId(QStringLiteral("7"), IDeviceUnit::UpsDevice, 1))->hasAlarm(2));
        QVERIFY(new7->subDevStatus(IDeviceUnit::makeSubDevId(QStringLiteral("7"), IDeviceUnit::SensorDevice, 3))
                    ->hasAlarm(4));
        QCOMPARE(one->connState.load(), 0);
        QCOMPARE(one->alarm[1].load(), 1);
        // The old unit changes its link state and drops its alarm; the new one must keep 0 and the
        // alarm. With an unchanged id the state would be shared and both changes would show.
        old1->setLinkState(1);
        old1->subDevStatus(IDeviceUnit::makeSubDevId(QStringLiteral("1"), IDeviceUnit::UpsDevice, 1))->deleteAlarm(2);
        QCOMPARE(new7->linkState(), 0);
        QVERIFY(
            new7->subDevStatus(IDeviceUnit::makeSubDevId(QStringLiteral("7"), IDeviceUnit::UpsDevice, 1))->hasAlarm(2));
    }

    // The bulk load never replaces a registered unit: a new unit whose key is registered is dropped.
    void bulkLoadKeepsRegisteredUnits()
    {
        addRecord(1, QStringLiteral("10.0.0.1"));
        addRecord(2, QStringLiteral("10.0.0.2"));
        const Modules m = makeModuleDir({snmpPlugin});
        // The probe is the same object the controller will get, so it can be set up before the
        // controller exists.
        ITestProbe *probe = m.probe(0);
        probe->setDuplicateUnits(true);
        MainControllor ctl;
        ctl.init();
        // Two units per device from the factory: the second of each is dropped.
        QCOMPARE(unitSetUp(SNMP_MODULE_NAME).filter(QStringLiteral("initUnit")),
                 (QStringList{"initUnit 1", "initUnit 2"}));
        // The duplicates must not reach the poller either: one attach call per device.
        QCOMPARE(calls(SNMP_MODULE_NAME, {"attachUnit"}), (QStringList{"attachUnit 1", "attachUnit 2"}));
        const IDeviceUnitPtr old1 = GlobalDevUnits::getDeviceUnit(QStringLiteral("1"));

        // A poller that leaves detached units registered: the reload keeps them and attaches nothing.
        probe->setDuplicateUnits(false);
        // With the old units still registered, the new ones for the same keys count as duplicates
        // and are dropped.
        probe->setKeepRegisteredOnDetach(true);
        testjournal::clear();
        ctl.loadGlobalDev();
        QCOMPARE(GlobalDevUnits::getDeviceUnit(QStringLiteral("1")), old1);
        QCOMPARE(GlobalDevUnits::unitCount(), 2);
        QVERIFY(unitSetUp(SNMP_MODULE_NAME).filter(QStringLiteral("initUnit")).isEmpty());
        QVERIFY(calls(SNMP_MODULE_NAME, {"attachUnit"}).isEmpty());
        // The reload did detach the old units, and since nothing was attached afterwards the
        // poller is left with none.
        QVERIFY(m.guest(0)->attachedUnits().isEmpty());
    }

    // Without the SNMP plug-in no holder is responsible for these devices: each one is logged and
    // gets no unit, while the other plug-in's factory is still asked, with an empty list.
    void noSnmpHolder()
    {
        addRecord(1, QStringLiteral("10.0.0.1"));
        addRecord(2, QStringLiteral("10.0.0.2"));
        const Modules m = makeModuleDir({otherPlugin});
        MainControllor ctl;
        ctl.init();
        QCOMPARE(logged(QStringLiteral("No holder for dev: ")),
                 (QStringList{"No holder for dev: 1", "No holder for dev: 2"}));
        QCOMPARE(GlobalDevUnits::unitCount(), 0);
        QCOMPARE(calls(QStringLiteral("OtherModule"), {"createUnits"}), QStringList{"createUnits 0"});
        // The guest notes "run" just after its thread starts: wait for the note, or it could land after
        // the clear below and look like a call of updateDev.
        QTRY_VERIFY(calls(QStringLiteral("OtherModule")).contains(QStringLiteral("run")));
        testjournal::clear();
        // Updating a single device without a holder must not reach the other plug-in.
        ctl.updateDev(1);
        QVERIFY(testjournal::entries().isEmpty());
    }

    void updateDev_data()
    {
        QTest::addColumn<bool>("hadUnit");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("deleteLogged");
        QTest::addColumn<QStringList>("setUp"); // empty: no unit afterwards
        // The calls an already known device causes on its new unit. The order is compared too, and
        // it differs from the one for a new device, where port and area come before the host.
        const QStringList changed{"setIp 10.0.0.9", "setDevId 1", "setHost 1", "setAreaId 3", "setPort 161", "initUnit 1"};
        QTest::newRow("address changed") << true << "10.0.0.9" << false << 161 << false << changed;
        // With port 0 the setPort call is left out, so the unit keeps its own default.
        QTest::newRow("address changed, no port")
            << true << "10.0.0.9" << false << 0 << false
            << QStringList{"setIp 10.0.0.9", "setDevId 1", "setHost 1", "setAreaId 3", "initUnit 1"};
        // Without an address the unit is removed and not replaced, and that removal is logged.
        QTest::newRow("address cleared") << true << "" << false << 161 << true << QStringList();
        // A refused host ends the same way: the old unit has been detached already and no new one
        // takes its place.
        QTest::newRow("host refused") << true << "10.0.0.9" << true << 161 << true << QStringList();
        QTest::newRow("new device")
            << false << "10.0.0.5" << false << 161 << false
            << QStringList{"setIp 10.0.0.5", "setDevId 1", "setPort 161", "setAreaId 3", "setHost 1", "initUnit 1"};
        // Nothing existed before, so there is nothing to delete and no line in the log.
        QTest::newRow("new device refused") << false << "10.0.0.5" << true << 161 << false << QStringList();
        QTest::newRow("new device without address") << false << "" << false << 161 << false << QStringList();
    }
    void updateDev()
    {
        QFETCH(bool, hadUnit);
        QFETCH(QString, ip);
        QFETCH(bool, refused);
        QFETCH(int, port);
        QFETCH(bool, deleteLogged);
        QFETCH(QStringList, setUp);
        addRecord(2, QStringLiteral("10.0.0.2"));
        // Registered before init(), so that the initial load makes a unit for it. Otherwise the
        // record is added afterwards and device 1 starts without a unit.
        if (hadUnit)
            addRecord(1, QStringLiteral("10.0.0.1"), 3);
        const Modules m = makeModuleDir({snmpPlugin});
        MainControllor ctl;
        ctl.init();
        IMonitorGuest *guest = m.guest(0);
        const IDeviceUnitPtr old = GlobalDevUnits::getDeviceUnit(QStringLiteral("1"));
        QCOMPARE(bool(old), hadUnit);
        const IDeviceUnitPtr other = GlobalDevUnits::getDeviceUnit(QStringLiteral("2"));

        std::shared_ptr<_UPS> rec = hadUnit ? Globa::getDev(1) : addRecord(1, QString(), 3);
        rec->ip = ip;
        rec->online = 1;
        // Changed after init(), so the rows show that the port is read at the time of the update.
        Globa::snmpSettings.port = port;
        m.probe(0)->setRejectedHosts(refused ? QStringList{"1"} : QStringList());
        // Drops the entries of the initial load; what follows comes from updateDev alone.
        testjournal::clear();
        ctl.updateDev(1);

        // The live part is reset in every row, even when no unit results.
        QCOMPARE(rec->online.load(), 0);
        QCOMPARE(calls(SNMP_MODULE_NAME, {"detachUnit"}), hadUnit ? QStringList{"detachUnit 1"} : QStringList());
        QCOMPARE(unitSetUp(SNMP_MODULE_NAME), setUp);
        const QStringList deleted = logged(QStringLiteral("Delete invalid device successfully!"));
        QCOMPARE(deleted.size(), deleteLogged ? 1 : 0);
        // simplified() evens out the spacing, including the blank left at the end when the address
        // is empty.
        if (deleteLogged)
            QCOMPARE(deleted.first().simplified(), QStringLiteral("Delete invalid device successfully! ID: 1 IP: %1").arg(ip).simplified());
        const IDeviceUnitPtr now = GlobalDevUnits::getDeviceUnitByDevId(QStringLiteral("1"));
        QCOMPARE(bool(now), !setUp.isEmpty());
        if (now) {
            // A changed device gets a new unit; the old one is not altered in place.
            QVERIFY(now != old);
            QCOMPARE(now->unitIp(), ip);
            QCOMPARE(now->holderIndex, 0);
            QVERIFY(guest->isAttached(now));
        }
        if (old)
            QVERIFY(!guest->isAttached(old));
        // The other device is untouched.
        QCOMPARE(GlobalDevUnits::getDeviceUnit(QStringLiteral("2")), other);
        QVERIFY(guest->isAttached(other));
    }

    void singleDeviceCommands()
    {
        addRecord(4, QStringLiteral("10.0.0.4"));
        // The SNMP plug-in comes second on purpose: a command sent to the first holder instead of
        // the unit's own would end up with the other module.
        const Modules m = makeModuleDir({otherPlugin, snmpPlugin});
        MainControllor ctl;
        ctl.init();
        const IDeviceUnitPtr unit = GlobalDevUnits::getDeviceUnit(QStringLiteral("4"));
        QVERIFY(unit);
        testjournal::clear();

        ctl.handleDevManage(4, 10, {"5"});
        ctl.handleDevManage(4, 1, {});
        // An entry holds the device, its UPS sub-device id, the command and the arguments. Without
        // arguments the blank before them remains, hence the trailing space.
        QCOMPARE(calls(SNMP_MODULE_NAME, {"manage"}), (QStringList{"manage 4 4:1:001 10 5", "manage 4 4:1:001 1 "}));
        ctl.handleDevManage(77, 9, {});
        QCOMPARE(logged(QStringLiteral("Invalid device Id.")).size(), 1);
        // Still the two entries from before: the unknown id was logged and nothing was passed on.
        QCOMPARE(calls(SNMP_MODULE_NAME, {"manage"}).size(), 2);
        QVERIFY(calls(QStringLiteral("OtherModule")).isEmpty());

        // A device without a record leaves everything as it was.
        ctl.updateDev(42);
        // Neither a host nor a unit may be created, and nothing may be detached.
        QVERIFY(calls(SNMP_MODULE_NAME, {"createHost", "createUnit", "detachUnit"}).isEmpty());

        ctl.disableDev(4);
        QCOMPARE(calls(SNMP_MODULE_NAME, {"detachUnit"}), QStringList{"detachUnit 4"});
        QVERIFY(!m.guest(SNMP_MODULE_NAME)->isAttached(unit));
        QVERIFY(!GlobalDevUnits::getDeviceUnitByDevId(QStringLiteral("4")));
        // An id without a unit is logged like the other one but causes no detach call.
        ctl.disableDev(77);
        const QStringList disabled = logged(QStringLiteral("Disable device."));
        QCOMPARE(disabled.size(), 2);
        QCOMPARE(disabled.at(0).simplified(), QStringLiteral("Disable device. ID: 4"));
        QCOMPARE(disabled.at(1).simplified(), QStringLiteral("Disable device. ID: 77"));
        QCOMPARE(calls(SNMP_MODULE_NAME, {"detachUnit"}).size(), 1);
        // Commands for a disabled device go nowhere.
        ctl.handleDevManage(4, 1, {});
        QCOMPARE(calls(SNMP_MODULE_NAME, {"manage"}).size(), 2);
    }

    void configGuest_data()
    {
        QTest::addColumn<QString>("module");
        QTest::newRow("SNMP module") << SNMP_MODULE_NAME;
        QTest::newRow("other module") << "OtherModule";
        // An unknown name is ignored: neither module receives the command.
        QTest::newRow("no such module") << "Nobody";
    }
    void configGuest()
    {
        QFETCH(QString, module);
        makeModuleDir({snmpPlugin, otherPlugin});
        MainControllor ctl;
        // Sent without a call to init(), so configuring a guest doesn't depend on its poller
        // running.
        ctl.configGuest(module, 1, QVariantMap{{"USM_NO", "carol"}});
        for (const QString &name : {SNMP_MODULE_NAME, QStringLiteral("OtherModule")})
            QCOMPARE(calls(name, {"configure"}), name == module ? QStringList{"configure 1 USM_NO=carol"} : QStringList());
    }

    void stopAndFinish()
    {
        addRecord(1, QStringLiteral("10.0.0.1"));
        const Modules m = makeModuleDir({snmpPlugin, otherPlugin});
        auto ctl = std::make_unique<MainControllor>();
        ctl->init();
        // Both pollers must really run, or stopping them would prove nothing.
        QTRY_VERIFY(m.guest(0)->isRunning() && m.guest(1)->isRunning());
        // A stop that comes in while stopping returns at once.
        MainControllor *raw = ctl.get();
        // The hook runs while the controller is shutting the guest down, so stop() is entered a
        // second time from inside itself.
        m.probe(SNMP_MODULE_NAME)->setShutdownHook([raw] { raw->stop(); });
        testjournal::clear();
        ctl->finish();
        // Exactly one call of each kind per module, and shutdown before release, in spite of the
        // nested stop().
        for (const QString &name : {SNMP_MODULE_NAME, QStringLiteral("OtherModule")})
            QCOMPARE(calls(name, {"shutdownGuest", "releaseModule"}), (QStringList{"shutdownGuest", "releaseModule"}));
        QVERIFY(ctl->loadedHolders().isEmpty());
        QCOMPARE(GlobalDevUnits::unitCount(), 0);
        QVERIFY(!m.guest(0)->isRunning());
        QVERIFY(!m.guest(1)->isRunning());
        // The hook holds a bare pointer to the controller and must be gone before ctl is destroyed
        // at the end.
        m.probe(SNMP_MODULE_NAME)->setShutdownHook(nullptr);

        // A unit left registered for a holder that is gone reaches no poller and no factory.
        auto stray = std::make_shared<IDeviceUnit>();
        stray->setDevId(QStringLiteral("1"));
        stray->setIp(QStringLiteral("10.0.0.1"));
        // Index 0 was valid before finish(); now the list of holders is empty, so the index has to
        // be checked before it is used.
        stray->holderIndex = 0;
        GlobalDevUnits::addUnit(stray);
        testjournal::clear();
        ctl->handleDevManage(1, 1, {});
        ctl->disableDev(1);
        ctl->loadGlobalDev();
        QVERIFY(testjournal::entries().isEmpty());
        // Removes the stray unit again, so that the destructor finds an empty registry.
        GlobalDevUnits::clearClient();

        ctl.reset(); // the destructor finishes again: nothing more to release
        QVERIFY(testjournal::entries().isEmpty());
    }

    // The whole road, wired as the main window wires it: hub signals queued to the controller in its
    // own thread, a scripted report from the plug-in's poller through MonitorEmitor into the record.
    void scriptedReportReachesRecord()
    {
        auto rec = addRecord(1, QStringLiteral("10.0.0.1"));
        // This code and batNum bring in the battery rule: the 13.5 scripted below becomes 13.5 * 6
        // * 2 = 162.
        rec->mibCode = QStringLiteral("0106");
        rec->batNum = 2;
        addRecord(2, QStringLiteral("10.0.0.2"));
        // Shorter than the 5 set in init(), so that changed scripts reach the record within the
        // time the QTRY checks wait.
        Globa::sysParam.sys3 = 1;
        const Modules m = makeModuleDir({snmpPlugin});
        ITestProbe *probe = m.probe(0);
        // The numbers under ups are slots: 4 ends up in battVoltage, 22 in outputFreq and 60 in
        // alarm[0]. Sensor number 2 becomes module[1].
        probe->setReport(QStringLiteral("1"),
                         QVariantMap{{"status", "01"},
                                     {"descr", "network card 2.1"},
                                     {"location", "room 5"},
                                     {"upsInfo", QStringList{"Maker", "Model 10k", "fw 3", "card 7"}},
                                     {"ups", QVariantMap{{"59", 0}, {"4", 13.5}, {"22", 50.2}, {"60", 1}}},
                                     {"sensors", QVariantList{QVariantMap{{"number", 2}, {"present", 1}, {"comm", 0},
                                                                          {"temperature", 23.5}, {"humidity", 41}}}}});

        // Created without a parent, because an object with a parent can't be moved to another
        // thread.
        auto *ctl = new MainControllor;
        QThread thread;
        // Queued connections make the slots run in the thread the controller lives in and not in
        // the one that emits.
        connect(&zodarovUdeviv, &ZodarovUdeviv::toInitCtrllor, ctl, &MainControllor::init, Qt::QueuedConnection);
        connect(&zodarovUdeviv, &ZodarovUdeviv::toFinishCtrllor, ctl, &MainControllor::finish, Qt::QueuedConnection);
        connect(&zodarovUdeviv, &ZodarovUdeviv::toLoadGlobalDev, ctl, &MainControllor::loadGlobalDev, Qt::QueuedConnection);
        connect(&zodarovUdeviv, &ZodarovUdeviv::toUpdateDev, ctl, &MainControllor::updateDev, Qt::QueuedConnection);
        connect(&zodarovUdeviv, &ZodarovUdeviv::toDisableDev, ctl, &MainControllor::disableDev, Qt::QueuedConnection);
        connect(&zodarovUdeviv, &ZodarovUdeviv::toHandleDevManage, ctl, &MainControllor::handleDevManage, Qt::QueuedConnection);
        connect(&zodarovUdeviv, &ZodarovUdeviv::toConfigGuest, ctl, &MainControllor::configGuest, Qt::QueuedConnection);
        ctl->moveToThread(&thread);
        thread.start(QThread::InheritPriority);
        // If the new thread's event loop isn't running yet, the call waits in the queue until it
        // is.
        emit zodarovUdeviv.toInitCtrllor();

        QTRY_COMPARE(Globa::getDev(1)->online.load(), 1);
        // The sensor values are a separate entity of the report, so they are waited for before the
        // remaining fields are compared.
        QTRY_COMPARE(rec->module[1].humidity.load(), 41.0f);
        QCOMPARE(rec->upsCommOk.load(), 1);
        QCOMPARE(rec->battVoltage.load(), 162.0f);
        QCOMPARE(rec->outputFreq.load(), 50.2f);
        QCOMPARE(rec->alarm[0].load(), 1);
        QCOMPARE(rec->agentInfo.get(), QStringLiteral("network card 2.1"));
        QCOMPARE(rec->loca.get(), QStringLiteral("room 5"));
        QCOMPARE(rec->upsInfo[0].get(), QStringLiteral("Model 10k"));
        QCOMPARE(int(rec->module[1].present), 1);
        QCOMPARE(int(rec->module[1].comm), 1);
        QCOMPARE(rec->module[1].temperature.load(), 23.5f);
        // The scripted alarm in slot 60 is what makes the record abnormal.
        QCOMPARE(rec->abnormal.load(), 1);
        QCOMPARE(Globa::getDev(2)->online.load(), 0); // nothing scripted for it

        // After a bulk reload (as after a settings change) the device is polled and reported again.
        probe->setReport(QStringLiteral("1"), QVariantMap{{"status", "01"}, {"ups", QVariantMap{{"59", 0}, {"60", 0}, {"5", 4.5}}}});
        emit zodarovUdeviv.toLoadGlobalDev();
        QTRY_COMPARE(rec->battCurrent.load(), 4.5f);
        // The new script sends 0 for slot 60. The sensor module stays present, but it communicates
        // and has no alarm, so nothing abnormal is left.
        QTRY_COMPARE(rec->abnormal.load(), 0);

        // Lost agent: the record turns offline and abnormal.
        probe->setReport(QStringLiteral("1"), QVariantMap{{"status", "02"}});
        QTRY_COMPARE(rec->online.load(), 0);
        QCOMPARE(rec->upsCommOk.load(), 0);
        QCOMPARE(rec->abnormal.load(), 1);

        emit zodarovUdeviv.toHandleDevManage(1, 11);
        QTRY_COMPARE(calls(SNMP_MODULE_NAME, {"manage"}), QStringList{"manage 1 1:1:001 11 "});
        emit zodarovUdeviv.toConfigGuest(SNMP_MODULE_NAME, 1, QVariantMap{{"USM_NO", "dave"}});
        // Searched for and not compared as a list, since init() has already left a configure entry
        // for this module.
        QTRY_VERIFY(calls(SNMP_MODULE_NAME, {"configure"}).contains(QStringLiteral("configure 1 USM_NO=dave")));
        emit zodarovUdeviv.toDisableDev(1);
        // Waiting for the unit to disappear is needed before the update: otherwise the next check
        // could be met by the old unit.
        QTRY_VERIFY(!GlobalDevUnits::getDeviceUnitByDevId(QStringLiteral("1")));
        emit zodarovUdeviv.toUpdateDev(1);
        QTRY_VERIFY(GlobalDevUnits::getDeviceUnitByDevId(QStringLiteral("1")));

        emit zodarovUdeviv.toFinishCtrllor();
        // finish() runs in the controller's thread, so its last visible effect is awaited before
        // that thread is told to quit; a quit that came first could leave the call unhandled.
        QTRY_COMPARE(calls(SNMP_MODULE_NAME, {"releaseModule"}).size(), 1);
        thread.quit();
        QVERIFY(thread.wait(10000));
        // Deleted after its thread has ended, so no slot of it can be running any more.
        delete ctl;
        // The hub is global and outlives this test, so its connections are taken down here.
        zodarovUdeviv.disconnect();
        QVERIFY(!m.guest(0)->isRunning());
    }

private:
    // Created once in initTestCase() and kept until cleanupTestCase(), so all the tests share it.
    std::unique_ptr<Globa> globa;
};

VARDELLO_TEST_MAIN(TestMainControllor)
#include "tst_maincontrollor.moc"
