/*
 * Draws the overview chart and turns mouse input on it into view port changes of the linked
 * viewer. A left press, a left release and a move take the same path: copySettings brings in the
 * viewer's directions, the base class handles the position, and passRequests hands the resulting
 * update flags to the viewer. When the viewer emits viewPortChanged, the control marks the view
 * port again and renders a new picture.
 */
#include "panels/charts/qviewportcontrol.h"

#include "panels/charts/qchartviewer.h"

#include <QMouseEvent>
#include <QPixmap>
#include <QWheelEvent>

#include <cmath>

namespace {
// Rounds to whole pixels, so that the later int() casts lose nothing: 10.6 becomes 11, where a
// bare cast would give 10.
QPointF roundedPos(const QMouseEvent *e)
{
    return QPointF(std::round(e->localPos().x()), std::round(e->localPos().y()));
}
}

QViewPortControl::QViewPortControl(QWidget *parent) : QLabel(parent, Qt::WindowFlags())
{
    // Without tracking, Qt reports moves only while a button is held, and the cursor shape would
    // not follow a hovering mouse.
    setAttribute(Qt::WA_MouseTracking);
}

QViewPortControl::~QViewPortControl() = default;

void QViewPortControl::setChart(BaseChart *c)
{
    chart = c;
    ViewPortControlBase::setChart(c);
    updateDisplay();
}

BaseChart *QViewPortControl::getChart()
{
    return chart;
}

void QViewPortControl::setViewer(QChartViewer *v)
{
    // The old viewer is cut off before its pointer is overwritten. Otherwise it would go on
    // triggering repaints, and setting the same viewer twice would repaint twice per change.
    if (viewer)
        disconnect(viewer, nullptr, this, nullptr);
    viewer = v;
    setViewPortManager(v);
    if (v)
        connect(v, &QChartViewer::viewPortChanged, this, &QViewPortControl::onViewPortChanged);
    updateDisplay();
}

QChartViewer *QViewPortControl::getViewer()
{
    return viewer;
}

void QViewPortControl::updateDisplay()
{
    // The view port is painted first so that the picture rendered next can include it.
    paintViewPort();
    showPicture();
}

void QViewPortControl::showPicture()
{
    if (!chart) {
        setPixmap(QPixmap());
        return;
    }
    const MemBlock m = chart->makeChart2(Chart::DefaultImage);
    QPixmap pix;
    pix.loadFromData(reinterpret_cast<const uchar *>(m.data), uint(m.len));
    // The widget takes the chart's exact size, so mouse positions in the label are chart pixels.
    setFixedSize(chart->getWidth(), chart->getHeight());
    setPixmap(pix);
}

void QViewPortControl::onViewPortChanged()
{
    updateDisplay();
}

void QViewPortControl::copySettings()
{
    if (!viewer)
        return;
    // The base is named explicitly because QObject has a setProperty and a property system of its
    // own.
    ViewPortControlBase::setProperty(ZoomDirection, viewer->getZoomDirection());
    ViewPortControlBase::setProperty(ScrollDirection, viewer->getScrollDirection());
}

void QViewPortControl::passRequests()
{
    const bool chartReq = ViewPortControlBase::getProperty(NeedUpdateChart) != 0;
    const bool mapReq = ViewPortControlBase::getProperty(NeedUpdateImageMap) != 0;
    if (viewer && (chartReq || mapReq))
        viewer->updateViewPort(chartReq, mapReq);
}

void QViewPortControl::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF p = roundedPos(event);
    pressX = int(p.x());
    pressY = int(p.y());
    copySettings();
    handleMouseDown(p.x(), p.y());
    passRequests();
}

void QViewPortControl::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF p = roundedPos(event);
    copySettings();
    handleMouseUp(p.x(), p.y());
    passRequests();
}

void QViewPortControl::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF p = roundedPos(event);
    copySettings();
    // Either axis alone can make it a drag. With a minimum of 5 and a press at (100, 50), a move
    // to (103, 54) is none, but (105, 50) is one.
    const bool drag = viewer && (std::abs(pressX - int(p.x())) >= viewer->getMinimumDrag() ||
                                 std::abs(pressY - int(p.y())) >= viewer->getMinimumDrag());
    handleMouseMove(p.x(), p.y(), drag);
    passRequests();
    // Codes that add up to 10, such as 1 and 9, share a two-headed cursor. Any other code gives
    // the cursor back to the default.
    switch (int(ViewPortControlBase::getProperty(CursorCode))) {
    case 1:
    case 9: setCursor(Qt::SizeBDiagCursor); break;
    case 2:
    case 8: setCursor(Qt::SizeVerCursor); break;
    case 3:
    case 7: setCursor(Qt::SizeFDiagCursor); break;
    case 4:
    case 6: setCursor(Qt::SizeHorCursor); break;
    default: unsetCursor();
    }
    if (ViewPortControlBase::getProperty(NeedRepaint) != 0)
        showPicture();
}

void QViewPortControl::wheelEvent(QWheelEvent *event)
{
    const QPointF p(std::round(event->position().x()), std::round(event->position().y()));
    // An ignored wheel event goes on to the parent widget, so a surrounding scroll area can still
    // use it.
    if (!viewer || !isOnPlotArea(p.x(), p.y())) {
        event->ignore();
        return;
    }
    // The pointer is over this control, not the viewer, so the zoom is centred on the viewer's
    // plot area: left 50 and width 401 give x = 250.
    const int cx = viewer->getPlotAreaLeft() + viewer->getPlotAreaWidth() / 2;
    const int cy = viewer->getPlotAreaTop() + viewer->getPlotAreaHeight() / 2;
    if (viewer->zoomByWheel(cx, cy, event->angleDelta().y()))
        event->accept();
    else
        event->ignore();
}
