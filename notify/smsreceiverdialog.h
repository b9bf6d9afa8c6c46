#pragma once

#include "notify/eventcheckgrid.h"

#include <QCheckBox>
#include <QDialog>
#include <QList>

namespace Ui {
class SMSReceiverDialog;
}

// Edits one SMS recipient: a phone number and the events it receives messages for. The result leaves
// through receiverSetting(phone, codes) when OK is pressed.
class SMSReceiverDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SMSReceiverDialog(QWidget *parent = nullptr);
    ~SMSReceiverDialog() override;

    // Fills the dialog from recipient `row` of the settings dialog's working copy.
    void setReceiver(int row);
    const QList<QCheckBox *> &checkBoxes() const { return events.boxes(); }

signals:
    void receiverSetting(QString phone, QString codes);

public slots:
    QString processSelection();
    void on_bt_Selectall_clicked();
    void on_bt_Unselectall_clicked();
    void on_bt_OK_clicked();
    void on_bt_Cancel_clicked();

private:
    Ui::SMSReceiverDialog *ui;
    EventCheckGrid events;
    bool editing = false;
};
