#pragma once

#include <QDialog>

namespace Ui {
class UserInfoDialog;
}

// Creates one account in "user.db"; exec() is Accepted only after the row was inserted.
class UserInfoDialog : public QDialog
{
    Q_OBJECT
public:
    explicit UserInfoDialog(QWidget *parent = nullptr);
    ~UserInfoDialog() override;

private slots:
    void on_pbn_ok_clicked();
    void on_pbn_cancel_clicked();

private:
    void initForm();

    Ui::UserInfoDialog *ui;
};
