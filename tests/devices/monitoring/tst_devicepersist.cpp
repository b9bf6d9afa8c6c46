// Report conversion: how a device's report list lands in its record (slots, sentinels, communication
// byte, battery voltage, sensor modules, the abnormal rule), and the host entity and SNMPv3 user map
// handed to the monitor framework.
#include "core/state/globa.h"
#include "devices/monitoring/devicepersist.h"
#include "logrecorder.h"
#include "testsupport.h"
#include "zqface/zqface.h"

#include <QtTest>

#include <cfloat>
#include <cmath>
#include <functional>

using RecordChange = std::function<void(_UPS &)>;
// Registers the alias with Qt's metatype system so abnormalRule_data() can put lambdas into a test
// column and QFETCH can read them back. The macro specialises a template of the global namespace,
// so it has to stay outside the anonymous one below.
Q_DECLARE_METATYPE(RecordChange)

namespace {

using zq::ValueSlot;

// Creates a record and registers it, so storeDevicePersist() can find it by id. The default code
// 0108 leaves the battery voltage as reported (see batteryVoltage_data), so tests that don't care
// about scaling aren't affected by it.
std::shared_ptr<_UPS> addRecord(int id, const QString &mib = QStringLiteral("0108"), int batNum = 1)
{
    auto rec = std::make_shared<_UPS>();
    rec->id = id;
    rec->aid = 1;
    rec->ip = QStringLiteral("10.1.0.%1").arg(id);
    rec->mibCode = mib;
    rec->batNum = batNum;
    // The tests rely on the state a record has after this: readings at 0
    // (freshRecordKeepsZeroForSentinels) and the comm flag of a module without a report at 0xFF
    // (sensorModules).
    Globa::resetDevData(rec);
    Globa::addDev(rec);
    return rec;
}

// The id of the first UPS sub-device; device 4, for instance, gets 4:1:001.
QString upsId(int devId)
{
    return IDeviceUnit::makeSubDevId(QString::number(devId), IDeviceUnit::UpsDevice, 1);
}

// A UPS report with no slot filled in. Slots left like this count as "no value" and leave the
// record alone, so a test sets just the slots it is about.
std::shared_ptr<UpsCurrentData> upsData(int devId)
{
    auto d = std::make_shared<UpsCurrentData>();
    d->subDevId = upsId(devId);
    return d;
}

// A host entity names its device by the plain number in hostKey, unlike the UPS and sensor
// entities, which carry a sub-device id.
std::shared_ptr<EMonitorHost> hostReport(int devId, const QString &status)
{
    auto h = std::make_shared<EMonitorHost>();
    h->hostKey = QString::number(devId);
    h->status = status;
    return h;
}

// The comm value has the report's polarity: 0 means communicating and is stored in the record's
// module as 1, while 1 means lost and is stored as 0.
std::shared_ptr<TempHumiCurrentData> sensorData(const QString &subDevId, int comm, float temperature)
{
    auto d = std::make_shared<TempHumiCurrentData>();
    d->subDevId = subDevId;
    d->comm.set(comm);
    d->temperature.set(temperature);
    return d;
}

// Where each value slot of a UPS report must land, written out independently of the conversion code.
struct SlotTarget {
    int slot;
    // Integer and float fields are both widened to double, so one comparison serves the whole
    // table.
    std::function<double(const _UPS &)> read;
    bool integer; // the field is an int: a float slot is truncated
};

// The expected slot layout. Slots 47 to 51, 53, 58 and 59 have no entry, so a loop over this list
// neither fills nor checks them. A slot that gets a field of its own needs a line here to be
// covered.
QList<SlotTarget> slotTargets()
{
    QList<SlotTarget> t;
    auto add = [&t](int slot, std::function<double(const _UPS &)> read, bool integer) {
        t.append({slot, std::move(read), integer});
    };
    add(0, [](const _UPS &r) { return r.batteryStatus.load(); }, true);
    add(1, [](const _UPS &r) { return r.secondsOnBattery.load(); }, true);
    add(2, [](const _UPS &r) { return r.minutesRemaining.load(); }, true);
    add(3, [](const _UPS &r) { return r.chargeRemaining.load(); }, false);
    add(4, [](const _UPS &r) { return r.battVoltage.load(); }, false);
    add(5, [](const _UPS &r) { return r.battCurrent.load(); }, false);
    add(6, [](const _UPS &r) { return r.battTemp.load(); }, false);
    add(7, [](const _UPS &r) { return r.inputLineBads.load(); }, true);
    add(8, [](const _UPS &r) { return r.inputPhases.load(); }, true);
    // Per-phase quantities take three consecutive slots each, so slot 26 is 24 + 2 and belongs to
    // outputVoltage[2]. The index is captured by value because the lambdas are called long after
    // the loop has ended.
    for (int i = 0; i < 3; ++i) {
        add(9 + i, [i](const _UPS &r) { return r.inputVoltage[i].load(); }, false);
        add(12 + i, [i](const _UPS &r) { return r.inputCurrent[i].load(); }, false);
        add(15 + i, [i](const _UPS &r) { return r.inputFrequency[i].load(); }, false);
        add(18 + i, [i](const _UPS &r) { return r.inputPower[i].load(); }, false);
        add(24 + i, [i](const _UPS &r) { return r.outputVoltage[i].load(); }, false);
        add(27 + i, [i](const _UPS &r) { return r.outputCurrent[i].load(); }, false);
        add(30 + i, [i](const _UPS &r) { return r.outputPower[i].load(); }, false);
        add(33 + i, [i](const _UPS &r) { return r.outputLoad[i].load(); }, false);
        add(38 + i, [i](const _UPS &r) { return r.bypassVoltage[i].load(); }, false);
        add(41 + i, [i](const _UPS &r) { return r.bypassCurrent[i].load(); }, false);
        add(44 + i, [i](const _UPS &r) { return r.bypassPower[i].load(); }, false);
    }
    add(21, [](const _UPS &r) { return r.outputSource.load(); }, true);
    add(22, [](const _UPS &r) { return r.outputFreq.load(); }, false);
    add(23, [](const _UPS &r) { return r.outputPhases.load(); }, true);
    add(36, [](const _UPS &r) { return r.bypassFreq.load(); }, false);
    add(37, [](const _UPS &r) { return r.bypassPhases.load(); }, true);
    add(52, [](const _UPS &r) { return r.upsValue52.load(); }, false);
    add(54, [](const _UPS &r) { return r.infoVoltage.load(); }, false);
    add(55, [](const _UPS &r) { return r.infoFrequency.load(); }, false);
    add(56, [](const _UPS &r) { return r.upsValues56[0].load(); }, false);
    add(57, [](const _UPS &r) { return r.upsValues56[1].load(); }, false);
    // Slots 60 to 78 fill alarm[0] to alarm[18].
    for (int k = 0; k < 19; ++k)
        add(60 + k, [k](const _UPS &r) { return r.alarm[k].load(); }, true);
    // Slots 79 to 82 fill alarm[20] to alarm[23]. The jump over alarm[19] is deliberate: that
    // element is the communication-lost flag, which follows the communication byte and not a slot
    // of this list (see communicationByte).
    for (int k = 0; k < 4; ++k)
        add(79 + k, [k](const _UPS &r) { return r.alarm[20 + k].load(); }, true);
    return t;
}

// Finds one entry by slot number. A slot outside the table gives an empty read function, which the
// caller has to test before calling it.
SlotTarget targetOf(int slot)
{
    for (const SlotTarget &t : slotTargets())
        if (t.slot == slot)
            return t;
    return {-1, nullptr, false};
}

} // namespace

// The tests share one pattern: register a record, pass hand-made entities to storeDevicePersist()
// and read the record's fields directly. What a second report must keep or replace is checked by
// storing twice into the same record.
class TestDevicePersist : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs this after each test function and after each data row, so rows that reuse an id,
    // such as the ones of batteryVoltage, start with a new record.
    void cleanup() { Globa::clearDevs(); }

    // Every named slot lands in its own field, and nothing else in the record moves.
    void everySlotReachesItsField()
    {
        auto rec = addRecord(1);
        auto d = upsData(1);
        // The report has to count as communicating: with 1 in this slot nothing else would be
        // copied.
        d->slot(UpsData::commSlot).set(0);
        const QList<SlotTarget> targets = slotTargets();
        for (const SlotTarget &t : targets) {
            // The kind picks both the value sent and the value expected. The largest one sent is
            // 83, for slot 82, which still lies below the byte sentinel 0x7F.
            const ValueSlot::Kind kind = UpsData::slotKind(t.slot);
            // Distinct values that every slot width can carry (alarm bytes included).
            const double v = kind == ValueSlot::Float ? t.slot + 0.5 : t.slot + 1;
            d->slot(t.slot).set(v);
        }
        storeDevicePersist({d});
        for (const SlotTarget &t : targets) {
            const ValueSlot::Kind kind = UpsData::slotKind(t.slot);
            // A float slot n is sent as n + 0.5. A float field must return exactly that and an int
            // field the truncated n, while an integer slot was sent n + 1.
            const double expected = kind == ValueSlot::Float ? (t.integer ? double(t.slot) : t.slot + 0.5)
                                                              : double(t.slot + 1);
            // qFuzzyCompare works with a relative tolerance and is of no use when one side is 0,
            // so both sides are shifted by 1.
            QVERIFY2(qFuzzyCompare(t.read(*rec) + 1, expected + 1),
                     qPrintable(QStringLiteral("slot %1 gave %2").arg(t.slot).arg(t.read(*rec))));
        }
        // These fields have no entry in the table and must still be 0 after all the other slots
        // were written. A conversion that ran one element too far would show up here.
        QCOMPARE(rec->alarm[19].load(), 0);
        QCOMPARE(rec->upsSpare.load(), 0.0f);
        for (const auto &w : rec->upsSpare2)
            QCOMPARE(w.load(), 0u);
    }

    // A slot holding its sentinel keeps the old value; other values are stored at the slot's width.
    void sentinelsPerSlotKind_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<double>("reported");
        QTest::addColumn<double>("expected"); // NAN: the field must be NaN
        // The value that sentinelsPerSlotKind() stores with its first report. The two must stay
        // equal, or the rows that expect the old value fail.
        const double before = 5;
        QTest::newRow("16-bit sentinel") << 0 << double(0x7FFF) << before;
        // Read as a signed 16-bit number, 0xFFFE is 65534 - 65536 = -2.
        QTest::newRow("16-bit sign-extended") << 0 << double(0xFFFE) << -2.0;
        QTest::newRow("16-bit to float") << 3 << 87.0 << 87.0;
        QTest::newRow("16-bit to float, sentinel") << 3 << double(0x7FFF) << before;
        QTest::newRow("32-bit sentinel") << 1 << double(0x7FFFFFFF) << before;
        // 123456 doesn't fit in 16 bits, so a conversion that used the narrower width for this
        // slot would be noticed.
        QTest::newRow("32-bit value") << 7 << 123456.0 << 123456.0;
        QTest::newRow("float sentinel") << 5 << double(FLT_MAX) << before;
        // NaN is not a sentinel: FLT_MAX alone means "no value" for a float slot, so the NaN
        // replaces the 5.
        QTest::newRow("float NaN is copied") << 5 << double(NAN) << double(NAN);
        // Agents give frequencies in tenths of a hertz: the record keeps the tenth.
        QTest::newRow("output frequency 59.9") << 22 << 59.9 << double(59.9f);
        // The field is a float, so the expected value takes the same detour: 49.9f widened to
        // double is about 49.9000015 and not equal to the double 49.9.
        QTest::newRow("output frequency 49.9") << 22 << 49.9 << double(49.9f);
        QTest::newRow("bypass frequency 59.9") << 36 << 59.9 << double(59.9f);
        QTest::newRow("bypass frequency whole") << 36 << 50.0 << 50.0;
        QTest::newRow("frequency sentinel") << 36 << double(FLT_MAX) << before;
        QTest::newRow("alarm byte sentinel") << 60 << double(0x7F) << before;
        // The byte 0xFF is signed as well: 255 - 256 = -1.
        QTest::newRow("alarm byte sign-extended") << 79 << double(0xFF) << -1.0;
        // Zero is a real value and must overwrite the 5. If it were taken for "no value", an alarm
        // could never be cleared.
        QTest::newRow("alarm byte zero") << 82 << 0.0 << 0.0;
    }
    // Stores 5 first and the row's value second, so that "kept the old value" differs from both
    // "copied" and "reset to 0".
    void sentinelsPerSlotKind()
    {
        QFETCH(int, slot);
        QFETCH(double, reported);
        QFETCH(double, expected);
        const SlotTarget target = targetOf(slot);
        // Stops a row whose slot is missing from slotTargets() before its empty function is
        // called.
        QVERIFY(target.read);

        auto rec = addRecord(2);
        auto first = upsData(2);
        first->slot(slot).set(5);
        storeDevicePersist({first});
        // Proves that the slot is copied at all; without this the sentinel rows could pass on a
        // field that is never written.
        QCOMPARE(target.read(*rec), 5.0);

        auto second = upsData(2);
        second->slot(slot).set(reported);
        storeDevicePersist({second});
        // NaN is not equal to itself, so an expected NaN needs a check of its own.
        if (std::isnan(expected))
            QVERIFY(std::isnan(target.read(*rec)));
        else
            QCOMPARE(target.read(*rec), expected);
    }

    // The report has no slot set. Had the sentinels been copied as numbers, fields would now hold
    // values such as 0x7FFF or FLT_MAX.
    void freshRecordKeepsZeroForSentinels()
    {
        auto rec = addRecord(3);
        storeDevicePersist({upsData(3)});
        for (const SlotTarget &t : slotTargets())
            QCOMPARE(t.read(*rec), 0.0);
    }

    // Communication byte: 0 communicating, 1 lost (nothing else copied), anything else leaves both flags.
    void communicationByte_data()
    {
        QTest::addColumn<double>("comm");
        QTest::addColumn<int>("commOk");
        // Expected alarm[19], which is the twentieth alarm when counted from one.
        QTest::addColumn<int>("alarm20");
        QTest::addColumn<float>("current");
        QTest::newRow("communicating") << 0.0 << 1 << 0 << 7.5f;
        // The current stays at the 2.0 of the earlier good report: a lost device brings no
        // readings, so the last known ones remain.
        QTest::newRow("lost") << 1.0 << 0 << 1 << 2.0f;
        // 0x7F is the byte sentinel. The flags keep what the first report set, yet the readings of
        // this report are copied.
        QTest::newRow("no value") << double(0x7F) << 1 << 0 << 7.5f;
        QTest::newRow("other value") << 3.0 << 1 << 0 << 7.5f;
    }
    // The first report brings the record into a known communicating state; the second one carries
    // the row's byte together with changed readings, so a skipped copy can be told from a done
    // one.
    void communicationByte()
    {
        QFETCH(double, comm);
        QFETCH(int, commOk);
        QFETCH(int, alarm20);
        QFETCH(float, current);
        auto rec = addRecord(4);
        auto ok = upsData(4);
        ok->slot(UpsData::commSlot).set(0);
        ok->slot(5).set(2.0);
        ok->slot(60).set(0);
        storeDevicePersist({ok});
        QCOMPARE(rec->upsCommOk.load(), 1);

        auto next = upsData(4);
        next->slot(UpsData::commSlot).set(comm);
        next->slot(5).set(7.5);
        next->slot(60).set(1);
        storeDevicePersist({next});
        QCOMPARE(rec->upsCommOk.load(), commOk);
        QCOMPARE(rec->alarm[19].load(), alarm20);
        QCOMPARE(rec->battCurrent.load(), current);
        // Slot 60 went from 0 to 1 in the second report. When communication is lost that 1 must
        // not arrive, so the expected value is the opposite of alarm[19].
        QCOMPARE(rec->alarm[0].load(), alarm20 ? 0 : 1);
    }

    // Devices that report the voltage of one 6 V block of a string.
    void batteryVoltage_data()
    {
        QTest::addColumn<QString>("mib");
        QTest::addColumn<int>("batNum");
        QTest::addColumn<double>("reported");
        QTest::addColumn<float>("expected");
        // The reported voltage is multiplied by 6 and by batNum: 13.5 * 6 * 2 = 162.
        QTest::newRow("0106") << "0106" << 2 << 13.5 << 162.0f;
        // 2.25 * 6 * 3 = 40.5.
        QTest::newRow("0111") << "0111" << 3 << 2.25 << 40.5f;
        QTest::newRow("0107") << "0107" << 1 << 12.0 << 72.0f;
        // Codes outside 0106, 0107 and 0111 are not scaled in these rows, even with a batNum above
        // 1.
        QTest::newRow("0108 as reported") << "0108" << 2 << 13.5 << 13.5f;
        QTest::newRow("other code as reported") << "0110" << 4 << 220.0 << 220.0f;
        // The sentinel must be recognised before the multiplication; FLT_MAX * 12 would no longer
        // look like one. The field keeps its initial 0.
        QTest::newRow("sentinel keeps") << "0106" << 2 << double(FLT_MAX) << 0.0f;
    }
    void batteryVoltage()
    {
        QFETCH(QString, mib);
        QFETCH(int, batNum);
        QFETCH(double, reported);
        QFETCH(float, expected);
        auto rec = addRecord(5, mib, batNum);
        auto d = upsData(5);
        d->slot(4).set(reported);
        storeDevicePersist({d});
        QCOMPARE(rec->battVoltage.load(), expected);
    }

    // Module number from the sub-device id's last three characters; only 1..4 count.
    void sensorModules_data()
    {
        QTest::addColumn<QString>("subDevId");
        QTest::addColumn<int>("module"); // 0: ignored
        // makeSubDevId pads the number to three digits, so these ids end in 001, 004, 005 and 000,
        // and the module number is read from there.
        QTest::newRow("module 1") << IDeviceUnit::makeSubDevId("6", 7, 1) << 1;
        QTest::newRow("module 4") << IDeviceUnit::makeSubDevId("6", 7, 4) << 4;
        QTest::newRow("module 5 ignored") << IDeviceUnit::makeSubDevId("6", 7, 5) << 0;
        QTest::newRow("module 0 ignored") << IDeviceUnit::makeSubDevId("6", 7, 0) << 0;
        // The last three characters must form a decimal number. Read with a guessed base, 0x2
        // would wrongly count as module 2.
        QTest::newRow("not a number") << "6:7:0x2" << 0;
    }
    // Sends presence and readings for one module and checks all four, so a value that lands in the
    // neighbour's place is found too.
    void sensorModules()
    {
        QFETCH(QString, subDevId);
        QFETCH(int, module);
        auto rec = addRecord(6);
        // Online and communicating is the normal state, which leaves the module's alarm as the one
        // possible cause of abnormal.
        rec->online = 1;
        rec->upsCommOk = 1;
        auto presence = std::make_shared<ETempHumi>();
        presence->subDevId = subDevId;
        presence->present = 1;
        auto data = sensorData(subDevId, 0, 24.5f);
        data->humidity.set(40);
        data->alarm[2].set(1);
        // A host report first, so the record is found even when the module entities are ignored.
        storeDevicePersist({hostReport(6, QStringLiteral("01")), presence, data});
        // Module numbers start at 1 and array indexes at 0: module 4 is module[3].
        for (int m = 1; m <= 4; ++m) {
            const SensorModule &b = rec->module[m - 1];
            if (m == module) {
                QCOMPARE(int(b.present), 1);
                QCOMPARE(int(b.comm), 1);
                QCOMPARE(b.temperature.load(), 24.5f);
                QCOMPARE(b.humidity.load(), 40.0f);
                QCOMPARE(b.alarm[2].load(), 1);
                QCOMPARE(rec->abnormal.load(), 1);
            } else {
                QCOMPARE(int(b.present), 0);
                QCOMPARE(int(b.comm), 0xFF);
                QCOMPARE(b.temperature.load(), 0.0f);
            }
        }
        // The host report had the rule evaluated, and the alarm of an ignored module must not have
        // reached it.
        if (module == 0)
            QCOMPARE(rec->abnormal.load(), 0);
    }

    // Runs one module through a fixed sequence in which each store builds on the state left by the
    // one before, so the steps can't be reordered.
    void sensorCommunicationAndPresence()
    {
        auto rec = addRecord(7);
        const QString m2 = IDeviceUnit::makeSubDevId("7", 7, 2);
        storeDevicePersist({sensorData(m2, 0, 20)});
        QCOMPARE(int(rec->module[1].comm), 1);
        QCOMPARE(rec->module[1].temperature.load(), 20.0f);
        // Lost: the flag drops and the readings stay as they were.
        storeDevicePersist({sensorData(m2, 1, 99)});
        QCOMPARE(int(rec->module[1].comm), 0);
        QCOMPARE(rec->module[1].temperature.load(), 20.0f);
        // No communication byte: readings copied, flag untouched.
        auto noComm = sensorData(m2, 0, 21);
        // Clearing comm differs from setting it to 0: the flag must stay at the 0 left by the lost
        // report, while the temperature moves from 20 to 21.
        noComm->comm.clear();
        storeDevicePersist({noComm});
        QCOMPARE(int(rec->module[1].comm), 0);
        QCOMPARE(rec->module[1].temperature.load(), 21.0f);

        auto presence = std::make_shared<ETempHumi>();
        presence->subDevId = m2;
        presence->present = 1;
        storeDevicePersist({presence});
        QCOMPARE(int(rec->module[1].present), 1);
        // The flag is 1 when these values arrive, so a conversion that took them for "absent"
        // would be noticed. They mean "unknown" and change nothing.
        for (int unknown : {255, 300, -1}) {
            presence->present = unknown;
            storeDevicePersist({presence});
            QCOMPARE(int(rec->module[1].present), 1);
        }
        presence->present = 0;
        storeDevicePersist({presence});
        QCOMPARE(int(rec->module[1].present), 0);
    }

    void abnormalRule_data()
    {
        QTest::addColumn<RecordChange>("change");
        QTest::addColumn<bool>("abnormal");
        using F = RecordChange;
        // Each lambda has a type of its own; wrapping it in F gives the value the exact type of
        // the column, which QFETCH needs to get it back.
        QTest::newRow("all normal") << F([](_UPS &) {}) << false;
        QTest::newRow("offline") << F([](_UPS &r) { r.online = 0; }) << true;
        QTest::newRow("UPS communication lost") << F([](_UPS &r) { r.upsCommOk = 0; }) << true;
        QTest::newRow("UPS alarm") << F([](_UPS &r) { r.alarm[23] = 1; }) << true;
        // The rule asks for "not zero" and not for "greater than zero", since sign-extended alarm
        // bytes can be negative.
        QTest::newRow("negative alarm value counts") << F([](_UPS &r) { r.alarm[0] = -1; }) << true;
        QTest::newRow("present module lost") << F([](_UPS &r) {
            r.module[2].present = 1;
            r.module[2].comm = 0;
        }) << true;
        QTest::newRow("present module alarming") << F([](_UPS &r) {
            r.module[0].present = 1;
            r.module[0].comm = 1;
            r.module[0].alarm[3] = 1;
        }) << true;
        // With comm at 0xFF the module has not reported yet, so its alarm values mean nothing and
        // are left out of the rule.
        QTest::newRow("present module never reported") << F([](_UPS &r) {
            r.module[1].present = 1;
            r.module[1].comm = 0xFF;
            r.module[1].alarm[0] = 1;
        }) << false;
        QTest::newRow("present module fine") << F([](_UPS &r) {
            r.module[1].present = 1;
            r.module[1].comm = 1;
        }) << false;
        // Presence is decided first: neither the lost flag nor the alarm of an absent module
        // counts.
        QTest::newRow("absent module lost") << F([](_UPS &r) {
            r.module[3].present = 0;
            r.module[3].comm = 0;
            r.module[3].alarm[1] = 1;
        }) << false;
    }
    // Starts from a normal record and applies the row's single change, so the result can be put
    // down to that change.
    void abnormalRule()
    {
        QFETCH(RecordChange, change);
        QFETCH(bool, abnormal);
        auto rec = addRecord(8);
        rec->online = 1;
        rec->upsCommOk = 1;
        change(*rec);
        QCOMPARE(isRecordAbnormal(rec), abnormal);
        // A missing record counts as not abnormal.
        QVERIFY(!isRecordAbnormal(nullptr));
    }

    void hostReportStatus_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("online");
        QTest::addColumn<int>("commOk");
        QTest::addColumn<bool>("textsCopied");
        QTest::newRow("online") << "01" << 1 << 1 << true;
        // An offline host drops both flags, and the texts of that report are not taken over.
        QTest::newRow("offline") << "02" << 0 << 0 << false;
        // The record starts online, so this row and the next show that an unrecognised status
        // doesn't take it offline; they don't show that it brings one online.
        QTest::newRow("other status") << "03" << 1 << 1 << true;
        QTest::newRow("empty status") << "" << 1 << 1 << true;
    }
    void hostReportStatus()
    {
        QFETCH(QString, status);
        QFETCH(int, online);
        QFETCH(int, commOk);
        QFETCH(bool, textsCopied);
        auto rec = addRecord(9);
        rec->online = 1;
        rec->upsCommOk = 1;
        rec->admin = QStringLiteral("stored admin");
        rec->loca = QStringLiteral("stored place");
        auto h = hostReport(9, status);
        h->sysDescr = QStringLiteral("agent v2");
        h->sysContact = QString(); // empty texts never overwrite
        h->sysLocation = QStringLiteral("rack 4");
        storeDevicePersist({h});
        QCOMPARE(rec->online.load(), online);
        QCOMPARE(rec->upsCommOk.load(), commOk);
        // The rule is evaluated again after storing, so going offline makes the record abnormal
        // within the same call.
        QCOMPARE(rec->abnormal.load(), online == 0 ? 1 : 0);
        QCOMPARE(rec->agentInfo.get(), textsCopied ? QStringLiteral("agent v2") : QString());
        QCOMPARE(rec->admin.get(), QStringLiteral("stored admin"));
        QCOMPARE(rec->loca.get(), textsCopied ? QStringLiteral("rack 4") : QStringLiteral("stored place"));
    }

    void upsIdentityTexts()
    {
        auto rec = addRecord(10);
        auto ups = std::make_shared<EUps>();
        ups->subDevId = upsId(10);
        ups->manufacturer = QStringLiteral("Maker");
        ups->model = QStringLiteral("Model 3000");
        ups->upsSoftwareVersion = QStringLiteral("fw 1.2");
        ups->agentSoftwareVersion = QStringLiteral("card 4.5");
        storeDevicePersist({ups});
        // The record's order differs from the entity's: model, manufacturer, UPS software, agent
        // software.
        QCOMPARE(rec->upsInfo[0].get(), QStringLiteral("Model 3000"));
        QCOMPARE(rec->upsInfo[1].get(), QStringLiteral("Maker"));
        QCOMPARE(rec->upsInfo[2].get(), QStringLiteral("fw 1.2"));
        QCOMPARE(rec->upsInfo[3].get(), QStringLiteral("card 4.5"));
        // A later report with the model alone replaces that text and leaves the others, as the
        // unset manufacturer must not erase the stored one.
        auto partial = std::make_shared<EUps>();
        partial->subDevId = upsId(10);
        partial->model = QStringLiteral("Model 3100");
        storeDevicePersist({partial});
        QCOMPARE(rec->upsInfo[0].get(), QStringLiteral("Model 3100"));
        QCOMPARE(rec->upsInfo[1].get(), QStringLiteral("Maker"));
    }

    // The record is looked up at the first entity that resolves and used for the rest of the list.
    void recordLookup()
    {
        auto rec = addRecord(11);
        auto other = addRecord(12);
        auto unknownHost = hostReport(99, QStringLiteral("01"));
        auto unknownData = upsData(98);
        unknownData->slot(5).set(1.5);
        auto base = std::make_shared<UpsData>(); // only the current-data kind is a report
        base->subDevId = upsId(11);
        base->slot(6).set(40);
        auto data = upsData(11);
        data->slot(UpsData::commSlot).set(0);
        data->slot(5).set(3.5);
        auto laterHost = hostReport(12, QStringLiteral("01"));
        laterHost->sysDescr = QStringLiteral("belongs to 12");

        auto badKey = hostReport(11, QStringLiteral("01"));
        // The key has to be a number as a whole; reading just its leading digits would find device
        // 11 two entities too early.
        badKey->hostKey = QStringLiteral("11x");
        QStringList written;
        {
            vtest::LogRecorder log(false);
            // Traced through: 99 and 11x have no record, the null entry is skipped, 98 is unknown
            // and base is the wrong kind. The first one to resolve is data, which finds device 11,
            // and laterHost is then applied to that record although its key says 12.
            storeDevicePersist({unknownHost, badKey, PersistPtr(), unknownData, base, data, laterHost});
            // The recorder ends with this block, so its lines are copied out first.
            written = log.lines();
        }

        // Just the host entities are logged when they don't resolve; the null entry and the data
        // for device 98 pass silently.
        QCOMPARE(written, (QStringList{"Null host! 99", "Null host! 11x"}));
        QCOMPARE(rec->battCurrent.load(), 3.5f);
        // The 40 in base must not arrive, although its id belongs to the right device.
        QCOMPARE(rec->battTemp.load(), 0.0f);
        QCOMPARE(rec->upsCommOk.load(), 1);
        // The later host entity went to the record found first.
        QCOMPARE(rec->online.load(), 1);
        QCOMPARE(rec->agentInfo.get(), QStringLiteral("belongs to 12"));
        QCOMPARE(rec->abnormal.load(), 0);
        QCOMPARE(other->online.load(), 0);
        QCOMPARE(other->battCurrent.load(), 0.0f);

        // A list with no known device changes nothing.
        storeDevicePersist({upsData(97), hostReport(96, QStringLiteral("02"))});
        // The offline report for device 96 must not hit device 11: the record found in one call
        // isn't remembered for the next.
        QCOMPARE(rec->online.load(), 1);
    }

    void monitorHostFromRecord()
    {
        auto rec = addRecord(13, QStringLiteral("0106"), 2);
        // Replaces the helper's default of 1, so the areaId check can't pass by accident.
        rec->aid = 7;
        rec->ip = QStringLiteral("192.168.3.13");
        SnmpSettings snmp;
        snmp.version = 3;
        snmp.retry = 2;
        snmp.timeout = 1500;
        snmp.port = 70000; // kept to 16 bits, as the framework's port is
        snmp.trapPort = 162;
        snmp.community = QStringLiteral("public");
        snmp.usmUser = QStringLiteral("alice");
        snmp.authLevel = 2;
        snmp.engineName = QStringLiteral("engine");
        snmp.engineId = QStringLiteral("8000");
        const PersistList list = buildMonitorHost(*rec, snmp);
        QCOMPARE(list.size(), 1);
        const auto *h = dynamic_cast<EMonitorHost *>(list.first()->self());
        QVERIFY(h);
        QCOMPARE(h->hostKey.value(), QStringLiteral("13"));
        // 70000 - 65536 = 4464.
        QCOMPARE(h->snmpPort.value(), quint16(70000 & 0xFFFF));
        QCOMPARE(h->ip.value(), QStringLiteral("192.168.3.13"));
        QCOMPARE(h->areaId.value(), QStringLiteral("7"));
        QCOMPARE(h->snmpVersion.value(), 3);
        QCOMPARE(h->retry.value(), quint16(2));
        QCOMPARE(h->engineName.value(), QStringLiteral("engine"));
        QCOMPARE(h->engineId.value(), QStringLiteral("8000"));
        QCOMPARE(h->devCode.value(), QStringLiteral("0106"));
        QCOMPARE(h->timeout.value(), quint16(1500));
        QCOMPARE(h->trapPort.value(), quint16(162));
        QCOMPARE(h->community.value(), QStringLiteral("public"));
        // Level 2 of the settings appears as text in the host entity; authModeTexts covers the
        // other levels.
        QCOMPARE(h->authMode.value(), QStringLiteral("AuthPriv"));
        QCOMPARE(h->usmUser.value(), QStringLiteral("alice"));
        // A unit set up from it belongs to the device.
        IDeviceUnit unit;
        QVERIFY(unit.setUpFromHost(list.first()));
        QCOMPARE(unit.unitKey(), QStringLiteral("13"));
    }

    void authModeTexts_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << QString();
        QTest::newRow("auth") << 1 << "AuthNoPriv";
        QTest::newRow("auth and privacy") << 2 << "AuthPriv";
        // Levels outside 0 to 2 give an empty text, the same as level 0, instead of an error.
        QTest::newRow("out of range") << 3 << QString();
        QTest::newRow("negative") << -1 << QString();
    }
    void authModeTexts()
    {
        QFETCH(int, level);
        QFETCH(QString, text);
        QCOMPARE(authModeText(level), text);
    }

    void usmUserAsMap()
    {
        EUsm user;
        // The two numeric columns are filled in to show that they don't get into the map.
        user.USM_ID = 4;
        user.MONITOR_HOST_NO = 1;
        user.USM_NO = QStringLiteral("operator");
        user.AUTH_MODE = QStringLiteral("SHA");
        // Passwords are kept as Base64 text. The byte 0xE9 is outside ASCII, so a decoding that
        // went through a Unicode string could change it.
        user.USM_PASS = QString::fromLatin1(QByteArray("s3cret\xe9").toBase64());
        user.KEY_MODE = QStringLiteral("AES");
        user.KEY_PASS = QString::fromLatin1(QByteArray("privpass").toBase64());
        const QVariantMap map = namedVarsToMap(user);
        // QVariantMap sorts its keys, so this list is alphabetical and doesn't follow the order of
        // assignment.
        QCOMPARE(map.keys(), (QStringList{"AUTH_MODE", "KEY_MODE", "KEY_PASS", "USM_NO", "USM_PASS"}));
        QCOMPARE(map.value("USM_NO").toString(), QStringLiteral("operator"));
        QCOMPARE(map.value("AUTH_MODE").toString(), QStringLiteral("SHA"));
        QCOMPARE(map.value("USM_PASS").toByteArray(), QByteArray("s3cret\xe9"));
        QCOMPARE(map.value("KEY_MODE").toString(), QStringLiteral("AES"));
        QCOMPARE(map.value("KEY_PASS").toByteArray(), QByteArray("privpass"));
        // The password must stay a byte array; the toByteArray() checks above would accept a
        // string as well.
        QCOMPARE(map.value("USM_PASS").type(), QVariant::ByteArray);
    }

    // Texts are replaced by the controller thread while other threads read them.
    void textsReadWhileWritten()
    {
        auto rec = addRecord(14);
        // Both variables are used by two threads at once and therefore have to be atomic.
        std::atomic<bool> done{false};
        std::atomic<int> torn{0};
        QThread *reader = QThread::create([&] {
            while (!done) {
                const QString t = rec->agentInfo.get();
                if (!t.isEmpty() && t != QString(t.size(), t.at(0)))
                    ++torn;
            }
        });
        reader->start();
        for (int i = 0; i < 20000; ++i) {
            auto h = hostReport(14, QStringLiteral("01"));
            // Each text is one letter repeated, for example 28 times b for i = 27. Length and
            // letter change from one round to the next, so a mix of two texts contains unequal
            // characters, which is what the reader looks for.
            h->sysDescr = QString(1 + i % 300, QChar('a' + i % 26));
            storeDevicePersist({h});
        }
        // Must come before wait(), as the reader loops until it sees this flag.
        done = true;
        reader->wait();
        delete reader;
        QCOMPARE(torn.load(), 0);
    }
};

VARDELLO_TEST_MAIN(TestDevicePersist)
#include "tst_devicepersist.moc"
