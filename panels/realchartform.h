#pragma once
// The "Real Chart" tab of the device detail panel: gauges of battery charge, battery temperature and
// output load, and a trend of the nine input, output and bypass voltages over the last 14 samples. The
// page has no timer: the panel host calls refreshChart while the tab is current, updateTrackData while not.

#include "panels/charts/drawmeter.h"
#include "panels/charts/drawtrack.h"

#include <QWidget>

struct _UPS;
class QChartViewer;
class QCheckBox;
class QLabel;

namespace Ui {
class realChartForm;
}

class realChartForm : public QWidget
{
    Q_OBJECT
public:
    explicit realChartForm(QWidget *parent = nullptr);
    ~realChartForm() override;

    // Lays the page out for the selected device (three gauges or five, three series boxes or nine).
    void initChartLayout();
    // Feeds the trend while another tab is current: it then holds exactly the latest sample.
    void updateTrackData();
    // Redraws the gauges and the trend while the tab is current.
    void refreshChart();

private:
    // Gives a viewer its next chart, deleting the one it showed.
    static void replaceChart(QChartViewer *viewer, BaseChart *chart);
    void readTrackValues(const _UPS &record);

    Ui::realChartForm *ui;
    const char *imageMap = nullptr; // belongs to the trend chart last built
    QChartViewer *chargeViewer = nullptr;
    QChartViewer *tempViewer = nullptr;
    QChartViewer *loadAViewer = nullptr;
    QChartViewer *loadBViewer = nullptr;
    QChartViewer *loadCViewer = nullptr;
    QChartViewer *trendViewer = nullptr;
    drawMeter meter;
    drawTrack track;
    QCheckBox *lineBoxes[drawTrack::SeriesCount] = {};
    QLabel *captions[5] = {}; // charge, load A, temperature, load B, load C
    QWidget *container = nullptr;
    double trackValues[drawTrack::SeriesCount] = {};
    double gaugeValues[5] = {}; // charge, load A, temperature, load B, load C
    int phases = 0;
    int devId = -2;
    int layoutDevId = -2;
};
