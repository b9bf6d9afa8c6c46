#pragma once
// The stored areas: the Areas table of "area_device.db" and, in step with it, Globa's area map. One store
// serves the whole process; every call runs in its caller's thread and never touches a widget.

#include "core/records/arearecord.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

#include <memory>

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

signals:
    // Emitted in the thread that added the area.
    void areaAdded(int id, int pid, QString name);

private:
    AreaStore() = default;

    // Inserts from the GUI and the import thread take turns, so a level is never made twice.
    QMutex insertMutex;
};
