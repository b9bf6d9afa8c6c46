#pragma once

#include <QDialog>
#include <QString>

class Ui_LoginDialog;

// Asks for account and password before the main window exists; also replays the stored credentials
// of the automatic login.
class LoginDialog : public QDialog
{
    Q_OBJECT
public:
    explicit LoginDialog(QWidget *parent = nullptr);
    ~LoginDialog() override;

    // 0 logged in with the stored credentials (the dialog is accepted), 1 the automatic login failed,
    // 2 automatic login is off.
    int autoLogin();

    // 0 success (the current user is set); 2 the query failed; 3 no such account; 4 the stored text
    // is unreadable; 5 the stored account differs or the account has no authority; 6 wrong password.
    int checkLogin(QString account, QString password);

private slots:
    void on_pbn_login_clicked();
    void on_pbn_exit_clicked();

private:
    Ui_LoginDialog *ui;
};
