// The real-data page against records in Globa's map: phase forms decided per group, the protocol codes
// with one input frequency, C-locale numbers, the code tables, the reset texts on a lost link, and the
// battery status kept only for the device that reported it.
#include "pagetest.h"
#include "panels/realdataform.h"
#include "testsupport.h"

#include <QtTest>

#include <functional>

using Change = std::function<void(_UPS &)>;
using Texts = QMap<QString, QString>;
// QTest keeps table cells in QVariant, so a std::function needs this declaration before
// addColumn<Change>() and QFETCH(Change, ...) compile. Texts needs none, as Qt declares QMap of
// known types by itself.
Q_DECLARE_METATYPE(Change)

namespace {

// Two characters, the degree sign and C, while kCelsius is the single character U+2103. They look
// alike on screen but compare unequal, so a test must pick the one that belongs to its language.
const QString kDeg = QString::fromUtf8("\u00b0C");
const QString kCelsius = QString(QChar(0x2103));

// The reset texts of every value label but the battery status.
QMap<QString, QString> resetTexts(const QString &unit)
{
    // Only the temperature entry depends on the unit passed in. The battery status is left out
    // because its text on a lost link depends on which device the page showed before, so the tests
    // check it separately.
    return {{"lb_input_linebad", "0"},       {"lb_input_voltage", "0 V"},     {"lb_input_frequency", "0 Hz"},
            {"lb_input_current", "0 A"},     {"lb_input_power", "0 W"},       {"lb_output_source", "none"},
            {"lb_output_load", "0 %"},       {"lb_output_voltage", "0 V"},    {"lb_output_frequency", "0 Hz"},
            {"lb_output_current", "0 A"},    {"lb_output_power", "0 W"},      {"lb_batt_secondon", "0 s"},
            {"lb_batt_minuremain", "0 min"}, {"lb_batt_chargeremain", "0 %"}, {"lb_batt_voltage", "0 V"},
            {"lb_batt_temp", "0 " + unit},   {"lb_batt_current", "0 A"},      {"lb_bypass_voltage", "0 V"},
            {"lb_bypass_frequency", "0 Hz"}, {"lb_bypass_current", "0 A"},    {"lb_bypass_power", "0 W"}};
}

// Compares just the labels named in the map and stops at the first mismatch, in key order. QFAIL
// records the failure and returns from this helper only, so the calling test runs on to its next
// line.
void compareTexts(const QWidget *page, const QMap<QString, QString> &expected)
{
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const QString shown = vtest::labelText(page, it.key().toLatin1().constData());
        if (shown != it.value())
            QFAIL(qPrintable(QStringLiteral("%1 shows \"%2\", expected \"%3\"").arg(it.key(), shown, it.value())));
    }
}

} // namespace

// Drives the page through Globa's shared state: a test puts a record in the map with
// vtest::liveUps(), selects it through Globa::curDevId, calls refreshData() and reads the labels
// back by object name. The record pointer a test holds is the object the page reads, so a field
// changed through it shows at the next refresh and not before. init() resets language and
// selection and cleanup() empties the map, which keeps the tests independent of their order.
class TestRealData : public QObject
{
    Q_OBJECT
private slots:
    // Q_INIT_RESOURCE registers the compiled-in resources explicitly, which is needed when they
    // are linked from a static library. The German default locale would turn "230.1 V" into "230,1
    // V" if a label formatted its number with it.
    void initTestCase()
    {
        Q_INIT_RESOURCE(vardello);
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    // Language and selection are global and outlive a page, so they go back to their start values
    // before each test, and thus before the page is built.
    void init()
    {
        Globa::language = 0;
        Globa::curDevId = -1;
    }
    // QTest calls this after a failed test too, so records never reach the next one.
    void cleanup() { Globa::clearDevs(); }

    // A page that was never refreshed must already show the reset texts, with the unit of language
    // 0 set by init(). The status reads "unknow" while no device has reported one; "Unknown" is a
    // different text, shown for a reported code without a name of its own.
    void construction()
    {
        realDataForm page;
        compareTexts(&page, resetTexts(kDeg));
        QCOMPARE(vtest::labelText(&page, "lb_batt_stat"), QStringLiteral("unknow"));
        for (const char *icon : {"lb_inputicon", "lb_outputicon", "lb_batticon", "lb_bypassicon"}) {
            QCOMPARE(vtest::child<QLabel>(&page, icon)->width(), 130);
            QVERIFY(!vtest::child<QLabel>(&page, icon)->pixmap(Qt::ReturnByValue).isNull());
        }
    }

    void liveValues_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("mibCode");
        QTest::addColumn<Change>("change");
        QTest::addColumn<Texts>("expected");
        // Leaves the record as liveUps() made it, for rows that vary only the language or the
        // code.
        const Change none = [](_UPS &) {};
        // The base texts the other rows copy and adjust. Frequencies carry one fixed decimal,
        // other readings up to six significant digits without trailing zeros, hence "50.0" beside
        // "220". Output and bypass frequency are single values even with three phases, and a
        // negative phase value keeps its sign.
        QMap<QString, QString> three{{"lb_input_linebad", "3"},
                                     {"lb_input_voltage", "220/221/219 V"},
                                     {"lb_input_frequency", "50.0/50.0/49.9 Hz"},
                                     {"lb_input_current", "10.5/11.5/9.5 A"},
                                     {"lb_input_power", "2300/2301/2299 W"},
                                     {"lb_output_source", "normal"},
                                     {"lb_output_load", "45/46/44 %"},
                                     {"lb_output_voltage", "230.1/231.1/229.1 V"},
                                     {"lb_output_frequency", "59.9 Hz"},
                                     {"lb_output_current", "8/9/7 A"},
                                     {"lb_output_power", "1800/1801/1799 W"},
                                     {"lb_batt_stat", "Battery Normal"},
                                     {"lb_batt_secondon", "0 s"},
                                     {"lb_batt_minuremain", "42 min"},
                                     {"lb_batt_chargeremain", "97.5 %"},
                                     {"lb_batt_voltage", "218.4 V"},
                                     {"lb_batt_temp", "25 " + kDeg},
                                     {"lb_batt_current", "1.25 A"},
                                     {"lb_bypass_voltage", "221/222/220 V"},
                                     {"lb_bypass_frequency", "49.9 Hz"},
                                     {"lb_bypass_current", "0.5/1.5/-0.5 A"},
                                     {"lb_bypass_power", "10/11/9 W"}};
        QTest::newRow("three-phase 0108") << 0 << "0108" << none << three;
        // For 0106 and 0111 the input frequency shrinks to one value although the record has three
        // input phases; voltage, current and power keep all three.
        auto oneFreq = three;
        oneFreq["lb_input_frequency"] = "50.0 Hz";
        QTest::newRow("three-phase 0106") << 0 << "0106" << none << oneFreq;
        QTest::newRow("three-phase 0111") << 0 << "0111" << none << oneFreq;
        // The code is matched as text: "106" is not "0106", so this row still expects three input
        // frequencies. A comparison by number would break it.
        QTest::newRow("code compared exactly") << 0 << "106" << none << three;
        auto single = three;
        single["lb_input_voltage"] = "220 V";
        single["lb_input_frequency"] = "50.0 Hz";
        single["lb_input_current"] = "10.5 A";
        single["lb_input_power"] = "2300 W";
        single["lb_output_load"] = "45 %";
        single["lb_output_voltage"] = "230.1 V";
        single["lb_output_current"] = "8 A";
        single["lb_output_power"] = "1800 W";
        single["lb_bypass_voltage"] = "221 V";
        single["lb_bypass_current"] = "0.5 A";
        single["lb_bypass_power"] = "10 W";
        // Just the count 3 gives the three-part form. Two phases, zero, a negative and an absurdly
        // large count all fall back to the first phase alone.
        for (int phases : {1, 2, 0, -1, 1000})
            QTest::newRow(qPrintable(QStringLiteral("phases %1").arg(phases)))
                << 0 << "0108" << Change([phases](_UPS &r) {
                       // Input, output and bypass counts are set together here, so every group
                       // takes the single form; "phases apart" below changes one of them alone.
                       r.inputPhases = phases, r.outputPhases = phases, r.bypassPhases = phases;
                   })
                << single;
        // Only the output count drops to 1, so load, voltage, current and power of the output show
        // one value while input and bypass keep three. A page that used one count for all groups
        // would fail here.
        auto mixed = three;
        mixed["lb_output_load"] = "45 %";
        mixed["lb_output_voltage"] = "230.1 V";
        mixed["lb_output_current"] = "8 A";
        mixed["lb_output_power"] = "1800 W";
        QTest::newRow("phases apart") << 0 << "0108" << Change([](_UPS &r) { r.outputPhases = 1; }) << mixed;
        auto chinese = three;
        chinese["lb_batt_temp"] = "25 " + kCelsius;
        QTest::newRow("language 1") << 1 << "0108" << none << chinese;
        // Negative ints must appear as the unsigned value of the same 32 bits: -1 gives
        // 4294967295, the int minimum 2147483648, and -2 gives 2^32 - 2 = 4294967294.
        auto counters = three;
        counters["lb_input_linebad"] = "4294967295";
        counters["lb_batt_secondon"] = "2147483648 s";
        counters["lb_batt_minuremain"] = "4294967294 min";
        QTest::newRow("counters unsigned") << 0 << "0108" << Change([](_UPS &r) {
            r.inputLineBads = -1;
            r.secondsOnBattery = std::numeric_limits<int>::min();
            r.minutesRemaining = -2;
        }) << counters;
        // Non-finite readings pass through as text with their unit; they are not replaced by the
        // reset "0".
        auto odd = three;
        odd["lb_batt_voltage"] = "nan V";
        odd["lb_batt_current"] = "inf A";
        odd["lb_batt_chargeremain"] = "-inf %";
        QTest::newRow("nan and inf") << 0 << "0108" << Change([](_UPS &r) {
            r.battVoltage = std::numeric_limits<float>::quiet_NaN();
            r.battCurrent = std::numeric_limits<float>::infinity();
            r.chargeRemaining = -std::numeric_limits<float>::infinity();
        }) << odd;
    }
    void liveValues()
    {
        QFETCH(int, language);
        QFETCH(QString, mibCode);
        QFETCH(Change, change);
        QFETCH(Texts, expected);
        Globa::language = language;
        // The change has to be made before refreshData(), since the labels are filled from the
        // record at that moment. The page is built with no selection, so every live text must come
        // from that one refresh.
        auto rec = vtest::liveUps(5, 3, mibCode);
        change(*rec);
        realDataForm page;
        Globa::curDevId = 5;
        page.refreshData();
        compareTexts(&page, expected);
    }

    // Each row tests two unrelated tables at once, so the pairing of source and battery codes
    // means nothing. Source codes outside 1 to 7 read "none", the same as code 2. Battery codes 2
    // to 4 have names; code 1 and the values outside that range read "Unknown".
    void codeTables_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<QString>("sourceText");
        QTest::addColumn<int>("battery");
        QTest::addColumn<QString>("batteryText");
        QTest::newRow("1") << 1 << "other" << 1 << "Unknown";
        QTest::newRow("2") << 2 << "none" << 2 << "Battery Normal";
        QTest::newRow("3") << 3 << "normal" << 3 << "Battery Low";
        QTest::newRow("4") << 4 << "bypass" << 4 << "Battery Depleted";
        QTest::newRow("5") << 5 << "battery" << 5 << "Unknown";
        QTest::newRow("6") << 6 << "booster" << 0 << "Unknown";
        QTest::newRow("7") << 7 << "reducer" << -1 << "Unknown";
        QTest::newRow("0") << 0 << "none" << 7 << "Unknown";
        QTest::newRow("8") << 8 << "none" << 100 << "Unknown";
        QTest::newRow("9") << 9 << "none" << 9 << "Unknown";
        QTest::newRow("-1") << -1 << "none" << 1 << "Unknown";
    }
    void codeTables()
    {
        QFETCH(int, source);
        QFETCH(QString, sourceText);
        QFETCH(int, battery);
        QFETCH(QString, batteryText);
        auto rec = vtest::liveUps(6);
        rec->outputSource = source;
        rec->batteryStatus = battery;
        realDataForm page;
        Globa::curDevId = 6;
        page.refreshData();
        QCOMPARE(vtest::labelText(&page, "lb_output_source"), sourceText);
        QCOMPARE(vtest::labelText(&page, "lb_batt_stat"), batteryText);
    }

    // A lost link shows the reset texts and keeps the battery status, but only for the device that
    // reported it: another device shows "unknow", not a stranger's battery state.
    void lostLinkAndBatteryStatus()
    {
        // Status 3 reads "Battery Low", which differs from both "unknow" and "Unknown", so a kept
        // status can be told from a cleared one.
        auto a = vtest::liveUps(7);
        a->batteryStatus = 3;
        auto b = vtest::liveUps(8);
        b->upsCommOk = 0;
        realDataForm page;
        Globa::curDevId = 7;
        page.refreshData();
        QCOMPARE(vtest::labelText(&page, "lb_batt_stat"), QStringLiteral("Battery Low"));
        // Same device, link lost: all other values reset, but the last reported status stays.
        a->upsCommOk = 0;
        page.refreshData();
        compareTexts(&page, resetTexts(kDeg));
        QCOMPARE(vtest::labelText(&page, "lb_batt_stat"), QStringLiteral("Battery Low"));
        // Device 8 has not communicated while this page was open, so the status kept from 7 must
        // give way to "unknow".
        Globa::curDevId = 8;
        page.refreshData();
        compareTexts(&page, resetTexts(kDeg));
        QCOMPARE(vtest::labelText(&page, "lb_batt_stat"), QStringLiteral("unknow"));
        // Going back does not restore the status: the switch to 8 dropped it, and 7 is still
        // silent. Its record still holds 3, but the page may show that only once the link is up
        // again, as the next step checks.
        Globa::curDevId = 7;
        page.refreshData();
        QCOMPARE(vtest::labelText(&page, "lb_batt_stat"), QStringLiteral("unknow"));
        a->upsCommOk = 1;
        page.refreshData();
        QCOMPARE(vtest::labelText(&page, "lb_batt_stat"), QStringLiteral("Battery Low"));
    }

    void noSelectionOrRecordKeepsTexts()
    {
        // The returned pointer can be dropped because Globa's map keeps the record alive.
        vtest::liveUps(9);
        realDataForm page;
        Globa::curDevId = 9;
        page.refreshData();
        const QString voltage = vtest::labelText(&page, "lb_input_voltage");
        // The record changes after the labels were filled, so a refresh that still read device 9
        // would show 100 and fail. Both -1, no selection, and 99, an id with no record, must leave
        // the old text standing.
        Globa::getDev(9)->inputVoltage[0] = 100;
        Globa::curDevId = -1;
        page.refreshData();
        QCOMPARE(vtest::labelText(&page, "lb_input_voltage"), voltage);
        Globa::curDevId = 99;
        page.refreshData();
        QCOMPARE(vtest::labelText(&page, "lb_input_voltage"), voltage);
    }

    void screenshots()
    {
        Globa::language = 1;
        vtest::liveUps(10, 3);
        vtest::liveUps(11, 1);
        auto lost = vtest::liveUps(12, 3);
        lost->batteryStatus = 3;
        realDataForm page;
        for (int id : {10, 11, 12}) {
            Globa::curDevId = id;
            page.refreshData();
            if (id == 12) {
                // Device 12 is refreshed once with its link up, so the page picks up status 3, and
                // only then is the link cut. The shot therefore shows reset values beside a kept
                // battery status.
                lost->upsCommOk = 0;
                page.refreshData();
            }
            vtest::saveShot(&page,
                            QStringLiteral("realdata-%1")
                                .arg(id == 10       ? "three-phase"
                                         : id == 11 ? "single-phase"
                                                    : "lost"));
            QCOMPARE(vtest::cutTexts(&page), QStringList());
        }
    }
};

// Q_OBJECT stands in a .cpp here, so the generated .moc must be included after the class or the
// test does not link.
VARDELLO_TEST_MAIN(TestRealData)
#include "tst_realdata.moc"
