#pragma once
// One monitored device as the framework sees it, and the status of its sub-devices.
//
// Identifiers used throughout the framework:
// - Device id: the decimal Devices id of the device ("12").
// - Unit key: the device id. A unit rebuilt for the same device therefore has the same key, and the
//   registry holds at most one unit per device.
// - Sub-device id: "<device id>:<type>:<nnn>", for example "12:1:001" for the UPS of device 12 and
//   "12:7:003" for its sensor module 3. The type is 1 for the UPS, 7 for a temperature and humidity
//   module; nnn is the sub-device number in three digits (the UPS is number 1, modules are 1 to 4), so
//   the last three characters give the module number.

#include "zqpersist/ipersist.h"

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QMutex>
#include <QSet>
#include <QString>

#include <atomic>
#include <memory>

// What one sub-device has reported and not yet withdrawn: the codes of its pending alarms.
class DeviceStatus
{
public:
    explicit DeviceStatus(const QString &subDevId = QString());

    QString subDevId() const { return m_subDevId; }
    // Marks an alarm pending; true when it was not pending before.
    bool addAlarm(int code);
    // Drops a pending alarm (the event side does this when a newer event supersedes it).
    void deleteAlarm(int code);
    bool hasAlarm(int code) const;
    QList<int> alarms() const;

private:
    const QString m_subDevId;
    mutable QMutex m_mutex;
    QSet<int> m_alarms;
};

using DeviceStatusPtr = std::shared_ptr<DeviceStatus>;

class IDeviceUnit
{
public:
    enum DeviceType { UpsDevice = 1, SensorDevice = 7 };

    // How device ids are formed; the program sets 1 (decimal Devices ids) before any unit exists.
    static std::atomic<int> devIDType;
    // The device id of the unit owning a sub-device; empty for a malformed id.
    static QString getDevIDBySubDev(const QString &subDevId);
    // 1 UPS, 7 sensor module, 0 for a malformed id.
    static int getDevType(const QString &subDevId);
    static QString makeSubDevId(const QString &devId, int devType, int number);

    IDeviceUnit();
    virtual ~IDeviceUnit();
    IDeviceUnit(const IDeviceUnit &) = delete;
    IDeviceUnit &operator=(const IDeviceUnit &) = delete;

    // Ready to be polled: makes the unit's own status entry (keyed by its device id).
    virtual void initUnit();
    virtual void setDevId(const QString &devId);
    virtual void setIp(const QString &ip);
    virtual void setPort(const quint16 &port);
    virtual void setAreaId(const QString &areaId);
    // The host entity (an EMonitorHost) the unit was built from.
    virtual void setHost(PersistPtr host);
    virtual QString unitIp() const;
    virtual QString unitDevId() const;
    virtual quint16 unitPort() const;
    virtual QString unitAreaId() const;
    virtual PersistPtr unitHost() const;
    virtual QString unitKey() const;
    // The sub-device a command goes to: type and number as in the sub-device id.
    virtual QString commandTarget(int devType, int number) const;
    // The status of one sub-device of this unit, made on first use; empty for an id of another device.
    virtual DeviceStatusPtr subDevStatus(const QString &subDevId);
    // Every status entry, keyed by sub-device id (the unit's own entry by its device id).
    virtual QHash<QString, DeviceStatusPtr> subUnits() const;
    virtual void removeSubUnit(const QString &key);

    // What the poller last announced of the agent: -1 nothing yet, 0 lost, 1 answering.
    int linkState() const;
    void setLinkState(int state);
    // Goes on where a unit of the same device left off: shares its link state and its pending alarms,
    // so a unit rebuilt with new settings neither announces the link again nor raises a standing alarm
    // anew (and what the old unit still reports before it is dropped counts for both). A unit of the
    // same address under another device id hands over copies, moved to this unit's sub-device ids.
    void takeOverState(const IDeviceUnit &previous);

    // Sets IP, device id, port, area id and host from a host entity (an EMonitorHost); false when the
    // entity is not one. For plug-in factories that build units from hosts.
    bool setUpFromHost(const PersistPtr &host);

    // Index of the holder whose poller polls this unit; kept by the controller.
    int holderIndex = -1;

private:
    mutable QMutex m_mutex;
    QString m_devId;
    QString m_ip;
    quint16 m_port = 0;
    QString m_areaId;
    PersistPtr m_host;
    QHash<QString, DeviceStatusPtr> m_subUnits;
    std::shared_ptr<std::atomic<int>> m_link = std::make_shared<std::atomic<int>>(-1);
};

using IDeviceUnitPtr = std::shared_ptr<IDeviceUnit>;
Q_DECLARE_METATYPE(IDeviceUnitPtr)
