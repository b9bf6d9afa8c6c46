#pragma once

#include <QDialog>

namespace Ui {
class UserPwdChangeDialog;
}

// Changes the password of the account given by setUserId after checking its old password;
// exec() is Accepted only after the password was changed.
class UserPwdChangeDialog : public QDialog
{
    Q_OBJECT
public:
    explicit UserPwdChangeDialog(QWidget *parent = nullptr);
    ~UserPwdChangeDialog() override;

    // The Users rowid whose password is changed; call before exec().
    void setUserId(int id);

private slots:
    void on_pbn_ok_clicked();
    void on_pbn_cancel_clicked();

private:
    Ui::UserPwdChangeDialog *ui;
    int userId = -1;
};
