/*
 * Keeps a device's settings, its link state and one shared status object per sub-device, which
 * holds the pending alarm codes. A unit guards its fields and status map with one mutex, and each
 * status guards its alarms with its own, so a status stays usable after the unit's lock is
 * released. Sub-device ids are split and built by the static helpers, which take no lock. The
 * device id must be set before statuses are requested, because ids are checked against it.
 */
#include "deviceunit.h"

#include "zqpersist/entities.h"

#include <QMutexLocker>
#include <QStringList>

#include <algorithm>

DeviceStatus::DeviceStatus(const QString &subDevId) : m_subDevId(subDevId) {}

// Test and insert happen under one lock, so when two threads report the same code at once only one
// of them gets true.
bool DeviceStatus::addAlarm(int code)
{
    QMutexLocker lock(&m_mutex);
    if (m_alarms.contains(code))
        return false;
    m_alarms.insert(code);
    return true;
}

void DeviceStatus::deleteAlarm(int code)
{
    QMutexLocker lock(&m_mutex);
    m_alarms.remove(code);
}

bool DeviceStatus::hasAlarm(int code) const
{
    QMutexLocker lock(&m_mutex);
    return m_alarms.contains(code);
}

QList<int> DeviceStatus::alarms() const
{
    QMutexLocker lock(&m_mutex);
    QList<int> codes = m_alarms.values();
    // QSet has no defined order; sorting gives callers a stable, ascending list.
    std::sort(codes.begin(), codes.end());
    return codes;
}

std::atomic<int> IDeviceUnit::devIDType{0};

namespace {

// The three parts of a well-formed sub-device id, or an empty list.
QStringList subDevParts(const QString &subDevId)
{
    // "12:7:003" splits into "12", "7" and "003", while a bare device id such as "12" has one part
    // and counts as malformed. The middle part is not checked here.
    const QStringList parts = subDevId.split(QLatin1Char(':'));
    if (parts.size() != 3 || parts.at(0).isEmpty() || parts.at(2).size() != 3)
        return QStringList();
    return parts;
}

} // namespace

QString IDeviceUnit::getDevIDBySubDev(const QString &subDevId)
{
    const QStringList parts = subDevParts(subDevId);
    return parts.isEmpty() ? QString() : parts.at(0);
}

int IDeviceUnit::getDevType(const QString &subDevId)
{
    const QStringList parts = subDevParts(subDevId);
    // toInt gives 0 for a type that is not a number, the same result as for a malformed id.
    return parts.isEmpty() ? 0 : parts.at(1).toInt();
}

QString IDeviceUnit::makeSubDevId(const QString &devId, int devType, int number)
{
    // The number is padded to three digits, so 3 becomes "003". It must stay within 0 to 999: a
    // fourth digit makes an id that subDevParts rejects.
    return QStringLiteral("%1:%2:%3").arg(devId).arg(devType).arg(number, 3, 10, QLatin1Char('0'));
}

IDeviceUnit::IDeviceUnit() = default;
IDeviceUnit::~IDeviceUnit() = default;

void IDeviceUnit::initUnit()
{
    const QString devId = unitDevId();
    if (!devId.isEmpty())
        subDevStatus(devId);
}

void IDeviceUnit::setDevId(const QString &devId)
{
    QMutexLocker lock(&m_mutex);
    m_devId = devId;
}

void IDeviceUnit::setIp(const QString &ip)
{
    QMutexLocker lock(&m_mutex);
    m_ip = ip;
}

void IDeviceUnit::setPort(const quint16 &port)
{
    QMutexLocker lock(&m_mutex);
    m_port = port;
}

void IDeviceUnit::setAreaId(const QString &areaId)
{
    QMutexLocker lock(&m_mutex);
    m_areaId = areaId;
}

void IDeviceUnit::setHost(PersistPtr host)
{
    QMutexLocker lock(&m_mutex);
    m_host = std::move(host);
}

QString IDeviceUnit::unitIp() const
{
    QMutexLocker lock(&m_mutex);
    return m_ip;
}

QString IDeviceUnit::unitDevId() const
{
    QMutexLocker lock(&m_mutex);
    return m_devId;
}

quint16 IDeviceUnit::unitPort() const
{
    QMutexLocker lock(&m_mutex);
    return m_port;
}

QString IDeviceUnit::unitAreaId() const
{
    QMutexLocker lock(&m_mutex);
    return m_areaId;
}

PersistPtr IDeviceUnit::unitHost() const
{
    QMutexLocker lock(&m_mutex);
    return m_host;
}

QString IDeviceUnit::unitKey() const
{
    return unitDevId();
}

QString IDeviceUnit::commandTarget(int devType, int number) const
{
    return makeSubDevId(unitDevId(), devType, number);
}

DeviceStatusPtr IDeviceUnit::subDevStatus(const QString &subDevId)
{
    // The mutex is not recursive, so code below reads m_devId directly; calling unitDevId() here
    // would deadlock.
    QMutexLocker lock(&m_mutex);
    // The unit's own entry is keyed by its device id; every other entry must be one of its sub-devices.
    if (subDevId.isEmpty() || (subDevId != m_devId && getDevIDBySubDev(subDevId) != m_devId))
        return DeviceStatusPtr();
    // This reference points into the hash and is valid only while the lock is held and nothing
    // else is inserted. Foreign ids have returned already, so no empty entry is left behind for
    // them.
    DeviceStatusPtr &status = m_subUnits[subDevId];
    if (!status)
        status = std::make_shared<DeviceStatus>(subDevId);
    return status;
}

QHash<QString, DeviceStatusPtr> IDeviceUnit::subUnits() const
{
    // The map is a snapshot, but its status pointers are shared, so alarm changes show through it.
    QMutexLocker lock(&m_mutex);
    return m_subUnits;
}

void IDeviceUnit::removeSubUnit(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    m_subUnits.remove(key);
}

int IDeviceUnit::linkState() const
{
    // The lock protects the pointer, which takeOverState can replace. The number is atomic because
    // two units with different mutexes may share it.
    QMutexLocker lock(&m_mutex);
    return m_link->load();
}

void IDeviceUnit::setLinkState(int state)
{
    QMutexLocker lock(&m_mutex);
    m_link->store(state);
}

void IDeviceUnit::takeOverState(const IDeviceUnit &previous)
{
    if (&previous == this)
        return;
    std::shared_ptr<std::atomic<int>> link;
    QHash<QString, DeviceStatusPtr> statuses;
    QString previousId;
    {
        // The old unit's fields are copied out and its mutex released before this unit's is taken.
        // The two are never held together, so units taking over from each other cannot deadlock.
        QMutexLocker lock(&previous.m_mutex);
        link = previous.m_link;
        statuses = previous.m_subUnits;
        previousId = previous.m_devId;
    }
    QMutexLocker lock(&m_mutex);
    if (previousId == m_devId) {
        m_link = link;
        for (auto it = statuses.cbegin(); it != statuses.cend(); ++it)
            if (it.key() == m_devId || getDevIDBySubDev(it.key()) == m_devId)
                m_subUnits.insert(it.key(), it.value());
        return;
    }
    // The same device under another id: copies under this id's keys. Whatever the old unit still reports
    // is booked to an id that no longer has a record, so it must not change what this unit knows.
    m_link = std::make_shared<std::atomic<int>>(link->load());
    for (auto it = statuses.cbegin(); it != statuses.cend(); ++it) {
        // Moving from device 12 to 15, "12" becomes "15" and "12:7:003" becomes "15:7:003": type 7
        // is kept and the last three characters are read as number 3.
        QString key;
        if (it.key() == previousId)
            key = m_devId;
        else if (getDevIDBySubDev(it.key()) == previousId)
            key = makeSubDevId(m_devId, getDevType(it.key()), it.key().right(3).toInt());
        else
            continue;
        auto status = std::make_shared<DeviceStatus>(key);
        for (const int code : it.value()->alarms())
            status->addAlarm(code);
        m_subUnits.insert(key, status);
    }
}

bool IDeviceUnit::setUpFromHost(const PersistPtr &host)
{
    // A null host or another kind of entity fails here, before any setter runs, so the unit stays
    // unchanged.
    const auto *h = host ? dynamic_cast<const EMonitorHost *>(host->self()) : nullptr;
    if (!h)
        return false;
    // Each setter locks for itself, so the mutex must not be held across these calls.
    setIp(h->ip);
    setDevId(h->hostKey);
    setPort(h->snmpPort);
    setAreaId(h->areaId);
    setHost(host);
    return true;
}
