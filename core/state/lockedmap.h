#pragma once

#include <QList>
#include <QMap>
#include <QReadLocker>
#include <QReadWriteLock>
#include <QWriteLocker>

#include <memory>

// Access to a map of shared records keyed by their id, each call under the map's read-write lock.
// The map and the lock stay where they are declared (Globa's statics), so code that must hold the
// lock across several steps still can; everything else goes through here.
template <typename Record>
class LockedMap
{
public:
    using Ptr = std::shared_ptr<Record>;
    using Map = QMap<int, Ptr>;

    LockedMap(Map &map, QReadWriteLock &lock) : m_map(map), m_lock(lock) {}

    Ptr value(int id) const
    {
        QReadLocker locker(&m_lock);
        return m_map.value(id);
    }

    void insert(const Ptr &record)
    {
        if (!record)
            return;
        QWriteLocker locker(&m_lock);
        m_map.insert(record->id, record);
    }

    void remove(int id)
    {
        QWriteLocker locker(&m_lock);
        m_map.remove(id);
    }

    void clear()
    {
        QWriteLocker locker(&m_lock);
        m_map.clear();
    }

    // Puts a whole new map in place in one step, so readers never see it half rebuilt.
    void replace(Map records)
    {
        QWriteLocker locker(&m_lock);
        m_map.swap(records);
    }

    int size() const
    {
        QReadLocker locker(&m_lock);
        return m_map.size();
    }

    Map snapshot() const
    {
        QReadLocker locker(&m_lock);
        return m_map;
    }

    // The first record, in id order, for which pred holds.
    template <typename Pred>
    Ptr find(Pred pred) const
    {
        QReadLocker locker(&m_lock);
        for (const Ptr &record : m_map)
            if (pred(*record))
                return record;
        return nullptr;
    }

    // Every record, in id order, for which pred holds.
    template <typename Pred>
    QList<Ptr> select(Pred pred) const
    {
        QList<Ptr> result;
        QReadLocker locker(&m_lock);
        for (const Ptr &record : m_map)
            if (pred(*record))
                result.append(record);
        return result;
    }

private:
    Map &m_map;
    QReadWriteLock &m_lock;
};
