/*
 * Shows up to four sensor modules of the selected device, each through its own group of labels in
 * m_modules. refreshData sorts each module into absent, disconnected or working; the first two go
 * to clearModule with different status texts, the last to showModule. It tests the online flag and
 * not upsCommOk, so sensor readings stay visible while only the UPS link is down.
 */
#include "panels/temphumiform.h"

#include "core/records/upssnapshot.h"
#include "core/state/globa.h"
#include "panels/pagetext.h"
#include "ui_temphumiform.h"

#include <QPixmap>

namespace {
// Sensor flags in the record's order.
enum SensorFlag { OverTemp = 0, LowTemp = 1, OverHumi = 2, LowHumi = 3 };
} // namespace

TempHumiForm::TempHumiForm(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_TempHumiForm)
{
    ui->setupUi(this);
    // The braces fill ModuleLabels by position: image, module status, temperature, its state,
    // humidity, its state. A swap here would put a value in the wrong label without a compile
    // error.
    m_modules[0]
        = {ui->lb_img1, ui->lb_module_status_1, ui->lb_temp_1, ui->lb_temp_stat_1, ui->lb_humi_1, ui->lb_humi_stat_1};
    m_modules[1]
        = {ui->lb_img2, ui->lb_module_status_2, ui->lb_temp_2, ui->lb_temp_stat_2, ui->lb_humi_2, ui->lb_humi_stat_2};
    m_modules[2]
        = {ui->lb_img3, ui->lb_module_status_3, ui->lb_temp_3, ui->lb_temp_stat_3, ui->lb_humi_3, ui->lb_humi_stat_3};
    m_modules[3]
        = {ui->lb_img4, ui->lb_module_status_4, ui->lb_temp_4, ui->lb_temp_stat_4, ui->lb_humi_4, ui->lb_humi_stat_4};
    normalText = pagetext::greenSpan(tr("Normal"));
    disconnectText = pagetext::redSpan(tr("Disconnect"));
    overTempText = pagetext::redSpan(tr("Over temp"));
    overHumiText = pagetext::redSpan(tr("Over humi"));
    lowTempText = pagetext::redSpan(tr("Low temp"));
    lowHumiText = pagetext::redSpan(tr("Low humi"));
    unknowText = tr("Unknow");
    tempUnit = pagetext::tempUnit(Globa::language);
    // Built after tempUnit and before clearData, which writes it to all four modules.
    zeroTempText = QStringLiteral("0 ") + tempUnit;
    initImages();
    clearData();
}

TempHumiForm::~TempHumiForm()
{
    delete ui;
}

void TempHumiForm::initImages()
{
    moduleImage.load(QStringLiteral(":/deviceShow/image/temp_humi.png"));
    for (const ModuleLabels &m : m_modules)
        m.image->setPixmap(QPixmap::fromImage(moduleImage));
}

void TempHumiForm::clearModule(int module, const QString &stateText)
{
    // Modules are numbered from 1 here and stored from 0; other numbers are ignored rather than
    // indexing past the array.
    if (module < 1 || module > 4)
        return;
    const ModuleLabels &m = m_modules[module - 1];
    m.status->setText(stateText);
    m.temp->setText(zeroTempText);
    m.humi->setText(QStringLiteral("0%"));
    m.tempState->setText(unknowText);
    m.humiState->setText(unknowText);
}

void TempHumiForm::clearData()
{
    for (int module = 1; module <= 4; ++module)
        clearModule(module, unknowText);
}

void TempHumiForm::refreshData()
{
    const std::optional<UpsSnapshot> reading = pagetext::selectedDevice();
    if (!reading)
        return;
    const UpsSnapshot &s = *reading;
    if (s.online != 1) {
        clearData();
        return;
    }
    for (int module = 1; module <= 4; ++module) {
        const SensorSnapshot &block = s.module[module - 1];
        // With present 1 and comm 0 a module shows Disconnect; with present 0 it shows Unknow
        // whatever comm holds.
        if (block.present != 1)
            clearModule(module, unknowText);
        else if (block.comm != 1)
            clearModule(module, disconnectText);
        else
            showModule(m_modules[module - 1], block);
    }
}

void TempHumiForm::showModule(const ModuleLabels &m, const SensorSnapshot &block)
{
    m.status->setText(normalText);
    m.temp->setText(QStringLiteral("%1 ").arg(pagetext::g6(block.temperature)) + tempUnit);
    m.humi->setText(QStringLiteral("%1 %").arg(pagetext::g6(block.humidity)));
    // Low is tested first, so if both flags are set the text is Low temp. Humidity follows the
    // same rule.
    if (block.alarm[LowTemp] != 0)
        m.tempState->setText(lowTempText);
    else if (block.alarm[OverTemp] != 0)
        m.tempState->setText(overTempText);
    else
        m.tempState->setText(normalText);
    if (block.alarm[LowHumi] != 0)
        m.humiState->setText(lowHumiText);
    else if (block.alarm[OverHumi] != 0)
        m.humiState->setText(overHumiText);
    else
        m.humiState->setText(normalText);
}
