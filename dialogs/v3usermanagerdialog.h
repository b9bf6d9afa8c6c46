#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

namespace zq {
class EUsm;
}

namespace Ui {
class V3UserManagerDialog;
}

// The SNMPv3 (USM) users of table E_USM in "usm_users.db". Every change is written at once and
// announced to the SNMP monitor module through ZodarovUdeviv::toConfigGuest.
class V3UserManagerDialog : public QDialog
{
    Q_OBJECT
public:
    explicit V3UserManagerDialog(QWidget *parent = nullptr);
    ~V3UserManagerDialog() override;

    // Shows one stored user; an unknown name disables the fields.
    void showUser(const QString &name);

    // Commands of toConfigGuest for the SNMP module.
    enum GuestCommand { AddOrReplaceUser = 0, DeleteUser = 1 };

    // The stored user names in table order. False when the database does not open or the query
    // fails (then `error` tells why and `names` is empty).
    static bool readUserNames(QStringList &names, QString *error = nullptr);
    // Reads the first row of a user into `user`.
    enum LookUp { DatabaseClosed, UserMissing, UserFound };
    static LookUp readUser(const QString &name, zq::EUsm &user);

private slots:
    void on_pbn_adduser_clicked();
    void on_pbn_deluser_clicked();
    void on_pbn_reset_clicked();
    void on_pbn_ok_clicked();
    void on_cbb_auth_activated(int index);
    void on_cbb_priv_activated(int index);
    void on_cbb_users_activated(const QString &name);

private:
    void initWidgets();
    void loadUsers();
    void setFieldsEnabled(bool on);

    Ui::V3UserManagerDialog *ui;
};
