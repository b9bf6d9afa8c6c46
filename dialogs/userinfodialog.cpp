/*
 * Collects an account name, a password and a level, and inserts them as one row of the Users
 * table. A validator limits what can be typed, and OK checks the input again before it looks for a
 * duplicate name and writes. Any failed step returns without closing, so the input stays for
 * another try. Database errors are not reported by this dialog itself.
 */
#include "dialogs/userinfodialog.h"

#include "core/state/common.h"
#include "core/state/globa.h"
#include "core/state/inputlimit.h"
#include "core/state/mydatabase.h"
#include "msgboxes/msgbox.h"

#include "ui_userinfodialog.h"

#include <QDebug>
#include <QRegExpValidator>
#include <QStandardItemModel>

#include "zqutil/mycrypt.h"

UserInfoDialog::UserInfoDialog(QWidget *parent) : QDialog(parent), ui(new Ui::UserInfoDialog)
{
    ui->setupUi(this);
    setWindowTitle(tr("Add User"));
    setWindowFlags(Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(size());
    initForm();
}

UserInfoDialog::~UserInfoDialog()
{
    delete ui;
}

void UserInfoDialog::initForm()
{
    // Accounts made here are at most ReadWrite; only the built-in "admin" is an Administrator.
    ui->ccb_power->clear();
    // The position in the list is the level number itself: OK stores currentIndex() as power, so
    // the items must stay in the order 0, 1, 2.
    for (int i = 0; i < 3; ++i)
        ui->ccb_power->insertItem(i, Globa::authorityNames.value(i), i);
    ui->ccb_power->setCurrentIndex(0);

    // One validator serves both fields and is owned by the dialog. It keeps the colon out, which
    // separates account and password in the stored credential. An empty field still gets past it,
    // hence the check on OK.
    auto *validator =
        new QRegExpValidator(QRegExp(QStringLiteral("[A-Za-z0-9_@#\\$%^&\\*]+"), Qt::CaseSensitive), this);
    ui->le_account->setValidator(validator);
    ui->le_psw->setValidator(validator);
    ui->le_account->setMaxLength(32);
    ui->le_psw->setMaxLength(32);
}

void UserInfoDialog::on_pbn_ok_clicked()
{
    const QString account = ui->le_account->text();
    const QString password = ui->le_psw->text();
    const int level = ui->ccb_power->currentIndex();
    const QString levelText = ui->ccb_power->currentText();

    if (account.isEmpty()) {
        msgCritical(this, QString(), tr("Please input account name!"), QMessageBox::Ok);
        ui->le_account->setFocus();
        return;
    }
    if (!InputLimit::isValidName(ui->le_account)) {
        msgCritical(this, QString(), tr("Account name is in wrong pattern, only letter, number and '_' allowed."),
                    QMessageBox::Ok);
        ui->le_account->setFocus();
        return;
    }
    // An empty password is allowed and skips the pattern check.
    if (!password.isEmpty() && !InputLimit::isValidText(password)) {
        msgCritical(this, QString(), tr("Password cannot contain \" ' \\ and /"), QMessageBox::Ok);
        ui->le_psw->setFocus();
        return;
    }

    MyDatabase db(Globa::userDbPath);
    QStandardItemModel model;
    // A negative result means the query failed; without this return a failed lookup would pass for
    // a free name.
    if (db.getTable(QStringLiteral("SELECT rowid FROM Users WHERE name=?;"), &model, {account}) < 0)
        return;
    if (model.rowCount() > 0) {
        msgCritical(this, PRODUCT_NAME, tr("This account already exist"), QMessageBox::Ok);
        return;
    }
    // The name is encrypted together with the password, because UserPwdChangeDialog compares both
    // after decrypting. Changing this layout would make existing accounts fail that check.
    const QString encrypted = MyCrypt::Encrypt(account + QLatin1Char(':') + password, QString(), 1);
    if (db.exeSQL(QStringLiteral("INSERT INTO Users(name ,psw ,power ) VALUES(?, ?, ?);"), {account, encrypted, level}) < 0)
        return;
    qDebug().noquote() << QStringLiteral("add user [%1] auth[%2]").arg(account, levelText);
    accept();
}

void UserInfoDialog::on_pbn_cancel_clicked()
{
    reject();
}
