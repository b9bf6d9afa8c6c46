#pragma once
// Navigator for a QChartViewer: an overview chart with the viewer's view port marked on it, dragged,
// resized and wheel-zoomed with the mouse.

#include "chartdir/chartdir.h"

#include <QLabel>

class QChartViewer;

class QViewPortControl : public QLabel, public ViewPortControlBase
{
    Q_OBJECT
public:
    explicit QViewPortControl(QWidget *parent = nullptr);
    ~QViewPortControl() override;

    virtual void setChart(BaseChart *c);
    virtual BaseChart *getChart();
    virtual void setViewer(QChartViewer *v);
    virtual QChartViewer *getViewer();
    virtual void updateDisplay();

public slots:
    void onViewPortChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void copySettings();
    void passRequests();
    void showPicture();

    QChartViewer *viewer = nullptr;
    BaseChart *chart = nullptr;
    int pressX = 0, pressY = 0;
};
