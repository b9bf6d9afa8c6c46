/*
 * Hosts two settings pages in a tab widget and turns OK into one fixed sequence: store the system
 * page, announce the poll interval, store the SNMP page, save the settings, and announce a reload
 * if the SNMP part differs. The pages write into the globals of Globa, and the dialog reads the
 * results from there. Cancel stores nothing.
 */
#include "dialogs/systemsettingdialog.h"

#include "core/state/globa.h"
#include "devices/monitoring/zodarovudeviv.h"
#include "dialogs/snmpparamform.h"
#include "dialogs/sysparamform.h"

#include "ui_systemsettingdialog.h"

SystemSettingDialog::SystemSettingDialog(QWidget *parent) : QDialog(parent), ui(new Ui::SystemSettingDialog)
{
    ui->setupUi(this);
    // Removes the pages the form came with; clear() does not delete their widgets.
    ui->tabW_param->clear();
    sysForm = new sysParamForm(nullptr);
    snmpForm = new snmpParamForm(nullptr);
    ui->tabW_param->insertTab(0, sysForm, tr("System"));
    ui->tabW_param->insertTab(1, snmpForm, tr("Protocol"));
    ui->tabW_param->setCurrentIndex(0);
    setWindowTitle(tr("System Setting"));
    setWindowFlags(Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(size());
}

SystemSettingDialog::~SystemSettingDialog()
{
    // Deleting a page takes it out of its Qt parent, so deleting the pages here does not make the
    // tab widget delete them a second time.
    delete sysForm;
    delete snmpForm;
    delete ui;
}

void SystemSettingDialog::on_pbn_ok_clicked()
{
    sysForm->saveParams();
    emit zodarovUdeviv.toUpdatePollConfig(Globa::sysParam.sys3);
    // This must be a copy taken before the page is saved, since saveSnmpParams overwrites the
    // global and the comparison below would otherwise find no difference.
    const SnmpSettings before = Globa::snmpSettings;
    snmpForm->saveSnmpParams();
    Globa::saveAcceptedSettings();
    // Device units carry the SNMP settings they were built with, so only a change rebuilds them.
    if (Globa::snmpSettings != before)
        emit zodarovUdeviv.toLoadGlobalDev();
    accept();
}

void SystemSettingDialog::on_pbn_cancle_clicked()
{
    reject();
}
