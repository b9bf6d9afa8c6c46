/*
 * Checks an account against the Users table and, on success, publishes the user through Globa.
 * Manual and automatic login share checkLogin(), which shows the refusal boxes itself, so its
 * callers just act on the code. Closing the dialog is left to those callers: they accept it on 0
 * and otherwise leave it open.
 */
#include "dialogs/logindialog.h"

#include "core/state/common.h"
#include "core/state/globa.h"
#include "core/state/mydatabase.h"
#include "msgboxes/msgbox.h"
#include "ui_logindialog.h"
#include "zqutil/mycrypt.h"

#include <QDebug>
#include <QStandardItemModel>

LoginDialog::LoginDialog(QWidget *parent) : QDialog(parent), ui(new Ui_LoginDialog)
{
    ui->setupUi(this);
    setWindowTitle(PRODUCT_NAME + QStringLiteral("   "));
    setWindowFlags(Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // The hint above means nothing to X11; fix the size ourselves.
    setFixedSize(size());
}

LoginDialog::~LoginDialog()
{
    delete ui;
}

int LoginDialog::checkLogin(QString account, QString password)
{
    const auto refuse = [this](int code, const QString &text) {
        msgCritical(this, PRODUCT_NAME, text, QMessageBox::Ok);
        return code;
    };
    const QString wrong = tr("Account or password wrong!");

    QStandardItemModel model;
    // The model lives outside the block because its row is read later; the database object is gone
    // before a message box can run its event loop.
    int rows = -1;
    {
        MyDatabase db(Globa::userDbPath);
        // The account is bound, never spliced into the statement: any text is just an account name.
        rows = db.getTable(QStringLiteral("SELECT rowid,psw,power FROM Users WHERE name=?;"), &model,
                           QVariantList{account});
    }
    // A failed query is logged and returns 2 without a box, unlike the refusals below.
    if (rows < 0) {
        qWarning().noquote() << QStringLiteral("login: user query failed (%1)").arg(rows);
        return 2;
    }
    if (rows == 0)
        return refuse(3, wrong);

    // The decrypted text has the form account:password and is split at the first colon: "ann:a:b"
    // gives account "ann" and password "a:b". An account name that itself holds a colon therefore
    // ends in code 5.
    const QString plain = MyCrypt::Decrypt(model.index(0, 1).data().toString(), QString(), 1);
    const int colon = plain.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return refuse(4, wrong);
    if (plain.left(colon) != account)
        return refuse(5, wrong);
    if (plain.mid(colon + 1) != password)
        return refuse(6, wrong);

    const int rowId = model.index(0, 0).data().toInt();
    // A null or non-numeric power converts to 0 and is refused below.
    const int power = model.index(0, 2).data().toInt();
    // A power below 1 carries no authority at all; a negative one must not pass as "other".
    if (power <= 0)
        return refuse(5, tr("You have none authority"));

    // The current user changes only after all checks have passed; a refused login leaves the
    // earlier values in place.
    Globa::curUserName = account;
    Globa::curUserId = rowId;
    Globa::curUserPower = power;
    Globa::curUserAuthority = Globa::authorityNames.value(power);
    // These two are what autoLogin() replays. Here they change in memory; on_pbn_login_clicked()
    // saves them when the box is ticked.
    Globa::sysParam.sys5 = account;
    Globa::sysParam.sys6 = MyCrypt::Encrypt(password, QString(), 1);
    return 0;
}

int LoginDialog::autoLogin()
{
    if (Globa::sysParam.sys4 != 1)
        return 2;
    ui->cb_autologin->setChecked(true);
    const QString password = MyCrypt::Decrypt(Globa::sysParam.sys6, QString(), 1);
    if (checkLogin(Globa::sysParam.sys5, password) == 0) {
        accept();
        return 0;
    }
    // Any failure, a failed query included, switches automatic login off in the file too, so the
    // next start does not repeat it.
    Globa::sysParam.sys4 = 0;
    Globa::SaveGlobaToFile();
    ui->cb_autologin->setChecked(false);
    return 1;
}

void LoginDialog::on_pbn_login_clicked()
{
    // Trimmed first, so an account made of blanks counts as empty. An empty password is not
    // stopped here but goes on to checkLogin().
    const QString account = ui->le_account->text().trimmed();
    const QString password = ui->le_psw->text().trimmed();
    if (account.isEmpty()) {
        msgCritical(this, PRODUCT_NAME, tr("Please input account!"), QMessageBox::Ok);
        return;
    }
    if (checkLogin(account, password) > 0)
        return;
    if (ui->cb_autologin->isChecked()) {
        Globa::sysParam.sys4 = 1;
        Globa::SaveGlobaToFile();
    }
    accept();
}

void LoginDialog::on_pbn_exit_clicked()
{
    reject();
}
