/*
 * Shows a chart as a label's pixmap and turns mouse and wheel input into scrolling, zooming, tool
 * tips and signals. A move passes from mouseMoveEvent, which thins out rapid events, to
 * processMouseMove, which handles the drag, emits signals and looks up the hot spot. Zooming and
 * scrolling go through updateViewPort, whose viewPortChanged signal lets a listener supply a new
 * chart through setChart. displayState ties these together: 0 shows a chart at once, 1 defers the
 * display, and 2 means that a deferred result waits in heldChart for showChartImage.
 */
#include "panels/charts/qchartviewer.h"

#include <QBitmap>
#include <QCoreApplication>
#include <QCursor>
#include <QImage>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolTip>
#include <QWheelEvent>

#include <chrono>
#include <cmath>

namespace {

enum CursorKind { HScroll, VScroll, FreeScroll, ZoomIn, ZoomOut, NoZoom, CursorKinds };

// Made on first use and deleted by a post routine when the application goes: a QCursor must not outlive
// the application object, so no static QCursor objects.
QCursor *cursors[CursorKinds] = {};

void deleteCursors()
{
    for (QCursor *&c : cursors) {
        delete c;
        // The slot is cleared so that sharedCursor sees it as empty and does not return a deleted
        // cursor.
        c = nullptr;
    }
}

// The 32 x 32 AND and XOR masks of a cursor (one 32-bit word per row, leftmost pixel in the top bit):
// AND 0 / XOR 0 black, AND 0 / XOR 1 white, AND 1 / XOR 0 transparent.
struct CursorMasks {
    quint32 andMask[32];
    quint32 xorMask[32];
};

// dir must have length 1. The base lies 5 behind the tip and reaches 4 to either side: tip (3,
// 15.5) with dir (-1, 0) gives base corners (8, 11.5) and (8, 19.5).
void arrowHead(QPainter &p, QPointF tip, QPointF dir)
{
    const QPointF n(-dir.y(), dir.x());
    QPolygonF poly;
    poly << tip << tip - dir * 5 + n * 4 << tip - dir * 5 - n * 4;
    p.drawPolygon(poly);
}

CursorMasks masksFor(int kind)
{
    // Shapes are drawn black over a white halo, then read back as masks.
    QImage black(32, 32, QImage::Format_ARGB32);
    black.fill(Qt::transparent);
    QImage halo = black;
    // Draws the same shape for both passes in the colour already set on the painter's pen. extra
    // widens the line: the halo pass uses 4 pixels and the black pass 2, which leaves a white rim
    // around the black.
    auto paint = [kind](QPainter &p, int extra) {
        p.setRenderHint(QPainter::Antialiasing, false);
        const QPen pen(p.pen().color(), 2 + extra, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(p.pen().color());
        const QPointF c(15.5, 15.5);
        if (kind == HScroll || kind == FreeScroll) {
            p.drawLine(QPointF(5, 15.5), QPointF(26, 15.5));
            arrowHead(p, QPointF(3, 15.5), QPointF(-1, 0));
            arrowHead(p, QPointF(28, 15.5), QPointF(1, 0));
        }
        if (kind == VScroll || kind == FreeScroll) {
            p.drawLine(QPointF(15.5, 5), QPointF(15.5, 26));
            arrowHead(p, QPointF(15.5, 3), QPointF(0, -1));
            arrowHead(p, QPointF(15.5, 28), QPointF(0, 1));
        }
        if (kind == ZoomIn || kind == ZoomOut || kind == NoZoom) {
            // The lens stays hollow; the brush set above is meant for the arrow heads.
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(c, 8, 8);
            p.drawLine(QPointF(21.5, 21.5), QPointF(28, 28));
            if (kind != NoZoom)
                p.drawLine(QPointF(11.5, 15.5), QPointF(19.5, 15.5));
            if (kind == ZoomIn)
                p.drawLine(QPointF(15.5, 11.5), QPointF(15.5, 19.5));
        }
    };
    {
        QPainter p(&halo);
        p.setPen(Qt::white);
        paint(p, 2);
    }
    {
        QPainter p(&black);
        p.setPen(Qt::black);
        paint(p, 0);
    }
    CursorMasks m;
    for (int y = 0; y < 32; ++y) {
        quint32 a = 0, x = 0;
        for (int col = 0; col < 32; ++col) {
            const quint32 bit = 1u << (31 - col);
            const bool isBlack = qAlpha(black.pixel(col, y)) > 0;
            // Black wins where the two images overlap, so white remains just where the halo sticks
            // out.
            const bool isWhite = !isBlack && qAlpha(halo.pixel(col, y)) > 0;
            if (!isBlack && !isWhite)
                a |= bit;
            if (isWhite)
                x |= bit;
        }
        m.andMask[y] = a;
        m.xorMask[y] = x;
    }
    return m;
}

QCursor *makeCursor(int kind)
{
    const CursorMasks m = masksFor(kind);
    QImage bitmap(32, 32, QImage::Format_Mono), mask(32, 32, QImage::Format_Mono);
    // Index 1 is black and index 0 white, the order in which QBitmap takes a set bit as
    // foreground.
    bitmap.setColorCount(2);
    mask.setColorCount(2);
    bitmap.setColor(0, qRgb(255, 255, 255));
    bitmap.setColor(1, qRgb(0, 0, 0));
    mask.setColor(0, qRgb(255, 255, 255));
    mask.setColor(1, qRgb(0, 0, 0));
    for (int y = 0; y < 32; ++y) {
        // Converts to Qt's bitmap and mask pair: black (AND 0, XOR 0) becomes 1/1, white (0, 1)
        // becomes 0/1 and transparent (1, 0) becomes 0/0.
        const quint32 bits = ~(m.andMask[y] | m.xorMask[y]);
        const quint32 maskBits = ~m.andMask[y] | m.xorMask[y];
        for (int col = 0; col < 32; ++col) {
            const quint32 bit = 1u << (31 - col);
            bitmap.setPixel(col, y, (bits & bit) ? 1 : 0);
            mask.setPixel(col, y, (maskBits & bit) ? 1 : 0);
        }
    }
    return new QCursor(QBitmap::fromImage(bitmap), QBitmap::fromImage(mask), 15, 15);
}

const QCursor &sharedCursor(int kind)
{
    if (!cursors[kind]) {
        bool first = true;
        for (QCursor *c : cursors)
            first = first && !c;
        // Registered when no cursor exists yet, so that further kinds do not add the routine
        // again.
        if (first)
            qAddPostRoutine(deleteCursors);
        cursors[kind] = makeCursor(kind);
    }
    return *cursors[kind];
}

// A steady clock, so that setting the system time cannot upset the intervals between mouse moves.
qint64 clockMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

QPoint localPos(const QMouseEvent *e)
{
    return QPoint(int(std::lround(e->localPos().x())), int(std::lround(e->localPos().y())));
}

} // namespace

QChartViewer::QChartViewer(QWidget *parent) : QLabel(parent, Qt::WindowFlags())
{
    // Without tracking, Qt reports moves only while a button is down, and tool tips and hover
    // signals would not work.
    setAttribute(Qt::WA_MouseTracking);
}

QChartViewer::~QChartViewer()
{
    hotSpots.reset();
    delete pendingMove;
    pendingMove = nullptr;
}

// The previous chart is not deleted here, nor the current one in the destructor, so the caller
// keeps ownership. Null empties the display.
void QChartViewer::setChart(BaseChart *c)
{
    currentChart = c;
    // The old hot spots belong to the old chart, so a caller that wants tool tips sets the new
    // image map after the chart.
    setImageMap(nullptr);
    if (c) {
        commitPendingSyncAxis(c);
        // While display is deferred the chart is rendered now, because the caller may delete it
        // before showChartImage runs.
        if (displayState != 0)
            c->makeChart3();
    }
    updateDisplay();
}

BaseChart *QChartViewer::getChart()
{
    return currentChart;
}

void QChartViewer::setImageMap(const char *imageMap)
{
    hotSpots.reset();
    // -1 matches neither "no hot spot" (0) nor a found one, so the next move refreshes the tool
    // tip even if the mouse is over nothing.
    currentHotSpot = -1;
    hotSpotHasPath = false;
    if (imageMap && *imageMap)
        hotSpots.reset(new ImageMapHandler(imageMap));
}

ImageMapHandler *QChartViewer::getImageMapHandler()
{
    // The handler stays owned by the viewer, and the next setImageMap or setChart deletes it.
    return hotSpots.get();
}

void QChartViewer::setDefaultToolTip(const QString &text)
{
    defaultToolTip = text;
}

void QChartViewer::setSelectionBorderWidth(int width)
{
    selectionBorderWidth = width;
}

int QChartViewer::getSelectionBorderWidth()
{
    return selectionBorderWidth;
}

void QChartViewer::setSelectionBorderColor(const QColor &c)
{
    selectionBorderColor = c;
    // The border lines are created on the first selection and are null until then;
    // drawSelectionRect gives new ones the stored colour.
    for (QLabel *l : {leftLine, rightLine, topLine, bottomLine}) {
        if (!l)
            continue;
        QPalette pal = l->palette();
        pal.setColor(QPalette::Window, c);
        l->setPalette(pal);
    }
}

QColor QChartViewer::getSelectionBorderColor()
{
    return selectionBorderColor;
}

void QChartViewer::setMouseUsage(int usage)
{
    mouseUsage = usage;
}

int QChartViewer::getMouseUsage()
{
    return mouseUsage;
}

void QChartViewer::setZoomDirection(int direction)
{
    zoomDirection = direction;
}

int QChartViewer::getZoomDirection()
{
    return zoomDirection;
}

void QChartViewer::setScrollDirection(int direction)
{
    scrollDirection = direction;
}

int QChartViewer::getScrollDirection()
{
    return scrollDirection;
}

void QChartViewer::setZoomInRatio(double ratio)
{
    zoomInRatio = ratio;
}

double QChartViewer::getZoomInRatio()
{
    return zoomInRatio;
}

void QChartViewer::setZoomOutRatio(double ratio)
{
    zoomOutRatio = ratio;
}

double QChartViewer::getZoomOutRatio()
{
    return zoomOutRatio;
}

void QChartViewer::setMouseWheelZoomRatio(double ratio)
{
    mouseWheelZoomRatio = ratio;
}

double QChartViewer::getMouseWheelZoomRatio()
{
    return mouseWheelZoomRatio;
}

void QChartViewer::setMinimumDrag(int offset)
{
    minimumDrag = offset;
}

int QChartViewer::getMinimumDrag()
{
    return minimumDrag;
}

void QChartViewer::setUpdateInterval(int interval)
{
    updateInterval = interval;
}

int QChartViewer::getUpdateInterval()
{
    return updateInterval;
}

bool QChartViewer::needUpdateChart()
{
    // Meant to be read in a viewPortChanged handler: updateViewPort clears both flags once the
    // signal returns.
    return m_needUpdateChart;
}

bool QChartViewer::needUpdateImageMap()
{
    return m_needUpdateImageMap;
}

bool QChartViewer::isInMouseMoveEvent()
{
    return inMouseMove;
}

bool QChartViewer::isInViewPortChangedEvent()
{
    return inViewPortChanged;
}

bool QChartViewer::isMouseDragging()
{
    return leftDownInPlotArea;
}

bool QChartViewer::isMouseOnPlotArea()
{
    return mouseInWidget && inExtendedPlotArea(getChartMouseX(), getChartMouseY());
}

int QChartViewer::getChartMouseX()
{
    // A negative coordinate gives the right edge of the plot area: left 50 and width 720 return
    // 770.
    return chartMouseX >= 0 ? chartMouseX : getPlotAreaLeft() + getPlotAreaWidth();
}

int QChartViewer::getChartMouseY()
{
    return chartMouseY >= 0 ? chartMouseY : getPlotAreaTop() + getPlotAreaHeight();
}

int QChartViewer::getPlotAreaMouseX()
{
    // Clamped to the plot area, edges included. With left 50 and width 720, a mouse at 800 counts
    // as 770.
    return qBound(getPlotAreaLeft(), getChartMouseX(), getPlotAreaLeft() + getPlotAreaWidth());
}

int QChartViewer::getPlotAreaMouseY()
{
    return qBound(getPlotAreaTop(), getChartMouseY(), getPlotAreaTop() + getPlotAreaHeight());
}

void QChartViewer::removeDynamicLayer(const char *msg)
{
    // Lower case, because hideDynamicLayerOn compares it with lower-case event names. "now"
    // removes the layer at once; other names wait for the matching event.
    autoHideMessage = QString::fromUtf8(msg ? msg : "").toLower();
    if (autoHideMessage == QLatin1String("now"))
        hideDynamicLayerOn(autoHideMessage);
}

void QChartViewer::hideDynamicLayerOn(const QString &msg)
{
    if (autoHideMessage != msg)
        return;
    if (currentChart)
        currentChart->removeDynamicLayer();
    // The request works once; a later event of the same name leaves the layer alone until
    // removeDynamicLayer is called again.
    autoHideMessage.clear();
    updateDisplay();
}

// ---------------------------------------------------------------- display

void QChartViewer::updateDisplay()
{
    if (displayState != 0) {
        // Inside a mouse move or a view-port change: show once at the end, whatever the caller deletes meanwhile.
        displayState = 2;
        heldChart = currentChart ? ChartRef(currentChart) : ChartRef();
        return;
    }
    showChartImage();
}

void QChartViewer::showChartImage()
{
    // Display was deferred but nobody supplied a chart, so the present pixmap stays and the viewer
    // returns to immediate display.
    if (displayState == 1) {
        displayState = 0;
        return;
    }
    // State 2 uses the reference held since the request, as currentChart may have been deleted by
    // now.
    ChartRef ref = displayState == 2 ? heldChart : (currentChart ? ChartRef(currentChart) : ChartRef());
    if (!ref.isNull()) {
        const MemBlock m = ref.makeChart2(Chart::DefaultImage);
        QPixmap pix;
        pix.loadFromData(reinterpret_cast<const uchar *>(m.data), uint(m.len));
        setFixedSize(ref.getWidth(), ref.getHeight());
        setPixmap(pix);
        setChartMetrics(ref.getChartMetrics());
    } else {
        setPixmap(QPixmap());
        setChartMetrics(nullptr);
    }
    displayState = 0;
    heldChart.reset();
}

// ---------------------------------------------------------------- view port

void QChartViewer::updateViewPort(bool needChart, bool needImageMap)
{
    // A viewPortChanged handler that calls back in would start the signal again without end.
    if (inViewPortChanged)
        return;
    // Requests met during the hold-off are merged: a chart or image map asked for is never lost.
    m_needUpdateChart = m_needUpdateChart || needChart;
    m_needUpdateImageMap = m_needUpdateImageMap || needImageMap;
    // The flags are already merged, so the request is not lost: timerEvent raises it when the
    // hold-off ends.
    if (holdTimerActive)
        return;
    validateViewPort();
    // If a mouse move has already deferred the display, processMouseMove shows the result at its
    // end. Otherwise this method defers it and shows it after the signal.
    const bool wasShowing = displayState == 0;
    if (wasShowing)
        displayState = 1;
    inViewPortChanged = true;
    emit viewPortChanged();
    inViewPortChanged = false;
    if (wasShowing)
        showChartImage();
    m_needUpdateChart = m_needUpdateImageMap = false;
    if (updateInterval > 0) {
        holdTimerId = startTimer(updateInterval, Qt::CoarseTimer);
        holdTimerActive = holdTimerId != 0;
    }
}

bool QChartViewer::zoomByWheel(int x, int y, int delta)
{
    if (mouseWheelZoomRatio == 1)
        return false;
    // One wheel step back undoes one step forward: a ratio of 1.25 zooms by 1.25 one way and by
    // 0.8 the other.
    const double r = delta > 0 ? mouseWheelZoomRatio : 1 / mouseWheelZoomRatio;
    const double hr = zoomDirection == Chart::Vertical ? 1 : r;
    const double vr = zoomDirection == Chart::Horizontal ? 1 : r;
    if (zoomAround(x, y, hr, vr))
        updateViewPort(true, true);
    // True even if the view port did not change, so that wheelEvent still accepts the event while
    // wheel zooming is on.
    return true;
}

void QChartViewer::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == moveTimerId && moveTimerId != 0) {
        if (pendingMove)
            flushPendingMouseMove();
        else
            dropPendingMove();
        return;
    }
    if (event->timerId() == holdTimerId && holdTimerActive) {
        killTimer(holdTimerId);
        holdTimerId = 0;
        // Cleared before the call below, which would otherwise take the hold-off as still running
        // and return.
        holdTimerActive = false;
        if (m_needUpdateChart || m_needUpdateImageMap)
            updateViewPort(m_needUpdateChart, m_needUpdateImageMap);
        return;
    }
    QLabel::timerEvent(event);
}

// ---------------------------------------------------------------- mouse

void QChartViewer::dropPendingMove()
{
    if (moveTimerId) {
        killTimer(moveTimerId);
        moveTimerId = 0;
    }
    delete pendingMove;
    pendingMove = nullptr;
}

void QChartViewer::flushPendingMouseMove()
{
    if (pendingMove) {
        // Processing deletes the copy, so work on one of our own.
        QMouseEvent e(*pendingMove);
        processMouseMove(&e);
    }
}

void QChartViewer::mouseMoveEvent(QMouseEvent *event)
{
    mouseInWidget = true;
    emit mouseMove(event);
    // Measured from the end of the last processed move, so a slow handler still leaves the event
    // loop a pause before the next one.
    const qint64 t = clockMs() - lastMoveClock;
    auto copy = [event]() {
        const QPointF local(std::round(event->localPos().x()), std::round(event->localPos().y()));
        const QPointF screen(std::round(event->screenPos().x()), std::round(event->screenPos().y()));
        return new QMouseEvent(event->type(), local, screen, event->button(), event->buttons(), event->modifiers());
    };
    if (pendingMove) {
        // Newer moves replace the waiting one, and the timer handles the latest. If moves keep
        // arriving and the timer does not get its turn, 250 ms is the limit after which a move is
        // processed directly.
        if (t >= 250) {
            processMouseMove(event);
        } else {
            delete pendingMove;
            pendingMove = copy();
        }
    } else if (t >= 10) {
        processMouseMove(event);
    } else {
        moveTimerId = startTimer(1, Qt::CoarseTimer);
        pendingMove = copy();
    }
    updateMouseCursor();
}

void QChartViewer::processMouseMove(QMouseEvent *e)
{
    const QPoint pos = localPos(e);
    const int x = pos.x(), y = pos.y();
    chartMouseX = x;
    chartMouseY = y;
    // Handlers and the drag below may set a chart several times; state 1 collects this into the
    // one showChartImage call near the end.
    displayState = 1;
    inMouseMove = true;

    if (leftDownInPlotArea) {
        // A drag that started in the plot area keeps counting as inside it, so the cursor does not
        // change when the mouse strays out.
        mouseOnPlotArea = true;
        dragStep(x, y);
    } else {
        mouseOnPlotArea = inPlotArea(x, y);
    }
    emit mouseMoveChart(e);

    if (inExtendedPlotArea(x, y)) {
        inPlotAreaFlag = true;
        emit mouseMovePlotArea(e);
    } else if (inPlotAreaFlag) {
        inPlotAreaFlag = false;
        emit mouseLeavePlotArea(e);
        // Runs after the signal, so a handler may still ask for removal on this very event.
        hideDynamicLayerOn(QStringLiteral("mouseleaveplotarea"));
    }

    const QPoint screen(int(std::lround(e->screenPos().x())), int(std::lround(e->screenPos().y())));
    if (e->buttons() != Qt::NoButton) {
        QToolTip::showText(screen, QString());
    } else if (!hotSpots) {
        if (currentHotSpot != 0) {
            currentHotSpot = 0;
            QToolTip::showText(screen, defaultToolTip);
            hotSpotHasPath = false;
        }
    } else {
        const int id = hotSpots->getHotSpot(x, y);
        if (id != currentHotSpot) {
            currentHotSpot = id;
            if (id == 0) {
                QToolTip::showText(screen, defaultToolTip);
                hotSpotHasPath = false;
            } else {
                const char *path = hotSpots->getValue("path");
                hotSpotHasPath = path && *path;
                const char *title = hotSpots->getValue("title");
                QToolTip::showText(screen, QString::fromUtf8(title ? title : ""));
            }
        }
    }

    // Any waiting move is older than the one just processed and would set the position back.
    dropPendingMove();
    showChartImage();
    inMouseMove = false;
    // Taken last, so that the time spent in the handlers does not count towards the pause.
    lastMoveClock = clockMs();
}

void QChartViewer::dragStep(int x, int y)
{
    if (mouseUsage == 1) {
        // Once scrolling has begun the threshold no longer applies, so moving back near the press
        // point still scrolls back. The offset is the whole distance from the press, not the step
        // since the last move.
        if (dragScrolling || isDrag(scrollDirection, x, y)) {
            dragScrolling = true;
            // No image map is requested during the drag; mouseReleaseEvent asks for it once at the
            // end.
            if (dragTo(scrollDirection, x - pressX, y - pressY))
                updateViewPort(true, false);
        }
    } else if (mouseUsage == 3) {
        if (canZoomIn(zoomDirection) && isDrag(zoomDirection, x, y)) {
            const int pl = getPlotAreaLeft(), pt = getPlotAreaTop();
            const int pw = getPlotAreaWidth(), ph = getPlotAreaHeight();
            if (zoomDirection == Chart::Horizontal)
                drawSelectionRect(x, pt, pressX - x, ph);
            else if (zoomDirection == Chart::Vertical)
                drawSelectionRect(pl, y, pw, pressY - y);
            else
                drawSelectionRect(x, y, pressX - x, pressY - y);
            setSelectionRectVisible(true);
        } else {
            setSelectionRectVisible(false);
        }
    }
}

bool QChartViewer::isDrag(int direction, int x, int y)
{
    const bool h = std::abs(x - pressX) >= minimumDrag, v = std::abs(y - pressY) >= minimumDrag;
    // With a minimumDrag of 5, a move of 6 across and 2 down is a drag horizontally but not
    // vertically. For other directions either axis is enough.
    return direction == Chart::Horizontal ? h : direction == Chart::Vertical ? v : (h || v);
}

void QChartViewer::mousePressEvent(QMouseEvent *event)
{
    // Handles a waiting move first, so that it is not taken as part of the drag that starts below.
    flushPendingMouseMove();
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = localPos(event);
    if (inPlotArea(pos.x(), pos.y()) && mouseUsage != 0) {
        leftDownInPlotArea = true;
        pressX = pos.x();
        pressY = pos.y();
        startDrag();
    }
}

void QChartViewer::mouseReleaseEvent(QMouseEvent *event)
{
    // Runs while leftDownInPlotArea is still set, so the last waiting move still counts as a drag
    // step.
    flushPendingMouseMove();
    const QPoint pos = localPos(event);
    const int x = pos.x(), y = pos.y();
    if (event->button() == Qt::LeftButton && leftDownInPlotArea) {
        leftDownInPlotArea = false;
        setSelectionRectVisible(false);
        if (mouseUsage == 3) {
            if (canZoomIn(zoomDirection)) {
                // A real drag zooms to the selected range, while a press and release within the
                // threshold zooms around the point by zoomInRatio.
                const bool changed = isDrag(zoomDirection, x, y)
                                         ? zoomTo(zoomDirection, pressX, pressY, x, y)
                                         : zoomAt(zoomDirection, x, y, zoomInRatio);
                if (changed)
                    updateViewPort(true, true);
            }
        } else if (mouseUsage == 4) {
            if (canZoomOut(zoomDirection) && zoomAt(zoomDirection, x, y, zoomOutRatio))
                updateViewPort(true, true);
        } else if (dragScrolling) {
            updateViewPort(false, true);
        } else {
            emit clicked(event);
        }
        dragScrolling = false;
    } else {
        emit clicked(event);
    }
    updateMouseCursor();
}

void QChartViewer::wheelEvent(QWheelEvent *event)
{
    // With a listener the event is accepted even outside the plot area; without one it is ignored
    // there, so that a parent such as a scroll area can use it.
    const bool connected = isSignalConnected(QMetaMethod::fromSignal(&QChartViewer::mouseWheel));
    if (!connected) {
        if (!isMouseOnPlotArea()) {
            event->ignore();
            return;
        }
    } else {
        flushPendingMouseMove();
        emit mouseWheel(event);
        if (!isMouseOnPlotArea()) {
            event->accept();
            return;
        }
    }
    // zoomByWheel stands first because it must run even if connected is true; the other way round,
    // || would skip the zoom.
    if (zoomByWheel(getPlotAreaMouseX(), getPlotAreaMouseY(), event->angleDelta().y()) || connected)
        event->accept();
    else
        event->ignore();
}

void QChartViewer::leaveEvent(QEvent *event)
{
    // A move left waiting would be processed after the leave signals and mark the mouse as inside
    // again.
    flushPendingMouseMove();
    mouseInWidget = false;
    if (inPlotAreaFlag) {
        inPlotAreaFlag = false;
        emit mouseLeavePlotArea(event);
        hideDynamicLayerOn(QStringLiteral("mouseleaveplotarea"));
    }
    emit mouseLeaveChart(event);
    hideDynamicLayerOn(QStringLiteral("mouseleavechart"));
}

// The first match wins: an active scroll, then a zoom mode over the plot area, then a hot spot
// with a path, and otherwise the inherited cursor.
void QChartViewer::updateMouseCursor()
{
    if (dragScrolling) {
        setCursor(sharedCursor(scrollDirection == Chart::Horizontal ? HScroll
                         : scrollDirection == Chart::Vertical ? VScroll
                                                              : FreeScroll));
    } else if (mouseOnPlotArea && (mouseUsage == 3 || mouseUsage == 4)) {
        const bool can = mouseUsage == 3 ? canZoomIn(zoomDirection) : canZoomOut(zoomDirection);
        setCursor(sharedCursor(!can ? NoZoom : mouseUsage == 3 ? ZoomIn : ZoomOut));
    } else if (hotSpotHasPath) {
        setCursor(Qt::PointingHandCursor);
    } else {
        unsetCursor();
    }
}

// ---------------------------------------------------------------- selection rectangle

void QChartViewer::drawSelectionRect(int x, int y, int w, int h)
{
    // Moves the origin so that the size is positive: pressed at 100 and dragged to 160, x 160 and
    // width -60 become x 100 and width 60.
    if (w < 0) {
        x += w;
        w = -w;
    }
    if (h < 0) {
        y += h;
        h = -h;
    }
    // The four lines are created together, so testing one is enough. As children of the viewer
    // they are deleted with it.
    if (!leftLine) {
        for (QLabel **l : {&leftLine, &rightLine, &topLine, &bottomLine}) {
            *l = new QLabel(this);
            (*l)->setAutoFillBackground(true);
            QPalette pal = (*l)->palette();
            pal.setColor(QPalette::Window, selectionBorderColor);
            (*l)->setPalette(pal);
            (*l)->hide();
        }
    }
    const int b = selectionBorderWidth;
    topLine->setGeometry(x, y, w, b);
    leftLine->setGeometry(x, y, b, h);
    // The + 1 puts the line's last pixel on y + h itself: y 10, h 50 and a border of 2 cover rows
    // 59 and 60.
    bottomLine->setGeometry(x, y + h - b + 1, w, b);
    rightLine->setGeometry(x + w - b + 1, y, b, h);
}

void QChartViewer::setSelectionRectVisible(bool show)
{
    // Does nothing before the first selection, when the lines do not exist yet.
    for (QLabel *l : {leftLine, rightLine, topLine, bottomLine})
        if (l)
            l->setVisible(show);
}
