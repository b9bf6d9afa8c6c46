#pragma once

#include "core/state/alarmtask.h"
#include "notify/smseditcopy.h"

#include <QDialog>
#include <QString>

class QTimer;

namespace Ui {
class SMSSettingDialog;
}

// SMS notification on or off, the modem's port and baud rate, the recipients and a test message. It
// edits the working copy editCopy; port and baud reach the sender at once through signalcomchanged,
// everything else is applied by OK.
class SMSSettingDialog : public QDialog, public SMSSettingCopy
{
    Q_OBJECT
public:
    explicit SMSSettingDialog(QWidget *parent = nullptr);
    ~SMSSettingDialog() override;

signals:
    void signalcomchanged();
    void signalSMStest(ALARMTASK task);

public slots:
    void forTimer();
    void on_pbn_ok_clicked();
    void on_pbn_cancel_clicked();
    void on_pbn_add_clicked();
    void on_Sendbtn_clicked();
    void on_ComPort_currentIndexChanged(QString text);
    void on_BaudRate_currentIndexChanged(int index);
    void on_SMSEnabled_clicked(bool checked);
    void on_SMSDel_clicked();
    void on_SMSModify_clicked();
    void getReSMSSetting(QString phone, QString codes);
    void on_PhoneList_currentRowChanged(int row);

private:
    void initSmsSettingWidgets();
    void fillSmsSettingWidgets();
    void fillPhoneList();

    Ui::SMSSettingDialog *ui;
    int mode = 0;
    QTimer *timer = nullptr;
};
