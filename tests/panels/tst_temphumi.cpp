// The environment page: the module rules (absent, not communicating, live), "Low" winning over "Over",
// the cleared "0%" against the live "45 %", the temperature unit by language, and the agent gating.
#include "pagetest.h"
#include "panels/temphumiform.h"
#include "testsupport.h"

#include <QtTest>

namespace {

// The labels hold rich text, so the tests compare the markup too: a state with the right word in
// the wrong colour fails.
const QString kNormal = "<span style='color:green;'>Normal</span>";
const QString kDisconnect = "<span style='color:red;'>Disconnect</span>";
const QString kOverTemp = "<span style='color:red;'>Over temp</span>";
const QString kLowTemp = "<span style='color:red;'>Low temp</span>";
const QString kOverHumi = "<span style='color:red;'>Over humi</span>";
const QString kLowHumi = "<span style='color:red;'>Low humi</span>";
// The unit for language 0, made of two characters. Language 1 uses the single character U+2103
// instead.
const QString kDeg = QString::fromUtf8("\u00b0C");

// State, temperature, temperature state, humidity, humidity state of module m.
QStringList moduleTexts(const QWidget *page, int m)
{
    QStringList t;
    // The %1 in each name is replaced by the module number, so module 3 is read from lb_temp_3 and
    // its neighbours.
    for (const char *name : {"lb_module_status_%1", "lb_temp_%1", "lb_temp_stat_%1", "lb_humi_%1", "lb_humi_stat_%1"})
        t << vtest::labelText(page, qPrintable(QString::fromLatin1(name).arg(m)));
    return t;
}

// Modules count from 1 as in the label names, while the record's array starts at 0. The flags come
// in the order over temperature, low temperature, over humidity, low humidity.
void setModule(_UPS &r, int m, int present, int comm, QVector<int> flags, float temp = 23.5f, float humi = 45.f)
{
    SensorModule &b = r.module[m - 1];
    b.present = static_cast<quint8>(present);
    b.comm = static_cast<quint8>(comm);
    // value() returns 0 past the end of the list, so an empty list means no alarm at all.
    for (int k = 0; k < 4; ++k)
        b.alarm[k] = flags.value(k);
    b.temperature = temp;
    b.humidity = humi;
}

} // namespace

class TestTempHumi : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Q_INIT_RESOURCE(vardello); }
    // The language is global and one test changes it, so it is set back along with the selection.
    void init()
    {
        Globa::curDevId = -1;
        Globa::language = 0;
    }
    void cleanup() { Globa::clearDevs(); }

    void construction()
    {
        TempHumiForm page;
        for (int m = 1; m <= 4; ++m) {
            // A page that was never refreshed shows the same texts as one whose module is absent.
            QCOMPARE(moduleTexts(&page, m), QStringList({"Unknow", "0 " + kDeg, "Unknow", "0%", "Unknow"}));
            QVERIFY(!vtest::child<QLabel>(&page, qPrintable(QStringLiteral("lb_img%1").arg(m)))
                         ->pixmap(Qt::ReturnByValue)
                         .isNull());
        }
    }

    void moduleRules_data()
    {
        QTest::addColumn<int>("present");
        QTest::addColumn<int>("comm");
        QTest::addColumn<QVector<int>>("flags");
        QTest::addColumn<QStringList>("texts");
        // The two cases differ only in the module state. Both clear the values and write "0%"
        // without the space that a live reading has.
        const QStringList absent{"Unknow", "0 " + kDeg, "Unknow", "0%", "Unknow"};
        const QStringList lost{kDisconnect, "0 " + kDeg, "Unknow", "0%", "Unknow"};
        // All four flags are set here, yet none may show: an absent module has no alarms.
        QTest::newRow("absent") << 0 << 1 << QVector<int>{1, 1, 1, 1} << absent;
        // Only a presence of exactly 1 counts, so 0xFF and 2 are treated like 0.
        QTest::newRow("presence 0xFF") << 0xFF << 1 << QVector<int>{} << absent;
        QTest::newRow("presence 2") << 2 << 1 << QVector<int>{} << absent;
        QTest::newRow("comm lost") << 1 << 0 << QVector<int>{} << lost;
        // Communication follows the same rule, except that a module which is present is then shown
        // as disconnected, not as unknown.
        QTest::newRow("comm unknown") << 1 << 0xFF << QVector<int>{} << lost;
        QTest::newRow("normal") << 1 << 1 << QVector<int>{0, 0, 0, 0}
                                << QStringList{kNormal, "23.5 " + kDeg, kNormal, "45 %", kNormal};
        QTest::newRow("over") << 1 << 1 << QVector<int>{1, 0, 1, 0}
                              << QStringList{kNormal, "23.5 " + kDeg, kOverTemp, "45 %", kOverHumi};
        QTest::newRow("low") << 1 << 1 << QVector<int>{0, 1, 0, 1}
                             << QStringList{kNormal, "23.5 " + kDeg, kLowTemp, "45 %", kLowHumi};
        QTest::newRow("low wins") << 1 << 1 << QVector<int>{1, 1, 1, 1}
                                  << QStringList{kNormal, "23.5 " + kDeg, kLowTemp, "45 %", kLowHumi};
        // Unlike presence and communication, a flag counts as soon as it is not 0, negative values
        // included.
        QTest::newRow("any non-zero flag") << 1 << 1 << QVector<int>{2, 0, -1, 0}
                                           << QStringList{kNormal, "23.5 " + kDeg, kOverTemp, "45 %", kOverHumi};
    }
    void moduleRules()
    {
        QFETCH(int, present);
        QFETCH(int, comm);
        QFETCH(QVector<int>, flags);
        QFETCH(QStringList, texts);
        auto rec = vtest::liveUps(2);
        // Each module first gets values of its own, 21 and 31 for module 1 up to 24 and 34 for
        // module 4. Module 3 is then overwritten with the case under test, so a page that mixes up
        // modules shows a wrong number.
        for (int m = 1; m <= 4; ++m)
            setModule(*rec, m, 1, 1, {}, 20 + m, 30 + m);
        setModule(*rec, 3, present, comm, flags);
        TempHumiForm page;
        Globa::curDevId = 2;
        page.refreshData();
        QCOMPARE(moduleTexts(&page, 3), texts);
        // The other modules show their own values.
        QCOMPARE(moduleTexts(&page, 1), QStringList({kNormal, "21 " + kDeg, kNormal, "31 %", kNormal}));
        QCOMPARE(moduleTexts(&page, 4), QStringList({kNormal, "24 " + kDeg, kNormal, "34 %", kNormal}));
    }

    void agentOfflineAndSelection()
    {
        Globa::language = 1;
        auto rec = vtest::liveUps(3);
        // The state text follows the flag and not the reading: -5.25 degrees with the first flag
        // set must still show "Over temp".
        setModule(*rec, 1, 1, 1, {1, 0, 0, 0}, -5.25f, 99.5f);
        TempHumiForm page;
        Globa::curDevId = 3;
        page.refreshData();
        const QString celsius(QChar(0x2103));
        QCOMPARE(moduleTexts(&page, 1), QStringList({kNormal, "-5.25 " + celsius, kOverTemp, "99.5 %", kNormal}));
        Globa::curDevId = -1;
        // The value changes while nothing is selected. The page must keep -5.25, which shows that
        // it did not read the record.
        rec->module[0].temperature = 7;
        page.refreshData();
        QCOMPARE(vtest::labelText(&page, "lb_temp_1"), "-5.25 " + celsius);
        // There is no record with id 30, and the page keeps its texts in that case as well.
        Globa::curDevId = 30;
        page.refreshData();
        QCOMPARE(vtest::labelText(&page, "lb_temp_1"), "-5.25 " + celsius);
        Globa::curDevId = 3;
        // An offline agent clears all four modules, although module 1 is still marked present and
        // communicating in the record. Here the page is really reset, whereas a missing selection
        // leaves it as it was.
        rec->online = 0;
        page.refreshData();
        for (int m = 1; m <= 4; ++m)
            QCOMPARE(moduleTexts(&page, m), QStringList({"Unknow", "0 " + celsius, "Unknow", "0%", "Unknow"}));
    }

    void screenshot()
    {
        auto rec = vtest::liveUps(4);
        // The picture shows one module for each look: normal, in alarm, disconnected and absent.
        setModule(*rec, 1, 1, 1, {0, 0, 0, 0});
        setModule(*rec, 2, 1, 1, {1, 1, 1, 0}, 41.5f, 80);
        setModule(*rec, 3, 1, 0, {});
        setModule(*rec, 4, 0, 0xFF, {});
        TempHumiForm page;
        Globa::curDevId = 4;
        page.refreshData();
        vtest::saveShot(&page, "temphumi", QSize(665, 345));
        // The list is joined into one string so that a failure prints the labels that were cut
        // off.
        QCOMPARE(vtest::cutTexts(&page).join(" | "), QString());
    }
};

VARDELLO_TEST_MAIN(TestTempHumi)
#include "tst_temphumi.moc"
