/*
 * Draws gauges and a voltage trend for the selected device and adapts the page to its input
 * phases. initChartLayout places the widgets and notes the device and phase count it did so for;
 * refreshChart compares these with the present state and lays out again on a difference before it
 * draws. updateTrackData may move devId on its own but leaves layoutDevId alone, and that mismatch
 * makes the next refreshChart redo the layout. The viewers, boxes and captions live in one
 * fixed-size container that the scroll area shows, and a viewer's chart is deleted here when it is
 * replaced.
 */
#include "panels/realchartform.h"

#include "core/state/globa.h"
#include "panels/charts/qchartviewer.h"
#include "ui_realchartform.h"

#include <QCheckBox>
#include <QIcon>
#include <QLabel>

namespace {

enum Caption { ChargeCaption, LoadACaption, TempCaption, LoadBCaption, LoadCCaption };

// Check boxes in the order they are made (and placed), by series index.
const int kBoxOrder[drawTrack::SeriesCount] = {0, 3, 6, 1, 2, 4, 5, 7, 8};
// Slot i belongs to series kBoxOrder[i]. Series 0, 3 and 6 take the first three slots, so hiding
// the other six in a single-phase layout leaves no gaps.
const QPoint kBoxPos[drawTrack::SeriesCount] = {{100, 600}, {220, 600}, {340, 600}, {460, 600}, {580, 600},
                                                {700, 600}, {100, 630}, {220, 630}, {340, 630}};
constexpr int kBoxStep = 120;
constexpr int kBoxColumns = 6;
// Room a box's text keeps from the next box.
constexpr int kBoxGap = 8;
// Indexed by series: input 0 to 2, output 3 to 5, bypass 6 to 8, the same order readTrackValues
// fills. The macro only marks the texts for translation; tr in the constructor looks them up, and
// the context here must stay the class name for that to work.
const char *const kBoxText[drawTrack::SeriesCount] = {
    QT_TRANSLATE_NOOP("realChartForm", "Input_VOL_A"),  QT_TRANSLATE_NOOP("realChartForm", "Input_VOL_B"),
    QT_TRANSLATE_NOOP("realChartForm", "Input_VOL_C"),  QT_TRANSLATE_NOOP("realChartForm", "Output_VOL_A"),
    QT_TRANSLATE_NOOP("realChartForm", "Output_VOL_B"), QT_TRANSLATE_NOOP("realChartForm", "Output_VOL_C"),
    QT_TRANSLATE_NOOP("realChartForm", "Bypass_VOL_A"), QT_TRANSLATE_NOOP("realChartForm", "Bypass_VOL_B"),
    QT_TRANSLATE_NOOP("realChartForm", "Bypass_VOL_C")};

QChartViewer *gaugeViewer(QWidget *container)
{
    auto *viewer = new QChartViewer(container);
    viewer->setFixedSize(150, 150);
    return viewer;
}

} // namespace

realChartForm::realChartForm(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::realChartForm)
{
    ui->setupUi(this);
    // -2 differs from the -1 used for no selection, so no layout counts as made yet.
    devId = -2;
    layoutDevId = -2;

    container = new QWidget();
    container->setFixedHeight(670);
    container->setFixedWidth(900);

    chargeViewer = gaugeViewer(container);
    loadAViewer = gaugeViewer(container);
    loadBViewer = gaugeViewer(container);
    loadCViewer = gaugeViewer(container);
    tempViewer = gaugeViewer(container);
    trendViewer = new QChartViewer(container);
    trendViewer->setGeometry(50, 310, 800, 310);

    int widest = 0;
    for (int i = 0; i < drawTrack::SeriesCount; ++i) {
        const int series = kBoxOrder[i];
        auto *box = new QCheckBox(tr(kBoxText[series]), container);
        box->setIcon(QIcon(QStringLiteral(":/resfile/%1.png").arg(series)));
        // The colour swatches are 10 x 10: room for a larger icon would push the text into the next box.
        box->setIconSize(QSize(10, 10));
        box->setChecked(true);
        lineBoxes[series] = box;
        widest = qMax(widest, box->sizeHint().width());
    }
    // 120 px apart from x 100 as designed; further apart when a text needs it (a longer translation),
    // the rows then starting further left where they would leave the container.
    const int step = qMax(kBoxStep, widest + kBoxGap);
    // With a widest box of 100 the step stays 120 and left is min(100, 900 - 720) = 100. With 140
    // the step is 148, six columns take 888, and left drops to 12. Once the step reaches 150, left
    // stays 0.
    const int left = qMax(0, qMin(kBoxPos[0].x(), container->width() - kBoxColumns * step));
    for (int i = 0; i < drawTrack::SeriesCount; ++i) {
        // Recovers the column from the designed x: 580 gives (580 - 100) / 120 = 4, which is then
        // scaled by the actual step.
        const int column = (kBoxPos[i].x() - kBoxPos[0].x()) / kBoxStep;
        lineBoxes[kBoxOrder[i]]->setGeometry(left + column * step, kBoxPos[i].y(), step, 30);
    }

    const auto caption = [this](const QString &text) {
        auto *label = new QLabel(text, container);
        label->resize(150, 20);
        label->setAlignment(Qt::AlignCenter);
        return label;
    };
    captions[ChargeCaption] = caption(tr("BAT_Remain"));
    captions[LoadACaption] = caption(tr("Load_A"));
    captions[TempCaption] = caption(tr("BAT_TEMP"));
    captions[LoadBCaption] = caption(tr("Load_B"));
    captions[LoadCCaption] = caption(tr("Load_C"));

    ui->scrollArea->setAlignment(Qt::AlignHCenter);
    ui->scrollArea->setWidget(container);
}

realChartForm::~realChartForm()
{
    for (QChartViewer *viewer : {chargeViewer, tempViewer, loadAViewer, loadBViewer, loadCViewer, trendViewer}) {
        delete viewer->getChart();
        delete viewer;
    }
    for (QCheckBox *box : lineBoxes)
        delete box;
    // By now only the caption labels are left among the direct children, since each deleted viewer
    // and box removed itself from the container.
    qDeleteAll(container->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
    // The scroll area would delete the container as its widget; take it back so the order stays ours.
    ui->scrollArea->takeWidget();
    delete container;
    delete ui->scrollArea;
    delete ui;
}

void realChartForm::replaceChart(QChartViewer *viewer, BaseChart *chart)
{
    delete viewer->getChart();
    viewer->setChart(chart);
}

void realChartForm::initChartLayout()
{
    // Set before the checks below, so even a failed lookup records which device was tried.
    devId = layoutDevId = Globa::curDevId;
    if (devId == -1) {
        phases = 0;
        return;
    }
    const std::shared_ptr<_UPS> record = Globa::getDev(devId);
    if (!record)
        return;
    phases = record->inputPhases;

    const bool three = phases == 3;
    const int top = three ? 10 : 100;
    chargeViewer->move(100, top);
    captions[ChargeCaption]->move(100, top + 145);
    loadAViewer->move(370, top);
    captions[LoadACaption]->move(370, top + 145);
    tempViewer->move(640, top);
    captions[TempCaption]->move(640, top + 145);
    if (three) {
        loadBViewer->move(235, 140);
        captions[LoadBCaption]->move(235, 285);
        loadCViewer->move(505, 140);
        captions[LoadCCaption]->move(505, 285);
    }
    for (QWidget *w : {static_cast<QWidget *>(loadBViewer), static_cast<QWidget *>(loadCViewer),
                       static_cast<QWidget *>(captions[LoadBCaption]), static_cast<QWidget *>(captions[LoadCCaption])})
        w->setVisible(three);

    if (three) {
        const int modes[drawTrack::SeriesCount] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
        track.changeDrawMode(modes);
        for (QCheckBox *box : lineBoxes) {
            box->setChecked(true);
            box->show();
        }
        return;
    }
    // Mode 1 turns a series off: a single-phase device keeps only phase A of input, output and
    // bypass. The boxes are set to match, because refreshChart rebuilds the modes from them.
    const int modes[drawTrack::SeriesCount] = {0, 1, 1, 0, 1, 1, 0, 1, 1};
    track.changeDrawMode(modes);
    for (QCheckBox *box : lineBoxes)
        box->setChecked(false);
    for (int series : {0, 3, 6})
        lineBoxes[series]->setChecked(true);
    for (int series : {1, 2, 4, 5, 7, 8})
        lineBoxes[series]->hide();
}

void realChartForm::readTrackValues(const _UPS &record)
{
    // Without the UPS link all nine values become NoValue, so old voltages still in the record are
    // not plotted as fresh samples.
    if (record.upsCommOk != 1) {
        for (double &value : trackValues)
            value = Chart::NoValue;
        return;
    }
    for (int p = 0; p < 3; ++p) {
        trackValues[p] = record.inputVoltage[p];
        trackValues[3 + p] = record.outputVoltage[p];
        trackValues[6 + p] = record.bypassVoltage[p];
    }
}

void realChartForm::updateTrackData()
{
    if (Globa::curDevId != devId) {
        devId = Globa::curDevId;
        if (devId == -1) {
            phases = 0;
            return;
        }
    }
    const std::shared_ptr<_UPS> record = Globa::getDev(devId);
    if (!record)
        return;
    track.clearLine();
    readTrackValues(*record);
    track.updateData(trackValues);
}

void realChartForm::refreshChart()
{
    std::shared_ptr<_UPS> record = Globa::getDev(devId);
    if (!record) {
        track.clearLine();
        initChartLayout();
        return;
    }
    if (layoutDevId != devId || layoutDevId != Globa::curDevId || phases != record->inputPhases) {
        track.clearLine();
        initChartLayout();
        // The layout may now follow another device: the trend and the gauges show only its values, never a
        // sample of the device followed before.
        record = Globa::getDev(devId);
        if (!record)
            return;
    }

    int modes[drawTrack::SeriesCount];
    for (int i = 0; i < drawTrack::SeriesCount; ++i)
        modes[i] = lineBoxes[i] && lineBoxes[i]->isChecked() ? 0 : 1;
    track.changeDrawMode(modes);

    gaugeValues[ChargeCaption] = record->chargeRemaining;
    gaugeValues[LoadACaption] = record->outputLoad[0];
    gaugeValues[TempCaption] = record->battTemp;
    replaceChart(chargeViewer, meter.drawChart1(gaugeValues[ChargeCaption]));
    replaceChart(loadAViewer, meter.drawChart3(gaugeValues[LoadACaption]));
    replaceChart(tempViewer, meter.drawChart2(gaugeValues[TempCaption]));

    // The old trend chart goes before the new one is drawn. The image map lives only as long as
    // its chart, so the pointer must be handed to the viewer anew after each redraw.
    delete trendViewer->getChart();
    readTrackValues(*record);
    track.updateData(trackValues);
    trendViewer->setChart(track.drawChart(&imageMap));
    trendViewer->setImageMap(imageMap);

    // The B and C viewers are hidden unless there are three phases, so their gauges are only drawn
    // then.
    if (phases == 3) {
        gaugeValues[LoadBCaption] = record->outputLoad[1];
        gaugeValues[LoadCCaption] = record->outputLoad[2];
        replaceChart(loadBViewer, meter.drawChart3(gaugeValues[LoadBCaption]));
        replaceChart(loadCViewer, meter.drawChart3(gaugeValues[LoadCCaption]));
    }
}
