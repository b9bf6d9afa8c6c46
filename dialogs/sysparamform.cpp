/*
 * Fills one settings page from Globa::sysParam and writes the page back into the same global,
 * which is the only state it shares. The constructor sets up the ranges, then loads the values;
 * later saveParams, called from outside, reads the widgets. The user's power level decides at both
 * ends: it disables widgets while loading and cuts saving short after the auto-login switch.
 * Nothing here writes a file, so the caller has to persist the result.
 */
#include "dialogs/sysparamform.h"

#include "core/state/globa.h"
#include "events/alarmsoundhandle.h"

#include "ui_sysparamform.h"

namespace {

// The level is read anew on each call, so loading and saving each follow the power that holds at
// that moment.
bool mayEdit()
{
    return Globa::curUserPower >= 2;
}

} // namespace

sysParamForm::sysParamForm(QWidget *parent) : QWidget(parent), ui(new Ui::sysParamForm)
{
    ui->setupUi(this);
    initWidgets();
    // Has to follow initWidgets: a spin box clamps a value to the range it has when the value is
    // set, and the combo box needs its items before an index can be chosen.
    loadParams();
    if (Globa::curUserPower <= 1)
        ui->pbn_listentest->setEnabled(false);
}

sysParamForm::~sysParamForm()
{
    delete ui;
}

void sysParamForm::initWidgets()
{
    ui->cbb_display_sys->clear();
    ui->cbb_display_sys->addItem(QStringLiteral("IP"), 0);
    ui->cbb_display_sys->addItem(tr("Name"), 1);
    ui->sb_savespan_sys->setSingleStep(1);
    ui->sb_savespan_sys->setRange(2, 1440);
    ui->sb_pollspan_sys->setSingleStep(1);
    ui->sb_pollspan_sys->setRange(5, 120);
    if (!mayEdit()) {
        ui->cbb_display_sys->setEnabled(false);
        ui->sb_savespan_sys->setEnabled(false);
        ui->sb_pollspan_sys->setEnabled(false);
    }
}

void sysParamForm::loadParams()
{
    if (!mayEdit()) {
        for (QWidget *w : std::initializer_list<QWidget *>{ui->cbb_display_sys, ui->sb_savespan_sys,
                                                           ui->sb_pollspan_sys, ui->cb_runsystemup_sys,
                                                           ui->cb_timeserver_sys, ui->cb_voicealarm_sys,
                                                           ui->cb_dialogalarm_sys})
            w->setEnabled(false);
    }
    const SysParam &p = Globa::sysParam;
    ui->cbb_display_sys->setCurrentIndex(p.sys1);
    // A stored value outside the range appears clamped, for example 1 as 2, and an editing user
    // who saves then stores the 2.
    ui->sb_savespan_sys->setValue(p.sys2);
    ui->sb_pollspan_sys->setValue(p.sys3);
    ui->cb_autologin_sys->setChecked(p.sys4 != 0);
    ui->cb_runsystemup_sys->setChecked(p.sys7 != 0);
    ui->cb_timeserver_sys->setChecked(p.sys8 != 0);
    ui->cb_voicealarm_sys->setChecked(p.sys9 != 0);
    ui->cb_dialogalarm_sys->setChecked(p.sys10 != 0);
}

void sysParamForm::saveParams()
{
    SysParam &p = Globa::sysParam;
    // Stored ahead of the power check because this switch is open to users of any level.
    p.sys4 = ui->cb_autologin_sys->isChecked() ? 1 : 0;
    if (!mayEdit())
        return;

    const int display = ui->cbb_display_sys->currentIndex();
    if (display != p.sys1) {
        p.sys1 = display;
        // Sent after sys1 is set, so a directly connected receiver that reads the global sees the
        // new display mode, while sys2 and the later fields still hold their old values.
        emit signalDisplayChange();
    }
    p.sys2 = ui->sb_savespan_sys->value();
    p.sys3 = ui->sb_pollspan_sys->value();
    // The switches act on the system only when their state really changes.
    const bool runAtStart = ui->cb_runsystemup_sys->isChecked();
    // Both sides are compared as booleans, so a stored 5 with a ticked box counts as unchanged and
    // stays 5.
    if (runAtStart != (p.sys7 != 0)) {
        p.sys7 = runAtStart ? 1 : 0;
        Globa::setAutoStart(runAtStart);
    }
    const bool timeServer = ui->cb_timeserver_sys->isChecked();
    if (timeServer != (p.sys8 != 0)) {
        p.sys8 = timeServer ? 1 : 0;
        Globa::setTimeServer(timeServer);
    }
    p.sys9 = ui->cb_voicealarm_sys->isChecked() ? 1 : 0;
    p.sys10 = ui->cb_dialogalarm_sys->isChecked() ? 1 : 0;
}

void sysParamForm::on_pbn_listentest_clicked()
{
    AlarmSoundHandle::GetInstance()->TestAlarm();
}
