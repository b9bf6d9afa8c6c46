#pragma once
// What the event tests share: the event log read back with the sqlite3 tool, device records and units,
// and event entities.

#include "core/state/globa.h"
#include "zqface/zqface.h"
#include "sqlitetool.h"
#include "zqpersist/entities.h"

#include <QDateTime>
#include <QProcess>
#include <QStringList>

#include <memory>

namespace eventtest {

// Rows of the event log as "logtime|ip|iphex|eid", in insertion order, read by the sqlite3 tool.
inline QStringList eventRows(const QString &where = QString())
{
    return vtest::sqlite3Lines(Globa::eventDbPath,
                               QStringLiteral("SELECT logtime,ip,iphex,eid FROM Events %1 ORDER BY rowid;").arg(where),
                               {QStringLiteral("-separator"), QStringLiteral("|")});
}

// Only the eid column, in order.
inline QStringList eventIds(const QString &where = QString())
{
    QStringList ids;
    for (const QString &row : eventRows(where))
        ids << row.section(QLatin1Char('|'), 3);
    return ids;
}

inline std::shared_ptr<_UPS> addRecord(int id, const QString &ip, const QString &name)
{
    auto record = std::make_shared<_UPS>();
    record->id = id;
    record->ip = ip;
    record->name = name;
    Globa::addDev(record);
    return record;
}

inline IDeviceUnitPtr addUnit(int id, const QString &ip)
{
    auto unit = std::make_shared<IDeviceUnit>();
    unit->setDevId(QString::number(id));
    unit->setIp(ip);
    unit->initUnit();
    GlobalDevUnits::addUnit(unit);
    return unit;
}

inline PersistPtr entity(const QString &subDevId, const QString &code, int state,
                         const QDateTime &time = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)))
{
    auto e = std::make_shared<PreEventLog>();
    e->subDevId = subDevId;
    e->eventCode = code;
    e->state = state;
    e->eventTime = time;
    return e;
}

} // namespace eventtest
