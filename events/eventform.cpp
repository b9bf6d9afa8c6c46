/*
 * Keeps the table of live alarms, newest at the top, and applies changes to it in time slices so
 * that a burst of alarms does not block the event loop. Additions, removals and clears go through
 * submit(), which applies them at once or queues them; methods that read the table first drain the
 * queue. Each added row gets a rising serial number, m_serials finds it by address and event id,
 * and m_counts turns it into the current row number without scanning the table. Rows must
 * therefore be added and removed only through changeRow() and removeSerial(), or index and table
 * drift apart.
 */
#include "events/eventform.h"

#include "core/state/globa.h"
#include "ui_eventform.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>

// Time that changes may take per turn of the event loop, here 8 milliseconds; the clocks compare
// it in nanoseconds, hence the factor 1000.
int EventForm::sliceMicroseconds = 8000;

EventForm::EventForm(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::EventForm)
{
    ui->setupUi(this);
    ui->evnet_alarm_table->verticalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);

    QTableWidget *table = ui->evnet_alarm_table;
    table->setColumnCount(6);
    table->setHorizontalHeaderLabels({QObject::tr("Occurred Time"), QObject::tr("Device Name"), QObject::tr("IP"),
                                      QObject::tr("Event Description"), QObject::tr("eid"), QObject::tr("Confirm")});
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->setVisible(false);
    table->verticalHeader()->setDefaultSectionSize(25);
    // The two hidden columns are working data: the id identifies the row for confirm_tb(), and the
    // confirm column holds "0" or "1".
    table->setColumnHidden(eidColumn, true);
    table->setColumnHidden(confirmColumn, true);
}

EventForm::~EventForm()
{
    delete ui;
}

QTableWidget *EventForm::table()
{
    // Changes still queued would otherwise be absent from the table the caller gets.
    applyAllWaiting();
    return ui->evnet_alarm_table;
}

// ---- changes in slices -------------------------------------------------------------------------------

void EventForm::submit(const Change &change)
{
    // A change may skip the queue only when nothing is waiting; otherwise a removal could overtake
    // the addition it belongs to.
    if (m_waiting.isEmpty() && m_spentNs < sliceMicroseconds * qint64(1000)) {
        QElapsedTimer clock;
        clock.start();
        applyChange(change);
        m_spentNs += clock.nsecsElapsed();
    } else {
        m_waiting.enqueue(change);
    }
    // The budget renews once the event loop has come round.
    if (!m_sliceScheduled) {
        m_sliceScheduled = true;
        QTimer::singleShot(0, this, &EventForm::applyWaitingSlice);
    }
}

void EventForm::applyWaitingSlice()
{
    // Cleared first, so that changes left over, or submitted later, can schedule the next slice.
    m_sliceScheduled = false;
    QElapsedTimer clock;
    clock.start();
    // With a slice length of 0 submit() queues every change, and qMax still leaves a window of one
    // microsecond here so the queue can drain.
    while (!m_waiting.isEmpty() && clock.nsecsElapsed() < qMax(1, sliceMicroseconds) * qint64(1000))
        applyChange(m_waiting.dequeue());
    m_spentNs = 0;
    if (!m_waiting.isEmpty()) {
        m_sliceScheduled = true;
        QTimer::singleShot(0, this, &EventForm::applyWaitingSlice);
    }
}

void EventForm::applyAllWaiting()
{
    while (!m_waiting.isEmpty())
        applyChange(m_waiting.dequeue());
}

void EventForm::applyChange(const Change &change)
{
    // Mode 0 drops all rows of one address; the other modes concern a single event.
    if (change.mode == 0)
        clearRows(change.task.ip);
    else
        changeRow(change.task, change.mode);
}

// ---- the index beside the rows -----------------------------------------------------------------------

void EventForm::countAdd(qint64 serial, int delta)
{
    // m_counts is a binary indexed tree over the serials. Adding at 5 updates the entries 5, 6, 8,
    // 16 and so on. The serial must be at least 1, because 0 would never advance.
    for (qint64 i = serial; i < m_counts.size(); i += i & -i)
        m_counts[int(i)] += delta;
}

// Counts the live rows whose serial is at most the given one; for 6 it adds the entries 6 and 4.
int EventForm::countUpTo(qint64 serial) const
{
    int sum = 0;
    for (qint64 i = serial; i > 0; i -= i & -i)
        sum += m_counts.at(int(i));
    return sum;
}

// Newer rows lie above older ones, so the row number is the count of live rows with a higher
// serial. With serials 1, 3 and 4 live, serial 3 gives 3 - 2 = row 1.
int EventForm::rowOfSerial(qint64 serial) const
{
    return m_rows - countUpTo(serial);
}

// Returns 0 when there is no such row, which is why serials start at 1. An event id of -1 asks for
// the newest row of the address.
qint64 EventForm::serialOf(const QString &ip, int eventId) const
{
    const auto byIp = m_serials.constFind(ip);
    if (byIp == m_serials.constEnd())
        return 0;
    if (eventId != -1)
        return byIp->value(eventId, 0);
    qint64 top = 0;
    for (qint64 serial : *byIp)
        top = qMax(top, serial);
    return top;
}

// The serial must belong to a live row of this address, since the lookup below is not checked. The
// tree and m_rows have to change together, as rowOfSerial() subtracts one from the other.
void EventForm::removeSerial(const QString &ip, int eventId, qint64 serial)
{
    ui->evnet_alarm_table->removeRow(rowOfSerial(serial));
    countAdd(serial, -1);
    --m_rows;
    auto byIp = m_serials.find(ip);
    byIp->remove(eventId);
    if (byIp->isEmpty())
        m_serials.erase(byIp);
    // An empty table lets the numbering start again at 1, which keeps the tree from growing with
    // every alarm ever shown.
    if (m_rows == 0) {
        m_counts.clear();
        m_lastSerial = 0;
    }
}

int EventForm::findRow(const QString &ip, int eventId)
{
    applyAllWaiting();
    const qint64 serial = serialOf(ip, eventId);
    return serial ? rowOfSerial(serial) : -1;
}

// ---- rows --------------------------------------------------------------------------------------------

void EventForm::slots_from_eventthread_for_Refreshevent(ALARMTASK task, int mode)
{
    submit({task, mode});
}

void EventForm::ClearAlarm(QString ip)
{
    ALARMTASK task;
    task.ip = ip;
    submit({task, 0});
}

// Mode 2 removes the row and mode 1 adds one; other values do nothing. Adding an event already
// listed for the address is ignored, so its first time and its confirmation stay.
void EventForm::changeRow(const ALARMTASK &task, int mode)
{
    const qint64 serial = serialOf(task.ip, task.eventId);
    if (mode == 2) {
        if (serial)
            removeSerial(task.ip, task.eventId, serial);
        return;
    }
    if (mode != 1 || serial)
        return;

    const qint64 added = ++m_lastSerial;
    // The size follows the highest serial, not the number of rows: serial 1024 makes a tree of
    // 1024 entries grow to 2048. The new serial enters m_serials only after the rebuild, or it
    // would be counted twice.
    if (added >= m_counts.size()) {
        // Grow the tree and rebuild it from the live serials.
        m_counts.fill(0, int(qMax<qint64>(1024, 2 * added)));
        for (const auto &byIp : qAsConst(m_serials))
            for (qint64 s : byIp)
                countAdd(s, 1);
    }
    countAdd(added, 1);
    ++m_rows;
    m_serials[task.ip].insert(task.eventId, added);

    // An id outside the name list is shown as its number.
    const QString description = task.eventId >= 0 && task.eventId < Globa::alarmNames.size()
        ? Globa::alarmNames.at(task.eventId)
        : QString::number(task.eventId);
    QTableWidget *table = ui->evnet_alarm_table;
    table->insertRow(0);
    const QString texts[] = {task.time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                             task.name,
                             task.ip,
                             description,
                             QString::number(task.eventId),
                             QStringLiteral("0")};
    for (int c = 0; c < 6; ++c)
        table->setItem(0, c, new QTableWidgetItem(texts[c]));
}

void EventForm::clearRows(const QString &ip)
{
    // Iterates over a copy, because removeSerial() changes the hash and erases the address with
    // its last row.
    const QHash<int, qint64> rows = m_serials.value(ip);
    for (auto it = rows.constBegin(); it != rows.constEnd(); ++it)
        removeSerial(ip, it.key(), it.value());
}

bool EventForm::hasUnconfirmedEvent()
{
    applyAllWaiting();
    const QTableWidget *table = ui->evnet_alarm_table;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem *item = table->item(row, confirmColumn);
        if (item && item->text() == QLatin1String("0"))
            return true;
    }
    return false;
}

void EventForm::sendEventsToConfirm()
{
    applyAllWaiting();
    const QTableWidget *table = ui->evnet_alarm_table;
    auto text = [table](int row, int column) {
        const QTableWidgetItem *item = table->item(row, column);
        return item ? item->text() : QString();
    };
    QQueue<TABLE_DATA> rows;
    rows.reserve(table->rowCount());
    for (int row = 0; row < table->rowCount(); ++row)
        rows.append({text(row, timeColumn), text(row, nameColumn), text(row, ipColumn), text(row, descriptionColumn),
                     text(row, eidColumn), text(row, confirmColumn)});
    emit singal_to_eventconfirm(rows);
}

// Marks the listed events as confirmed. Entries whose id is not a number are skipped, as are those
// whose row has been removed since the list was sent.
void EventForm::confirm_tb(QQueue<TABLE_DATA> rows)
{
    applyAllWaiting();
    QTableWidget *table = ui->evnet_alarm_table;
    for (const TABLE_DATA &entry : qAsConst(rows)) {
        bool ok = false;
        const int eventId = entry.eid.toInt(&ok);
        if (!ok)
            continue;
        const int row = findRow(entry.ip, eventId);
        if (row < 0)
            continue;
        // An id of -1 makes findRow() return the newest row of the address, whatever its event, so
        // the id text is compared before marking.
        const QTableWidgetItem *eid = table->item(row, eidColumn);
        if (eid && eid->text() == entry.eid)
            table->setItem(row, confirmColumn, new QTableWidgetItem(QStringLiteral("1")));
    }
}
