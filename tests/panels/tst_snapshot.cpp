// The one-reading-per-refresh rule: a snapshot copies every field of the record, and a writer thread that
// converts whole reports (or resets the record) never lets a snapshot see parts of two.
#include "core/records/upssnapshot.h"
#include "core/state/globa.h"
#include "devices/monitoring/devicepersist.h"
#include "testsupport.h"
#include "upsreports.h"

#include <QtTest>

#include <atomic>
#include <thread>

namespace {

// Which reading a snapshot shows: the value of the report it came from, 0 for a reset record, or -1
// when its fields belong to more than one.
float readingOf(const UpsSnapshot &s)
{
    // The first input voltage names the reading, and all other fields are measured against it.
    // Comparing floats with == is exact here, as 0, 100 and 200 have exact float values.
    const float v = s.inputVoltage[0];
    // The alarm flags follow from the value: set in the report of 100, clear in that of 200 and in
    // a reset record.
    const int flag = v == 100 ? 1 : 0;
    bool same = true;
    // Collects the results, so one mismatch anywhere is enough to make the final answer -1.
    auto check = [&](bool ok) { same = same && ok; };
    if (v == 0) {
        check(s.online == 0 && s.upsCommOk == 0 && s.upsInfo[0].isEmpty() && s.inputPhases == 0);
    } else {
        check(s.online == 1 && s.upsCommOk == 1 && s.inputPhases == 3 && s.outputPhases == 3 && s.bypassPhases == 3);
        check(s.upsInfo[0] == QStringLiteral("model %1").arg(v) && s.upsInfo[3] == QStringLiteral("agentsw %1").arg(v));
        check(s.agentInfo == QStringLiteral("agent %1").arg(v));
        check(s.abnormal == flag);
    }
    // Integer fields are converted to float so that one loop can compare them all with the same
    // value.
    const float fields[] = {s.chargeRemaining,
                            s.battVoltage,
                            s.battCurrent,
                            s.battTemp,
                            s.infoVoltage,
                            s.infoFrequency,
                            float(s.batteryStatus),
                            float(s.secondsOnBattery),
                            float(s.minutesRemaining),
                            float(s.inputLineBads),
                            float(s.outputSource),
                            float(s.outputFreq),
                            float(s.bypassFreq)};
    for (float f : fields)
        check(f == v);
    for (int i = 0; i < 3; ++i)
        for (float f : {s.inputVoltage[i], s.inputFrequency[i], s.inputCurrent[i], s.inputPower[i], s.outputVoltage[i],
                        s.outputCurrent[i], s.outputPower[i], s.outputLoad[i], s.bypassVoltage[i], s.bypassCurrent[i],
                        s.bypassPower[i]})
            check(f == v);
    // The alarm at index 19 is 0 even in the report that sets all the others, so it is expected to
    // be 0 in each case.
    for (int k = 0; k < 24; ++k)
        check(s.alarm[k] == (k == 19 ? 0 : flag));
    for (const SensorSnapshot &m : s.module) {
        check(m.temperature == v && m.humidity == v);
        for (int a : m.alarm)
            check(a == flag);
        // A reset module is not all zeros: its comm value goes to 0xFF while present goes to 0.
        // Both reports set the two to 1.
        check(v == 0 ? m.comm == 0xFF && m.present == 0 : m.comm == 1 && m.present == 1);
    }
    return same ? v : -1;
}

} // namespace

class TestSnapshot : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { Globa::clearDevs(); }

    void copiesEveryField()
    {
        // A newly added record must already look like a reset one, before any report has arrived.
        auto rec = vtest::addUpsRecord(1);
        QCOMPARE(readingOf(snapshotUps(*rec)), 0.0f);
        storeDevicePersist(vtest::fullReport(1, 100, 1));
        UpsSnapshot s = snapshotUps(*rec);
        QCOMPARE(readingOf(s), 100.0f);
        // From here on come the fields that readingOf() does not compare: identity, contact and
        // location, and the remaining texts.
        QCOMPARE(s.id, 1);
        QCOMPARE(s.ip, QStringLiteral("10.1.0.1"));
        QCOMPARE(s.name, QStringLiteral("UPS 1"));
        QCOMPARE(s.mibCode, QStringLiteral("0108"));
        QCOMPARE(s.admin, QStringLiteral("admin 100"));
        QCOMPARE(s.loca, QStringLiteral("room 100"));
        QCOMPARE(s.upsInfo[1], QStringLiteral("maker 100"));
        QCOMPARE(s.upsInfo[2], QStringLiteral("ups 100"));
        // The second report clears every flag the first one set, so a flag left over from it would
        // give -1 here.
        storeDevicePersist(vtest::fullReport(1, 200, 0));
        QCOMPARE(readingOf(snapshotUps(*rec)), 200.0f);
        Globa::resetDevData(rec);
        QCOMPARE(readingOf(snapshotUps(*rec)), 0.0f);
    }

    // Two alternating complete reports and resets written by another thread: every snapshot is one of them.
    void writerThreadNeverMixesReports()
    {
        auto rec = vtest::addUpsRecord(1);
        const PersistList a = vtest::fullReport(1, 100, 1);
        const PersistList b = vtest::fullReport(1, 200, 0);
        std::atomic<bool> stop{false};
        // Counts rounds of two reports, which is why the log line below doubles it.
        std::atomic<int> written{0};
        std::thread writer([&] {
            while (!stop) {
                storeDevicePersist(a);
                storeDevicePersist(b);
                // fetch_add returns the count before adding, so the record is reset after rounds
                // 0, 16, 32 and so on. Resets stay rare enough for the reader to meet both reports
                // often.
                if (written.fetch_add(1) % 16 == 0)
                    Globa::resetDevData(rec);
            }
        });
        int seen[3] = {0, 0, 0};
        int mixed = 0;
        QElapsedTimer clock;
        clock.start();
        // Runs for at least 1.5 s and until each report was seen once. A reset is not waited for,
        // since it is soon overwritten and this thread may never catch one.
        while (clock.elapsed() < 1500 || seen[1] == 0 || seen[2] == 0) {
            // The checks work on the finished copy, so the copying is the only step that the
            // writer can interfere with.
            const float v = readingOf(snapshotUps(*rec));
            if (v == 0)
                ++seen[0];
            else if (v == 100)
                ++seen[1];
            else if (v == 200)
                ++seen[2];
            else
                ++mixed;
            // Gives up after 20 s. The last check then reports which condition was not met.
            if (clock.elapsed() > 20000)
                break;
        }
        // Joining comes before the comparisons, because a failed one leaves the function while the
        // thread would still use its local variables.
        stop = true;
        writer.join();
        qInfo("%d reports written; snapshots: %d reset, %d of the first, %d of the second, %d mixed",
              written.load() * 2, seen[0], seen[1], seen[2], mixed);
        QCOMPARE(mixed, 0);
        QVERIFY(seen[1] > 0 && seen[2] > 0);
    }
};

VARDELLO_TEST_MAIN(TestSnapshot)
#include "tst_snapshot.moc"
