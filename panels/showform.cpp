/*
 * Hosts the six pages and drives them from a single one-second timer. While a device is selected,
 * each tick of TimerOut feeds the chart page whichever tab is open; it then refreshes the open
 * page if it is one of four others that take readings, and updates the header last. The selection
 * is read from Globa at each tick, so a change of device reaches the panel without a signal.
 */
#include "panels/showform.h"

#include "core/records/upssnapshot.h"
#include "core/state/globa.h"
#include "core/state/inputlimit.h"
#include "panels/controlform.h"
#include "panels/devinfoform.h"
#include "panels/pagetext.h"
#include "panels/realchartform.h"
#include "panels/realdataform.h"
#include "panels/realstateform.h"
#include "panels/temphumiform.h"
#include "ui_showform.h"

#include <QTimer>

ShowForm::ShowForm(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_ShowForm)
{
    ui->setupUi(this);
    ui->tabw_devinfo->setContextMenuPolicy(Qt::NoContextMenu);
    // Drops the tabs that came with the form, so the inserts below start from index 0. clear only
    // removes tabs; it does not delete their page widgets.
    ui->tabw_devinfo->clear();

    // Each page is made once; the tab widget parents it while inserted, the host deletes it.
    realData = new realDataForm();
    // The index insertTab returns is kept because TimerOut finds the open page by comparing it
    // with currentIndex.
    realDataIndex = ui->tabw_devinfo->insertTab(0, realData, tr("Real Data"));
    realChart = new realChartForm();
    realChartIndex = ui->tabw_devinfo->insertTab(1, realChart, tr("Real Chart"));
    realChart->setContextMenuPolicy(Qt::NoContextMenu);
    realChart->initChartLayout();
    realState = new realStateForm();
    realStateIndex = ui->tabw_devinfo->insertTab(2, realState, tr("Real State"));
    devInfo = new devInfoForm();
    devInfoIndex = ui->tabw_devinfo->insertTab(3, devInfo, tr("Device Info"));
    tempHumi = new TempHumiForm();
    tempHumiIndex = ui->tabw_devinfo->insertTab(4, tempHumi, tr("Environment"));
    control = new ControlForm();
    controlIndex = ui->tabw_devinfo->insertTab(5, control, tr("Control"));

    initStyle();

    // Runs while the host is hidden too, so the chart's trend keeps its one sample a second.
    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &ShowForm::TimerOut);
    timer->start(1000);
}

ShowForm::~ShowForm()
{
    if (timer->isActive())
        timer->stop();
    // Deleting a page also takes it out of the tab widget, so the base destructor does not meet it
    // again.
    delete realData;
    delete realChart;
    delete realState;
    delete devInfo;
    delete tempHumi;
    delete control;
    delete ui;
}

void ShowForm::initStyle()
{
    ui->widget->setStyleSheet(
        QStringLiteral("background: qlineargradient(x1: 0.5, y1: 0,x2: 0.5, y2: 1,stop: 0 lightblue, stop: 1 white);"));
    const QString black = QStringLiteral("color:black;");
    ui->lb_ip->setStyleSheet(black);
    ui->lb_name->setStyleSheet(black);
    ui->lb_status->setStyleSheet(black);
}

void ShowForm::TimerOut()
{
    const int current = ui->tabw_devinfo->currentIndex();
    if (realChart && Globa::curDevId != -1) {
        if (current == realChartIndex)
            realChart->refreshChart();
        else
            realChart->updateTrackData();
    }
    if (current == realDataIndex) {
        if (realData)
            realData->refreshData();
    } else if (current == tempHumiIndex) {
        if (tempHumi)
            tempHumi->refreshData();
    } else if (current == realStateIndex) {
        if (realState)
            realState->refreshData();
    } else if (current == devInfoIndex) {
        if (devInfo)
            devInfo->refreshData();
    }
    updateDevHeader();
}

void ShowForm::updateDevHeader()
{
    const std::optional<UpsSnapshot> reading = pagetext::selectedDevice();
    if (!reading)
        return;
    const UpsSnapshot &s = *reading;
    // The raw name is kept and compared, while the field shows the shownName form; comparing
    // against the shown text could report a change on every tick.
    if (s.name != Globa::curDevName) {
        Globa::curDevName = s.name;
        ui->le_name->setText(InputLimit::shownName(s.name));
    }
    // The first match wins, from the agent outwards: with online 0 the text is Agent Lost even if
    // upsCommOk is 1 or abnormal is set.
    if (s.online != 1)
        ui->le_stat->setText(tr("Agent Lost"));
    else if (s.upsCommOk != 1)
        ui->le_stat->setText(tr("UPS Lost"));
    else if (s.abnormal == 1)
        ui->le_stat->setText(tr("UPS Alarm"));
    else
        ui->le_stat->setText(tr("UPS Normal"));
    if (s.ip != Globa::curDevIp) {
        Globa::curDevIp = s.ip;
        ui->le_ip->setText(s.ip);
    }
}
