#pragma once
// The voltage trend: a sliding window of the last 14 samples of nine series, drawn as splines with an
// image map of one hot spot per point.

#include "chartdir/chartdir.h"

#include <QList>
#include <QObject>

class drawTrack : public QObject
{
    Q_OBJECT
public:
    static constexpr int SeriesCount = 9;
    static constexpr int WindowSize = 14;

    explicit drawTrack(QObject *parent = nullptr);

    // The window as it stands (for the page and tests).
    const QList<QList<double>> &seriesData() const { return data; }
    const QList<double> &sampleTimes() const { return times; }
    int drawMode(int series) const { return series >= 0 && series < SeriesCount ? mode[series] : 1; }
    static int seriesColor(int series);

public slots:
    // New trend of the current window; *imageMap receives the chart's image map, valid while the chart lives.
    BaseChart *drawChart(const char **imageMap);
    // One sample: exactly 9 values, in series order.
    void updateData(const double *val);
    void clearLine();
    // Exactly 9 modes: 0 draws the series, anything else hides it.
    void changeDrawMode(const int *array);

private:
    int mode[SeriesCount];
    QList<QList<double>> data;
    QList<double> times;
    int color[SeriesCount];
};
