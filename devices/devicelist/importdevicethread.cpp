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

#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray kSqliteMagic("SQLite format 3\0", 16);
// The header of a rollback journal that still holds pages to put back.
const QByteArray kJournalMagic("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);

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

// Why a row's name is refused ("area 3: name of 80 characters, ..."), or empty when an import takes it.
QString refusedName(const char *row, int id, const QString &name)
{
    const QString fault = InputLimit::importFault(name);
    return fault.isEmpty() ? fault : QStringLiteral("%1 %2: ").arg(QLatin1String(row)).arg(id) + fault;
}

// Opens a chosen file for reading when it is a regular file. The open itself does not wait: a FIFO put
// in its place would block a plain open until a writer came.
bool openChosen(QFile &file, const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !file.open(fd, QIODevice::ReadOnly, QFile::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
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
    const QFileInfo info(path);
    if (stopped || path.isEmpty() || !info.exists())
        return;
    // A FIFO, a device such as /dev/zero (or a link to one) or a folder is no list of devices, and reading
    // one would wait or never end: the operator hears why nothing came in.
    if (!info.isFile()) {
        qWarning().noquote() << QStringLiteral("device import refused %1: not a regular file").arg(path);
        emit toNoticeImportResult(1, tr("Please select right file"));
        return;
    }
    const QString suffix = info.suffix();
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
        const QVariant areaName = textCell(query.value(2));
        const QString badArea = refusedName("area", id.toInt(), areaName.toString());
        if (!badArea.isEmpty())
            return badArea;
        areaIds.insert(id.toInt());
        rows->areas.append({id, pid, areaName, textCell(query.value(3)), px, py});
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
        const QVariant name = textCell(query.value(5));
        const QString badName = refusedName("device", id.toInt(), name.toString());
        if (!badName.isEmpty())
            return badName;
        deviceIds.insert(id.toInt());
        addresses.insert(ip);
        rows->devices.append({id, aid, px, py, ip, name, textCell(query.value(6)), textCell(query.value(7)),
                              textCell(query.value(8)), batteries});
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

QString ImportDeviceThread::checkChosenDatabase(const QString &path, QString *wal)
{
    wal->clear();
    QFile file;
    if (!openChosen(file, path))
        return QStringLiteral("cannot be read as a regular file");
    if (file.read(kSqliteMagic.size()) != kSqliteMagic)
        return QStringLiteral("not an SQLite database");
    qint64 bytes = file.size();
    // A reader of the file sees the rows of its "-wal" too, and rolls an interrupted write back from a
    // "-journal": the "-wal" comes along, a file in the middle of a write is not taken. SQLite looks for
    // both beside the file a link leads to.
    const QString real = QFileInfo(path).canonicalFilePath();
    const QFileInfo walInfo(real + QStringLiteral("-wal"));
    if (walInfo.exists()) {
        if (!walInfo.isFile())
            return QStringLiteral("its -wal is not a file");
        bytes += walInfo.size();
        *wal = walInfo.filePath();
    }
    if (bytes > MaxDatabaseBytes)
        return QStringLiteral("%1 bytes%2, more than %3")
            .arg(bytes)
            .arg(wal->isEmpty() ? QString() : QStringLiteral(" with its -wal"))
            .arg(MaxDatabaseBytes);
    QFile journal(real + QStringLiteral("-journal"));
    if (journal.open(QIODevice::ReadOnly) && journal.read(kJournalMagic.size()) == kJournalMagic)
        return QStringLiteral("a write to it was interrupted (its -journal is pending)");
    return QString();
}

// Copies `from` into `to`, at most `limit` bytes: the bytes copied, or -1 when it fails, holds more, or
// the import is stopped.
qint64 ImportDeviceThread::copyBounded(const QString &from, const QString &to, qint64 limit) const
{
    QFile source;
    QFile target(to);
    if (!openChosen(source, from) || !target.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return -1;
    qint64 copied = 0;
    while (!source.atEnd()) {
        if (stopping())
            return -1;
        const QByteArray chunk = source.read(1 << 20);
        copied += chunk.size();
        if (chunk.isEmpty() || copied > limit || target.write(chunk) != chunk.size())
            return -1;
    }
    return target.flush() ? copied : -1;
}

void ImportDeviceThread::importDatabase(const QString &path)
{
    // Checked before anything is copied: a huge or foreign file never reaches the data folder's disk.
    QString wal;
    const QString unfit = checkChosenDatabase(path, &wal);
    if (!unfit.isEmpty()) {
        qWarning().noquote() << QStringLiteral("device import refused %1: %2").arg(path, unfit);
        emit toNoticeImportResult(1, tr("Please select right file"));
        return;
    }
    // The file is read from a private copy, so what was checked is what is taken, and only its rows come
    // in: the new "area_device.db" is made with our own statements beside the current one (one file
    // system for the rename), so no trigger, view or foreign table of the file survives. The copy gets
    // the file's "-wal" beside it, so SQLite reads the copy as it reads the file.
    QTemporaryFile staged(Globa::dataDir + QStringLiteral("area_device.XXXXXX.import"));
    if (!staged.open()) {
        emit toNoticeImportResult(1, tr("Import failed!"));
        return;
    }
    staged.close();
    const QString stagedPath = staged.fileName();
    struct Companions {
        QString path;
        ~Companions() { removeWithCompanions(path); }
    } stagedCompanions{stagedPath};
    const qint64 mainBytes = copyBounded(path, stagedPath, MaxDatabaseBytes);
    const bool copied = mainBytes >= 0
        && (wal.isEmpty() || copyBounded(wal, stagedPath + QStringLiteral("-wal"), MaxDatabaseBytes - mainBytes) >= 0);
    if (stopping())
        return;
    if (!copied) {
        qWarning().noquote()
            << QStringLiteral("device import of %1 failed: the file could not be copied whole").arg(path);
        emit toNoticeImportResult(1, tr("Import failed!"));
        return;
    }
    DeviceRows rows;
    const QString refused = readDeviceDatabase(stagedPath, &rows);
    removeWithCompanions(stagedPath);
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
    qInfo().noquote() << QStringLiteral("device database imported from %1: %2 areas, %3 devices")
                             .arg(path)
                             .arg(rows.areas.size())
                             .arg(rows.devices.size());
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
    int refusedNames = 0;
    QString firstRefusal;
    for (int row = 2;; ++row) {
        if (stopping())
            return;
        const QString ip = cellText(sheet, row, ipColumn).trimmed();
        if (ip.isEmpty())
            break;
        if (!matchesIpv4Pattern(ip))
            continue;

        QString name = cellText(sheet, row, nameColumn);
        const QString fault = InputLimit::importFault(name);
        if (!fault.isEmpty()) {
            if (!refusedNames++)
                firstRefusal = QStringLiteral("row %1: ").arg(row) + fault;
            continue;
        }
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
    if (refusedNames)
        qWarning().noquote() << QStringLiteral("device import of %1: %2 rows refused for their names (first %3)")
                                    .arg(path, QString::number(refusedNames), firstRefusal);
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
    // Taken as Update Device takes it: the device keeps its record's live part and its standing alarms.
    return rec && store.changeDevice(rec->id, name, aid, mibCode, batNum) == DeviceStore::Done;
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
        if (!InputLimit::isValidName(part) || !InputLimit::importFault(part).isEmpty())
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
