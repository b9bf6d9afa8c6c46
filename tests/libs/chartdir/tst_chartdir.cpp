// The chart layer on its own: colours, lazy rendering and encoding, meters, trends with image maps,
// templates and times, the image-map reader, the view-port arithmetic and the navigator's dragging.
#include "chartdir/chartdir.h"
#include "chartdir/chartdir_p.h"
#include "chartpixels.h"
#include "testsupport.h"

#include <QDateTime>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPixmap>
#include <QRegularExpression>
#include <QtTest>

#include <cmath>
#include <ctime>
#include <limits>

namespace {

// Builds a dial of 150 by 150 pixels on a transparent ground, with its pivot at (74, 74). The
// sweep runs from -150 to 150 degrees, so with the default scale one unit is 300 / 140 degrees: 35
// lands at -150 + 75 = -75, and 70 points straight up. The pixel checks in the meter tests rest on
// these numbers. The caller owns the returned meter.
AngularMeter *gauge(double value, double lo = 0, double hi = 140)
{
    // Values and colours alternate, beginning and ending with a value: 0 to 30 takes the first
    // colour, 30 to 80 the second and 80 to 140 the third. An even count would leave a colour
    // without its upper bound.
    static const double stops[] = {0, 0xFF3333, 30, 0xFFFF60, 80, 0x66CC00, 140};
    auto *m = new AngularMeter(150, 150, Chart::Transparent, Chart::Transparent, 0);
    m->setMeter(74, 74, 74, -150, 150);
    m->addScaleBackground(74, Chart::Transparent, 3, Chart::Transparent, Chart::DefaultValue, Chart::NoValue,
                          Chart::NoValue);
    m->setScale(lo, hi, 20, 10, 2);
    m->setLabelStyle("ariali.ttf", 9, 0x333333, 0);
    m->setTickLength(-10, -10, -2);
    m->setLineWidth(0, 1, 1, 1);
    m->addColorScale(DoubleArray(stops, 7));
    m->addPointer(value, 0x333333, 0x777777);
    return m;
}

// A trend of one series over n labelled positions.
XYChart *trend(const std::vector<double> &values, std::vector<double> labels = {})
{
    // Without given labels each position gets NoValue, which the time format turns into empty
    // text, so the axis still has as many positions as the series has values.
    if (labels.empty())
        labels.assign(values.size(), Chart::NoValue);
    auto *c = new XYChart(800, 280, Chart::BackgroundColor, Chart::Transparent, 0);
    c->setPlotArea(50, 30, 720, 220, Chart::Transparent, -1, Chart::Transparent, 0xCCCCCC, Chart::Transparent);
    c->xAxis()->setLabelFormat("{value|hh:nn:ss}");
    c->xAxis()->setLabels2(DoubleArray(labels.data(), int(labels.size())));
    c->yAxis()->setLabelFormat("{value}V");
    c->yAxis()->setTickDensity(70, 35);
    // The last argument is the zero affinity. At 1 the axis keeps zero in its range, so readings
    // around 230 are drawn on a scale that starts at 0; two tests below check that minimum.
    c->yAxis()->setAutoScale(0, 0, 1);
    SplineLayer *l = c->addSplineLayer();
    l->setLineWidth(3);
    l->addDataSet(DoubleArray(values.data(), int(values.size())), 0x3300CC, "")
        ->setDataSymbol(Chart::SquareSymbol, 7, 0x3300CC, -1, 1);
    return c;
}

// The match is case-sensitive, which suits the lower-case tags the chart writes. It counts opening
// tags in the text without going through ImageMapHandler, so the reader's own count can be checked
// against it.
int areaCount(const char *map)
{
    return QString::fromUtf8(map).count(QStringLiteral("<area"));
}

} // namespace

// Slots ending in _data supply the rows for the slot of the same name, which then runs once per
// row. The cases build their own charts and managers and share no members, so they can be run
// singly or in another order.
class TestChartDir : public QObject
{
    Q_OBJECT
private slots:
    // The top byte of a chart colour counts the other way round from Qt's: 00 is opaque and FF
    // transparent. So 0xFF3333 becomes 0xFFFF3333, while 0xFF000000 becomes 0. Codes beginning
    // FFFF pick a palette entry instead, except -1, which paints nothing. The casts are there
    // because these codes exceed the range of a positive int.
    void colours_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<uint>("argb"); // Qt's 0xAARRGGBB, AA opacity
        QTest::newRow("transparent") << int(0xFF000000u) << 0x00000000u;
        QTest::newRow("none") << -1 << 0x00000000u;
        QTest::newRow("palette background") << int(0xFFFF0000u) << 0xFFFFFFFFu;
        QTest::newRow("palette text") << int(0xFFFF0002u) << 0xFF000000u;
        QTest::newRow("opaque red") << 0xFF3333 << 0xFFFF3333u;
        QTest::newRow("opaque black") << 0x000000 << 0xFF000000u;
    }
    // Draws the code as the background of a small chart whose plot area is wholly transparent, so
    // the middle pixel shows the background and nothing else.
    void colours()
    {
        QFETCH(int, code);
        QFETCH(uint, argb);
        std::unique_ptr<XYChart> c(new XYChart(20, 20, code, Chart::Transparent));
        c->setPlotArea(0, 0, 20, 20, Chart::Transparent, -1, Chart::Transparent, Chart::Transparent);
        const QImage img = picture(c.get());
        const QRgb px = img.pixel(10, 10);
        // For a transparent pixel the colour channels carry no meaning, so only the alpha is
        // compared there; otherwise all four channels must match.
        if (qAlpha(argb) == 0)
            QCOMPARE(qAlpha(px), 0);
        else
            QCOMPARE(px, QRgb(argb));
    }

    void fontFiles_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::newRow("arial") << QByteArray("arial.ttf") << false << false;
        QTest::newRow("ariali") << QByteArray("ariali.ttf") << false << true;
        QTest::newRow("arialbd") << QByteArray("arialbd.ttf") << true << false;
        QTest::newRow("arialbi") << QByteArray("arialbi.ttf") << true << true;
        QTest::newRow("upper case") << QByteArray("ARIALBD.TTF") << true << false;
        QTest::newRow("unknown") << QByteArray("nosuch.ttf") << false << false;
    }
    // Asks QFontInfo, which describes the font Qt really matched, since the QFont itself would
    // merely repeat the request. A machine without the Liberation fonts therefore fails here. The
    // unknown file name must still give the regular face.
    void fontFiles()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        const QFont f = chartdir_detail::font(file, 9);
        const QFontInfo info(f);
        QCOMPARE(info.family(), QStringLiteral("Liberation Sans")); // from fonts-liberation2
        QCOMPARE(info.bold(), bold);
        QCOMPARE(info.italic(), italic);
        // Sizes are points at 96 dots per inch: 9 * 96 / 72 = 12 pixels. A fixed pixel size keeps
        // the pictures independent of the screen's own resolution.
        QCOMPARE(f.pixelSize(), 12);
    }

    // Two equal meters are compared, one rendered repeatedly and one never rendered explicitly. A
    // second render must neither draw over the first nor change the encoded bytes.
    void renderingIsLazyAndIdempotent()
    {
        std::unique_ptr<AngularMeter> a(gauge(70)), b(gauge(70));
        a->makeChart3();
        a->makeChart3();
        const MemBlock m1 = a->makeChart2(Chart::DefaultImage);
        // A deep copy, so the comparison below still means something if the second call hands out
        // the same memory again.
        const QByteArray first(m1.data, m1.len);
        const MemBlock m2 = a->makeChart2(Chart::DefaultImage);
        QCOMPARE(QByteArray(m2.data, m2.len), first);
        // Never asked to render: the image call renders, and the picture is the same.
        QCOMPARE(picture(b.get()), picture(a.get()));
        QPixmap pix;
        QVERIFY(pix.loadFromData(reinterpret_cast<const uchar *>(m1.data), uint(m1.len)));
        QCOMPARE(pix.size(), QSize(150, 150));
        QCOMPARE(b->getDrawArea()->getWidth(), 150);
        QCOMPARE(b->getDrawArea()->getHeight(), 150);
        const QImage img = picture(a.get());
        // The corners lie about 105 pixels from the pivot and the dial's radius is 74, so nothing
        // may be painted there and the transparent background has to survive the encoding.
        for (QPoint corner : {QPoint(0, 0), QPoint(149, 0), QPoint(0, 149), QPoint(149, 149)})
            QCOMPARE(qAlpha(img.pixel(corner)), 0);
    }

    void chartRefOutlivesChart()
    {
        auto *c = gauge(30);
        // The reference must be taken while the chart still exists. From here on it has to keep
        // alive whatever encoding and size queries need, because both are asked of it after the
        // delete.
        ChartRef ref(c);
        const QImage before = picture(c);
        delete c; // the caller replaced its chart during a deferral
        const MemBlock m = ref.makeChart2(Chart::DefaultImage);
        QImage after;
        QVERIFY(after.loadFromData(reinterpret_cast<const uchar *>(m.data), m.len));
        // Image comparison in Qt also looks at the pixel format, and a decoded image may arrive in
        // another one, so it is converted before being compared.
        QCOMPARE(after.convertToFormat(QImage::Format_ARGB32), before);
        QCOMPARE(ref.getWidth(), 150);
    }

    // Values outside the scale, the infinities included, stop at its nearer end: 250 gives 150
    // degrees just as 140 does, and -5 gives -150 just as 0 does.
    void meterAngles_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("angle");
        QTest::newRow("middle is straight up") << 70.0 << 0.0;
        QTest::newRow("low end") << 0.0 << -150.0;
        QTest::newRow("high end") << 140.0 << 150.0;
        QTest::newRow("quarter") << 35.0 << -75.0;
        QTest::newRow("beyond top") << 250.0 << 150.0;
        QTest::newRow("below bottom") << -5.0 << -150.0;
        QTest::newRow("1e30") << 1e30 << 150.0;
        QTest::newRow("+inf") << std::numeric_limits<double>::infinity() << 150.0;
        QTest::newRow("-inf") << -std::numeric_limits<double>::infinity() << -150.0;
    }
    // Checks the angle twice, once as a number and once in the picture, so a needle drawn in a
    // different direction from the one angleOf reports is caught as well.
    void meterAngles()
    {
        QFETCH(double, value);
        QFETCH(double, angle);
        std::unique_ptr<AngularMeter> m(gauge(value));
        QCOMPARE(m->angleOf(value), angle);
        // The needle lies on its ray, 25 px out from the pivot, in its dark fill.
        const QImage img = picture(m.get());
        const QPointF p = m->pointAt(angle, 25);
        QVERIFY2(near(img.pixel(p.toPoint()), qRgb(0x33, 0x33, 0x33), 60),
                 qPrintable(QStringLiteral("pixel %1").arg(img.pixel(p.toPoint()), 8, 16)));
        // ...and not on the opposite side at the same distance.
        const QPointF q = m->pointAt(angle + 180, 25);
        QVERIFY(!near(img.pixel(q.toPoint()), qRgb(0x33, 0x33, 0x33), 10));
    }

    void meterNaNHasNoNeedle()
    {
        std::unique_ptr<AngularMeter> m(gauge(std::nan("")));
        // NaN is not equal even to itself, so the result is tested with isnan instead of being
        // compared with an expected angle.
        QVERIFY(std::isnan(m->angleOf(std::nan(""))));
        const QImage img = picture(m.get());
        QCOMPARE(qAlpha(img.pixel(75, 75)), 0); // no pivot, no needle
    }

    // Samples one point in each colour band. The micro ticks stand on even values, so the odd 15,
    // 55 and 111 fall between them. The needle points at 0, well away from all three points.
    void meterBands()
    {
        std::unique_ptr<AngularMeter> m(gauge(0));
        const QImage img = picture(m.get());
        // Between the micro ticks, 4 px inside the scale radius.
        const int r = m->scaleRadius() - 4;
        QVERIFY(near(img.pixel(m->pointAt(m->angleOf(15), r).toPoint()), qRgb(0xFF, 0x33, 0x33)));
        QVERIFY(near(img.pixel(m->pointAt(m->angleOf(55), r).toPoint()), qRgb(0xFF, 0xFF, 0x60)));
        QVERIFY(near(img.pixel(m->pointAt(m->angleOf(111), r).toPoint()), qRgb(0x66, 0xCC, 0x00)));
    }

    // Scales with no usable width or step. Near 1e20 neighbouring doubles are 16384 apart, so
    // adding a step of 1 gives back the same number, and a loop that walks the ticks by addition
    // would never reach the end.
    void degenerateMeterScales_data()
    {
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        QTest::newRow("empty") << 10.0 << 10.0;
        QTest::newRow("reversed") << 100.0 << 0.0;
        QTest::newRow("nan") << std::nan("") << 100.0;
        QTest::newRow("1e20 stepped by 1") << 1e20 << 1e20 + 1e6;
    }
    void degenerateMeterScales()
    {
        QFETCH(double, lo);
        QFETCH(double, hi);
        std::unique_ptr<AngularMeter> m(gauge(50, lo, hi));
        // Replaces the steps gauge() has set with steps of 1. The test asks for no particular
        // picture, just that drawing ends and gives one.
        m->setScale(lo, hi, 1, 1, 1);
        QVERIFY(!picture(m.get()).isNull());
    }

    // A number after the bar sets the decimals; without it trailing zeros are dropped, so 250
    // gives 250 and 2.5 stays 2.5. The value 5.25 is exact in binary, a true tie, and has to round
    // up to 5.3 where rounding to even would give 5.2. In time formats nn is minutes and mm is
    // months. Text that is not a complete placeholder passes through unchanged.
    void formatTemplates_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::newRow("one decimal") << 230.04 << "{value|1}" << "230.0";
        QTest::newRow("block markup kept") << 5.25 << "<*block,width=50,halign=center*>{value|1}"
                                           << "<*block,width=50,halign=center*>5.3";
        QTest::newRow("default") << 250.0 << "{value}V" << "250V";
        QTest::newRow("fraction") << 2.5 << "{value}" << "2.5";
        QTest::newRow("time") << Chart::chartTime(2026, 12, 12, 9, 5, 7) << "{value|hh:nn:ss}" << "09:05:07";
        QTest::newRow("missing time") << Chart::NoValue << "{value|hh:nn:ss}" << "";
        QTest::newRow("date") << Chart::chartTime(2026, 2, 3) << "{value|yyyy-mm-dd}" << "2026-02-03";
        QTest::newRow("unclosed brace") << 1.0 << "{value" << "{value";
    }
    void formatTemplates()
    {
        QFETCH(double, value);
        QFETCH(QString, format);
        QFETCH(QString, text);
        std::unique_ptr<XYChart> c(new XYChart(10, 10));
        QCOMPARE(QString::fromUtf8(c->formatValue(value, format.toUtf8().constData())), text);
    }

    // Sets the zone of the whole process for a moment, so that the result does not depend on where
    // the test runs.
    void chartTimeIsLocal()
    {
        const QByteArray oldTz = qgetenv("TZ");
        qputenv("TZ", "Asia/Kolkata"); // +05:30, so minutes shift too
        // The C library keeps the zone it has already read, so it must be told to read the
        // variable again, here and once more after the old value is put back.
        tzset();
        // This second is 09:00:00 in UTC and 14:30:00 in the chosen zone, so hours and minutes
        // both differ.
        const int t = 1765530000; // some UTC second
        const QDateTime local = QDateTime::fromSecsSinceEpoch(t, Qt::LocalTime);
        std::unique_ptr<XYChart> c(new XYChart(10, 10));
        QCOMPARE(QString::fromUtf8(c->formatValue(Chart::chartTime2(t), "{value|hh:nn:ss}")),
                 local.toString(QStringLiteral("hh:mm:ss")));
        // Shows that the zone change took effect. Without it a conversion that stayed in UTC could
        // pass the comparison above.
        QVERIFY(local.toString(QStringLiteral("hh:mm:ss")) !=
                QDateTime::fromSecsSinceEpoch(t, Qt::UTC).toString(QStringLiteral("hh:mm:ss")));
        // A null array means the variable was not set at all, which differs from being set to
        // empty text, so it is removed again instead of being written back.
        if (oldTz.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", oldTz);
        tzset();
    }

    // Follows a trend from its values to the mouse: the chart writes one area for each point that
    // has a value, and the handler reads that text back. Six positions with one missing give five
    // areas.
    void trendHotSpots()
    {
        std::vector<double> v = {230, 231, Chart::NoValue, 229, 228, 232};
        std::vector<double> t;
        for (int i = 0; i < 6; ++i)
            t.push_back(Chart::chartTime(2026, 12, 12, 10, 0, i));
        std::unique_ptr<XYChart> c(trend(v, t));
        const char *map = c->getHTMLImageMap("unclickable", "", "title='{xLabel}\n{value} V'");
        QCOMPARE(areaCount(map), 5);
        // The x label in the title has passed through the axis' time format, and the line break
        // inside the template is kept as it is.
        QVERIFY(QString::fromUtf8(map).contains(QStringLiteral("title='10:00:00\n230 V'")));
        QVERIFY(QString::fromUtf8(map).contains(QStringLiteral("href=\"unclickable\"")));
        ImageMapHandler h(map);
        QCOMPARE(h.getHotSpotCount(), 5);
        // The first point sits at the plot area's left edge.
        const double y230 = 30 + 220 - 230 / c->yAxis()->maxValue() * 220;
        QVERIFY(h.getHotSpot(50, int(std::lround(y230))) > 0);
        // getValue reads from the area the last getHotSpot found, so the lookup has to come first.
        // The key "path" gives the area's href.
        QCOMPARE(QString::fromUtf8(h.getValue("title")), QStringLiteral("10:00:00\n230 V"));
        QCOMPARE(QByteArray(h.getValue("path")), QByteArray("unclickable"));
        QCOMPARE(c->yAxis()->minValue(), 0.0); // zero affinity 1
    }

    // The lost sample is missing from all three series, so each of them has 13 areas instead of
    // 14.
    void realisticTrendPicture()
    {
        // Three phases around 230 V a second apart, one sample lost; kept for looking at.
        std::vector<double> t, a, b, c;
        for (int i = 0; i < 14; ++i) {
            t.push_back(Chart::chartTime(2026, 12, 12, 14, 59, 50) + i);
            a.push_back(i == 8 ? Chart::NoValue : 229 + 3 * std::sin(i / 2.0));
            b.push_back(i == 8 ? Chart::NoValue : 231 + 2 * std::cos(i / 3.0));
            c.push_back(i == 8 ? Chart::NoValue : 226.5 + (i % 3));
        }
        std::unique_ptr<XYChart> chart(trend(a, t));
        SplineLayer *l = chart->addSplineLayer();
        l->setLineWidth(3);
        l->addDataSet(DoubleArray(b.data(), 14), 0xFF3300)->setDataSymbol(Chart::SquareSymbol, 7, 0xFF3300);
        l->addDataSet(DoubleArray(c.data(), 14), 0x99BB55)->setDataSymbol(Chart::SquareSymbol, 7, 0x99BB55);
        QCOMPARE(areaCount(chart->getHTMLImageMap("unclickable")), 3 * 13);
        QCOMPARE(chart->yAxis()->minValue(), 0.0);
        QCOMPARE(chart->yAxis()->maxValue(), 300.0); // steps of 100, 73 px apart: the round step nearest 70 px
        const QString dir = vtest::shotDir(QStringLiteral("charts"));
        QVERIFY(picture(chart.get()).save(dir + "/trend-three-phases.png"));
    }

    // The second column is how many points get an area: NaN, the infinities and NoValue get none,
    // while huge finite values do. The span from -1.6e308 to 1.6e308 overflows a double, so the
    // axis cannot simply subtract its ends. Near 1e20 adding 1 changes nothing, so that row really
    // holds two equal values.
    void trendBadValues_data()
    {
        const double inf = std::numeric_limits<double>::infinity();
        QTest::addColumn<QVector<double>>("values");
        QTest::addColumn<int>("drawn");
        QTest::newRow("nan") << QVector<double>{230, std::nan(""), 231} << 2;
        QTest::newRow("inf") << QVector<double>{230, inf, -inf, 231} << 2;
        QTest::newRow("1e30") << QVector<double>{230, 1e30, 231} << 3;
        QTest::newRow("3.4e38") << QVector<double>{3.4e38, -3.4e38, 0} << 3;
        QTest::newRow("near the double range") << QVector<double>{1.6e308, -1.6e308} << 2;
        QTest::newRow("all equal") << QVector<double>{230, 230, 230} << 3;
        QTest::newRow("all zero") << QVector<double>{0, 0, 0} << 3;
        QTest::newRow("all missing") << QVector<double>{Chart::NoValue, Chart::NoValue} << 0;
        QTest::newRow("1e20 apart by 1") << QVector<double>{1e20, 1e20 + 1} << 2;
        QTest::newRow("negative") << QVector<double>{-5, -7} << 2;
    }
    // Whatever the data, the axis must end up finite and with a width above zero, even when all
    // points are equal or missing, because positions are found by dividing by that width.
    void trendBadValues()
    {
        QFETCH(QVector<double>, values);
        QFETCH(int, drawn);
        std::unique_ptr<XYChart> c(trend(std::vector<double>(values.begin(), values.end())));
        QCOMPARE(areaCount(c->getHTMLImageMap("unclickable")), drawn);
        const double lo = c->yAxis()->minValue(), hi = c->yAxis()->maxValue();
        QVERIFY(std::isfinite(lo) && std::isfinite(hi) && hi > lo);
        for (double v : values)
            if (std::isfinite(v) && v != Chart::NoValue)
                QVERIFY2(v >= lo && v <= hi, qPrintable(QStringLiteral("%1 outside %2..%3").arg(v).arg(lo).arg(hi)));
    }

    void fixedScaleTicksAreBounded()
    {
        std::unique_ptr<XYChart> c(trend({1e20, 1e20}));
        c->yAxis()->setLinearScale(1e20, 2e20, 1); // 1e20 steps of 1 would never finish
        QElapsedTimer t;
        t.start();
        QVERIFY(!picture(c.get()).isNull());
        // Catches a tick loop that ends but takes far too long. One that never ended would not get
        // as far as this line.
        QVERIFY(t.elapsed() < 5000);
    }

    // The hit is the area's position in the text counted from 1, with 0 for none. Areas with
    // unusable coordinates are dropped and take no number, so after the huge one the next area is
    // number 1. The circle's probe is at squared distance 8 from the centre, within 25. The
    // polygon's probe lies in the bounding box but outside the triangle, as 15 + 15 exceeds 20.
    void imageMapReader_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("areas");
        QTest::addColumn<QPoint>("probe");
        QTest::addColumn<int>("hit");
        QTest::newRow("plain") << QByteArray("<area shape=\"rect\" coords=\"0,0,10,10\" href=\"x\" title='a'>")
                               << 1 << QPoint(5, 5) << 1;
        QTest::newRow("unclosed tag") << QByteArray("<area coords=\"0,0,10,10\" title='a") << 1 << QPoint(5, 5) << 1;
        QTest::newRow("unclosed quote in coords") << QByteArray("<area coords=\"0,0,10") << 0 << QPoint(5, 5) << 0;
        QTest::newRow("short coords") << QByteArray("<area coords=\"0,0,10\">") << 0 << QPoint(5, 5) << 0;
        QTest::newRow("huge numbers") << QByteArray("<area coords=\"0,0,99999999999999999999,10\">"
                                                    "<area coords=\"20,20,30,30\">")
                                      << 1 << QPoint(25, 25) << 1;
        QTest::newRow("garbage numbers") << QByteArray("<area coords=\"a,b,c,d\">") << 0 << QPoint(0, 0) << 0;
        QTest::newRow("circle") << QByteArray("<AREA SHAPE=circle COORDS=10,10,5>") << 1 << QPoint(12, 12) << 1;
        QTest::newRow("poly") << QByteArray("<area shape='poly' coords='0,0,20,0,0,20'>") << 1 << QPoint(15, 15)
                              << 0;
        QTest::newRow("empty") << QByteArray("") << 0 << QPoint(0, 0) << 0;
        QTest::newRow("only <") << QByteArray("<") << 0 << QPoint(0, 0) << 0;
        QTest::newRow("ends in <are") << QByteArray("<area coords='0,0,5,5'><are") << 1 << QPoint(1, 1) << 1;
    }
    void imageMapReader()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, areas);
        QFETCH(QPoint, probe);
        QFETCH(int, hit);
        // Copied into a buffer of exactly its length plus the terminator, so a read past it shows up under
        // the address sanitizer.
        std::unique_ptr<char[]> buf(new char[size_t(text.size()) + 1]);
        memcpy(buf.get(), text.constData(), size_t(text.size()) + 1);
        ImageMapHandler h(buf.get());
        QCOMPARE(h.getHotSpotCount(), areas);
        QCOMPARE(h.getHotSpot(probe.x(), probe.y()), hit);
        if (hit)
            QVERIFY(h.getValue("coords") != nullptr);
        // An unknown key gives null whether or not the probe found an area, so callers can tell it
        // from an attribute that is present.
        QVERIFY(h.getValue("nosuchkey") == nullptr);
    }

    // The areas repeat in 800 columns, so many of them cover the same spot and the first in the
    // text must win. At x = 799 that is the one titled 799, number 800. The area before it ends at
    // 799 and is not hit, so a rectangle's right edge lies outside it.
    void manyAreas()
    {
        QByteArray text;
        for (int i = 0; i < 100000; ++i)
            text += "<area shape=\"rect\" coords=\"" + QByteArray::number(i % 800) + ",0," +
                    QByteArray::number(i % 800 + 1) + ",10\" title='" + QByteArray::number(i) + "'>\n";
        ImageMapHandler h(text.constData());
        QCOMPARE(h.getHotSpotCount(), 100000);
        QCOMPARE(h.getHotSpot(799, 5), 800);
        QCOMPARE(QByteArray(h.getValue("title")), QByteArray("799"));
    }

    // The port is kept as fractions of the whole, while the mouse works in pixels of a plot 100
    // wide. Zooming in by 2 around the middle gives a width of 1 / 2 and a left of 0.5 - 0.25 =
    // 0.25. The steps build on one another, so their order matters.
    void viewPortZoomAndDrag()
    {
        ViewPortManager m;
        m.setChartMetrics("chart:200,200;plot:0,0,100,100");
        QCOMPARE(m.getPlotAreaWidth(), 100);
        QVERIFY(m.zoomAt(Chart::Horizontal, 50, 50, 2));
        QCOMPARE(m.getViewPortWidth(), 0.5);
        QCOMPARE(m.getViewPortLeft(), 0.25);
        QCOMPARE(m.getViewPortHeight(), 1.0);
        // Drag far right: clamps at the left edge.
        m.startDrag();
        QVERIFY(m.dragTo(Chart::Horizontal, 1000, 0));
        QCOMPARE(m.getViewPortLeft(), 0.0);
        m.startDrag();
        // With a width of 0.5 the left edge can go no further than 1 - 0.5 = 0.5. The longer drag
        // after it changes nothing and therefore returns false.
        QVERIFY(m.dragTo(Chart::Horizontal, -1000, 0));
        QCOMPARE(m.getViewPortLeft(), 0.5);
        QVERIFY(!m.dragTo(Chart::Horizontal, -2000, 0));
        // Zoom to a rectangle of the plot.
        QVERIFY(m.zoomTo(Chart::Horizontal, 0, 0, 50, 100));
        QCOMPARE(m.getViewPortLeft(), 0.5);
        QCOMPARE(m.getViewPortWidth(), 0.25);
        // The wheel zoom keeps the point under the mouse.
        QVERIFY(m.zoomAround(0, 0, 0.5, 1));
        QCOMPARE(m.getViewPortLeft(), 0.5);
        QCOMPARE(m.getViewPortWidth(), 0.5);
        QVERIFY(m.canZoomOut(Chart::Horizontal));
        QVERIFY(!m.canZoomOut(Chart::Vertical));
    }

    // The kind selects the call under test: 0 for zoomAt, 1 for zoomAround, and 2 for zoomTo,
    // which ignores the ratio.
    void viewPortBadInput_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("ratio");
        QTest::newRow("ratio 0") << 0 << 0.0;
        QTest::newRow("ratio negative") << 0 << -2.0;
        QTest::newRow("ratio NaN") << 0 << std::nan("");
        QTest::newRow("ratio inf") << 0 << std::numeric_limits<double>::infinity();
        QTest::newRow("wheel ratio 0") << 1 << 0.0;
        QTest::newRow("wheel NaN") << 1 << std::nan("");
        QTest::newRow("zero-size rectangle") << 2 << 1.0;
        QTest::newRow("huge ratio") << 0 << 1e300;
        QTest::newRow("tiny ratio") << 0 << 1e-300;
    }
    void viewPortBadInput()
    {
        QFETCH(int, kind);
        QFETCH(double, ratio);
        ViewPortManager m;
        m.setChartMetrics("chart:200,200;plot:10,10,100,100");
        if (kind == 0)
            m.zoomAt(2, 50, 50, ratio);
        else if (kind == 1)
            m.zoomAround(50, 50, ratio, ratio);
        else
            QVERIFY(!m.zoomTo(2, 40, 40, 40, 40));
        for (double v : {m.getViewPortLeft(), m.getViewPortTop(), m.getViewPortWidth(), m.getViewPortHeight()})
            QVERIFY(std::isfinite(v) && v >= 0 && v <= 1);
        QVERIFY(m.getViewPortWidth() >= m.getZoomInWidthLimit());
        // Left and width are rounded separately, so their sum may exceed 1 by a tiny amount.
        QVERIFY(m.getViewPortLeft() + m.getViewPortWidth() <= 1 + 1e-12);
        m.setViewPortLeft(std::nan(""));
        m.setViewPortWidth(-1);
        // Bad values given to the setters are put right at the latest by this call: a NaN position
        // becomes 0 and a negative width becomes the smallest width allowed.
        m.validateViewPort();
        QCOMPARE(m.getViewPortLeft(), 0.0);
        QCOMPARE(m.getViewPortWidth(), m.getZoomInWidthLimit());
    }

    void navigatorDragsViewPort()
    {
        std::unique_ptr<XYChart> overview(trend(std::vector<double>(50, 100)));
        ViewPortManager m;
        m.setChartMetrics("chart:800,280;plot:50,30,720,220");
        m.setViewPortWidth(0.25);
        // Declared last and so destroyed first, while the chart and the manager it was given still
        // exist.
        ViewPortControlBase nav;
        nav.setChart(overview.get());
        nav.setViewPortManager(&m);
        nav.setProperty(ViewPortControlBase::ZoomDirection, 0);
        nav.paintViewPort();
        // Port spans x 50..230 of the overview; grab its middle and move it 180 px right.
        QVERIFY(nav.handleMouseDown(140, 100));
        // A move of 60 pixels shifts the port by 60 / 720 of the whole. The full 180 pixels
        // reached by the next move make 0.25.
        nav.handleMouseMove(200, 100, true);
        QVERIFY(nav.getProperty(ViewPortControlBase::NeedUpdateChart) != 0);
        QVERIFY(nav.getProperty(ViewPortControlBase::NeedRepaint) != 0);
        nav.handleMouseMove(320, 100, true);
        QCOMPARE(m.getViewPortLeft(), 0.25);
        QVERIFY(nav.handleMouseUp(320, 100));
        QVERIFY(nav.getProperty(ViewPortControlBase::NeedUpdateImageMap) != 0);
        // Hovering the right edge asks for the horizontal sizing cursor (keypad 6).
        nav.handleMouseMove(50 + 0.5 * 720, 100, false);
        QCOMPARE(int(nav.getProperty(ViewPortControlBase::CursorCode)), 6);
        nav.handleMouseMove(5, 5, false);
        QCOMPARE(int(nav.getProperty(ViewPortControlBase::CursorCode)), 0);
        // The shading outside the port is on the picture.
        const QImage img = picture(overview.get());
        // After the drag the port spans x 230 to 410, so x = 100 lies to its left, where the white
        // background must have been darkened.
        QVERIFY(qGray(img.pixel(100, 200)) < 250);
    }
};

VARDELLO_TEST_MAIN(TestChartDir)
#include "tst_chartdir.moc"
