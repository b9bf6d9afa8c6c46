#pragma once
// Internals shared by the chart layer's sources.

#include "chartdir.h"

#include <QColor>
#include <QFont>
#include <QPointF>

#include <functional>

namespace chartdir_detail {

struct HotSpot {
    QRect rect;
    QString xLabel;
    double value = 0;
    int x = 0;
    int dataSet = 0;
    QString dataSetName;
};

// What a chart drew: shared by the chart and any ChartRef, so a viewer can keep showing it after the
// chart object is gone.
struct Rendered {
    QImage base;
    QImage dynamic; // null: no dynamic layer
    QByteArray encoded;
    int encodedFormat = -1;
    QByteArray metrics;
    QRect plot;
    std::vector<HotSpot> hotSpots;
    DrawArea baseArea{nullptr, false};
    DrawArea dynamicArea{nullptr, true};

    void changed() { encodedFormat = -1; }
    MemBlock encode(int format);
};

struct TextStyle {
    QByteArray font;
    double size = 8;
    int color = Chart::TextColor;
    double angle = 0;
};

// Chart colour code to a Qt colour; "default" codes give defaultArgb (in Qt's 0xAARRGGBB, AA opacity).
QColor color(int code, QRgb defaultArgb = 0xFF000000u);
bool isVisible(int code);
QFont font(const QByteArray &fontFile, double sizePt);

// Formatting of "{field|format}" templates; fields come from the lookup, given the field and its format.
QString fillTemplate(const QString &tmpl, const std::function<QString(const QString &, const QString &)> &field);
QString formatNumber(double v, const QString &format);
QString formatChartTime(double t, const QString &format);
bool isDateFormat(const QString &format);
// Removes "<*...*>" markup, returning the widest "width=" asked for (0 when none).
QString stripMarkup(const QString &text, int *minWidth);
QString htmlEscape(const QString &s);

// A scale over [mn, mx] with round steps about `spacing` pixels apart on an axis `pixels` long.
struct Scale {
    double lo = 0, hi = 1, step = 1;
    int count() const;
    double at(int i) const { return lo + step * i; }
    // Position of v in [0, 1] of the scale, computed without overflow near the double range.
    double fraction(double v) const;
};
Scale niceScale(double mn, double mx, int pixels, int spacing);
bool isDataValue(double v);

} // namespace chartdir_detail
