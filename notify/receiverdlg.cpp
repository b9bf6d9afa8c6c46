#include "notify/receiverdlg.h"

#include "core/state/globa.h"
#include "notify/emaildialogkit.h"
#include "notify/sendemail.h"

#include "ui_receiverdlg.h"

#include <QLayout>

ReceiverDlg::ReceiverDlg(QWidget *parent) : QDialog(parent), ui(new Ui::ReceiverDlg)
{
    ui->setupUi(this);
    // The window type stays: without it a dialog that has a parent turns into a child widget.
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    events.build(ui->gb_filter, Globa::alarmNames);
    // No resize grip on X11: the window keeps the size its layout asks for, and follows it when the
    // event names' fonts change (a fixed size taken once would leave the last column to be clipped).
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    layout()->activate(); // fixed from the start, not only once shown
    editIndex = kNewRecipient;
}

ReceiverDlg::~ReceiverDlg()
{
    delete ui;
}

void ReceiverDlg::loadReceiver(int index)
{
    const QStringList recipient = emailSettingSnapshot().receivers.value(index);
    editIndex = index;
    ui->lineEdit->setText(recipient.value(0));
    // Empty or foreign pieces select nothing; codes without a box are left out.
    events.setCodes(recipient.value(1));
}

QString ReceiverDlg::processSelection()
{
    return events.codes();
}

void ReceiverDlg::on_pushButton_clicked()
{
    const QString address = ui->lineEdit->text();
    if (!validMailAddress(address)) {
        plainMailBox(QString(), tr("Invaild email formart."));
        return;
    }
    const QList<QStringList> receivers = emailSettingSnapshot().receivers;
    const bool unchanged = editIndex != kNewRecipient && receivers.value(editIndex).value(0) == address;
    if (!unchanged) {
        for (const QStringList &recipient : receivers) {
            if (recipient.value(0) == address) {
                plainMailBox(QString(), QStringLiteral("Email address existed."));
                return;
            }
        }
    }
    emit receiverSetting(address, processSelection());
    close();
}

void ReceiverDlg::on_pushButton_2_clicked()
{
    close();
}

void ReceiverDlg::on_pbn_selall_clicked()
{
    events.setAll(true);
}

void ReceiverDlg::on_pbn_unselall_clicked()
{
    events.setAll(false);
}
