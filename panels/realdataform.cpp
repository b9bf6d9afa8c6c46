/*
 * Shows one snapshot of the selected UPS as text, or zeros when its link is down. refreshData
 * takes the snapshot and decides: no reading leaves the page untouched, a lost link goes to
 * clearData, and a good one goes to showValues. The battery status is the exception, since
 * clearData does not reset it and m_batteryDevId decides whether the old word may stay.
 */
#include "panels/realdataform.h"

#include "core/records/upssnapshot.h"
#include "core/state/globa.h"
#include "panels/pagetext.h"
#include "ui_realdataform.h"

using namespace pagetext;

realDataForm::realDataForm(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_realDataForm)
{
    ui->setupUi(this);
    // Taken from the form before anything overwrites the label; it is the word shown again for a
    // device whose battery status has not been read.
    m_unknownBattery = ui->lb_batt_stat->text();
    initStyle();
    // Must come before clearData, which appends the unit to its zero temperature. The qualified
    // name is needed because the member tempUnit hides the function.
    tempUnit = pagetext::tempUnit(Globa::language);
    clearData();
}

realDataForm::~realDataForm()
{
    delete ui;
}

void realDataForm::initStyle()
{
    for (QLabel *icon : {ui->lb_inputicon, ui->lb_outputicon, ui->lb_batticon, ui->lb_bypassicon}) {
        icon->setStyleSheet(QStringLiteral("background-color: #CDE3F3;"));
        icon->setFixedWidth(130);
    }
}

void realDataForm::clearData()
{
    const QString v = QStringLiteral("0 V"), hz = QStringLiteral("0 Hz"), a = QStringLiteral("0 A"),
                  w = QStringLiteral("0 W"), pc = QStringLiteral("0 %");
    ui->lb_input_linebad->setText(QStringLiteral("0"));
    ui->lb_input_voltage->setText(v);
    ui->lb_input_frequency->setText(hz);
    ui->lb_input_current->setText(a);
    ui->lb_input_power->setText(w);
    ui->lb_output_source->setText(tr("none"));
    ui->lb_output_load->setText(pc);
    ui->lb_output_voltage->setText(v);
    ui->lb_output_frequency->setText(hz);
    ui->lb_output_current->setText(a);
    ui->lb_output_power->setText(w);
    ui->lb_batt_secondon->setText(QStringLiteral("0 s"));
    ui->lb_batt_minuremain->setText(QStringLiteral("0 min"));
    ui->lb_batt_chargeremain->setText(pc);
    ui->lb_batt_voltage->setText(v);
    ui->lb_batt_temp->setText(QStringLiteral("0 ") + tempUnit);
    ui->lb_batt_current->setText(a);
    ui->lb_bypass_voltage->setText(v);
    ui->lb_bypass_frequency->setText(hz);
    ui->lb_bypass_current->setText(a);
    ui->lb_bypass_power->setText(w);
}

void realDataForm::refreshData()
{
    const std::optional<UpsSnapshot> reading = selectedDevice();
    if (!reading)
        return;
    const UpsSnapshot &s = *reading;
    const int devId = s.id;
    if (s.upsCommOk != 1) {
        clearData();
        // If device 7 was showing Battery Low when its link dropped, the ids match and the word
        // stays. Selecting 9 while its link is down resets the label and stores -1, so returning
        // to 7 before it answers also shows the unknown word, not one from another device.
        if (m_batteryDevId != devId) {
            ui->lb_batt_stat->setText(m_unknownBattery);
            m_batteryDevId = -1;
        }
        return;
    }
    showValues(s);
    // Set only after showValues has written the status, so the id names the device the displayed
    // word came from.
    m_batteryDevId = devId;
}

void realDataForm::showValues(const UpsSnapshot &s)
{
    const QString v = QStringLiteral("V"), hz = QStringLiteral("Hz"), a = QStringLiteral("A"), w = QStringLiteral("W"),
                  pc = QStringLiteral("%");

    const bool inThree = s.inputPhases == 3;
    ui->lb_input_linebad->setText(counter(s.inputLineBads));
    ui->lb_input_voltage->setText(phases(s.inputVoltage, inThree, v));
    // These two codes get a single input frequency even with three input phases: the flag passed
    // on is then false, and 49.96 on the first phase gives "50.0 Hz" alone.
    const bool oneInputFrequency = s.mibCode == QLatin1String("0106") || s.mibCode == QLatin1String("0111");
    ui->lb_input_frequency->setText(phasesF1(s.inputFrequency, inThree && !oneInputFrequency, hz));
    ui->lb_input_current->setText(phases(s.inputCurrent, inThree, a));
    ui->lb_input_power->setText(phases(s.inputPower, inThree, w));

    QString source;
    switch (s.outputSource) {
    case 1:
        source = tr("other");
        break;
    case 3:
        source = tr("normal");
        break;
    case 4:
        source = tr("bypass");
        break;
    case 5:
        source = tr("battery");
        break;
    case 6:
        source = tr("booster");
        break;
    case 7:
        source = tr("reducer");
        break;
    // 2 lands here too, along with any number outside 1 to 7.
    default:
        source = tr("none");
        break;
    }
    ui->lb_output_source->setText(source);
    ui->lb_output_frequency->setText(QStringLiteral("%1 Hz").arg(f1(s.outputFreq)));
    // Input, output and bypass each have their own phase count, so a unit with three input phases
    // and one output phase shows "229.5/230/231 V" next to a plain "230 V".
    const bool outThree = s.outputPhases == 3;
    ui->lb_output_voltage->setText(phases(s.outputVoltage, outThree, v));
    ui->lb_output_load->setText(phases(s.outputLoad, outThree, pc));
    ui->lb_output_current->setText(phases(s.outputCurrent, outThree, a));
    ui->lb_output_power->setText(phases(s.outputPower, outThree, w));

    ui->lb_bypass_frequency->setText(QStringLiteral("%1 Hz").arg(f1(s.bypassFreq)));
    const bool bypassThree = s.bypassPhases == 3;
    ui->lb_bypass_voltage->setText(phases(s.bypassVoltage, bypassThree, v));
    ui->lb_bypass_current->setText(phases(s.bypassCurrent, bypassThree, a));
    ui->lb_bypass_power->setText(phases(s.bypassPower, bypassThree, w));

    QString battery;
    switch (s.batteryStatus) {
    case 2:
        battery = tr("Battery Normal");
        break;
    case 3:
        battery = tr("Battery Low");
        break;
    case 4:
        battery = tr("Battery Depleted");
        break;
    default:
        battery = tr("Unknown");
        break;
    }
    ui->lb_batt_stat->setText(battery);
    ui->lb_batt_secondon->setText(QStringLiteral("%1 s").arg(counter(s.secondsOnBattery)));
    ui->lb_batt_minuremain->setText(QStringLiteral("%1 min").arg(counter(s.minutesRemaining)));
    ui->lb_batt_chargeremain->setText(QStringLiteral("%1 %").arg(g6(s.chargeRemaining)));
    ui->lb_batt_voltage->setText(QStringLiteral("%1 V").arg(g6(s.battVoltage)));
    ui->lb_batt_temp->setText(QStringLiteral("%1 ").arg(g6(s.battTemp)) + tempUnit);
    ui->lb_batt_current->setText(QStringLiteral("%1 A").arg(g6(s.battCurrent)));
}
