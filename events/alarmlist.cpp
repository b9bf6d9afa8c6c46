/*
 * Keeps alarms in a map ordered by insertion number and mirrors those numbers in two hashes, one
 * keyed by IP, event id and device id, the other by IP and event id. append() writes all three,
 * and single entries leave through erase(), which keeps them in step. The first number under a key
 * is its oldest entry, so removing the oldest match needs no scan of the map.
 */
#include "events/alarmlist.h"

#include <algorithm>

namespace {

template <typename Hash, typename Key>
void dropSeq(Hash &index, const Key &key, quint64 seq)
{
    auto it = index.find(key);
    if (it == index.end())
        return;
    const auto at = std::lower_bound(it->begin(), it->end(), seq);
    if (at != it->end() && *at == seq)
        it->remove(int(at - it->begin()));
    // An emptied key must go: contains() tests for the key alone, and the removeFirst methods call
    // first() without checking for an empty list.
    if (it->isEmpty())
        index.erase(it);
}

} // namespace

void AlarmList::clear()
{
    m_entries.clear();
    m_byFull.clear();
    m_byIpEvent.clear();
}

void AlarmList::append(const ALARMTASK &task)
{
    const quint64 seq = m_next++;
    m_entries.emplace_hint(m_entries.end(), seq, task);
    // Numbers only grow, so appending keeps each key's numbers ascending.
    m_byFull[fullKey(task)].append(seq);
    m_byIpEvent[ipEventKey(task)].append(seq);
}

bool AlarmList::contains(const ALARMTASK &task) const
{
    return m_byFull.contains(fullKey(task));
}

bool AlarmList::removeFirst(const ALARMTASK &task)
{
    const auto it = m_byFull.constFind(fullKey(task));
    if (it == m_byFull.constEnd())
        return false;
    erase(it->first());
    return true;
}

bool AlarmList::removeFirstByIpEvent(const ALARMTASK &task)
{
    const auto it = m_byIpEvent.constFind(ipEventKey(task));
    if (it == m_byIpEvent.constEnd())
        return false;
    erase(it->first());
    return true;
}

int AlarmList::removeDevice(int devId, const QString &ip)
{
    // Numbers are collected first because erasing an entry inside the range loop would invalidate
    // its iterator.
    QVector<quint64> gone;
    for (const auto &entry : m_entries)
        if (entry.second.devId == devId && entry.second.ip == ip)
            gone.append(entry.first);
    for (const quint64 seq : qAsConst(gone))
        erase(seq);
    return gone.size();
}

void AlarmList::renumberDevice(int fromId, int toId, const QString &ip)
{
    for (auto &entry : m_entries) {
        ALARMTASK &task = entry.second;
        if (task.devId != fromId || task.ip != ip)
            continue;
        // The old key has to be built before devId changes. m_byIpEvent needs no update, as its
        // key leaves the device id out.
        dropSeq(m_byFull, fullKey(task), entry.first);
        task.devId = toId;
        Seqs &seqs = m_byFull[fullKey(task)];
        // The target key may already hold numbers: moving 5 into 3, 7 must give 3, 5, 7, or
        // dropSeq's binary search would fail.
        seqs.insert(std::lower_bound(seqs.begin(), seqs.end(), entry.first), entry.first);
    }
}

void AlarmList::erase(quint64 seq)
{
    const auto it = m_entries.find(seq);
    if (it == m_entries.end())
        return;
    dropSeq(m_byFull, fullKey(it->second), seq);
    dropSeq(m_byIpEvent, ipEventKey(it->second), seq);
    m_entries.erase(it);
}

QVector<ALARMTASK> AlarmList::toVector() const
{
    QVector<ALARMTASK> out;
    out.reserve(size());
    for (const auto &entry : m_entries)
        out.append(entry.second);
    return out;
}
