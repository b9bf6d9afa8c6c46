/*
 * Builds round gauges that share one layout in buildGauge and differ in scale, colour bands and
 * caption. The public methods pass in those values and, except for the temperature gauge, render
 * the chart before returning it.
 */
#include "panels/charts/drawmeter.h"

namespace {

struct GaugeScale {
    double lower, upper, major, minor, micro;
};

// stops alternates values and colours, beginning and ending with a value, so stopCount is odd:
// three bands take four limits and three colours, 7 in all. The array is read during the call.
AngularMeter *buildGauge(double val, const GaugeScale &s, const double *stops, int stopCount, const char *caption)
{
    auto *m = new AngularMeter(150, 150, Chart::Transparent, Chart::Transparent, 0);
    // The scale sweeps 300 degrees clockwise from lower left to lower right, with 0 degrees
    // pointing up. On a 0 to 140 scale, 70 therefore points straight up.
    m->setMeter(74, 74, 74, -150, 150);
    m->addScaleBackground(74, Chart::Transparent, 3, Chart::Transparent, Chart::DefaultValue, Chart::NoValue,
                          Chart::NoValue);
    m->setScale(s.lower, s.upper, s.major, s.minor, s.micro);
    m->setLabelStyle("ariali.ttf", 9, 0x333333, 0);
    m->setTickLength(-10, -10, -2);
    m->setLineWidth(0, 1, 1, 1);
    m->addColorScale(DoubleArray(stops, stopCount), Chart::DefaultValue, Chart::DefaultValue, Chart::DefaultValue,
                     Chart::DefaultValue, -1);
    m->addText(74, 130, caption, "ariali.ttf", 8, Chart::TextColor, Chart::BottomCenter, 0, false);
    // Formats the reading with one decimal, so 53.26 appears as 53.3.
    const char *valueText = m->formatValue(val, "<*block,width=50,halign=center*>{value|1}");
    TextBox *box = m->addText(54, 110, valueText, "arial.ttf", 8, 0xFFFFFF, Chart::BottomCenter, 0, false);
    box->setWidth(40);
    box->setBackground(0x222222, -1, 0);
    box->setRoundedCorners(3, -1, -1, -1);
    m->addPointer(val, 0x333333, 0x777777);
    return m;
}

} // namespace

drawMeter::drawMeter(QObject *parent) : QObject(parent) {}

BaseChart *drawMeter::drawChart1(double val)
{
    static const double stops[] = {0, 0xFF3333, 30, 0xFFFF60, 80, 0x66CC00, 140};
    AngularMeter *m = buildGauge(val, {0, 140, 20, 10, 2}, stops, 7, "( % )");
    m->makeChart3();
    return m;
}

BaseChart *drawMeter::drawChart2(double val)
{
    static const double stops[] = {-20, 0xFFFF60, 0, 0x66CC00, 40, 0xFFFF60, 60, 0xFF3333, 100};
    // Rendered by the viewer when it is shown.
    return buildGauge(val, {-20, 100, 20, 10, 2}, stops, 9, "( °C )");
}

BaseChart *drawMeter::drawChart3(double val)
{
    return drawChart5(val);
}

BaseChart *drawMeter::drawChart4(double val)
{
    return drawChart5(val);
}

BaseChart *drawMeter::drawChart5(double val)
{
    static const double stops[] = {0, 0x66CC00, 80, 0xFFFF60, 120, 0xFF3333, 200};
    // Minor and major steps are both 20, so the micro ticks at 2.5 divide each labelled step into
    // eight.
    AngularMeter *m = buildGauge(val, {0, 200, 20, 20, 2.5}, stops, 7, "( % )");
    m->makeChart3();
    return m;
}
