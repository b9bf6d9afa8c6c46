/*
 * Drives a dialog whose widgets write into the working copy editCopy as the user edits, while a
 * one-second timer shows what the modem reports. The constructor fills the combos first, then
 * loads the copy and moves the widgets to it, since a row must exist before it can be selected.
 * Recipients are held twice, in editCopy.phones and in the list widget, and adding, modifying and
 * deleting update both. OK copies the user's fields to Globa::smsSettings under Globa::smsLock,
 * and a test message stores its number there before its signal goes out.
 */
#include "notify/smssettingdialog.h"

#include "core/state/globa.h"
#include "msgboxes/msgbox.h"
#include "notify/smsreceiverdialog.h"

#include "ui_smssettingdialog.h"

#include <QReadLocker>
#include <QRegExpValidator>
#include <QScrollBar>
#include <QSerialPortInfo>
#include <QSignalBlocker>
#include <QTimer>
#include <QWriteLocker>

SMSSettingDialog::SMSSettingDialog(QWidget *parent) : QDialog(parent), ui(new Ui::SMSSettingDialog)
{
    ui->setupUi(this);
    setWindowTitle(tr("SMS Setting"));
    // The window type stays: without it a dialog that has a parent turns into a child widget.
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    initSmsSettingWidgets();
    fillSmsSettingWidgets();
    // Called once by hand so that the status fields are filled before the timer's first tick a
    // second later.
    forTimer();
    timer = new QTimer(this);
    connect(timer, SIGNAL(timeout()), this, SLOT(forTimer()));
    timer->start(1000);
    ui->label_note->setStyleSheet(QStringLiteral("color: red;"));
    ui->PhoneList->verticalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
    // No resize grip on X11: fix the size the layout asks for.
    adjustSize();
    setFixedSize(sizeHint().expandedTo(size()));
}

SMSSettingDialog::~SMSSettingDialog()
{
    delete ui;
}

void SMSSettingDialog::initSmsSettingWidgets()
{
    // Filling the combos must not write the working copy: it is loaded right after.
    const QSignalBlocker portBlock(ui->ComPort);
    const QSignalBlocker baudBlock(ui->BaudRate);
    ui->ComPort->clear();
    ui->ComPort->addItem(QStringLiteral("None"));
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        ui->ComPort->addItem(info.portName());
    int baudIndex = 0;
    {
        QReadLocker lock(&Globa::smsLock);
        baudIndex = editCopy.baudIndex;
    }
    ui->BaudRate->setCurrentIndex(baudIndex);
    ui->TestNumber->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("^[0-9]{1,15}$")), this));
}

void SMSSettingDialog::fillSmsSettingWidgets()
{
    loadSmsSettingCopy();
    // Only this thread writes these fields of the copy; the sender writes others under the lock.
    const bool enabled = editCopy.enable != 0;
    // Port and baud rate are read into locals first because selecting a row below runs the combo
    // slots, which write the copy again.
    const QString portName = editCopy.portName;
    const int baudIndex = editCopy.baudIndex;
    ui->SMSEnabled->setChecked(enabled);
    // setChecked does not raise clicked, so the slot is called directly to enable or grey out the
    // dependent controls.
    on_SMSEnabled_clicked(enabled);
    const int portRow = ui->ComPort->findText(portName, Qt::MatchExactly);
    // A stored port that is not present has no row. The combo then stays on "None" without running
    // its slot, so the copy keeps the stored name.
    if (portRow >= 0)
        ui->ComPort->setCurrentIndex(portRow);
    ui->BaudRate->setCurrentIndex(baudIndex);
    ui->TestNumber->setText(editCopy.testNumber);
    fillPhoneList();
    ui->SMSModify->setEnabled(false);
    ui->SMSDel->setEnabled(false);
}

// Rebuilds the list in the order of editCopy.phones, so that a row number is also an index into
// it. value(0) gives an empty string if an entry has no elements.
void SMSSettingDialog::fillPhoneList()
{
    ui->PhoneList->clear();
    for (const QStringList &recipient : qAsConst(editCopy.phones))
        ui->PhoneList->addItem(recipient.value(0));
}

void SMSSettingDialog::forTimer()
{
    static const char *const statusTexts[] = {QT_TR_NOOP("Serial port close"), QT_TR_NOOP("Serial port open failure"),
                                              QT_TR_NOOP("Modem connection failure"),
                                              QT_TR_NOOP("Communication OK")};
    QLineEdit *info[] = {ui->lineEdit_addr, ui->lineEdit_model, ui->lineEdit_ver, ui->lineEdit_manu,
                         ui->lineEdit_oper};
    // Held to the end of the method, because the status and the modem details below are written by
    // the sending thread.
    QReadLocker lock(&Globa::smsLock);
    const int status = Globa::smsSettings.modemStatus;
    ui->lineEdit_status->setText(status >= 0 && status <= 3 ? tr(statusTexts[status]) : QString());
    // Without a working modem the details from an earlier connection would be stale, so they are
    // blanked and the quality is shown as a red 0.
    if (status != 3) {
        ui->lineEdit_status->setStyleSheet(QStringLiteral("color:red"));
        for (QLineEdit *edit : info)
            edit->clear();
        ui->lineEdit_quality->setText(QStringLiteral("0"));
        ui->lineEdit_quality->setStyleSheet(QStringLiteral("color:red"));
        return;
    }
    ui->lineEdit_status->setStyleSheet(QString());
    // The modem's replies end in a carriage return; it is not part of what the user reads.
    const QString values[] = {editCopy.centreNumber, editCopy.model, editCopy.version, editCopy.manufacturer,
                              editCopy.operatorName};
    for (int i = 0; i < 5; ++i)
        info[i]->setText(values[i].trimmed());
    const int quality = editCopy.signalQuality;
    ui->lineEdit_quality->setText(QString::number(quality));
    // Quality bands: 20 is red, 21 to 60 yellow, and 61 upwards the default style.
    if (quality < 21)
        ui->lineEdit_quality->setStyleSheet(QStringLiteral("color:red"));
    else if (quality <= 60)
        ui->lineEdit_quality->setStyleSheet(QStringLiteral("color:yellow"));
    else
        ui->lineEdit_quality->setStyleSheet(QString());
}

void SMSSettingDialog::on_pbn_ok_clicked()
{
    {
        QWriteLocker lock(&Globa::smsLock);
        // The fields are copied one by one because smsSettings also holds live state such as
        // modemStatus, which assigning the whole copy would overwrite.
        SMSSetting &applied = Globa::smsSettings;
        applied.portName = editCopy.portName;
        applied.enable = editCopy.enable;
        applied.baudIndex = editCopy.baudIndex;
        applied.testNumber = editCopy.testNumber;
        applied.phones = editCopy.phones;
    }
    accept();
}

void SMSSettingDialog::on_pbn_cancel_clicked()
{
    close();
}

void SMSSettingDialog::on_pbn_add_clicked()
{
    // getReSMSSetting reads mode to tell an added recipient (1) from a changed one (2), so it is
    // set before the receiver dialog can emit.
    mode = 1;
    SMSReceiverDialog dialog(this);
    connect(&dialog, SIGNAL(receiverSetting(QString,QString)), this, SLOT(getReSMSSetting(QString,QString)));
    dialog.exec();
}

void SMSSettingDialog::on_SMSModify_clicked()
{
    const int row = ui->PhoneList->currentRow();
    if (row < 0)
        return;
    mode = 2;
    SMSReceiverDialog dialog(this);
    connect(&dialog, SIGNAL(receiverSetting(QString,QString)), this, SLOT(getReSMSSetting(QString,QString)));
    dialog.setReceiver(row);
    dialog.exec();
    // A confirmed change refills the list, which clears the selection and greys out the two
    // buttons. Selecting the row again restores both.
    ui->PhoneList->setCurrentRow(row);
}

void SMSSettingDialog::getReSMSSetting(QString phone, QString codes)
{
    if (mode == 1) {
        {
            QWriteLocker lock(&Globa::smsLock);
            editCopy.phones.append(QStringList{phone, codes});
        }
        ui->PhoneList->addItem(phone);
    } else if (mode == 2) {
        QListWidgetItem *current = ui->PhoneList->currentItem();
        if (!current)
            return;
        // Taken before fillPhoneList runs, since that deletes the item. The old number is the key
        // by which the entry is found in the copy.
        const QString oldPhone = current->text();
        {
            QWriteLocker lock(&Globa::smsLock);
            for (QStringList &recipient : editCopy.phones) {
                if (recipient.value(0) == oldPhone) {
                    recipient = QStringList{phone, codes};
                    break;
                }
            }
        }
        fillPhoneList();
    }
}

void SMSSettingDialog::on_SMSDel_clicked()
{
    QListWidgetItem *current = ui->PhoneList->currentItem();
    if (!current)
        return;
    if (msgInformation(this, QString(), tr("Are you sure to delete the selected number?"),
                       QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    const QString phone = current->text();
    {
        QWriteLocker lock(&Globa::smsLock);
        for (int i = 0; i < editCopy.phones.size(); ++i) {
            if (editCopy.phones.at(i).value(0) == phone) {
                editCopy.phones.removeAt(i);
                break;
            }
        }
    }
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete ui->PhoneList->takeItem(ui->PhoneList->currentRow());
    // Removing a row can make a neighbour current, and on_PhoneList_currentRowChanged would then
    // enable the buttons. Disabling them last makes the user pick a row before the next change.
    ui->SMSModify->setEnabled(false);
    ui->SMSDel->setEnabled(false);
}

void SMSSettingDialog::on_Sendbtn_clicked()
{
    const QString number = ui->TestNumber->text();
    if (number.isEmpty()) {
        msgCritical(this, tr("Tip"), tr("Please input the test phone NO.!"), QMessageBox::Ok);
        return;
    }
    // Stricter than the validator of the field, which has to let a number be typed digit by digit:
    // "1234" can be entered but is refused here, "12345" passes.
    if (!QRegExp(QStringLiteral("^\\d{5,15}$")).exactMatch(number)) {
        msgCritical(this, QString(), tr("Phone number is invalid!"), QMessageBox::Ok);
        ui->TestNumber->setFocus();
        return;
    }
    {
        QWriteLocker lock(&Globa::smsLock);
        // The task sets nothing but its event id, so the number is stored before the signal for a
        // receiver to find in smsSettings.
        Globa::smsSettings.testNumber = number;
    }
    ALARMTASK task;
    task.eventId = 999;
    emit signalSMStest(task);
}

void SMSSettingDialog::on_ComPort_currentIndexChanged(QString text)
{
    {
        // The sender compares its port with this field from its own thread.
        QWriteLocker lock(&Globa::smsLock);
        editCopy.portName = text;
    }
    // Emitted after the lock is released: a directly connected slot that takes smsLock would
    // otherwise block on its own thread.
    emit signalcomchanged();
}

void SMSSettingDialog::on_BaudRate_currentIndexChanged(int index)
{
    {
        QWriteLocker lock(&Globa::smsLock);
        editCopy.baudIndex = index;
    }
    emit signalcomchanged();
}

// Changes the working copy and the controls; the sender's settings stay as they are until OK.
void SMSSettingDialog::on_SMSEnabled_clicked(bool checked)
{
    editCopy.enable = checked ? 1 : 0;
    ui->PhoneTab->setEnabled(checked);
    ui->TestTxt->setEnabled(checked);
    ui->TestNumber->setEnabled(checked);
    ui->Sendbtn->setEnabled(checked);
}

// Row -1 means that no recipient is selected, as after the list is cleared, and disables both
// buttons.
void SMSSettingDialog::on_PhoneList_currentRowChanged(int row)
{
    ui->SMSModify->setEnabled(row >= 0);
    ui->SMSDel->setEnabled(row >= 0);
}
