#include "devices/devicelist/importdevicethread.h"

#include "core/state/common.h"
#include "core/state/globa.h"
#include "core/state/inputlimit.h"
#include "core/state/mydatabase.h"
#include "devices/devicelist/areastore.h"
#include "devices/devicelist/devicestore.h"
#include "devices/monitoring/zodarovudeviv.h"
#include "xlsx/xlsxdocument.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QVariant>

#include <limits>

namespace {

const QByteArray kSqliteMagic("SQLite format 3\0", 16);

bool hasAll(const QStringList &have, const QStringList &wanted, QStringList *missing)
{
    for (const QString &name : wanted)
        if (!have.contains(name, Qt::CaseInsensitive))
            missing->append(name);
    return missing->isEmpty();
}

// A whole number cell; NULL gives fallback. False for text that is not a number.
bool wholeNumber(const QVariant &cell, const QVariant &fallback, QVariant *value)
{
    if (cell.isNull()) {
        *value = fallback;
        return true;
    }
    bool ok = false;
    const qlonglong n = cell.toLongLong(&ok);
    if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        return false;
    *value = static_cast<int>(n);
    return true;
}

QVariant textCell(const QVariant &cell)
{
    return cell.isNull() ? QVariant(QString()) : QVariant(cell.toString());
}

void removeWithCompanions(const QString &path)
{
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

// A cell as text: numbers without a trailing ".0", empty for an empty cell.
QString cellText(const QXlsx::Worksheet *sheet, int row, int column)
{
    return column > 0 ? sheet->read(row, column).toString() : QString();
}

} // namespace

ImportDeviceThread::ImportDeviceThread(QObject *parent)
    : QThread(parent)
{
}

ImportDeviceThread::~ImportDeviceThread()
{
    stop();
}

void ImportDeviceThread::setFilePath(const QString &path)
{
    filePath = path;
    stopped = false;
}

void ImportDeviceThread::stop()
{
    stopFlag = true;
    stopped = true;
    if (isRunning())
        wait();
}

void ImportDeviceThread::run()
{
    stopFlag = false;
    const QString path = filePath;
    if (stopped || path.isEmpty() || !QFileInfo(path).isFile())
        return;
    const QString suffix = QFileInfo(path).suffix();
    if (suffix == QLatin1String("db"))
        importDatabase(path);
    else if (suffix == QLatin1String("xlsx"))
        importWorkbook(path);
    else
        emit toNoticeImportResult(1, tr("Please select right file"));
}

// ---- database files ---------------------------------------------------------------------------------

QString ImportDeviceThread::readDeviceDatabase(const QString &path, DeviceRows *rows)
{
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.read(kSqliteMagic.size()) != kSqliteMagic)
            return QStringLiteral("not an SQLite database");
    }
    MyDatabase db(path);
    if (!db.isOpen())
        return QStringLiteral("does not open: ") + db.lastError();
    // The file comes from outside: its views, triggers and column defaults may not call anything.
    db.exeSQL(QStringLiteral("PRAGMA trusted_schema=OFF"));
    QString verdict;
    if (db.getScalar(QStringLiteral("PRAGMA quick_check"), verdict) < 0 || verdict != QLatin1String("ok"))
        return QStringLiteral("damaged: ") + verdict + db.lastError();
    for (const QString &table : {QStringLiteral("Devices"), QStringLiteral("Areas")}) {
        QString type;
        db.getScalar(QStringLiteral("SELECT type FROM sqlite_master WHERE name = ? COLLATE NOCASE"), type, {table});
        if (type != QLatin1String("table"))
            return QStringLiteral("no table %1").arg(table);
    }
    QStringList missing;
    const QStringList deviceColumns = db.getTableColumns(QStringLiteral("Devices"));
    if (!hasAll(deviceColumns,
                {QStringLiteral("id"), QStringLiteral("aid"), QStringLiteral("ip"), QStringLiteral("name"),
                 QStringLiteral("admin"), QStringLiteral("loca"), QStringLiteral("px"), QStringLiteral("py"),
                 QStringLiteral("mibCode")},
                &missing))
        return QStringLiteral("Devices lacks: ") + missing.join(QLatin1Char(','));
    if (!hasAll(db.getTableColumns(QStringLiteral("Areas")),
                {QStringLiteral("id"), QStringLiteral("pid"), QStringLiteral("name"), QStringLiteral("map"),
                 QStringLiteral("px"), QStringLiteral("py")},
                &missing))
        return QStringLiteral("Areas lacks: ") + missing.join(QLatin1Char(','));
    // Files exported before the battery number existed read as having none.
    const QString batNum = deviceColumns.contains(QStringLiteral("batNum"), Qt::CaseInsensitive)
        ? QStringLiteral("batNum")
        : QStringLiteral("NULL");

    QSqlQuery query(QSqlDatabase::database(db.getConnectionName()));
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT id,pid,name,map,px,py FROM Areas ORDER BY id")))
        return QStringLiteral("Areas do not read: ") + query.lastError().text();
    QSet<int> areaIds;
    while (query.next()) {
        QVariant id, pid, px, py;
        if (!wholeNumber(query.value(0), QVariant(), &id) || id.isNull() || id.toInt() < 1
            || areaIds.contains(id.toInt()))
            return QStringLiteral("area id %1 not usable").arg(query.value(0).toString());
        if (!wholeNumber(query.value(1), QVariant(), &pid) || !wholeNumber(query.value(4), QVariant(), &px)
            || !wholeNumber(query.value(5), QVariant(), &py))
            return QStringLiteral("area %1: a number field holds text").arg(id.toInt());
        areaIds.insert(id.toInt());
        rows->areas.append({id, pid, textCell(query.value(2)), textCell(query.value(3)), px, py});
    }
    if (query.lastError().isValid())
        return QStringLiteral("Areas do not read: ") + query.lastError().text();

    // The rules of a workbook row hold for every device: the address pattern, one device per address,
    // at most the device limit.
    if (!query.exec(
            QStringLiteral("SELECT id,aid,px,py,ip,name,loca,admin,mibCode,%1 FROM Devices ORDER BY id").arg(batNum)))
        return QStringLiteral("Devices do not read: ") + query.lastError().text();
    QSet<int> deviceIds;
    QSet<QString> addresses;
    while (query.next()) {
        if (rows->devices.size() >= DeviceStore::MaxDevices)
            return QStringLiteral("more than %1 devices").arg(DeviceStore::MaxDevices);
        QVariant id, aid, px, py, batteries;
        if (!wholeNumber(query.value(0), QVariant(), &id) || id.isNull() || id.toInt() < 1
            || deviceIds.contains(id.toInt()))
            return QStringLiteral("device id %1 not usable").arg(query.value(0).toString());
        const QVariant ipCell = query.value(4);
        const QString ip = ipCell.toString();
        if (ipCell.isNull() || !matchesIpv4Pattern(ip))
            return QStringLiteral("device %1: address \"%2\" refused").arg(id.toInt()).arg(ip.left(64));
        if (addresses.contains(ip))
            return QStringLiteral("device %1: address %2 twice").arg(id.toInt()).arg(ip);
        if (!wholeNumber(query.value(1), QVariant(), &aid) || aid.isNull() || !wholeNumber(query.value(2), 0, &px)
            || !wholeNumber(query.value(3), 0, &py) || !wholeNumber(query.value(9), QVariant(), &batteries))
            return QStringLiteral("device %1: a number field holds text").arg(id.toInt());
        deviceIds.insert(id.toInt());
        addresses.insert(ip);
        rows->devices.append({id, aid, px, py, ip, textCell(query.value(5)), textCell(query.value(6)),
                              textCell(query.value(7)), textCell(query.value(8)), batteries});
    }
    if (query.lastError().isValid())
        return QStringLiteral("Devices do not read: ") + query.lastError().text();
    query.finish();
    db.close();
    return QString();
}

QString ImportDeviceThread::buildDeviceDatabase(const QString &path, const DeviceRows &rows)
{
    MyDatabase db(path);
    if (!db.isOpen())
        return db.lastError();
    for (const QString &sql : Globa::areaDeviceSchema())
        if (db.exeSQL(sql) < 0)
            return db.lastError();
    if (db.exeSQL(QStringLiteral("BEGIN")) < 0)
        return db.lastError();
    // The file's root row, when it has one, takes the place of the new file's.
    for (const QVariantList &area : rows.areas)
        if (db.exeSQL(QStringLiteral("INSERT OR REPLACE INTO Areas(id,pid,name,map,px,py) VALUES(?,?,?,?,?,?)"), area)
            < 0)
            return db.lastError();
    for (const QVariantList &device : rows.devices)
        if (db.exeSQL(QStringLiteral("INSERT INTO Devices(id,aid,px,py,ip,name,loca,admin,mibCode,batNum) "
                                     "VALUES(?,?,?,?,?,?,?,?,?,?)"),
                      device)
            < 0)
            return db.lastError();
    if (db.exeSQL(QStringLiteral("COMMIT")) < 0)
        return db.lastError();
    db.close();
    return QString();
}

void ImportDeviceThread::importDatabase(const QString &path)
{
    // The file is read from a private copy, so what was checked is what is taken, and only its rows come
    // in: the new "area_device.db" is made with our own statements beside the current one (one file
    // system for the rename), so no trigger, view or foreign table of the file survives.
    QTemporaryFile staged(Globa::dataDir + QStringLiteral("area_device.XXXXXX.import"));
    QFile source(path);
    if (!staged.open() || !source.open(QIODevice::ReadOnly)) {
        emit toNoticeImportResult(1, tr("Import failed!"));
        return;
    }
    while (!source.atEnd()) {
        if (stopping())
            return;
        const QByteArray chunk = source.read(1 << 20);
        if (chunk.isEmpty() || staged.write(chunk) != chunk.size()) {
            emit toNoticeImportResult(1, tr("Import failed!"));
            return;
        }
    }
    source.close();
    if (!staged.flush()) {
        emit toNoticeImportResult(1, tr("Import failed!"));
        return;
    }
    staged.close();
    DeviceRows rows;
    const QString refused = readDeviceDatabase(staged.fileName(), &rows);
    removeWithCompanions(staged.fileName());
    if (!refused.isEmpty()) {
        qWarning().noquote() << QStringLiteral("device import refused %1: %2").arg(path, refused);
        emit toNoticeImportResult(1, tr("Please select right file"));
        return;
    }
    if (stopping())
        return;

    QTemporaryFile built(Globa::dataDir + QStringLiteral("area_device.XXXXXX.import"));
    if (!built.open()) {
        emit toNoticeImportResult(1, tr("Import failed!"));
        return;
    }
    built.close();
    const QString failed = buildDeviceDatabase(built.fileName(), rows);
    if (!failed.isEmpty()) {
        qWarning().noquote() << QStringLiteral("device import of %1 failed: %2").arg(path, failed);
        removeWithCompanions(built.fileName());
        emit toNoticeImportResult(1, tr("Import failed!"));
        return;
    }
    if (stopping()) {
        removeWithCompanions(built.fileName());
        return;
    }
    if (!DeviceStore::instance().replaceDatabase(built.fileName())) {
        removeWithCompanions(built.fileName());
        emit toNoticeImportResult(1, tr("Import failed!"));
        return;
    }
    built.setAutoRemove(false);
    if (stopping())
        return;
    emit toNoticeImportResult(0, tr("Import finished!"));
}

// ---- workbooks --------------------------------------------------------------------------------------

void ImportDeviceThread::importWorkbook(const QString &path)
{
    const QXlsx::Document doc(path);
    const auto *sheet = dynamic_cast<const QXlsx::Worksheet *>(doc.sheet(tr("Device")));
    if (!sheet) {
        emit toNoticeImportResult(1, tr("Please select right file"));
        return;
    }
    QHash<QString, int> columns;
    for (int c = 1; c <= 5; ++c) {
        const QString header = cellText(sheet, 1, c);
        if (!header.isEmpty())
            columns.insert(header, c);
    }
    const int ipColumn = columns.value(tr("Device IP"));
    const int nameColumn = columns.value(tr("Device Name"));
    const int areaColumn = columns.value(tr("Full Area Name"));
    const int mibColumn = columns.value(tr("Mib"));
    const int batteryColumn = columns.value(tr("Battery Number"));
    if (!ipColumn) {
        emit toNoticeImportResult(1, tr("Please select right file"));
        return;
    }

    QHash<QString, QString> areaIds;
    const QMap<int, QString> paths = Globa::getAreaPath();
    for (auto it = paths.cbegin(); it != paths.cend(); ++it)
        areaIds.insert(it.value(), QStringLiteral("%0").arg(it.key()));
    const QMap<QString, QString> protocols = Globa::protocolMap;

    int count = 0;
    for (int row = 2;; ++row) {
        if (stopping())
            return;
        const QString ip = cellText(sheet, row, ipColumn).trimmed();
        if (ip.isEmpty())
            break;
        if (!matchesIpv4Pattern(ip))
            continue;

        QString name = cellText(sheet, row, nameColumn);
        if (name.isEmpty())
            name = ip;
        const QString aid = areaColumn ? resolveArea(cellText(sheet, row, areaColumn), areaIds)
                                       : QStringLiteral("1");
        QString mibCode = DEFAULT_MIB_CODE;
        const QString description = cellText(sheet, row, mibColumn);
        if (!description.isEmpty()) {
            for (auto it = protocols.cbegin(); it != protocols.cend(); ++it) {
                if (it.value() == description) {
                    mibCode = it.key();
                    break;
                }
            }
        }
        int batNum = 1;
        if (DeviceStore::hasBatteryNumber(mibCode) && batteryColumn) {
            const int cell = sheet->read(row, batteryColumn).toInt();
            batNum = cell <= 0 ? 6 : cell;
        }
        if (importRow(ip, name, aid, mibCode, batNum))
            ++count;
    }
    emit toNoticeImportResult(0, tr("Total import %1 device!").arg(count));
}

bool ImportDeviceThread::importRow(const QString &ip, const QString &name, const QString &aid, const QString &mibCode,
                                   int batNum)
{
    DeviceStore &store = DeviceStore::instance();
    std::shared_ptr<_UPS> rec = Globa::getDevByIp(ip);
    if (!rec) {
        const int added = store.addDevice(ip, name, aid, mibCode, batNum);
        // Someone else may add the same IP between the look-up and the add: then it is updated instead.
        if (added != DeviceStore::Exists)
            return added == DeviceStore::Done;
        rec = Globa::getDevByIp(ip);
    }
    if (!rec)
        return false;
    Globa::resetDevData(rec);
    const int id = rec->id;
    if (store.updateDevice(id, QString::number(id), name, aid, QString(), QString(), QString(), QString(), mibCode,
                           batNum)
        != DeviceStore::Done)
        return false;
    emit zodarovUdeviv.toUpdateDev(id);
    return true;
}

QString ImportDeviceThread::resolveArea(const QString &cell, QHash<QString, QString> &areaIds) const
{
    const QString root = QStringLiteral("1");
    const QString fullName = Globa::normalizeAreaPath(cell);
    const auto known = areaIds.constFind(fullName);
    if (known != areaIds.cend())
        return known->isEmpty() ? root : *known;
    const QStringList parts = fullName.split(AREA_PATH_SEPARATOR);
    for (const QString &part : parts)
        if (!InputLimit::isValidName(part))
            return root;
    QString prefix;
    QString lastId;
    for (const QString &part : parts) {
        prefix = prefix.isEmpty() ? part : prefix + AREA_PATH_SEPARATOR + part;
        const auto found = areaIds.constFind(prefix);
        if (found != areaIds.cend()) {
            lastId = *found;
        } else {
            lastId = AreaStore::instance().addArea(prefix);
            areaIds.insert(prefix, lastId);
        }
    }
    return lastId.isEmpty() ? root : lastId;
}
