#pragma once
// Process-wide state: settings, paths, name tables, the current user and selection, and the
// lock-guarded device and area maps.

#include "core/records/arearecord.h"
#include "core/records/emailsetting.h"
#include "core/records/smssetting.h"
#include "core/records/snmpsettings.h"
#include "core/records/sysparam.h"
#include "core/records/ups.h"
#include "core/state/lockedmap.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QReadWriteLock>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

struct AboutTexts {
    QString company;
    QString address;
    QString tel;
    QString version;
    QString copyright;
    QString url;
};

class Globa : public QObject
{
    Q_OBJECT
public:
    explicit Globa(QObject *parent = nullptr);
    ~Globa() override;

    // Every access to the maps goes through these, under the map's lock.
    static LockedMap<_UPS> devices() { return LockedMap<_UPS>(devMap, devLock); }
    static LockedMap<AreaRecord> areas() { return LockedMap<AreaRecord>(areaMap, areaLock); }

    // Device map
    static std::shared_ptr<_UPS> getDev(int id) { return devices().value(id); }
    static std::shared_ptr<_UPS> getDevRecord(int id) { return getDev(id); }
    static void addDev(std::shared_ptr<_UPS> record) { devices().insert(record); }
    static void removeDev(int id) { devices().remove(id); }
    static void clearDevs() { devices().clear(); }
    static int devCount() { return devices().size(); }
    static std::shared_ptr<_UPS> getDevByIp(const QString &ip);
    static QList<std::shared_ptr<_UPS>> getAreaDevs(int aid);
    static QHash<QString, std::shared_ptr<_UPS>> getDevIpNames();

    // Area map
    static std::shared_ptr<AreaRecord> getArea(int id) { return areas().value(id); }
    static void addArea(std::shared_ptr<AreaRecord> record) { areas().insert(record); }
    static void removeArea(int id) { areas().remove(id); }
    static void clearAreas() { areas().clear(); }
    static QList<std::shared_ptr<AreaRecord>> getChildAreas(int pid);
    static QMap<int, QString> getAreaPath();

    static QString normalizeAreaPath(const QString &path);
    static quint32 ipToNumber(const QString &ip);
    static QString numberToIp(quint32 number);
    static void resetDevData(std::shared_ptr<_UPS> &record);

    static void initPaths();
    // The first of the data folder and its folders (Real/, Real/log/, datalog/, Map/) that cannot be
    // listed or written in, with the reason: {folder, reason}; both empty when all of them serve.
    static QPair<QString, QString> unusableFolder();
    static void initAlarmNames();
    static void initAuthorityNames();
    static void initSelection();

    // Settings file and recipient lists
    static void LoadGlobaFromFile();
    // Writes "param.ini", except after a settings import: the imported file waits for the next start
    // and no quit road writes the running settings over it.
    static void SaveGlobaToFile();
    // What a settings dialog calls on OK: the operator's own change is saved, also over an import.
    static void saveAcceptedSettings();
    static void loadReceivers(int kind);
    static void saveReceivers(int kind);
    static void setAutoStart(bool on);
    static void setTimeServer(bool on);

    // A data file found unusable at start. It is never written over; the operator is told.
    struct DamagedFile {
        QString path;
        QString reason;
        QString backup; // the copy kept by the last device import, when there is one
    };
    // Checks "area_device.db", "user.db" and the key file. A missing or empty one counts as damaged
    // unless the data folder is new (none of the three existed before this start).
    static void checkDataFiles(bool folderIsNew);
    static bool dataFolderIsNew();
    static QList<DamagedFile> damagedFiles();
    static bool isDamaged(const QString &path);
    static void clearDamaged(const QString &path);
    // One line per damaged file, for the operator.
    static QString damageText();

    // Database files
    static void createTables();
    // The statements that make "area_device.db": the Areas table, its root row, the Devices table.
    static QStringList areaDeviceSchema();
    static void createIndexes();
    static void runScript(const QString &dbPath, const QStringList &statements);
    static void createDataTable(const QString &ip);
    static void upgradeDatabase();

    static QMap<int, std::shared_ptr<_UPS>> devMap;
    static QMap<int, std::shared_ptr<AreaRecord>> areaMap;
    static QReadWriteLock devLock;
    static QReadWriteLock areaLock;
    static QReadWriteLock smsLock;
    // Guards emailSetting: the dialogs write it in the GUI thread while the mail thread copies it.
    static QReadWriteLock emailLock;
    static QMap<QString, QString> protocolMap;
    static QStringList alarmNames;
    static QStringList authorityNames;

    static int curDevId;
    static QString curDevName;
    static QString curDevIp;
    static QString curDevStatusText;
    static int curDevCommState;
    static int curAreaId;
    static QString curAreaName;
    static int devTotal;
    static int devAbnormal;
    static int viewMode;
    static int curUserId;
    static int curUserPower;
    static QString curUserName;
    static QString curUserAuthority;
    static int language;
    static int runSeconds;
    static std::atomic<bool> batchAdding;
    // Set by a successful settings import; cleared by saveAcceptedSettings.
    static std::atomic<bool> settingsImported;
    static AboutTexts aboutTexts;

    static const QColor colorBlack;
    static const QColor colorAlarm;

    static SysParam sysParam;
    static int displayTree;
    static QByteArray tableHeaderState;
    static QByteArray dataLogHeaderState;
    static SMSSetting smsSettings;
    static EmailSetting emailSetting;
    static SnmpSettings snmpSettings;

    static QString dataDir;
    static QString paramPath;
    static QString smtpUsersPath;
    static QString smsUsersPath;
    static QString usmDbPath;
    static QString smsDbPath;
    static QString eventDbPath;
    static QString dataLogDir;
    static QString tmpDbPath;
    static QString userDbPath;
    static QString areaDevDbPath;
    static QString smsLogDbPath;
    static QString smtpLogDbPath;
    static QString snmpLogDbPath;
    static QString mapDir;
};
