// The gauge and trend builders and the chart widgets, checked on the pictures they draw and with mouse
// events sent to offscreen widgets. Screenshots go to <build>/shots/charts/.
#include "chartpixels.h"
#include "panels/charts/drawmeter.h"
#include "panels/charts/drawtrack.h"
#include "panels/charts/qchartviewer.h"
#include "panels/charts/qviewportcontrol.h"
#include "testsupport.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest>

#include <cmath>
#include <ctime>
#include <limits>

// QSignalSpy stores signal arguments as QVariant values, so the event pointer types have to be
// known to Qt's meta-type system. The declaration makes the type usable there and the registration
// in initTestCase adds it at run time.
Q_DECLARE_METATYPE(QMouseEvent *)
Q_DECLARE_METATYPE(QWheelEvent *)

namespace {

// Takes a colour written as 0xRRGGBB and returns it opaque: 0xFF3333 becomes red 255, green 51,
// blue 51. Bits above the low 24 are dropped, so an alpha or transparency byte in the code has no
// effect.
QRgb rgbOf(int code)
{
    return qRgb((code >> 16) & 0xFF, (code >> 8) & 0xFF, code & 0xFF);
}

QString shotDir()
{
    return vtest::shotDir(QStringLiteral("charts"));
}

// Picks a builder by its number so that data rows can name one. A number outside 1 to 4 ends up at
// drawChart5. The caller owns the returned chart and has to delete it.
BaseChart *gauge(drawMeter &m, int builder, double v)
{
    switch (builder) {
    case 1: return m.drawChart1(v);
    case 2: return m.drawChart2(v);
    case 3: return m.drawChart3(v);
    case 4: return m.drawChart4(v);
    default: return m.drawChart5(v);
    }
}

// The event is delivered before the call returns, so it can live on the stack. A drag has to pass
// Qt::LeftButton in buttons, because a move carries the held buttons there and names no button of
// its own.
void sendMove(QWidget *w, QPoint pos, Qt::MouseButtons buttons = Qt::NoButton)
{
    QMouseEvent e(QEvent::MouseMove, pos, w->mapToGlobal(pos), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void sendButton(QWidget *w, QEvent::Type type, QPoint pos)
{
    // Qt reports in the buttons argument what is held after the event: the left button on a press,
    // nothing on its release.
    QMouseEvent e(type, pos, w->mapToGlobal(pos), Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A move processed at once: later than 10 ms after the last one.
void settledMove(QChartViewer *v, QPoint pos, Qt::MouseButtons buttons = Qt::NoButton)
{
    QTest::qWait(12);
    sendMove(v, pos, buttons);
    // Handles a move the viewer may still hold back for its timer, so a check right after this
    // call sees the result.
    v->flushPendingMouseMove();
}

// Samples with well-separated values: series i near 100 + 25 i volts.
void feed(drawTrack &t, int samples, int gapAt = -1)
{
    // The sample number starts at 0 in each call and the default gapAt of -1 matches none of them,
    // so no gap is made. Values alternate by 1: series 2 gives 150, 151, 150 and so on. The 25
    // volts between series keep their points apart in the picture.
    for (int s = 0; s < samples; ++s) {
        double v[drawTrack::SeriesCount];
        for (int i = 0; i < drawTrack::SeriesCount; ++i)
            v[i] = s == gapAt ? Chart::NoValue : 100 + 25 * i + (s % 2);
        // One call adds one sample to all series together, so a missing sample is still a column,
        // holding NoValue.
        t.updateData(v);
    }
}

// Gives all series the same mode. Mode 0 shows a series and mode 1 hides it, which is also what a
// new drawTrack starts with.
void allModes(drawTrack &t, int mode)
{
    int m[drawTrack::SeriesCount];
    std::fill(m, m + drawTrack::SeriesCount, mode);
    t.changeDrawMode(m);
}

// A full window of all nine series shown in the viewer with its image map.
BaseChart *showFullTrend(drawTrack &t, QChartViewer &v)
{
    allModes(t, 0);
    feed(t, 14);
    const char *map = nullptr;
    BaseChart *c = t.drawChart(&map);
    v.setChart(c);
    // Has to come after setChart, because setting a chart drops the hot spots of the one before.
    // The returned chart belongs to the caller.
    v.setImageMap(map);
    return c;
}

// A chart whose x axis shows the viewer's view port over 100 points of a line.
class PortChart : public QObject
{
public:
    explicit PortChart(QChartViewer *v) : viewer(v)
    {
        // Passing this as the context object ends the connection when the PortChart goes, so a
        // viewer that outlives it cannot call rebuild on a dead object.
        connect(v, &QChartViewer::viewPortChanged, this, [this] { rebuild(); });
    }
    ~PortChart() override { delete chart; }
    void rebuild()
    {
        // Lets a test tell how many times the chart was built, counting both direct calls and
        // those made by viewPortChanged.
        ++builds;
        static double data[100];
        for (int i = 0; i < 100; ++i)
            data[i] = 50 + 40 * std::sin(i / 8.0);
        auto *c = new XYChart(400, 260, Chart::BackgroundColor, Chart::Transparent);
        // The plot area spans x 50 to 350 and y 20 to 220. The viewer tests rely on these numbers:
        // its centre is (200, 120), and 30 pixels across are a tenth of the visible port.
        c->setPlotArea(50, 20, 300, 200, Chart::Transparent, -1, 0xAAAAAA, 0xDDDDDD, 0xDDDDDD);
        // The port is a fraction of the full range and the 100 points have indexes 0 to 99. With
        // left 0.25 and width 0.5 the axis runs from 24.75 to 74.25.
        c->xAxis()->setLinearScale(viewer->getViewPortLeft() * 99,
                                   (viewer->getViewPortLeft() + viewer->getViewPortWidth()) * 99);
        c->yAxis()->setLinearScale(0, 100);
        c->addLineLayer(DoubleArray(data, 100), 0x3366CC)->setLineWidth(2);
        // Deleted before the next is set: the viewer keeps what it shows alive by itself.
        delete chart;
        chart = c;
        viewer->setChart(c);
    }
    QChartViewer *viewer;
    BaseChart *chart = nullptr;
    int builds = 0;
};

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// test of the same name. The tests create their own charts and widgets, so they do not build on
// each other's results.
class TestCharts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Done once before the first test, and so before any spy is created on a signal that
        // carries an event pointer.
        qRegisterMetaType<QMouseEvent *>();
        qRegisterMetaType<QWheelEvent *>();
    }

    // Angles count clockwise from straight up, and the scale covers 300 degrees from -150 to 150.
    // For 40 on -20 to 100 the share is 60 / 120, so the angle is -150 + 300 * 0.5 = 0. Values
    // beyond the scale, infinities included, are expected at its nearer end.
    void gaugeNeedle_data()
    {
        const double inf = std::numeric_limits<double>::infinity();
        QTest::addColumn<int>("builder");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("angle");
        QTest::newRow("70 of 0-140 straight up") << 1 << 70.0 << 0.0;
        QTest::newRow("0 of 0-140") << 1 << 0.0 << -150.0;
        QTest::newRow("140 of 0-140") << 1 << 140.0 << 150.0;
        QTest::newRow("250 of 0-200 at the end") << 5 << 250.0 << 150.0;
        QTest::newRow("40 of -20-100 straight up") << 2 << 40.0 << 0.0;
        QTest::newRow("load 100 of 0-200") << 3 << 100.0 << 0.0;
        QTest::newRow("1e30") << 5 << 1e30 << 150.0;
        QTest::newRow("+inf") << 1 << inf << 150.0;
        QTest::newRow("-inf") << 2 << -inf << -150.0;
    }
    void gaugeNeedle()
    {
        QFETCH(int, builder);
        QFETCH(double, value);
        QFETCH(double, angle);
        drawMeter m;
        std::unique_ptr<BaseChart> c(gauge(m, builder, value));
        // The builders return the base type, but pointAt belongs to the meter. The cast pointer
        // looks into the chart that c still owns, so it must not be deleted.
        auto *meter = dynamic_cast<AngularMeter *>(c.get());
        QVERIFY(meter);
        const QImage img = picture(c.get());
        QCOMPARE(img.size(), QSize(150, 150));
        // Three spots along the needle check its direction as well as its presence: an error of 10
        // degrees moves the spot at radius 35 by about 6 pixels.
        for (double r : {15.0, 25.0, 35.0}) {
            const QPoint p = meter->pointAt(angle, r).toPoint();
            QVERIFY2(near(img.pixel(p), qRgb(0x33, 0x33, 0x33), 60),
                     qPrintable(QStringLiteral("r %1: %2").arg(r).arg(img.pixel(p), 8, 16)));
        }
        // A quarter turn away the needle colour must be absent. Without this a face that is dark
        // all over would pass the checks above.
        QVERIFY(!near(img.pixel(meter->pointAt(angle + 90, 25).toPoint()), qRgb(0x33, 0x33, 0x33), 30));
        // The picture is square and the gauge is expected to leave its four corners fully
        // transparent.
        for (QPoint corner : {QPoint(0, 0), QPoint(149, 0), QPoint(0, 149), QPoint(149, 149)})
            QCOMPARE(qAlpha(img.pixel(corner)), 0);
    }

    // NaN has no place on the scale, so unlike an infinity it is not moved to an end. The middle
    // of the 150 by 150 picture and a spot 15 pixels above it have to stay transparent.
    void gaugeNaNHasNoNeedle()
    {
        drawMeter m;
        std::unique_ptr<BaseChart> c(m.drawChart1(std::nan("")));
        const QImage img = picture(c.get());
        QCOMPARE(qAlpha(img.pixel(75, 60)), 0);
        QCOMPARE(qAlpha(img.pixel(75, 75)), 0);
    }

    // Here value is the place on the scale whose band colour is read, not the reading of the
    // gauge. Some rows look one unit above the figure in their name, such as 111 for 110.
    void gaugeBands_data()
    {
        QTest::addColumn<int>("builder");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("colour");
        QTest::newRow("charge red at 15") << 1 << 15.0 << 0xFF3333;
        QTest::newRow("charge yellow at 55") << 1 << 55.0 << 0xFFFF60;
        QTest::newRow("charge green at 110") << 1 << 111.0 << 0x66CC00;
        QTest::newRow("temperature yellow at -10") << 2 << -9.0 << 0xFFFF60;
        QTest::newRow("temperature green at 20") << 2 << 21.0 << 0x66CC00;
        QTest::newRow("temperature yellow at 50") << 2 << 51.0 << 0xFFFF60;
        QTest::newRow("temperature red at 80") << 2 << 81.0 << 0xFF3333;
        QTest::newRow("load green at 40") << 5 << 41.0 << 0x66CC00;
        QTest::newRow("load yellow at 100") << 5 << 101.0 << 0xFFFF60;
        QTest::newRow("load red at 160") << 5 << 161.0 << 0xFF3333;
    }
    void gaugeBands()
    {
        QFETCH(int, builder);
        QFETCH(double, value);
        QFETCH(int, colour);
        drawMeter m;
        // The reading is fixed at 0 to keep the needle away from the sampled spots. On the
        // temperature gauge 0 lies at -100 degrees, while the nearest samples, -9 and 21, lie at
        // -122.5 and -47.5.
        std::unique_ptr<BaseChart> c(gauge(m, builder, 0));
        auto *meter = dynamic_cast<AngularMeter *>(c.get());
        const QImage img = picture(c.get());
        // Looks 4 pixels inside the scale radius, where the colour band is expected.
        const QPoint p = meter->pointAt(meter->angleOf(value), meter->scaleRadius() - 4).toPoint();
        QVERIFY2(near(img.pixel(p), rgbOf(colour)), qPrintable(QString::number(img.pixel(p), 16)));
    }

    // Builders 3, 4 and 5 have to give identical pictures, also for a reading far beyond the
    // scale. A change to one of them therefore has to be made in all three.
    void gaugeBuildersAgree()
    {
        drawMeter m;
        for (double v : {0.0, 57.5, 199.0, 1e30}) {
            std::unique_ptr<BaseChart> five(m.drawChart5(v)), three(m.drawChart3(v)), four(m.drawChart4(v));
            const QImage ref = picture(five.get());
            QCOMPARE(picture(three.get()), ref);
            QCOMPARE(picture(four.get()), ref);
        }
        // The temperature gauge is left unrendered; any image call renders it, the same each time.
        std::unique_ptr<BaseChart> t1(m.drawChart2(25)), t2(m.drawChart2(25));
        t2->makeChart3();
        QCOMPARE(picture(t1.get()), picture(t2.get()));
        // The saved pictures are for looking at. The result of save is not checked, so a failure
        // to write one does not fail the test.
        picture(t1.get()).save(shotDir() + "/gauge-temperature-25.png");
        std::unique_ptr<BaseChart> g1(m.drawChart1(87.3)), g5(m.drawChart5(250));
        picture(g1.get()).save(shotDir() + "/gauge-charge-87.3.png");
        picture(g5.get()).save(shotDir() + "/gauge-load-250.png");
    }

    // The window has a fixed length of 14 from the start, filled with NoValue, and new samples
    // push out the oldest ones.
    void trackWindow()
    {
        drawTrack t;
        for (int i = 0; i < drawTrack::SeriesCount; ++i) {
            QCOMPARE(t.drawMode(i), 1);
            QCOMPARE(t.seriesData().at(i).size(), 14);
            QVERIFY(std::all_of(t.seriesData().at(i).begin(), t.seriesData().at(i).end(),
                                [](double v) { return v == Chart::NoValue; }));
        }
        QCOMPARE(t.sampleTimes().size(), 14);
        allModes(t, 0);
        // More samples than the window holds: the first 6 of the 20 have to fall out.
        feed(t, 20);
        for (int i = 0; i < drawTrack::SeriesCount; ++i)
            QCOMPARE(t.seriesData().at(i).size(), 14);
        // The last sample has number 19, which is odd, so series 2 ends at 100 + 25 * 2 + 1 = 151.
        QCOMPARE(t.seriesData().at(2).last(), 100.0 + 50 + 1);
        // The sample time carries the milliseconds of the same reading as its seconds.
        auto chartNow = [] {
            // Seconds and milliseconds are taken from one clock reading. With two readings, a
            // second that turns over in between could shift the time by almost a full second.
            const QDateTime now = QDateTime::currentDateTime();
            return Chart::chartTime2(int(now.toSecsSinceEpoch())) + now.time().msec() / 1000.0;
        };
        const double before = chartNow();
        feed(t, 1);
        const double after = chartNow();
        const double last = t.sampleTimes().last();
        QVERIFY2(last >= before - 1e-6 && last <= after + 1e-6,
                 qPrintable(QStringLiteral("%1 not in %2..%3").arg(last, 0, 'f', 3).arg(before, 0, 'f', 3).arg(after, 0, 'f', 3)));
        t.clearLine();
        for (int i = 0; i < drawTrack::SeriesCount; ++i) {
            QCOMPARE(t.drawMode(i), 1); // the modes go back too
            QCOMPARE(t.seriesData().at(i).last(), Chart::NoValue);
        }
        // The window was full before clearLine, so NoValue in the first place shows that the old
        // times are gone too, not just the newest.
        QCOMPARE(t.sampleTimes().first(), Chart::NoValue);
        // All hidden: an empty layer and no hot spots, still 14 label positions.
        const char *map = nullptr;
        std::unique_ptr<BaseChart> c(t.drawChart(&map));
        // Even with nothing to point at, the map has to be a valid string and not a null pointer.
        QVERIFY(map);
        QCOMPARE(QString::fromUtf8(map).count("<area"), 0);
    }

    void trendHotSpotsAndColours()
    {
        drawTrack t;
        allModes(t, 0);
        feed(t, 14);
        const char *map = nullptr;
        std::unique_ptr<BaseChart> c(t.drawChart(&map));
        const QString text = QString::fromUtf8(map);
        // One hot spot for each sample of each shown series, 9 * 14 = 126.
        QCOMPARE(text.count("<area"), 9 * 14);
        QCOMPARE(text.count("href=\"unclickable\""), 9 * 14);
        auto *xy = dynamic_cast<XYChart *>(c.get());
        const QImage img = picture(c.get());
        img.save(shotDir() + "/trend-nine-series.png");
        // The top of the axis is read from the chart instead of being assumed. The bottom has to
        // be 0, as the row formula below measures from there.
        const double hi = xy->yAxis()->maxValue();
        QCOMPARE(xy->yAxis()->minValue(), 0.0);
        for (int i = 0; i < drawTrack::SeriesCount; ++i) {
            for (int k = 0; k < 14; ++k) {
                const double v = t.seriesData().at(i).at(k);
                // The 14 samples make 13 steps across 720 pixels, so sample 0 is at x 50 and
                // sample 13 at x 770. Rows count downwards: a value of 0 lies at y 250 and the
                // axis maximum at y 30.
                const QPoint p(int(std::lround(50 + k * 720 / 13.0)), int(std::lround(30 + 220 - v / hi * 220)));
                QVERIFY2(near(img.pixel(p), rgbOf(drawTrack::seriesColor(i)), 30),
                         qPrintable(QStringLiteral("series %1 at %2: %3").arg(i).arg(k).arg(img.pixel(p), 8, 16)));
            }
        }
        // Every title is "hh:mm:ss", a line feed, the value and " V".
        static const QRegularExpression title(QStringLiteral("title='\\d\\d:\\d\\d:\\d\\d\n\\d+ V'"));
        // The pattern allows no decimals, which fits because feed produces whole volts.
        QCOMPARE(text.count(title), 9 * 14);
    }

    void hiddenSeriesGoneAndBackWhole()
    {
        drawTrack t;
        allModes(t, 0);
        feed(t, 14);
        // Hides series 4 alone, leaving 8 * 14 = 112 hot spots.
        int modes[drawTrack::SeriesCount] = {0, 0, 0, 0, 1, 0, 0, 0, 0};
        t.changeDrawMode(modes);
        const char *map = nullptr;
        std::unique_ptr<BaseChart> hidden(t.drawChart(&map));
        QCOMPARE(QString::fromUtf8(map).count("<area"), 8 * 14);
        const QImage img = picture(hidden.get());
        auto *xy = dynamic_cast<XYChart *>(hidden.get());
        // Sample 5 of series 4 is 100 + 100 + 1 = 201 volts. The spot is computed from the stored
        // samples, which remain there while the series is hidden.
        const double v4 = t.seriesData().at(4).at(5);
        const QPoint p(int(std::lround(50 + 5 * 720 / 13.0)),
                       int(std::lround(250 - v4 / xy->yAxis()->maxValue() * 220)));
        // The tolerance is twice the 30 used to find a point, which makes this check stricter:
        // even a colour roughly like that of the series fails it.
        QVERIFY(!near(img.pixel(p), rgbOf(drawTrack::seriesColor(4)), 60));
        modes[4] = 0;
        t.changeDrawMode(modes);
        // Nothing is fed between hiding and showing, so the 14 points can return only if the mode
        // affects drawing and leaves the samples alone.
        std::unique_ptr<BaseChart> back(t.drawChart(&map));
        QCOMPARE(QString::fromUtf8(map).count("<area"), 9 * 14);
    }

    void gapAtMissingSample()
    {
        drawTrack t;
        allModes(t, 1);
        // Shows series 0 alone, so its line cannot be hidden by another and the hot spot count
        // belongs to it.
        int modes[drawTrack::SeriesCount] = {0, 1, 1, 1, 1, 1, 1, 1, 1};
        t.changeDrawMode(modes);
        feed(t, 14, 6); // sample 6 missing in every series
        const char *map = nullptr;
        std::unique_ptr<BaseChart> c(t.drawChart(&map));
        // 14 samples less the missing one: a gap gets no hot spot.
        QCOMPARE(QString::fromUtf8(map).count("<area"), 13);
        const QImage img = picture(c.get());
        img.save(shotDir() + "/trend-gap.png");
        auto *xy = dynamic_cast<XYChart *>(c.get());
        const double hi = xy->yAxis()->maxValue();
        const QRgb colour = rgbOf(drawTrack::seriesColor(0));
        auto midway = [&](int k) {
            // The column halfway between samples k and k + 1. For k = 2 that is 50 + 2.5 * 720 /
            // 13, about 188, well away from the points at either side, so a match there comes from
            // the connecting line.
            const double x = 50 + (k + 0.5) * 720 / 13.0;
            // The line passes between the two values; look over that span of rows.
            for (int y = int(250 - 102 / hi * 220) - 2; y <= int(250 - 100 / hi * 220) + 2; ++y)
                if (near(img.pixel(int(x), y), colour, 30))
                    return true;
            return false;
        };
        QVERIFY(midway(2));   // between two samples: a line
        QVERIFY(!midway(5));  // into the gap: none
        QVERIFY(!midway(6));  // out of the gap: none
    }

    void labelsInLocalTime()
    {
        // TZ applies to the whole process, so the old value is kept and put back for the tests
        // that follow.
        const QByteArray oldTz = qgetenv("TZ");
        // The half-hour offset also changes the minutes, so a label made in UTC cannot match by
        // chance.
        qputenv("TZ", "America/St_Johns"); // -03:30 or -02:30
        // Makes the C library read TZ again. The same call is needed after the old value is put
        // back.
        tzset();
        drawTrack t;
        allModes(t, 0);
        // The clock is read on both sides of the sample, because the second may turn over between
        // them. A label equal to either reading is correct.
        const QString before = QDateTime::currentDateTime().toString(QStringLiteral("hh:mm:ss"));
        feed(t, 1);
        const QString after = QDateTime::currentDateTime().toString(QStringLiteral("hh:mm:ss"));
        const char *map = nullptr;
        std::unique_ptr<BaseChart> c(t.drawChart(&map));
        const QString text = QString::fromUtf8(map);
        // One sample was fed, so the other 13 places of the window are empty and add no hot spots.
        QCOMPARE(text.count("<area"), 9);
        QVERIFY2(text.contains("title='" + before + "\n") || text.contains("title='" + after + "\n"),
                 qPrintable(text.left(200) + " vs " + before));
        // A null array means TZ was not set at all, which differs from being set to an empty
        // string, so it has to be removed in that case.
        if (oldTz.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", oldTz);
        tzset();
    }

    void viewerHotSpots()
    {
        drawTrack t;
        QChartViewer v;
        std::unique_ptr<BaseChart> c(showFullTrend(t, v));
        v.show();
        QCOMPARE(v.size(), QSize(800, 280));
        auto *xy = dynamic_cast<XYChart *>(c.get());
        // Sample 4 of series 3 is 100 + 75 + 0 = 175 volts, so the tip is expected to end in "175
        // V" on its second line.
        const double val = t.seriesData().at(3).at(4);
        const QPoint onPoint(int(std::lround(50 + 4 * 720 / 13.0)),
                             int(std::lround(250 - val / xy->yAxis()->maxValue() * 220)));
        settledMove(&v, onPoint);
        QVERIFY(QToolTip::isVisible());
        QVERIFY(QToolTip::text().endsWith(QStringLiteral("\n%1 V").arg(val)));
        QCOMPARE(QToolTip::text().count('\n'), 1);
        // Shows that the viewer set a cursor itself and did not merely inherit one from a parent.
        QVERIFY(v.testAttribute(Qt::WA_SetCursor));
        QCOMPARE(v.cursor().shape(), Qt::PointingHandCursor);
        settledMove(&v, QPoint(10, 10));
        // Qt may hide a tip after a short delay, so this waits for it instead of checking once.
        QTRY_VERIFY(!QToolTip::isVisible());
        QCOMPARE(v.cursor().shape(), Qt::ArrowCursor); // unset
        // A new chart drops the old hot spots.
        v.setChart(c.get());
        QVERIFY(!v.getImageMapHandler());
    }

    // No mouse usage is set here: a press must not start a drag, but press and release still count
    // as one click.
    void viewerClickWithoutUsage()
    {
        drawMeter m;
        std::unique_ptr<BaseChart> c(m.drawChart1(50));
        QChartViewer v;
        v.setChart(c.get());
        QSignalSpy clicked(&v, &QChartViewer::clicked);
        sendButton(&v, QEvent::MouseButtonPress, QPoint(75, 75));
        QVERIFY(!v.isMouseDragging());
        sendButton(&v, QEvent::MouseButtonRelease, QPoint(75, 75));
        QCOMPARE(clicked.count(), 1);
    }

    void viewerZoomClickAndDrag()
    {
        QChartViewer v;
        PortChart pc(&v);
        pc.rebuild();
        v.setMouseUsage(3);
        // With an interval of 0 a port change reaches PortChart at once. With a hold-off, the
        // build count and the port checks straight after a click would depend on timing.
        v.setUpdateInterval(0);
        // The selection edges are children of the viewer, and isVisible is false for a child of a
        // hidden widget, so the viewer has to be shown.
        v.show();
        QCOMPARE(v.getPlotAreaWidth(), 300);
        // A click at the plot centre halves the port around it.
        settledMove(&v, QPoint(200, 120));
        QCOMPARE(v.cursor().shape(), Qt::BitmapCursor); // the zoom-in cursor
        sendButton(&v, QEvent::MouseButtonPress, QPoint(200, 120));
        sendButton(&v, QEvent::MouseButtonRelease, QPoint(200, 120));
        // The click is at 0.5 of the full port. Half the width around it gives 0.5 - 0.25 = 0.25
        // on the left.
        QCOMPARE(v.getViewPortWidth(), 0.5);
        QCOMPARE(v.getViewPortLeft(), 0.25);
        // One build from the direct call to rebuild and one from the click.
        QCOMPARE(pc.builds, 2);
        // A click a quarter in moves the centre there.
        sendButton(&v, QEvent::MouseButtonPress, QPoint(125, 120));
        sendButton(&v, QEvent::MouseButtonRelease, QPoint(125, 120));
        // x 125 is 75 of 300 pixels in, a quarter. In the port from 0.25 to 0.75 that is 0.25 +
        // 0.25 * 0.5 = 0.375, the new centre. The width halves to 0.25, so the left side is 0.375
        // - 0.125 = 0.25.
        QCOMPARE(v.getViewPortWidth(), 0.25);
        QCOMPARE(v.getViewPortLeft(), 0.25 + 0.125 - 0.125);
        // A drag zooms to the rectangle; the selection shows meanwhile and goes on release.
        sendButton(&v, QEvent::MouseButtonPress, QPoint(110, 120));
        settledMove(&v, QPoint(170, 150), Qt::LeftButton);
        const QList<QLabel *> edges = v.findChildren<QLabel *>();
        QCOMPARE(edges.size(), 4);
        int shown = 0;
        for (QLabel *e : edges)
            shown += e->isVisible();
        QCOMPARE(shown, 4);
        v.grab().save(shotDir() + "/viewer-selecting.png");
        sendButton(&v, QEvent::MouseButtonRelease, QPoint(170, 150));
        for (QLabel *e : edges)
            QVERIFY(!e->isVisible());
        // The drag runs from x 110 to 170, 60 of 300 pixels or 0.2 of the port: the width becomes
        // 0.25 * 0.2 = 0.05. It starts 60 pixels in, so the left side becomes 0.25 + 0.05 = 0.3.
        QCOMPARE(v.getViewPortWidth(), 0.25 * 60 / 300);
        QCOMPARE(v.getViewPortLeft(), 0.25 + 0.25 * 60 / 300);
        v.grab().save(shotDir() + "/viewer-zoomed.png");
    }

    void viewerDragScrollClamps()
    {
        QChartViewer v;
        PortChart pc(&v);
        // The port is set before the first build, so that chart already shows 0.4 to 0.6.
        v.setViewPortWidth(0.2);
        v.setViewPortLeft(0.4);
        pc.rebuild();
        v.setMouseUsage(1);
        v.setUpdateInterval(0);
        v.show();
        sendButton(&v, QEvent::MouseButtonPress, QPoint(200, 120));
        settledMove(&v, QPoint(230, 120), Qt::LeftButton); // 30 px right: 0.02 back
        QCOMPARE(v.cursor().shape(), Qt::BitmapCursor);
        QVERIFY(std::fabs(v.getViewPortLeft() - 0.38) < 1e-9);
        // Far beyond the widget on purpose: the port has to stop at the start of the range, not
        // follow the mouse below 0.
        settledMove(&v, QPoint(2000, 120), Qt::LeftButton);
        QCOMPARE(v.getViewPortLeft(), 0.0);
        sendButton(&v, QEvent::MouseButtonRelease, QPoint(2000, 120));
        sendButton(&v, QEvent::MouseButtonPress, QPoint(60, 120));
        settledMove(&v, QPoint(-3000, 120), Qt::LeftButton);
        // The largest left value is 1 less the width, 1 - 0.2 = 0.8. Unclamped, 3060 pixels would
        // have moved the port by 2.04.
        QCOMPARE(v.getViewPortLeft(), 0.8);
        sendButton(&v, QEvent::MouseButtonRelease, QPoint(-3000, 120));
        QCOMPARE(v.cursor().shape(), Qt::ArrowCursor); // unset
    }

    void viewerWheelZoomAndZoomOut()
    {
        QChartViewer v;
        PortChart pc(&v);
        pc.rebuild();
        v.setUpdateInterval(0);
        v.setMouseWheelZoomRatio(2);
        // The mouse has to be on the plot area before the wheel is turned. Events are sent by
        // hand, so the viewer learns the position from this move.
        settledMove(&v, QPoint(200, 120));
        QVERIFY(v.isMouseOnPlotArea());
        auto wheel = [&v](int delta) {
            const QPoint pos(200, 120);
            QWheelEvent w(pos, v.mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
            // A new event counts as accepted, so it is set to ignored first. The returned state
            // then tells what the viewer decided.
            w.ignore();
            QApplication::sendEvent(&v, &w);
            return w.isAccepted();
        };
        QVERIFY(wheel(120));
        QCOMPARE(v.getViewPortWidth(), 0.5);
        QCOMPARE(v.getViewPortLeft(), 0.25); // the point under the mouse stays
        QVERIFY(wheel(-120));
        QCOMPARE(v.getViewPortWidth(), 1.0);
        QVERIFY(wheel(-120)); // nothing left to zoom out, still taken
        // Zoom-out clicks double the port.
        v.setViewPortWidth(0.25);
        v.setViewPortLeft(0.5);
        v.setMouseUsage(4);
        sendButton(&v, QEvent::MouseButtonPress, QPoint(200, 120));
        sendButton(&v, QEvent::MouseButtonRelease, QPoint(200, 120));
        // The port from 0.5 to 0.75 has its centre at 0.625. Doubled to a width of 0.5 around that
        // point it starts at 0.375.
        QCOMPARE(v.getViewPortWidth(), 0.5);
        QCOMPARE(v.getViewPortLeft(), 0.375);
    }

    void viewerBadZoomInput_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<int>("dragTo");
        QTest::newRow("ratio 0") << 0.0 << 200;
        QTest::newRow("ratio negative") << -2.0 << 200;
        QTest::newRow("ratio NaN") << std::nan("") << 200;
        QTest::newRow("ratio huge") << 1e308 << 200;
        // A dragTo below 0 selects the drag case in the test. It is a marker, not an x position.
        QTest::newRow("zero-width drag") << 2.0 << -1;
    }
    // No exact port is demanded for these inputs, just a usable one: finite, inside 0 to 1, and
    // not narrower than the limit.
    void viewerBadZoomInput()
    {
        QFETCH(double, ratio);
        QFETCH(int, dragTo);
        QChartViewer v;
        PortChart pc(&v);
        pc.rebuild();
        v.setUpdateInterval(0);
        v.setMouseUsage(3);
        v.setZoomDirection(2);
        v.setZoomInRatio(ratio);
        sendButton(&v, QEvent::MouseButtonPress, QPoint(200, 120));
        if (dragTo < 0) {
            // Dragged straight down in the horizontal direction: the rectangle has no width.
            v.setZoomDirection(0);
            // With a minimum drag of 0 the downward move can count as a drag, so the empty
            // rectangle reaches the zoom code.
            v.setMinimumDrag(0);
            settledMove(&v, QPoint(200, 180), Qt::LeftButton);
            sendButton(&v, QEvent::MouseButtonRelease, QPoint(200, 180));
        } else {
            sendButton(&v, QEvent::MouseButtonRelease, QPoint(dragTo, 120));
        }
        for (double x : {v.getViewPortLeft(), v.getViewPortTop(), v.getViewPortWidth(), v.getViewPortHeight()})
            QVERIFY(std::isfinite(x) && x >= 0 && x <= 1);
        QVERIFY(v.getViewPortWidth() >= v.getZoomInWidthLimit());
        // The small allowance is for rounding when left and width are added.
        QVERIFY(v.getViewPortLeft() + v.getViewPortWidth() <= 1 + 1e-12);
    }

    void dynamicLayerRemovedOnLeave()
    {
        drawMeter m;
        std::unique_ptr<BaseChart> c(m.drawChart5(50));
        // The rectangle covers the top left corner, where the gauge itself is transparent, so a
        // red pixel at (4, 4) can only come from the dynamic layer.
        c->initDynamicLayer()->rect(0, 0, 9, 9, -1, 0xFF0000);
        QChartViewer v;
        v.setChart(c.get());
        // Reads the pixmap afresh on each call, so it tells what the viewer shows now and not what
        // the chart holds.
        auto cornerRed = [&v] {
            return near(v.pixmap(Qt::ReturnByValue).toImage().pixel(4, 4), qRgb(255, 0, 0), 10);
        };
        QVERIFY(cornerRed());
        v.removeDynamicLayer("MouseLeaveChart");
        QVERIFY(cornerRed()); // not before the mouse leaves
        QSignalSpy left(&v, &QChartViewer::mouseLeaveChart);
        // Sent by hand, as no real pointer leaves the offscreen widget.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&v, &leave);
        QCOMPARE(left.count(), 1);
        QVERIFY(!cornerRed());
        c->initDynamicLayer()->rect(0, 0, 9, 9, -1, 0xFF0000);
        // Drawing on the layer changes the chart alone; the viewer needs this call to take the new
        // state into its pixmap.
        v.updateDisplay();
        QVERIFY(cornerRed());
        // The string chooses the moment. "MouseLeaveChart" waited for the mouse to leave, while
        // this one removes the layer at once.
        v.removeDynamicLayer("now");
        QVERIFY(!cornerRed());
    }

    // Leaves the update interval at its default, unlike the tests that set 0. The first request
    // goes out at once; later ones inside the interval are gathered into one signal.
    void holdOffMergesRequests()
    {
        QChartViewer v;
        PortChart pc(&v);
        pc.rebuild();
        QSignalSpy changed(&v, &QChartViewer::viewPortChanged);
        v.updateViewPort(true, false);
        QCOMPARE(changed.count(), 1);
        v.updateViewPort(true, false);
        // One request asks for the chart and the other for the image map. Both flags have to
        // survive the merge, so the later call must not overwrite the earlier one.
        v.updateViewPort(false, true);
        QCOMPARE(changed.count(), 1); // held off
        QVERIFY(v.needUpdateChart());
        QVERIFY(v.needUpdateImageMap());
        QTRY_COMPARE(changed.count(), 2);
        QVERIFY(!v.needUpdateChart() && !v.needUpdateImageMap());
    }

    void chartDeletedDuringDeferral()
    {
        // A receiver sets a chart and deletes it before the viewer gets to show it.
        QChartViewer v;
        drawMeter m;
        connect(&v, &QChartViewer::viewPortChanged, &v, [&] {
            BaseChart *c = m.drawChart2(42);
            v.setChart(c);
            delete c;
        });
        // The signal is handled inside this call, so on return the chart has been set and already
        // deleted. The size of 150 by 150 shows that the viewer kept what it needs.
        v.updateViewPort(true, true);
        QCOMPARE(v.size(), QSize(150, 150));
        QVERIFY(!v.pixmap(Qt::ReturnByValue).isNull());
        v.setChart(nullptr);
        QVERIFY(v.pixmap(Qt::ReturnByValue).isNull());
    }

    void wheelPassesToScrollArea()
    {
        QScrollArea area;
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        auto *v = new QChartViewer;
        layout->addWidget(v);
        layout->addSpacing(2000);
        // The scroll area takes ownership of content, and the layout has made the viewer a child
        // of it, so neither new object is deleted by hand. The 2000 pixels of spacing make the
        // content taller than the area, without which there would be nothing to scroll.
        area.setWidget(content);
        area.resize(500, 300);
        drawTrack t;
        allModes(t, 0);
        feed(t, 3);
        // A caller that needs no image map may pass a null pointer.
        std::unique_ptr<BaseChart> c(t.drawChart(nullptr));
        v->setChart(c.get());
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        settledMove(v, QPoint(300, 100));
        QVERIFY(v->isMouseOnPlotArea());
        const int before = area.verticalScrollBar()->value();
        const QPoint pos(300, 100);
        QWheelEvent w(pos, v->mapToGlobal(pos), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        // Accepted beforehand, so that finding it ignored afterwards is the viewer's doing.
        w.accept();
        QApplication::sendEvent(v, &w);
        QVERIFY(!w.isAccepted()); // ignored: Qt hands a real wheel event on to the parents
        QCOMPARE(v->getViewPortWidth(), 1.0);
        // What Qt does with a spontaneous one: the scroll area below gets it and scrolls.
        const QPoint inArea = v->mapTo(area.viewport(), pos);
        QWheelEvent up(inArea, area.viewport()->mapToGlobal(inArea), QPoint(), QPoint(0, -120), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(area.viewport(), &up);
        // A negative delta scrolls down, which raises the value of the scroll bar.
        QVERIFY(area.verticalScrollBar()->value() > before);
    }

    // Moves within 10 ms of the last one handled wait for a timer, and only the newest of them is handled.
    // A busy machine can spread three moves beyond that window, so the case is tried again until they
    // fell inside it, timed from before the first move; only such a try is judged.
    void movesCoalesced()
    {
        bool judged = false;
        // Each try uses new objects, so counts and timers left by a discarded try cannot leak into
        // the next.
        for (int attempt = 0; attempt < 200 && !judged; ++attempt) {
            drawTrack t;
            QChartViewer v;
            std::unique_ptr<BaseChart> c(showFullTrend(t, v));
            QSignalSpy processed(&v, &QChartViewer::mouseMoveChart);
            QSignalSpy raw(&v, &QChartViewer::mouseMove);
            // Puts the first move outside the window of anything handled before, so it is
            // processed at once.
            QTest::qWait(12);
            QElapsedTimer window;
            window.start();
            sendMove(&v, QPoint(100, 100));
            sendMove(&v, QPoint(110, 100));
            sendMove(&v, QPoint(120, 100));
            // The limit is 9 ms and not 10, because a clock in whole milliseconds can be off by
            // almost one.
            if (window.nsecsElapsed() >= 9000000) // the viewer's clock counts whole milliseconds
                continue;
            judged = true;
            QCOMPARE(raw.count(), 3);
            // The first move alone has been handled so far, while all three have been reported by
            // the raw signal.
            QCOMPARE(processed.count(), 1);
            QTRY_COMPARE_WITH_TIMEOUT(processed.count(), 2, 10000);
            // Gives a wrongly queued third move time to appear before the count is checked again.
            QTest::qWait(100);
            QCOMPARE(processed.count(), 2);
            QCOMPARE(v.getChartMouseX(), 120); // the newest move won
        }
        QVERIFY2(judged, "three moves never fell inside one window");
    }

    void navigatorBindingAndWheel()
    {
        // Counts how many times the control is told to redraw. It still calls the base method, so
        // the control behaves as usual.
        struct CountingControl : QViewPortControl {
            int shown = 0;
            void updateDisplay() override
            {
                ++shown;
                QViewPortControl::updateDisplay();
            }
        };
        QChartViewer v;
        PortChart pc(&v);
        pc.rebuild();
        v.setUpdateInterval(0);
        v.setMouseWheelZoomRatio(2);
        std::unique_ptr<XYChart> overview(new XYChart(400, 80, Chart::BackgroundColor, Chart::Transparent));
        overview->setPlotArea(10, 5, 380, 70);
        CountingControl nav;
        nav.setChart(overview.get());
        nav.setViewer(&v);
        nav.setViewer(&v);
        // Binding may itself redraw the control, so counting starts after it.
        nav.shown = 0;
        v.updateViewPort(true, false);
        QCOMPARE(nav.shown, 1); // one connection, not two
        // The wheel over the overview zooms the viewer around its plot centre.
        QWheelEvent w(QPointF(200, 40), QPointF(200, 40), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        w.ignore();
        QApplication::sendEvent(&nav, &w);
        QVERIFY(w.isAccepted());
        QCOMPARE(v.getViewPortWidth(), 0.5);
        QCOMPARE(v.getViewPortLeft(), 0.25);
        // The plot area begins at (10, 5), so (2, 2) lies outside it and the event has to be left
        // for others.
        QWheelEvent outside(QPointF(2, 2), QPointF(2, 2), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                            Qt::NoScrollPhase, false);
        outside.accept();
        QApplication::sendEvent(&nav, &outside);
        QVERIFY(!outside.isAccepted());
        // Bound to another viewer: the old one no longer reaches the navigator.
        QChartViewer other;
        nav.setViewer(&other);
        nav.shown = 0;
        v.updateViewPort(true, false);
        // The pause and second request also catch an update that arrives late over the old
        // connection.
        QTest::qWait(30);
        v.updateViewPort(true, false);
        QCOMPARE(nav.shown, 0);
    }

    void navigatorMovesViewer()
    {
        QChartViewer v;
        PortChart pc(&v);
        v.setViewPortWidth(0.25);
        pc.rebuild();
        v.setUpdateInterval(0);
        static double data[100];
        for (int i = 0; i < 100; ++i)
            data[i] = 50 + 40 * std::sin(i / 8.0);
        std::unique_ptr<XYChart> overview(new XYChart(400, 80, Chart::BackgroundColor, Chart::Transparent));
        overview->setPlotArea(10, 5, 380, 70, 0xF4F4F4, -1, 0xAAAAAA, Chart::Transparent);
        overview->yAxis()->setLinearScale(0, 100);
        overview->xAxis()->setLinearScale(0, 99);
        overview->addLineLayer(DoubleArray(data, 100), 0x3366CC);
        QViewPortControl nav;
        nav.setChart(overview.get());
        nav.setViewer(&v);
        nav.setViewer(&v); // bound twice: still one connection
        QCOMPARE(nav.size(), QSize(400, 80));
        QSignalSpy changed(&v, &QChartViewer::viewPortChanged);
        // The port spans x 10..105; take it by the middle and move it 95 px right.
        sendButton(&nav, QEvent::MouseButtonPress, QPoint(57, 40));
        // 95 of the 380 pixels of the overview are 0.25 of the full range.
        sendMove(&nav, QPoint(152, 40), Qt::LeftButton);
        // One pixel is 1 / 380, about 0.0026, so the tolerance allows for nearly 4 pixels.
        QVERIFY(std::fabs(v.getViewPortLeft() - 0.25) < 0.01);
        QVERIFY(changed.count() >= 1);
        const int builds = pc.builds;
        sendButton(&nav, QEvent::MouseButtonRelease, QPoint(152, 40));
        // Releasing the mouse has to rebuild the chart once more, beyond the updates made during
        // the drag.
        QVERIFY(pc.builds > builds);
        // Hovering the right edge shows the sizing cursor; a free spot none.
        sendMove(&nav, QPoint(10 + int(0.5 * 380), 40));
        // The port now covers 0.25 to 0.5, so its right edge is at 10 + 190 = 200.
        QCOMPARE(nav.cursor().shape(), Qt::SizeHorCursor);
        sendMove(&nav, QPoint(350, 40));
        QCOMPARE(nav.cursor().shape(), Qt::ArrowCursor); // unset
        QWidget both;
        auto *lay = new QVBoxLayout(&both);
        nav.setParent(&both);
        v.setParent(&both);
        lay->addWidget(&v);
        lay->addWidget(&nav);
        both.grab().save(shotDir() + "/viewer-with-navigator.png");
        // Both widgets live on the stack, but a QWidget deletes its children. The parent is
        // declared last and so destroyed first, and would delete them wrongly if they were still
        // its children.
        nav.setParent(nullptr);
        v.setParent(nullptr);
        // Without a viewer the wheel is ignored.
        nav.setViewer(nullptr);
        QWheelEvent w(QPointF(50, 40), QPointF(50, 40), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        w.accept();
        QApplication::sendEvent(&nav, &w);
        QVERIFY(!w.isAccepted());
    }
};

// The generated moc code is included below because a class with Q_OBJECT is defined in a source
// file, and it has to follow the full class definition.
VARDELLO_TEST_MAIN(TestCharts)
#include "tst_charts.moc"
