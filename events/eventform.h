#pragma once
// The live alarm list: one row per raised (IP, event id) pair, newest on top. The table's rows are the
// record; an index beside them finds a pair's row without walking the table. In a storm the changes
// that arrive while the GUI thread has had its share of work are applied in slices from a zero timer, so
// painting and timers keep their turn; every reader below applies what is waiting first.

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
    int findRow(const QString &ip, int eventId);
    QTableWidget *table();
    // GUI time given to list changes before the event loop gets a turn (GUI thread only).
    static int sliceMicroseconds;
    // Changes received and not applied yet (only in a storm).
    int waitingChanges() const { return m_waiting.size(); }
    // True when some row is not confirmed yet.
    bool hasUnconfirmedEvent();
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
    // mode 1 raise, 2 cancel, 0 clear every row of task.ip.
    struct Change {
        ALARMTASK task;
        int mode;
    };
    void submit(const Change &change);
    void applyChange(const Change &change);
    void applyWaitingSlice();
    void applyAllWaiting();
    void changeRow(const ALARMTASK &task, int mode);
    void clearRows(const QString &ip);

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

    QQueue<Change> m_waiting;
    qint64 m_spentNs = 0; // work done since the event loop last had a turn
    bool m_sliceScheduled = false;
};
