/*
 * Keeps the Areas table and Globa's area map in step. loadAreas builds the map from the rows;
 * after that each change goes to the database first and reaches the map only when its statement or
 * transaction has succeeded. Additions, edits and deletes hold insertMutex across both steps, and
 * areaAdded goes out after the lock is released. Lookups by name or ancestry read the map, while
 * isShown and the checks inside the transactions ask the table, which may hold rows the map lacks.
 */
#include "devices/devicelist/areastore.h"

#include "core/state/common.h"
#include "core/state/globa.h"
#include "core/state/mydatabase.h"
#include "devices/devicelist/devicestore.h"

#include <QMultiMap>
#include <QMutexLocker>
#include <QStandardItemModel>

namespace {

// The first child area of pid named `name` (top-level areas have pid 0), or 0.
int childAreaId(int pid, const QString &name)
{
    // Searches the area map, not the table. 0 can stand for "none" because as a pid it means the
    // top level.
    for (const auto &area : Globa::getChildAreas(pid))
        if (area->name == name)
            return area->id;
    return 0;
}

} // namespace

AreaStore &AreaStore::instance()
{
    static AreaStore store;
    return store;
}

bool AreaStore::loadAreas(QList<std::shared_ptr<AreaRecord>> *ordered)
{
    // A file found damaged at start is neither read nor written (opening a missing one would make it).
    if (Globa::isDamaged(Globa::areaDevDbPath))
        return false;
    // Everything is read into local containers, so a failed read returns with the current area map
    // untouched.
    QStandardItemModel model;
    int rows;
    {
        MyDatabase db(Globa::areaDevDbPath);
        rows = db.getTable(QStringLiteral("SELECT id,pid,name,map,px,py FROM Areas"), &model);
        db.close();
    }
    if (rows < 0)
        return false;
    // Grouping by pid first lets a child's row stand before its parent's row in the table.
    QMultiMap<int, std::shared_ptr<AreaRecord>> byParent;
    for (int r = 0; r < rows; ++r) {
        auto area = std::make_shared<AreaRecord>();
        area->id = model.index(r, 0).data().toInt();
        area->pid = model.index(r, 1).data().toInt();
        area->name = model.index(r, 2).data().toString();
        area->map = model.index(r, 3).data().toString();
        area->px = model.index(r, 4).data().toInt();
        area->py = model.index(r, 5).data().toInt();
        byParent.insert(area->pid, area);
    }
    // Walk down from the top-level areas, children in row order; an id seen once is not taken again.
    QMap<int, std::shared_ptr<AreaRecord>> areas;
    QList<std::shared_ptr<AreaRecord>> walk;
    // Breadth first from pid 0. Rows (id,pid) 1,0 then 2,1 then 3,0 then 4,2 come out as 1, 3, 2,
    // 4: each parent precedes its children. Rows that form a detached cycle are never reached from
    // 0 and so are left out.
    QList<int> pending{0};
    while (!pending.isEmpty()) {
        const auto children = byParent.values(pending.takeFirst());
        // QMultiMap::values() gives the latest inserted first, so reading it backwards restores
        // row order.
        for (auto it = children.crbegin(); it != children.crend(); ++it) {
            const auto &area = *it;
            if (areas.contains(area->id))
                continue;
            areas.insert(area->id, area);
            walk.append(area);
            pending.append(area->id);
        }
    }
    Globa::areas().replace(areas);
    if (ordered)
        *ordered = walk;
    return true;
}

// For "Ostrel.Floor1.Room2" the loop finds Ostrel below 0 and Floor1 below Ostrel, and leaves
// Room2 to be found or inserted. A name with a single level is refused, so top-level areas are not
// made here.
QString AreaStore::addArea(const QString &fullName)
{
    DeviceStore::clearWriteFault();
    const QStringList parts = fullName.split(AREA_PATH_SEPARATOR);
    if (fullName.isEmpty() || parts.size() < 2)
        return QString();
    int pid = 0;
    for (int i = 0; i + 1 < parts.size(); ++i) {
        pid = childAreaId(pid, parts.at(i));
        if (!pid)
            return QString();
    }
    const QString name = parts.last();

    // The lookup of the last level and its insert share one lock. Otherwise two threads adding the
    // same name could both find it missing and store it twice.
    QMutexLocker lock(&insertMutex);
    if (const int existing = childAreaId(pid, name))
        return QString::number(existing);
    const int id = insertAreaLocked(pid, name);
    // Released before the signal: a directly connected slot runs in this thread, and if it called
    // back into the store it would block on the non-recursive mutex.
    lock.unlock();
    if (id < 0)
        return QString();
    emit areaAdded(id, pid, name);
    return QString::number(id);
}

// Unlike addArea, this does not look for a sibling of the same name and inserts in any case.
int AreaStore::insertArea(int pid, const QString &name)
{
    QMutexLocker lock(&insertMutex);
    const int id = insertAreaLocked(pid, name);
    lock.unlock();
    if (id >= 0)
        emit areaAdded(id, pid, name);
    return id;
}

// The caller must hold insertMutex, and emits areaAdded itself once it has let go of it.
int AreaStore::insertAreaLocked(int pid, const QString &name)
{
    qint64 newId = -1;
    if (Globa::isDamaged(Globa::areaDevDbPath))
        return -1;
    {
        MyDatabase db(Globa::areaDevDbPath);
        // A parent deleted meanwhile takes no child, which would hang below nothing the tree shows; the
        // delete runs the same way, so one of the two sees the other.
        if (db.exeSQL(QStringLiteral("BEGIN IMMEDIATE")) < 0) {
            DeviceStore::noteWriteFault(db);
            return -1;
        }
        // Starts as "1" so that pid 0, which has no row to count, passes the test without a query.
        // The chain below stops at its first failure, so COMMIT is reached only with a parent
        // present and the row inserted.
        QString parents = QStringLiteral("1");
        if ((pid != 0 && db.getScalar(QStringLiteral("SELECT COUNT(*) FROM Areas WHERE id = ?"), parents, {pid}) < 0)
            || parents == QLatin1String("0")
            || db.exeInsert(QStringLiteral("INSERT INTO Areas(id,name,pid,px,py) VALUES (null,?,?,0,0)"), {name, pid},
                            newId)
                < 0
            || db.exeSQL(QStringLiteral("COMMIT")) < 0) {
            // A missing parent is a refusal, not a database fault, so it is not noted. The note
            // comes before ROLLBACK, while the connection is still as the failed statement left
            // it.
            if (parents != QLatin1String("0"))
                DeviceStore::noteWriteFault(db);
            db.exeSQL(QStringLiteral("ROLLBACK"));
            return -1;
        }
        db.close();
    }
    auto area = std::make_shared<AreaRecord>();
    area->id = static_cast<int>(newId);
    area->pid = pid;
    area->name = name;
    Globa::addArea(area);
    return area->id;
}

// The statement and `change` must describe the same edit, or table and map drift apart. The lock
// spans reading the old record and storing the new one, so a rename and a map move at the same
// time cannot drop each other's field.
bool AreaStore::updateArea(int id, const QString &sql, const QVariantList &binds,
                           const std::function<void(AreaRecord &)> &change)
{
    DeviceStore::clearWriteFault();
    QMutexLocker lock(&insertMutex);
    const std::shared_ptr<AreaRecord> old = Globa::getArea(id);
    if (!old || Globa::isDamaged(Globa::areaDevDbPath))
        return false;
    {
        MyDatabase db(Globa::areaDevDbPath);
        if (db.exeSQL(sql, binds) < 0) {
            DeviceStore::noteWriteFault(db);
            return false;
        }
        db.close();
    }
    // The edit is made on a copy, so a thread still holding the old record never sees it half
    // changed.
    auto next = std::make_shared<AreaRecord>(*old);
    change(*next);
    Globa::addArea(next);
    return true;
}

bool AreaStore::renameArea(int id, const QString &name)
{
    return updateArea(id, QStringLiteral("UPDATE Areas SET name = ? WHERE id = ?"), {name, id},
                      [&](AreaRecord &area) { area.name = name; });
}

bool AreaStore::setAreaMap(int id, const QString &file)
{
    return updateArea(id, QStringLiteral("UPDATE Areas SET map = ? WHERE id = ?"), {file, id},
                      [&](AreaRecord &area) { area.map = file; });
}

bool AreaStore::setAreaPos(int id, int x, int y)
{
    return updateArea(id, QStringLiteral("UPDATE Areas SET px = ?, py = ? WHERE id = ?"), {x, y, id},
                      [&](AreaRecord &area) {
                          area.px = x;
                          area.py = y;
                      });
}

AreaStore::DeleteResult AreaStore::deleteArea(int id)
{
    DeviceStore::clearWriteFault();
    QMutexLocker lock(&insertMutex);
    if (!Globa::getArea(id) || Globa::isDamaged(Globa::areaDevDbPath))
        return DeleteFailed;
    // A quick answer from the map; the count inside the transaction decides, since it also sees
    // rows not yet in the map.
    if (!Globa::getChildAreas(id).isEmpty() || !Globa::getAreaDevs(id).isEmpty())
        return NotEmpty;
    {
        MyDatabase db(Globa::areaDevDbPath);
        // Taken before anything is read: an add in another thread waits for the delete, or the delete
        // for the add, and each sees what the other stored.
        if (db.exeSQL(QStringLiteral("BEGIN IMMEDIATE")) < 0) {
            DeviceStore::noteWriteFault(db);
            return DeleteFailed;
        }
        QString held;
        if (db.getScalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM Devices WHERE aid = ?) + "
                                        "(SELECT COUNT(*) FROM Areas WHERE pid = ?)"),
                         held, {id, id})
            < 0) {
            DeviceStore::noteWriteFault(db);
            db.exeSQL(QStringLiteral("ROLLBACK"));
            return DeleteFailed;
        }
        // Two devices and one child area give "3"; only "0" lets the delete go on.
        if (held != QLatin1String("0")) {
            db.exeSQL(QStringLiteral("ROLLBACK"));
            return NotEmpty;
        }
        if (db.exeSQL(QStringLiteral("DELETE FROM Areas WHERE id = ?"), {id}) < 0
            || db.exeSQL(QStringLiteral("COMMIT")) < 0) {
            DeviceStore::noteWriteFault(db);
            db.exeSQL(QStringLiteral("ROLLBACK"));
            return DeleteFailed;
        }
        db.close();
    }
    Globa::removeArea(id);
    return Deleted;
}

// For area 5 below 2, with 2 at the top level, the walk yields the rows (5,2) and (2,0); one has
// pid 0, so the answer is 1. An unknown id yields no rows, and a cycle none with pid 0: both give
// 0.
int AreaStore::isShown(ZqSqlLite &db, int id)
{
    // The walk up is bounded by the number of rows, so a cycle in an imported table ends it.
    QString count;
    if (db.getScalar(QStringLiteral("WITH RECURSIVE up(id, pid, depth) AS ("
                                    "SELECT id, pid, 0 FROM Areas WHERE id = ? "
                                    "UNION ALL SELECT Areas.id, Areas.pid, up.depth + 1 FROM Areas "
                                    "JOIN up ON Areas.id = up.pid AND up.pid <> 0 "
                                    "WHERE up.depth < (SELECT COUNT(*) FROM Areas)) "
                                    "SELECT COUNT(*) FROM up WHERE pid = 0"),
                     count, {id})
        < 0)
        return -1;
    return count.toInt() > 0 ? 1 : 0;
}

bool AreaStore::isWithin(int id, int ancestorId)
{
    // Bounded by the map's size, so a cycle left by an imported table cannot hold the walk.
    const QMap<int, std::shared_ptr<AreaRecord>> all = Globa::areas().snapshot();
    // `<=` allows one step more than there are records: a chain of 3 areas needs 3 steps and a
    // fourth that looks up pid 0, finds no record and answers false.
    for (int steps = 0; steps <= all.size(); ++steps) {
        if (id == ancestorId)
            return true;
        const std::shared_ptr<AreaRecord> area = all.value(id);
        if (!area)
            return false;
        id = area->pid;
    }
    // Reached only when the walk went round a cycle. Answering true makes moveArea refuse the
    // move.
    return true;
}

// With 1 above 2 above 3, moving 1 below 3 is refused because the walk up from 3 meets 1, while
// moving 3 below 1 goes through. MoveFailed means that updateArea could not store it.
AreaStore::MoveResult AreaStore::moveArea(int id, int newPid)
{
    if (!Globa::getArea(newPid) || isWithin(newPid, id))
        return NotMoved;
    if (!Globa::getArea(id))
        return NotMoved;
    return updateArea(id, QStringLiteral("UPDATE Areas SET pid = ? WHERE id = ?"), {newPid, id},
                      [&](AreaRecord &area) { area.pid = newPid; })
               ? Moved
               : MoveFailed;
}
