#pragma once

#include "notify/eventcheckgrid.h"

#include <QCheckBox>
#include <QDialog>
#include <QList>

namespace Ui {
class ReceiverDlg;
}

// Edits one e-mail recipient: its address and the alarms it gets. Never writes the recipient list; the
// result leaves through receiverSetting(address, codes) when OK succeeds.
class ReceiverDlg : public QDialog
{
    Q_OBJECT
public:
    explicit ReceiverDlg(QWidget *parent = nullptr);
    ~ReceiverDlg() override;

    // Prepares the dialog for changing recipient `index` of the e-mail settings.
    void loadReceiver(int index);
    const QList<QCheckBox *> &checkBoxes() const { return events.boxes(); }

signals:
    void receiverSetting(QString address, QString codes);

public slots:
    QString processSelection();
    void on_pushButton_clicked();
    void on_pushButton_2_clicked();
    void on_pbn_selall_clicked();
    void on_pbn_unselall_clicked();

private:
    // Beyond the 50 recipients the settings dialog allows: a new recipient.
    static constexpr int kNewRecipient = 51;

    Ui::ReceiverDlg *ui;
    EventCheckGrid events;
    int editIndex = kNewRecipient;
};
