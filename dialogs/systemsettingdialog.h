#pragma once

#include <QDialog>

namespace Ui {
class SystemSettingDialog;
}
class sysParamForm;
class snmpParamForm;

// The system settings: the "System" and "Protocol" pages. OK stores both, writes "param.ini" and
// tells the device-monitoring controller.
class SystemSettingDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SystemSettingDialog(QWidget *parent = nullptr);
    ~SystemSettingDialog() override;

    // The opener connects sysForm's signalDisplayChange.
    sysParamForm *sysForm = nullptr;
    snmpParamForm *snmpForm = nullptr;

private slots:
    void on_pbn_ok_clicked();
    void on_pbn_cancle_clicked();

private:
    Ui::SystemSettingDialog *ui;
};
