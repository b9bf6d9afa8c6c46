#include "devices/devicelist/importdevicethread.h"

#include "core/state/common.h"
#include "core/state/globa.h"
#include "core/state/inputlimit.h"
#include "core/state/mydatabase.h"
#include "devices/devicelist/areastore.h"
#include "devices/devicelist/devicestore.h"
#include "xlsx/xlsxdocument.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QMultiHash>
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

// A stored value as the text it holds. A BLOB is read whole: Qt's own conversion would end it at its
// first NUL, so "UPS\0hidden" would pass for "UPS".
QString storedText(const QVariant &cell)
{
    if (cell.userType() == QMetaType::QByteArray) {
        const QByteArray bytes = cell.toByteArray();
        return QString::fromUtf8(bytes.constData(), bytes.size());
    }
    return cell.toString();
}

QVariant textCell(const QVariant &cell)
{
    return cell.isNull() ? QVariant(QString()) : QVariant(storedText(cell));
}

// Texts of the file's or its name's choosing, as every line and box of the import shows them.
constexpr auto escaped = &InputLimit::escaped;

// A stored value, cut as names are, then escaped.
QString printable(const QString &text)
{
    return escaped(InputLimit::shownName(text));
}

Reason why(const char *text, const QStringList &args = {})
{
    return Reason::of("ImportDeviceThread", text, args);
}

Reason deviceRow(int id)
{
    return why(QT_TRANSLATE_NOOP("ImportDeviceThread", "device %1"), {QString::number(id)});
}

// The first bytes that are not UTF-8 (a stray byte, a sequence cut short, an over-long form, an encoded
// surrogate, a code past U+10FFFF) as hex, "C0 AF"; empty when all bytes are UTF-8.
QString notUtf8(const QByteArray &bytes)
{
    const auto *b = reinterpret_cast<const uchar *>(bytes.constData());
    const int n = bytes.size();
    for (int at = 0; at < n;) {
        const uchar lead = b[at];
        int length = 0;
        uchar low = 0x80, high = 0xBF; // the second byte's range
        if (lead < 0x80) {
            length = 1;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        }
        bool valid = length > 0 && at + length <= n;
        for (int i = 1; valid && i < length; ++i)
            valid = i == 1 ? b[at + i] >= low && b[at + i] <= high : (b[at + i] & 0xC0) == 0x80;
        if (valid) {
            at += length;
            continue;
        }
        QStringList hex; // the lead byte and the continuation bytes after it
        for (int i = at; i < n && i < at + 4 && (i == at || (b[i] & 0xC0) == 0x80); ++i)
            hex << QStringLiteral("%1").arg(b[i], 2, 16, QLatin1Char('0')).toUpper();
        return hex.join(QLatin1Char(' '));
    }
    return QString();
}

// Why a stored text is refused for its bytes (`fault` takes them as %1), or empty when they are UTF-8.
// `raw` is the text's stored bytes: SQLite and Qt read bytes that are not UTF-8 as U+FFFD without a word.
Reason refusedBytes(const char *fault, const QByteArray &raw)
{
    const QString badBytes = notUtf8(raw);
    return badBytes.isEmpty() ? Reason() : why(fault, {badBytes});
}

// Why a row's name is refused ("area 3: name of 80 characters, ..."), or empty when an import takes it.
Reason refusedName(bool area, int id, const QString &name, const QByteArray &raw)
{
    Reason fault
        = refusedBytes(QT_TRANSLATE_NOOP("ImportDeviceThread", "name holds bytes that are not UTF-8 (%1)"), raw);
    if (fault.isEmpty())
        fault = InputLimit::importFault(name);
    if (fault.isEmpty())
        return fault;
    return Reason::joined(
        area ? why(QT_TRANSLATE_NOOP("ImportDeviceThread", "area %1"), {QString::number(id)}) : deviceRow(id), fault);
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

// The workbook rows left out or moved for one reason: counted, the first one named, logged in one line.
struct RowTally {
    int count = 0;
    QString first;

    void add(int row, const QString &detail = QString())
    {
        if (!count++)
            first = QStringLiteral("row %1").arg(row) + (detail.isEmpty() ? QString() : QStringLiteral(": ") + detail);
    }
    // `line` takes the count as %1 and the first row as %2.
    void log(const QString &prefix, const QString &line) const
    {
        if (count)
            qWarning().noquote() << prefix
                    + QString(line)
                          .replace(QLatin1String("%1"), QString::number(count))
                          .replace(QLatin1String("%2"), first);
    }
};

// Rows left out for one reason with several causes: one tally per cause, in the order they first came.
struct CauseTallies {
    QHash<QString, int> index;
    QVector<RowTally> tallies;

    void add(const QString &cause, int row, const QString &detail)
    {
        auto found = index.find(cause);
        if (found == index.end()) {
            found = index.insert(cause, tallies.size());
            tallies.append(RowTally());
        }
        tallies[*found].add(row, detail);
    }
    int count() const
    {
        int sum = 0;
        for (const RowTally &tally : tallies)
            sum += tally.count;
        return sum;
    }
    void log(const QString &prefix, const QString &line) const
    {
        for (const RowTally &tally : tallies)
            tally.log(prefix, line);
    }
};

const QString kAreaNotMade = QStringLiteral("the area could not be made");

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
        refuse(path, why(QT_TRANSLATE_NOOP("ImportDeviceThread", "not a regular file")));
        return;
    }
    const QString suffix = info.suffix();
    if (suffix == QLatin1String("db"))
        importDatabase(path);
    else if (suffix == QLatin1String("xlsx"))
        importWorkbook(path);
    else
        refuse(path, why(QT_TRANSLATE_NOOP("ImportDeviceThread", "its name ends neither in .db nor in .xlsx")));
}

void ImportDeviceThread::refuse(const QString &path, const Reason &reason)
{
    qWarning().noquote() << QStringLiteral("device import refused %1: %2").arg(escaped(path), reason.logged);
    emit toNoticeImportResult(1, reason.shownUnder(tr("Please select right file")));
}

void ImportDeviceThread::importFailed(const QString &path, const Reason &reason)
{
    qWarning().noquote() << QStringLiteral("device import of %1 failed: %2").arg(escaped(path), reason.logged);
    emit toNoticeImportResult(1, reason.shownUnder(tr("Import failed!")));
}

// ---- database files ---------------------------------------------------------------------------------

Reason ImportDeviceThread::readDeviceDatabase(const QString &path, DeviceRows *rows)
{
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.read(kSqliteMagic.size()) != kSqliteMagic)
            return why(QT_TRANSLATE_NOOP("ImportDeviceThread", "not an SQLite database"));
    }
    MyDatabase db(path);
    if (!db.isOpen())
        return why(QT_TRANSLATE_NOOP("ImportDeviceThread", "does not open: %1"), {escaped(db.lastError())});
    // The file comes from outside: its views, triggers and column defaults may not call anything.
    db.exeSQL(QStringLiteral("PRAGMA trusted_schema=OFF"));
    QString verdict;
    if (db.getScalar(QStringLiteral("PRAGMA quick_check"), verdict) < 0 || verdict != QLatin1String("ok"))
        return why(QT_TRANSLATE_NOOP("ImportDeviceThread", "damaged: %1"), {escaped(verdict + db.lastError())});
    for (const QString &table : {QStringLiteral("Devices"), QStringLiteral("Areas")}) {
        QString type;
        db.getScalar(QStringLiteral("SELECT type FROM sqlite_master WHERE name = ? COLLATE NOCASE"), type, {table});
        if (type != QLatin1String("table"))
            return why(QT_TRANSLATE_NOOP("ImportDeviceThread", "no table %1"), {table});
    }
    QStringList missing;
    const QStringList deviceColumns = db.getTableColumns(QStringLiteral("Devices"));
    if (!hasAll(deviceColumns,
                {QStringLiteral("id"), QStringLiteral("aid"), QStringLiteral("ip"), QStringLiteral("name"),
                 QStringLiteral("admin"), QStringLiteral("loca"), QStringLiteral("px"), QStringLiteral("py"),
                 QStringLiteral("mibCode")},
                &missing))
        return why(QT_TRANSLATE_NOOP("ImportDeviceThread", "table %1 lacks the columns %2"),
                   {QStringLiteral("Devices"), missing.join(QLatin1Char(','))});
    if (!hasAll(db.getTableColumns(QStringLiteral("Areas")),
                {QStringLiteral("id"), QStringLiteral("pid"), QStringLiteral("name"), QStringLiteral("map"),
                 QStringLiteral("px"), QStringLiteral("py")},
                &missing))
        return why(QT_TRANSLATE_NOOP("ImportDeviceThread", "table %1 lacks the columns %2"),
                   {QStringLiteral("Areas"), missing.join(QLatin1Char(','))});
    // Files exported before the battery number existed read as having none.
    const QString batNum = deviceColumns.contains(QStringLiteral("batNum"), Qt::CaseInsensitive)
        ? QStringLiteral("batNum")
        : QStringLiteral("NULL");

    // A text's stored bytes are UTF-8 in a UTF-8 file (SQLite does not check them); a UTF-16 file's
    // texts reach Qt as they are, and a BLOB is always read as UTF-8.
    QString encoding;
    db.getScalar(QStringLiteral("PRAGMA encoding"), encoding);
    const bool utf8File = encoding == QLatin1String("UTF-8");

    QSqlQuery query(QSqlDatabase::database(db.getConnectionName()));
    query.setForwardOnly(true);
    const auto rawName = [&query, utf8File](int value, int bytes) {
        return utf8File || query.value(value).userType() == QMetaType::QByteArray ? query.value(bytes).toByteArray()
                                                                                  : QByteArray();
    };
    const auto unread = [&query](const char *table) {
        return why(QT_TRANSLATE_NOOP("ImportDeviceThread", "table %1 does not read: %2"),
                   {QLatin1String(table), escaped(query.lastError().text())});
    };
    if (!query.exec(QStringLiteral("SELECT id,pid,name,map,px,py,CAST(name AS BLOB) FROM Areas ORDER BY id")))
        return unread("Areas");
    QSet<int> areaIds;
    while (query.next()) {
        QVariant id, pid, px, py;
        if (!wholeNumber(query.value(0), QVariant(), &id) || id.isNull() || id.toInt() < 1
            || areaIds.contains(id.toInt()))
            return why(QT_TRANSLATE_NOOP("ImportDeviceThread", "area id %1 not usable"),
                       {printable(storedText(query.value(0)))});
        if (!wholeNumber(query.value(1), QVariant(), &pid) || !wholeNumber(query.value(4), QVariant(), &px)
            || !wholeNumber(query.value(5), QVariant(), &py))
            return Reason::joined(
                why(QT_TRANSLATE_NOOP("ImportDeviceThread", "area %1"), {QString::number(id.toInt())}),
                why(QT_TRANSLATE_NOOP("ImportDeviceThread", "a number field holds text")));
        const QVariant areaName = textCell(query.value(2));
        const Reason badArea = refusedName(true, id.toInt(), areaName.toString(), rawName(2, 6));
        if (!badArea.isEmpty())
            return badArea;
        areaIds.insert(id.toInt());
        rows->areas.append({id, pid, areaName, textCell(query.value(3)), px, py});
    }
    if (query.lastError().isValid())
        return unread("Areas");

    // The rules of a workbook row hold for every device: the address pattern, one device per address,
    // at most the device limit.
    if (!query.exec(
            QStringLiteral("SELECT id,aid,px,py,ip,name,loca,admin,mibCode,%1,CAST(name AS BLOB),CAST(loca AS BLOB),"
                           "CAST(admin AS BLOB) FROM Devices ORDER BY id")
                .arg(batNum)))
        return unread("Devices");
    QSet<int> deviceIds;
    QSet<QString> addresses;
    while (query.next()) {
        if (rows->devices.size() >= DeviceStore::MaxDevices)
            return why(QT_TRANSLATE_NOOP("ImportDeviceThread", "more than %1 devices"),
                       {QString::number(DeviceStore::MaxDevices)});
        QVariant id, aid, px, py, batteries;
        if (!wholeNumber(query.value(0), QVariant(), &id) || id.isNull() || id.toInt() < 1
            || deviceIds.contains(id.toInt()))
            return why(QT_TRANSLATE_NOOP("ImportDeviceThread", "device id %1 not usable"),
                       {printable(storedText(query.value(0)))});
        const QVariant ipCell = query.value(4);
        const QString given = storedText(ipCell);
        const QString ip = InputLimit::plainAddress(given);
        if (ipCell.isNull() || ip.isEmpty())
            return Reason::joined(
                deviceRow(id.toInt()),
                why(QT_TRANSLATE_NOOP("ImportDeviceThread", "address \"%1\" refused"), {printable(given)}));
        if (ip != given && !rows->plainAddresses++)
            rows->firstPlainAddress
                = QStringLiteral("device %1: \"%2\" as %3").arg(QString::number(id.toInt()), escaped(given), ip);
        if (addresses.contains(ip))
            return Reason::joined(deviceRow(id.toInt()),
                                  why(QT_TRANSLATE_NOOP("ImportDeviceThread", "address %1 twice"), {ip}));
        if (!wholeNumber(query.value(1), QVariant(), &aid) || aid.isNull() || !wholeNumber(query.value(2), 0, &px)
            || !wholeNumber(query.value(3), 0, &py) || !wholeNumber(query.value(9), QVariant(), &batteries))
            return Reason::joined(deviceRow(id.toInt()),
                                  why(QT_TRANSLATE_NOOP("ImportDeviceThread", "a number field holds text")));
        const QVariant name = textCell(query.value(5));
        const Reason badName = refusedName(false, id.toInt(), name.toString(), rawName(5, 10));
        if (!badName.isEmpty())
            return badName;
        // Location and administrator are kept as stored, so their bytes are checked as a name's are.
        const std::pair<int, const char *> keptTexts[]
            = {{6, QT_TRANSLATE_NOOP("ImportDeviceThread", "location holds bytes that are not UTF-8 (%1)")},
               {7, QT_TRANSLATE_NOOP("ImportDeviceThread", "administrator holds bytes that are not UTF-8 (%1)")}};
        for (const auto &text : keptTexts) {
            const Reason badText = refusedBytes(text.second, rawName(text.first, text.first + 5));
            if (!badText.isEmpty())
                return Reason::joined(deviceRow(id.toInt()), badText);
        }
        deviceIds.insert(id.toInt());
        addresses.insert(ip);
        rows->devices.append({id, aid, px, py, ip, name, textCell(query.value(6)), textCell(query.value(7)),
                              textCell(query.value(8)), batteries});
    }
    if (query.lastError().isValid())
        return unread("Devices");
    query.finish();
    db.close();
    return Reason();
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

int ImportDeviceThread::placeInShownAreas(DeviceRows *rows, int *first)
{
    // The walk of the tree's load: down from the top-level areas, each id taken once. A file without a
    // row for area 1 gets the root row of our own schema.
    QMultiHash<int, int> children;
    bool hasRoot = false;
    for (const QVariantList &area : qAsConst(rows->areas)) {
        children.insert(area.at(1).toInt(), area.at(0).toInt());
        hasRoot = hasRoot || area.at(0).toInt() == 1;
    }
    if (!hasRoot)
        children.insert(0, 1);
    QSet<int> shown;
    QList<int> pending{0};
    while (!pending.isEmpty())
        for (const int id : children.values(pending.takeFirst()))
            if (!shown.contains(id)) {
                shown.insert(id);
                pending.append(id);
            }
    if (!shown.contains(1))
        return -1;
    int placed = 0;
    for (QVariantList &device : rows->devices) {
        if (shown.contains(device.at(1).toInt()))
            continue;
        if (!placed++)
            *first = device.at(0).toInt();
        device[1] = 1;
    }
    return placed;
}

Reason ImportDeviceThread::checkChosenDatabase(const QString &path, QString *wal)
{
    wal->clear();
    QFile file;
    if (!openChosen(file, path))
        return why(QT_TRANSLATE_NOOP("ImportDeviceThread", "cannot be read as a regular file"));
    if (file.read(kSqliteMagic.size()) != kSqliteMagic)
        return why(QT_TRANSLATE_NOOP("ImportDeviceThread", "not an SQLite database"));
    qint64 bytes = file.size();
    // A reader of the file sees the rows of its "-wal" too, and rolls an interrupted write back from a
    // "-journal": the "-wal" comes along, a file in the middle of a write is not taken. SQLite looks for
    // both beside the file a link leads to.
    const QString real = QFileInfo(path).canonicalFilePath();
    const QFileInfo walInfo(real + QStringLiteral("-wal"));
    if (walInfo.exists()) {
        if (!walInfo.isFile())
            return why(QT_TRANSLATE_NOOP("ImportDeviceThread", "its -wal is not a file"));
        bytes += walInfo.size();
        *wal = walInfo.filePath();
    }
    if (bytes > MaxDatabaseBytes)
        return why(wal->isEmpty() ? QT_TRANSLATE_NOOP("ImportDeviceThread", "%1 bytes, more than %2")
                                  : QT_TRANSLATE_NOOP("ImportDeviceThread", "%1 bytes with its -wal, more than %2"),
                   {QString::number(bytes), QString::number(MaxDatabaseBytes)});
    QFile journal(real + QStringLiteral("-journal"));
    if (journal.open(QIODevice::ReadOnly) && journal.read(kJournalMagic.size()) == kJournalMagic)
        return why(QT_TRANSLATE_NOOP("ImportDeviceThread", "a write to it was interrupted (its -journal is pending)"));
    return Reason();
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
    const Reason unfit = checkChosenDatabase(path, &wal);
    if (!unfit.isEmpty()) {
        refuse(path, unfit);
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
            << QStringLiteral("device import of %1 failed: the file could not be copied whole").arg(escaped(path));
        emit toNoticeImportResult(1, tr("Import failed!"));
        return;
    }
    DeviceRows rows;
    const Reason refused = readDeviceDatabase(stagedPath, &rows);
    removeWithCompanions(stagedPath);
    if (!refused.isEmpty()) {
        refuse(path, refused);
        return;
    }
    int firstPlaced = 0;
    const int placed = placeInShownAreas(&rows, &firstPlaced);
    if (placed < 0) {
        refuse(path, why(QT_TRANSLATE_NOOP("ImportDeviceThread", "its root area 1 lies below no top-level area")));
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
        qWarning().noquote() << QStringLiteral("device import of %1 failed: %2").arg(escaped(path), escaped(failed));
        removeWithCompanions(built.fileName());
        emit toNoticeImportResult(1, tr("Import failed!"));
        return;
    }
    if (stopping()) {
        removeWithCompanions(built.fileName());
        return;
    }
    Reason notReplaced;
    if (!DeviceStore::instance().replaceDatabase(built.fileName(), &notReplaced)) {
        removeWithCompanions(built.fileName());
        importFailed(path, notReplaced);
        return;
    }
    built.setAutoRemove(false);
    qInfo().noquote() << QStringLiteral("device database imported from %1: %2 areas, %3 devices")
                             .arg(escaped(path))
                             .arg(rows.areas.size())
                             .arg(rows.devices.size());
    if (rows.plainAddresses)
        qInfo().noquote() << QStringLiteral("device import of %1: %2 addresses taken in their plain form (first %3)")
                                 .arg(escaped(path), QString::number(rows.plainAddresses), rows.firstPlainAddress);
    QString text = tr("Import finished!");
    if (placed) {
        qWarning().noquote() << QStringLiteral("device import of %1: %2 devices put in the root area, their area "
                                               "not shown (first device %3)")
                                    .arg(escaped(path))
                                    .arg(placed)
                                    .arg(firstPlaced);
        text += QLatin1Char('\n')
            + tr("%1 devices put in the root area: the file holds no area the tree can show for them.").arg(placed);
    }
    if (stopping())
        return;
    emit toNoticeImportResult(0, text);
}

// ---- workbooks --------------------------------------------------------------------------------------

void ImportDeviceThread::importWorkbook(const QString &path)
{
    const QXlsx::Document doc(path);
    const QString device = tr("Device");
    const auto *sheet = dynamic_cast<const QXlsx::Worksheet *>(doc.sheet(device));
    if (!sheet) {
        // The reader's reasons name parts by the file's own relationship targets.
        const QString fault = escaped(doc.errorString());
        if (fault.isEmpty()) {
            refuse(path, why(QT_TRANSLATE_NOOP("ImportDeviceThread", "no worksheet \"%1\""), {device}));
            return;
        }
        const Reason unread
            = why(QT_TRANSLATE_NOOP("ImportDeviceThread", "the file is no workbook that can be read: %1"),
                  {escaped(doc.shownErrorString())});
        refuse(path, {fault, unread.shown});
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
        refuse(path,
               why(QT_TRANSLATE_NOOP("ImportDeviceThread", "no column \"%1\" in the first five of row 1"),
                   {tr("Device IP")}));
        return;
    }

    QHash<QString, QString> areaIds;
    const QMap<int, QString> paths = Globa::getAreaPath();
    for (auto it = paths.cbegin(); it != paths.cend(); ++it)
        areaIds.insert(it.value(), QStringLiteral("%0").arg(it.key()));
    const QMap<QString, QString> protocols = Globa::protocolMap;

    int count = 0;
    RowTally badAddresses, rewritten, overLimit, notWritten, movedToRoot, areaDeleted;
    int notMade = 0; // of movedToRoot: rows whose area could not be made
    CauseTallies badNames;
    QHash<QString, std::shared_ptr<_UPS>> fullList;
    int end = 2;
    for (int row = 2;; ++row) {
        if (stopping())
            return;
        const QString given = cellText(sheet, row, ipColumn).trimmed();
        if (given.isEmpty()) {
            end = row;
            break;
        }
        const QString ip = InputLimit::plainAddress(given);
        if (ip.isEmpty()) {
            badAddresses.add(row);
            continue;
        }
        if (ip != given)
            rewritten.add(row, QStringLiteral("\"%1\" as %2").arg(escaped(given), ip));

        QString name = cellText(sheet, row, nameColumn);
        const Reason fault = InputLimit::importFault(name);
        if (!fault.isEmpty()) {
            // A character is a cause of its own; every length past the bound is one cause, so a file
            // of many lengths costs few log lines.
            badNames.add(InputLimit::characterCount(name) > InputLimit::MaxNameLength ? QString() : fault.logged, row,
                         fault.logged);
            continue;
        }
        if (name.isEmpty())
            name = ip;
        // While the list is full nothing can be added, so the addresses in it stay: a new one is over the
        // limit, makes no area and costs no walk of the device map (a workbook may hold a million rows).
        if (Globa::devCount() < DeviceStore::MaxDevices) {
            fullList.clear();
        } else {
            if (fullList.isEmpty())
                fullList = Globa::getDevIpNames();
            if (!fullList.contains(ip)) {
                overLimit.add(row);
                continue;
            }
        }
        QString aid = QStringLiteral("1");
        QString areaFault;
        if (areaColumn)
            aid = resolveArea(cellText(sheet, row, areaColumn), areaIds, &areaFault);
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
        int stored = importRow(ip, name, aid, mibCode, batNum);
        if (stored == DeviceStore::NoArea) {
            // The operator deleted the area while the import filled it: the device goes where it is seen.
            stored = importRow(ip, name, QStringLiteral("1"), mibCode, batNum);
            if (stored == DeviceStore::Done)
                areaDeleted.add(row);
        }
        if (stored == DeviceStore::Done && !areaFault.isEmpty()) {
            movedToRoot.add(row, areaFault);
            notMade += areaFault.startsWith(kAreaNotMade);
        }
        if (stored == DeviceStore::Done)
            ++count;
        else if (!Globa::getDevByIp(ip) && Globa::devCount() >= DeviceStore::MaxDevices)
            overLimit.add(row);
        else
            notWritten.add(row, DeviceStore::lastWriteFault().logged);
    }
    // The list ends at its first row without an address; rows with one further down are not read.
    RowTally belowEnd;
    for (int row = end + 1, last = sheet->lastRow(); row <= last; ++row)
        if (!cellText(sheet, row, ipColumn).trimmed().isEmpty())
            belowEnd.add(row);

    const QString logged = QStringLiteral("device import of ") + escaped(path) + QStringLiteral(": ");
    badAddresses.log(logged, QStringLiteral("%1 rows refused for their addresses (first %2)"));
    rewritten.log(logged, QStringLiteral("%1 addresses taken in their plain form (first %2)"));
    badNames.log(logged, QStringLiteral("%1 rows refused for their names (first %2)"));
    overLimit.log(logged,
                  QStringLiteral("%1 rows over the limit of %3 devices (first %2)")
                      .replace(QLatin1String("%3"), QString::number(DeviceStore::MaxDevices)));
    notWritten.log(logged, QStringLiteral("%1 rows not written to the device list (first %2)"));
    belowEnd.log(logged,
                 QStringLiteral("%1 rows not read, below the end of the list at row %3 (first %2)")
                     .replace(QLatin1String("%3"), QString::number(end)));
    movedToRoot.log(logged, QStringLiteral("%1 rows put in the root area, their area refused (first %2)"));
    areaDeleted.log(logged,
                    QStringLiteral("%1 rows put in the root area, their area deleted during the import (first %2)"));

    QString text = tr("Total import %1 device!").arg(count);
    if (areaDeleted.count)
        text += QLatin1Char('\n')
            + tr("%1 devices put in the root area: their area was deleted during the import.").arg(areaDeleted.count);
    if (notMade)
        text += QLatin1Char('\n') + tr("%1 devices put in the root area: their area could not be made.").arg(notMade);
    const int left = badAddresses.count + badNames.count() + overLimit.count + notWritten.count + belowEnd.count;
    if (left)
        text += QLatin1Char('\n')
            + tr("%1 rows not taken: the log in %2 tells why.")
                  .arg(left)
                  .arg(Globa::dataDir + QStringLiteral("Real/log/"));
    emit toNoticeImportResult(0, text);
}

int ImportDeviceThread::importRow(const QString &ip, const QString &name, const QString &aid, const QString &mibCode,
                                  int batNum)
{
    DeviceStore &store = DeviceStore::instance();
    std::shared_ptr<_UPS> rec = Globa::getDevByIp(ip);
    if (!rec) {
        const int added = store.addDevice(ip, name, aid, mibCode, batNum);
        // Someone else may add the same IP between the look-up and the add: then it is updated instead.
        if (added != DeviceStore::Exists)
            return added;
        rec = Globa::getDevByIp(ip);
    }
    // Taken as Update Device takes it: the device keeps its record's live part and its standing alarms.
    return rec ? store.changeDevice(rec->id, name, aid, mibCode, batNum) : int(DeviceStore::NothingDone);
}

QString ImportDeviceThread::resolveArea(const QString &cell, QHash<QString, QString> &areaIds, QString *fault) const
{
    const QString root = QStringLiteral("1");
    const QString fullName = Globa::normalizeAreaPath(cell);
    const QString notMade = kAreaNotMade;
    const auto known = areaIds.constFind(fullName);
    if (known != areaIds.cend()) {
        if (known->isEmpty())
            *fault = notMade;
        return known->isEmpty() ? root : *known;
    }
    const QStringList parts = fullName.split(AREA_PATH_SEPARATOR);
    for (const QString &part : parts) {
        // The fault names the character, never shows the part: it may hold what reorders a log line.
        const Reason unsafe = InputLimit::importFault(part);
        if (!unsafe.isEmpty()) {
            *fault = QStringLiteral("area ") + unsafe.logged;
            return root;
        }
        if (!InputLimit::isValidName(part)) {
            *fault = QStringLiteral("area name \"%1\" not taken by the area name rule").arg(part);
            return root;
        }
    }
    QString prefix;
    QString lastId;
    for (const QString &part : parts) {
        prefix = prefix.isEmpty() ? part : prefix + AREA_PATH_SEPARATOR + part;
        const auto found = areaIds.constFind(prefix);
        if (found != areaIds.cend()) {
            lastId = *found;
        } else {
            lastId = AreaStore::instance().addArea(prefix);
            // A database held for a moment by another program refuses the area now, not for good: a
            // later row of the path tries again.
            if (!lastId.isEmpty() || !DeviceStore::lastFaultRefusesAll())
                areaIds.insert(prefix, lastId);
        }
    }
    if (lastId.isEmpty()) {
        const Reason why = DeviceStore::lastWriteFault();
        *fault = why.isEmpty() ? notMade : notMade + QStringLiteral(": ") + why.logged;
    }
    return lastId.isEmpty() ? root : lastId;
}
