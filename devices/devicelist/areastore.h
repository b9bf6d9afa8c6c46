#pragma once
// The stored areas: the Areas table of "area_device.db" and, in step with it, Globa's area map. One store
// serves the whole process; every call runs in its caller's thread and never touches a widget.

#include "core/records/arearecord.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>

class ZqSqlLite;

class AreaStore : public QObject
{
    Q_OBJECT
public:
    static AreaStore &instance();

    // Reads the table into a new area map. The areas come back parents first (top-level areas have pid 0);
    // rows whose parent chain never reaches a top-level area stay out. False when the table does not read.
    bool loadAreas(QList<std::shared_ptr<AreaRecord>> *ordered);

    // The id (decimal text) of the area a full name ("Ostrel.Floor1.Room2") names, created below its
    // parent when only the last level is missing; empty when the parent is missing or the insert fails.
    QString addArea(const QString &fullName);

    // Inserts an area below pid; the new id (taken from the insert), or -1 when the insert fails.
    int insertArea(int pid, const QString &name);
    // Each of these changes the row and then puts a changed copy of the record into the area map; false
    // (row and record untouched) when the statement fails or the area has no record.
    bool renameArea(int id, const QString &name);
    enum DeleteResult { Deleted, NotEmpty, DeleteFailed };
    // Deletes an area that holds nothing: NotEmpty (nothing written) while a device or an area is stored
    // below it, shown in the tree or not yet (an import filling it). Decided in the same transaction as
    // the delete, so no add lands in between.
    DeleteResult deleteArea(int id);
    bool setAreaMap(int id, const QString &file);
    bool setAreaPos(int id, int x, int y);

    enum MoveResult { Moved, NotMoved, MoveFailed };
    // Re-parents an area. NotMoved (nothing written) when either area has no record, or the new parent is
    // the area itself or lies below it, which would make the area its own ancestor.
    MoveResult moveArea(int id, int newPid);

    // Whether `id` is `ancestorId` or lies below it, by the records of the area map.
    static bool isWithin(int id, int ancestorId);

    // Whether the tree shows an area: its row's parent chain reaches a top-level area. Asked on `db`,
    // inside the caller's transaction; 1 yes, 0 no, -1 the statement failed.
    static int isShown(ZqSqlLite &db, int id);

signals:
    // Emitted in the thread that added the area.
    void areaAdded(int id, int pid, QString name);

private:
    AreaStore() = default;
    int insertAreaLocked(int pid, const QString &name);
    // Runs one statement on "area_device.db"; on success replaces the record by a copy that `change` edits.
    bool updateArea(int id, const QString &sql, const QVariantList &binds,
                    const std::function<void(AreaRecord &)> &change);

    // Changes from the GUI and inserts of the import thread take turns, so a level is never made twice and
    // no sibling name is taken by two areas at once.
    QMutex insertMutex;
};
