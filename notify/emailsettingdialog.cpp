/*
 * Edits the mail settings held in Globa::emailSetting, writing to them under Globa::emailLock. The
 * constructor fills the fields from a snapshot. Recipient changes and clicks on the authentication
 * box are stored at once, so Cancel does not undo them; the remaining fields are stored by
 * applyEmailSettings, on OK or before a test mail. ReceiverDlg returns its result through a signal
 * to getReEmailSetting, where editMode tells an addition from a replacement.
 */
#include "notify/emailsettingdialog.h"

#include "core/state/common.h"
#include "core/state/globa.h"
#include "msgboxes/msgbox.h"
#include "notify/emaildialogkit.h"
#include "notify/receiverdlg.h"
#include "notify/sendemail.h"

#include "ui_emailsettingdialog.h"

#include <QRegExp>
#include <QScrollBar>
#include <QWriteLocker>

namespace {

// The values of editMode, which must be set before ReceiverDlg runs, as getReEmailSetting is
// called while the dialog is open.
constexpr int kAdd = 1;
constexpr int kEdit = 2;

bool validPort(const QString &text)
{
    // exactMatch demands one to five digits with no leading zero, which also keeps toInt from
    // overflowing: "65535" passes, "65536" and "080" do not.
    static const QRegExp pattern(QStringLiteral("[1-9]\\d{0,4}"));
    return pattern.exactMatch(text) && text.toInt() <= 65535;
}

int indexOfAddress(const QList<QStringList> &receivers, const QString &address)
{
    // value(0) yields an empty string for an entry without fields, where at(0) would assert. The
    // first match wins if an address occurs twice.
    for (int i = 0; i < receivers.size(); ++i)
        if (receivers.at(i).value(0) == address)
            return i;
    return -1;
}

} // namespace

EmailSettingDialog::EmailSettingDialog(QWidget *parent) : QDialog(parent), ui(new Ui::EmailSettingDialog)
{
    ui->setupUi(this);
    setWindowTitle(tr("Email Setting"));
    // The window type stays: without it a dialog that has a parent turns into a child widget.
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    ui->lineEdit_Password->clear();
    DisplayConfig();
    ui->listWidget->verticalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
    // No resize grip on X11: fix the size the layout asks for.
    adjustSize();
    // Takes the larger of hint and present size in each direction: 400x300 and 380x320 give
    // 400x320.
    setFixedSize(sizeHint().expandedTo(size()));
}

EmailSettingDialog::~EmailSettingDialog()
{
    delete ui;
}

void EmailSettingDialog::setLoginFieldsEnabled(bool on)
{
    ui->lineEdit_UserName->setEnabled(on);
    ui->lineEdit_Password->setEnabled(on);
}

void EmailSettingDialog::setRowButtonsEnabled(bool on)
{
    ui->pushButton_edit->setEnabled(on);
    ui->pushButton_del->setEnabled(on);
}

void EmailSettingDialog::refillList()
{
    // Clearing the list also drops the current row, so after a refill the user has to select a
    // recipient again.
    ui->listWidget->clear();
    for (const QStringList &recipient : emailSettingSnapshot().receivers)
        ui->listWidget->addItem(recipient.value(0));
}

bool EmailSettingDialog::rowSelected()
{
    if (ui->listWidget->currentRow() >= 0)
        return true;
    msgCritical(this, tr("Attention"), tr("Please select a recipient first"), QMessageBox::Ok);
    return false;
}

void EmailSettingDialog::DisplayConfig()
{
    const EmailSetting setting = emailSettingSnapshot();
    // Called directly because setChecked emits toggled only on a change: with a box that is
    // already unchecked, a disabled setting would otherwise leave the group as it was.
    on_cb_enable_toggled(setting.enable);
    if (setting.enable)
        ui->cb_enable->setChecked(true);

    ui->listWidget->clear();
    if (setting.receivers.isEmpty())
        setRowButtonsEnabled(false);
    else
        for (const QStringList &recipient : setting.receivers)
            ui->listWidget->addItem(recipient.value(0));

    ui->lineEdit_SEmailAddress->setText(setting.sender);
    if (setting.authRequired)
        ui->checkBox_auth->setChecked(true);
    ui->lineEdit_UserName->setText(setting.userName);
    ui->lineEdit_Password->setText(setting.password);
    // The box's slot listens to clicked, which setChecked does not emit. Loading therefore writes
    // nothing back to Globa, and the login fields must be set here.
    setLoginFieldsEnabled(ui->checkBox_auth->isChecked());

    ui->lineEdit_OutSev->setText(setting.host);
    ui->lineEdit_OutPort->setText(setting.port);
    if (setting.ssl)
        ui->checkBox_OutSSL->setChecked(true);
}

void EmailSettingDialog::on_cb_enable_toggled(bool on)
{
    ui->groupBox->setEnabled(on);
}

void EmailSettingDialog::on_checkBox_auth_clicked(bool on)
{
    setLoginFieldsEnabled(on);
    QWriteLocker lock(&Globa::emailLock);
    Globa::emailSetting.authRequired = on;
}

void EmailSettingDialog::on_pushButton_add_clicked()
{
    if (ui->listWidget->count() >= kMaxRecipients) {
        msgCritical(this, tr("Warning"), tr("Program do not support more then recipients"), QMessageBox::Ok);
        return;
    }
    editMode = kAdd;
    ReceiverDlg dialog(nullptr);
    connect(&dialog, &ReceiverDlg::receiverSetting, this, &EmailSettingDialog::getReEmailSetting);
    dialog.exec();
}

void EmailSettingDialog::on_pushButton_edit_clicked()
{
    if (!rowSelected())
        return;
    editMode = kEdit;
    ReceiverDlg dialog(nullptr);
    connect(&dialog, &ReceiverDlg::receiverSetting, this, &EmailSettingDialog::getReEmailSetting);
    // The row number identifies the recipient, so the list must keep the order of Globa's
    // receivers.
    dialog.loadReceiver(ui->listWidget->currentRow());
    dialog.exec();
}

void EmailSettingDialog::getReEmailSetting(QString address, QString codes)
{
    if (editMode == kAdd) {
        {
            // The inner block releases the lock before the widgets are updated.
            QWriteLocker lock(&Globa::emailLock);
            Globa::emailSetting.receivers.append(QStringList{address, codes});
        }
        ui->listWidget->addItem(address);
        if (!ui->pushButton_edit->isEnabled())
            setRowButtonsEnabled(true);
    } else if (editMode == kEdit) {
        const QListWidgetItem *item = ui->listWidget->currentItem();
        const QString current = item ? item->text() : QString();
        {
            QWriteLocker lock(&Globa::emailLock);
            // The entry is looked up by the address shown in the list, not by row. If it is no
            // longer there, nothing is replaced and the refill shows what is stored now.
            const int i = indexOfAddress(Globa::emailSetting.receivers, current);
            if (i >= 0)
                Globa::emailSetting.receivers[i] = QStringList{address, codes};
        }
        refillList();
    }
}

void EmailSettingDialog::on_pushButton_del_clicked()
{
    if (!rowSelected())
        return;
    const QString current = ui->listWidget->currentItem()->text();
    if (!plainMailBox(QString(), tr("Confirm to delete %1?").arg(current), true))
        return;
    bool empty = false;
    {
        QWriteLocker lock(&Globa::emailLock);
        QList<QStringList> &receivers = Globa::emailSetting.receivers;
        // Searched only after the confirmation and under the lock, because the receivers may have
        // changed while the question was open.
        const int i = indexOfAddress(receivers, current);
        if (i >= 0)
            receivers.removeAt(i);
        // Noted while the lock is held, so the buttons can be updated after it is released.
        empty = receivers.isEmpty();
    }
    // takeItem gives up ownership of the row, so it has to be deleted here.
    delete ui->listWidget->takeItem(ui->listWidget->currentRow());
    if (empty)
        setRowButtonsEnabled(false);
}

// Returns 0 when the settings were stored and 1 when an entry was refused. Both checks come before
// the first write, so a refusal leaves the stored settings unchanged.
int EmailSettingDialog::applyEmailSettings()
{
    // Switching mail off stores only that flag; what the other fields hold is neither checked nor
    // saved.
    if (!ui->cb_enable->isChecked()) {
        QWriteLocker lock(&Globa::emailLock);
        Globa::emailSetting.enable = false;
        return 0;
    }
    if (!validMailAddress(ui->lineEdit_SEmailAddress->text())) {
        plainMailBox(QString(), tr("Invaild email formart."));
        return 1;
    }
    if (!validPort(ui->lineEdit_OutPort->text())) {
        plainMailBox(QString(), tr("Port number is invaild."));
        return 1;
    }
    // Locked only after the message boxes, so other users of the settings never wait for the user
    // to close one.
    QWriteLocker lock(&Globa::emailLock);
    EmailSetting &s = Globa::emailSetting;
    s.enable = true;
    s.authRequired = ui->checkBox_auth->isChecked();
    s.ssl = ui->checkBox_OutSSL->isChecked();
    s.sender = ui->lineEdit_SEmailAddress->text();
    s.userName = ui->lineEdit_UserName->text();
    s.password = ui->lineEdit_Password->text();
    s.host = ui->lineEdit_OutSev->text();
    s.port = ui->lineEdit_OutPort->text();
    return 0;
}

void EmailSettingDialog::on_pbn_ok_clicked()
{
    // A refused entry keeps the dialog open for correction.
    if (applyEmailSettings() == 0)
        accept();
}

void EmailSettingDialog::on_pbn_cancel_clicked()
{
    reject();
}

void EmailSettingDialog::on_pushButton_test_clicked()
{
    if (!rowSelected())
        return;
    if (!plainMailBox(QString(), tr("Save and apply SMTP setting to system?"), true))
        return;
    // The test stores the settings just as OK does but leaves the dialog open; a refused entry
    // ends it before any mail is sent.
    if (applyEmailSettings() != 0)
        return;
    const QString recipient = ui->listWidget->currentItem()->text();
    if (recipient.isEmpty()) {
        msgCritical(this, PRODUCT_NAME, tr("Please config user"), QMessageBox::Ok);
        return;
    }
    SendEmail mail(false, nullptr);
    // The callback shows the text it is given in a plain box; it captures nothing, so it does not
    // depend on this dialog.
    mail.sendTestMail(recipient, [](const QString &text) {
        plainMailBox(SendEmail::tr("Email"), text, false, SendEmail::tr("OK"));
    });
}
