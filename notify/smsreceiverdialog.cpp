#include "notify/smsreceiverdialog.h"

#include "core/state/globa.h"
#include "msgboxes/msgbox.h"
#include "notify/smseditcopy.h"

#include "ui_smsreceiverdialog.h"

#include <QLayout>
#include <QReadLocker>
#include <QRegExpValidator>

SMSReceiverDialog::SMSReceiverDialog(QWidget *parent) : QDialog(parent), ui(new Ui::SMSReceiverDialog)
{
    ui->setupUi(this);
    setWindowTitle(tr("SMS Receiver"));
    ui->label_note->setStyleSheet(QStringLiteral("color: red;"));
    // The window type stays: without it a dialog that has a parent turns into a child widget.
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    ui->SMSNumber->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("^[0-9]{1,15}$")), this));
    ui->SMSNumber->clear();
    events.build(ui->listWidget, Globa::alarmNames);
    // No resize grip on X11: the window keeps the size its layout asks for, and follows it when the
    // event names' fonts change (a fixed size taken once would leave the last column to be clipped).
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    layout()->activate(); // fixed from the start, not only once shown
    editing = false;
}

SMSReceiverDialog::~SMSReceiverDialog()
{
    delete ui;
}

void SMSReceiverDialog::setReceiver(int row)
{
    QStringList recipient;
    {
        QReadLocker lock(&Globa::smsLock);
        recipient = SMSSettingCopy::editCopy.phones.value(row);
    }
    ui->SMSNumber->setText(recipient.value(0));
    events.setCodes(recipient.value(1));
    editing = true;
}

QString SMSReceiverDialog::processSelection()
{
    return events.codes();
}

void SMSReceiverDialog::on_bt_Selectall_clicked()
{
    events.setAll(true);
}

void SMSReceiverDialog::on_bt_Unselectall_clicked()
{
    events.setAll(false);
}

void SMSReceiverDialog::on_bt_OK_clicked()
{
    const QString number = ui->SMSNumber->text();
    if (number.isEmpty()) {
        msgCritical(this, tr("Error"), tr("Please input the phone number!"));
        return;
    }
    if (!QRegExp(QStringLiteral("^\\d{5,15}$")).exactMatch(number)) {
        msgCritical(this, QString(), tr("Phone number is invalid!"));
        ui->SMSNumber->setFocus();
        return;
    }
    if (!editing) {
        bool exists = false;
        {
            QReadLocker lock(&Globa::smsLock);
            for (const QStringList &recipient : qAsConst(SMSSettingCopy::editCopy.phones))
                exists = exists || recipient.value(0) == number;
        }
        if (exists) {
            msgCritical(this, tr("Error"), tr("Phone number existed."));
            return;
        }
    }
    editing = false;
    emit receiverSetting(number, processSelection());
    close();
}

void SMSReceiverDialog::on_bt_Cancel_clicked()
{
    close();
}
