/*
 * Replaces the stored credential of one account, found by rowid. OK first compares the typed texts
 * with each other, then reads and decrypts the stored credential to check the old password, and
 * finally writes a newly encrypted one. The caller has to set the id before the dialog runs. A
 * mismatch is reported and leaves the dialog open; a database failure leaves it open without a
 * message from here.
 */
#include "dialogs/userpwdchangedialog.h"

#include "core/state/common.h"
#include "core/state/globa.h"
#include "core/state/inputlimit.h"
#include "core/state/mydatabase.h"
#include "msgboxes/msgbox.h"

#include "ui_userpwdchangedialog.h"

#include <QStandardItemModel>

#include "zqutil/mycrypt.h"

UserPwdChangeDialog::UserPwdChangeDialog(QWidget *parent) : QDialog(parent), ui(new Ui::UserPwdChangeDialog)
{
    ui->setupUi(this);
    setWindowTitle(tr("Modify Password"));
    setWindowFlags(Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(size());
    // No account chosen yet. SQLite assigns positive rowids by default, so OK would normally find
    // no row and change nothing.
    userId = -1;
}

UserPwdChangeDialog::~UserPwdChangeDialog()
{
    delete ui;
}

void UserPwdChangeDialog::setUserId(int id)
{
    userId = id;
}

void UserPwdChangeDialog::on_pbn_ok_clicked()
{
    const QString oldPassword = ui->le_oldpsw->text();
    const QString newPassword = ui->le_newpsw->text();
    const QString confirmation = ui->le_newpswconfirm->text();

    if (newPassword != confirmation) {
        msgCritical(this, PRODUCT_NAME, tr("The passwords you typed do not match."), QMessageBox::Ok);
        return;
    }
    // An empty new password is accepted, as it is when an account is created.
    if (!newPassword.isEmpty() && !InputLimit::isValidText(newPassword)) {
        msgCritical(this, PRODUCT_NAME, tr("Password cannot contain \" ' \\ and /"), QMessageBox::Ok);
        ui->le_newpsw->setFocus();
        return;
    }

    MyDatabase db(Globa::userDbPath);
    QStandardItemModel model;
    if (db.getTable(QStringLiteral("SELECT psw,name FROM Users WHERE rowid = ?;"), &model, {userId}) < 0
        || model.rowCount() == 0)
        return;
    const QString stored = model.data(model.index(0, 0)).toString();
    const QString account = model.data(model.index(0, 1)).toString();
    // The arguments after the text match those used for encrypting, here and in UserInfoDialog;
    // they have to change together.
    const QString credential = MyCrypt::Decrypt(stored, QString(), 1);
    // Account names hold no colon, so the first one separates account and password.
    const int colon = credential.indexOf(QLatin1Char(':'));
    // For "bob:a:b" the colon is at 3, the name is "bob" and the password "a:b", so a colon inside
    // a password survives. An undecipherable credential, one made for another name and a wrong
    // password all give the same message.
    if (colon < 0 || credential.left(colon) != account || credential.mid(colon + 1) != oldPassword) {
        msgCritical(this, PRODUCT_NAME, tr("The old password you typed is not correct!"), QMessageBox::Ok);
        return;
    }
    // Bound to the name read from the row, so the next change can verify it again.
    const QString encrypted = MyCrypt::Encrypt(account + QLatin1Char(':') + newPassword, QString(), 1);
    if (db.exeSQL(QStringLiteral("UPDATE Users set psw = ? WHERE rowid = ?;"), {encrypted, userId}) < 0)
        return;
    db.close();
    msgInformation(this, PRODUCT_NAME, tr("Modify password successed."), QMessageBox::Ok);
    accept();
}

void UserPwdChangeDialog::on_pbn_cancel_clicked()
{
    reject();
}
