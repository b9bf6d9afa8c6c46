#include "globaldevunits.h"

QHash<QString, IDeviceUnitPtr> GlobalDevUnits::myClientMap;
QReadWriteLock GlobalDevUnits::rwlocker;

void GlobalDevUnits::clearClient()
{
    QHash<QString, IDeviceUnitPtr> old;
    {
        QWriteLocker lock(&rwlocker);
        old.swap(myClientMap);
    }
    // The units go (when nobody else holds them) outside the lock.
}

void GlobalDevUnits::addUnit(IDeviceUnitPtr unit)
{
    if (!unit)
        return;
    const QString key = unit->unitKey();
    IDeviceUnitPtr replaced; // let go after the lock
    QWriteLocker lock(&rwlocker);
    replaced = myClientMap.value(key);
    myClientMap.insert(key, std::move(unit));
}

bool GlobalDevUnits::removeUnit(const IDeviceUnitPtr &unit)
{
    if (!unit)
        return false;
    const QString key = unit->unitKey();
    QWriteLocker lock(&rwlocker);
    const auto it = myClientMap.find(key);
    if (it == myClientMap.end() || it.value() != unit)
        return false;
    myClientMap.erase(it);
    return true;
}

IDeviceUnitPtr GlobalDevUnits::getDeviceUnit(const QString &key)
{
    QReadLocker lock(&rwlocker);
    return myClientMap.value(key);
}

IDeviceUnitPtr GlobalDevUnits::getDeviceUnitByDevId(const QString &devId)
{
    if (devId.isEmpty())
        return IDeviceUnitPtr();
    QReadLocker lock(&rwlocker);
    // The key is the device id; a unit whose key differs is still found by its device id.
    IDeviceUnitPtr unit = myClientMap.value(devId);
    if (unit && unit->unitDevId() == devId)
        return unit;
    for (const IDeviceUnitPtr &u : qAsConst(myClientMap))
        if (u->unitDevId() == devId)
            return u;
    return IDeviceUnitPtr();
}

IDeviceUnitPtr GlobalDevUnits::getDeviceUnitBySubDevId(const QString &subDevId)
{
    return getDeviceUnitByDevId(IDeviceUnit::getDevIDBySubDev(subDevId));
}

int GlobalDevUnits::unitCount()
{
    QReadLocker lock(&rwlocker);
    return myClientMap.size();
}
