// The device page host: its tabs in their fixed order, the header's status texts and the selection texts
// it writes, the refresh of the current page only, and a writer thread converting alternating whole
// reports while the GUI thread refreshes every page: each refresh shows one report.
#include "core/records/upssnapshot.h"
#include "devices/monitoring/devicepersist.h"
#include "dialogs/textfit.h"
#include "pagetest.h"
#include "panels/realchartform.h"
#include "panels/showform.h"
#include "testsupport.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <thread>

namespace {

// Finds the tab widget by object name. The tab numbers used in the tests below are positions in
// this widget.
QTabWidget *tabs(ShowForm &host)
{
    return vtest::child<QTabWidget>(&host, "tabw_devinfo");
}

// Runs the host's periodic slot by name, so a test refreshes at a moment it chooses instead of
// waiting for the timer. Caller and host share the GUI thread, so the slot has finished when this
// returns and the texts can be compared at once.
void tick(ShowForm &host)
{
    QMetaObject::invokeMethod(&host, "TimerOut");
}

QString header(ShowForm &host, const char *name)
{
    return vtest::child<QLineEdit>(&host, name)->text();
}

} // namespace

class TestShowForm : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Q_INIT_RESOURCE(vardello); }
    // The selection lives in Globa, outside the host, and tests leave their last one behind. Each
    // test therefore starts with no selection (-1) and empty name and IP, so that the texts it
    // finds there come from its own ticks.
    void init()
    {
        Globa::curDevId = -1;
        Globa::curDevName.clear();
        Globa::curDevIp.clear();
        Globa::curUserPower = 3;
    }
    // Device records are global too. Clearing them here also covers a test that stopped at a
    // failed comparison, so the next one can use the same ids afresh.
    void cleanup() { Globa::clearDevs(); }

    void tabsAndForm()
    {
        ShowForm host;
        QCOMPARE(host.objectName(), QStringLiteral("ShowForm"));
        QCOMPARE(host.contextMenuPolicy(), Qt::NoContextMenu);
        QTabWidget *t = tabs(host);
        QCOMPARE(t->contextMenuPolicy(), Qt::NoContextMenu);
        // The two lists run in parallel by tab index. The order matters beyond the looks: the
        // tests below switch pages by number, for example 2 for the state page and 5 for the
        // control page.
        const QStringList titles{"Real Data", "Real Chart", "Real State", "Device Info", "Environment", "Control"};
        const QStringList classes{"realDataForm", "realChartForm", "realStateForm",
                                  "devInfoForm",  "TempHumiForm",  "ControlForm"};
        QCOMPARE(t->count(), 6);
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(t->tabText(i), titles[i]);
            QCOMPARE(QString(t->widget(i)->metaObject()->className()), classes[i]);
        }
        QCOMPARE(t->widget(1)->contextMenuPolicy(), Qt::NoContextMenu);
        QCOMPARE(t->currentIndex(), 0);
        for (const char *edit : {"le_ip", "le_name", "le_stat"}) {
            QVERIFY(vtest::child<QLineEdit>(&host, edit)->isReadOnly());
            QCOMPARE(vtest::child<QLineEdit>(&host, edit)->contextMenuPolicy(), Qt::NoContextMenu);
        }
        QVERIFY(vtest::child<QWidget>(&host, "widget")->styleSheet().contains("lightblue"));
        // Only direct children are searched, so a timer that belongs to a page further down is not
        // counted as the host's own.
        auto timers = host.findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
        QCOMPARE(timers.size(), 1);
        QVERIFY(timers[0]->isActive());
        QCOMPARE(timers[0]->interval(), 1000);
    }

    // The rows fix the precedence: a lost agent hides everything, then a lost UPS hides an alarm,
    // and only then does the abnormal flag decide. With 0, 0, 1 the text is "Agent Lost", with 1,
    // 0, 1 it is "UPS Lost".
    void headerStatus_data()
    {
        QTest::addColumn<int>("online");
        QTest::addColumn<int>("commOk");
        QTest::addColumn<int>("abnormal");
        QTest::addColumn<QString>("status");
        QTest::newRow("normal") << 1 << 1 << 0 << "UPS Normal";
        QTest::newRow("alarm") << 1 << 1 << 1 << "UPS Alarm";
        QTest::newRow("ups lost") << 1 << 0 << 1 << "UPS Lost";
        QTest::newRow("agent lost") << 0 << 1 << 0 << "Agent Lost";
        QTest::newRow("agent lost over alarm") << 0 << 0 << 1 << "Agent Lost";
        // The flags are compared with exactly 1, not tested for non-zero: online 2 counts as
        // offline, and in the next row abnormal 2 is no alarm.
        QTest::newRow("online 2") << 2 << 1 << 0 << "Agent Lost";
        QTest::newRow("abnormal 2") << 1 << 1 << 2 << "UPS Normal";
    }
    void headerStatus()
    {
        QFETCH(int, online);
        QFETCH(int, commOk);
        QFETCH(int, abnormal);
        QFETCH(QString, status);
        auto rec = vtest::liveUps(3);
        rec->online = online;
        rec->upsCommOk = commOk;
        rec->abnormal = abnormal;
        // The host is built while nothing is selected, so the header texts compared below can only
        // come from the tick.
        ShowForm host;
        Globa::curDevId = 3;
        tick(host);
        QCOMPARE(header(host, "le_stat"), status);
        QCOMPARE(header(host, "le_name"), QStringLiteral("UPS 3"));
        QCOMPARE(header(host, "le_ip"), QStringLiteral("10.1.0.3"));
        // The same tick also publishes name and IP in Globa. Both were emptied by init(), so a
        // host that filled only its own fields would fail here.
        QCOMPARE(Globa::curDevName, QStringLiteral("UPS 3"));
        QCOMPARE(Globa::curDevIp, QStringLiteral("10.1.0.3"));
    }

    // Another device replaces name and IP on the next tick; no selection or a missing record keeps them.
    void headerFollowsSelection()
    {
        vtest::liveUps(3);
        auto b = vtest::liveUps(4);
        ShowForm host;
        // A tick without a selection must leave the status empty, not show a lost agent.
        tick(host);
        QCOMPARE(header(host, "le_stat"), QString());
        Globa::curDevId = 3;
        tick(host);
        Globa::curDevId = 4;
        tick(host);
        QCOMPARE(header(host, "le_name"), QStringLiteral("UPS 4"));
        QCOMPARE(header(host, "le_ip"), QStringLiteral("10.1.0.4"));
        // The record goes offline just before it is deselected. A host that went on reading device
        // 4 would now show "Agent Lost", so the unchanged "UPS Normal" proves that it did not.
        b->online = 0;
        Globa::curDevId = -1;
        tick(host);
        QCOMPARE(header(host, "le_stat"), QStringLiteral("UPS Normal"));
        // No record has id 77. The header must treat this like no selection and keep the texts of
        // device 4.
        Globa::curDevId = 77;
        tick(host);
        QCOMPARE(header(host, "le_name"), QStringLiteral("UPS 4"));
        QCOMPARE(header(host, "le_stat"), QStringLiteral("UPS Normal"));
        // Selecting the device again makes the change from above visible, which shows that the
        // earlier texts were kept and not merely still correct.
        Globa::curDevId = 4;
        tick(host);
        QCOMPARE(header(host, "le_stat"), QStringLiteral("Agent Lost"));
    }

    // A name longer than the header's field (from an import, up to 64 characters) shows its beginning,
    // elided at the end, with the whole name as tool tip; a short one shows whole, without a tool tip.
    void longNameShowsItsBeginning()
    {
        // This name has 60 characters, so it lies within the limits checked on the next line.
        const QString name = QStringLiteral("Rack 12 Main UPS for Data Hall Two Serving Rows A to F North");
        QVERIFY(name.size() > 31 && name.size() <= 64);
        vtest::liveUps(5)->name = name;
        vtest::liveUps(6)->name = QStringLiteral("Hall B");
        ShowForm host;
        // What fits depends on the width of the field, so the window gets a fixed size and must be
        // on screen before the text is measured.
        host.resize(700, 400);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        Globa::curDevId = 5;
        tick(host);
        auto *field = qobject_cast<ElidingLineEdit *>(vtest::child<QLineEdit>(&host, "le_name"));
        QVERIFY(field);
        // The text itself stays complete. Only the displayed form is shortened, so code that reads
        // text() still gets the full name.
        QCOMPARE(field->text(), name);
        const QString shown = field->shownText();
        // The last character must be the ellipsis, and what remains without it must be the start
        // of the name. Eliding in the middle or at the front would fail one of the two.
        QVERIFY2(shown.endsWith(QChar(0x2026)) && name.startsWith(shown.chopped(1)), qPrintable(shown));
        // At least five characters of the name must remain beside the ellipsis, since an ellipsis
        // alone would pass the check above.
        QVERIFY(shown.size() > 5);
        QCOMPARE(field->toolTip(), name);
        vtest::saveShot(&host, "showform_long_name", QSize(700, 400));
        // The short name comes second on purpose: the tool tip of the long one must be removed,
        // not left over.
        Globa::curDevId = 6;
        tick(host);
        QCOMPARE(field->shownText(), QStringLiteral("Hall B"));
        QCOMPARE(field->toolTip(), QString());
    }

    // Only the current page is refreshed; the others keep what they showed.
    void onlyTheCurrentPage()
    {
        vtest::liveUps(5);
        ShowForm host;
        Globa::curDevId = 5;
        QTabWidget *t = tabs(host);
        // These are the texts the pages got when they were built. Labels of hidden pages can be
        // read because they are children of the host as well.
        const QString stateBefore = vtest::labelText(&host, "label_mib1");
        const QString infoBefore = vtest::labelText(&host, "label_rvol");
        tick(host);
        // Tab 0 is current from the start, so this tick fills the first page and must leave the
        // two texts saved above alone.
        QCOMPARE(vtest::labelText(&host, "lb_input_voltage"), QStringLiteral("220/221/219 V"));
        QCOMPARE(vtest::labelText(&host, "label_mib1"), stateBefore);
        QCOMPARE(vtest::labelText(&host, "label_rvol"), infoBefore);
        t->setCurrentIndex(2);
        tick(host);
        QCOMPARE(vtest::labelText(&host, "label_mib1"), QStringLiteral("<span style='color:green;'>no </span>"));
        QCOMPARE(vtest::labelText(&host, "label_rvol"), infoBefore);
        // The record changes while another page is in front. The first page must still read
        // 220/221/219 after a tick there, and 1/221/219 only once it is current again.
        Globa::getDev(5)->inputVoltage[0] = 1;
        t->setCurrentIndex(5);
        tick(host);
        QCOMPARE(vtest::labelText(&host, "lb_input_voltage"), QStringLiteral("220/221/219 V"));
        t->setCurrentIndex(0);
        tick(host);
        QCOMPARE(vtest::labelText(&host, "lb_input_voltage"), QStringLiteral("1/221/219 V"));
    }

    // Whole reports alternate in the controller's place while the GUI thread refreshes the pages: every
    // page, on every refresh, shows one report.
    void writerThreadPagesShowOneReport()
    {
        vtest::addUpsRecord(1);
        // Every reading in a report carries the same number, and the alarm flags are 1 in the
        // first and 0 in the second. Any text on a page can thus be traced back to the report it
        // came from.
        const PersistList a = vtest::fullReport(1, 100, 1);
        const PersistList b = vtest::fullReport(1, 200, 0);
        // One complete report is stored before the first refresh, so no page ever shows an empty
        // record, which would count as a third reading.
        storeDevicePersist(a);
        ShowForm host;
        host.resize(900, 500);
        host.show();
        Globa::curDevId = 1;
        std::atomic<bool> stop{false};
        // The thread touches only the device data. Widgets belong to the GUI thread and are
        // refreshed and read there. The reports are captured by reference and stay valid because
        // the thread is joined before they go out of scope.
        std::thread writer([&] {
            while (!stop) {
                storeDevicePersist(a);
                storeDevicePersist(b);
            }
        });
        const QString yes = "<span style='color:red;'>yes</span>", no = "<span style='color:green;'>no </span>";
        int refreshes = 0, mixed = 0;
        // Holds "tab:report" keys, for example "0:100" for the first page showing the first
        // report.
        QSet<QString> seen;
        QElapsedTimer clock;
        clock.start();
        QTabWidget *t = tabs(host);
        // At least 1.5 s, and on until both reports were seen on the first page, however slow the machine.
        while (clock.elapsed() < 1500 || !(seen.contains("0:100") && seen.contains("0:200"))) {
            // Ends the loop if one of the reports never turns up. The last check of the test then
            // fails instead of the test hanging.
            if (clock.elapsed() > 60000)
                break;
            for (int tab : {0, 2, 3, 4}) {
                // The page must be made current before the tick, because the host refreshes no
                // other.
                t->setCurrentIndex(tab);
                tick(host);
                ++refreshes;
                // Each label is reduced to the number of the report it shows, so a page drawn from
                // one report yields a list of equal entries.
                QStringList texts;
                switch (tab) {
                case 0:
                    // A text such as "100/100/100 V" loses its unit and is split into three
                    // entries. The frequency is cut at the decimal point so that it compares equal
                    // to the whole numbers.
                    texts << vtest::labelText(&host, "lb_input_voltage").section(' ', 0, 0).split('/')
                          << vtest::labelText(&host, "lb_output_load").section(' ', 0, 0).split('/')
                          << vtest::labelText(&host, "lb_batt_voltage").section(' ', 0, 0)
                          << vtest::labelText(&host, "lb_bypass_power").section(' ', 0, 0).split('/')
                          << vtest::labelText(&host, "lb_output_frequency").section('.', 0, 0);
                    break;
                case 2:
                    // Alarm labels carry no number, so "yes" stands for the first report and "no"
                    // for the second. Number 20 is left out because that alarm is 0 in both
                    // reports and would read as 200 on a page showing the first.
                    for (int n = 1; n <= 24; ++n)
                        if (n != 20)
                            texts << (vtest::labelText(&host, qPrintable(QStringLiteral("label_mib%1").arg(n))) == yes
                                          ? "100"
                                          : vtest::labelText(&host, qPrintable(QStringLiteral("label_mib%1").arg(n)))
                                              == no
                                          ? "200"
                                          : "?");
                    break;
                case 3:
                    // These texts end in the report's number, so the last word is taken: "model
                    // 100" gives "100".
                    for (const char *l : {"label_sysname", "label_agentsoftver", "label_model", "label_rvol"})
                        texts << vtest::labelText(&host, l).section(' ', -1).remove(" V");
                    // The voltage has its number in front of the unit, so the entry the loop made
                    // for it is replaced by the first word.
                    texts.last() = vtest::labelText(&host, "label_rvol").section(' ', 0, 0);
                    break;
                default:
                    // The humidity gives the number directly. Its state gives it through the
                    // flags: all of them are set in the first report, where "Low" wins over
                    // "Over", and none in the second.
                    for (int m = 1; m <= 4; ++m)
                        texts << vtest::labelText(&host, qPrintable(QStringLiteral("lb_humi_%1").arg(m)))
                                     .section(' ', 0, 0)
                              << (vtest::labelText(&host, qPrintable(QStringLiteral("lb_humi_stat_%1").arg(m)))
                                          .contains("Low humi")
                                      ? "100"
                                      : "200");
                }
                // More than one entry left means that a single refresh combined values of two
                // reports.
                texts.removeDuplicates();
                if (texts.size() != 1)
                    ++mixed;
                else
                    seen << QStringLiteral("%1:%2").arg(tab).arg(texts[0]);
            }
        }
        // The thread is stopped and joined before any comparison. A failing one returns from the
        // function, and destroying a thread that is still joinable ends the whole program.
        stop = true;
        writer.join();
        qInfo("%d page refreshes, %d mixed; seen %s", refreshes, mixed,
              qPrintable(QStringList(seen.values()).join(',')));
        QCOMPARE(mixed, 0);
        // Without this, a run that only ever met one report would pass with no mixed pages and
        // prove nothing.
        QVERIFY(seen.contains("0:100") && seen.contains("0:200"));
    }

    void screenshot()
    {
        vtest::liveUps(6);
        ShowForm host;
        Globa::curDevId = 6;
        // The tick comes before the picture, so that it shows the values of device 6 and not the
        // texts from construction.
        tick(host);
        vtest::saveShot(&host, "showform", QSize(900, 520));
        QCOMPARE(vtest::cutTexts(&host), QStringList());
    }
};

VARDELLO_TEST_MAIN(TestShowForm)
#include "tst_showform.moc"
