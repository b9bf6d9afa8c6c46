#pragma once
// Fixtures of the tests that read the program's database files: rows read apart from the code under test,
// and for the device list a fresh data folder with the program's own database files, a known protocol
// table and checks of the device table against the device map. No Qt Widgets.

#include "core/state/globa.h"
#include "core/state/mydatabase.h"
#include "testsupport.h"

#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>

namespace vtest {

// Rows of a query, read through the program's database layer, as display texts (NULL as an empty
// text); an empty list when it fails.
QList<QStringList> queryRows(const QString &dbPath, const QString &sql, const QVariantList &binds = {});

// Runs `use` on a connection of its own to the file, apart from the code under test; false (and `use`
// not run) when the file cannot be opened.
bool withDatabase(const QString &dbPath, const std::function<void(QSqlDatabase &)> &use);

} // namespace vtest

namespace devtest {

// Protocol descriptions the tests use; "0106", "0107" and "0111" report a number of batteries.
inline QMap<QString, QString> protocols()
{
    return {{QStringLiteral("0106"), QStringLiteral("Three-phase UPS")},
            {QStringLiteral("0107"), QStringLiteral("Modular UPS")},
            {QStringLiteral("0108"), QStringLiteral("UPS-MIB")},
            {QStringLiteral("0111"), QStringLiteral("HF UPS")},
            {QStringLiteral("0200"), QStringLiteral("Sensor")}};
}

// A workbook as the device export writes it: sheet "Device", the five headers, then one row per device
// (IP, name, protocol description, full area name, battery number), each cell of its value's type.
bool writeDeviceWorkbook(const QString &path, const QList<QVariantList> &devices);

// A new, empty data folder with every database file as a first start makes it.
inline void freshData()
{
    vtest::freshAppData();
    Globa::initPaths();
    Globa::createTables();
    Globa::clearDevs();
    Globa::clearAreas();
    Globa::batchAdding = false;
    Globa::curDevId = -1;
    Globa::curAreaId = -1;
    Globa::sysParam.sys1 = 0;
    Globa::protocolMap = protocols();
}

inline int scalarInt(const QString &dbPath, const QString &sql, const QVariantList &binds = {})
{
    MyDatabase db(dbPath);
    QString value;
    return db.getScalar(sql, value, binds) < 0 ? -1 : value.toInt();
}

inline int deviceRows()
{
    return scalarInt(Globa::areaDevDbPath, QStringLiteral("SELECT COUNT(*) FROM Devices"));
}

// Table and map hold the same devices: same ids, and each id with the same ip, name, area, code and
// battery number (a stored number below 1 is 1 in the record).
inline QString tableAndMapDiffer()
{
    const auto table = vtest::queryRows(Globa::areaDevDbPath,
                                        QStringLiteral("SELECT id,ip,name,aid,mibCode,batNum FROM Devices ORDER BY id"));
    const QMap<int, std::shared_ptr<_UPS>> map = Globa::devices().snapshot();
    if (table.size() != map.size())
        return QStringLiteral("%1 rows, %2 records").arg(table.size()).arg(map.size());
    for (QStringList row : table) {
        const int batteries = row.at(5).toInt();
        row[5] = QString::number(batteries <= 0 ? 1 : batteries);
        const auto rec = map.value(row.at(0).toInt());
        if (!rec)
            return QStringLiteral("row %1 has no record").arg(row.at(0));
        const QStringList fromRecord{QString::number(rec->id), rec->ip, rec->name, QString::number(rec->aid),
                                     rec->mibCode, QString::number(rec->batNum)};
        if (fromRecord != row)
            return QStringLiteral("row %1 vs record %2").arg(row.join(QLatin1Char('|')),
                                                              fromRecord.join(QLatin1Char('|')));
    }
    return QString();
}

inline std::shared_ptr<_UPS> makeRecord(int id, const QString &ip, int aid = 1)
{
    auto rec = std::make_shared<_UPS>();
    rec->id = id;
    rec->ip = ip;
    rec->name = ip;
    rec->aid = aid;
    rec->mibCode = QStringLiteral("0108");
    rec->batNum = 1;
    return rec;
}

} // namespace devtest
