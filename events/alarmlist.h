#pragma once

#include "core/state/alarmtask.h"

#include <QHash>
#include <QPair>
#include <QString>
#include <QVarLengthArray>
#include <QVector>

#include <map>

// The alarms a presenter holds, oldest first, with keyed look-ups so that a storm of tens of thousands
// of alarms costs a hash probe per call instead of a scan. An alarm is known by its event id, device id
// and IP; the sound presenter also removes by IP and event id alone. Duplicates are allowed (repeated
// test entries each need their own removal); callers that refuse them ask contains() first.
class AlarmList
{
public:
    int size() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    void clear();

    void append(const ALARMTASK &task);
    // Whether an entry has the task's event id, device id and IP.
    bool contains(const ALARMTASK &task) const;
    // Removes the oldest entry with the task's event id, device id and IP; false when there is none.
    bool removeFirst(const ALARMTASK &task);
    // Removes the oldest entry with the task's IP and event id, whatever its device id.
    bool removeFirstByIpEvent(const ALARMTASK &task);
    // Removes every entry of a device (its device id and IP); the number removed.
    int removeDevice(int devId, const QString &ip);
    // Gives the entries of a device (its device id and IP) another device id, each keeping its place.
    void renumberDevice(int fromId, int toId, const QString &ip);

    // The newest entry; the list must not be empty.
    const ALARMTASK &last() const { return m_entries.rbegin()->second; }
    QVector<ALARMTASK> toVector() const;

private:
    using IpEventKey = QPair<QString, int>;
    using FullKey = QPair<IpEventKey, int>;
    static IpEventKey ipEventKey(const ALARMTASK &task) { return IpEventKey(task.ip, task.eventId); }
    static FullKey fullKey(const ALARMTASK &task) { return FullKey(ipEventKey(task), task.devId); }
    void erase(quint64 seq);

    // Insertion numbers of the entries under one key, ascending; nearly always one, kept inline.
    using Seqs = QVarLengthArray<quint64, 2>;

    // Insertion number -> entry; ascending is oldest first.
    std::map<quint64, ALARMTASK> m_entries;
    QHash<FullKey, Seqs> m_byFull;
    QHash<IpEventKey, Seqs> m_byIpEvent;
    quint64 m_next = 0;
};
