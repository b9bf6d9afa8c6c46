/*
 * Keeps a fixed-length window of samples for several series and draws the chosen ones as splines.
 * clearLine fills the window with Chart::NoValue, updateData drops the oldest sample and appends a
 * new one, and drawChart copies the window into a new chart. Series and times must move together,
 * because index k in a series belongs to index k in times.
 */
#include "panels/charts/drawtrack.h"

#include <QDateTime>

namespace {
const int kColors[drawTrack::SeriesCount] = {0x99BB55, 0xFF3300, 0x33CCFF, 0x3300CC, 0xFFCC33,
                                             0x996633, 0x00CCC3, 0xFF80A0, 0x000066};
}

drawTrack::drawTrack(QObject *parent) : QObject(parent)
{
    for (int i = 0; i < SeriesCount; ++i)
        color[i] = kColors[i];
    // Also gives data its lists and mode its first values, which updateData and drawChart rely on.
    clearLine();
}

int drawTrack::seriesColor(int series)
{
    return series >= 0 && series < SeriesCount ? kColors[series] : 0;
}

void drawTrack::clearLine()
{
    data.clear();
    for (int i = 0; i < SeriesCount; ++i) {
        data.append(QList<double>());
        for (int k = 0; k < WindowSize; ++k)
            data[i].append(Chart::NoValue);
        // Clearing hides the series too, so a chart drawn afterwards has no lines until
        // changeDrawMode sets some modes to 0.
        mode[i] = 1;
    }
    times.clear();
    for (int k = 0; k < WindowSize; ++k)
        times.append(Chart::NoValue);
}

void drawTrack::changeDrawMode(const int *array)
{
    if (!array)
        return;
    for (int i = 0; i < SeriesCount; ++i)
        mode[i] = array[i];
}

void drawTrack::updateData(const double *val)
{
    if (!val)
        return;
    for (int i = 0; i < SeriesCount; ++i) {
        // One value leaves for each one that enters, so the length stays at WindowSize, which
        // drawChart assumes when it indexes the lists.
        data[i].removeFirst();
        data[i].append(val[i]);
    }
    // Seconds and milliseconds from one reading, so the fraction belongs to the same second.
    const QDateTime now = QDateTime::currentDateTime();
    // The milliseconds are added as a fraction of a second: 250 ms adds 0.25.
    const double t = Chart::chartTime2(int(now.toSecsSinceEpoch())) + now.time().msec() / 1000.0;
    times.removeFirst();
    times.append(t);
}

BaseChart *drawTrack::drawChart(const char **imageMap)
{
    double labels[WindowSize];
    for (int k = 0; k < WindowSize; ++k)
        labels[k] = times.at(k);

    auto *c = new XYChart(800, 280, Chart::BackgroundColor, Chart::Transparent, 0);
    c->setPlotArea(50, 30, 720, 220, Chart::Transparent, -1, Chart::Transparent, 0xCCCCCC, Chart::Transparent);
    c->xAxis()->setLabelFormat("{value|hh:nn:ss}");
    c->xAxis()->setLabels2(DoubleArray(labels, WindowSize), nullptr);
    c->yAxis()->setLabelFormat("{value}V");
    c->yAxis()->setTickDensity(70, 35);
    c->yAxis()->setAutoScale(0, 0, 1);
    c->xAxis()->setLabelStyle("arialbd.ttf", 8, 0x999999, 0);
    c->yAxis()->setLabelStyle("arialbd.ttf", 8, 0x999999, 0);
    c->xAxis()->setWidth(0);
    c->yAxis()->setWidth(0);
    SplineLayer *layer = c->addSplineLayer(DoubleArray(), -1, "");
    layer->setLineWidth(3);
    double values[WindowSize];
    for (int i = 0; i < SeriesCount; ++i) {
        if (mode[i] != 0)
            continue;
        for (int k = 0; k < WindowSize; ++k)
            values[k] = data[i].at(k);
        // The data set keeps its own copy of the values.
        DataSet *ds = layer->addDataSet(DoubleArray(values, WindowSize), color[i], "");
        ds->setDataSymbol(Chart::SquareSymbol, 7, color[i], -1, 1);
    }
    c->makeChart3();
    // The map holds pixel positions of the plotted points, so it is taken after makeChart3 has
    // laid out the chart.
    const char *map = c->getHTMLImageMap("unclickable", "", "title='{xLabel}\n{value} V'", 0, 0);
    if (imageMap)
        *imageMap = map;
    return c;
}
