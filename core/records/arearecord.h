#pragma once

#include <QString>

#include <atomic>

// One row of table Areas. The import thread reads records while the GUI changes areas, so a change puts a
// new record into the area map (copy-on-write) and never edits one in place; only `abnormal`, written by
// the tree's refresh, changes in place.
struct AreaRecord {
    int id = 0;
    int pid = 0;
    QString name;
    QString map;
    int px = 0;
    int py = 0;
    std::atomic<int> abnormal{0}; // 1 while a device below the area is abnormal

    AreaRecord() = default;
    AreaRecord(const AreaRecord &other)
        : id(other.id)
        , pid(other.pid)
        , name(other.name)
        , map(other.map)
        , px(other.px)
        , py(other.py)
        , abnormal(other.abnormal.load())
    {
    }
    AreaRecord &operator=(const AreaRecord &) = delete;
};
