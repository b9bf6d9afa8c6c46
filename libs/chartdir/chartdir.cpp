/*
 * Paints charts and their texts with QPainter and hands them out as PNG or BMP bytes, HTML image
 * maps and metrics strings. BaseChart paints on the first call that needs a result and keeps it in
 * a shared Rendered, which later calls reuse, so texts and settings must be in place before that
 * call. A ChartRef shares the same Rendered and can outlive the chart. DrawArea draws afterwards
 * into the base image or the dynamic layer, and encode() merges the two. The helpers before them
 * turn chart times, colour codes, number formats, templates and axis ranges into what the painting
 * needs.
 */
#include "chartdir_p.h"

#include <QBuffer>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

#include <cmath>
#include <mutex>

using namespace chartdir_detail;

// ---------------------------------------------------------------- time

namespace {
const QDate &epoch()
{
    static const QDate d(1, 1, 1);
    return d;
}
}

// Counts seconds from 0001-01-01 00:00. Only the date is checked, an invalid one giving NoValue;
// the clock parts are simply added, so hour 25 on 0001-01-02 gives 86400 + 90000 = 176400.
double Chart::chartTime(int y, int m, int d, int h, int n, int s)
{
    const QDate date(y, m, d);
    if (!date.isValid())
        return Chart::NoValue;
    return double(epoch().daysTo(date)) * 86400.0 + h * 3600.0 + n * 60.0 + s;
}

// Goes from Unix seconds through the local calendar date and clock time, so the result follows the
// machine's time zone, daylight saving included.
double Chart::chartTime2(int t)
{
    const QDateTime local = QDateTime::fromSecsSinceEpoch(t, Qt::LocalTime);
    const QTime tm = local.time();
    return chartTime(local.date().year(), local.date().month(), local.date().day(), tm.hour(), tm.minute(),
                     tm.second());
}

// ---------------------------------------------------------------- colours and fonts

QColor chartdir_detail::color(int code, QRgb defaultArgb)
{
    if (code == Chart::DefaultValue)
        return QColor::fromRgba(defaultArgb);
    const quint32 u = static_cast<quint32>(code);
    // Codes 0xFFFF0000 to 0xFFFF00FF are palette indices, not colours with a transparency byte.
    // Index 0 is white, 1 and 2 are black, and the others wrap through the twelve data colours:
    // index 15 takes entry 15 % 12 = 3, which is 0xFFFF00.
    if ((u >> 16) == 0xFFFFu && (u & 0xFFFFu) < 0x100u) {
        switch (u & 0xFFu) {
        case 0: return QColor(255, 255, 255);
        case 1: return QColor(0, 0, 0);
        case 2: return QColor(0, 0, 0);
        default: {
            static const QRgb data[] = {0xFF3333, 0x33FF33, 0x6666FF, 0xFFFF00, 0xFF66FF, 0x99FFFF, 0xFFCC33,
                                        0xCCCCCC, 0xCC9999, 0x339966, 0x999933, 0xCC3300};
            return QColor(QRgb(0xFF000000u | data[(u & 0xFFu) % (sizeof data / sizeof *data)]));
        }
        }
    }
    // The top byte of a code is transparency, the reverse of Qt's alpha: 0x80FF0000 becomes red
    // with alpha 255 - 128 = 127, and 0x00FF0000 is opaque red.
    QColor c(QRgb(u & 0xFFFFFFu));
    c.setAlpha(255 - int(u >> 24));
    return c;
}

bool chartdir_detail::isVisible(int code)
{
    if (code == Chart::DefaultValue)
        return true;
    const quint32 u = static_cast<quint32>(code);
    // Palette codes also have 0xFF in their top byte and would pass for fully transparent below,
    // so they are accepted first.
    if ((u >> 16) == 0xFFFFu && (u & 0xFFFFu) < 0x100u)
        return true;
    return (u >> 24) != 0xFFu;
}

namespace {
QString sansFamily()
{
    static QString family;
    static std::once_flag once;
    // Runs once per process. All the files found are registered, so that bold and italic have
    // faces of their own, but the first family name wins; without one the DejaVu Sans name is
    // used.
    std::call_once(once, [] {
        static const char *const files[] = {
            "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
            "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
            "/usr/share/fonts/truetype/liberation2/LiberationSans-Italic.ttf",
            "/usr/share/fonts/truetype/liberation2/LiberationSans-BoldItalic.ttf",
            "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
            "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
            "/usr/share/fonts/truetype/liberation/LiberationSans-Italic.ttf",
            "/usr/share/fonts/truetype/liberation/LiberationSans-BoldItalic.ttf",
        };
        for (const char *f : files) {
            if (!QFile::exists(QString::fromLatin1(f)))
                continue;
            const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(f));
            if (id >= 0 && family.isEmpty() && !QFontDatabase::applicationFontFamilies(id).isEmpty())
                family = QFontDatabase::applicationFontFamilies(id).first();
        }
        if (family.isEmpty())
            family = QStringLiteral("DejaVu Sans");
    });
    return family;
}
}

QFont chartdir_detail::font(const QByteArray &fontFile, double sizePt)
{
    QFont f(sansFamily());
    const QByteArray name = fontFile.toLower();
    // "arialbd.ttf" bold, "ariali.ttf" italic, "arialbi.ttf" both; anything else regular.
    const QByteArray stem = name.endsWith(".ttf") ? name.left(name.size() - 4) : name;
    const bool bold = stem.endsWith("bd") || stem.endsWith("bi") || stem.endsWith("bold");
    const bool italic = stem.endsWith("i") || stem.endsWith("italic");
    f.setBold(bold);
    f.setItalic(italic);
    // Written as a negated comparison so that NaN falls back to 8 points as well.
    if (!(sizePt > 0) || !std::isfinite(sizePt))
        sizePt = 8;
    // One point is 4/3 pixel at 96 dpi, so 8 points give 10.67, rounded to 11 pixels. The lower
    // bound matters because Qt refuses a pixel size of 0.
    f.setPixelSize(qBound(1, int(std::lround(sizePt * 4.0 / 3.0)), 500));
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// ---------------------------------------------------------------- formatting

bool chartdir_detail::isDataValue(double v)
{
    return std::isfinite(v) && v != Chart::NoValue;
}

QString chartdir_detail::htmlEscape(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '\'': out += QLatin1String("&#39;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        default: out += c;
        }
    }
    return out;
}

// A leading digit rules a date out, which keeps "2" a count of decimals. Otherwise a single h, n
// or s is enough, while y, m and d have to be doubled.
bool chartdir_detail::isDateFormat(const QString &format)
{
    static const QRegularExpression re(QStringLiteral("yy|mm|dd|hh|nn|ss|[hns]"));
    return !format.isEmpty() && !format.at(0).isDigit() && re.match(format).hasMatch();
}

QString chartdir_detail::formatNumber(double v, const QString &format)
{
    if (!std::isfinite(v))
        return std::isnan(v) ? QStringLiteral("NaN") : (v > 0 ? QStringLiteral("Inf") : QStringLiteral("-Inf"));
    if (!format.isEmpty()) {
        bool ok = false;
        const int decimals = format.toInt(&ok);
        // With format "2", 3.14159 gives "3.14". From 1e15 on the same format means three
        // significant digits, so that a huge value does not print as a long row of digits.
        if (ok && decimals >= 0 && decimals <= 15) {
            if (std::fabs(v) < 1e15)
                return QString::number(v, 'f', decimals);
            return QString::number(v, 'g', decimals + 1);
        }
        if (isDateFormat(format))
            return formatChartTime(v, format);
    }
    // Whole numbers print without a fraction, and the bound keeps the cast within qint64. The rest
    // get six significant digits: 1234.5678 gives 1234.57.
    if (std::fabs(v) < 1e15 && v == std::floor(v))
        return QString::number(qint64(v));
    return QString::number(v, 'g', 6);
}

QString chartdir_detail::formatChartTime(double t, const QString &format)
{
    // Chart time counts seconds since 0001-01-01; beyond year 9999 it is not a time.
    if (!std::isfinite(t) || t == Chart::NoValue || t < 0 || t > 3.2e11)
        return QString();
    // Splits the time into whole days and seconds of the day: 90061 is one day and 3661 seconds,
    // so 0001-01-02 01:01:01.
    const double secs = std::floor(t);
    const qint64 days = qint64(secs / 86400.0);
    const int tod = int(secs - double(days) * 86400.0);
    const QDate d = epoch().addDays(days);
    const int h = tod / 3600, n = tod / 60 % 60, s = tod % 60;
    QString out;
    int i = 0;
    const int len = format.size();
    // Counts how often the letter at i repeats, which selects the form: in March "m" gives 3, "mm"
    // gives 03 and "mmm" gives Mar. Minutes are written with n because m is the month. Characters
    // that are no field are copied as they stand.
    auto run = [&](QChar c) {
        int k = i;
        while (k < len && format.at(k) == c)
            ++k;
        return k - i;
    };
    while (i < len) {
        const QChar c = format.at(i);
        const int r = run(c);
        auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
        switch (c.unicode()) {
        case 'y': out += r >= 4 ? QString::number(d.year()) : two(d.year() % 100); i += r; break;
        case 'm':
            if (r >= 3)
                out += QLocale::c().monthName(d.month(), QLocale::ShortFormat);
            else
                out += r == 2 ? two(d.month()) : QString::number(d.month());
            i += r;
            break;
        case 'd': out += r >= 2 ? two(d.day()) : QString::number(d.day()); i += r; break;
        case 'h': out += r >= 2 ? two(h) : QString::number(h); i += r; break;
        case 'n': out += r >= 2 ? two(n) : QString::number(n); i += r; break;
        case 's': out += r >= 2 ? two(s) : QString::number(s); i += r; break;
        default: out += c; ++i;
        }
    }
    return out;
}

// Replaces each {name} or {name|format} by what field() returns and copies the rest; a field
// callback that formats numbers turns {value|2} into "3.14" for 3.14159. Inserted text is not
// scanned again, and an opening brace without a closing one leaves the remainder as it is.
QString chartdir_detail::fillTemplate(const QString &tmpl,
                                      const std::function<QString(const QString &, const QString &)> &field)
{
    QString out;
    int i = 0;
    while (i < tmpl.size()) {
        const int open = tmpl.indexOf(QLatin1Char('{'), i);
        if (open < 0) {
            out += tmpl.midRef(i);
            break;
        }
        const int close = tmpl.indexOf(QLatin1Char('}'), open + 1);
        if (close < 0) {
            out += tmpl.midRef(i);
            break;
        }
        out += tmpl.midRef(i, open - i);
        const QString inner = tmpl.mid(open + 1, close - open - 1);
        const int bar = inner.indexOf(QLatin1Char('|'));
        const QString name = (bar < 0 ? inner : inner.left(bar)).trimmed();
        const QString fmt = bar < 0 ? QString() : inner.mid(bar + 1);
        out += field(name, fmt);
        i = close + 1;
    }
    return out;
}

// Removes the markup tags, two of whose parts have an effect: br becomes a line break, and width=
// sets a least width, the largest one winning. A tag holding "br,width=40" between A and B gives
// two lines and a width of 40. A tag that is not closed stays in the text.
QString chartdir_detail::stripMarkup(const QString &text, int *minWidth)
{
    QString out;
    int width = 0;
    int i = 0;
    while (i < text.size()) {
        const int open = text.indexOf(QLatin1String("<*"), i);
        if (open < 0) {
            out += text.midRef(i);
            break;
        }
        const int close = text.indexOf(QLatin1String("*>"), open + 2);
        if (close < 0) {
            out += text.midRef(i);
            break;
        }
        out += text.midRef(i, open - i);
        const QString tag = text.mid(open + 2, close - open - 2);
        for (const QString &part : tag.split(QLatin1Char(','))) {
            const QString p = part.trimmed();
            if (p.startsWith(QLatin1String("width=")))
                width = qMax(width, qBound(0, p.mid(6).toInt(), 10000));
            else if (p == QLatin1String("br"))
                out += QLatin1Char('\n');
        }
        i = close + 2;
    }
    if (minWidth)
        *minWidth = width;
    return out;
}

// ---------------------------------------------------------------- scales

int Scale::count() const
{
    if (!(step > 0) || !std::isfinite(step))
        return 0;
    // Each end is halved before the subtraction, so that the span stays finite even when lo and hi
    // lie near opposite limits of a double.
    const double n = (hi / 2 - lo / 2) / step * 2;
    if (!std::isfinite(n) || n < 0)
        return 0;
    // The small addition keeps a quotient like 4.9999999999 from losing an interval when it is cut
    // to an integer; the cap holds the count to 1000.
    return int(qMin(n + 1e-9, 1000.0));
}

double Scale::fraction(double v) const
{
    const double span = hi / 2 - lo / 2;
    // An empty span puts its values in the middle. Otherwise nothing is clamped: a value outside
    // lo to hi gives a fraction below 0 or above 1.
    if (!(span > 0))
        return 0.5;
    return (v / 2 - lo / 2) / span;
}

// Chooses round axis ends and a round step for the data range mn to mx. For 0 to 97 on 200 pixels
// with a spacing of 40 there are 5 intervals, a raw step of 19.4 and a magnitude of 10; step 20
// gives 0 to 100 with ticks exactly 40 pixels apart and wins. Ends that are not finite give a
// plain 0 to 10.
Scale chartdir_detail::niceScale(double mn, double mx, int pixels, int spacing)
{
    Scale s;
    if (!std::isfinite(mn) || !std::isfinite(mx)) {
        s.lo = 0, s.hi = 10, s.step = 5;
        return s;
    }
    if (mn > mx)
        std::swap(mn, mx);
    if (mn == mx) {
        // One value: a span around it (a double of 1e20 plus 1 is still 1e20).
        if (mn == 0) {
            mx = 1;
        } else {
            const double pad = std::fabs(mn) * 0.1;
            mn -= pad;
            mx += pad;
        }
    }
    const int intervals = qMax(1, pixels / qMax(1, spacing));
    const double span = mx / 2 - mn / 2; // half the range: stays finite near the double range
    double raw = span / intervals * 2;
    // A step that vanishes or overflows cannot be rounded through powers of ten, so the scale
    // keeps the data's own ends.
    if (!(raw > 0) || !std::isfinite(raw)) {
        s.lo = mn, s.hi = mx, s.step = span / intervals;
        return s;
    }
    // Of the round steps near the raw one, the one whose ticks come closest to `spacing` pixels apart.
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    static const double nice[] = {0.5, 1, 2, 2.5, 5, 10, 20};
    double best = -1;
    for (double m : nice) {
        const double step = m * mag;
        // Both ends are rounded outwards to whole steps, so the data stays inside the scale.
        const double lo = std::floor(mn / step) * step;
        const double hi = std::ceil(mx / step) * step;
        if (!std::isfinite(lo) || !std::isfinite(hi) || !(hi > lo) || !(step > 0))
            continue;
        const double n = (hi / 2 - lo / 2) / step * 2;
        if (n > 1000)
            continue;
        const double gap = pixels / n;
        // The logarithm compares ratios, so ticks twice as far apart as wanted score the same as
        // ticks half as far apart. On a tie the smaller step stays, as it was tried first.
        const double score = std::fabs(std::log(gap / spacing));
        if (best < 0 || score < best) {
            best = score;
            s.lo = lo, s.hi = hi, s.step = step;
        }
    }
    if (best >= 0)
        return s;
    // Reached when each round step was passed over, for instance because rounding outwards
    // overflowed; the data's own ends serve again.
    s.lo = mn, s.hi = mx, s.step = span / intervals * 2;
    if (!std::isfinite(s.step))
        s.step = span / intervals;
    return s;
}

// ---------------------------------------------------------------- rendered result

MemBlock Rendered::encode(int format)
{
    // Anything but BMP is encoded as PNG. Only the last kind is kept, so asking for the two kinds
    // in turn encodes each time.
    const int kind = format == Chart::BMP ? Chart::BMP : Chart::PNG;
    if (encodedFormat != kind) {
        // QImage shares its pixels until one copy is written to, so painting the dynamic layer
        // onto img leaves base untouched.
        QImage img = base;
        if (!dynamic.isNull()) {
            QPainter p(&img);
            p.drawImage(0, 0, dynamic);
        }
        encoded.clear();
        QBuffer buf(&encoded);
        buf.open(QIODevice::WriteOnly);
        if (kind == Chart::BMP)
            img.convertToFormat(QImage::Format_RGB32).save(&buf, "BMP");
        else
            img.save(&buf, "PNG", 85); // light compression: the picture is rebuilt every second
        encodedFormat = kind;
    }
    // The block only points into `encoded`, so it must be used or copied before the next encoding
    // and while this Rendered lives.
    MemBlock m;
    m.data = encoded.constData();
    m.len = encoded.size();
    return m;
}

// Dereferences m_r, so each caller has to test that first.
QImage &DrawArea::image() const
{
    return m_dynamic ? m_r->dynamic : m_r->base;
}

int DrawArea::getWidth() const
{
    return m_r ? image().width() : 0;
}

int DrawArea::getHeight() const
{
    return m_r ? image().height() : 0;
}

void DrawArea::rect(int x1, int y1, int x2, int y2, int edgeColor, int fillColor)
{
    if (!m_r || image().isNull())
        return;
    QPainter p(&image());
    p.setRenderHint(QPainter::Antialiasing, false);
    const QRect r = QRect(QPoint(x1, y1), QPoint(x2, y2)).normalized();
    if (isVisible(fillColor))
        p.fillRect(r, color(fillColor));
    if (isVisible(edgeColor)) {
        p.setPen(color(edgeColor));
        p.setBrush(Qt::NoBrush);
        // A one-pixel outline reaches one pixel beyond a QRect's width and height; the shrunken
        // rectangle puts the edge on the outermost pixels of the fill.
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
    m_r->changed();
}

void DrawArea::line(double x1, double y1, double x2, double y2, int c, int width)
{
    if (!m_r || image().isNull() || !isVisible(c))
        return;
    QPainter p(&image());
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(color(c), qMax(1, width)));
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
    m_r->changed();
}

void DrawArea::clear()
{
    if (!m_r || image().isNull())
        return;
    // The dynamic layer is cleared to transparent so that the base shows through, the base itself
    // to white whatever background the chart had.
    image().fill(m_dynamic ? Qt::transparent : Qt::white);
    m_r->changed();
}

int DrawArea::getPixel(int x, int y) const
{
    if (!m_r || !image().valid(x, y))
        return Chart::Transparent;
    const QColor c = QColor::fromRgba(image().pixel(x, y));
    // Converts back to a colour code with transparency in the top byte, so opaque red reads as
    // 0x00FF0000.
    return int((quint32(255 - c.alpha()) << 24) | (c.rgb() & 0xFFFFFFu));
}

// ---------------------------------------------------------------- boxes

void Box::setBackground(int color, int edgeColor, int)
{
    m_bg = color;
    m_edge = edgeColor;
}

void Box::setRoundedCorners(int r1, int r2, int r3, int r4)
{
    // A negative second, third or fourth radius takes over the first one: 10, -1, 0, -1 is stored
    // as 10, 10, 0, 10.
    const int first = qBound(0, r1, 1000);
    m_corners[0] = first;
    m_corners[1] = r2 < 0 ? first : qMin(r2, 1000);
    m_corners[2] = r3 < 0 ? first : qMin(r3, 1000);
    m_corners[3] = r4 < 0 ? first : qMin(r4, 1000);
}

void Box::setSize(int w, int h)
{
    m_w = w;
    m_h = h;
}

void Box::setPos(int x, int y)
{
    m_x = x;
    m_y = y;
}

TextBox::TextBox() : m_style(new TextStyle) {}
TextBox::~TextBox() = default;

void TextBox::setText(const char *text)
{
    m_text = QString::fromUtf8(text ? text : "");
}

void TextBox::setFontStyle(const char *f)
{
    // A null name keeps the font set so far.
    if (f)
        m_style->font = f;
}

void TextBox::setFontSize(double size)
{
    m_style->size = size;
}

void TextBox::setFontColor(int c)
{
    m_style->color = c;
}

void TextBox::setAlignment(int a)
{
    m_align = a;
}

void TextBox::setWidth(int w)
{
    // A box given a width keeps its left edge at the x it was placed at.
    m_w = w;
    m_fixedLeft = true;
}

void TextBox::setHeight(int h)
{
    m_h = h;
}

void TextBox::setStyle(const char *f, double fontSize, int fontColor, double fontAngle)
{
    if (f)
        m_style->font = f;
    m_style->size = fontSize;
    m_style->color = fontColor;
    m_style->angle = fontAngle;
}

void TextBox::setMargin(int m)
{
    m_margin = qBound(0, m, 100);
}

// Measures the text where no width or height was set, then places the box by its alignment, which
// numbers nine anchor points from 1, bottom left, to 9, top right. Alignment 5 is column 1, row 1:
// a box of 40 by 20 placed at (100, 50) gets its left at 80 and its top at 40.
QRect TextBox::layout() const
{
    int minWidth = 0;
    const QString text = stripMarkup(m_text, &minWidth);
    const QFontMetricsF fm(font(m_style->font, m_style->size));
    double tw = 0;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &l : lines)
        tw = qMax(tw, fm.horizontalAdvance(l));
    tw = qMax(tw, double(minWidth));
    const int w = m_w > 0 ? m_w : int(std::ceil(tw)) + 2 * m_margin;
    const int h = m_h > 0 ? m_h : int(std::ceil(fm.height() * lines.size())) + 2 * m_margin;
    const int col = (m_align - 1) % 3; // 0 left, 1 centre, 2 right
    const int row = (m_align - 1) / 3; // 0 bottom, 1 middle, 2 top
    int left = m_x, top = m_y;
    // With a fixed left edge the horizontal alignment acts only on the text inside the box, in
    // paint(); the vertical one still moves the box.
    if (!m_fixedLeft)
        left = col == 0 ? m_x : col == 1 ? m_x - w / 2 : m_x - w;
    top = row == 2 ? m_y : row == 1 ? m_y - h / 2 : m_y - h;
    return QRect(left, top, w, h);
}

void TextBox::paint(QPainter &p) const
{
    // Without text and a visible background nothing is painted, not even a visible edge.
    if (m_text.isEmpty() && !isVisible(m_bg))
        return;
    const QRect r = layout();
    // One painter serves all the texts of a chart, so its pen, brush and font are put back
    // afterwards.
    p.save();
    if (isVisible(m_bg) || isVisible(m_edge)) {
        QPainterPath path;
        if (m_corners[0] > 0)
            path.addRoundedRect(QRectF(r), m_corners[0], m_corners[0]);
        else
            path.addRect(QRectF(r));
        p.setPen(isVisible(m_edge) ? QPen(color(m_edge)) : QPen(Qt::NoPen));
        p.setBrush(isVisible(m_bg) ? QBrush(color(m_bg)) : QBrush(Qt::NoBrush));
        p.drawPath(path);
    }
    if (!m_text.isEmpty() && isVisible(m_style->color)) {
        p.setFont(font(m_style->font, m_style->size));
        p.setPen(color(m_style->color));
        const int col = (m_align - 1) % 3;
        const Qt::Alignment h = col == 0 ? Qt::AlignLeft : col == 1 ? Qt::AlignHCenter : Qt::AlignRight;
        p.drawText(r.adjusted(m_margin, 0, -m_margin, 0), int(h | Qt::AlignVCenter), stripMarkup(m_text, nullptr));
    }
    p.restore();
}

// ---------------------------------------------------------------- charts

BaseChart::BaseChart(int width, int height, int bgColor, int edgeColor, int)
    : m_width(qBound(1, width, 10000)), m_height(qBound(1, height, 10000)), m_bg(bgColor), m_edge(edgeColor)
{
}

BaseChart::~BaseChart() = default;

// The chart owns the box. The returned pointer stays valid while further texts are added, as only
// the unique_ptrs move. A null font name becomes arial.ttf, and an alignment outside 1 to 9
// becomes TopLeft.
TextBox *BaseChart::addText(int x, int y, const char *text, const char *f, double fontSize, int fontColor,
                            int alignment, int, bool)
{
    auto box = std::make_unique<TextBox>();
    box->setText(text);
    box->m_style->font = f ? QByteArray(f) : QByteArray("arial.ttf");
    box->m_style->size = fontSize;
    box->m_style->color = fontColor;
    box->m_align = alignment >= 1 && alignment <= 9 ? alignment : Chart::TopLeft;
    box->m_margin = 0;
    box->setPos(x, y);
    m_texts.push_back(std::move(box));
    return m_texts.back().get();
}

// Fills {value} and leaves other fields empty. The text is held in m_formatted, so the pointer is
// good only until the next call on this chart.
const char *BaseChart::formatValue(double value, const char *format)
{
    const QString tmpl = QString::fromUtf8(format ? format : "");
    m_formatted = fillTemplate(tmpl, [value](const QString &name, const QString &fmt) {
                      return name == QLatin1String("value") ? formatNumber(value, fmt) : QString();
                  }).toUtf8();
    return m_formatted.constData();
}

std::shared_ptr<Rendered> BaseChart::rendered()
{
    if (!m_out) {
        auto out = std::make_shared<Rendered>();
        out->baseArea = DrawArea(out.get(), false);
        out->dynamicArea = DrawArea(out.get(), true);
        out->base = QImage(m_width, m_height, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels, so it is filled even when the background is not
        // visible.
        out->base.fill(isVisible(m_bg) ? color(m_bg) : QColor(Qt::transparent));
        {
            // The block ends the painter before the image is handed out. The texts go over the
            // chart and the edge over both; the metrics below read the plot rectangle from the
            // same `out` that paintChart() is given.
            QPainter p(&out->base);
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setRenderHint(QPainter::TextAntialiasing, true);
            paintChart(p, *out);
            paintTexts(p);
            if (isVisible(m_edge)) {
                p.setRenderHint(QPainter::Antialiasing, false);
                p.setPen(color(m_edge));
                p.setBrush(Qt::NoBrush);
                p.drawRect(0, 0, m_width - 1, m_height - 1);
            }
        }
        out->metrics = QStringLiteral("chart:%1,%2;plot:%3,%4,%5,%6")
                           .arg(m_width)
                           .arg(m_height)
                           .arg(out->plot.x())
                           .arg(out->plot.y())
                           .arg(out->plot.width())
                           .arg(out->plot.height())
                           .toLatin1();
        m_out = out;
    }
    return m_out;
}

void BaseChart::paintTexts(QPainter &p)
{
    for (const auto &t : m_texts)
        t->paint(p);
}

bool BaseChart::makeChart3()
{
    rendered();
    return true;
}

MemBlock BaseChart::makeChart2(int format)
{
    return rendered()->encode(format);
}

// The area lies inside the shared Rendered, so the pointer lasts as long as the chart or a
// ChartRef holds that. Calling this paints the chart if it has not been painted yet.
DrawArea *BaseChart::getDrawArea()
{
    return &rendered()->baseArea;
}

const char *BaseChart::getChartMetrics()
{
    return rendered()->metrics.constData();
}

DrawArea *BaseChart::initDynamicLayer()
{
    // Each call starts over with an empty layer and drops what the last one held, while the base
    // stays as painted; an overlay can thus be redrawn without painting the chart again.
    auto r = rendered();
    r->dynamic = QImage(m_width, m_height, QImage::Format_ARGB32_Premultiplied);
    r->dynamic.fill(Qt::transparent);
    r->changed();
    return &r->dynamicArea;
}

void BaseChart::removeDynamicLayer()
{
    // Looks at m_out directly because rendered() would paint a chart that has no layer to remove.
    if (m_out && !m_out->dynamic.isNull()) {
        m_out->dynamic = QImage();
        m_out->changed();
    }
}

// Writes one HTML area for each hot spot in the rendered result, moved by the offsets, and fills
// the templates from that spot. The returned text is held in m_imageMap until the next call.
const char *BaseChart::getHTMLImageMap(const char *url, const char *queryFormat, const char *extraAttr, int offsetX,
                                       int offsetY)
{
    auto r = rendered();
    const QString href = QString::fromUtf8(url ? url : "");
    const QString query = QString::fromUtf8(queryFormat ? queryFormat : "");
    const QString extra = QString::fromUtf8(extraAttr ? extraAttr : "");
    QString out;
    out.reserve(int(r->hotSpots.size()) * 96);
    for (const HotSpot &h : r->hotSpots) {
        auto field = [&h](const QString &name, const QString &fmt) -> QString {
            // Label and name texts are escaped because they end up inside HTML attributes; an
            // unknown field name gives an empty text.
            if (name == QLatin1String("xLabel"))
                return htmlEscape(h.xLabel);
            if (name == QLatin1String("value"))
                return htmlEscape(formatNumber(h.value, fmt));
            if (name == QLatin1String("x"))
                return QString::number(h.x);
            if (name == QLatin1String("dataSet"))
                return QString::number(h.dataSet);
            if (name == QLatin1String("dataSetName"))
                return htmlEscape(h.dataSetName);
            return QString();
        };
        const QRect rc = h.rect.translated(offsetX, offsetY);
        // QRect::right() is the last pixel inside, so 1 is added: a spot starting at 10 and 20
        // wide has right() 29 and is written as 10 to 30.
        out += QStringLiteral("<area shape=\"rect\" coords=\"%1,%2,%3,%4\"")
                   .arg(rc.left())
                   .arg(rc.top())
                   .arg(rc.right() + 1)
                   .arg(rc.bottom() + 1);
        if (!href.isEmpty()) {
            // The address is escaped whole, but the text of the query and extra templates is
            // inserted as given, so callers pass it ready for HTML.
            QString link = htmlEscape(href);
            if (!query.isEmpty())
                link += QLatin1Char('?') + fillTemplate(query, field);
            out += QStringLiteral(" href=\"%1\"").arg(link);
        }
        if (!extra.isEmpty())
            out += QLatin1Char(' ') + fillTemplate(extra, field);
        out += QLatin1String(">\n");
    }
    m_imageMap = out.toUtf8();
    return m_imageMap.constData();
}

// Paints the chart if needed and takes a share in its result, which then outlives the chart. A
// null chart leaves the reference empty, with size 0, empty metrics and an empty block.
ChartRef::ChartRef(BaseChart *c)
{
    if (c)
        m_r = c->rendered();
}

MemBlock ChartRef::makeChart2(int format)
{
    return m_r ? m_r->encode(format) : MemBlock();
}

int ChartRef::getWidth() const
{
    return m_r ? m_r->base.width() : 0;
}

int ChartRef::getHeight() const
{
    return m_r ? m_r->base.height() : 0;
}

const char *ChartRef::getChartMetrics() const
{
    return m_r ? m_r->metrics.constData() : "";
}
