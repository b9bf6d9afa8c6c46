/*
 * Holds the program's shared state as static members and brings the data folder into a usable
 * condition at start. Control begins in initPaths, which fills the path members; the constructor
 * then loads the settings and receivers, checks the key and two databases, creates absent database
 * files and brings older tables up to date. The damage list made by the check steers the later
 * steps: a listed path is neither created nor altered here. Device and area queries go through the
 * shared maps, and settings travel between param.ini and the static structures, with the e-mail
 * part guarded by its own lock.
 */
#include "core/state/globa.h"

#include "core/state/common.h"
#include "core/state/mydatabase.h"
#include "platform/owneronly.h"
#include "platform/platform.h"
#include "platform/registry.h"
#include "platform/timeservice.h"
#include "zqutil/mycrypt.h"
#include "zqutil/pathconfig.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QReadLocker>
#include <QSettings>
#include <QTextStream>
#include <QWriteLocker>

#include <algorithm>

// Records are held by shared pointer, so a caller that took one out of the map keeps a living
// record even after the map drops its entry.
QMap<int, std::shared_ptr<_UPS>> Globa::devMap;
QMap<int, std::shared_ptr<AreaRecord>> Globa::areaMap;
QReadWriteLock Globa::devLock;
QReadWriteLock Globa::areaLock;
QReadWriteLock Globa::smsLock;
// Write-locked here while the e-mail settings or the receiver list are changed. QReadWriteLock is
// not recursive by default, so code that holds it must not call LoadGlobaFromFile or
// loadReceivers(2).
QReadWriteLock Globa::emailLock;
QMap<QString, QString> Globa::protocolMap;
QStringList Globa::alarmNames;
QStringList Globa::authorityNames;

// -1 stands for no selection here and in the area and user ids below; initSelection puts the same
// values back.
int Globa::curDevId = -1;
QString Globa::curDevName;
QString Globa::curDevIp;
QString Globa::curDevStatusText;
int Globa::curDevCommState = 0;
int Globa::curAreaId = -1;
QString Globa::curAreaName;
int Globa::devTotal = 0;
int Globa::devAbnormal = 0;
int Globa::viewMode = 0;
int Globa::curUserId = -1;
int Globa::curUserPower = 0;
QString Globa::curUserName;
QString Globa::curUserAuthority;
int Globa::language = 0;
int Globa::runSeconds = 0;
std::atomic<bool> Globa::batchAdding{false};
// While this is true SaveGlobaToFile leaves param.ini untouched, so settings still in memory
// cannot overwrite an imported file. saveAcceptedSettings clears it.
std::atomic<bool> Globa::settingsImported{false};
AboutTexts Globa::aboutTexts;

const QColor Globa::colorBlack(0, 0, 0);
const QColor Globa::colorAlarm(215, 23, 7);

SysParam Globa::sysParam;
int Globa::displayTree = 1;
QByteArray Globa::tableHeaderState;
QByteArray Globa::dataLogHeaderState;
SMSSetting Globa::smsSettings;
EmailSetting Globa::emailSetting;
SnmpSettings Globa::snmpSettings;

// These paths are empty until initPaths has run. It has to come before the constructor, which
// reads files through them.
QString Globa::dataDir;
QString Globa::paramPath;
QString Globa::smtpUsersPath;
QString Globa::smsUsersPath;
QString Globa::usmDbPath;
QString Globa::smsDbPath;
QString Globa::eventDbPath;
QString Globa::dataLogDir;
QString Globa::tmpDbPath;
QString Globa::userDbPath;
QString Globa::areaDevDbPath;
QString Globa::smsLogDbPath;
QString Globa::smtpLogDbPath;
QString Globa::snmpLogDbPath;
QString Globa::mapDir;

Globa::Globa(QObject *parent)
    : QObject(parent)
{
    // Taken before any step that can create a file. Asked after createTables, the answer would be
    // false even at a first start, because user.db would exist by then.
    const bool folderIsNew = dataFolderIsNew();
    // A lost key must not be replaced by a new one: every stored password would stop matching.
    MyCrypt::setKeyCreation(folderIsNew);
    // Comes before setTimeServer, which needs sys8 from the file, and before the receivers, which
    // are added to lists inside the settings structures.
    LoadGlobaFromFile();
    loadReceivers(1);
    loadReceivers(2);
    setTimeServer(sysParam.sys8 != 0);
    // Has to precede createTables and upgradeDatabase, since both ask isDamaged. Otherwise a
    // database missing from a used folder would be replaced by an empty one and its loss would go
    // unnoticed.
    checkDataFiles(folderIsNew);
    createTables();
    createIndexes();
    initAlarmNames();
    initAuthorityNames();
    initSelection();
    upgradeDatabase();
    // Tables just made at a first start are sound; anything found damaged stays so.
    for (const DamagedFile &damaged : damagedFiles())
        qWarning().noquote()
            << QStringLiteral("data file %1 is unusable (%2); nothing is read from it or written to it%3")
                   .arg(damaged.path, damaged.reason,
                        damaged.backup.isEmpty()
                            ? QString()
                            : QStringLiteral("; the file before the last device import is %1").arg(damaged.backup));
}

Globa::~Globa() = default;

// ---- damaged data files -----------------------------------------------------------------------------

namespace {

// Guards the list below. The functions that take it hold it just for the list access, and as
// QMutex is not recursive by default, none of them may be called while it is held.
QMutex damageMutex;
QList<Globa::DamagedFile> damaged;

// The length is given because the signature is 15 characters plus a zero byte. Without it the
// array would end at the zero and the 16-byte comparison in sqliteProblem would fail for every
// file.
const QByteArray kSqliteMagic("SQLite format 3\0", 16);

// Why an SQLite file cannot serve, or empty. Nothing is written: a missing file is not opened (that
// would create it).
QString sqliteProblem(const QString &path, const QString &table, bool folderIsNew)
{
    // The checks run from cheap to costly: presence, type, size, signature, then opening, content
    // and table. The first that fails gives the reason, and later ones rely on the earlier ones
    // having passed.
    const QFileInfo info(path);
    // For a link whose target is gone, exists() is false but isSymLink() is true. It passes on to
    // the next test and is reported as not a file, even in a new folder, instead of being taken
    // for absent.
    if (!info.exists() && !info.isSymLink())
        return folderIsNew ? QString() : QStringLiteral("missing");
    if (!info.isFile())
        return QStringLiteral("not a file");
    if (info.size() == 0)
        return folderIsNew ? QString() : QStringLiteral("empty");
    {
        // The surrounding block closes this handle before the database is opened.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return file.errorString();
        if (file.read(kSqliteMagic.size()) != kSqliteMagic)
            return QStringLiteral("not an SQLite database");
    }
    MyDatabase db(path);
    if (!db.isOpen())
        return QStringLiteral("does not open: ") + db.lastError();
    QString verdict;
    // A negative result means the query itself failed, which is kept apart from a query that ran
    // and reported damage. SQLite answers with the single word ok when it finds nothing wrong.
    if (db.getScalar(QStringLiteral("PRAGMA quick_check"), verdict) < 0)
        return QStringLiteral("does not read: ") + db.lastError();
    // The report can be long and ends up in a log line and in a message, so it is cut to 200
    // characters.
    if (verdict != QLatin1String("ok"))
        return QStringLiteral("damaged: ") + verdict.left(200);
    QString rows;
    // The count is not used; what matters is whether the query runs. An empty table passes, while
    // a sound database without this table is refused. The name goes into the SQL as it stands, so
    // it must be a fixed identifier.
    if (db.getScalar(QStringLiteral("SELECT COUNT(*) FROM ") + table, rows) < 0)
        return QStringLiteral("no table %1").arg(table);
    return QString();
}

QString keyProblem(const QString &path, bool folderIsNew)
{
    const QFileInfo info(path);
    // Without a key path there is nothing to judge, so no problem is reported.
    if (path.isEmpty())
        return QString();
    if (!info.exists() && !info.isSymLink())
        return folderIsNew ? QString() : QStringLiteral("missing");
    if (!info.isFile())
        return QStringLiteral("not a file");
    // The length must match exactly. A key cut short by an interrupted write is caught here, but a
    // wrong key of the right length is not, as the content is never looked at.
    if (info.size() != MyCrypt::KeyLength)
        return QStringLiteral("%1 bytes, not %2").arg(info.size()).arg(MyCrypt::KeyLength);
    QFile file(path);
    // Opened just to learn whether this account may read it; the file closes again on return.
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    return QString();
}

} // namespace

bool Globa::dataFolderIsNew()
{
    // One of the three is enough to call the folder used. If user.db is there and area_device.db
    // is not, the result is false, so the missing one is reported rather than created. A broken
    // link counts as present, and param.ini plays no part.
    for (const QString &path : {userDbPath, areaDevDbPath, MyCrypt::keyFilePath()}) {
        const QFileInfo info(path);
        if (info.exists() || info.isSymLink())
            return false;
    }
    return true;
}

void Globa::checkDataFiles(bool folderIsNew)
{
    // Collected in a local list and stored in one step at the end, so the slow file checks run
    // without the mutex and readers see either the old list or the complete new one.
    QList<DamagedFile> found;
    // An empty reason means the file is usable and adds nothing. The backup path is kept only if
    // that file exists, so a non-empty backup in an entry names something that was there at the
    // time of the check.
    const auto note = [&found](const QString &path, const QString &reason, const QString &backup = QString()) {
        if (!reason.isEmpty())
            found.append({path, reason, QFileInfo::exists(backup) ? backup : QString()});
    };
    note(areaDevDbPath, sqliteProblem(areaDevDbPath, QStringLiteral("Devices"), folderIsNew),
         areaDevDbPath + QStringLiteral(".bak"));
    note(userDbPath, sqliteProblem(userDbPath, QStringLiteral("Users"), folderIsNew));
    note(MyCrypt::keyFilePath(), keyProblem(MyCrypt::keyFilePath(), folderIsNew));
    QMutexLocker lock(&damageMutex);
    damaged = found;
}

QList<Globa::DamagedFile> Globa::damagedFiles()
{
    QMutexLocker lock(&damageMutex);
    // Returns a copy, so callers such as damageText can loop over it after the mutex is released.
    return damaged;
}

bool Globa::isDamaged(const QString &path)
{
    QMutexLocker lock(&damageMutex);
    // Paths are compared as text, so the caller must pass the same spelling as the path members.
    // Another spelling of the same file, such as one with backslashes, is not recognised.
    return std::any_of(damaged.cbegin(), damaged.cend(), [&path](const DamagedFile &d) { return d.path == path; });
}

void Globa::clearDamaged(const QString &path)
{
    QMutexLocker lock(&damageMutex);
    // Takes out the entries for this path; a path that is not listed changes nothing. From then on
    // runScript may create the file again if it does not exist.
    damaged.erase(
        std::remove_if(damaged.begin(), damaged.end(), [&path](const DamagedFile &d) { return d.path == path; }),
        damaged.end());
}

QString Globa::damageText()
{
    // Gives one line per damaged file, and an empty string when the list is empty.
    QStringList lines;
    for (const DamagedFile &d : damagedFiles()) {
        QString line = QObject::tr("The file %1 cannot be used (%2).").arg(QDir::toNativeSeparators(d.path), d.reason);
        if (!d.backup.isEmpty())
            line += QLatin1Char(' ')
                + QObject::tr("The file before the last device import is %1.").arg(QDir::toNativeSeparators(d.backup));
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

// ---- device map -------------------------------------------------------------------------------------

std::shared_ptr<_UPS> Globa::getDevByIp(const QString &ip)
{
    return devices().find([&ip](const _UPS &rec) { return rec.ip == ip; });
}

QList<std::shared_ptr<_UPS>> Globa::getAreaDevs(int aid)
{
    // Matches devices placed directly in this area; those in areas below it are not included.
    return devices().select([aid](const _UPS &rec) { return rec.aid == aid; });
}

QHash<QString, std::shared_ptr<_UPS>> Globa::getDevIpNames()
{
    QHash<QString, std::shared_ptr<_UPS>> result;
    // If two devices share an address, the later one in the snapshot replaces the earlier. The
    // values are the shared records themselves, so changes made through them are seen by other
    // holders.
    for (const auto &rec : devices().snapshot())
        result.insert(rec->ip, rec);
    return result;
}

// ---- area map ---------------------------------------------------------------------------------------

QList<std::shared_ptr<AreaRecord>> Globa::getChildAreas(int pid)
{
    // Goes one level down only; a whole subtree needs a call for each area found.
    return areas().select([pid](const AreaRecord &area) { return area.pid == pid; });
}

QMap<int, QString> Globa::getAreaPath()
{
    const QMap<int, std::shared_ptr<AreaRecord>> all = areas().snapshot();
    QMap<int, QString> result;
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        // The chain grows from the area up to its root and is read backwards for the name. With
        // area 3 Lab in 2 North in 1 Root it becomes Lab, North, Root, and the result for key 3 is
        // Root, North, Lab joined by the separator.
        QList<std::shared_ptr<AreaRecord>> chain{it.value()};
        for (;;) {
            const std::shared_ptr<AreaRecord> parent = getArea(chain.last()->pid);
            if (!parent)
                break;
            // Parent ids could form a ring. If 5 has parent 6 and 6 has parent 5, the chain for 5
            // becomes 5, 6 and stops when 5 turns up again; without this test the loop would never
            // end.
            const bool seen = std::any_of(chain.cbegin(), chain.cend(),
                                          [&](const std::shared_ptr<AreaRecord> &a) { return a->id == parent->id; });
            if (seen)
                break;
            chain.append(parent);
        }
        QStringList names;
        for (int i = chain.size() - 1; i >= 0; --i)
            names << chain.at(i)->name;
        result.insert(it.key(), names.join(AREA_PATH_SEPARATOR));
    }
    return result;
}

// ---- conversions ------------------------------------------------------------------------------------

QString Globa::normalizeAreaPath(const QString &path)
{
    // Full names begin with the root's name of the moment: the operator may have renamed it.
    const std::shared_ptr<AreaRecord> root = getArea(1);
    // Falls back to the built-in name when area 1 is absent or has an empty name, so the result
    // never starts with an empty part.
    const QString rootName = root && !root->name.isEmpty() ? root->name : ROOT_AREA_NAME;
    if (path.isEmpty())
        return rootName;
    // Skipping empty parts removes leading, trailing and doubled separators. A text made of
    // nothing but separators leaves no parts and is treated like an empty path.
    QStringList parts = path.split(AREA_PATH_SEPARATOR, Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return rootName;
    // Added only when missing, so a path that is already normal comes back the same and the
    // function can be applied twice.
    if (parts.first() != rootName)
        parts.prepend(rootName);
    return parts.join(AREA_PATH_SEPARATOR);
}

quint32 Globa::ipToNumber(const QString &ip)
{
    if (ip.isEmpty())
        return 0;
    const QStringList parts = ip.split(QLatin1Char('.'));
    if (parts.size() < 4)
        return 0;
    quint32 n = 0;
    for (int i = 0; i < 4; ++i)
        n = (n << 8) + static_cast<quint32>(parts.at(i).toInt());
    return n;
}

QString Globa::numberToIp(quint32 number)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg((number >> 24) & 0xFF)
        .arg((number >> 16) & 0xFF)
        .arg((number >> 8) & 0xFF)
        .arg(number & 0xFF);
}

void Globa::resetDevData(std::shared_ptr<_UPS> &record)
{
    // A null pointer is accepted and does nothing. Otherwise the record is cleared in place and
    // not replaced, so everyone who shares it sees the reset.
    if (!record)
        return;
    _UPS &r = *record;
    // Held to the end of the function, so code that takes the same lock cannot meet a half-cleared
    // record. A caller must not hold it already, as std::mutex cannot be locked twice by one
    // thread.
    std::lock_guard<std::mutex> lock(r.reportLock);
    r.upsCommOk = 0;
    r.abnormal = 0;
    r.online = 0;
    // This field and the modules' comm field below are the ones that do not go back to zero or
    // empty text. Readings are cleared, while the record's address, name and area are left alone.
    r.connState = -1;
    for (auto &a : r.alarm)
        a = 0;
    for (auto &t : r.upsInfo)
        t = QString();
    r.batteryStatus = 0;
    r.secondsOnBattery = 0;
    r.minutesRemaining = 0;
    r.chargeRemaining = 0;
    r.battVoltage = 0;
    r.battCurrent = 0;
    r.battTemp = 0;
    r.inputLineBads = 0;
    r.inputPhases = 0;
    // The index runs over the three entries that each of these arrays holds for input, output and
    // bypass.
    for (int i = 0; i < 3; ++i) {
        r.inputFrequency[i] = 0;
        r.inputVoltage[i] = 0;
        r.inputCurrent[i] = 0;
        r.inputPower[i] = 0;
        r.outputVoltage[i] = 0;
        r.outputCurrent[i] = 0;
        r.outputPower[i] = 0;
        r.outputLoad[i] = 0;
        r.bypassVoltage[i] = 0;
        r.bypassCurrent[i] = 0;
        r.bypassPower[i] = 0;
    }
    r.outputSource = 0;
    r.outputFreq = 0;
    r.outputPhases = 0;
    r.bypassFreq = 0;
    r.bypassPhases = 0;
    r.upsValue52 = 0;
    r.upsSpare = 0;
    r.infoVoltage = 0;
    r.infoFrequency = 0;
    for (auto &v : r.upsValues56)
        v = 0;
    for (auto &v : r.upsSpare2)
        v = 0;
    for (auto &m : r.module) {
        m.comm = 0xFF;
        m.present = 0;
        for (auto &a : m.alarm)
            a = 0;
        m.temperature = 0;
        m.humidity = 0;
    }
}

// ---- set-up -----------------------------------------------------------------------------------------

void Globa::initPaths()
{
    // The closing slash matters: the paths below are made by plain concatenation.
    dataDir = platform::appDataDir() + QStringLiteral("/Brenmoor/%1/").arg(PRODUCT_NAME);
    // One kind of slash keeps the paths equal as text, which isDamaged depends on.
    dataDir.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Passwords and keys live here: owner-only, including every file created in it later.
    platform::makeOwnerOnly(dataDir);
    PathConfig::initPath(dataDir + QStringLiteral("Real/"));
    paramPath = dataDir + QStringLiteral("param.ini");
    smtpUsersPath = dataDir + QStringLiteral("smtpusers.txt");
    smsUsersPath = dataDir + QStringLiteral("smsusers.txt");
    usmDbPath = dataDir + QStringLiteral("usm_users.db");
    smsDbPath = dataDir + QStringLiteral("smslog.db");
    eventDbPath = dataDir + QStringLiteral("eventlog.db");
    dataLogDir = dataDir + QStringLiteral("datalog/");
    tmpDbPath = dataDir + QStringLiteral("tmplog.db");
    userDbPath = dataDir + QStringLiteral("user.db");
    areaDevDbPath = dataDir + QStringLiteral("area_device.db");
    smsLogDbPath = dataDir + QStringLiteral("Real/") + QStringLiteral("realsmslog.db");
    smtpLogDbPath = dataDir + QStringLiteral("Real/") + QStringLiteral("realsmtplog.db");
    snmpLogDbPath = dataDir + QStringLiteral("Real/") + QStringLiteral("realsnmplog.db");
    mapDir = dataDir + QStringLiteral("Map/");
    // A new set of paths: nothing is known to be damaged yet, and Globa's constructor decides whether a
    // missing key may be made.
    {
        // Entries from an earlier set of paths would otherwise still count against files of the
        // same name.
        QMutexLocker lock(&damageMutex);
        damaged.clear();
    }
    MyCrypt::setKeyCreation(true);
    // SQLite creates a missing file but not a missing folder, so these must exist before
    // createTables and createDataTable run.
    for (const QString &dir : {dataDir + QStringLiteral("Real/"), dataLogDir, mapDir})
        if (!QDir(dir).exists())
            QDir().mkpath(dir);
}

QPair<QString, QString> Globa::unusableFolder()
{
    // The folders inside are the program's own: one that is a link would put logs, histories and map
    // pictures somewhere else, with other permissions.
    for (const QString &dir :
         {dataDir, dataDir + QStringLiteral("Real/"), dataDir + QStringLiteral("Real/log/"), dataLogDir, mapDir}) {
        // The data folder is tested first and without a parent; the others are tested against it.
        // The first problem ends the search, and a pair of empty strings means none was found.
        const QString problem = platform::folderProblem(dir, dir == dataDir ? QString() : dataDir);
        if (!problem.isEmpty())
            return {dir, problem};
    }
    return {};
}

void Globa::initAlarmNames()
{
    // Cleared first so that a second call, for instance after a change of language, replaces the
    // names instead of adding them again.
    alarmNames.clear();
    // The texts carry no codes, so a name is known by its position alone. Counting from 0, the
    // names for sensor n start at 25 + 4 * (n - 1), which gives 29 for Temperature2 Over
    // Max-value, and module n is at 40 + n. Inserting a name shifts all that follow. Translations
    // are looked up by the exact source text, including the double spaces in the humidity names.
    alarmNames << QObject::tr("Battery Abnormal") << QObject::tr("On Battery Mode")
               << QObject::tr("Battery Low Capacity") << QObject::tr("Battery Useup")
               << QObject::tr("Ups Temperature Abnormal") << QObject::tr("Input Abnormal")
               << QObject::tr("Output Abnormal") << QObject::tr("Output Overload") << QObject::tr("On Bypass Mode")
               << QObject::tr("Bypass Abnormal") << QObject::tr("Remote Shutdown UPS output")
               << QObject::tr("Remote Shutdown UPS") << QObject::tr("Charger Abnormal") << QObject::tr("Ups Output Off")
               << QObject::tr("Ups System Off") << QObject::tr("Fan Abnormal") << QObject::tr("Fuse Abnormal")
               << QObject::tr("General Faults") << QObject::tr("Diagnostic Test Fail")
               << QObject::tr("Ups Communication Interrupt") << QObject::tr("Input Power Pending")
               << QObject::tr("Shutdown Pending") << QObject::tr("Immediate Shutdown") << QObject::tr("Testing")
               << QObject::tr("Agent Communication Lost") << QObject::tr("Temperature1 Over Max-value")
               << QObject::tr("Temperature1 Down Min-value") << QObject::tr("Humidity1  Over Max-value")
               << QObject::tr("Humidity1  Down Min-value") << QObject::tr("Temperature2 Over Max-value")
               << QObject::tr("Temperature2 Down Min-value") << QObject::tr("Humidity2  Over Max-value")
               << QObject::tr("Humidity2  Down Min-value") << QObject::tr("Temperature3 Over Max-value")
               << QObject::tr("Temperature3 Down Min-value") << QObject::tr("Humidity3  Over Max-value")
               << QObject::tr("Humidity3  Down Min-value") << QObject::tr("Temperature4 Over Max-value")
               << QObject::tr("Temperature4 Down Min-value") << QObject::tr("Humidity4  Over Max-value")
               << QObject::tr("Humidity4  Down Min-value") << QObject::tr("Module1 Communication Lost")
               << QObject::tr("Module2 Communication Lost") << QObject::tr("Module3 Communication Lost")
               << QObject::tr("Module4 Communication Lost");
}

void Globa::initAuthorityNames()
{
    authorityNames.clear();
    // Position is the level here as well, from 0 for None to 3 for Administrator, so the order
    // must stay.
    authorityNames << QObject::tr("None") << QObject::tr("ReadOnly") << QObject::tr("ReadWrite")
                   << QObject::tr("Administrator");
}

void Globa::initSelection()
{
    curDevId = -1;
    curDevName.clear();
    curDevIp.clear();
    curDevStatusText.clear();
    curAreaId = -1;
    curAreaName.clear();
    devTotal = 0;
    devAbnormal = 0;
    viewMode = 0;
    curUserId = -1;
    curUserPower = 0;
    curUserName.clear();
    curUserAuthority.clear();
    aboutTexts = AboutTexts();
}

// ---- settings file ----------------------------------------------------------------------------------

void Globa::LoadGlobaFromFile()
{
    qDebug().noquote() << "LoadGlobaFromFile:" << paramPath;
    QSettings ini(paramPath, QSettings::IniFormat);
    const auto intValue = [&ini](const char *key, int def) { return ini.value(QLatin1String(key), def).toInt(); };
    const auto textValue = [&ini](const char *key, const QString &def = QString()) {
        return ini.value(QLatin1String(key), def).toString();
    };
    // A value the settings dialogs could not have stored is not used: a port of 70000 or a poll period
    // of months would fail silently. It takes its default, with one log line.
    const auto rangedValue = [&ini](const char *key, int def, int low, int high) {
        // A missing key gives the default without a log line; the warning is kept for values that
        // are present but unusable.
        const QVariant stored = ini.value(QLatin1String(key));
        if (!stored.isValid())
            return def;
        bool ok = false;
        const int value = stored.toString().trimmed().toInt(&ok);
        // Both limits are allowed values. For snmp4, 65535 is taken, while 70000, an empty text or
        // 161.5 gives 161 and a warning.
        if (ok && value >= low && value <= high)
            return value;
        qWarning().noquote() << QStringLiteral("param.ini: \"%1\" = \"%2\" is outside %3 to %4; the default %5 is used")
                                    .arg(QLatin1String(key), stored.toString().left(40))
                                    .arg(low)
                                    .arg(high)
                                    .arg(def);
        return def;
    };

    sysParam.sys1 = intValue("sys1", 0);
    sysParam.sys2 = rangedValue("sys2", 5, 2, 1440);
    sysParam.sys3 = rangedValue("sys3", 5, 5, 120);
    sysParam.sys4 = intValue("sys4", 0);
    sysParam.sys5 = textValue("sys5");
    sysParam.sys6 = textValue("sys6");
    sysParam.sys7 = intValue("sys7", 0);
    sysParam.sys8 = intValue("sys8", 1);
    sysParam.sys9 = intValue("sys9", 0);
    sysParam.sys10 = intValue("sys10", 0);
    displayTree = intValue("display_tree", 1);
    tableHeaderState = ini.value(QStringLiteral("display_table")).toByteArray();
    dataLogHeaderState = ini.value(QStringLiteral("display_dataLog")).toByteArray();

    smsSettings.enable = intValue("sms1", 0);
    smsSettings.portName = textValue("sms2");
    // The default is an empty text, which toInt turns into 0, so a missing or non-numeric entry
    // selects index 0.
    smsSettings.baudIndex = ini.value(QStringLiteral("sms3"), QString()).toInt();
    smsSettings.testNumber = textValue("sms4");

    // The mail thread may be copying the e-mail settings (a settings import at run time).
    QWriteLocker emailGuard(&emailLock);
    // The write lock taken above lasts until the function returns and so covers the SNMP values
    // too. loadReceivers(2) takes the same lock, so it has to be called after this function and
    // not from within it.
    emailSetting.enable = intValue("smtp1", 0) != 0;
    emailSetting.authRequired = intValue("smtp2", 0) != 0;
    emailSetting.ssl = intValue("smtp3", 0) != 0;
    emailSetting.host = textValue("smtp4");
    emailSetting.port = textValue("smtp5", QStringLiteral("25"));
    emailSetting.userName = textValue("smtp6");
    emailSetting.password = textValue("smtp7");
    emailSetting.reserved = textValue("smtp8");
    emailSetting.sender = textValue("smtp9");

    snmpSettings.version = rangedValue("snmp1", 2, 1, 3);
    snmpSettings.retry = rangedValue("snmp2", 3, 1, 10);
    snmpSettings.timeout = rangedValue("snmp3", 3, 1, 10000);
    snmpSettings.port = rangedValue("snmp4", 161, 1, 65535);
    snmpSettings.trapPort = rangedValue("snmp5", 162, 1, 65535);
    snmpSettings.community = textValue("snmp6", QStringLiteral("kestra"));
    snmpSettings.authLevel = rangedValue("snmp7", 0, 0, 2);
    snmpSettings.usmUser = textValue("snmp8");
    // The engine id is written on every save; reading it back keeps it across restarts.
    snmpSettings.engineId = textValue("snmp9");
}

void Globa::saveAcceptedSettings()
{
    // Has to be cleared first, or the save would return without writing.
    settingsImported = false;
    SaveGlobaToFile();
}

void Globa::SaveGlobaToFile()
{
    if (settingsImported) {
        qInfo().noquote() << "param.ini kept as imported:" << paramPath;
        return;
    }
    // QSettings keeps keys that are not set here. That preserves the version entry, which
    // upgradeDatabase uses to tell that its work is done.
    QSettings ini(paramPath, QSettings::IniFormat);
    ini.setValue(QStringLiteral("sys1"), sysParam.sys1);
    ini.setValue(QStringLiteral("sys2"), sysParam.sys2);
    ini.setValue(QStringLiteral("sys3"), sysParam.sys3);
    ini.setValue(QStringLiteral("sys4"), sysParam.sys4);
    ini.setValue(QStringLiteral("sys5"), sysParam.sys5);
    ini.setValue(QStringLiteral("sys6"), sysParam.sys6);
    ini.setValue(QStringLiteral("sys7"), sysParam.sys7);
    ini.setValue(QStringLiteral("sys8"), sysParam.sys8);
    ini.setValue(QStringLiteral("sys9"), sysParam.sys9);
    ini.setValue(QStringLiteral("sys10"), sysParam.sys10);
    ini.setValue(QStringLiteral("sms1"), smsSettings.enable);
    ini.setValue(QStringLiteral("sms2"), smsSettings.portName);
    ini.setValue(QStringLiteral("sms3"), smsSettings.baudIndex);
    ini.setValue(QStringLiteral("sms4"), smsSettings.testNumber);
    // Stored as 1 or 0 because the loader reads these switches as integers and compares them with
    // 0.
    ini.setValue(QStringLiteral("smtp1"), emailSetting.enable ? 1 : 0);
    ini.setValue(QStringLiteral("smtp2"), emailSetting.authRequired ? 1 : 0);
    ini.setValue(QStringLiteral("smtp3"), emailSetting.ssl ? 1 : 0);
    ini.setValue(QStringLiteral("smtp4"), emailSetting.host);
    ini.setValue(QStringLiteral("smtp5"), emailSetting.port);
    ini.setValue(QStringLiteral("smtp6"), emailSetting.userName);
    ini.setValue(QStringLiteral("smtp7"), emailSetting.password);
    ini.setValue(QStringLiteral("smtp8"), emailSetting.reserved);
    ini.setValue(QStringLiteral("smtp9"), emailSetting.sender);
    ini.setValue(QStringLiteral("snmp1"), snmpSettings.version);
    ini.setValue(QStringLiteral("snmp2"), snmpSettings.retry);
    ini.setValue(QStringLiteral("snmp3"), snmpSettings.timeout);
    ini.setValue(QStringLiteral("snmp4"), snmpSettings.port);
    ini.setValue(QStringLiteral("snmp5"), snmpSettings.trapPort);
    ini.setValue(QStringLiteral("snmp6"), snmpSettings.community);
    ini.setValue(QStringLiteral("snmp7"), snmpSettings.authLevel);
    ini.setValue(QStringLiteral("snmp8"), snmpSettings.usmUser);
    ini.setValue(QStringLiteral("snmp9"), snmpSettings.engineId);
    ini.setValue(QStringLiteral("display_tree"), displayTree);
    ini.setValue(QStringLiteral("display_table"), tableHeaderState);
    ini.setValue(QStringLiteral("display_dataLog"), dataLogHeaderState);
    // Writes the file now, so a reader that opens it right after this call finds the new values.
    ini.sync();
}

// Maps a kind to its file and its live list: 1 for SMS, 2 for e-mail. Any other kind gives null
// and leaves the path untouched. It takes no lock; that is up to the caller.
static QList<QStringList> *receiverList(int kind, QString *path)
{
    if (kind == 1) {
        *path = Globa::smsUsersPath;
        return &Globa::smsSettings.phones;
    }
    if (kind == 2) {
        *path = Globa::smtpUsersPath;
        return &Globa::emailSetting.receivers;
    }
    return nullptr;
}

void Globa::loadReceivers(int kind)
{
    QString path;
    QList<QStringList> *list = receiverList(kind, &path);
    if (!list)
        return;
    QFile file(path);
    // A file that cannot be opened, as at a first start, leaves the list as it is.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&file);
    const QString separator = QStringLiteral("::");
    QList<QStringList> read;
    while (!in.atEnd()) {
        QString line = in.readLine();
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Splits at the first separator, so A::B::C becomes A and B::C. Lines without a separator
        // are skipped, and an empty first part is accepted.
        const int at = line.indexOf(separator);
        if (at < 0)
            continue;
        read.append(QStringList{line.left(at), line.mid(at + separator.size())});
    }
    // The e-mail list is copied by the mail thread under its lock.
    QWriteLocker emailGuard(kind == 2 ? &emailLock : nullptr);
    // Adds to the list and does not replace it, so a reload needs an emptied list or the receivers
    // appear twice. The file was read into a local list first to keep the lock short; for SMS the
    // locker gets a null pointer and does nothing.
    list->append(read);
}

void Globa::saveReceivers(int kind)
{
    QString path;
    QList<QStringList> *list = receiverList(kind, &path);
    if (!list)
        return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return;
    QTextStream out(&file);
    for (const QStringList &entry : qAsConst(*list)) {
        // Two fields are needed to form a line; shorter entries are left out, and fields after the
        // second are not written.
        if (entry.size() < 2)
            continue;
        out << entry.at(0) << "::" << entry.at(1) << '\n';
    }
    out.flush();
    file.close();
}

void Globa::setAutoStart(bool on)
{
    platform::setAutoStart(PRODUCT_NAME, QCoreApplication::applicationFilePath(), on);
}

void Globa::setTimeServer(bool on)
{
    static const QString base = QStringLiteral("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\W32Time\\");
    const QString ntpServer = base + QStringLiteral("TimeProviders\\NtpServer");
    // chronyd's own answer decides when it answers: its run-time switch is gone after chronyd restarts,
    // while the recorded values outlive that. Without chronyd the recorded state decides.
    const platform::NtpCheck check = platform::checkNtpServing();
    // The recorded value is consulted just when the service gives no answer, and a missing record
    // counts as off.
    const bool serving = check.serving == platform::NtpServing::Unknown
        ? platform::Registry::value(ntpServer, QStringLiteral("Enabled"), false).toBool()
        : check.serving == platform::NtpServing::Allowed;
    // Nothing is written when the state already matches, so an ordinary start leaves the system's
    // time settings alone.
    if (serving == on)
        return;
    platform::Registry::setValue(ntpServer, QStringLiteral("Enabled"), on ? 1 : 0);
    platform::Registry::setValue(base + QStringLiteral("Config"), QStringLiteral("AnnounceFlags"), on ? 5 : 10);
    platform::Registry::setValue(base + QStringLiteral("TimeProviders\\NtpClient"), QStringLiteral("enable"),
                                 on ? 0 : 1);
    platform::Registry::setValue(base + QStringLiteral("Parameters"), QStringLiteral("Type"),
                                 on ? QStringLiteral("NTP") : QStringLiteral("NoSync"));
    platform::setNtpServing(on, check);
}

// ---- database files ---------------------------------------------------------------------------------

void Globa::runScript(const QString &dbPath, const QStringList &statements)
{
    // An existing file is never touched, so a changed CREATE statement reaches new installations
    // only; older files need a step in upgradeDatabase. A missing database listed as damaged is
    // not recreated, which keeps its loss visible.
    if (dbPath.isEmpty() || QFileInfo::exists(dbPath) || isDamaged(dbPath))
        return;
    MyDatabase db(dbPath);
    for (const QString &sql : statements)
        db.exeSQL(sql);
}

void Globa::createTables()
{
    // The default administrator's credential text is "<account>:<password>", the form the login checks.
    const QString adminPsw = MyCrypt::Encrypt(QStringLiteral("admin:jzjsh"), QString(), 1);
    runScript(userDbPath, {QStringLiteral("CREATE TABLE Users(name TEXT,psw TEXT,power INTEGER);"),
                           QStringLiteral("INSERT INTO Users(name ,psw ,power ) VALUES('admin', '%2', %3);")
                               .arg(adminPsw)
                               .arg(3)});
    const QString twoColumnLogs = QStringLiteral("CREATE TABLE Logs(logtime DATETIME, logevent TEXT);");
    runScript(smsLogDbPath, {twoColumnLogs});
    runScript(smtpLogDbPath, {twoColumnLogs});
    runScript(snmpLogDbPath, {QStringLiteral("CREATE TABLE Logs(logtime DATETIME, logevent TEXT, ip TEXT, type TEXT);")});
    runScript(areaDevDbPath, areaDeviceSchema());
    runScript(eventDbPath, {CREATE_EVENTS_SQL});
    runScript(smsDbPath, {QStringLiteral("CREATE TABLE SMS(logtime DATETIME, ip TEXT, iphex UNSIGNED BIG INT, name TEXT, "
                                         "phone TEXT, eid INTEGER, status INTEGER);")});
    runScript(usmDbPath, {CREATE_E_USM_SQL});
}

QStringList Globa::areaDeviceSchema()
{
    // Area 1 is the root that normalizeAreaPath looks up by its id, and its parent 0 is what ends
    // the upward walk in getAreaPath. The table has to be created before this row is inserted.
    return {QStringLiteral("CREATE TABLE Areas(id INTEGER PRIMARY KEY AUTOINCREMENT, pid INTEGER, name TEXT, map TEXT, "
                           "px INTEGER, py INTEGER);"),
            QStringLiteral("INSERT INTO Areas(id,pid,name,map,px,py) VALUES(1,0,'Ostrel','',0,0);"),
            QStringLiteral("CREATE TABLE Devices") + QStringLiteral("(id INTEGER PRIMARY KEY AUTOINCREMENT")
                + QStringLiteral(",aid INTEGER ,px INTEGER, py INTEGER")
                + QStringLiteral(",ip TEXT, name TEXT, loca TEXT, admin TEXT, mibCode TEXT, batNum int);")};
}

void Globa::createIndexes()
{
    // The event log is never trimmed: without this index every page of the browser, which orders by
    // logtime, sorts the whole log. The table itself stays as created, so readers see the same file.
    if (!QFileInfo::exists(eventDbPath))
        return;
    // Opened only after the existence test, because opening a missing database would create an
    // empty file, and runScript would then take it for a finished one.
    MyDatabase db(eventDbPath);
    db.exeSQL(QStringLiteral("CREATE INDEX IF NOT EXISTS Events_logtime ON Events(logtime);"));
}

void Globa::createDataTable(const QString &ip)
{
    runScript(dataLogDir + ip + QStringLiteral(".db"),
              {QStringLiteral("CREATE TABLE Data( logtime DATETIME,inputnum INTEGER,inputvol TEXT,inputfreq TEXT,"
                              "outputnum INTEGER,outputvol TEXT,outputfreq TEXT,outputload TEXT,bypassnum INTEGER,"
                              "bypassvol TEXT,bypassfreq TEXT,battvol TEXT,battcurr TEXT,batttemp TEXT,battstat TEXT,"
                              "temphumi1 TEXT,temphumi2 TEXT,temphumi3 TEXT,temphumi4 TEXT);")});
}

void Globa::upgradeDatabase()
{
    {
        QSettings ini(paramPath, QSettings::IniFormat);
        // Any non-empty version ends the function, so the column checks below run once per
        // settings file.
        if (!ini.value(QStringLiteral("version"), QString()).toString().isEmpty())
            return;
        ini.setValue(QStringLiteral("version"), SCHEMA_VERSION);
    }
    if (!isDamaged(areaDevDbPath)) {
        MyDatabase db(areaDevDbPath);
        // The column list is asked first because SQLite refuses to add a column that exists.
        // Tables just made by createTables already have batNum, and name in the SMS table, so for
        // them neither statement runs.
        if (!db.getTableColumns(QStringLiteral("Devices")).contains(QStringLiteral("batNum")))
            db.exeSQL(QStringLiteral("alter table Devices add batNum int"));
    }
    {
        MyDatabase db(smsDbPath);
        if (!db.getTableColumns(QStringLiteral("SMS")).contains(QStringLiteral("name")))
            db.exeSQL(QStringLiteral("alter table SMS add name TEXT"));
    }
}
