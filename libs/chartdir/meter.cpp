/*
 * Collects the settings of a round gauge and draws it when paintChart is handed a painter. The
 * setters only store values, so they work in any order before rendering, and bad limits or steps
 * are dealt with at drawing time. While painting, ticks turns a scale and step into values,
 * angleOf turns a value into an angle, and pointAt turns that angle and a radius into a pixel
 * position. Painting goes from back to front: background disc, colour bands, axis arc, ticks,
 * labels, then needles, so later parts cover earlier ones.
 */
#include "chartdir_p.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cmath>

using namespace chartdir_detail;

namespace {
// A step that would need more intervals than this gives no ticks at all, not a shortened list.
constexpr int kMaxTicks = 2000;
constexpr int kBandWidth = 8;
}

BaseMeter::BaseMeter(int w, int h, int bg, int edge, int raised) : BaseChart(w, h, bg, edge, raised)
{
    m_labelStyle.m_style->font = "arialbd.ttf";
    m_labelStyle.m_style->size = 8;
}

BaseMeter::~BaseMeter() = default;

// A step of 0 turns that kind of tick off, because ticks returns nothing for it; without major
// ticks there are no labels either.
void BaseMeter::setScale(double lowerLimit, double upperLimit, double majorTickInc, double minorTickInc,
                         double microTickInc)
{
    m_lo = lowerLimit;
    m_hi = upperLimit;
    m_major = majorTickInc;
    m_minor = minorTickInc;
    m_micro = microTickInc;
}

// The returned box is a member of the meter, so the caller must not delete it. Its colour also
// sets the tick colour.
TextBox *BaseMeter::setLabelStyle(const char *f, double fontSize, int fontColor, double fontAngle)
{
    m_labelStyle.setStyle(f, fontSize, fontColor, fontAngle);
    return &m_labelStyle;
}

void BaseMeter::setTickLength(int majorLen, int minorLen, int microLen)
{
    m_majorLen = majorLen;
    // The sign survives the scaling, so inward ticks stay inward: a major length of -12 gives -7
    // here and -3 for micro ticks.
    m_minorLen = minorLen == Chart::DefaultValue ? majorLen * 6 / 10 : minorLen;
    m_microLen = microLen == Chart::DefaultValue ? majorLen * 3 / 10 : microLen;
}

void BaseMeter::setLineWidth(int axisWidth, int majorTickWidth, int minorTickWidth, int microTickWidth)
{
    m_axisWidth = axisWidth;
    m_majorWidth = majorTickWidth;
    m_minorWidth = minorTickWidth;
    m_microWidth = microTickWidth;
}

// Stops alternate value, colour, value, as in 0, green, 60, red, 100. They are copied, replacing
// earlier ones, so the caller's array may go away afterwards.
void BaseMeter::addColorScale(DoubleArray colorStops, int, int, int, int, int edgeColor)
{
    m_stops.assign(colorStops.data, colorStops.data + qMax(0, colorStops.len));
    m_scaleEdge = edgeColor;
}

// The meter owns the pointer object. It is held by unique_ptr, so the returned address stays valid
// when more pointers are added.
MeterPointer *BaseMeter::addPointer(double value, int fillColor, int edgeColor)
{
    auto p = std::make_unique<MeterPointer>();
    p->m_value = value;
    p->m_fill = fillColor;
    p->m_edge = edgeColor;
    m_pointers.push_back(std::move(p));
    return m_pointers.back().get();
}

void MeterPointer::setColor(int fill, int edge)
{
    m_fill = fill;
    m_edge = edge;
}

std::vector<double> BaseMeter::ticks(double lo, double hi, double step)
{
    std::vector<double> out;
    // Writing the test as !(step > 0) also rejects NaN. Equal limits pass and give a single tick.
    if (!std::isfinite(lo) || !std::isfinite(hi) || !(step > 0) || !std::isfinite(step) || hi < lo)
        return out;
    // The small addition keeps the last tick when division rounds down: 0.3 / 0.1 comes out just
    // under 3, and floor alone would lose the tick at 0.3.
    const double n = std::floor((hi - lo) / step + 1e-9);
    // Finite limits can still overflow when subtracted, so this must come before the cast to int.
    if (!std::isfinite(n) || n > kMaxTicks)
        return out;
    for (int i = 0; i <= int(n); ++i)
        out.push_back(lo + step * i); // by index, so a step too small for the magnitude cannot stall
    return out;
}

AngularMeter::AngularMeter(int width, int height, int bgColor, int edgeColor, int raisedEffect)
    : BaseMeter(width, height, bgColor, edgeColor, raisedEffect)
{
    m_cx = width / 2;
    m_cy = height / 2;
    m_radius = qMin(width, height) / 2 - 2;
}

void AngularMeter::setMeter(int cx, int cy, int radius, double startAngle, double endAngle)
{
    m_cx = cx;
    m_cy = cy;
    m_radius = qBound(0, radius, 10000);
    // Unusable angles leave the previous sweep in place, while the new centre and radius still
    // apply. An end below the start is allowed and runs the scale anticlockwise.
    if (std::isfinite(startAngle) && std::isfinite(endAngle) && startAngle != endAngle) {
        m_start = startAngle;
        m_end = endAngle;
    }
}

void AngularMeter::addScaleBackground(int bgRadius, int fillColor, int edgeWidth, int edgeColor, int scaleRadius,
                                      double, double)
{
    m_hasScaleBg = true;
    m_bgRadius = qBound(0, bgRadius, 10000);
    m_bgFill = fillColor;
    m_bgEdgeWidth = qBound(0, edgeWidth, 100);
    m_bgEdge = edgeColor;
    m_scaleRadius = scaleRadius;
}

int AngularMeter::scaleRadius() const
{
    if (m_scaleRadius != Chart::DefaultValue && m_scaleRadius > 0)
        return m_scaleRadius;
    // Inside the background's edge, one pixel more for the anti-aliased rim.
    return qMax(1, m_radius - (m_hasScaleBg ? m_bgEdgeWidth : 0) - 1);
}

double AngularMeter::angleOf(double v) const
{
    // NaN is passed on so that the needle loop can recognise it and draw nothing.
    if (std::isnan(v))
        return v;
    if (!(m_hi > m_lo) || !std::isfinite(m_lo) || !std::isfinite(m_hi))
        return m_start;
    if (v <= m_lo)
        return m_start;
    if (v >= m_hi)
        return m_end;
    // With the default scale and sweep, 75 gives -135 + 270 * 0.75 = 67.5 degrees.
    return m_start + (m_end - m_start) * (v - m_lo) / (m_hi - m_lo);
}

QPointF AngularMeter::pointAt(double angleDeg, double radius) const
{
    const double a = qDegreesToRadians(angleDeg);
    // Sine goes with x and minus cosine with y because zero is at the top and screen y grows
    // downwards.
    return QPointF(m_cx + 0.5 + radius * std::sin(a), m_cy + 0.5 - radius * std::cos(a));
}

void AngularMeter::paintChart(QPainter &p, Rendered &out)
{
    const QPointF c(m_cx + 0.5, m_cy + 0.5);
    out.plot = QRect(m_cx - m_radius, m_cy - m_radius, 2 * m_radius, 2 * m_radius);
    if (m_hasScaleBg && (isVisible(m_bgFill) || (m_bgEdgeWidth > 0 && isVisible(m_bgEdge)))) {
        p.setBrush(isVisible(m_bgFill) ? QBrush(color(m_bgFill)) : QBrush(Qt::NoBrush));
        p.setPen(m_bgEdgeWidth > 0 && isVisible(m_bgEdge) ? QPen(color(m_bgEdge), m_bgEdgeWidth) : QPen(Qt::NoPen));
        // The pen straddles the outline, so half its width is taken off: radius 50 with a 4 pixel
        // edge draws at 48 and ends exactly at 50.
        const double r = m_bgRadius - m_bgEdgeWidth / 2.0;
        p.drawEllipse(c, r, r);
    }
    const int R = scaleRadius();
    const bool scaleOk = std::isfinite(m_lo) && std::isfinite(m_hi) && m_hi > m_lo;

    // Colour bands: each colour between the two stops around it, inside the scale radius.
    if (scaleOk && m_stops.size() >= 3) {
        // Odd entries are colours. The bound drops a final colour that has no closing stop.
        for (size_t i = 1; i + 1 < m_stops.size(); i += 2) {
            const double a0 = angleOf(m_stops[i - 1]);
            const double a1 = angleOf(m_stops[i + 1]);
            // angleOf clamps to the scale, so a band wholly beyond one end collapses to equal
            // angles and is skipped.
            if (!std::isfinite(a0) || !std::isfinite(a1) || a0 == a1)
                continue;
            // A colour with its top bit set exceeds int's range as a double; going through 64 bits
            // keeps its low 32 bits.
            const int code = int(qint64(m_stops[i]));
            if (!isVisible(code))
                continue;
            QPainterPath band;
            const QRectF outer(c.x() - R, c.y() - R, 2.0 * R, 2.0 * R);
            const double ri = R - kBandWidth;
            const QRectF inner(c.x() - ri, c.y() - ri, 2 * ri, 2 * ri);
            // Qt counts degrees from three o'clock anticlockwise.
            band.arcMoveTo(outer, 90 - a0);
            band.arcTo(outer, 90 - a0, -(a1 - a0));
            // The inner arc sweeps back the other way, and arcTo joins the two with a straight
            // edge, giving a ring segment.
            band.arcTo(inner, 90 - a1, a1 - a0);
            band.closeSubpath();
            p.setPen(isVisible(m_scaleEdge) && m_scaleEdge != -1 ? QPen(color(m_scaleEdge)) : QPen(Qt::NoPen));
            p.setBrush(color(code));
            p.drawPath(band);
        }
    }
    if (scaleOk && m_axisWidth > 0) {
        p.setPen(QPen(color(Chart::LineColor), m_axisWidth));
        p.setBrush(Qt::NoBrush);
        const QRectF outer(c.x() - R, c.y() - R, 2.0 * R, 2.0 * R);
        // drawArc takes sixteenths of a degree, anticlockwise: the default sweep becomes start
        // 3600, span -4320.
        p.drawArc(outer, int((90 - m_start) * 16), int(-(m_end - m_start) * 16));
    }
    // Without a usable scale, only the background disc has been drawn; ticks, labels and needles
    // are left out.
    if (!scaleOk)
        return;

    const std::vector<double> major = ticks(m_lo, m_hi, m_major);
    const std::vector<double> minor = ticks(m_lo, m_hi, m_minor);
    const std::vector<double> micro = ticks(m_lo, m_hi, m_micro);
    auto onGrid = [](double v, const std::vector<double> &grid, double step) {
        if (grid.empty())
            return false;
        // Position counted in grid steps; near a whole number means a coarser tick sits there.
        // With steps 10 and 5, value 10 gives 1 and is skipped, 15 gives 1.5 and is drawn. The
        // tolerance absorbs rounding differences between the two grids.
        const double k = (v - grid.front()) / step;
        return std::fabs(k - std::round(k)) < 1e-6;
    };
    const QColor tickColor = color(m_labelStyle.m_style->color, 0xFF333333u);
    auto drawTicks = [&](const std::vector<double> &vals, int len, int width, bool skipMinor, bool skipMajor) {
        if (len == 0 || width <= 0)
            return;
        p.setPen(QPen(tickColor, width, Qt::SolidLine, Qt::FlatCap));
        for (double v : vals) {
            if ((skipMajor && onGrid(v, major, m_major)) || (skipMinor && onGrid(v, minor, m_minor)))
                continue;
            const double a = angleOf(v);
            // A negative length points inwards from the scale radius.
            p.drawLine(pointAt(a, R), pointAt(a, R + len));
        }
    };
    drawTicks(micro, m_microLen, m_microWidth, true, true);
    drawTicks(minor, m_minorLen, m_minorWidth, false, true);
    drawTicks(major, m_majorLen, m_majorWidth, false, false);

    // Labels at the major ticks, inside inward ticks (outside outward ones).
    const QFont lf = font(m_labelStyle.m_style->font, m_labelStyle.m_style->size);
    const QFontMetricsF fm(lf);
    p.setFont(lf);
    p.setPen(color(m_labelStyle.m_style->color));
    for (double v : major) {
        const QString text = formatNumber(v, QString());
        const double tw = fm.horizontalAdvance(text), th = fm.ascent();
        const double a = qDegreesToRadians(angleOf(v));
        // Distance from the tick end to the label centre along the ray: half the label's extent that way.
        const double extent = std::fabs(std::sin(a)) * tw / 2 + std::fabs(std::cos(a)) * th / 2 + 2;
        const double r = m_majorLen < 0 ? R + m_majorLen - extent : R + m_majorLen + extent;
        const QPointF at = pointAt(angleOf(v), r);
        // drawText places the left end of the baseline, hence the shift from the label's centre by
        // half its width and half its ascent.
        p.drawText(QPointF(at.x() - tw / 2, at.y() + th / 2 - 1), text);
    }

    // Needles: from behind the pivot to short of the ticks; none for a value that is not a number.
    for (const auto &ptr : m_pointers) {
        const double a = angleOf(ptr->m_value);
        if (std::isnan(a))
            continue;
        // The absolute length keeps the needle equally short for inward and outward ticks: radius
        // 95 and length -10 give 83.
        const double tip = R - std::abs(m_majorLen) - 2;
        const double tail = R * 0.15;
        const double half = qMax(3.0, R * 0.06);
        QPolygonF needle;
        needle << pointAt(a, tip) << pointAt(a + 90, half) << pointAt(a + 180, tail) << pointAt(a - 90, half);
        const QColor fill = color(ptr->m_fill);
        p.setBrush(fill);
        // A default edge code falls back to the fill colour, while -1 draws no outline.
        p.setPen(ptr->m_edge == -1 ? QPen(Qt::NoPen) : QPen(color(ptr->m_edge, fill.rgba()), 1));
        p.drawPolygon(needle);
        p.drawEllipse(c, half + 2, half + 2);
    }
}
