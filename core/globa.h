/*
 * Keeps the program's shared state in static members of Globa, so code reaches it through the
 * class name without holding an object. Devices and areas sit in maps of shared pointers, each map
 * with its own read-write lock. A caller that has been handed a record therefore keeps it alive
 * even after the map drops it. The path members come from a separate initialisation step, which
 * main runs before it creates its Globa object.
 */
#pragma once
// Process-wide state: settings, paths, name tables, the current user and selection, and the
// lock-guarded device and area maps.

#include "core/snmpsettings.h"
#include "devices/ups.h"
#include "notify/emailsetting.h"
#include "notify/smssetting.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QReadWriteLock>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

// One row of table Areas.
struct AreaRecord {
    int id = 0;
    // Id of the parent area; getChildAreas takes the same kind of id.
    int pid = 0;
    QString name;
    QString map;
    int px = 0;
    int py = 0;
    int viewData = 0; // belongs to the area views
};

// The "sys1".."sys10" values of param.ini.
struct SysParam {
    int sys1 = 0;  // device label mode
    int sys2 = 5;  // data sample period, minutes
    // Seconds, while sys2 is in minutes: with the defaults a sample is due every 300 s and a poll
    // every 5 s, so 60 polls fall into one sample period.
    int sys3 = 5;  // poll period, seconds
    int sys4 = 0;  // automatic login
    QString sys5;  // account of the last login
    QString sys6;  // its password, encrypted
    int sys7 = 0;  // start with the system
    // Starts at 1, unlike the other on/off values here, which start at 0.
    int sys8 = 1;  // time server
    int sys9 = 0;  // sound alarm
    int sys10 = 0; // pop-up alarm
};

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

    // Device map
    static std::shared_ptr<_UPS> getDev(int id);
    static std::shared_ptr<_UPS> getDevRecord(int id);
    static void addDev(std::shared_ptr<_UPS> record);
    static void removeDev(int id);
    static void clearDevs();
    static int devCount();
    static std::shared_ptr<_UPS> getDevByIp(const QString &ip);
    // The list is returned by value, so a caller can walk it without holding devLock; the records
    // in it are still the shared ones.
    static QList<std::shared_ptr<_UPS>> getAreaDevs(int aid);
    static QHash<QString, std::shared_ptr<_UPS>> getDevIpNames();

    // Area map
    static std::shared_ptr<AreaRecord> getArea(int id);
    static void addArea(std::shared_ptr<AreaRecord> record);
    static void removeArea(int id);
    static void clearAreas();
    static QList<std::shared_ptr<AreaRecord>> getChildAreas(int pid);
    static QMap<int, QString> getAreaPath();

    static QString normalizeAreaPath(const QString &path);
    static quint32 ipToNumber(const QString &ip);
    static QString numberToIp(quint32 number);
    // Takes the pointer itself by reference, so the function is able to put another record in the
    // caller's variable as well as change the present one.
    static void resetDevData(std::shared_ptr<_UPS> &record);

    static void initPaths();
    static void initAlarmNames();
    static void initAuthorityNames();
    static void initSelection();

    // Settings file and recipient lists
    static void LoadGlobaFromFile();
    static void SaveGlobaToFile();
    static void loadReceivers(int kind);
    static void saveReceivers(int kind);
    static void setAutoStart(bool on);
    static void setTimeServer(bool on);

    // Database files
    static void createTables();
    static void runScript(const QString &dbPath, const QStringList &statements);
    static void createDataTable(const QString &ip);
    static void upgradeDatabase();

    // Hold devLock for reading during a lookup and for writing during an insert or erase, because
    // a QMap must not change while another thread walks it.
    static QMap<int, std::shared_ptr<_UPS>> devMap;
    // The same rule applies here with areaLock.
    static QMap<int, std::shared_ptr<AreaRecord>> areaMap;
    static QReadWriteLock devLock;
    static QReadWriteLock areaLock;
    static QReadWriteLock smsLock;
    static QMap<QString, QString> protocolMap;
    static QStringList alarmNames;
    static QStringList authorityNames;

    static int curDevId;
    static QString curDevName;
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
    // Atomic, so one thread can flip the flag while another reads it with no lock held.
    static std::atomic<bool> batchAdding;
    static AboutTexts aboutTexts;

    // Only declared here; a static constant of class type such as this needs its definition in one
    // source file.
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
