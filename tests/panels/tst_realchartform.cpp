// The "Real Chart" page driven as the panel host drives it: single- and three-phase layouts, the trend's
// series and samples read back from the trend chart's image map, a device switch, the link down and the
// tab hidden for a while. Screenshots of each case go to VARDELLO_SCREENSHOT_DIR when it is set.

#include "boxtest.h"
#include "core/state/globa.h"
#include "dialogs/appearance.h"
#include "panels/charts/qchartviewer.h"
#include "panels/realchartform.h"
#include "storetest.h"
#include "testsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

namespace {

std::shared_ptr<_UPS> makeUps(int id, int phases, float base, int commOk = 1)
{
    auto rec = std::make_shared<_UPS>();
    rec->id = id;
    rec->ip = QStringLiteral("10.40.0.%1").arg(id);
    Globa::resetDevData(rec);
    rec->upsCommOk = commOk;
    rec->inputPhases = phases;
    rec->chargeRemaining = 87;
    rec->battTemp = 25;
    for (int p = 0; p < 3; ++p) {
        rec->inputVoltage[p] = base + p;
        rec->outputVoltage[p] = base + 10 + p;
        rec->bypassVoltage[p] = base + 20 + p;
        rec->outputLoad[p] = 40 + 30 * p;
    }
    return rec;
}

} // namespace

class TestRealChartForm : public QObject
{
    Q_OBJECT

    std::unique_ptr<realChartForm> page;

    QList<QChartViewer *> viewers() const { return page->findChildren<QChartViewer *>(); }
    QChartViewer *trend() const
    {
        for (QChartViewer *v : viewers())
            if (v->geometry().top() == 310)
                return v;
        return nullptr;
    }
    QCheckBox *box(const QString &text) const
    {
        for (QCheckBox *b : page->findChildren<QCheckBox *>())
            if (b->text() == text)
                return b;
        return nullptr;
    }
    int visibleGauges() const
    {
        int n = 0;
        for (QChartViewer *v : viewers())
            n += v != trend() && v->isVisibleTo(page.get());
        return n;
    }
    QStringList visibleBoxes() const
    {
        QStringList texts;
        for (QCheckBox *b : page->findChildren<QCheckBox *>())
            if (b->isVisibleTo(page.get()) && b->isChecked())
                texts << b->text();
        texts.sort();
        return texts;
    }
    // Voltages of the trend's hot spots ("hh:mm:ss\n230 V" titles), in drawing order.
    QStringList trendValues() const
    {
        QStringList values;
        QRegularExpression title(QStringLiteral("title='[^'\\n]*\\n([^' ]+) V'"));
        auto it = title.globalMatch(QString::fromUtf8(trendMap));
        while (it.hasNext())
            values << it.next().captured(1);
        return values;
    }
    void tick()
    {
        page->refreshChart();
        // The image map the viewer was given is the one the chart made.
        trendMap = currentMap();
    }
    QByteArray currentMap() const
    {
        // The page hands the viewer the chart's map; reading it through the chart gives the same text.
        BaseChart *chart = trend()->getChart();
        return chart ? QByteArray(chart->getHTMLImageMap("unclickable", "", "title='{xLabel}\n{value} V'", 0, 0))
                     : QByteArray();
    }
    void shot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("VARDELLO_SCREENSHOT_DIR");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        page->resize(940, 720);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        QVERIFY(page->grab().save(folder + QStringLiteral("/realchart_") + name + QStringLiteral(".png")));
    }

    QByteArray trendMap;

private slots:
    void initTestCase()
    {
        Q_INIT_RESOURCE(vardello);
        applyAppearance(*qApp);
    }

    void init()
    {
        Globa::clearDevs();
        Globa::addDev(makeUps(1, 3, 220));
        Globa::addDev(makeUps(2, 1, 110));
        Globa::curDevId = -1;
        page = std::make_unique<realChartForm>();
        trendMap.clear();
    }
    void cleanup() { page.reset(); }

    void layouts_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<int>("gauges");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QPoint>("chargeAt");
        QTest::newRow("three-phase") << 1 << 5
                                     << QStringList{"Bypass_VOL_A", "Bypass_VOL_B", "Bypass_VOL_C", "Input_VOL_A",
                                                    "Input_VOL_B", "Input_VOL_C", "Output_VOL_A", "Output_VOL_B",
                                                    "Output_VOL_C"}
                                     << QPoint(100, 10);
        QTest::newRow("single-phase") << 2 << 3 << QStringList{"Bypass_VOL_A", "Input_VOL_A", "Output_VOL_A"}
                                      << QPoint(100, 100);
    }
    void layouts()
    {
        QFETCH(int, device);
        QFETCH(int, gauges);
        QFETCH(QStringList, boxes);
        QFETCH(QPoint, chargeAt);
        Globa::curDevId = device;
        page->initChartLayout();
        tick();
        QCOMPARE(visibleGauges(), gauges);
        QCOMPARE(visibleBoxes(), boxes);
        QCOMPARE(viewers().first()->pos(), chargeAt);
        // One hot spot per drawn series at the first sample.
        QCOMPARE(trendValues().size(), boxes.size());
        for (QChartViewer *v : viewers())
            QVERIFY(v->getChart() || !v->isVisibleTo(page.get()));
        shot(QTest::currentDataTag());
        const QStringList cut = vtest::cutTexts(page.get());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
    }

    // Unchecking a box removes the series at the next tick; checking it again brings back its whole window.
    void seriesBoxes()
    {
        Globa::curDevId = 1;
        page->initChartLayout();
        for (int i = 0; i < 3; ++i)
            tick();
        QCOMPARE(trendValues().size(), 27);
        box("Input_VOL_B")->setChecked(false);
        QCOMPARE(trendValues().size(), 27); // nothing until the next tick
        tick();
        QCOMPARE(trendValues().size(), 32);
        QVERIFY(!trendValues().contains("221"));
        box("Input_VOL_B")->setChecked(true);
        tick();
        QCOMPARE(trendValues().size(), 45);
        QCOMPARE(trendValues().count("221"), 5);
    }

    // While another tab is current the trend keeps only the latest sample.
    void hiddenThenShown()
    {
        Globa::curDevId = 2;
        page->initChartLayout();
        for (int i = 0; i < 4; ++i)
            tick();
        QCOMPARE(trendValues().count("110"), 4);
        Globa::getDev(2)->inputVoltage[0] = 111;
        for (int i = 0; i < 6; ++i)
            page->updateTrackData();
        Globa::getDev(2)->inputVoltage[0] = 112;
        tick();
        QCOMPARE(trendValues(), (QStringList{"111", "112", "120", "120", "130", "130"}));
        shot("hidden_then_shown");
    }

    // The tick that sees a new selection lays out for it and restarts the trend with the new device's own
    // sample: never one of the device followed before, also when the new one never answered.
    void deviceSwitch_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("second");
        QTest::newRow("answering") << 2 << QStringList{"110", "120", "130"}
                                   << QStringList{"110", "110", "120", "120", "130", "130"};
        QTest::newRow("never answered") << 3 << QStringList() << QStringList();
    }
    void deviceSwitch()
    {
        QFETCH(int, device);
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        auto silent = std::make_shared<_UPS>();
        silent->id = 3;
        silent->ip = QStringLiteral("10.40.0.3");
        Globa::resetDevData(silent);
        Globa::addDev(silent);
        Globa::curDevId = 1;
        page->initChartLayout();
        tick();
        tick();
        Globa::curDevId = device;
        tick();
        QCOMPARE(visibleBoxes(), (QStringList{"Bypass_VOL_A", "Input_VOL_A", "Output_VOL_A"}));
        QCOMPARE(trendValues(), first);
        tick();
        QCOMPARE(trendValues(), second);
        shot(QStringLiteral("after_switch_") + QString::number(device));
    }

    // No UPS data: the trend gets gaps (no hot spot) while its time axis moves on; the gauges still draw.
    void linkDown()
    {
        Globa::getDev(1)->upsCommOk = 0;
        Globa::curDevId = 1;
        page->initChartLayout();
        tick();
        tick();
        QVERIFY(trendValues().isEmpty());
        QCOMPARE(visibleGauges(), 5);
        for (QChartViewer *v : viewers())
            QVERIFY(v->getChart());
        shot("link_down");
        Globa::getDev(1)->upsCommOk = 1;
        tick();
        QCOMPARE(trendValues().size(), 9);
    }

    // No selection and a vanished record change nothing and crash nothing.
    void noDevice()
    {
        page->initChartLayout();
        page->updateTrackData();
        Globa::curDevId = 1;
        page->initChartLayout();
        tick();
        Globa::removeDev(1);
        Globa::curDevId = 2;
        tick(); // the followed record is gone: cleared and laid out for the selection
        QCOMPARE(visibleBoxes(), (QStringList{"Bypass_VOL_A", "Input_VOL_A", "Output_VOL_A"}));
        tick();
        QCOMPARE(trendValues(), (QStringList{"110", "120", "130"}));
    }
};

VARDELLO_TEST_MAIN(TestRealChartForm)
#include "tst_realchartform.moc"
