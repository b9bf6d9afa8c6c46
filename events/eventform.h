#pragma once
// Seed of the live alarm list: one row per raised (IP, event) pair, newest on top, and the clearing of
// an IP's rows. The confirmation dialog comes with the full list.

#include "core/state/alarmtask.h"

#include <QString>
#include <QWidget>

class QTableWidget;

class EventForm : public QWidget
{
    Q_OBJECT
public:
    explicit EventForm(QWidget *parent = nullptr);
    ~EventForm() override;

    // First row of the IP with that event id (-1: any event), or -1.
    int findRow(const QString &ip, int eventId) const;
    QTableWidget *table() const { return evnet_alarm_table; }

public slots:
    // mode 1 raise, 2 cancel.
    void slots_from_eventthread_for_Refreshevent(ALARMTASK task, int mode);
    void ClearAlarm(QString ip);

private:
    QTableWidget *evnet_alarm_table;
    const int ipColumn = 2;
    const int nameColumn = 1;
    const int timeColumn = 0;
    const int descriptionColumn = 3;
    const int eidColumn = 4;
    const int confirmColumn = 5;
};
