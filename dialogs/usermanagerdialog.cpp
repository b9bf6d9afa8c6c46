/*
 * Shows the Users table as a two-column list and runs the actions on its selected row. The table
 * widget is a plain copy of the database: adding and deleting change the database first and then
 * reload the whole list. Each action opens its own database object for a short time. The child
 * dialogs do their own reading and writing, and this one passes on just a rowid where an account
 * has to be identified.
 */
#include "dialogs/usermanagerdialog.h"
#include "dialogs/textfit.h"

#include "core/state/common.h"
#include "core/state/globa.h"
#include "core/state/mydatabase.h"
#include "dialogs/userinfodialog.h"
#include "dialogs/userpwdchangedialog.h"
#include "msgboxes/msgbox.h"

#include "ui_usermanagerdialog.h"

#include <QHeaderView>
#include <QStandardItemModel>

UserManagerDialog::UserManagerDialog(QWidget *parent) : QDialog(parent), ui(new Ui::UserManagerDialog)
{
    ui->setupUi(this);
    // Needs the texts and positions that setupUi has just given the buttons.
    widenButtonsToText({ui->pbn_adduser, ui->pbn_deluser, ui->pbn_changepsw, ui->pbn_cancel});
    setWindowTitle(tr("User Manager"));
    setWindowFlags(Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(size());
    initTable();
    loadUsers();
}

UserManagerDialog::~UserManagerDialog()
{
    delete ui;
}

void UserManagerDialog::initTable()
{
    QTableWidget *table = ui->tablew_userlist;
    // Also drops the header items, so the labels have to be set after it.
    table->clear();
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setShowGrid(true);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->setVisible(false);

    table->setColumnCount(2);
    table->setHorizontalHeaderLabels({tr("Account"), tr("Authority")});
    accountColumn = 0;
    authorityColumn = 1;
    // Integer division: a table 401 px wide gets two columns of 200. The sections are fixed
    // afterwards, so the user cannot drag them.
    const int half = table->width() / 2;
    table->setColumnWidth(accountColumn, half);
    table->setColumnWidth(authorityColumn, half);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void UserManagerDialog::loadUsers()
{
    QTableWidget *table = ui->tablew_userlist;
    // Emptied before the query, so a failed read leaves an empty list and not outdated accounts.
    table->setRowCount(0);

    MyDatabase db(Globa::userDbPath);
    QStandardItemModel model;
    if (db.getTable(QStringLiteral("SELECT name, power FROM Users;"), &model) < 0)
        return;
    for (int r = 0; r < model.rowCount(); ++r) {
        const QString name = model.data(model.index(r, 0)).toString();
        // Text that is not a number, an empty value included, becomes 0 and is shown with the name
        // of level 0.
        const int power = model.data(model.index(r, 1)).toString().toInt();
        // A level outside the known ones can only come from editing the file; show its number.
        const QString authority = power >= 0 && power < Globa::authorityNames.size()
                                      ? Globa::authorityNames.at(power)
                                      : QString::number(power);
        table->insertRow(r);
        table->setItem(r, accountColumn, new QTableWidgetItem(name));
        table->setItem(r, authorityColumn, new QTableWidgetItem(authority));
    }
}

QString UserManagerDialog::selectedAccount() const
{
    // Without a current row the index is -1, for which item() returns null.
    const QTableWidgetItem *item = ui->tablew_userlist->item(ui->tablew_userlist->currentRow(), accountColumn);
    return item ? item->text() : QString();
}

void UserManagerDialog::on_pbn_cancel_clicked()
{
    reject();
}

void UserManagerDialog::on_pbn_adduser_clicked()
{
    UserInfoDialog dialog(nullptr);
    if (dialog.exec() == QDialog::Accepted)
        loadUsers();
}

void UserManagerDialog::on_pbn_deluser_clicked()
{
    // Tests the item and not the returned name, because an account with an empty name would look
    // the same as no selection.
    if (!ui->tablew_userlist->item(ui->tablew_userlist->currentRow(), accountColumn))
        return;
    const QString account = selectedAccount();
    // The comparison is exact and case-sensitive, so this one spelling is refused.
    if (account == QLatin1String("admin")) {
        msgCritical(this, PRODUCT_NAME, tr("'admin' can't be deleted"), QMessageBox::Ok);
        return;
    }
    const int answer = msgCritical(this, PRODUCT_NAME,
                                   tr("Delete will not be restored") + QLatin1Char('\n') + QString(10, QLatin1Char(' '))
                                       + tr("Continue?"),
                                   QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    // Closing the box in any way other than Yes keeps the account, although Yes is the default
    // button.
    if (answer != QMessageBox::Yes)
        return;

    MyDatabase db(Globa::userDbPath);
    if (db.exeSQL(QStringLiteral("DELETE FROM Users WHERE name=?;"), {account}) < 0)
        return;
    // Closed before loadUsers opens the same file through a database object of its own.
    db.close();
    loadUsers();
}

void UserManagerDialog::on_pbn_changepsw_clicked()
{
    if (!ui->tablew_userlist->item(ui->tablew_userlist->currentRow(), accountColumn))
        return;
    // The rowid outlives the block below, while the database object and the model are gone before
    // the password dialog opens its own and waits for the user.
    int rowid = -1;
    {
        MyDatabase db(Globa::userDbPath);
        QStandardItemModel model;
        // A failed query and an account that has vanished since the list was loaded both end here
        // without a message.
        if (db.getTable(QStringLiteral("SELECT rowid FROM Users WHERE name=?;"), &model, {selectedAccount()}) < 0
            || model.rowCount() == 0)
            return;
        rowid = model.data(model.index(0, 0)).toString().toInt();
        db.close();
    }
    UserPwdChangeDialog dialog(nullptr);
    dialog.setUserId(rowid);
    // The result is ignored because the list shows no passwords and needs no reload.
    dialog.exec();
}
