// The real-state page: 24 flag labels where the form puts them, only the exact value 1 set, flag 20 as
// the UPS communication, "N/A" with the red "lost" while the UPS does not communicate.
#include "pagetest.h"
#include "panels/realstateform.h"
#include "testsupport.h"

#include <QGroupBox>
#include <QtTest>

namespace {

// Compared as raw markup, so tags, colour and spaces must match exactly, including the space after
// "no". Red marks a set flag or a lost link, green the normal state.
const QString kYes = "<span style='color:red;'>yes</span>";
const QString kNo = "<span style='color:green;'>no </span>";
const QString kNormal = "<span style='color:green;'>normal</span>";
const QString kLost = "<span style='color:red;'>lost</span>";

// Flag numbers start at 1 as in the label names, while the record's alarm array starts at 0: flag
// 2 is label_mib2 and alarm[1].
QString flag(const QWidget *page, int n)
{
    return vtest::labelText(page, qPrintable(QStringLiteral("label_mib%1").arg(n)));
}

} // namespace

// Checks where the 24 flag labels stand and what they show. The placement test needs only a shown
// form; the others put a record in Globa's map, select it through curDevId, call refreshData() and
// compare the label markup. Flag 20 stands apart throughout: it has no caption and reads "normal"
// or "lost" where the others read "no " or "yes". init() and cleanup() reset selection and records
// around each test.
class TestRealState : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Q_INIT_RESOURCE(vardello); }
    void init() { Globa::curDevId = -1; }
    void cleanup() { Globa::clearDevs(); }

    // Each flag sits in its group beside its caption.
    void placement_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("caption");
        // Indexed by flag number minus one, like the groups below, so both lists must keep 24
        // entries in flag order. Leading spaces are part of the captions and are compared too. The
        // empty entry holds the place of flag 20.
        const QStringList caps{"   Battery Abnormal:",
                               "On Battery Mode:",
                               "Battery Low Voltage:",
                               "Battery Useup:",
                               "Temperature Abnormal:",
                               " Input Abnormal:",
                               "Output Abnormal:",
                               "Output Overload:",
                               "On Bypass Mode:",
                               "Bypass Abnormal:",
                               "Remote Shutdown UPS output:",
                               "    Remote Shutdown UPS:",
                               "Charger Abnormal:",
                               "UPS Output Off:",
                               "UPS System Off:",
                               "Fan Abnormal:",
                               "Fuse Abnormal:",
                               "     General Faults:",
                               "Diagnostic Test Fail:",
                               "",
                               "Input Power Pending:",
                               "Shutdown pending:",
                               "Immediate Shutdown:",
                               "        Testing:"};
        const char *groups[] = {"groupBox_2", "groupBox_2", "groupBox_2", "groupBox_2", "groupBox",   "groupBox_4",
                                "groupBox_4", "groupBox_4", "groupBox_3", "groupBox_3", "groupBox_3", "groupBox_3",
                                "groupBox_3", "groupBox",   "groupBox",   "groupBox_3", "groupBox_3", "groupBox",
                                "groupBox",   "groupBox",   "groupBox",   "groupBox",   "groupBox",   "groupBox"};
        for (int n = 1; n <= 24; ++n)
            QTest::newRow(qPrintable(QString::number(n))) << n << groups[n - 1] << caps[n - 1];
    }
    void placement()
    {
        QFETCH(int, code);
        QFETCH(QString, group);
        QFETCH(QString, caption);
        realStateForm page;
        // Layouts set the final geometry only once the form is shown and its events are handled;
        // without this the row check would compare unplaced labels.
        page.show();
        QCoreApplication::processEvents();
        QLabel *value = vtest::child<QLabel>(&page, qPrintable(QStringLiteral("label_mib%1").arg(code)));
        QCOMPARE(value->parentWidget()->objectName(), group);
        // AutoText lets the label recognise the span markup as rich text; as plain text the tags
        // themselves would appear.
        QCOMPARE(value->textFormat(), Qt::AutoText);
        // Returns before the caption lookup, because flag 20 is centred and has no caption to
        // compare.
        if (code == 20) {
            QVERIFY(value->alignment() & Qt::AlignHCenter);
            return;
        }
        QLabel *cap = vtest::child<QLabel>(&page, qPrintable(QStringLiteral("label_cap%1").arg(code)));
        QCOMPARE(cap->text(), caption);
        // The caption stands just left of its value, on the same row.
        QVERIFY(qAbs(cap->geometry().center().y() - value->geometry().center().y()) <= 2);
    }

    void construction()
    {
        realStateForm page;
        for (int n = 1; n <= 24; ++n)
            QCOMPARE(flag(&page, n), n == 20 ? kLost : QStringLiteral("N/A"));
    }

    // Nonzero is not enough: 2 and -1 count as not set, just like 0. For flag 20 the value 1 means
    // "lost" and the others "normal".
    void flags_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("shownComm");
        QTest::newRow("1") << 1 << kYes << kLost;
        QTest::newRow("0") << 0 << kNo << kNormal;
        QTest::newRow("2") << 2 << kNo << kNormal;
        QTest::newRow("-1") << -1 << kNo << kNormal;
    }
    void flags()
    {
        QFETCH(int, value);
        QFETCH(QString, shown);
        QFETCH(QString, shownComm);
        auto rec = vtest::liveUps(2);
        realStateForm page;
        Globa::curDevId = 2;
        // Sets one flag at a time and checks all 24 labels, so swapped or shared indexes show up.
        // With value 1 and n = 2, label 2 reads "yes", label 20 "normal" and the rest "no ". The
        // array is cleared on every pass, or the flag of the pass before would stay set.
        for (int n = 1; n <= 24; ++n) {
            for (auto &a : rec->alarm)
                a = 0;
            rec->alarm[n - 1] = value;
            page.refreshData();
            for (int m = 1; m <= 24; ++m) {
                const QString expected = m == n ? (m == 20 ? shownComm : shown) : (m == 20 ? kNormal : kNo);
                QCOMPARE(flag(&page, m), expected);
            }
        }
    }

    void lostUpsAndNoSelection()
    {
        auto rec = vtest::liveUps(3);
        for (auto &a : rec->alarm)
            a = 1;
        realStateForm page;
        Globa::curDevId = 3;
        page.refreshData();
        QCOMPARE(flag(&page, 2), kYes);
        // The flags still hold 1, yet the labels must turn to "N/A": the state of the link
        // outranks them.
        rec->upsCommOk = 0;
        page.refreshData();
        for (int n = 1; n <= 24; ++n)
            QCOMPARE(flag(&page, n), n == 20 ? kLost : QStringLiteral("N/A"));
        rec->upsCommOk = 1;
        page.refreshData();
        Globa::curDevId = -1;
        // Flag 2 is cleared after the last live refresh, so the label would change to "no " if the
        // page still read this record. It must keep "yes" with no selection and also with id 44,
        // which has no record.
        rec->alarm[1] = 0;
        page.refreshData();
        QCOMPARE(flag(&page, 2), kYes);
        Globa::curDevId = 44;
        page.refreshData();
        QCOMPARE(flag(&page, 2), kYes);
    }

    void screenshots()
    {
        auto all = vtest::liveUps(4);
        for (int n : {2, 3, 8, 14, 24})
            all->alarm[n - 1] = 1;
        auto lost = vtest::liveUps(5);
        lost->upsCommOk = 0;
        realStateForm page;
        for (int id : {4, 5}) {
            Globa::curDevId = id;
            page.refreshData();
            vtest::saveShot(&page, id == 4 ? "realstate-alarms" : "realstate-lost", QSize(960, 520));
            // Joining the cut texts into one string makes a failure print them, where a list
            // comparison may report only a size.
            QCOMPARE(vtest::cutTexts(&page).join(" | "), QString());
        }
    }
};

VARDELLO_TEST_MAIN(TestRealState)
#include "tst_realstate.moc"
