#pragma once
// Builders of the round gauges of the chart page. Each call returns a new chart the caller deletes.

#include "chartdir/chartdir.h"

#include <QObject>

class drawMeter : public QObject
{
    Q_OBJECT
public:
    explicit drawMeter(QObject *parent = nullptr);

public slots:
    BaseChart *drawChart1(double val); // battery charge, 0 to 140 %
    BaseChart *drawChart2(double val); // battery temperature, -20 to 100 °C
    BaseChart *drawChart3(double val); // output load
    BaseChart *drawChart4(double val);
    BaseChart *drawChart5(double val); // load, 0 to 200 %
};
