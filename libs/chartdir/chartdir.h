#pragma once
// A small chart layer drawn with QPainter: round gauges, spline trends with HTML image maps, and the
// view-port model the viewer widgets drive. Colours are 0xAARRGGBB where AA is transparency (0 opaque,
// 0xFF fully transparent); 0xFFFF00nn are palette entries.

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>

#include <memory>
#include <vector>

class QPainter;

namespace Chart {

constexpr double NoValue = 1.7e308;
constexpr int DefaultValue = -2147483647; // 0x80000001: "use the default"
constexpr int Transparent = static_cast<int>(0xFF000000u);
constexpr int Palette = static_cast<int>(0xFFFF0000u);
constexpr int BackgroundColor = static_cast<int>(0xFFFF0000u);
constexpr int LineColor = static_cast<int>(0xFFFF0001u);
constexpr int TextColor = static_cast<int>(0xFFFF0002u);
constexpr int NoColor = -1;

// Alignment codes follow the positions of a numeric keypad.
enum Alignment { BottomLeft = 1, BottomCenter = 2, BottomRight = 3, Left = 4, Center = 5, Right = 6,
                 TopLeft = 7, TopCenter = 8, TopRight = 9 };
enum Symbol { NoSymbol = 0, SquareSymbol = 1, DiamondSymbol = 2, CircleSymbol = 7 };
enum ImageFormat { PNG = 0, BMP = 4, DefaultImage = 9 };
enum Direction { Horizontal = 0, Vertical = 1, HorizontalVertical = 2 };

// Seconds since 1970 (UTC) to chart time: seconds since 0001-01-01 00:00 in local wall-clock time.
double chartTime2(int t);
// Chart time of a local wall-clock date and time.
double chartTime(int y, int m, int d, int h = 0, int n = 0, int s = 0);

}

struct DoubleArray {
    const double *data = nullptr;
    int len = 0;
    DoubleArray() = default;
    DoubleArray(const double *d, int n) : data(d), len(d ? n : 0) {}
};

struct IntArray {
    const int *data = nullptr;
    int len = 0;
    IntArray() = default;
    IntArray(const int *d, int n) : data(d), len(d ? n : 0) {}
};

struct MemBlock {
    const char *data = nullptr;
    int len = 0;
};

namespace chartdir_detail {
struct Rendered;
struct TextStyle;
}

// A picture a chart was drawn into (the chart itself, or its dynamic layer).
class DrawArea
{
public:
    int getWidth() const;
    int getHeight() const;
    // Fill and edge colours in chart colour codes; -1 draws nothing.
    void rect(int x1, int y1, int x2, int y2, int edgeColor, int fillColor);
    void line(double x1, double y1, double x2, double y2, int color, int width = 1);
    void clear();
    int getPixel(int x, int y) const; // 0xAARRGGBB, AA as transparency

    DrawArea(chartdir_detail::Rendered *r, bool dynamic) : m_r(r), m_dynamic(dynamic) {}

private:
    friend class BaseChart;
    friend struct chartdir_detail::Rendered;
    QImage &image() const;
    chartdir_detail::Rendered *m_r;
    bool m_dynamic;
};

class Box
{
public:
    virtual ~Box() = default;
    void setBackground(int color, int edgeColor = -1, int raisedEffect = 0);
    void setRoundedCorners(int r1 = 10, int r2 = -1, int r3 = -1, int r4 = -1);
    void setSize(int w, int h);
    void setPos(int x, int y);

protected:
    friend class BaseChart;
    int m_bg = Chart::Transparent;
    int m_edge = Chart::Transparent;
    int m_corners[4] = {0, 0, 0, 0};
    int m_x = 0, m_y = 0, m_w = -1, m_h = -1;
};

class TextBox : public Box
{
public:
    TextBox();
    ~TextBox() override;
    void setText(const char *text);
    void setFontStyle(const char *font);
    void setFontSize(double size);
    void setFontColor(int color);
    void setAlignment(int a);
    void setWidth(int w);
    void setHeight(int h);
    void setMargin(int m);
    // Font file, size in points, colour and angle in one call, as the label-style calls give them.
    void setStyle(const char *font, double fontSize, int fontColor, double fontAngle);

    // Drawn size and place, once laid out against a painter's font metrics.
    QRect layout() const;
    void paint(QPainter &p) const;

private:
    friend class BaseChart;
    friend class BaseMeter;
    friend class AngularMeter;
    friend class Axis;
    friend class XYChart;
    std::unique_ptr<chartdir_detail::TextStyle> m_style;
    QString m_text;
    int m_align = Chart::TopLeft;
    int m_margin = 2;
    bool m_fixedLeft = false;
};

class BaseChart
{
public:
    virtual ~BaseChart();
    BaseChart(const BaseChart &) = delete;
    BaseChart &operator=(const BaseChart &) = delete;

    TextBox *addText(int x, int y, const char *text, const char *font = nullptr, double fontSize = 8,
                     int fontColor = Chart::TextColor, int alignment = Chart::TopLeft, int angle = 0,
                     bool vertical = false);
    // Fills a template such as "{value|1}" or "{value|hh:nn:ss}"; the text lives until the next call.
    const char *formatValue(double value, const char *format);

    // Renders once; later calls change nothing.
    bool makeChart3();
    // The rendered picture encoded (format 9 and 0: PNG, 4: BMP); valid until the next call or the
    // chart's deletion.
    MemBlock makeChart2(int format);
    DrawArea *getDrawArea();
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    // "chart:W,H;plot:X,Y,W,H" of the rendered chart.
    const char *getChartMetrics();
    // An <area> per hot spot; the text belongs to the chart.
    const char *getHTMLImageMap(const char *url, const char *queryFormat = nullptr, const char *extraAttr = nullptr,
                                int offsetX = 0, int offsetY = 0);
    // An overlay drawn over the picture, cleared by each call; removed again by removeDynamicLayer.
    DrawArea *initDynamicLayer();
    void removeDynamicLayer();

    // For the layer's own users: the rendered result, rendering first if needed.
    std::shared_ptr<chartdir_detail::Rendered> rendered();

protected:
    BaseChart(int width, int height, int bgColor, int edgeColor, int raisedEffect);
    virtual void paintChart(QPainter &p, chartdir_detail::Rendered &out) = 0;
    void paintTexts(QPainter &p);
    int m_width, m_height;

private:
    int m_bg, m_edge;
    std::vector<std::unique_ptr<TextBox>> m_texts;
    std::shared_ptr<chartdir_detail::Rendered> m_out;
    QByteArray m_formatted;
    QByteArray m_imageMap;
};

// A shared handle on a drawn chart: keeps the picture alive after the chart object is deleted.
class ChartRef
{
public:
    ChartRef() = default;
    explicit ChartRef(BaseChart *c);
    bool isNull() const { return !m_r; }
    void reset() { m_r.reset(); }
    MemBlock makeChart2(int format);
    int getWidth() const;
    int getHeight() const;
    const char *getChartMetrics() const;

private:
    std::shared_ptr<chartdir_detail::Rendered> m_r;
};

class MeterPointer
{
public:
    void setValue(double v) { m_value = v; }
    void setColor(int fill, int edge = Chart::DefaultValue);

private:
    friend class BaseMeter;
    friend class AngularMeter;
    double m_value = 0;
    int m_fill = Chart::LineColor;
    int m_edge = Chart::DefaultValue;
};

class BaseMeter : public BaseChart
{
public:
    ~BaseMeter() override;
    void setScale(double lowerLimit, double upperLimit, double majorTickInc = 0, double minorTickInc = 0,
                  double microTickInc = 0);
    TextBox *setLabelStyle(const char *font = nullptr, double fontSize = 8, int fontColor = Chart::TextColor,
                           double fontAngle = 0);
    void setTickLength(int majorLen, int minorLen = Chart::DefaultValue, int microLen = Chart::DefaultValue);
    void setLineWidth(int axisWidth, int majorTickWidth = 1, int minorTickWidth = 1, int microTickWidth = 1);
    void addColorScale(DoubleArray colorStops, int startPos = Chart::DefaultValue, int startWidth = Chart::DefaultValue,
                       int endPos = Chart::DefaultValue, int endWidth = Chart::DefaultValue, int edgeColor = -1);
    MeterPointer *addPointer(double value, int fillColor = Chart::LineColor, int edgeColor = Chart::DefaultValue);

protected:
    BaseMeter(int w, int h, int bg, int edge, int raised);
    // Tick values of one kind, bounded in count so a degenerate step can never loop.
    static std::vector<double> ticks(double lo, double hi, double step);
    double m_lo = 0, m_hi = 100, m_major = 10, m_minor = 5, m_micro = 0;
    TextBox m_labelStyle;
    int m_majorLen = 10, m_minorLen = 6, m_microLen = 3;
    int m_axisWidth = 1, m_majorWidth = 1, m_minorWidth = 1, m_microWidth = 1;
    std::vector<double> m_stops;
    int m_scaleEdge = -1;
    std::vector<std::unique_ptr<MeterPointer>> m_pointers;
};

class AngularMeter : public BaseMeter
{
public:
    AngularMeter(int width, int height, int bgColor = Chart::BackgroundColor, int edgeColor = Chart::Transparent,
                 int raisedEffect = 0);
    void setMeter(int cx, int cy, int radius, double startAngle, double endAngle);
    void addScaleBackground(int bgRadius, int fillColor, int edgeWidth = 0, int edgeColor = Chart::Transparent,
                            int scaleRadius = Chart::DefaultValue, double startAngle = Chart::NoValue,
                            double endAngle = Chart::NoValue);
    // Angle in degrees (0 at twelve o'clock, clockwise) of a value; values beyond the scale stop at its end.
    double angleOf(double v) const;
    QPointF pointAt(double angleDeg, double radius) const;
    int scaleRadius() const;

protected:
    void paintChart(QPainter &p, chartdir_detail::Rendered &out) override;

private:
    int m_cx = 0, m_cy = 0, m_radius = 0;
    double m_start = -135, m_end = 135;
    int m_bgRadius = 0, m_bgFill = Chart::Transparent, m_bgEdgeWidth = 0, m_bgEdge = Chart::Transparent;
    int m_scaleRadius = Chart::DefaultValue;
    bool m_hasScaleBg = false;
};

class Axis
{
public:
    void setLabelFormat(const char *format);
    TextBox *setLabels2(DoubleArray labels, const char *format = nullptr);
    void setTickDensity(int majorTickSpacing, int minorTickSpacing = -1);
    void setAutoScale(double topExtension = 0.1, double bottomExtension = 0.1, double zeroAffinity = 0.8);
    TextBox *setLabelStyle(const char *font = nullptr, double fontSize = 8, int fontColor = Chart::TextColor,
                           double fontAngle = 0);
    void setWidth(int width);
    void setLinearScale(double lowerLimit, double upperLimit, double majorTickInc = 0, double minorTickInc = 0);

    // The scale chosen at rendering time.
    double minValue() const { return m_min; }
    double maxValue() const { return m_max; }

private:
    friend class XYChart;
    QString label(double v) const;
    QString m_format;
    std::vector<double> m_labels;
    bool m_hasLabels = false;
    QString m_labelsFormat;
    int m_majorSpacing = 50, m_minorSpacing = 10;
    double m_topExt = 0.1, m_bottomExt = 0.1, m_zeroAffinity = 0.8;
    TextBox m_style;
    int m_width = 1;
    bool m_fixed = false;
    double m_fixLo = 0, m_fixHi = 0, m_fixStep = 0;
    double m_min = 0, m_max = 1, m_step = 1;
};

class PlotArea
{
public:
    void setBackground(int color, int altColor = -1, int edgeColor = -1);
    void setGridColor(int hGridColor, int vGridColor = Chart::Transparent);

private:
    friend class XYChart;
    int m_x = 0, m_y = 0, m_w = 0, m_h = 0;
    int m_bg = Chart::Transparent, m_alt = -1, m_edge = -1, m_hGrid = 0xC0C0C0, m_vGrid = Chart::Transparent;
};

class DataSet
{
public:
    void setDataSymbol(int symbol, int size = 5, int fillColor = -1, int edgeColor = -1, int lineWidth = 1);
    void setDataColor(int color) { m_color = color; }

private:
    friend class Layer;
    friend class XYChart;
    std::vector<double> m_data;
    int m_color = -1;
    QString m_name;
    int m_symbol = Chart::NoSymbol, m_symbolSize = 5, m_symbolFill = -1, m_symbolEdge = -1, m_symbolLineWidth = 1;
};

class Layer
{
public:
    virtual ~Layer();
    void setLineWidth(int w) { m_lineWidth = w; }
    DataSet *addDataSet(DoubleArray data, int color = -1, const char *name = nullptr);

protected:
    friend class XYChart;
    explicit Layer(bool spline) : m_spline(spline) {}
    bool m_spline;
    int m_lineWidth = 1;
    std::vector<std::unique_ptr<DataSet>> m_sets;
};

class LineLayer : public Layer
{
public:
    LineLayer() : Layer(false) {}
};

class SplineLayer : public Layer
{
public:
    SplineLayer() : Layer(true) {}
};

class XYChart : public BaseChart
{
public:
    XYChart(int width, int height, int bgColor = Chart::BackgroundColor, int edgeColor = Chart::Transparent,
            int raisedEffect = 0);
    ~XYChart() override;
    PlotArea *setPlotArea(int x, int y, int width, int height, int bgColor = Chart::Transparent, int altBgColor = -1,
                          int edgeColor = -1, int hGridColor = 0xC0C0C0, int vGridColor = Chart::Transparent);
    Axis *xAxis() { return &m_x; }
    Axis *yAxis() { return &m_y; }
    SplineLayer *addSplineLayer(DoubleArray data = DoubleArray(), int color = -1, const char *name = nullptr);
    LineLayer *addLineLayer(DoubleArray data = DoubleArray(), int color = -1, const char *name = nullptr);

protected:
    void paintChart(QPainter &p, chartdir_detail::Rendered &out) override;

private:
    template <class L>
    L *addLayer(DoubleArray data, int color, const char *name);
    void chooseYScale();
    double xPixel(double index, int count) const;
    double yPixel(double v) const;
    PlotArea m_plot;
    Axis m_x, m_y;
    std::vector<std::unique_ptr<Layer>> m_layers;
};

class ViewPortManager
{
public:
    ViewPortManager();
    virtual ~ViewPortManager();

    void setChartMetrics(const char *metrics);
    int getPlotAreaLeft() const { return m_plot.x(); }
    int getPlotAreaTop() const { return m_plot.y(); }
    int getPlotAreaWidth() const { return m_plot.width(); }
    int getPlotAreaHeight() const { return m_plot.height(); }

    double getViewPortLeft() const { return m_left; }
    double getViewPortTop() const { return m_top; }
    double getViewPortWidth() const { return m_width; }
    double getViewPortHeight() const { return m_height; }
    void setViewPortLeft(double v) { m_left = v; }
    void setViewPortTop(double v) { m_top = v; }
    void setViewPortWidth(double v) { m_width = v; }
    void setViewPortHeight(double v) { m_height = v; }
    void setZoomInWidthLimit(double v) { m_minWidth = v; }
    void setZoomInHeightLimit(double v) { m_minHeight = v; }
    double getZoomInWidthLimit() const { return m_minWidth; }
    double getZoomInHeightLimit() const { return m_minHeight; }

    // Brings the view port back into [0, 1] and above the zoom-in limits.
    void validateViewPort();
    bool inPlotArea(int x, int y) const;
    bool inExtendedPlotArea(int x, int y) const;
    bool canZoomIn(int direction) const;
    bool canZoomOut(int direction) const;
    void startDrag();
    bool dragTo(int direction, int deltaX, int deltaY);
    bool zoomAt(int direction, int x, int y, double ratio);
    bool zoomTo(int direction, int x1, int y1, int x2, int y2);
    bool zoomAround(int x, int y, double xRatio, double yRatio);
    void commitPendingSyncAxis(BaseChart *c);

private:
    bool setPort(double left, double top, double width, double height);
    QRect m_plot;
    double m_left = 0, m_top = 0, m_width = 1, m_height = 1;
    double m_minWidth = 0.01, m_minHeight = 0.01;
    double m_dragLeft = 0, m_dragTop = 0;
};

// Hot spots read from an HTML image map text; ids count from 1, 0 means none.
class ImageMapHandler
{
public:
    explicit ImageMapHandler(const char *imageMap);
    ~ImageMapHandler();
    int getHotSpot(int x, int y);
    // A value of the hot spot last found ("path", "query", "title", or any attribute), else nullptr.
    const char *getValue(const char *key) const;
    int getHotSpotCount() const;

private:
    struct Area;
    std::vector<Area> m_areas;
    int m_current = 0;
};

// The overview picture with the view port marked on it; handles the mouse on that picture.
class ViewPortControlBase
{
public:
    enum Property { ZoomDirection = 12, ScrollDirection = 13, CursorCode = 14, NeedRepaint = 15,
                    NeedUpdateChart = 16, NeedUpdateImageMap = 17 };
    ViewPortControlBase();
    virtual ~ViewPortControlBase();
    void setChart(BaseChart *c);
    void setViewPortManager(ViewPortManager *m);
    bool handleMouseDown(double x, double y);
    bool handleMouseUp(double x, double y);
    bool handleMouseMove(double x, double y, bool isDragging);
    void paintViewPort();
    bool isOnPlotArea(double x, double y);
    double getProperty(int id) const;
    void setProperty(int id, double value);

private:
    QRectF plotRect();
    QRectF portRect();
    int zoneAt(double x, double y);
    void clearRequests();
    BaseChart *m_chart = nullptr;
    ViewPortManager *m_vpm = nullptr;
    int m_zoomDir = 0, m_scrollDir = 0;
    int m_cursor = 0;
    bool m_repaint = false, m_updateChart = false, m_updateImageMap = false;
    int m_dragZone = -1;
    double m_pressX = 0, m_pressY = 0;
    double m_startLeft = 0, m_startTop = 0, m_startWidth = 1, m_startHeight = 1;
    bool m_moved = false;
};
