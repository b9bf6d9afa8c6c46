/*
 * Works with a view port, the visible part of a chart, kept as fractions from 0 to 1 of the whole
 * range. ViewPortManager turns pixel drags, clicks and rectangles into new fractions; its drag and
 * zoom methods compute a wish and hand it to setPort, which clamps it and reports whether anything
 * changed. ImageMapHandler parses area tags into shapes once, then answers hit tests and attribute
 * lookups against the last area hit. ViewPortControlBase shows the same fractions as a rectangle
 * over another chart, and its mouse handlers must run as press, move, release because the press
 * records the geometry that later moves are measured from.
 */
#include "chartdir_p.h"

#include <QPolygon>

#include <cmath>
#include <cstring>

using namespace chartdir_detail;

namespace {
// Tolerance, in view port fractions, below which two positions or sizes count as equal.
constexpr double kEps = 1e-9;
// Pixels by which inExtendedPlotArea reaches beyond the plot area on each side.
constexpr int kExtendedMargin = 4;
// Distance in pixels, to either side of a view port edge, at which zoneAt still takes the mouse as
// being on that edge.
constexpr double kEdgeGrip = 4;

// Returns true for a ratio that cannot be used for zooming: zero, negative, infinite or not a
// number. A ratio of exactly 1 returns false and goes through the normal path.
bool sameRatio(double r)
{
    // Written as !(r > 0) because a comparison with NaN is false, so NaN ends up here as well.
    return !(r > 0) || !std::isfinite(r);
}
}

// ---------------------------------------------------------------- view-port manager

ViewPortManager::ViewPortManager() = default;
ViewPortManager::~ViewPortManager() = default;

void ViewPortManager::setChartMetrics(const char *metrics)
{
    // Cleared first, so that every early return below leaves an invalid rectangle, which the hit
    // tests, drags and zooms then refuse to work with.
    m_plot = QRect();
    if (!metrics)
        return;
    const QByteArray m(metrics);
    const int at = m.indexOf("plot:");
    if (at < 0)
        return;
    // Takes the text between "plot:" and the next semicolon, so "plot:30,20,400,200;more" gives x
    // 30, y 20, width 400 and height 200. Anything but four whole numbers is rejected.
    QList<QByteArray> parts = m.mid(at + 5).split(';').value(0).split(',');
    if (parts.size() != 4)
        return;
    int v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return;
    }
    if (v[2] > 0 && v[3] > 0)
        m_plot = QRect(v[0], v[1], v[2], v[3]);
}

// Stores the wished geometry, lets validateViewPort correct it, and compares the corrected result
// with the old one. A drag that pushes against the end of the range therefore returns false, since
// clamping brings back the same position.
bool ViewPortManager::setPort(double left, double top, double width, double height)
{
    const double l0 = m_left, t0 = m_top, w0 = m_width, h0 = m_height;
    m_left = left, m_top = top, m_width = width, m_height = height;
    validateViewPort();
    return std::fabs(m_left - l0) > kEps || std::fabs(m_top - t0) > kEps || std::fabs(m_width - w0) > kEps ||
           std::fabs(m_height - h0) > kEps;
}

// Brings both axes back to a valid state: limit in (0, 1], size between limit and 1, and position
// such that the port stays within 0 to 1. Call it after writing the members directly; setPort does
// so itself.
void ViewPortManager::validateViewPort()
{
    // The order matters, as each value is bounded by the one before it. The limit is passed by
    // reference too, so an unusable one is replaced for good.
    auto fix = [](double &pos, double &size, double &limit) {
        if (!std::isfinite(limit) || limit <= 0 || limit > 1)
            limit = 0.01;
        if (!std::isfinite(size) || size > 1)
            size = 1;
        if (size < limit)
            size = limit;
        if (!std::isfinite(pos))
            pos = 0;
        // The size is at most 1 here, so the upper bound cannot fall below 0, as qBound requires.
        // With size 0.25, a position of 0.9 is pulled back to 0.75.
        pos = qBound(0.0, pos, 1 - size);
    };
    fix(m_left, m_width, m_minWidth);
    fix(m_top, m_height, m_minHeight);
}

// The right and bottom edges belong to the area: a plot at x 30 with width 400 accepts 30 to 430,
// one column more than QRect::contains would.
bool ViewPortManager::inPlotArea(int x, int y) const
{
    return m_plot.isValid() && x >= m_plot.x() && x <= m_plot.x() + m_plot.width() && y >= m_plot.y() &&
           y <= m_plot.y() + m_plot.height();
}

bool ViewPortManager::inExtendedPlotArea(int x, int y) const
{
    return m_plot.isValid() && x >= m_plot.x() - kExtendedMargin &&
           x <= m_plot.x() + m_plot.width() + kExtendedMargin && y >= m_plot.y() - kExtendedMargin &&
           y <= m_plot.y() + m_plot.height() + kExtendedMargin;
}

// The tolerance makes a port that was clamped to its limit count as fully zoomed in. A direction
// other than horizontal or vertical asks whether either axis has room left.
bool ViewPortManager::canZoomIn(int direction) const
{
    const bool h = m_width > m_minWidth + kEps, v = m_height > m_minHeight + kEps;
    return direction == Chart::Horizontal ? h : direction == Chart::Vertical ? v : (h || v);
}

bool ViewPortManager::canZoomOut(int direction) const
{
    const bool h = m_width < 1 - kEps, v = m_height < 1 - kEps;
    return direction == Chart::Horizontal ? h : direction == Chart::Vertical ? v : (h || v);
}

// Remembers where the port stood when the drag began. dragTo measures from this point, so call
// this once before a series of dragTo calls.
void ViewPortManager::startDrag()
{
    m_dragLeft = m_left;
    m_dragTop = m_top;
}

// The deltas are totals since startDrag, not steps since the last call, so repeated calls do not
// add up rounding or clamping errors.
bool ViewPortManager::dragTo(int direction, int deltaX, int deltaY)
{
    if (!m_plot.isValid())
        return false;
    double left = m_left, top = m_top;
    // Subtracted because the content follows the mouse: pulling it to the right uncovers what lies
    // further left. With a plot 400 pixels wide and a port width of 0.5, a pull of 100 pixels
    // lowers the left edge by 0.125.
    if (direction != Chart::Vertical)
        left = m_dragLeft - double(deltaX) / m_plot.width() * m_width;
    if (direction != Chart::Horizontal)
        top = m_dragTop - double(deltaY) / m_plot.height() * m_height;
    return setPort(left, top, m_width, m_height);
}

// A ratio above 1 zooms in and one below 1 zooms out. Only the axes named by the direction change.
bool ViewPortManager::zoomAt(int direction, int x, int y, double ratio)
{
    if (!m_plot.isValid() || sameRatio(ratio))
        return false;
    double left = m_left, top = m_top, width = m_width, height = m_height;
    if (direction != Chart::Vertical) {
        // Turns the pixel into a position in the full range. It is computed from the old width,
        // before the new one takes effect.
        const double at = m_left + (x - m_plot.x()) / double(m_plot.width()) * m_width;
        width = qBound(m_minWidth, m_width / ratio, 1.0);
        left = at - width / 2; // the clicked point becomes the centre
    }
    if (direction != Chart::Horizontal) {
        const double at = m_top + (y - m_plot.y()) / double(m_plot.height()) * m_height;
        height = qBound(m_minHeight, m_height / ratio, 1.0);
        top = at - height / 2;
    }
    // Centring may push the port over an end of the range. A click at 0.1 with a new width of 0.5
    // asks for left -0.15, which setPort moves to 0, so the clicked point is then not in the
    // centre.
    return setPort(left, top, width, height);
}

// Zooms so that the dragged rectangle fills the plot area. The corners may come in any order and
// may lie outside the plot.
bool ViewPortManager::zoomTo(int direction, int x1, int y1, int x2, int y2)
{
    if (!m_plot.isValid())
        return false;
    double left = m_left, top = m_top, width = m_width, height = m_height;
    // Handles one axis and writes only its output arguments. For a plot at 30 with length 400 and
    // a full port, a drag from 130 to 230 gives size 100 / 400 = 0.25, centre 0.375 and position
    // 0.25.
    auto span = [](int a, int b, int lo, int len, double pos, double size, double limit, double &outPos,
                   double &outSize) {
        const int p1 = qBound(lo, qMin(a, b), lo + len), p2 = qBound(lo, qMax(a, b), lo + len);
        if (p2 - p1 < 1)
            return false; // an empty rectangle says nothing about where to zoom
        // A rectangle smaller than the zoom limit is widened to it; taking the position from the
        // centre afterwards keeps the selection in the middle.
        outSize = qMax(limit, (p2 - p1) / double(len) * size);
        const double centre = pos + ((p1 + p2) / 2.0 - lo) / len * size;
        outPos = centre - outSize / 2;
        return true;
    };
    // A failed span on either requested axis cancels the whole zoom. The results are still in
    // locals, so the port is untouched.
    if (direction != Chart::Vertical &&
        !span(x1, x2, m_plot.x(), m_plot.width(), m_left, m_width, m_minWidth, left, width))
        return false;
    if (direction != Chart::Horizontal &&
        !span(y1, y2, m_plot.y(), m_plot.height(), m_top, m_height, m_minHeight, top, height))
        return false;
    return setPort(left, top, width, height);
}

// Takes a separate ratio for each axis. An unusable ratio leaves its axis alone, and the call is
// refused only when both are unusable.
bool ViewPortManager::zoomAround(int x, int y, double xRatio, double yRatio)
{
    if (!m_plot.isValid() || (sameRatio(xRatio) && sameRatio(yRatio)))
        return false;
    double left = m_left, top = m_top, width = m_width, height = m_height;
    if (!sameRatio(xRatio)) {
        // The point under the mouse stays where it is.
        const double f = qBound(0.0, (x - m_plot.x()) / double(m_plot.width()), 1.0);
        // The fraction f is the mouse's place within the plot, and it must come out the same
        // before and after. With left 0.2, width 0.4 and f 0.5 the point is 0.4; a ratio of 2
        // gives width 0.2 and left 0.4 - 0.1 = 0.3. A mouse outside the plot uses the nearest
        // edge.
        const double at = m_left + f * m_width;
        width = qBound(m_minWidth, m_width / xRatio, 1.0);
        left = at - f * width;
    }
    if (!sameRatio(yRatio)) {
        const double f = qBound(0.0, (y - m_plot.y()) / double(m_plot.height()), 1.0);
        const double at = m_top + f * m_height;
        height = qBound(m_minHeight, m_height / yRatio, 1.0);
        top = at - f * height;
    }
    return setPort(left, top, width, height);
}

void ViewPortManager::commitPendingSyncAxis(BaseChart *)
{
    // Charts here draw their axes from the view port themselves; nothing waits to be synchronised.
}

// ---------------------------------------------------------------- image map

struct ImageMapHandler::Area {
    // Tells getHotSpot which test to apply once the bounding box matches.
    enum Shape { Rect, Circle, Poly } shape = Rect;
    // Bounding box for every shape. It is the quick first test, and for a rectangle the only one.
    QRect box;
    QPolygon poly;
    int cx = 0, cy = 0, r = 0;
    // Lower-cased names with decoded values in tag order, followed by the derived "path" and
    // "query". Since getValue returns the first match, attributes written in the tag come before
    // derived ones of the same name.
    std::vector<std::pair<QByteArray, QByteArray>> attrs;
};

namespace {

// Decodes in a single pass and never looks at its own output again, so "&amp;lt;" becomes "&lt;"
// and not "<". Entities it does not know stay as they were written.
QByteArray decodeEntities(const QByteArray &in)
{
    if (!in.contains('&'))
        return in;
    QByteArray out;
    out.reserve(in.size());
    int i = 0;
    while (i < in.size()) {
        const char c = in.at(i);
        const int semi = c == '&' ? in.indexOf(';', i) : -1;
        // A semicolon more than ten characters away is taken as unrelated text, which leaves a
        // lone ampersand as it is. The longest hexadecimal form of a code point, such as
        // "#x10FFFF", still fits.
        if (semi < 0 || semi - i > 10) {
            out += c;
            ++i;
            continue;
        }
        const QByteArray name = in.mid(i + 1, semi - i - 1);
        QByteArray rep;
        if (name == "amp")
            rep = "&";
        else if (name == "lt")
            rep = "<";
        else if (name == "gt")
            rep = ">";
        else if (name == "quot")
            rep = "\"";
        else if (name == "apos")
            rep = "'";
        else if (name.startsWith('#')) {
            bool ok = false;
            const uint code = name.startsWith("#x") || name.startsWith("#X") ? name.mid(2).toUInt(&ok, 16)
                                                                              : name.mid(1).toUInt(&ok, 10);
            // Zero is refused because it would end the C string that getValue hands out; values
            // above 0x10FFFF are not Unicode.
            if (ok && code > 0 && code <= 0x10FFFF) {
                const char32_t ch = code;
                rep = QString::fromUcs4(&ch, 1).toUtf8();
            }
        }
        // Copies only the ampersand and goes on with the next character, so the rest of an unknown
        // entity passes through unchanged.
        if (rep.isEmpty()) {
            out += c;
            ++i;
            continue;
        }
        out += rep;
        i = semi + 1;
    }
    return out;
}

// Reads "a,b,c" as ints; numbers out of any sensible pixel range make the area unusable.
bool readCoords(const QByteArray &text, std::vector<int> &out)
{
    // Fractions are accepted and rounded. An empty part fails too, so a trailing comma rejects the
    // list. The caller must ignore out after a false return, as it may hold the numbers read so
    // far.
    for (const QByteArray &part : text.split(',')) {
        bool ok = false;
        const double v = part.trimmed().toDouble(&ok);
        // This bound also keeps later integer sums in range, such as 2 * r + 1 for a circle's box.
        if (!ok || !std::isfinite(v) || std::fabs(v) > 1e7)
            return false;
        out.push_back(int(std::lround(v)));
    }
    return true;
}

} // namespace

// A tolerant scanner, not a full HTML parser: it looks for area tags, collects their attributes,
// then builds a shape from "shape" and "coords". Tags without usable coordinates are dropped and
// scanning goes on; a null map gives no areas.
ImageMapHandler::ImageMapHandler(const char *imageMap)
{
    if (!imageMap)
        return;
    const QByteArray text(imageMap);
    const int n = text.size();
    int pos = 0;
    while (pos < n) {
        // Next "<area" tag, case-insensitively.
        int start = -1;
        for (int i = pos; i + 5 <= n; ++i) {
            if (text.at(i) == '<' && qstrnicmp(text.constData() + i + 1, "area", 4) == 0) {
                start = i;
                break;
            }
        }
        if (start < 0)
            break;
        int i = start + 5;
        Area a;
        // Reads one attribute per round. Each round advances: if the key is empty, the current
        // character is '=', and the value branch steps over it.
        while (i < n && text.at(i) != '>') {
            // The slash is skipped with the blanks, so that "/>" does not produce an attribute.
            while (i < n && (text.at(i) == ' ' || text.at(i) == '\t' || text.at(i) == '\n' || text.at(i) == '\r' ||
                             text.at(i) == '/'))
                ++i;
            if (i >= n || text.at(i) == '>')
                break;
            const int ks = i;
            while (i < n && text.at(i) != '=' && text.at(i) != '>' && text.at(i) != ' ' && text.at(i) != '\t' &&
                   text.at(i) != '\n')
                ++i;
            const QByteArray key = text.mid(ks, i - ks).toLower();
            QByteArray value;
            if (i < n && text.at(i) == '=') {
                ++i;
                if (i < n && (text.at(i) == '"' || text.at(i) == '\'')) {
                    const char q = text.at(i++);
                    const int vs = i;
                    // Only the matching quote ends the value, so it may contain blanks, '>' or the
                    // other kind of quote. Without a closing quote it runs to the end of the text.
                    while (i < n && text.at(i) != q)
                        ++i;
                    value = text.mid(vs, i - vs);
                    if (i < n)
                        ++i;
                } else {
                    const int vs = i;
                    while (i < n && text.at(i) != ' ' && text.at(i) != '>' && text.at(i) != '\t' && text.at(i) != '\n')
                        ++i;
                    value = text.mid(vs, i - vs);
                }
            }
            if (!key.isEmpty())
                a.attrs.emplace_back(key, decodeEntities(value));
        }
        // Moved past the tag before its content is judged, so the continue statements below go on
        // to the next tag and not to the same one.
        pos = i < n ? i + 1 : n;

        // A missing shape means a rectangle, and an unknown one is treated as a rectangle too in
        // the last branch below.
        QByteArray shape = "rect", coords, href;
        for (const auto &kv : a.attrs) {
            if (kv.first == "shape")
                shape = kv.second.toLower();
            else if (kv.first == "coords")
                coords = kv.second;
            else if (kv.first == "href")
                href = kv.second;
        }
        std::vector<int> c;
        if (coords.isEmpty() || !readCoords(coords, c))
            continue;
        if (shape == "circle" || shape == "circ") {
            if (c.size() < 3 || c[2] < 0)
                continue;
            a.shape = Area::Circle;
            a.cx = c[0], a.cy = c[1], a.r = c[2];
            // The extra 1 includes both extremes: centre 10 and radius 3 cover 7 to 13.
            a.box = QRect(a.cx - a.r, a.cy - a.r, 2 * a.r + 1, 2 * a.r + 1);
        } else if (shape == "poly" || shape == "polygon") {
            // Three points are the least a polygon needs. An odd number left over at the end is
            // ignored by the loop.
            if (c.size() < 6)
                continue;
            a.shape = Area::Poly;
            for (size_t k = 0; k + 1 < c.size(); k += 2)
                a.poly << QPoint(c[k], c[k + 1]);
            a.box = a.poly.boundingRect();
        } else {
            if (c.size() < 4)
                continue;
            a.shape = Area::Rect;
            // The corners may come in any order, and the right and bottom coordinates are
            // exclusive. This QRect constructor takes an inclusive corner, hence the -1:
            // "10,20,30,40" covers x 10 to 29 and y 20 to 39. Equal coordinates give an empty box,
            // and the area is dropped.
            a.box = QRect(QPoint(qMin(c[0], c[2]), qMin(c[1], c[3])), QPoint(qMax(c[0], c[2]) - 1, qMax(c[1], c[3]) - 1));
            if (a.box.isEmpty())
                continue;
        }
        // Splits at the first question mark, after entities were decoded: "a.html?x=1&amp;y=2"
        // gives path "a.html" and query "x=1&y=2".
        const int q = href.indexOf('?');
        a.attrs.emplace_back("path", q < 0 ? href : href.left(q));
        a.attrs.emplace_back("query", q < 0 ? QByteArray() : href.mid(q + 1));
        m_areas.push_back(std::move(a));
    }
}

ImageMapHandler::~ImageMapHandler() = default;

// Returns the area's number counted from 1, or 0 for a miss, and remembers it for getValue. Where
// areas overlap, the one first in the map wins.
int ImageMapHandler::getHotSpot(int x, int y)
{
    m_current = 0;
    const QPoint pt(x, y);
    for (size_t i = 0; i < m_areas.size(); ++i) {
        const Area &a = m_areas[i];
        if (!a.box.contains(pt))
            continue;
        bool hit = true;
        if (a.shape == Area::Circle) {
            // Squared distances need 64 bits, since coordinates may reach ten million and their
            // squares do not fit an int.
            const qint64 dx = x - a.cx, dy = y - a.cy;
            hit = dx * dx + dy * dy <= qint64(a.r) * a.r;
        } else if (a.shape == Area::Poly) {
            hit = a.poly.containsPoint(pt, Qt::OddEvenFill);
        }
        if (hit) {
            m_current = int(i) + 1;
            break;
        }
    }
    return m_current;
}

// Reads from the area found by the last getHotSpot call and returns null after a miss or for an
// unknown key. The pointer refers to bytes held by this handler, so it must not outlive it.
const char *ImageMapHandler::getValue(const char *key) const
{
    if (m_current <= 0 || !key)
        return nullptr;
    const QByteArray k = QByteArray(key).toLower();
    for (const auto &kv : m_areas[size_t(m_current - 1)].attrs)
        if (kv.first == k)
            return kv.second.constData();
    return nullptr;
}

int ImageMapHandler::getHotSpotCount() const
{
    return int(m_areas.size());
}

// ---------------------------------------------------------------- navigator

ViewPortControlBase::ViewPortControlBase() = default;
ViewPortControlBase::~ViewPortControlBase() = default;

void ViewPortControlBase::setChart(BaseChart *c)
{
    m_chart = c;
    // A drag in progress was measured against the previous chart, so it is dropped.
    m_dragZone = -1;
}

void ViewPortControlBase::setViewPortManager(ViewPortManager *m)
{
    m_vpm = m;
    m_dragZone = -1;
}

QRectF ViewPortControlBase::plotRect()
{
    if (!m_chart)
        return QRectF();
    return QRectF(m_chart->rendered()->plot);
}

// Converts the fractions to chart pixels; zoneAt and paintViewPort both rely on it. A plot at 30
// with width 400, port left 0.25 and width 0.5, gives a rectangle from 130 to 330. It is empty
// while the chart or manager is not set.
QRectF ViewPortControlBase::portRect()
{
    const QRectF plot = plotRect();
    if (!m_vpm || plot.isEmpty())
        return QRectF();
    // Only the zoomable directions are narrowed; the other spans the whole plot area.
    double l = plot.left(), w = plot.width(), t = plot.top(), h = plot.height();
    if (m_zoomDir != Chart::Vertical) {
        l = plot.left() + m_vpm->getViewPortLeft() * plot.width();
        w = m_vpm->getViewPortWidth() * plot.width();
    }
    if (m_zoomDir != Chart::Horizontal) {
        t = plot.top() + m_vpm->getViewPortTop() * plot.height();
        h = m_vpm->getViewPortHeight() * plot.height();
    }
    return QRectF(l, t, w, h);
}

// Tells which part of the port lies under the mouse: a keypad digit for an edge or corner, 5 for
// the inside, 0 for none. Corners are tested before edges, because a corner satisfies both edge
// tests. On a port so narrow that both sides are in reach, the left one wins.
int ViewPortControlBase::zoneAt(double x, double y)
{
    const QRectF r = portRect();
    if (r.isEmpty())
        return 0;
    const bool hz = m_zoomDir != Chart::Vertical, vt = m_zoomDir != Chart::Horizontal;
    const bool inX = x >= r.left() - kEdgeGrip && x <= r.right() + kEdgeGrip;
    const bool inY = y >= r.top() - kEdgeGrip && y <= r.bottom() + kEdgeGrip;
    if (!inX || !inY)
        return 0;
    const bool left = hz && std::fabs(x - r.left()) <= kEdgeGrip, right = hz && std::fabs(x - r.right()) <= kEdgeGrip;
    const bool top = vt && std::fabs(y - r.top()) <= kEdgeGrip, bottom = vt && std::fabs(y - r.bottom()) <= kEdgeGrip;
    // Keypad positions: 7 8 9 / 4 5 6 / 1 2 3.
    if (top && left)
        return 7;
    if (top && right)
        return 9;
    if (bottom && left)
        return 1;
    if (bottom && right)
        return 3;
    if (left)
        return 4;
    if (right)
        return 6;
    if (top)
        return 8;
    if (bottom)
        return 2;
    // The earlier test allowed the grip margin on both axes. A point in that margin beside an edge
    // that cannot be dragged is outside after all.
    return r.contains(QPointF(x, y)) ? 5 : 0;
}

// The request flags describe a single mouse event. Each handler clears them on entry, so read them
// before passing on the next event.
void ViewPortControlBase::clearRequests()
{
    m_repaint = m_updateChart = m_updateImageMap = false;
}

bool ViewPortControlBase::isOnPlotArea(double x, double y)
{
    const QRectF plot = plotRect();
    return !plot.isEmpty() && x >= plot.left() && x <= plot.right() && y >= plot.top() && y <= plot.bottom();
}

// Starts a drag and returns true if the press hit the port or the plot area around it. Otherwise
// no drag is active afterwards.
bool ViewPortControlBase::handleMouseDown(double x, double y)
{
    clearRequests();
    m_dragZone = -1;
    m_moved = false;
    if (!m_vpm || !m_chart)
        return false;
    int zone = zoneAt(x, y);
    if (zone == 0 && isOnPlotArea(x, y)) {
        // A press beside the view port brings the view port there, then drags it.
        const QRectF plot = plotRect(), r = portRect();
        double left = m_vpm->getViewPortLeft(), top = m_vpm->getViewPortTop();
        // Puts the centre of the port under the mouse: a press at three quarters of the plot with
        // a port width of 0.5 gives left 0.5. validateViewPort then pulls back a port that sticks
        // out.
        if (m_zoomDir != Chart::Vertical)
            left = (x - plot.left()) / plot.width() - m_vpm->getViewPortWidth() / 2;
        if (m_zoomDir != Chart::Horizontal)
            top = (y - plot.top()) / plot.height() - m_vpm->getViewPortHeight() / 2;
        m_vpm->setViewPortLeft(left);
        m_vpm->setViewPortTop(top);
        m_vpm->validateViewPort();
        Q_UNUSED(r);
        m_updateChart = m_repaint = true;
        // The jump itself counts as movement, so a press and release without any motion still
        // makes handleMouseUp ask for an update.
        m_moved = true;
        paintViewPort();
        zone = 5;
    }
    if (zone == 0)
        return false;
    m_dragZone = zone;
    m_pressX = x;
    m_pressY = y;
    // Taken after a possible jump, so the drag continues from the port's new place.
    m_startLeft = m_vpm->getViewPortLeft();
    m_startTop = m_vpm->getViewPortTop();
    m_startWidth = m_vpm->getViewPortWidth();
    m_startHeight = m_vpm->getViewPortHeight();
    m_cursor = zone;
    return true;
}

// Returns true only when the port really changed. Without an active drag it just updates the
// cursor code.
bool ViewPortControlBase::handleMouseMove(double x, double y, bool isDragging)
{
    clearRequests();
    if (!m_vpm || !m_chart) {
        m_cursor = 0;
        return false;
    }
    if (m_dragZone < 0 || !isDragging) {
        m_cursor = m_dragZone > 0 ? m_dragZone : zoneAt(x, y);
        return false;
    }
    const QRectF plot = plotRect();
    if (plot.isEmpty())
        return false;
    // Movement since the press, as fractions of the whole range. It is added here, unlike in
    // dragTo, because the mouse moves the port itself and not the content beneath it.
    const double dx = (x - m_pressX) / plot.width(), dy = (y - m_pressY) / plot.height();
    double l = m_startLeft, t = m_startTop, w = m_startWidth, h = m_startHeight;
    const double minW = m_vpm->getZoomInWidthLimit(), minH = m_vpm->getZoomInHeightLimit();
    const int z = m_dragZone;
    // Moving the whole port obeys the scroll direction; the edges were already limited by the zoom
    // direction in zoneAt.
    if (z == 5) {
        if (m_scrollDir != Chart::Vertical)
            l = qBound(0.0, m_startLeft + dx, 1 - w);
        if (m_scrollDir != Chart::Horizontal)
            t = qBound(0.0, m_startTop + dy, 1 - h);
    } else {
        const double right = m_startLeft + m_startWidth, bottom = m_startTop + m_startHeight;
        if (z == 4 || z == 7 || z == 1) {
            // The opposite edge stays fixed. With a start at 0.2, width 0.4 and minimum 0.1, the
            // left edge may go from 0 to 0.5, and the width is always 0.6 minus the left edge.
            l = qBound(0.0, m_startLeft + dx, right - minW);
            w = right - l;
        }
        // Here the left edge is fixed, so only the width changes, up to the end of the range.
        if (z == 6 || z == 9 || z == 3)
            w = qBound(minW, m_startWidth + dx, 1 - m_startLeft);
        if (z == 8 || z == 7 || z == 9) {
            t = qBound(0.0, m_startTop + dy, bottom - minH);
            h = bottom - t;
        }
        if (z == 2 || z == 1 || z == 3)
            h = qBound(minH, m_startHeight + dy, 1 - m_startTop);
    }
    const bool changed = std::fabs(l - m_vpm->getViewPortLeft()) > kEps || std::fabs(t - m_vpm->getViewPortTop()) > kEps ||
                         std::fabs(w - m_vpm->getViewPortWidth()) > kEps ||
                         std::fabs(h - m_vpm->getViewPortHeight()) > kEps;
    m_cursor = z;
    if (!changed)
        return false;
    m_vpm->setViewPortLeft(l);
    m_vpm->setViewPortTop(t);
    m_vpm->setViewPortWidth(w);
    m_vpm->setViewPortHeight(h);
    // Runs once all four values are in place, because it clamps the position against the size.
    m_vpm->validateViewPort();
    m_moved = true;
    paintViewPort();
    m_repaint = m_updateChart = true;
    return true;
}

bool ViewPortControlBase::handleMouseUp(double x, double y)
{
    clearRequests();
    // A press on the port released without a change is not a finished drag and requests nothing.
    const bool wasDragging = m_dragZone > 0 && m_moved;
    m_dragZone = -1;
    m_moved = false;
    m_cursor = zoneAt(x, y);
    if (wasDragging) {
        // The move is over: the viewer may now rebuild what it skipped while dragging.
        m_updateImageMap = true;
        m_updateChart = true;
    }
    return wasDragging;
}

void ViewPortControlBase::paintViewPort()
{
    if (!m_chart)
        return;
    DrawArea *d = m_chart->initDynamicLayer();
    const QRectF plot = plotRect();
    const QRectF r = portRect();
    if (plot.isEmpty() || r.isEmpty())
        return;
    // Everything outside the view port is dimmed; the view port gets a frame.
    const int shade = static_cast<int>(0x80C0C0C0u);
    const int pl = int(plot.left()), pt = int(plot.top()), pr = int(plot.right()), pb = int(plot.bottom());
    // The port's edges are rounded to whole pixels, so that the strips and the frame below meet
    // without gaps.
    const int rl = int(std::lround(r.left())), rt = int(std::lround(r.top()));
    const int rr = int(std::lround(r.right())), rb = int(std::lround(r.bottom()));
    // The side strips take the full height, while the top and bottom ones span only the port's
    // width. Thus no pixel is shaded twice.
    if (rl > pl)
        d->rect(pl, pt, rl - 1, pb, -1, shade);
    if (rr < pr)
        d->rect(rr + 1, pt, pr, pb, -1, shade);
    if (rt > pt)
        d->rect(rl, pt, rr, rt - 1, -1, shade);
    if (rb < pb)
        d->rect(rl, rb + 1, rr, pb, -1, shade);
    // Two outlines, one pixel apart, make the frame thicker.
    d->rect(rl, rt, rr, rb, 0x000000, -1);
    d->rect(rl + 1, rt + 1, rr - 1, rb - 1, 0x000000, -1);
}

// All values travel as double, the request flags as 0 or 1. An unknown id gives 0.
double ViewPortControlBase::getProperty(int id) const
{
    switch (id) {
    case ZoomDirection: return m_zoomDir;
    case ScrollDirection: return m_scrollDir;
    case CursorCode: return m_cursor;
    case NeedRepaint: return m_repaint;
    case NeedUpdateChart: return m_updateChart;
    case NeedUpdateImageMap: return m_updateImageMap;
    default: return 0;
    }
}

void ViewPortControlBase::setProperty(int id, double value)
{
    // Converting NaN or infinity to int is undefined in C++, so they become 0 first. Ids other
    // than the two directions are ignored, which leaves the cursor code and the flags read-only
    // here.
    const int v = std::isfinite(value) ? int(value) : 0;
    switch (id) {
    case ZoomDirection: m_zoomDir = v; break;
    case ScrollDirection: m_scrollDir = v; break;
    default: break;
    }
}
