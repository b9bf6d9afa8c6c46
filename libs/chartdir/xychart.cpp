/*
 * Collects the settings of an x/y chart and paints it with QPainter. The setters copy their input
 * and clamp most sizes at once, so the painting code can rely on sane values. paintChart runs the
 * whole sequence: it picks the y scale, draws background, grid, axes and labels, then the lines
 * and symbols of each layer. The y scale must be chosen first, because yPixel reads the limits it
 * leaves in the axis. Along the way the plot rectangle and a hot spot for each point drawn inside
 * the plot go into the Rendered result.
 */
#include "chartdir_p.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

using namespace chartdir_detail;

// ---------------------------------------------------------------- axis

void Axis::setLabelFormat(const char *format)
{
    m_format = QString::fromUtf8(format ? format : "");
}

TextBox *Axis::setLabels2(DoubleArray labels, const char *format)
{
    // The values are copied, so the caller's array may go away afterwards. A negative length
    // counts as empty.
    m_labels.assign(labels.data, labels.data + qMax(0, labels.len));
    // Set even for an empty list: the x axis then shows no labels at all, not its tick numbers.
    m_hasLabels = true;
    m_labelsFormat = QString::fromUtf8(format ? format : "");
    return &m_style;
}

void Axis::setTickDensity(int majorTickSpacing, int minorTickSpacing)
{
    // Kept at 1 or more because it is handed to niceScale as the tick spacing.
    m_majorSpacing = qBound(1, majorTickSpacing, 100000);
    m_minorSpacing = minorTickSpacing;
}

// Extensions are shares of the data span, added beyond its ends; the affinity says how readily the
// scale starts at zero. chooseYScale uses all three when no fixed scale is set.
void Axis::setAutoScale(double topExtension, double bottomExtension, double zeroAffinity)
{
    // Out-of-range values go to the nearest bound and non-finite ones to the default, so a top
    // extension of 25 becomes 10 while NaN becomes 0.1.
    auto sane = [](double v, double lo, double hi, double def) { return std::isfinite(v) ? qBound(lo, v, hi) : def; };
    m_topExt = sane(topExtension, 0, 10, 0.1);
    m_bottomExt = sane(bottomExtension, 0, 10, 0.1);
    m_zeroAffinity = sane(zeroAffinity, 0, 1, 0.8);
}

TextBox *Axis::setLabelStyle(const char *font, double fontSize, int fontColor, double fontAngle)
{
    m_style.setStyle(font, fontSize, fontColor, fontAngle);
    return &m_style;
}

void Axis::setWidth(int width)
{
    // A width of 0 makes paintChart leave out the axis line.
    m_width = qBound(0, width, 100);
}

// Equal or non-finite limits switch the axis back to automatic scaling. Limits in reverse order
// are swapped, so 100 and 0 give a scale from 0 to 100. The increment is stored unchecked and
// tested where it is used.
void Axis::setLinearScale(double lowerLimit, double upperLimit, double majorTickInc, double)
{
    m_fixed = std::isfinite(lowerLimit) && std::isfinite(upperLimit) && upperLimit != lowerLimit;
    m_fixLo = qMin(lowerLimit, upperLimit);
    m_fixHi = qMax(lowerLimit, upperLimit);
    m_fixStep = majorTickInc;
}

QString Axis::label(double v) const
{
    // A missing value (a sample time not yet taken) has no label.
    if (!isDataValue(v))
        return QString();
    // The format given with the labels takes precedence over the one from setLabelFormat; the
    // plain value is the fallback.
    const QString tmpl = !m_labelsFormat.isEmpty() ? m_labelsFormat
                         : !m_format.isEmpty()      ? m_format
                                                    : QStringLiteral("{value}");
    // "{value}" and "{label}" both insert the number; any other name is replaced by nothing.
    return fillTemplate(tmpl, [v](const QString &name, const QString &fmt) {
        return name == QLatin1String("value") || name == QLatin1String("label") ? formatNumber(v, fmt) : QString();
    });
}

void PlotArea::setBackground(int color, int altColor, int edgeColor)
{
    m_bg = color;
    m_alt = altColor;
    m_edge = edgeColor;
}

void PlotArea::setGridColor(int hGridColor, int vGridColor)
{
    m_hGrid = hGridColor;
    m_vGrid = vGridColor;
}

// ---------------------------------------------------------------- layers

void DataSet::setDataSymbol(int symbol, int size, int fillColor, int edgeColor, int lineWidth)
{
    m_symbol = symbol;
    // A size of 0 draws no symbol, but the point still gets its hot spot.
    m_symbolSize = qBound(0, size, 200);
    m_symbolFill = fillColor;
    m_symbolEdge = edgeColor;
    m_symbolLineWidth = qBound(0, lineWidth, 50);
}

Layer::~Layer() = default;

// Copies the data and returns a pointer that the layer owns. It stays valid when more sets are
// added, because the vector moves only the unique_ptr, not the DataSet behind it.
DataSet *Layer::addDataSet(DoubleArray data, int color, const char *name)
{
    auto d = std::make_unique<DataSet>();
    d->m_data.assign(data.data, data.data + qMax(0, data.len));
    d->m_color = color;
    d->m_name = QString::fromUtf8(name ? name : "");
    m_sets.push_back(std::move(d));
    return m_sets.back().get();
}

// ---------------------------------------------------------------- chart

XYChart::XYChart(int width, int height, int bgColor, int edgeColor, int raisedEffect)
    : BaseChart(width, height, bgColor, edgeColor, raisedEffect)
{
    // Default margins of 30 pixels at the left and bottom and 20 at the top and right: a 400 by
    // 300 chart gets a plot from 30 to 380 and from 20 to 270. The size stays at 1 or more even
    // for tiny charts.
    m_plot.m_x = 30;
    m_plot.m_y = 20;
    m_plot.m_w = qMax(1, width - 50);
    m_plot.m_h = qMax(1, height - 50);
}

XYChart::~XYChart() = default;

PlotArea *XYChart::setPlotArea(int x, int y, int width, int height, int bgColor, int altBgColor, int edgeColor,
                               int hGridColor, int vGridColor)
{
    m_plot.m_x = x;
    m_plot.m_y = y;
    // At least 1, because a plot's width and height serve as divisors when mouse positions are
    // turned into fractions.
    m_plot.m_w = qBound(1, width, 10000);
    m_plot.m_h = qBound(1, height, 10000);
    m_plot.setBackground(bgColor, altBgColor, edgeColor);
    m_plot.setGridColor(hGridColor, vGridColor);
    return &m_plot;
}

// Creates a layer of the wanted kind, owned by the chart; the returned pointer is only a reference
// to it. Without data the layer starts empty, and sets can be added through the pointer.
template <class L>
L *XYChart::addLayer(DoubleArray data, int color, const char *name)
{
    auto l = std::make_unique<L>();
    if (data.len > 0)
        l->addDataSet(data, color, name);
    L *raw = l.get();
    m_layers.push_back(std::move(l));
    return raw;
}

SplineLayer *XYChart::addSplineLayer(DoubleArray data, int color, const char *name)
{
    return addLayer<SplineLayer>(data, color, name);
}

LineLayer *XYChart::addLineLayer(DoubleArray data, int color, const char *name)
{
    return addLayer<LineLayer>(data, color, name);
}

namespace {

// Monotone cubic through the points (Fritsch-Carlson): the curve never swings beyond its neighbours.
void splinePath(QPainterPath &path, const std::vector<QPointF> &pts)
{
    // Needs at least one point, as the first is read before the count is checked. The points must
    // be in drawing order along x.
    const size_t n = pts.size();
    path.moveTo(pts[0]);
    if (n == 1)
        return;
    if (n == 2) {
        path.lineTo(pts[1]);
        return;
    }
    // d holds the slope of each segment and m the tangent at each point.
    std::vector<double> d(n - 1), m(n);
    for (size_t i = 0; i + 1 < n; ++i) {
        const double dx = pts[i + 1].x() - pts[i].x();
        // Two points in the same pixel column would divide by zero, so their segment counts as
        // flat.
        d[i] = dx != 0 ? (pts[i + 1].y() - pts[i].y()) / dx : 0;
    }
    m[0] = d[0];
    m[n - 1] = d[n - 2];
    // A zero product or a change of sign means a flat neighbour or a local peak or dip. The
    // tangent there must be level, or the curve would overshoot the point.
    for (size_t i = 1; i + 1 < n; ++i)
        m[i] = (d[i - 1] * d[i] <= 0) ? 0 : (d[i - 1] + d[i]) / 2;
    for (size_t i = 0; i + 1 < n; ++i) {
        if (d[i] == 0) {
            m[i] = m[i + 1] = 0;
            continue;
        }
        const double a = m[i] / d[i], b = m[i + 1] / d[i];
        const double s = a * a + b * b;
        // Tangents too steep for their segment would make the curve turn back, so both are scaled
        // down together. If they are 4 and 3 times the segment slope, s is 25 and t is 0.6, giving
        // 2.4 and 1.8, whose squares add up to 9.
        if (s > 9) {
            const double t = 3 / std::sqrt(s);
            m[i] = t * a * d[i];
            m[i + 1] = t * b * d[i];
        }
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        // A cubic with given end tangents has its Bézier control points a third of the way along
        // x, each on the tangent of its end point.
        const double h = (pts[i + 1].x() - pts[i].x()) / 3;
        path.cubicTo(QPointF(pts[i].x() + h, pts[i].y() + m[i] * h),
                     QPointF(pts[i + 1].x() - h, pts[i + 1].y() - m[i + 1] * h), pts[i + 1]);
    }
}

// Keeps pixel coordinates of values far outside the scale within what QPainter handles.
double clampPixel(double v)
{
    return std::isfinite(v) ? qBound(-1e6, v, 1e6) : 0;
}

} // namespace

// Sets the limits and step of the y axis, either from the fixed scale or from the data of all
// layers. Zero affinity example: with 0.8, data from 20 to 100 spans 80, more than 0.2 * 100, so
// the scale starts at 0. Data from 90 to 100 spans only 10 and keeps its distance from zero.
void XYChart::chooseYScale()
{
    Axis &a = m_y;
    if (a.m_fixed) {
        // niceScale is used only for its step here; the limits are put back to exactly the ones
        // asked for.
        Scale s = niceScale(a.m_fixLo, a.m_fixHi, m_plot.m_h, a.m_majorSpacing);
        s.lo = a.m_fixLo;
        s.hi = a.m_fixHi;
        // A step that would give more than 500 intervals is ignored in favour of the calculated
        // one: 0.1 on a range of 0 to 100 would need 1000.
        if (a.m_fixStep > 0 && std::isfinite(a.m_fixStep) && (s.hi - s.lo) / a.m_fixStep <= 500)
            s.step = a.m_fixStep;
        a.m_min = s.lo, a.m_max = s.hi, a.m_step = s.step;
        return;
    }
    double mn = 0, mx = 0;
    bool any = false;
    for (const auto &l : m_layers)
        for (const auto &d : l->m_sets)
            for (double v : d->m_data) {
                if (!isDataValue(v))
                    continue; // not-a-number, infinities and missing points leave the scale
                mn = any ? qMin(mn, v) : v;
                mx = any ? qMax(mx, v) : v;
                any = true;
            }
    // With nothing to measure, an ordinary range still lets the grid and labels be drawn.
    if (!any) {
        mn = 0;
        mx = 100;
    }
    // Zero affinity: start from zero when the data's own span is large enough compared with its distance from it.
    if (mn > 0 && (mx - mn) >= (1 - a.m_zeroAffinity) * mx)
        mn = 0;
    else if (mx < 0 && (mx - mn) >= (1 - a.m_zeroAffinity) * -mn)
        mx = 0;
    // Half the span, because mx - mn can overflow when huge values of opposite sign meet. A result
    // that is still not finite skips the extension.
    const double span = mx / 2 - mn / 2;
    if (mx > mn && std::isfinite(span)) {
        // An end resting on zero is not pushed past it. With a top extension of 0.1, data scaled
        // from 0 to 100 grows to 110 at the top and stays at 0 below.
        if (mx != 0 || mn == 0)
            mx += a.m_topExt * span * 2;
        if (mn != 0)
            mn -= a.m_bottomExt * span * 2;
    }
    const Scale s = niceScale(mn, mx, m_plot.m_h, a.m_majorSpacing);
    a.m_min = s.lo, a.m_max = s.hi, a.m_step = s.step;
}

// With a fixed x scale the index is a position on that scale. Otherwise the points are spread
// evenly from edge to edge, so 5 points on 400 pixels stand 100 apart.
double XYChart::xPixel(double index, int count) const
{
    if (m_x.m_fixed) {
        Scale s;
        s.lo = m_x.m_fixLo;
        s.hi = m_x.m_fixHi;
        return m_plot.m_x + s.fraction(index) * m_plot.m_w;
    }
    // A single point goes to the middle, which also avoids dividing by zero below.
    if (count <= 1)
        return m_plot.m_x + m_plot.m_w / 2.0;
    return m_plot.m_x + index * m_plot.m_w / double(count - 1);
}

// Pixels grow downwards while values grow upwards, hence the subtraction. The limits are those
// left by chooseYScale, so it must have run first.
double XYChart::yPixel(double v) const
{
    Scale s;
    s.lo = m_y.m_min;
    s.hi = m_y.m_max;
    return m_plot.m_y + m_plot.m_h - s.fraction(v) * m_plot.m_h;
}

void XYChart::paintChart(QPainter &p, Rendered &out)
{
    const QRect plot(m_plot.m_x, m_plot.m_y, m_plot.m_w, m_plot.m_h);
    out.plot = plot;
    chooseYScale();

    // The longest data set or label list decides the spacing, so every set shares the same x
    // positions.
    int count = m_x.m_hasLabels ? int(m_x.m_labels.size()) : 0;
    for (const auto &l : m_layers)
        for (const auto &d : l->m_sets)
            count = qMax(count, int(d->m_data.size()));

    if (isVisible(m_plot.m_bg))
        p.fillRect(plot, color(m_plot.m_bg));

    Scale ys;
    ys.lo = m_y.m_min, ys.hi = m_y.m_max, ys.step = m_y.m_step;
    const int yTicks = ys.count();

    // Grid.
    p.setRenderHint(QPainter::Antialiasing, false);
    if (isVisible(m_plot.m_hGrid)) {
        p.setPen(QPen(color(m_plot.m_hGrid), 1));
        for (int i = 0; i <= yTicks; ++i) {
            const int y = int(std::lround(yPixel(ys.at(i))));
            // Ticks outside the plot are skipped. The bottom edge is top + height, where yPixel
            // puts the lower limit.
            if (y >= plot.top() && y <= plot.top() + plot.height())
                p.drawLine(plot.left(), y, plot.left() + plot.width(), y);
        }
    }
    std::vector<double> xTicks;
    Scale xs;
    if (m_x.m_fixed) {
        xs = niceScale(m_x.m_fixLo, m_x.m_fixHi, m_plot.m_w, m_x.m_majorSpacing);
        if (m_x.m_fixStep > 0 && (m_x.m_fixHi - m_x.m_fixLo) / m_x.m_fixStep <= 500)
            xs.step = m_x.m_fixStep;
        // Moves the first tick to the first multiple of the step within the range: a lower limit
        // of 3 with step 5 starts at 5.
        xs.lo = std::ceil(m_x.m_fixLo / xs.step) * xs.step;
        for (int i = 0, n = xs.count(); i <= n; ++i)
            if (xs.at(i) <= m_x.m_fixHi)
                xTicks.push_back(xs.at(i));
    } else {
        for (int i = 0; i < count; ++i)
            xTicks.push_back(i);
    }
    if (isVisible(m_plot.m_vGrid)) {
        p.setPen(QPen(color(m_plot.m_vGrid), 1));
        for (double t : xTicks) {
            const int x = int(std::lround(xPixel(t, count)));
            p.drawLine(x, plot.top(), x, plot.top() + plot.height());
        }
    }
    if (isVisible(m_plot.m_edge) && m_plot.m_edge != -1) {
        p.setPen(color(m_plot.m_edge));
        p.setBrush(Qt::NoBrush);
        p.drawRect(plot);
    }
    if (m_x.m_width > 0) {
        p.setPen(QPen(color(Chart::LineColor), m_x.m_width));
        // QRect::bottomLeft lies at top + height - 1, so one pixel is added to reach the row of
        // the lower limit.
        p.drawLine(plot.bottomLeft() + QPoint(0, 1), plot.bottomRight() + QPoint(1, 1));
    }
    if (m_y.m_width > 0) {
        p.setPen(QPen(color(Chart::LineColor), m_y.m_width));
        p.drawLine(plot.topLeft(), plot.bottomLeft() + QPoint(0, 1));
    }
    p.setRenderHint(QPainter::Antialiasing, true);

    // Axis labels.
    {
        const QFont yf = font(m_y.m_style.m_style->font, m_y.m_style.m_style->size);
        const QFontMetricsF fm(yf);
        p.setFont(yf);
        p.setPen(color(m_y.m_style.m_style->color));
        for (int i = 0; i <= yTicks; ++i) {
            const double v = ys.at(i);
            const QString t = m_y.label(v);
            const double y = yPixel(v);
            const double w = fm.horizontalAdvance(t);
            // drawText wants the left end of the baseline. Subtracting the text width makes all
            // labels end 6 pixels before the plot, and half the ascent centres them on their tick.
            p.drawText(QPointF(plot.left() - 6 - w, y + fm.ascent() / 2 - 1), t);
        }
    }
    {
        const QFont xf = font(m_x.m_style.m_style->font, m_x.m_style.m_style->size);
        const QFontMetricsF fm(xf);
        p.setFont(xf);
        p.setPen(color(m_x.m_style.m_style->color));
        for (double t : xTicks) {
            // With given labels the tick serves as an index into them, and a tick beyond the list
            // gets no text.
            const int idx = int(t);
            const QString text = m_x.m_hasLabels ? (idx >= 0 && idx < int(m_x.m_labels.size())
                                                        ? m_x.label(m_x.m_labels[size_t(idx)])
                                                        : QString())
                                                 : m_x.label(t);
            if (text.isEmpty())
                continue;
            const double w = fm.horizontalAdvance(text);
            p.drawText(QPointF(xPixel(t, count) - w / 2, plot.top() + plot.height() + 6 + fm.ascent()), text);
        }
    }

    // Data.
    p.save();
    // Leaves a few pixels around the plot so that symbols on its edge are not cut in half.
    p.setClipRect(plot.adjusted(-4, -4, 5, 5));
    // Counts through all layers without restarting, so a hot spot's number identifies its set in
    // the whole chart.
    int setIndex = 0;
    for (const auto &l : m_layers) {
        for (const auto &d : l->m_sets) {
            const QColor lineColor = color(d->m_color, 0xFF000000u);
            // run is the current unbroken stretch of the line and is emptied at each gap; points
            // keeps every valid point with its original index for the symbols and hot spots.
            std::vector<QPointF> run;
            std::vector<std::pair<QPointF, int>> points;
            // Draws the stretch collected so far and always empties it. A single point between two
            // gaps makes no line and shows only through its symbol.
            auto flush = [&]() {
                if (run.size() >= 2 && isVisible(d->m_color) && l->m_lineWidth > 0) {
                    QPainterPath path;
                    if (l->m_spline) {
                        splinePath(path, run);
                    } else {
                        path.moveTo(run[0]);
                        for (size_t i = 1; i < run.size(); ++i)
                            path.lineTo(run[i]);
                    }
                    p.setPen(QPen(lineColor, l->m_lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                    p.setBrush(Qt::NoBrush);
                    // Lines stop at the plot area's sides; symbols may stand over its edges.
                    p.save();
                    // Exact at the sides but looser by the line width above and below, so a line
                    // along the top or bottom limit keeps its full thickness. save and restore
                    // bring back the wider clip.
                    p.setClipRect(plot.adjusted(0, -l->m_lineWidth, 1, l->m_lineWidth));
                    p.drawPath(path);
                    p.restore();
                }
                run.clear();
            };
            for (size_t i = 0; i < d->m_data.size(); ++i) {
                const double v = d->m_data[i];
                if (!isDataValue(v)) {
                    flush(); // a missing point breaks the line
                    continue;
                }
                const QPointF pt(clampPixel(xPixel(double(i), count)), clampPixel(yPixel(v)));
                run.push_back(pt);
                points.emplace_back(pt, int(i));
            }
            // The last stretch has no gap after it to trigger the drawing.
            flush();
            const int sz = d->m_symbolSize;
            // Symbols come after the set's lines so that they lie on top. Points outside the plot
            // get neither a symbol nor a hot spot.
            for (const auto &pp : points) {
                const QPointF pt = pp.first;
                const bool inside = plot.adjusted(-1, -1, 1, 1).contains(pt.toPoint());
                if (!inside)
                    continue;
                if (d->m_symbol != Chart::NoSymbol && sz > 0) {
                    const QRectF r(pt.x() - sz / 2.0, pt.y() - sz / 2.0, sz, sz);
                    p.setBrush(isVisible(d->m_symbolFill) ? QBrush(color(d->m_symbolFill)) : QBrush(Qt::NoBrush));
                    p.setPen(isVisible(d->m_symbolEdge) && d->m_symbolLineWidth > 0
                                 ? QPen(color(d->m_symbolEdge), d->m_symbolLineWidth)
                                 : QPen(Qt::NoPen));
                    if (d->m_symbol == Chart::CircleSymbol)
                        p.drawEllipse(r);
                    else
                        p.drawRect(r);
                }
                HotSpot h;
                // At least 4, so even a tiny or missing symbol offers a target 9 pixels wide; a
                // symbol of size 10 gets 6, which makes 13.
                const int half = qMax(4, sz / 2 + 1);
                h.rect = QRect(int(std::lround(pt.x())) - half, int(std::lround(pt.y())) - half, 2 * half + 1,
                               2 * half + 1);
                // Looked up by the original index, because points has no entries for missing
                // values and its own positions would not match the data.
                h.value = d->m_data[size_t(pp.second)];
                h.x = pp.second;
                h.dataSet = setIndex;
                h.dataSetName = d->m_name;
                if (m_x.m_hasLabels)
                    h.xLabel = size_t(pp.second) < m_x.m_labels.size() ? m_x.label(m_x.m_labels[size_t(pp.second)])
                                                                       : QString();
                else
                    h.xLabel = m_x.label(pp.second);
                out.hotSpots.push_back(h);
            }
            ++setIndex;
        }
    }
    p.restore();
}
