/*
 * Turns the two OK buttons into device commands. A click first asks commandTarget for a device and
 * ends there on -1; otherwise the checked radio button selects the command number emitted through
 * zodarovUdeviv. With no radio button checked, nothing is sent.
 */
#include "panels/controlform.h"

#include "core/state/globa.h"
#include "devices/monitoring/zodarovudeviv.h"
#include "ui_controlform.h"

ControlForm::ControlForm(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_ControlForm)
{
    // Creates the widgets initControl needs and connects the on_..._clicked slots by object name,
    // so renaming a button or its slot breaks the link without a compile error.
    ui->setupUi(this);
    initControl();
}

ControlForm::~ControlForm()
{
    delete ui;
}

void ControlForm::initControl()
{
    ui->sb_shut->setSingleStep(1);
    // The spin box enforces this range, so the number sent with command 10 is never 0 or negative.
    ui->sb_shut->setRange(1, 9999);
    ui->sb_shut->setValue(60);
    if (Globa::curUserPower < 2) {
        ui->pbn_devtest_ok->setEnabled(false);
        ui->pbn_shut_ok->setEnabled(false);
        ui->sb_shut->setEnabled(false);
    }
}

// The device a command may go to, or -1: a user with write rights, a selected device that exists and a
// UPS that communicates. Checked on every click, whatever the buttons show.
int ControlForm::commandTarget() const
{
    if (Globa::curUserPower < 2)
        return -1;
    const int devId = Globa::curDevId;
    if (devId == -1)
        return -1;
    // The shared pointer keeps the record alive while its state is read.
    const std::shared_ptr<_UPS> record = Globa::getDev(devId);
    if (!record || record->upsCommOk != 1)
        return -1;
    return devId;
}

void ControlForm::on_pbn_devtest_ok_clicked()
{
    const int devId = commandTarget();
    if (devId == -1)
        return;
    if (ui->rbn_devtest_10s->isChecked())
        emit zodarovUdeviv.toHandleDevManage(devId, 1, QStringList());
    else if (ui->rbn_devtest_tolow->isChecked())
        emit zodarovUdeviv.toHandleDevManage(devId, 2, QStringList());
    else if (ui->rbn_devtest_cancel->isChecked())
        emit zodarovUdeviv.toHandleDevManage(devId, 7, QStringList());
}

void ControlForm::on_pbn_shut_ok_clicked()
{
    const int devId = commandTarget();
    if (devId == -1)
        return;
    // Only command 10 carries an argument, the spin box value as decimal text: 60 is sent as "60".
    // The others pass an empty list.
    if (ui->rbn_shut_ups->isChecked())
        emit zodarovUdeviv.toHandleDevManage(devId, 9, QStringList());
    else if (ui->rbn_shut_for->isChecked())
        emit zodarovUdeviv.toHandleDevManage(devId, 10, QStringList{QString::number(ui->sb_shut->value())});
    else if (ui->rbn_shut_wakeup->isChecked())
        emit zodarovUdeviv.toHandleDevManage(devId, 6, QStringList());
    else if (ui->rbn_shut_restart->isChecked())
        emit zodarovUdeviv.toHandleDevManage(devId, 11, QStringList());
}
