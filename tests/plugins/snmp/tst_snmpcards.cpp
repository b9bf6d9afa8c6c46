// The SNMP plug-in against agents that behave like real UPS cards (tools/upsagent/cardagent.py), over
// SNMPv1 and v2c: values of the wrong type or out of range are "no value", phase counts come from the
// rows served, odd instance forms are found, and an alarm table that cannot be read keeps the alarms.
#include "logrecorder.h"
#include "snmpcollector.h"
#include "snmpdrunner.h"
#include "testsupport.h"

#include <QTemporaryDir>

#include <cmath>

using namespace snmptest;

namespace {

const QString ups = QStringLiteral("1.3.6.1.2.1.33.1.");
// Marks a slot that must hold no value (its sentinel).
constexpr double none = -1e9;

using Slots = QList<QPair<int, double>>;
using Events = QList<QPair<int, int>>;

// Changes to the full UPS state: "OID TYPE VALUE" sets an object, "-OID" removes it. OIDs starting
// with "." are UPS-MIB objects below upsObjects.
void apply(AgentState &state, const QStringList &changes)
{
    for (const QString &c : changes) {
        QString line = c;
        const bool remove = line.startsWith('-');
        if (remove)
            line.remove(0, 1);
        const QStringList parts = line.split(' ');
        QString oid = parts.value(0);
        if (oid.startsWith('.'))
            oid = ups + oid.mid(1);
        if (remove)
            state.remove(oid);
        else
            state.insert(oid, qMakePair(parts.value(1), parts.mid(2).join(' ')));
    }
}

QString slotText(const UpsCurrentData *data, int slot)
{
    return data->slot(slot).hasValue() ? QString::number(data->slot(slot).value()) : QStringLiteral("no value");
}

} // namespace

class TestSnmpCards : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    std::unique_ptr<vtest::LogRecorder> m_log;
    std::unique_ptr<CardAgent> m_agent;
    ModuleHarness m_module;
    quint16 m_port = 0;

    Collector &c() { return m_module.collector(); }

    IDeviceUnitPtr attach(int version)
    {
        return m_module.attach(m_module.makeHost(version, QStringLiteral("127.0.0.1"), m_port));
    }

    // The next report of the unit after `from` reports, with its UPS data; empty on time-out.
    PersistList nextReport(const IDeviceUnitPtr &unit, int from)
    {
        return c().waitReport(unit->unitDevId(), from, 30000);
    }

    // One row per SNMP version the cards speak.
    static void versionRows()
    {
        QTest::addColumn<int>("version");
        for (int version : {1, 2})
            QTest::newRow(version == 1 ? "v1" : "v2c") << version;
    }

    static QString upsOf(const IDeviceUnitPtr &unit) { return IDeviceUnit::makeSubDevId(unit->unitDevId(), 1, 1); }

    // Waits until `rounds` more reports of the unit have arrived.
    bool waitRounds(const IDeviceUnitPtr &unit, int rounds)
    {
        int from = c().reports.size();
        for (int i = 0; i < rounds; ++i) {
            const int at = c().findReport(unit->unitDevId(), from);
            if (at < 0 && !QTest::qWaitFor([&] { return c().findReport(unit->unitDevId(), from) >= 0; }, 10000))
                return false;
            from = c().findReport(unit->unitDevId(), from) + 1;
        }
        return true;
    }

private slots:
    void initTestCase()
    {
        m_log = std::make_unique<vtest::LogRecorder>();
        QVERIFY(m_dir.isValid());
        m_agent = std::make_unique<CardAgent>(m_dir.path() + "/card");
        m_agent->writeState(fullUpsState());
        QVERIFY2(m_agent->start({QStringLiteral("127.0.0.1:0")}), qPrintable(m_agent->log()));
        m_port = m_agent->ports().value(0);
        QVERIFY(m_port != 0);
        QString error;
        QVERIFY2(m_module.start(&error), qPrintable(error));
        m_module.setPeriod(1);
    }

    void cleanup()
    {
        m_module.detachAll();
        m_agent->writeState(fullUpsState());
        QTest::qWait(200);
    }

    void cleanupTestCase()
    {
        m_module.stop();
        m_agent.reset();
        m_log.reset();
    }

    void oddValues_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<Slots>("expected");
        struct Case {
            const char *name;
            QStringList changes;
            Slots expected;
        };
        const QList<Case> cases = {
            {"NULL battery current and bypass frequency", {".2.6.0 null", ".5.1.0 null"}, {{5, none}, {36, none}, {4, 54.5}}},
            {"text, OID and exception where a number belongs",
             {".2.7.0 string 27", ".4.2.0 objectid .1.3.6.1.2.1.33", ".9.1.0 nosuchinstance", ".9.3.0 ipaddress 10.0.0.1"},
             {{6, none}, {22, none}, {52, none}, {54, none}, {55, 50.0}}},
            {"unsigned beyond the slot",
             {".2.3.0 gauge 4294967295", ".2.2.0 counter 4294967295", ".3.1.0 counter 2147483648"},
             {{2, none}, {1, none}, {7, none}, {3, 98}}},
            {"values outside the MIB's range mean unknown",
             {".2.4.0 integer -1", ".2.3.0 integer 0", ".2.1.0 integer 9", ".4.1.0 integer 0", ".3.2.0 integer 7"},
             {{3, none}, {2, none}, {0, none}, {21, none}, {8, 3}}},
            {"negative minutes remaining", {".2.3.0 integer -5", ".4.4.1.5.1 integer 201"}, {{2, none}, {33, none}, {34, 42}}},
            {"integer objects as other numeric types",
             {".2.1.0 timeticks 2", ".4.1.0 gauge 5", ".2.6.0 counter 15", ".2.3.0 gauge 60"},
             {{0, 2}, {21, 5}, {5, 1.5}, {2, 60}}},
            {"limits of the types",
             {".2.6.0 integer -2147483648", ".2.7.0 integer 2147483647", ".2.2.0 counter64 18446744073709551615",
              ".2.5.0 integer 2147483647"},
             {{5, -214748364.8}, {6, 2147483647.0}, {1, none}, {4, 214748364.7}}},
            {"three-phase card without line counts",
             {"-.3.2.0", "-.4.3.0", "-.5.2.0"},
             {{8, 3}, {23, 3}, {37, 3}, {11, 232}, {26, 222}, {40, 227}}},
            {"single-phase card without line counts",
             {"-.3.2.0", "-.4.3.0", "-.5.2.0", "-.3.3.1.2.2", "-.3.3.1.3.2", "-.3.3.1.4.2", "-.3.3.1.5.2",
              "-.3.3.1.2.3", "-.3.3.1.3.3", "-.3.3.1.4.3", "-.3.3.1.5.3", "-.4.4.1.2.2", "-.4.4.1.3.2",
              "-.4.4.1.4.2", "-.4.4.1.5.2", "-.4.4.1.2.3", "-.4.4.1.3.3", "-.4.4.1.4.3", "-.4.4.1.5.3"},
             {{8, 1}, {23, 1}, {37, 3}, {10, none}, {25, none}}},
            {"table cells with a trailing .0 and scalars without .0",
             {"-.3.3.1.3.1", "-.3.3.1.3.2", "-.3.3.1.3.3", ".3.3.1.3.1.0 integer 230", ".3.3.1.3.2.0 integer 231",
              ".3.3.1.3.3.0 integer 232", "-.2.4.0", ".2.4 integer 97", "-.4.1.0", ".4.1 integer 5"},
             {{9, 230}, {10, 231}, {11, 232}, {3, 97}, {21, 5}, {0, 2}}},
        };
        for (int version : {1, 2})
            for (const Case &k : cases)
                QTest::newRow(qPrintable(QStringLiteral("v%1 %2").arg(version == 1 ? "1" : "2c", k.name)))
                    << version << k.changes << k.expected;
    }

    void oddValues()
    {
        QFETCH(int, version);
        QFETCH(QStringList, changes);
        QFETCH(Slots, expected);
        AgentState state = fullUpsState();
        apply(state, changes);
        m_agent->writeState(state);
        const int from = c().reports.size();
        const int eventsFrom = c().events.size();
        IDeviceUnitPtr unit = attach(version);
        QVERIFY(unit);
        // The second report: by then every other instance form has been tried.
        QVERIFY(!nextReport(unit, from).isEmpty());
        const PersistList report = nextReport(unit, c().findReport(unit->unitDevId(), from) + 1);
        QVERIFY(!report.isEmpty());
        const auto *data = entityOf<UpsCurrentData>(report, upsOf(unit));
        QVERIFY(data);
        for (const auto &e : expected) {
            const bool ok = e.second == none ? !data->slot(e.first).hasValue()
                                             : data->slot(e.first).hasValue()
                                                   && std::fabs(data->slot(e.first).value() - e.second)
                                                          < 1e-3 + 1e-6 * std::fabs(e.second);
            QVERIFY2(ok, qPrintable(QStringLiteral("slot %1 = %2, expected %3")
                                        .arg(e.first)
                                        .arg(slotText(data, e.first))
                                        .arg(e.second == none ? QStringLiteral("no value") : QString::number(e.second))));
        }
        // The alarm table is empty and stays so: no event at all.
        QCOMPARE(data->slot(UpsData::commSlot).toInt(), 0);
        QCOMPARE(c().eventsOf(upsOf(unit), eventsFrom), Events());
    }

    void agentTexts_data()
    {
        versionRows();
    }

    // Texts in hex, bytes outside ASCII, a text as long as a datagram allows, a number where a text belongs.
    void agentTexts()
    {
        QFETCH(int, version);
        AgentState state = fullUpsState();
        apply(state, {".1.1.0 octet 42 72 65 6E 6D 6F 6F 72", ".1.2.0 octet C4 72 61 20 33", ".1.3.0 integer 7",
                      QStringLiteral("1.3.6.1.2.1.1.1.0 string ") + QString(60000, QLatin1Char('x')),
                      "1.3.6.1.2.1.1.6.0 string Raum 4 \xC3\xBC"});
        m_agent->writeState(state);
        const int from = c().reports.size();
        IDeviceUnitPtr unit = attach(version);
        const PersistList report = nextReport(unit, from);
        QVERIFY(!report.isEmpty());
        const auto *host = entityOf<EMonitorHost>(report);
        QCOMPARE(host->sysDescr.value(), QString(255, QLatin1Char('x')));
        QCOMPARE(host->sysLocation.value(), QStringLiteral("Raum 4 \u00FC"));
        const auto *ident = entityOf<EUps>(report, upsOf(unit));
        QVERIFY(ident);
        QCOMPARE(ident->manufacturer.value(), QStringLiteral("Brenmoor"));
        QCOMPARE(ident->model.value(), QStringLiteral("\u00C4ra 3"));
        QCOMPARE(ident->upsSoftwareVersion.value(), QString());
    }

    void failingAlarmWalk_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("habit");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("logged");
        for (int version : {1, 2}) {
            const QString v = version == 1 ? "v1 " : "v2c ";
            QTest::newRow(qPrintable(v + "tooBig")) << version << "walk-error" << "tooBig" << "tooBig";
            QTest::newRow(qPrintable(v + "genErr")) << version << "walk-error" << "genErr" << "error status 5";
            QTest::newRow(qPrintable(v + "noSuchName")) << version << "walk-error" << "noSuchName"
                                                        << (version == 1 ? "0 of 2 announced" : "error status 2");
            QTest::newRow(qPrintable(v + "time-out")) << version << "walk-silent" << "1" << "no answer";
            QTest::newRow(qPrintable(v + "rows missing")) << version << "-" << "" << "1 of 2 announced";
            // A row whose alarm is a text or nothing at all, as a card with a broken table sends it.
            for (const QString type : {"string", "null"})
                QTest::newRow(qPrintable(v + "row of " + type)) << version << "=" << type << "row 2 holds no";
        }
    }

    // An alarm present at the agent while its table cannot be read for three rounds, then can again:
    // no clearing, no second raise, one log line each way.
    void failingAlarmWalk()
    {
        QFETCH(int, version);
        QFETCH(QString, habit);
        QFETCH(QString, value);
        QFETCH(QString, logged);
        AgentState good = fullUpsState();
        addAlarm(good, 1, 2);  // on battery
        addAlarm(good, 2, 22); // shutdown pending
        m_agent->writeState(good);
        m_log->clear();
        const int eventsFrom = c().events.size();
        IDeviceUnitPtr unit = attach(version);
        const Events raised{{2, 1}, {22, 1}};
        QTRY_COMPARE_WITH_TIMEOUT(c().eventsOf(upsOf(unit), eventsFrom), raised, 10000);

        AgentState bad = good;
        if (habit == "-")
            bad.remove(ups + "6.2.1.2.2"); // the count says two rows, the table serves one
        else if (habit == "=")
            bad.insert(ups + "6.2.1.2.2", qMakePair(value, QStringLiteral("1.3.6.1.2.1.33.1.6.3.22")));
        else
            setHabit(bad, habit, value);
        m_agent->writeState(bad);
        QVERIFY(waitRounds(unit, 1));
        const int during = c().reports.size();
        QVERIFY(waitRounds(unit, 3));
        const int at = c().findReport(unit->unitDevId(), during);
        const auto *data = entityOf<UpsCurrentData>(c().reports.at(at), upsOf(unit));
        // Nothing is said about the alarms, or about the UPS's link to its card, while they are unread.
        QVERIFY(!data->slot(61).hasValue());
        QVERIFY(!data->slot(80).hasValue());
        QVERIFY(!data->slot(UpsData::commSlot).hasValue());
        QCOMPARE(c().eventsOf(upsOf(unit), eventsFrom), raised);
        const QStringList notRead = m_log->matching("alarm table of 127.0.0.1 not read");
        QCOMPARE(notRead.size(), 1);
        QVERIFY2(notRead.first().contains(logged), qPrintable(notRead.first()));
        QCOMPARE(c().noticeCount("127.0.0.1", false), 0);

        m_agent->writeState(good);
        QVERIFY(waitRounds(unit, 3));
        QCOMPARE(c().eventsOf(upsOf(unit), eventsFrom), raised);
        QCOMPARE(m_log->matching("alarm table of 127.0.0.1 read again").size(), 1);

        // Once read, a cleared alarm is cleared.
        AgentState cleared = fullUpsState();
        addAlarm(cleared, 2, 22);
        m_agent->writeState(cleared);
        QTRY_COMPARE_WITH_TIMEOUT(c().eventsOf(upsOf(unit), eventsFrom), (Events{{2, 1}, {22, 1}, {2, 2}}), 10000);
    }

    void smallBuffers_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("habit");
        QTest::addColumn<QString>("value");
        QTest::newRow("v2c no GETBULK") << 2 << "bulk-max" << "0";
        QTest::newRow("v2c GETBULK of 5 rows at most") << 2 << "bulk-max" << "5";
        QTest::newRow("v2c 400-byte buffer") << 2 << "max-size" << "400";
        QTest::newRow("v1 400-byte buffer") << 1 << "max-size" << "400";
    }

    // A tooBig answer shrinks the requests (GET split, fewer repetitions, then GETNEXT): every alarm is read.
    void smallBuffers()
    {
        QFETCH(int, version);
        QFETCH(QString, habit);
        QFETCH(QString, value);
        AgentState state = fullUpsState();
        const QList<int> codes{1, 2, 3, 5, 7, 9, 11, 13, 16, 22};
        for (int i = 0; i < codes.size(); ++i)
            addAlarm(state, i + 1, codes.at(i));
        setHabit(state, habit, value);
        m_agent->writeState(state);
        m_log->clear();
        const int eventsFrom = c().events.size();
        const int from = c().reports.size();
        IDeviceUnitPtr unit = attach(version);
        QTRY_COMPARE_WITH_TIMEOUT(c().eventsOf(upsOf(unit), eventsFrom).size(), codes.size(), 10000);
        Events expected;
        for (int code : codes)
            expected << qMakePair(code, 1);
        QCOMPARE(c().eventsOf(upsOf(unit), eventsFrom), expected);
        const PersistList report = nextReport(unit, from);
        QCOMPARE(entityOf<UpsCurrentData>(report, upsOf(unit))->slot(9).value(), 230.0);
        QVERIFY(waitRounds(unit, 2));
        QCOMPARE(c().eventsOf(upsOf(unit), eventsFrom), expected);
        QCOMPARE(m_log->matching("not read").size(), 0);
    }

    void tableChangingUnderTheWalk_data()
    {
        versionRows();
    }

    // The alarm rows move between two requests of a walk: what is read may be incomplete, but no alarm
    // is invented and none is cleared.
    void tableChangingUnderTheWalk()
    {
        QFETCH(int, version);
        AgentState state = fullUpsState();
        addAlarm(state, 1, 2);
        addAlarm(state, 2, 22);
        setHabit(state, "walk-shift", "1");
        setHabit(state, "bulk-max", "0"); // one row a request, so every row is read from another table
        m_agent->writeState(state);
        const int eventsFrom = c().events.size();
        IDeviceUnitPtr unit = attach(version);
        QVERIFY(waitRounds(unit, 5));
        const Events seen = c().eventsOf(upsOf(unit), eventsFrom);
        for (const auto &e : seen)
            QVERIFY2(e.second == 1 && (e.first == 2 || e.first == 22), qPrintable(QString::number(e.first)));
        QVERIFY(seen.size() <= 2);
    }

    void floodedAgent_data()
    {
        versionRows();
    }

    // Thousands of alarm rows: not believed, nothing raised, and the agent's values still arrive.
    void floodedAgent()
    {
        QFETCH(int, version);
        AgentState state = fullUpsState();
        for (int row = 1; row <= 3000; ++row)
            state.insert(QStringLiteral("%16.2.1.2.%2").arg(ups).arg(row),
                         qMakePair(QStringLiteral("objectid"), QStringLiteral(".1.3.6.1.2.1.33.1.6.3.%1").arg(row % 24 + 1)));
        state.insert(ups + "6.1.0", qMakePair(QStringLiteral("gauge"), QStringLiteral("3000")));
        m_agent->writeState(state);
        const int eventsFrom = c().events.size();
        const int from = c().reports.size();
        IDeviceUnitPtr unit = attach(version);
        const PersistList report = c().waitReport(unit->unitDevId(), from, 30000);
        QVERIFY(!report.isEmpty());
        QCOMPARE(entityOf<UpsCurrentData>(report, upsOf(unit))->slot(9).value(), 230.0);
        QCOMPARE(c().eventsOf(upsOf(unit), eventsFrom), Events());
    }
};

VARDELLO_TEST_MAIN(TestSnmpCards)
#include "tst_snmpcards.moc"
