#pragma once
// The chart page's place in the host until the gauges and the voltage trend are drawn here.

#include <QWidget>

class realChartForm : public QWidget
{
    Q_OBJECT
public:
    explicit realChartForm(QWidget *parent = nullptr);

    void initChartLayout();
    void refreshChart();
    void updateTrackData();
};
