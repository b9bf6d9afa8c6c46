/*
 * A QLabel that is also a ViewPortManager, so one object both displays the chart and holds the
 * view port that other controls work on. QViewPortControl uses it that way: it registers the
 * viewer as its manager, sends it requests through updateViewPort and repaints on viewPortChanged.
 * The protected overrides receive the Qt events, and the signals offer them to the page around the
 * viewer.
 */
#pragma once
// Shows a chart of the chart layer as a label's picture: hot spots with tool tips, and zooming and
// scrolling of the chart's view port with the mouse. The viewer never owns its chart.

#include "chartdir/chartdir.h"

#include <QColor>
#include <QLabel>
#include <QString>

#include <memory>

class QMouseEvent;
class QWheelEvent;

// QLabel has to stay the first base: Qt's meta-object compiler expects the QObject side first in
// multiple inheritance.
class QChartViewer : public QLabel, public ViewPortManager
{
    Q_OBJECT
public:
    explicit QChartViewer(QWidget *parent = nullptr);
    ~QChartViewer() override;

    virtual void setChart(BaseChart *c);
    virtual BaseChart *getChart();
    virtual void setImageMap(const char *imageMap);
    // The handler belongs to the viewer through hotSpots, so a caller must not delete it or keep
    // the pointer beyond the viewer's life.
    virtual ImageMapHandler *getImageMapHandler();
    virtual void setDefaultToolTip(const QString &text);
    virtual void setSelectionBorderWidth(int width);
    virtual int getSelectionBorderWidth();
    virtual void setSelectionBorderColor(const QColor &c);
    virtual QColor getSelectionBorderColor();
    virtual void setMouseUsage(int usage);
    virtual int getMouseUsage();
    // QViewPortControl copies this and the scroll direction before it handles a left press, a left
    // release or a move, so a change applies there from the next such event.
    virtual void setZoomDirection(int direction);
    virtual int getZoomDirection();
    virtual void setScrollDirection(int direction);
    virtual int getScrollDirection();
    virtual void setZoomInRatio(double ratio);
    virtual double getZoomInRatio();
    virtual void setZoomOutRatio(double ratio);
    virtual double getZoomOutRatio();
    virtual void setMouseWheelZoomRatio(double ratio);
    virtual double getMouseWheelZoomRatio();
    virtual void setMinimumDrag(int offset);
    virtual int getMinimumDrag();
    virtual void setUpdateInterval(int interval);
    virtual int getUpdateInterval();
    virtual bool needUpdateChart();
    virtual bool needUpdateImageMap();
    virtual bool isInMouseMoveEvent();
    virtual bool isInViewPortChangedEvent();
    virtual bool isMouseDragging();
    virtual bool isMouseOnPlotArea();
    virtual void updateViewPort(bool needUpdateChart, bool needUpdateImageMap);
    virtual void updateDisplay();
    // The result tells a caller whether the wheel was used: QViewPortControl accepts its event on
    // true and ignores it on false.
    virtual bool zoomByWheel(int x, int y, int delta);
    virtual void removeDynamicLayer(const char *msg);
    virtual int getChartMouseX();
    virtual int getChartMouseY();
    virtual int getPlotAreaMouseX();
    virtual int getPlotAreaMouseY();
    virtual void flushPendingMouseMove();
    virtual void updateMouseCursor();

signals:
    void viewPortChanged();
    // The event pointers in these signals are valid only while the signal is being delivered, so
    // connect directly, not queued, and copy what is needed later.
    void clicked(QMouseEvent *event);
    void mouseMove(QMouseEvent *event);
    void mouseWheel(QWheelEvent *event);
    void mouseMoveChart(QMouseEvent *event);
    void mouseLeaveChart(QEvent *event);
    void mouseMovePlotArea(QMouseEvent *event);
    void mouseLeavePlotArea(QEvent *event);

protected:
    void timerEvent(QTimerEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void processMouseMove(QMouseEvent *e);
    void dragStep(int x, int y);
    void showChartImage();
    void hideDynamicLayerOn(const QString &msg);
    bool isDrag(int direction, int x, int y);
    void drawSelectionRect(int x, int y, int w, int h);
    void setSelectionRectVisible(bool show);
    void dropPendingMove();

    BaseChart *currentChart = nullptr;
    std::unique_ptr<ImageMapHandler> hotSpots;
    QString defaultToolTip;
    QColor selectionBorderColor = QColor(0, 0, 0);
    int selectionBorderWidth = 2;
    int mouseUsage = 0;
    int zoomDirection = 0;
    int scrollDirection = 0;
    // The two defaults undo each other: 2.0 times 0.5 is 1, so one step in and one step out
    // restore the scale.
    double zoomInRatio = 2.0;
    double zoomOutRatio = 0.5;
    double mouseWheelZoomRatio = 1.0;
    int minimumDrag = 5;
    int updateInterval = 20;
    bool m_needUpdateChart = false;
    bool m_needUpdateImageMap = false;
    // Hot spot indexes cannot be negative, so -1 stands for none.
    int currentHotSpot = -1;
    bool hotSpotHasPath = false;
    bool mouseOnPlotArea = false;
    bool leftDownInPlotArea = false;
    bool dragScrolling = false;
    bool mouseInWidget = false;
    bool inMouseMove = false;
    int pressX = 0, pressY = 0;
    QLabel *leftLine = nullptr, *rightLine = nullptr, *topLine = nullptr, *bottomLine = nullptr;
    bool holdTimerActive = false;
    int holdTimerId = 0;
    bool inViewPortChanged = false;
    int displayState = 0;
    ChartRef heldChart;
    qint64 lastMoveClock = 0;
    // Qt's event object does not outlive its handler, so an event kept here has to be a copy, and
    // a raw pointer does not free it by itself.
    QMouseEvent *pendingMove = nullptr;
    // startTimer returns 0 only on failure, so 0 cannot be the id of a running timer.
    int moveTimerId = 0;
    int chartMouseX = -1, chartMouseY = -1;
    bool inPlotAreaFlag = false;
    QString autoHideMessage;
};
