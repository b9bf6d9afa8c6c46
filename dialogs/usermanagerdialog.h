#pragma once

#include <QDialog>

namespace Ui {
class UserManagerDialog;
}

// Lists the accounts of "user.db" with their authority; adds, deletes and re-passwords them.
class UserManagerDialog : public QDialog
{
    Q_OBJECT
public:
    explicit UserManagerDialog(QWidget *parent = nullptr);
    ~UserManagerDialog() override;

private slots:
    void on_pbn_cancel_clicked();
    void on_pbn_adduser_clicked();
    void on_pbn_deluser_clicked();
    void on_pbn_changepsw_clicked();

private:
    void initTable();
    void loadUsers();
    // Account name of the selected row; empty when no row is selected.
    QString selectedAccount() const;

    Ui::UserManagerDialog *ui;
    int accountColumn = 0;
    int authorityColumn = 1;
};
