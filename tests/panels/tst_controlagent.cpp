// The control page end to end: the main window hosts the device pages, the real SNMP module polls a
// private snmpd, and the commands chosen on the page arrive at the agent as the right SETs; a read-only
// user, no selection and a UPS that does not communicate send nothing.
#include "core/state/globa.h"
#include "devices/monitoring/zodarovudeviv.h"
#include "mainwindow/mainwindow.h"
#include "monitorfixture.h"
#include "pagetest.h"
#include "panels/charts/qchartviewer.h"
#include "panels/showform.h"
#include "snmpdrunner.h"
#include "testsupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <functional>

using namespace snmptest;

namespace {
// The test spin lock is the agent's own counter: any value.
const QString kSpin = "1.3.6.1.2.1.33.1.7.2.0 integer N";
// Left open at the end: a row adds the last number, so kTest + "4" is the complete line expected
// for the quick battery test.
const QString kTest = "1.3.6.1.2.1.33.1.7.1.0 objectid .1.3.6.1.2.1.33.1.7.7.";
} // namespace

// One agent, one window and one polled device serve all the tests, which Qt Test runs in the order
// of their declaration. State such as the minutes box, the selection and the authority carries
// over, so each test sets what it depends on or puts back what it changed.
class TestControlAgent : public QObject
{
    Q_OBJECT

    QTemporaryDir agentDir;
    // Declared after agentDir, so it is destroyed before the directory it was given is removed.
    std::unique_ptr<SnmpdRunner> agent;
    std::unique_ptr<Globa> globa;
    std::unique_ptr<MainWindow> window;
    // Points into the window's widget tree and is not owned here; it is no longer valid once
    // window is reset.
    ShowForm *host = nullptr;

    // Looks the record up by address at each call, as the tests don't choose its id. Callers use
    // the result without a null check, so the device must have been added in initTestCase.
    static std::shared_ptr<_UPS> device() { return Globa::getDevByIp(QStringLiteral("127.0.0.1")); }

    // Masks the number at the end of a spin lock line, so "1.3.6.1.2.1.33.1.7.2.0 integer 17"
    // becomes equal to kSpin. The object and its type are still compared, and other lines pass
    // through unchanged.
    QStringList setsSeen() const
    {
        QStringList sets = agent->sets();
        sets.replaceInStrings(QRegularExpression("^(1\\.3\\.6\\.1\\.2\\.1\\.33\\.1\\.7\\.2\\.0 integer) \\d+$"),
                              "\\1 N");
        return sets;
    }

    // Clicks as a user would, so a disabled OK button simply does nothing here. The slot behind it
    // is not called in another way.
    void choose(const char *radio, const char *button)
    {
        vtest::child<QRadioButton>(host, radio)->click();
        vtest::child<QPushButton>(host, button)->click();
    }

private slots:
    void initTestCase()
    {
        Q_INIT_RESOURCE(vardello);
        globa = vtest::startMonitoringState();
        agent = std::make_unique<SnmpdRunner>(agentDir.path());
        QVERIFY2(vtest::startMonitoredAgent(*agent, fullUpsState()), qPrintable(agent->log()));

        window = std::make_unique<MainWindow>();
        host = window->findChild<ShowForm *>();
        QVERIFY(host);
        // The window has not been shown yet, so isVisible() would be false in any case.
        // isVisibleTo tells whether the host itself is hidden within the window.
        QVERIFY(!host->isVisibleTo(window.get()));
        QCOMPARE(host->parentWidget()->objectName(), QStringLiteral("viewContainer"));
        QVERIFY(vtest::addPolledDevice(window.get(), QStringLiteral("127.0.0.1"), 15000));
    }

    void cleanupTestCase()
    {
        // The window goes first, while the agent is still running. The global state is left to the
        // destructor and so outlives both.
        window.reset();
        agent.reset();
    }

    // Opening a device shows the host in place of the area view; its header follows within a tick.
    void hostShownForADevice()
    {
        window->resize(1200, 800);
        window->show();
        // The selection is made before the view is switched, as the host shows whichever device is
        // current. An argument of 0 brings up the device pages and 1 the area view.
        Globa::curDevId = device()->id;
        window->ShowAreaOrDev(0);
        QVERIFY(host->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(vtest::child<QLineEdit>(host, "le_ip")->text(), QStringLiteral("127.0.0.1"), 3000);
        QTRY_COMPARE_WITH_TIMEOUT(vtest::child<QLineEdit>(host, "le_stat")->text(), QStringLiteral("UPS Normal"), 3000);
        QCOMPARE(Globa::curDevIp, QStringLiteral("127.0.0.1"));
        window->ShowAreaOrDev(1);
        QVERIFY(!host->isVisible());
        window->ShowAreaOrDev(0);
        QVERIFY(host->isVisible());
        // Each page, once current, shows what the agent serves; then it goes into a screenshot.
        auto *tabs = vtest::child<QTabWidget>(host, "tabw_devinfo");
        // True once each visible chart viewer holds a chart. The test for an empty list is needed
        // because all_of is true for an empty range and would report success with no viewers at
        // all.
        const auto chartsDrawn = [this] {
            const auto viewers = vtest::child<QWidget>(host, "realChartForm")->findChildren<QChartViewer *>();
            return !viewers.isEmpty() && std::all_of(viewers.begin(), viewers.end(), [](QChartViewer *v) {
                return v->getChart() || !v->isVisible();
            });
        };
        // One readiness check per tab, in the order of the tabs, because the loop below pairs them
        // by index. A new or moved tab needs its entry at the same place.
        const QList<QPair<QString, std::function<bool()>>> pages{
            {"realdata", [this] { return vtest::labelText(host, "lb_batt_voltage") == QStringLiteral("54.5 V"); }},
            {"realchart", chartsDrawn},
            {"realstate",
             [this] {
                 return vtest::labelText(host, "label_mib1") == QStringLiteral("<span style='color:green;'>no </span>");
             }},
            {"devinfo", [this] { return vtest::labelText(host, "label_model") == QStringLiteral("BP-3000"); }},
            {"environment", [this] { return vtest::labelText(host, "lb_temp_1").startsWith(QStringLiteral("25.3 ")); }},
            {"control", [this] { return vtest::child<QPushButton>(host, "pbn_devtest_ok")->isEnabled(); }},
        };
        // Stops the test before the loop could read past the end of pages.
        QCOMPARE(tabs->count(), pages.size());
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            // Runs the event loop for up to 10 seconds until the page shows its data. The
            // screenshot is taken only after that, and a failure names the page.
            QVERIFY2(QTest::qWaitFor(pages[i].second, 10000), qPrintable(pages[i].first));
            window->grab().save(vtest::shotDir(QStringLiteral("panels"))
                                + QStringLiteral("/window-%1.png").arg(pages[i].first));
        }
        // The first page must still hold its value after the other tabs have been visited.
        QCOMPARE(vtest::labelText(host, "lb_batt_voltage"), QStringLiteral("54.5 V"));
    }

    void commandsReachTheAgent_data()
    {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QStringList>("expected");
        // A battery test takes two SETs in a fixed order, first the spin lock and then the test's
        // object id. The shutdown rows expect a single SET.
        QTest::newRow("quick battery test") << "rbn_devtest_10s"
                                            << "pbn_devtest_ok" << 60 << QStringList{kSpin, kTest + "4"};
        QTest::newRow("deep test") << "rbn_devtest_tolow"
                                   << "pbn_devtest_ok" << 60 << QStringList{kSpin, kTest + "5"};
        QTest::newRow("cancel test") << "rbn_devtest_cancel"
                                     << "pbn_devtest_ok" << 60 << QStringList{kSpin, kTest + "2"};
        QTest::newRow("shutdown") << "rbn_shut_ups"
                                  << "pbn_shut_ok" << 60 << QStringList{"1.3.6.1.2.1.33.1.8.2.0 integer 0"};
        QTest::newRow("shutdown for 60 min")
            << "rbn_shut_for"
            << "pbn_shut_ok" << 60 << QStringList{"1.3.6.1.2.1.33.1.8.4.0 integer 3600"};
        // The page works in minutes and the agent gets seconds: 5 * 60 = 300 here, and 60 * 60 =
        // 3600 in the row above.
        QTest::newRow("shutdown for 5 min") << "rbn_shut_for"
                                            << "pbn_shut_ok" << 5 << QStringList{"1.3.6.1.2.1.33.1.8.4.0 integer 300"};
        QTest::newRow("wake up") << "rbn_shut_wakeup"
                                 << "pbn_shut_ok" << 60 << QStringList{"1.3.6.1.2.1.33.1.8.3.0 integer 0"};
        // This writes the same object as a timed shutdown, but with a fixed 10, although the box
        // holds 60.
        QTest::newRow("restart") << "rbn_shut_restart"
                                 << "pbn_shut_ok" << 60 << QStringList{"1.3.6.1.2.1.33.1.8.4.0 integer 10"};
    }
    void commandsReachTheAgent()
    {
        QFETCH(QString, radio);
        QFETCH(QString, button);
        QFETCH(int, minutes);
        QFETCH(QStringList, expected);
        Globa::curDevId = device()->id;
        // Forgets the SETs of the row before, since the whole list is compared.
        agent->clearSets();
        // The box belongs to the shared window and keeps its value between rows, so it is set even
        // where the command ignores it.
        vtest::child<QSpinBox>(host, "sb_shut")->setValue(minutes);
        choose(qPrintable(radio), qPrintable(button));
        QTRY_COMPARE_WITH_TIMEOUT(setsSeen(), expected, 8000);
    }

    void nothingSent_data()
    {
        QTest::addColumn<int>("power");
        QTest::addColumn<bool>("selected");
        QTest::newRow("read-only user") << 1 << true;
        // Authority 3 leaves the lack of a selection as the only reason to send nothing.
        QTest::newRow("no selection") << 3 << false;
    }
    void nothingSent()
    {
        QFETCH(int, power);
        QFETCH(bool, selected);
        Globa::curUserPower = power;
        Globa::curDevId = selected ? device()->id.load() : -1;
        QSignalSpy spy(&zodarovUdeviv, &ZodarovUdeviv::toHandleDevManage);
        agent->clearSets();
        choose("rbn_devtest_10s", "pbn_devtest_ok");
        choose("rbn_shut_ups", "pbn_shut_ok");
        // That something does not arrive can't be polled for, so the test waits a fixed 2 seconds
        // for a SET that might still be on its way.
        QTest::qWait(2000);
        // Put back before the comparisons, because a failing QCOMPARE returns at once and would
        // leave the low authority to the following tests.
        Globa::curUserPower = 3;
        QCOMPARE(spy.size(), 0);
        QCOMPARE(agent->sets(), QStringList());
    }

    void silentUpsGetsNothing()
    {
        Globa::curDevId = device()->id;
        agent->pause();
        // The click must wait until polling has noticed the silence. Until then the link still
        // counts as up and the command would be sent.
        QTRY_COMPARE_WITH_TIMEOUT(device()->upsCommOk.load(), 0, 15000);
        QSignalSpy spy(&zodarovUdeviv, &ZodarovUdeviv::toHandleDevManage);
        agent->clearSets();
        choose("rbn_shut_ups", "pbn_shut_ok");
        QCOMPARE(spy.size(), 0);
        agent->resume();
        // Once the agent answers again, a command that had been held back or repeated would reach
        // it. The link is awaited first, then another 1.5 seconds, before the list is checked.
        QTRY_VERIFY_WITH_TIMEOUT(device()->online.load() == 1 && device()->upsCommOk.load() == 1, 15000);
        QTest::qWait(1500);
        QCOMPARE(agent->sets(), QStringList());
    }
};

VARDELLO_TEST_MAIN(TestControlAgent)
#include "tst_controlagent.moc"
