// The SNMP monitor plug-in against a real snmpd on loopback: reports with converted values, alarms raised
// and cleared, traps, SNMP versions and security, lost and regained agents, and UPS commands as SETs.
#include "logrecorder.h"
#include "snmpcollector.h"
#include "snmpdrunner.h"
#include "testsupport.h"
#include "zqface/zqface.h"

#include "zqpersist/entities.h"

#include <QPluginLoader>
#include <QTemporaryDir>

#include <cmath>

using namespace snmptest;

// Runs one agent and one loaded module through all the test functions: initTestCase starts both,
// and cleanup detaches the units and restores the agent after each test function or data row. A
// test usually writes an agent state, attaches a host and then waits in the collector, whose lists
// of reports and events are searched by index. So a test that needs something new takes a mark,
// the current list size, before the action and searches from there. What the module does is judged
// by those lists, by the recorded log lines and by the SETs the agent has received.
class TestSnmpModule : public QObject
{
    Q_OBJECT
private:
    // Declared ahead of m_agent, which works in this folder: members are destroyed in reverse
    // order, so the folder outlives the agent even if cleanupTestCase did not get to release it.
    QTemporaryDir m_dir;
    std::unique_ptr<vtest::LogRecorder> m_log;
    std::unique_ptr<SnmpdRunner> m_agent;
    // Both ports stay 0 until initTestCase picks free ones. The agent listens on m_port;
    // m_trapPort is copied into each host made by makeHost and is where the trap test sends its
    // messages.
    quint16 m_port = 0;
    quint16 m_trapPort = 0;
    ModuleHarness m_module;
    // A reference into m_module, so it has to stay declared after it: members are initialised in
    // the order of declaration.
    Collector &m_collector = m_module.collector();

    // A port of 0 selects the shared agent's m_port. The authMode argument takes the security
    // level, such as "AuthPriv"; the digest and cipher are not given here but come from the user
    // table filled in initTestCase.
    PersistPtr makeHost(int version, const QString &community = QStringLiteral("kestra"),
                        const QString &user = QString(), const QString &authMode = QString(), quint16 port = 0)
    {
        PersistPtr p = m_module.makeHost(version, QStringLiteral("127.0.0.1"), port ? port : m_port);
        auto *h = dynamic_cast<EMonitorHost *>(p.get());
        h->trapPort = m_trapPort;
        h->community = community;
        h->authMode = authMode;
        h->usmUser = user;
        return p;
    }

    IDeviceUnitPtr attach(const PersistPtr &host) { return m_module.attach(host); }
    void setPeriod(int seconds) { m_module.setPeriod(seconds); }
    IMonitorHolder *holder() { return m_module.holder(); }

    // Builds one row of the module's user table. Leaving out the last two arguments gives a user
    // with authentication but no privacy, which the "privacy level without privacy" row depends
    // on.
    static QVariantMap user(const QString &name, const QString &auth, const QByteArray &authPass,
                            const QString &priv = QStringLiteral("NONE"), const QByteArray &privPass = QByteArray())
    {
        return {{"USM_NO", name}, {"AUTH_MODE", auth}, {"USM_PASS", authPass}, {"KEY_MODE", priv}, {"KEY_PASS", privPass}};
    }

private slots:
    void initTestCase()
    {
        // Created before the agent and the module and released after both, so that it is there for
        // their whole run.
        m_log = std::make_unique<vtest::LogRecorder>();
        QVERIFY(m_dir.isValid());
        m_port = freeUdpPort();
        m_trapPort = freeUdpPort();
        m_agent = std::make_unique<SnmpdRunner>(m_dir.path());
        // The users on the agent's side. Names, protocols and passwords have to agree with the
        // rows given to the module below, except where a test needs them to differ.
        m_agent->addConfig("createUser md5user MD5 \"authpass1\"");
        m_agent->addConfig("createUser shaaes SHA \"authpass1\" AES \"privpass1\"");
        m_agent->addConfig("createUser shades SHA \"authpass1\" DES \"privpass1\"");
        m_agent->addConfig("createUser md5other MD5 \"authpass1\"");
        // The last word is the lowest security level the agent accepts from that user: "priv"
        // makes it turn down unencrypted requests from shaaes and shades. Write access is needed
        // because the v3 command row sends its SETs as shaaes.
        m_agent->addConfig("rwuser md5user auth");
        m_agent->addConfig("rwuser md5other auth");
        m_agent->addConfig("rwuser shaaes priv");
        m_agent->addConfig("rwuser shades priv");
        // Written before the start, so the agent has the full set of values from its first answer
        // on.
        m_agent->writeState(fullUpsState());
        QVERIFY2(m_agent->start({QStringLiteral("127.0.0.1:%1").arg(m_port)}), qPrintable(m_agent->log()));

        QString error;
        // The callback fills the user table through the guest, one configure call per user. The v3
        // tests find their users here by name.
        QVERIFY2(m_module.start(&error,
                                [](IMonitorGuest *guest) {
                                    guest->configure(0, user("md5user", "HMAC-MD5", "authpass1"));
                                    guest->configure(0, user("shaaes", "HMAC-SHA", "authpass1", "AES128", "privpass1"));
                                    guest->configure(0, user("shades", "HMAC-SHA", "authpass1", "DES", "privpass1"));
                                    // Differs on purpose from the agent's "authpass1" for the same
                                    // user, which gives the "wrong digest" case.
                                    guest->configure(0, user("md5other", "HMAC-MD5", "wrongpass9"));
                                    // Has no counterpart on the agent: the module has to refuse
                                    // the cipher by itself and log that it is not supported.
                                    guest->configure(0, user("ideauser", "HMAC-SHA", "authpass1", "IDEA", "privpass1"));
                                }),
                 qPrintable(error));
        QCOMPARE(holder()->moduleName(), QStringLiteral("SNMPModule"));
        QVERIFY(holder()->protocols().contains("0108"));
        QVERIFY(!holder()->protocols().value("0108").isEmpty());
        // One guest for the module's whole life.
        const auto guest = holder()->guest();
        QVERIFY(guest);
        QCOMPARE(holder()->guest(), guest);
        // A short period in seconds, so that the 10 s waits below span several polls.
        setPeriod(2);
    }

    void cleanup()
    {
        // Qt Test calls this even when a check has failed and left the test function early. That
        // is why the agent is resumed here too, and why the period is set back from the 60 s of
        // the trap test. Units go first, so the restored state is not polled on behalf of a
        // finished test.
        m_module.detachAll();
        m_agent->resume();
        m_agent->writeState(fullUpsState());
        setPeriod(2);
    }

    void cleanupTestCase()
    {
        // The module goes before the agent it polls, so stopping does not look like a lost agent.
        m_module.stop();
        m_agent.reset();
        m_log.reset();
    }

    void fullReportWithConvertedValues()
    {
        // Taken before attach, so the first report cannot slip in ahead of the mark.
        const int from = m_collector.reports.size();
        IDeviceUnitPtr unit = attach(makeHost(2));
        QVERIFY(unit);
        const QString dev = unit->unitDevId();
        // The entity pointers taken below point into this list, so it has to live as long as they
        // are used.
        const PersistList report = m_collector.waitReport(dev, from);
        QVERIFY(!report.isEmpty());

        const auto *host = entityOf<EMonitorHost>(report);
        // "01" is the status of a host that answers; versionsAndSecurity expects "02" for one that
        // does not.
        QCOMPARE(host->status.value(), QStringLiteral("01"));
        QCOMPARE(host->sysDescr.value(), QStringLiteral("Vardello test agent"));
        QCOMPARE(host->sysContact.value(), QStringLiteral("ops@brenmoor.example"));
        QCOMPARE(host->sysLocation.value(), QStringLiteral("Rack 7"));

        // The same numbers name the UPS everywhere in these tests: 1, 1 for the UPS and 7, n for
        // the temperature and humidity module n.
        const QString upsId = IDeviceUnit::makeSubDevId(dev, 1, 1);
        const auto *ups = entityOf<EUps>(report, upsId);
        QVERIFY(ups);
        QCOMPARE(ups->manufacturer.value(), QStringLiteral("Brenmoor Power"));
        QCOMPARE(ups->model.value(), QStringLiteral("BP-3000"));
        QCOMPARE(ups->upsSoftwareVersion.value(), QStringLiteral("UPS FW 2.1"));
        QCOMPARE(ups->agentSoftwareVersion.value(), QStringLiteral("Card FW 5.4"));

        const auto *data = entityOf<UpsCurrentData>(report, upsId);
        QVERIFY(data);
        // Converted values such as 54.5 or 8.1 have no exact binary form, so they are compared
        // with a tolerance.
        auto near = [](double a, double b) { return std::fabs(a - b) < 1e-3; };
        // Values as reported, after conversion, not as the agent holds them. Slots 59 and 60 hold
        // alarm states, as alarmsRaisedAndCleared shows: without an alarm they must hold a real 0,
        // not the "no value" sentinel. Slot numbers missing from this table and from the list
        // below are not checked.
        const struct {
            int slot;
            double value;
        } expected[] = {
            {0, 2},     {1, 0},       {2, 87},      {3, 98},      {4, 54.5},    {5, -1.2},    {6, 27},
            {7, 4},     {8, 3},       {9, 230},     {11, 232},    {12, 10.1},   {14, 10.3},   {15, 50.0},
            {17, 50.2}, {18, 2001},   {21, 3},      {22, 50.0},   {23, 3},      {24, 220},    {27, 8.1},
            {30, 1501}, {33, 41},     {36, 50.1},   {37, 3},      {38, 225},    {41, 0.1},    {44, 11},
            {46, 13},   {52, 230},    {54, 220},    {55, 50.0},   {56, 3000},   {57, 2700},   {59, 0},
            {60, 0},    {78, 0},      {79, 0},      {82, 0},
        };
        // hasValue is tested first, so that a slot left at its sentinel fails as missing instead
        // of being compared as a number.
        for (const auto &e : expected)
            QVERIFY2(data->slot(e.slot).hasValue() && near(data->slot(e.slot).value(), e.value),
                     qPrintable(QStringLiteral("slot %1 = %2, expected %3")
                                    .arg(e.slot)
                                    .arg(data->slot(e.slot).value())
                                    .arg(e.value)));
        // Slots the agent has nothing for keep their sentinel.
        for (int slot : {47, 48, 53, 58})
            QVERIFY2(!data->slot(slot).hasValue(), qPrintable(QString::number(slot)));

        // Three cases: module 1 is present and has readings, module 2 is reported as absent and
        // must have no readings, and module 3 must not appear at all.
        const auto *m1 = entityOf<ETempHumi>(report, IDeviceUnit::makeSubDevId(dev, 7, 1));
        const auto *m2 = entityOf<ETempHumi>(report, IDeviceUnit::makeSubDevId(dev, 7, 2));
        QVERIFY(m1 && m2);
        QCOMPARE(m1->present.value(), 1);
        QCOMPARE(m2->present.value(), 0);
        QVERIFY(!entityOf<ETempHumi>(report, IDeviceUnit::makeSubDevId(dev, 7, 3)));
        const auto *t1 = entityOf<TempHumiCurrentData>(report, IDeviceUnit::makeSubDevId(dev, 7, 1));
        QVERIFY(t1);
        QCOMPARE(t1->comm.toInt(), 0);
        QVERIFY(near(t1->temperature.value(), 25.3));
        QVERIFY(near(t1->humidity.value(), 45.6));
        QCOMPARE(t1->alarm[0].toInt(), 0);
        QVERIFY(!entityOf<TempHumiCurrentData>(report, IDeviceUnit::makeSubDevId(dev, 7, 2)));
        // Notices are counted by address, not by device, and other tests use the same address, so
        // just a lower bound is checked.
        QCOMPARE(m_collector.noticeCount("127.0.0.1", true) > 0, true);

        // Polling goes on at the period, and a detached unit is polled no more.
        QVERIFY(!m_collector.waitReport(dev, m_collector.findReport(dev, from) + 1, 30000).isEmpty());
        // The 300 ms let a report already under way arrive before the count is taken. The 2500 ms
        // that follow are longer than the 2 s period, so a unit still being polled would show up
        // in them.
        holder()->guest()->detachUnit(unit);
        QTest::qWait(300);
        const int after = m_collector.reports.size();
        QTest::qWait(2500);
        QCOMPARE(m_collector.findReport(dev, after), -1);
    }

    // An address spelt with a leading zero is polled at the decimal address it reads as: the SNMP library
    // alone would read "08" as a bad octal number and reach nothing.
    void leadingZeroPollsTheDecimalAddress()
    {
        // Declared before the agent that works in it, so it is removed after the agent has gone.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        SnmpdRunner agent(folder.path());
        agent.writeState(fullUpsState());
        const quint16 port = freeUdpPort();
        QVERIFY2(agent.start({QStringLiteral("127.0.0.8:%1").arg(port)}), qPrintable(agent.log()));
        const int from = m_collector.reports.size();
        PersistPtr host = m_module.makeHost(2, QStringLiteral("127.0.0.08"), port);
        dynamic_cast<EMonitorHost *>(host.get())->community = QStringLiteral("kestra");
        IDeviceUnitPtr unit = attach(host);
        QVERIFY(unit);
        const PersistList report = m_collector.waitReport(unit->unitDevId(), from, 15000);
        QVERIFY2(!report.isEmpty(), qPrintable(m_log->lines().join(QLatin1Char('\n'))));
        QCOMPARE(entityOf<EMonitorHost>(report)->status.value(), QStringLiteral("01"));
    }

    void alarmsRaisedAndCleared()
    {
        AgentState state = fullUpsState();
        addAlarm(state, 1, 2);  // on battery
        addAlarm(state, 7, 22); // shutdown pending
        // Puts the first sensor module into alarm, which is expected as event code 1 on the
        // module's own sub-device, not on the UPS.
        state["1.3.6.1.3.8272.1.1.1.6.1"] = qMakePair(QStringLiteral("integer"), QStringLiteral("1"));
        // Written before attach, so the very first poll sees the alarms and the first report must
        // already carry them.
        m_agent->writeState(state);
        IDeviceUnitPtr unit = attach(makeHost(2));
        const QString dev = unit->unitDevId();
        const QString upsId = IDeviceUnit::makeSubDevId(dev, 1, 1);
        const QString moduleId = IDeviceUnit::makeSubDevId(dev, 7, 1);
        QTRY_VERIFY_WITH_TIMEOUT(m_collector.eventsOf(upsId).size() == 2, 10000);
        // Each pair is an alarm code and its change, 1 for raised and 2 for cleared. The code is
        // the last argument of addAlarm, so codes 2 and 22 give {2, 1} and {22, 1}.
        QCOMPARE(m_collector.eventsOf(upsId), (QList<QPair<int, int>>{{2, 1}, {22, 1}}));
        QCOMPARE(m_collector.eventsOf(moduleId), (QList<QPair<int, int>>{{1, 1}}));
        // Each event names the unit's address: a reload may renumber the devices while it is on its way.
        for (const PersistList &list : qAsConst(m_collector.events))
            for (const PersistPtr &p : list)
                if (const auto *e = dynamic_cast<const PreEventLog *>(p->self()))
                    QCOMPARE(e->unitIp.value(), unit->unitIp());
        const PersistList report = m_collector.reports.at(m_collector.findReport(dev, 0));
        const auto *data = entityOf<UpsCurrentData>(report, upsId);
        QCOMPARE(data->slot(61).toInt(), 1); // code 2
        QCOMPARE(data->slot(80).toInt(), 1); // code 22
        // The neighbour of slot 61 must stay 0, so a mapping that is off by one does not pass.
        QCOMPARE(data->slot(60).toInt(), 0);

        // The same alarms on the next polls raise nothing new.
        const int mark = m_collector.reports.size();
        QVERIFY(!m_collector.waitReport(dev, mark).isEmpty());
        QCOMPARE(m_collector.eventsOf(upsId).size(), 2);

        // On battery ends, the sensor alarm ends and the module is lost.
        state = fullUpsState();
        // Code 22 stays in the agent's table while code 2 goes, so exactly one UPS event may
        // follow: {2, 2}.
        addAlarm(state, 7, 22);
        state["1.3.6.1.3.8272.1.1.1.3.1"] = qMakePair(QStringLiteral("integer"), QStringLiteral("2"));
        // Taken before the state changes, so that eventsOf counts just what this change causes.
        const int events = m_collector.events.size();
        m_agent->writeState(state);
        QTRY_VERIFY_WITH_TIMEOUT(m_collector.eventsOf(upsId, events).size() == 1, 10000);
        QCOMPARE(m_collector.eventsOf(upsId, events), (QList<QPair<int, int>>{{2, 2}}));
        // The list has to match exactly: losing the module raises code 5, and the sensor alarm
        // that was active must not add a {1, 2} of its own.
        QTRY_COMPARE_WITH_TIMEOUT(m_collector.eventsOf(moduleId, events), (QList<QPair<int, int>>{{5, 1}}), 10000);

        // The UPS stops talking to its card: code 20 is raised and the others stay as they are.
        state = fullUpsState();
        // Code 22 is no longer in this state, yet no {22, 2} may come: with the UPS silent, its
        // missing alarms say nothing about whether they have ended.
        addAlarm(state, 9, 20);
        const int events2 = m_collector.events.size();
        m_agent->writeState(state);
        QTRY_COMPARE_WITH_TIMEOUT(m_collector.eventsOf(upsId, events2), (QList<QPair<int, int>>{{20, 1}}), 10000);
        int i = -1;
        // The macro evaluates the expression again on each try, so i ends as the index of the
        // newest report, once that report belongs to this device.
        QTRY_VERIFY_WITH_TIMEOUT((i = m_collector.findReport(dev, m_collector.reports.size() - 1)) >= 0, 10000);
        // Code 20 has its state in slot 59, outside the run in which code 2 is slot 61.
        QCOMPARE(entityOf<UpsCurrentData>(m_collector.reports.at(i), upsId)->slot(59).toInt(), 1);
    }

    // Arguments for snmptrap, with %T standing for the module's trap address; polls tells whether
    // a report must follow, and answered whether the tool must succeed.
    void trapCausesImmediatePoll_data()
    {
        QTest::addColumn<QStringList>("trapArgs");
        QTest::addColumn<bool>("polls");
        QTest::addColumn<bool>("answered");
        QTest::newRow("v2c upsTrapOnBattery") << QStringList{"-v", "2c", "-c", "kestra", "%T", "", "1.3.6.1.2.1.33.2.1"}
                                              << true << true;
        // The form a v1 trap takes when translated to v2c: the enterprise, a 0 and the specific
        // number. Enterprise 1.3.6.1.2.1.33.2 with specific trap 3, as in the next row, becomes
        // 1.3.6.1.2.1.33.2.0.3.
        QTest::newRow("v2c .0. form") << QStringList{"-v", "2c", "-c", "kestra", "%T", "", "1.3.6.1.2.1.33.2.0.3"}
                                      << true << true;
        QTest::newRow("v1 enterprise-specific")
            << QStringList{"-v", "1", "-c", "kestra", "%T", "1.3.6.1.2.1.33.2", "127.0.0.1", "6", "3", ""} << true << true;
        // With -Ci the tool waits for an acknowledgement, so its success proves that the module
        // answered. For a plain trap success means no more than that it was sent.
        QTest::newRow("v2c inform") << QStringList{"-v", "2c", "-c", "kestra", "-Ci", "%T", "", "1.3.6.1.2.1.33.2.4"}
                                    << true << true;
        // The standard coldStart trap, which lies outside the UPS trap subtree 1.3.6.1.2.1.33.2:
        // it must not cause a poll, even from a monitored device.
        QTest::newRow("not a UPS trap") << QStringList{"-v", "2c", "-c", "kestra", "%T", "", "1.3.6.1.6.3.1.1.5.1"}
                                        << false << true;
        // Only monitored devices get an answer: an INFORM from another address is dropped unanswered.
        QTest::newRow("inform from an unmonitored address")
            << QStringList{"-v", "2c", "-c", "anything", "-Ci", "-t", "1", "-r", "0", "--clientaddr=127.0.0.2",
                           "%T", "", "1.3.6.1.2.1.33.2.4"}
            << false << false;
    }
    void trapCausesImmediatePoll()
    {
        QFETCH(QStringList, trapArgs);
        QFETCH(bool, polls);
        QFETCH(bool, answered);
        // Longer than the 30 s wait below, so a report after the mark can only come from the trap
        // and not from the regular period.
        setPeriod(60);
        IDeviceUnitPtr unit = attach(makeHost(2));
        const QString dev = unit->unitDevId();
        QVERIFY(!m_collector.waitReport(dev, 0).isEmpty());
        QTest::qWait(1200); // past the minimum spacing of trap-driven polls
        const int mark = m_collector.reports.size();
        trapArgs.replaceInStrings("%T", QStringLiteral("127.0.0.1:%1").arg(m_trapPort));
        QString out;
        QVERIFY2(runTool(*m_agent, "snmptrap", trapArgs, &out) == answered, qPrintable(out));
        // A poll that must come gets a loaded machine's time; one that must not is given 3 s to show up.
        const bool polled = !m_collector.waitReport(dev, mark, polls ? 30000 : 3000).isEmpty();
        QCOMPARE(polled, polls);
        const QString dropped = QStringLiteral("INFORM from 127.0.0.2, not a monitored device, dropped");
        // The dropped line is expected once for the unmonitored row and not at all for the others.
        // Nothing in this class empties the recorder, so that row has to stay the last one.
        QCOMPARE(m_log->matching(dropped).size(), answered ? 0 : 1);
        if (!answered) {
            // The same source again: still dropped, not logged again.
            QVERIFY(!runTool(*m_agent, "snmptrap", trapArgs, &out));
            QCOMPARE(m_log->matching(dropped).size(), 1);
        }
    }

    // The level column is passed on as the host's authMode. The logged column is a piece of the
    // line that must explain a failure, and is not looked at when the agent answers.
    void versionsAndSecurity_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("community");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("level");
        QTest::addColumn<bool>("answers");
        QTest::addColumn<QString>("logged");
        QTest::newRow("v1") << 1 << "kestra" << "" << "" << true << "";
        QTest::newRow("v2c") << 2 << "kestra" << "" << "" << true << "";
        QTest::newRow("v3 MD5 authNoPriv") << 3 << "" << "md5user" << "AuthNoPriv" << true << "";
        QTest::newRow("v3 SHA AES authPriv") << 3 << "" << "shaaes" << "AuthPriv" << true << "";
        QTest::newRow("v3 SHA DES authPriv") << 3 << "" << "shades" << "AuthPriv" << true << "";
        QTest::newRow("wrong community") << 2 << "nopenope" << "" << "" << false << "no answer";
        QTest::newRow("v1 wrong community") << 1 << "nopenope" << "" << "" << false << "no answer";
        QTest::newRow("v3 wrong password") << 3 << "" << "md5other" << "AuthNoPriv" << false << "wrong digest";
        // This name was never given to configure, so the lookup in the module's own table fails.
        QTest::newRow("v3 unknown user") << 3 << "" << "nobody" << "AuthNoPriv" << false << "not in the user table";
        // md5user exists and its password is right, but its row has the privacy mode "NONE", so a
        // level that asks for encryption cannot be met.
        QTest::newRow("v3 privacy level without privacy")
            << 3 << "" << "md5user" << "AuthPriv" << false << "no privacy protocol";
        QTest::newRow("v3 IDEA refused") << 3 << "" << "ideauser" << "AuthPriv" << false << "\"IDEA\" is not supported";
    }
    void versionsAndSecurity()
    {
        QFETCH(int, version);
        QFETCH(QString, community);
        QFETCH(QString, user);
        QFETCH(QString, level);
        QFETCH(bool, answers);
        QFETCH(QString, logged);
        IDeviceUnitPtr unit = attach(makeHost(version, community, user, level));
        const QString dev = unit->unitDevId();
        // A failure is reported as well, as an offline host, so a report is awaited in both cases;
        // the long wait leaves room for requests that time out first.
        const PersistList report = m_collector.waitReport(dev, 0, 30000);
        QVERIFY(!report.isEmpty());
        const auto *host = entityOf<EMonitorHost>(report);
        QCOMPARE(host->status.value(), answers ? QStringLiteral("01") : QStringLiteral("02"));
        if (answers) {
            const auto *data = entityOf<UpsCurrentData>(report, IDeviceUnit::makeSubDevId(dev, 1, 1));
            QVERIFY(data);
            QCOMPARE(data->slot(0).toInt(), 2);
        } else {
            // An offline report consists of the host entity and nothing else, so no UPS values may
            // come with it.
            QCOMPARE(report.size(), 1);
            QVERIFY2(m_log->contains(logged), qPrintable(logged));
        }
    }

    void agentStopsAnsweringAndComesBack()
    {
        IDeviceUnitPtr unit = attach(makeHost(3, QString(), "shaaes", "AuthPriv"));
        const QString dev = unit->unitDevId();
        const QString ip = unit->unitIp();
        QVERIFY(!m_collector.waitReport(dev, 0).isEmpty());
        // Earlier tests poll the same address and leave notices behind, so the checks below
        // compare with these counts instead of with fixed numbers.
        const int lost = m_collector.noticeCount(ip, false);
        const int back = m_collector.noticeCount(ip, true);
        const auto status = [this](int i) { return entityOf<EMonitorHost>(m_collector.reports.at(i))->status.value(); };
        // The first report of the device from `from` on that says it is offline, or -1.
        const auto offlineFrom = [&](int from) {
            for (int i = m_collector.findReport(dev, from); i >= 0; i = m_collector.findReport(dev, i + 1))
                if (status(i) == QStringLiteral("02"))
                    return i;
            return -1;
        };
        const int beforePause = m_collector.reports.size();
        m_agent->pause();
        QTRY_COMPARE_WITH_TIMEOUT(m_collector.noticeCount(ip, false), lost + 1, 30000);
        // A poll answered just before the pause may still be reported with "01" after the mark, so
        // the first offline report is searched for instead of taking the next one.
        QTRY_VERIFY_WITH_TIMEOUT(offlineFrom(beforePause) >= 0, 30000);
        const int firstOffline = offlineFrom(beforePause);
        // The offline report carries the host alone: no value of the last answer is reported again.
        const PersistList offline = m_collector.reports.at(firstOffline);
        QCOMPARE(offline.size(), 1);
        QCOMPARE(deviceOf(offline), dev);
        QVERIFY(m_log->contains("SNMP agent 127.0.0.1 lost"));
        // Still lost on later polls: one notice, not one per poll, and every report says offline.
        QTRY_VERIFY_WITH_TIMEOUT(m_collector.findReport(dev, firstOffline + 1) >= 0, 30000);
        QCOMPARE(m_collector.noticeCount(ip, false), lost + 1);
        // Goes through each report of the device that has arrived since, so a single "01" or a
        // stale value among them fails the test.
        for (int i = m_collector.findReport(dev, firstOffline + 1); i >= 0; i = m_collector.findReport(dev, i + 1)) {
            QCOMPARE(status(i), QStringLiteral("02"));
            QCOMPARE(m_collector.reports.at(i).size(), 1);
        }
        m_agent->resume();
        QTRY_COMPARE_WITH_TIMEOUT(m_collector.noticeCount(ip, true), back + 1, 30000);
        // Taken after the notice of the agent's return, so the report checked next comes later
        // than that.
        const int mark = m_collector.reports.size();
        const PersistList again = m_collector.waitReport(dev, mark);
        QCOMPARE(entityOf<EMonitorHost>(again)->status.value(), QStringLiteral("01"));
        QVERIFY(m_log->contains("SNMP agent 127.0.0.1 answers again"));
    }

    // Expected SETs are written as "OID type value", in the order in which the agent must receive
    // them.
    void commandsArriveAsSets_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("command");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("expected");
        // For a test command the module writes back the value of upsTestSpinLock, here 7, ahead of
        // the test identifier; UPS-MIB uses this lock to keep two managers from starting tests at
        // once.
        const QString spin = "1.3.6.1.2.1.33.1.7.2.0 integer ";
        // The last number picks the well-known test of UPS-MIB: 4 is the quick battery test, 5 the
        // deep calibration and 2 aborts a running test.
        const QString test = "1.3.6.1.2.1.33.1.7.1.0 objectid .1.3.6.1.2.1.33.1.7.7.";
        QTest::newRow("1 quick battery test") << 2 << 1 << QStringList() << QStringList{spin + "7", test + "4"};
        QTest::newRow("2 deep calibration") << 2 << 2 << QStringList() << QStringList{spin + "7", test + "5"};
        QTest::newRow("7 abort test") << 2 << 7 << QStringList() << QStringList{spin + "7", test + "2"};
        QTest::newRow("9 shutdown") << 2 << 9 << QStringList() << QStringList{"1.3.6.1.2.1.33.1.8.2.0 integer 0"};
        // The argument is in minutes while the object takes seconds: 5 * 60 = 300.
        QTest::newRow("10 off for 5 minutes") << 2 << 10 << QStringList{"5"}
                                              << QStringList{"1.3.6.1.2.1.33.1.8.4.0 integer 300"};
        QTest::newRow("6 wake-up") << 2 << 6 << QStringList() << QStringList{"1.3.6.1.2.1.33.1.8.3.0 integer 0"};
        QTest::newRow("11 restart") << 2 << 11 << QStringList() << QStringList{"1.3.6.1.2.1.33.1.8.4.0 integer 10"};
        QTest::newRow("v3 quick battery test") << 3 << 1 << QStringList() << QStringList{spin + "7", test + "4"};
        // The empty list means that nothing at all may reach the agent, here and in the next row.
        QTest::newRow("10 with 0 minutes refused") << 2 << 10 << QStringList{"0"} << QStringList();
        QTest::newRow("unknown command refused") << 2 << 42 << QStringList() << QStringList();
    }
    void commandsArriveAsSets()
    {
        QFETCH(int, version);
        QFETCH(int, command);
        QFETCH(QStringList, args);
        QFETCH(QStringList, expected);
        // The agent's record of SETs would otherwise still hold those of the row before, and the
        // whole list is compared.
        m_agent->clearSets();
        IDeviceUnitPtr unit = version == 3 ? attach(makeHost(3, QString(), "shaaes", "AuthPriv")) : attach(makeHost(2));
        QVERIFY(!m_collector.waitReport(unit->unitDevId(), 0).isEmpty());
        holder()->unitFactory()->manage(unit, unit->commandTarget(1, 1), command, args);
        if (expected.isEmpty()) {
            // Waits for the log line first, which shows that the command has been dealt with; the
            // extra second then gives a stray SET time to arrive before the list is checked for
            // being empty.
            QTRY_VERIFY_WITH_TIMEOUT(m_log->contains(QStringLiteral("UPS command %1").arg(command)), 5000);
            QTest::qWait(1000);
            QCOMPARE(m_agent->sets(), QStringList());
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(m_agent->sets(), expected, 5000);
            // Checked apart from the SETs, because the agent has recorded them before its reply
            // can reach the module and be logged.
            QTRY_VERIFY_WITH_TIMEOUT(m_log->contains(QStringLiteral("UPS command %1").arg(command))
                                         && m_log->contains("accepted by 127.0.0.1"),
                                     5000);
        }
    }

    void refusedCommandIsLogged()
    {
        // A stale upsTestSpinLock makes the agent refuse; the refusal is logged, nothing breaks.
        AgentState state = fullUpsState();
        // The refusal in this test comes from the missing object, not from the lock, which is left
        // as fullUpsState sets it.
        state.remove("1.3.6.1.2.1.33.1.7.1.0"); // upsTestId not settable on this agent
        m_agent->writeState(state);
        IDeviceUnitPtr unit = attach(makeHost(2));
        QVERIFY(!m_collector.waitReport(unit->unitDevId(), 0).isEmpty());
        holder()->unitFactory()->manage(unit, unit->commandTarget(1, 1), 1, {});
        QTRY_VERIFY_WITH_TIMEOUT(m_log->contains("UPS command 1 (quick battery test) refused by 127.0.0.1"), 5000);
        // Taken after the refusal, so the report awaited next shows that polling goes on.
        const int mark = m_collector.reports.size();
        QVERIFY(!m_collector.waitReport(unit->unitDevId(), mark).isEmpty());
    }
};

// The Q_OBJECT class is defined in this .cpp file, so the generated moc file has to be included
// after it.
VARDELLO_TEST_MAIN(TestSnmpModule)
#include "tst_snmpmodule.moc"
