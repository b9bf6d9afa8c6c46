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
#include <QStandardItemModel>
#include <QTemporaryFile>

namespace {

const QByteArray kSqliteMagic("SQLite format 3\0", 16);

bool hasAll(const QStringList &have, const QStringList &wanted, QStringList *missing)
{
    for (const QString &name : wanted)
        if (!have.contains(name, Qt::CaseInsensitive))
            missing->append(name);
    return missing->isEmpty();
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

QString ImportDeviceThread::checkDeviceDatabase(const QString &path)
{
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.read(kSqliteMagic.size()) != kSqliteMagic)
            return QStringLiteral("not an SQLite database");
    }
    MyDatabase db(path);
    if (!db.isOpen())
        return QStringLiteral("does not open: ") + db.lastError();
    QString verdict;
    if (db.getScalar(QStringLiteral("PRAGMA quick_check"), verdict) < 0 || verdict != QLatin1String("ok"))
        return QStringLiteral("damaged: ") + verdict + db.lastError();
    QStringList missing;
    if (!hasAll(db.getDBTables(), {QStringLiteral("Devices"), QStringLiteral("Areas")}, &missing))
        return QStringLiteral("missing tables: ") + missing.join(QLatin1Char(','));
    const QStringList deviceColumns = db.getTableColumns(QStringLiteral("Devices"));
    if (!hasAll(deviceColumns,
                {QStringLiteral("id"), QStringLiteral("aid"), QStringLiteral("ip"), QStringLiteral("name"),
                 QStringLiteral("admin"), QStringLiteral("loca"), QStringLiteral("px"), QStringLiteral("py"),
                 QStringLiteral("mibCode")},
                &missing))
        return QStringLiteral("Devices lacks: ") + missing.join(QLatin1Char(','));
    // Files exported before the battery number existed get the column the schema upgrade adds.
    if (!deviceColumns.contains(QStringLiteral("batNum"), Qt::CaseInsensitive)
        && db.exeSQL(QStringLiteral("alter table Devices add batNum int")) < 0)
        return QStringLiteral("cannot add batNum: ") + db.lastError();
    if (!hasAll(db.getTableColumns(QStringLiteral("Areas")),
                {QStringLiteral("id"), QStringLiteral("pid"), QStringLiteral("name"), QStringLiteral("map"),
                 QStringLiteral("px"), QStringLiteral("py")},
                &missing))
        return QStringLiteral("Areas lacks: ") + missing.join(QLatin1Char(','));
    QStandardItemModel model;
    if (db.getTable(QStringLiteral("SELECT id,aid,ip,name,admin,loca,px,py,mibCode,batNum FROM Devices "), &model) < 0
        || db.getTable(QStringLiteral("SELECT id,pid,name,map,px,py FROM Areas"), &model) < 0)
        return QStringLiteral("tables do not read");
    db.close();
    return QString();
}

void ImportDeviceThread::importDatabase(const QString &path)
{
    // Check and swap one private copy beside "area_device.db": what was checked is what goes in, and
    // the rename that puts it in place stays on one file system.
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
    const QString refused = checkDeviceDatabase(staged.fileName());
    if (!refused.isEmpty()) {
        qWarning().noquote() << QStringLiteral("device import refused %1: %2").arg(path, refused);
        emit toNoticeImportResult(1, tr("Please select right file"));
        return;
    }
    if (stopping())
        return;
    staged.close();
    if (!DeviceStore::instance().replaceDatabase(staged.fileName())) {
        emit toNoticeImportResult(1, tr("Import failed!"));
        return;
    }
    staged.setAutoRemove(false);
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
        importRow(ip, name, aid, mibCode, batNum);
        ++count;
    }
    emit toNoticeImportResult(0, tr("Total import %1 device!").arg(count));
}

void ImportDeviceThread::importRow(const QString &ip, const QString &name, const QString &aid,
                                   const QString &mibCode, int batNum)
{
    DeviceStore &store = DeviceStore::instance();
    std::shared_ptr<_UPS> rec = Globa::getDevByIp(ip);
    // Someone else may add the same IP between the look-up and the add: then it is updated instead.
    if (!rec && store.addDevice(ip, name, aid, mibCode, batNum) != DeviceStore::Exists)
        return;
    if (!rec)
        rec = Globa::getDevByIp(ip);
    if (!rec)
        return;
    Globa::resetDevData(rec);
    const int id = rec->id;
    if (store.updateDevice(id, QString::number(id), name, aid, QString(), QString(), QString(), QString(), mibCode,
                           batNum) == DeviceStore::Done)
        emit zodarovUdeviv.toUpdateDev(id);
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
