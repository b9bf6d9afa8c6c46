/*
 * Edits SNMPv3 users: a combo box picks the user, and the other fields show that user's
 * authentication and privacy modes and passwords. Adding and deleting take effect at once, while
 * edits to the fields are written for the current user on OK. A change goes to the database first
 * and is then announced to the monitoring side through zodarovUdeviv, with the record turned into
 * a map. The mode boxes also steer which fields are enabled, and showUser sets that state itself
 * because the activated slots react to the user alone.
 */
#include "dialogs/v3usermanagerdialog.h"

#include "core/state/common.h"
#include "core/state/globa.h"
#include "core/state/mydatabase.h"
#include "devices/monitoring/devicepersist.h"
#include "devices/monitoring/zodarovudeviv.h"
#include "dialogs/myinputdialog.h"

#include "ui_v3usermanagerdialog.h"

#include <QRegExpValidator>
#include <QSqlError>
#include <QSqlQuery>

#include "zqpersist/entities.h"

namespace {

// Serves as display text and as stored value, and is the first entry of both mode lists, so index
// 0 and this text mean the same.
const QString NONE_MODE = QStringLiteral("NONE");

// Passwords are kept as Base64 of their Latin-1 bytes.
QString encodePassword(const QString &plain)
{
    return QString::fromLatin1(plain.toLatin1().toBase64());
}

QString decodePassword(const QString &stored)
{
    QByteArray bytes = QByteArray::fromBase64(stored.toLatin1());
    // The text ends at the first zero byte: the bytes a, b, 0, 0 give "ab".
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return QString::fromLatin1(bytes);
}

// One user name has at most one row: the old rows go before the new one is written.
void replaceUser(QSqlDatabase connection, EUsm &user)
{
    // USM_NO must be filled beforehand, since it selects the rows to delete as well as naming the
    // new one.
    user.deleteFromDB(connection, user.USM_NO);
    user.insertToDB(connection);
}

QSqlDatabase connectionOf(const MyDatabase &db)
{
    // Yields a handle to the connection the MyDatabase object already has, looked up by name, so
    // it is used while that object is alive.
    return QSqlDatabase::database(db.getConnectionName(), true);
}

} // namespace

V3UserManagerDialog::V3UserManagerDialog(QWidget *parent) : QDialog(parent), ui(new Ui::V3UserManagerDialog)
{
    ui->setupUi(this);
    setWindowTitle(tr("USM User"));
    setWindowFlags(Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(size());
    initWidgets();
    loadUsers();
}

V3UserManagerDialog::~V3UserManagerDialog()
{
    delete ui;
}

void V3UserManagerDialog::initWidgets()
{
    ui->cbb_auth->clear();
    const QStringList authModes{NONE_MODE, QStringLiteral("HMAC-MD5"), QStringLiteral("HMAC-SHA")};
    // The texts are what gets stored and what showUser looks up; renaming one would leave existing
    // rows without a matching entry.
    for (int i = 0; i < authModes.size(); ++i)
        ui->cbb_auth->addItem(authModes.at(i), i);
    ui->cbb_priv->clear();
    const QStringList privModes{NONE_MODE,          QStringLiteral("DES"),    QStringLiteral("AES128"),
                                QStringLiteral("IDEA"), QStringLiteral("AES192"), QStringLiteral("AES256"),
                                QStringLiteral("3DES")};
    for (int i = 0; i < privModes.size(); ++i)
        ui->cbb_priv->addItem(privModes.at(i), i);

    auto *validator = new QRegExpValidator(QRegExp(QStringLiteral("[A-Za-z0-9]+")), this);
    for (QLineEdit *edit : {ui->le_authpsw, ui->le_privpsw}) {
        edit->setMaxLength(32);
        edit->setValidator(validator);
    }
}

// On failure it returns false with an empty list and, if the caller passed a pointer, the error
// text. On success the error text is not touched.
bool V3UserManagerDialog::readUserNames(QStringList &names, QString *error)
{
    names.clear();
    MyDatabase db(Globa::usmDbPath);
    if (!db.isOpen()) {
        if (error)
            *error = db.lastError();
        return false;
    }
    EUsm user;
    // Declared after the database object and therefore destroyed before it, so no query outlives
    // its connection.
    QSqlQuery query(connectionOf(db));
    if (!query.exec(user.getSelectSQL())) {
        if (error)
            *error = query.lastError().text();
        return false;
    }
    while (query.next()) {
        user.fectchByQuery(query);
        names << user.USM_NO.value();
    }
    return true;
}

// Keeps a database that cannot be opened apart from a name without a row, because showUser reacts
// differently to the two.
V3UserManagerDialog::LookUp V3UserManagerDialog::readUser(const QString &name, EUsm &user)
{
    MyDatabase db(Globa::usmDbPath);
    if (!db.isOpen())
        return DatabaseClosed;
    user.USM_NO = name;
    return user.selectFirstFromDB(connectionOf(db), user.USM_NO) ? UserFound : UserMissing;
}

void V3UserManagerDialog::loadUsers()
{
    ui->cbb_users->clear();
    QStringList names;
    // The result is not checked: a failed read just leaves the box empty.
    readUserNames(names);
    ui->cbb_users->addItems(names);
}

void V3UserManagerDialog::showUser(const QString &name)
{
    if (name.isEmpty())
        return;
    EUsm user;
    const LookUp found = readUser(name, user);
    if (found == DatabaseClosed)
        return;
    if (found == UserMissing) {
        // A name without a row locks the fields, whereas a database that does not open leaves them
        // as they were.
        setFieldsEnabled(false);
        return;
    }
    // Setting the text from code does not emit activated, so this does not call showUser again.
    ui->cbb_users->setCurrentText(name);
    ui->le_authpsw->setText(decodePassword(user.USM_PASS.value()));
    ui->le_privpsw->setText(decodePassword(user.KEY_PASS.value()));
    // Everything is enabled first and then narrowed by the modes, so no lock from the previous
    // user remains.
    setFieldsEnabled(true);
    ui->cbb_auth->setCurrentText(user.AUTH_MODE.value());
    ui->cbb_priv->setCurrentText(user.KEY_MODE.value());
    if (user.AUTH_MODE.value() == NONE_MODE) {
        ui->le_authpsw->setEnabled(false);
        // SNMPv3 has no privacy without authentication, so the privacy choice is locked along with
        // the password.
        ui->cbb_priv->setEnabled(false);
    }
    if (user.KEY_MODE.value() == NONE_MODE)
        ui->le_privpsw->setEnabled(false);
}

void V3UserManagerDialog::setFieldsEnabled(bool on)
{
    for (QWidget *w : std::initializer_list<QWidget *>{ui->le_authpsw, ui->le_privpsw, ui->cbb_auth, ui->cbb_priv})
        w->setEnabled(on);
}

void V3UserManagerDialog::on_cbb_auth_activated(int index)
{
    // Without authentication there is no privacy either. The texts and the chosen privacy mode
    // stay, so going back to an authentication mode brings them back into use.
    if (index == 0) {
        ui->cbb_priv->setEnabled(false);
        ui->le_privpsw->setEnabled(false);
        return;
    }
    ui->le_authpsw->setEnabled(true);
    ui->cbb_priv->setEnabled(true);
    // Depends on the privacy mode that was kept, so a box standing at NONE leaves the password
    // locked.
    ui->le_privpsw->setEnabled(ui->cbb_priv->currentIndex() != 0);
}

void V3UserManagerDialog::on_cbb_priv_activated(int index)
{
    ui->le_privpsw->setEnabled(index != 0);
}

void V3UserManagerDialog::on_cbb_users_activated(const QString &name)
{
    showUser(name);
}

void V3UserManagerDialog::on_pbn_reset_clicked()
{
    // Changes the widgets alone; the stored user stays as it is until OK.
    ui->le_authpsw->clear();
    ui->le_privpsw->clear();
    ui->cbb_auth->setCurrentIndex(0);
    ui->cbb_priv->setCurrentIndex(0);
}

void V3UserManagerDialog::on_pbn_adduser_clicked()
{
    QString name;
    {
        MyInputDialog input(nullptr);
        input.setWindowTitle(tr("Add User Dialog"));
        if (input.exec() == QDialog::Accepted)
            name = input.value;
    }
    // A cancelled input and an empty name end the same way.
    if (name.isEmpty())
        return;

    EUsm user;
    {
        MyDatabase db(Globa::usmDbPath);
        if (!db.isOpen())
            return;
        user.USM_NO = name;
        user.AUTH_MODE = NONE_MODE;
        user.USM_PASS = QString();
        user.KEY_MODE = NONE_MODE;
        user.KEY_PASS = QString();
        // An existing user of this name is overwritten, which resets both modes to NONE and
        // empties the passwords.
        replaceUser(connectionOf(db), user);
        db.close();
    }
    // Sent after the connection is closed, so the receiver can open the database itself.
    emit zodarovUdeviv.toConfigGuest(SNMP_MODULE_NAME, AddOrReplaceUser, namedVarsToMap(user));

    // Runs backwards because a removal shifts the later entries: with matches at 2 and 3, removing
    // 3 first leaves 2 in place. The name then appears once, at the top.
    for (int i = ui->cbb_users->count() - 1; i >= 0; --i)
        if (ui->cbb_users->itemText(i) == name)
            ui->cbb_users->removeItem(i);
    ui->cbb_users->insertItem(0, name);
    ui->cbb_users->setCurrentIndex(0);
    showUser(name);
}

void V3UserManagerDialog::on_pbn_deluser_clicked()
{
    EUsm user;
    {
        MyDatabase db(Globa::usmDbPath);
        if (!db.isOpen())
            return;
        user.USM_NO = ui->cbb_users->currentText();
        user.deleteFromDB(connectionOf(db), user.USM_NO);
        db.close();
    }
    // The record was filled with the name alone, which identifies the user to delete.
    emit zodarovUdeviv.toConfigGuest(SNMP_MODULE_NAME, DeleteUser, namedVarsToMap(user));

    ui->cbb_users->removeItem(ui->cbb_users->currentIndex());
    if (ui->cbb_users->count() > 0) {
        ui->cbb_users->setCurrentIndex(0);
        // Called directly because changing the index from code does not emit activated.
        showUser(ui->cbb_users->itemText(0));
    }
}

void V3UserManagerDialog::on_pbn_ok_clicked()
{
    const QString authPassword = ui->le_authpsw->text();
    const QString privPassword = ui->le_privpsw->text();
    // The password decides before the mode box: HMAC-SHA with an empty password is stored as NONE,
    // and a chosen DES then becomes NONE as well.
    const QString authMode = authPassword.isEmpty() ? NONE_MODE : ui->cbb_auth->currentText();
    const QString privMode = authMode == NONE_MODE ? NONE_MODE : ui->cbb_priv->currentText();
    const QString name = ui->cbb_users->currentText();

    // With no user in the box there is nothing to store, and OK just closes the dialog.
    if (!name.isEmpty()) {
        EUsm user;
        {
            MyDatabase db(Globa::usmDbPath);
            if (db.isOpen()) {
                user.USM_NO = name;
                user.AUTH_MODE = authMode;
                // Text left in a field whose mode is NONE is dropped, so no unused password is
                // stored.
                user.USM_PASS = authMode != NONE_MODE ? encodePassword(authPassword) : QString();
                user.KEY_MODE = privMode;
                user.KEY_PASS = privMode != NONE_MODE ? encodePassword(privPassword) : QString();
                replaceUser(connectionOf(db), user);
                db.close();
            }
        }
        emit zodarovUdeviv.toConfigGuest(SNMP_MODULE_NAME, AddOrReplaceUser, namedVarsToMap(user));
    }
    accept();
}
