#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class EmailSettingDialog;
}

// Edits the e-mail settings. Recipients and the login switch reach the settings at once; the other
// fields when the operator confirms (OK, or a confirmed test mail). Every write takes Globa::emailLock.
class EmailSettingDialog : public QDialog
{
    Q_OBJECT
public:
    explicit EmailSettingDialog(QWidget *parent = nullptr);
    ~EmailSettingDialog() override;

    // 0 = applied, 1 = refused with a message.
    int applyEmailSettings();

    static constexpr int kMaxRecipients = 50;

public slots:
    void DisplayConfig();
    void on_pushButton_add_clicked();
    void getReEmailSetting(QString address, QString codes);
    void on_pushButton_edit_clicked();
    void on_pushButton_del_clicked();
    void on_pushButton_test_clicked();
    void on_checkBox_auth_clicked(bool on);
    void on_pbn_ok_clicked();
    void on_pbn_cancel_clicked();
    void on_cb_enable_toggled(bool on);

private:
    void setLoginFieldsEnabled(bool on);
    void setRowButtonsEnabled(bool on);
    void refillList();
    // False (after the box) when no row is current.
    bool rowSelected();

    Ui::EmailSettingDialog *ui;
    int editMode = 0;
};
