// The device table's cell texts for the kinds of device an operator meets, and its order: the numeric
// address order, the single-value rules, and a strict weak order on every column over random records.

#include "core/state/devicetable.h"
#include "core/state/globa.h"
#include "testsupport.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

namespace {

using Dev = std::shared_ptr<_UPS>;

Dev makeDev(const QString &ip, int online, int comm)
{
    auto d = std::make_shared<_UPS>();
    d->ip = ip;
    d->name = "ups-" + ip;
    d->online = online;
    d->upsCommOk = comm;
    d->agentInfo = "agent";
    d->loca = "room 2";
    d->admin = "bob";
    return d;
}

// Arrays of atomics can't be assigned as a whole, so each phase is stored on its own. The pointer
// must lead to at least three elements.
void setThree(std::atomic<float> *v, float a, float b, float c)
{
    v[0] = a;
    v[1] = b;
    v[2] = c;
}

} // namespace

// QTest columns travel through QVariant, which needs the pointer type declared as a metatype. The
// declaration has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Dev)

class TestDeviceTable : public QObject
{
    Q_OBJECT

    std::unique_ptr<Globa> globa;

private slots:
    // Runs once before the first test. The Globa object lives as long as the test object, and the
    // alarm names are filled before a cell text is asked for.
    void initTestCase()
    {
        globa = std::make_unique<Globa>();
        Globa::initAlarmNames();
    }

    // Rows hold a shared pointer, not a copy of the record. A field changed after a row was added
    // changes what that row tests too, so each case group gets a record of its own.
    void texts_data()
    {
        QTest::addColumn<Dev>("dev");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");

        auto offline = makeDev("10.0.0.1", 0, 0);
        QTest::newRow("agent offline: name") << offline << 3 << "N/A";
        QTest::newRow("agent offline: location") << offline << 4 << "N/A";
        QTest::newRow("agent offline: admin") << offline << 5 << "N/A";
        QTest::newRow("agent offline: comm") << offline << 6 << "Agent Communication Lost";
        QTest::newRow("agent offline: work") << offline << 7 << "N/A";
        QTest::newRow("agent offline: last") << offline << 17 << "N/A";

        // With the agent online and the UPS silent, what the agent itself tells still shows, as in
        // column 3, but measured values such as the load turn into "N/A".
        auto lost = makeDev("10.0.0.2", 1, 0);
        QTest::newRow("ups lost: agent") << lost << 3 << "agent";
        QTest::newRow("ups lost: comm") << lost << 6 << "Ups Communication Interrupt";
        QTest::newRow("ups lost: load") << lost << 12 << "N/A";

        auto one = makeDev("10.0.0.3", 1, 1);
        one->outputSource = 5;
        one->battTemp = 25.5f;
        one->chargeRemaining = 100;
        one->outputPhases = 1;
        one->inputPhases = 1;
        // With one phase only the first element is printed: 42, 0, 0 becomes "42 %" and not
        // "42/0/0 %".
        setThree(one->outputLoad, 42, 0, 0);
        setThree(one->inputVoltage, 230.5f, 0, 0);
        setThree(one->outputVoltage, 220, 0, 0);
        // Frequencies keep one decimal even when it is zero, so 50 reads "50.0 Hz", while a
        // voltage of 220 reads "220 V" without one.
        setThree(one->inputFrequency, 50, 0, 0);
        one->battVoltage = 54.5f;
        one->outputFreq = 59.9f;
        QTest::newRow("one phase: comm") << one << 6 << "Normal";
        QTest::newRow("one phase: work") << one << 7 << "battery";
        QTest::newRow("one phase: temp") << one << 8 << "25.5 ℃";
        QTest::newRow("one phase: capacity") << one << 9 << "100 %";
        QTest::newRow("one phase: battery") << one << 10 << "Normal";
        QTest::newRow("one phase: utility") << one << 11 << "Normal";
        QTest::newRow("one phase: load") << one << 12 << "42 %";
        QTest::newRow("one phase: input") << one << 13 << "230.5 V";
        QTest::newRow("one phase: output") << one << 14 << "220 V";
        QTest::newRow("one phase: batt V") << one << 15 << "54.5 V";
        QTest::newRow("one phase: in freq") << one << 16 << "50.0 Hz";
        QTest::newRow("one phase: out freq") << one << 17 << "59.9 Hz";

        auto alarm = makeDev("10.0.0.4", 1, 1);
        // The three flags show up in two columns: column 10 joins its two battery texts with a
        // slash, column 11 says no more than "Abnormal".
        alarm->abnormal = 1;
        alarm->alarm[0] = 1;
        alarm->alarm[3] = 1;
        alarm->alarm[5] = 1;
        alarm->outputSource = 9;
        QTest::newRow("alarm: battery") << alarm << 10 << "Battery Abnormal/Battery Useup";
        QTest::newRow("alarm: utility") << alarm << 11 << "Abnormal";
        QTest::newRow("alarm: work mode 9") << alarm << 7 << "none";

        auto three = makeDev("10.0.0.5", 1, 1);
        three->outputPhases = 3;
        three->inputPhases = 3;
        setThree(three->outputLoad, 10, 20, 30);
        setThree(three->inputVoltage, 380, 381, 382.5f);
        // Each phase is rounded to a tenth on its own: 49.96 goes up and 50.04 goes down, so all
        // three read 50.0.
        setThree(three->inputFrequency, 50, 49.96f, 50.04f);
        QTest::newRow("three: load") << three << 12 << "10/20/30 %";
        QTest::newRow("three: input") << three << 13 << "380/381/382.5 V";
        QTest::newRow("three: in freq") << three << 16 << "50.0/50.0/50.0 Hz";

        auto mib = makeDev("10.0.0.6", 1, 1);
        mib->outputPhases = 3;
        // This code overrides the phase count for the input frequency: of 60, 61 and 62 only the
        // first is printed, although the device has three phases.
        mib->mibCode = "0106";
        setThree(mib->inputFrequency, 60, 61, 62);
        QTest::newRow("mib 0106: in freq one value") << mib << 16 << "60.0 Hz";

        // The flags must equal 1 to count as good. A 7 is not taken as "true": the device reads
        // like an offline one and its name is hidden.
        auto odd = makeDev("", 7, 7);
        QTest::newRow("odd flags: comm") << odd << 6 << "Agent Communication Lost";
        QTest::newRow("odd flags: name") << odd << 3 << "N/A";
        auto odd2 = makeDev(QString(200, 'x'), 1, 1);
        // Values that are not finite reach the cell as text, "nan" or "inf" with the unit, and are
        // neither replaced nor left out.
        odd2->battTemp = std::numeric_limits<float>::quiet_NaN();
        odd2->chargeRemaining = std::numeric_limits<float>::infinity();
        // A count of 5 prints three values, not five and not one. They are zeros because the loads
        // of this record were never set.
        odd2->outputPhases = 5;
        odd2->outputSource = -3;
        QTest::newRow("nan temperature") << odd2 << 8 << "nan ℃";
        QTest::newRow("infinite capacity") << odd2 << 9 << "inf %";
        QTest::newRow("phase count 5") << odd2 << 12 << "0/0/0 %";
        QTest::newRow("negative work mode") << odd2 << 7 << "none";
        QTest::newRow("long ip") << odd2 << 1 << QString(200, 'x');
    }
    void texts()
    {
        QFETCH(Dev, dev);
        QFETCH(int, column);
        QFETCH(QString, text);
        QCOMPARE(DeviceTable::cellText(*dev, column), text);
    }

    // The other tests address columns by bare number, so this pins the count and the titles at 1
    // and 17. An inserted column would shift those numbers.
    void titles()
    {
        const QStringList titles = DeviceTable::columnTitles();
        QCOMPARE(titles.size(), DeviceTable::ColumnCount);
        QCOMPARE(titles.at(1), QString("Device IP"));
        QCOMPARE(titles.at(17), QString("Output Frequency"));
    }

    void ipOrderIsNumeric()
    {
        QList<Dev> devs{makeDev("192.168.1.9", 1, 1), makeDev("192.168.1.10", 1, 1), makeDev("10.0.0.200", 1, 1)};
        DeviceTable::sortDevices(devs, 1, true);
        QCOMPARE(devs.at(0)->ip.get(), QString("192.168.1.10"));
        QCOMPARE(devs.at(1)->ip.get(), QString("192.168.1.9"));
        QCOMPARE(devs.at(2)->ip.get(), QString("10.0.0.200"));
        DeviceTable::sortDevices(devs, 1, false);
        QCOMPARE(devs.at(0)->ip.get(), QString("10.0.0.200"));
        QCOMPARE(devs.at(2)->ip.get(), QString("192.168.1.10"));
    }

    // The result is -1, 0 or 1 for the first device against the second. The records are changed
    // step by step and keep earlier values, so the order of the blocks matters: b's loads 40, 99,
    // 99 serve three comparisons.
    void singleValueRules()
    {
        auto offline = makeDev("1.1.1.1", 0, 0);
        auto lost = makeDev("1.1.1.2", 1, 0);
        auto a = makeDev("1.1.1.3", 1, 1);
        auto b = makeDev("1.1.1.4", 1, 1);
        // Offline first, and two offline devices tie on every column but address and name.
        QCOMPARE(DeviceTable::compareDevices(*offline, *a, 8), -1);
        // The second device differs in its UPS flag, yet they tie: once the agent is offline that
        // flag no longer counts.
        QCOMPARE(DeviceTable::compareDevices(*offline, *makeDev("2.2.2.2", 0, 1), 12), 0);
        QCOMPARE(DeviceTable::compareDevices(*lost, *a, 8), -1);
        // Different phase counts go by the first value only.
        a->outputPhases = 1;
        b->outputPhases = 3;
        // 50 against 40 decides for 1. The two 99s of b would turn the result round if a sum or a
        // maximum were compared.
        setThree(a->outputLoad, 50, 0, 0);
        setThree(b->outputLoad, 40, 99, 99);
        QCOMPARE(DeviceTable::compareDevices(*a, *b, 12), 1);
        // Two three-phase devices compare their values in turn.
        a->outputPhases = 3;
        // 40 and 99 are equal in both, so the third value decides: 10 is below 99, giving -1.
        setThree(a->outputLoad, 40, 99, 10);
        QCOMPARE(DeviceTable::compareDevices(*a, *b, 12), -1);
        // Now the second value decides, 100 over 99, and the third is no longer looked at although
        // 0 is below 99.
        setThree(a->outputLoad, 40, 100, 0);
        QCOMPARE(DeviceTable::compareDevices(*a, *b, 12), 1);
        // Column 14 uses one value when either device has the one-value MIB code.
        setThree(a->outputVoltage, 220, 1, 1);
        setThree(b->outputVoltage, 220, 5, 5);
        QCOMPARE(DeviceTable::compareDevices(*a, *b, 14), -1);
        b->mibCode = "0111";
        QCOMPARE(DeviceTable::compareDevices(*a, *b, 14), 1);
        // Battery state weight.
        a->alarm[3] = 1;
        b->alarm[2] = 1;
        QCOMPARE(DeviceTable::compareDevices(*a, *b, 10), -1);
        // Output frequencies order by their tenths.
        a->outputFreq = 59.9f;
        b->outputFreq = 59.1f;
        QCOMPARE(DeviceTable::compareDevices(*a, *b, 17), 1);
    }

    // Irreflexive, antisymmetric and transitive for both the order and its ties, on every column.
    void strictWeakOrder()
    {
        // The fixed seed repeats the same random sequence on each run, so a failure can be
        // reproduced.
        QRandomGenerator rng(18);
        // NaN is the hard case. With a plain "<" it ties with everything: 1 ties with NaN and NaN
        // with 2, yet 1 is below 2, so ties would not be transitive and a sort could misbehave.
        const float odd[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(), 0.f, 1.f, 2.f};
        auto f = [&]() { return odd[rng.bounded(6)]; };
        QList<Dev> devs;
        for (int i = 0; i < 300; ++i) {
            // Small ranges make ties frequent: 3 times 4 gives twelve addresses for 300 records.
            // The flags run to 2, so values other than 0 and 1 take part.
            auto d = makeDev(QString("10.0.%1.%2").arg(rng.bounded(3)).arg(rng.bounded(4)), rng.bounded(3),
                             rng.bounded(3));
            d->name = QString::number(rng.bounded(3));
            d->agentInfo = QString::number(rng.bounded(2));
            d->abnormal = rng.bounded(2);
            d->outputSource = rng.bounded(10);
            d->outputPhases = rng.bounded(4);
            d->mibCode = rng.bounded(3) == 0 ? "0106" : "0000";
            d->alarm[rng.bounded(6)] = 1;
            d->battTemp = f();
            d->chargeRemaining = f();
            d->battVoltage = f();
            d->outputFreq = f();
            for (auto *v : {d->outputLoad, d->inputVoltage, d->outputVoltage, d->inputFrequency})
                setThree(v, f(), f(), f());
            devs << d;
        }
        const int n = 60; // the triple check is cubic: a sample of the records
        for (int column = 0; column < DeviceTable::ColumnCount; ++column) {
            // Each pair is compared once and kept, 3600 calls per column, so the 216000 triples
            // below only read the table.
            QVector<int> m(n * n);
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j)
                    m[i * n + j] = DeviceTable::compareDevices(*devs[i], *devs[j], column);
            auto c = [&](int i, int j) { return m[i * n + j]; };
            for (int i = 0; i < n; ++i) {
                QCOMPARE(c(i, i), 0);
                for (int j = 0; j < n; ++j) {
                    QCOMPARE(c(i, j), -c(j, i));
                    for (int k = 0; k < n; ++k) {
                        if (c(i, j) < 0 && c(j, k) < 0)
                            QVERIFY2(c(i, k) < 0, qPrintable(QString("column %1").arg(column)));
                        if (c(i, j) == 0 && c(j, k) == 0)
                            QVERIFY2(c(i, k) == 0, qPrintable(QString("column %1 ties").arg(column)));
                    }
                }
            }
            // The copy shares the records but has its own order, so devs stays as it was for the
            // next column. Odd columns are sorted descending, even ones ascending.
            QList<Dev> all = devs;
            DeviceTable::sortDevices(all, column, column % 2);
            for (int i = 1; i < all.size(); ++i) {
                const int cmp = DeviceTable::compareDevices(*all[i - 1], *all[i], column);
                // Checking neighbours is enough for the whole list as long as the order is
                // transitive, which the triples above tested.
                QVERIFY(column % 2 ? cmp >= 0 : cmp <= 0);
            }
        }
    }

    void areaOrder()
    {
        QList<std::shared_ptr<AreaRecord>> areas;
        for (const char *name : {"b", "a", "c"}) {
            auto a = std::make_shared<AreaRecord>();
            a->name = name;
            a->abnormal = name[0] == 'c';
            areas << a;
        }
        // Column 5 leaves the inserted order alone: b stays first, though c has the greatest name
        // and is the abnormal one.
        DeviceTable::sortAreas(areas, 5, true);
        QCOMPARE(areas.at(0)->name, QString("b"));
        DeviceTable::sortAreas(areas, 1, false);
        QCOMPARE(areas.at(0)->name, QString("a"));
        // Column 0 goes by the abnormal flag, which only c carries, so descending brings c to the
        // front.
        DeviceTable::sortAreas(areas, 0, true);
        QCOMPARE(areas.at(0)->name, QString("c"));
    }
};

VARDELLO_TEST_MAIN(TestDeviceTable)
#include "tst_devicetable.moc"
