#pragma once
// The modal "Event Confirm" dialog: a snapshot of the live alarm list with a check box per row.

#include "core/state/alarmtask.h"
#include "events/tabledata.h"

#include <QDialog>
#include <QList>
#include <QQueue>

class QBoxLayout;
class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

class EventConfirmDialog : public QDialog
{
    Q_OBJECT
public:
    explicit EventConfirmDialog(QWidget *parent = nullptr);
    ~EventConfirmDialog() override;

signals:
    void singal_to_eventconfirm(QQueue<TABLE_DATA> rows);
    void singal_to_voiceConfirm(ALARMTASK task);

public slots:
    void slot_from_eventform(QQueue<TABLE_DATA> rows);
    void PB_OK_clicked();
    void PB_Cancel_clicked();

private:
    QLabel *titleLabel;
    QTableWidget *tableWidget;
    QBoxLayout *buttonLayout;
    QPushButton *okButton;
    QPushButton *cancelButton;
    QList<QCheckBox *> checkBoxes;
};
