// The device-information page: online and UPS-link gating, the record's texts unchanged, rated values
// formatted, agent texts shown as plain text and never widening the page.
#include "pagetest.h"
#include "panels/devinfoform.h"
#include "testsupport.h"

#include <QtTest>

namespace {

// The order of both arrays matters: gating() compares entry i with entry i of the expected lists.
const char *const kAgent[] = {"label_sysname", "label_agentsoftver", "label_loca", "label_administrator"};
const char *const kUps[] = {"label_model", "label_manufacture", "label_upssoftver", "label_rvol", "label_frequency"};

// Gives each field a text of its own, so a value shown in the wrong label fails the comparison.
// The returned record is the registered one, and tests change it further before they refresh the
// page.
std::shared_ptr<_UPS> identified(int id)
{
    auto rec = vtest::liveUps(id);
    rec->agentInfo = QStringLiteral("card-%1").arg(id);
    rec->upsInfo[0] = QStringLiteral("Model 10k");
    rec->upsInfo[1] = QStringLiteral("Maker");
    rec->upsInfo[2] = QStringLiteral("fw 3.1");
    // The fourth entry is shown in label_agentsoftver. It therefore follows the agent's gating and
    // stays visible when the UPS link is lost.
    rec->upsInfo[3] = QStringLiteral("card 7.2");
    rec->loca = QStringLiteral("room 4");
    rec->admin = QStringLiteral("ops");
    rec->infoVoltage = 229.5f;
    // Chosen to show the rounding to one decimal: 49.96 appears as "50.0 Hz".
    rec->infoFrequency = 49.96f;
    return rec;
}

} // namespace

class TestDevInfo : public QObject
{
    Q_OBJECT
private slots:
    // The resources have to be registered before a page is built, as construction() checks that
    // its pictures were loaded.
    void initTestCase() { Q_INIT_RESOURCE(vardello); }
    void init() { Globa::curDevId = -1; }
    void cleanup() { Globa::clearDevs(); }

    // Checks the page before any refreshData, when the value labels read "N/A".
    void construction()
    {
        devInfoForm page;
        for (const char *l : kAgent)
            QCOMPARE(vtest::labelText(&page, l), QStringLiteral("N/A"));
        for (const char *l : kUps)
            QCOMPARE(vtest::labelText(&page, l), QStringLiteral("N/A"));
        // A null pixmap means that the picture was not found, which would otherwise only show as
        // an empty space.
        for (int n = 1; n <= 9; ++n)
            QVERIFY(!vtest::child<QLabel>(&page, qPrintable(QStringLiteral("lb_img_node_%1").arg(n)))
                         ->pixmap(Qt::ReturnByValue)
                         .isNull());
        for (const char *pic : {"lb_img_agent", "lb_ups", "lb_ups_1"})
            QVERIFY(!vtest::child<QLabel>(&page, pic)->pixmap(Qt::ReturnByValue).isNull());
    }

    void gating_data()
    {
        QTest::addColumn<int>("online");
        QTest::addColumn<int>("commOk");
        QTest::addColumn<QStringList>("agent");
        QTest::addColumn<QStringList>("ups");
        const QStringList na4{"N/A", "N/A", "N/A", "N/A"}, na5 = na4 + QStringList{"N/A"};
        const QStringList agent{"card-2", "card 7.2", "room 4", "ops"};
        const QStringList ups{"Model 10k", "Maker", "fw 3.1", "229.5 V", "50.0 Hz"};
        // Agent texts need online to be 1; UPS texts need both online and the link to be 1. In the
        // rows with a 2, the value is not zero and still counts as down.
        QTest::newRow("both up") << 1 << 1 << agent << ups;
        QTest::newRow("ups lost") << 1 << 0 << agent << na5;
        QTest::newRow("ups link 2") << 1 << 2 << agent << na5;
        // The link value is still 1 here, yet the UPS texts go too: what is known about the UPS
        // comes through the agent.
        QTest::newRow("agent lost") << 0 << 1 << na4 << na5;
        QTest::newRow("agent 2") << 2 << 1 << na4 << na5;
    }
    void gating()
    {
        QFETCH(int, online);
        QFETCH(int, commOk);
        QFETCH(QStringList, agent);
        QFETCH(QStringList, ups);
        auto rec = identified(2);
        rec->online = online;
        rec->upsCommOk = commOk;
        devInfoForm page;
        // The size is fixed and the page shown before the refresh, because long texts are
        // shortened to the width of their label.
        page.resize(900, 360);
        page.show();
        Globa::curDevId = 2;
        page.refreshData();
        for (int i = 0; i < 4; ++i)
            QCOMPARE(vtest::labelText(&page, kAgent[i]), agent[i]);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(vtest::labelText(&page, kUps[i]), ups[i]);
    }

    void ratedValues_data()
    {
        QTest::addColumn<float>("voltage");
        QTest::addColumn<float>("frequency");
        QTest::addColumn<QString>("voltageText");
        QTest::addColumn<QString>("frequencyText");
        QTest::newRow("zero") << 0.f << 0.f << "0 V"
                              << "0.0 Hz";
        QTest::newRow("whole") << 220.f << 50.f << "220 V"
                               << "50.0 Hz";
        // The voltage keeps six significant digits and changes to exponent form for large numbers,
        // so 1234567 becomes 1.23457e+06. The frequency has one fixed decimal, so 60.04 becomes
        // 60.0.
        QTest::newRow("million") << 1234567.f << 60.04f << "1.23457e+06 V"
                                 << "60.0 Hz";
        // Values that are not finite are printed as text and are not replaced by "N/A".
        QTest::newRow("nan") << std::numeric_limits<float>::quiet_NaN() << std::numeric_limits<float>::infinity()
                             << "nan V"
                             << "inf Hz";
    }
    void ratedValues()
    {
        QFETCH(float, voltage);
        QFETCH(float, frequency);
        QFETCH(QString, voltageText);
        QFETCH(QString, frequencyText);
        auto rec = identified(3);
        rec->infoVoltage = voltage;
        rec->infoFrequency = frequency;
        devInfoForm page;
        page.resize(900, 360);
        page.show();
        Globa::curDevId = 3;
        page.refreshData();
        QCOMPARE(vtest::labelText(&page, "label_rvol"), voltageText);
        QCOMPARE(vtest::labelText(&page, "label_frequency"), frequencyText);
    }

    void unreportedTextsEmptyAndNoSelection()
    {
        auto rec = vtest::liveUps(4);
        devInfoForm page;
        Globa::curDevId = 4;
        page.refreshData();
        // A device that is online but has reported no texts shows empty labels; "N/A" is kept for
        // a lost agent or link.
        QCOMPARE(vtest::labelText(&page, "label_sysname"), QString());
        QCOMPARE(vtest::labelText(&page, "label_model"), QString());
        // Record 4 is now offline and would give "N/A". With no selection the page shows "0 V", so
        // it is not reading that record any more.
        rec->online = 0;
        Globa::curDevId = -1;
        page.refreshData();
        QCOMPARE(vtest::labelText(&page, "label_rvol"), QStringLiteral("0 V"));
        // No record has the id 40, and the result is the same as with no selection.
        Globa::curDevId = 40;
        page.refreshData();
        QCOMPARE(vtest::labelText(&page, "label_rvol"), QStringLiteral("0 V"));
    }

    // Agent texts come from the network: mark-up shows literally, a huge text is elided and the page
    // keeps its width.
    void agentTextsArePlain()
    {
        auto rec = identified(5);
        rec->agentInfo = QStringLiteral("<img src=x><b>b");
        rec->loca = QString(65536, QLatin1Char('W'));
        rec->admin = QStringLiteral("line one\nline two");
        devInfoForm page;
        page.resize(900, 360);
        page.show();
        // Lets the pending layout work finish, so that the sizes taken next are the settled ones.
        QCoreApplication::processEvents();
        const QSize before = page.size();
        // A label with a very long text would raise the page's size hint and could widen the
        // window around it, so the hint is compared as well as the size.
        const int hintBefore = page.sizeHint().width();
        Globa::curDevId = 5;
        page.refreshData();
        QCoreApplication::processEvents();
        for (const char *l : kAgent)
            QCOMPARE(vtest::child<QLabel>(&page, l)->textFormat(), Qt::PlainText);
        QCOMPARE(vtest::labelText(&page, "label_sysname"), QStringLiteral("<img src=x><b>b"));
        QLabel *loca = vtest::child<QLabel>(&page, "label_loca");
        QVERIFY(loca->text().size() < 200);
        // U+2026 is the ellipsis that marks the shortened text.
        QVERIFY(loca->text().endsWith(QChar(0x2026)));
        // The tool tip shows more than the label, but is cut to 1024 of the 65536 characters.
        QCOMPARE(loca->toolTip().size(), 1024);
        // The line break becomes a space, which keeps the label one line high.
        QCOMPARE(vtest::labelText(&page, "label_administrator"), QStringLiteral("line one line two"));
        QCOMPARE(page.size(), before);
        QCOMPARE(page.sizeHint().width(), hintBefore);
        QCOMPARE(vtest::cutTexts(&page).join(" | "), QString());
        vtest::saveShot(&page, "devinfo-bad-input", QSize(900, 360));
        // A wider page shows more of the text.
        const int shown = loca->text().size();
        // There is no second refreshData here, so the label has to shorten the full text again by
        // itself when its width changes.
        page.resize(1400, 360);
        QCoreApplication::processEvents();
        QVERIFY(loca->text().size() > shown);
    }

    void screenshots()
    {
        // The returned pointer can be dropped, as the registered record stays available until
        // cleanup.
        identified(6);
        auto lost = identified(7);
        lost->upsCommOk = 0;
        devInfoForm page;
        // One page serves both devices, so the second pass also shows that the UPS texts of device
        // 6 give way when device 7 has lost its link.
        for (int id : {6, 7}) {
            Globa::curDevId = id;
            page.resize(900, 360);
            page.show();
            page.refreshData();
            vtest::saveShot(&page, id == 6 ? "devinfo" : "devinfo-ups-lost", QSize(900, 360));
            QCOMPARE(vtest::cutTexts(&page).join(" | "), QString());
        }
    }
};

VARDELLO_TEST_MAIN(TestDevInfo)
#include "tst_devinfo.moc"
