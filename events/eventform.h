#pragma once
// The live alarm list: one row per raised (IP, event id) pair, newest on top. The table's rows are the
// record; an index beside them finds a pair's row without walking the table.

#include "core/state/alarmtask.h"
#include "events/tabledata.h"

#include <QHash>
#include <QQueue>
#include <QString>
#include <QVector>
#include <QWidget>

class QTableWidget;
namespace Ui {
class EventForm;
}

class EventForm : public QWidget
{
    Q_OBJECT
public:
    explicit EventForm(QWidget *parent = nullptr);
    ~EventForm() override;

    // Row of the IP with that event id (-1: the IP's top row), or -1.
    int findRow(const QString &ip, int eventId) const;
    QTableWidget *table() const;
    // True when some row is not confirmed yet.
    bool hasUnconfirmedEvent() const;
    // Emits singal_to_eventconfirm with every row, top to bottom.
    void sendEventsToConfirm();

signals:
    void singal_to_eventconfirm(QQueue<TABLE_DATA> rows);

public slots:
    // mode 1 raise, 2 cancel.
    void slots_from_eventthread_for_Refreshevent(ALARMTASK task, int mode);
    // Marks the rows named by ip and eid confirmed.
    void confirm_tb(QQueue<TABLE_DATA> rows);
    void ClearAlarm(QString ip);

private:
    // Rows are numbered by insertion: the row of serial s is the number of rows with a larger serial.
    qint64 serialOf(const QString &ip, int eventId) const;
    int rowOfSerial(qint64 serial) const;
    void removeSerial(const QString &ip, int eventId, qint64 serial);
    void countAdd(qint64 serial, int delta);
    int countUpTo(qint64 serial) const;

    Ui::EventForm *ui;
    const int ipColumn = 2;
    const int nameColumn = 1;
    const int timeColumn = 0;
    const int descriptionColumn = 3;
    const int eidColumn = 4;
    const int confirmColumn = 5;

    QHash<QString, QHash<int, qint64>> m_serials; // ip -> event id -> serial
    QVector<int> m_counts;                        // Fenwick tree of live serials, 1-based
    qint64 m_lastSerial = 0;
    int m_rows = 0;
};
