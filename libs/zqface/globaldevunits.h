#pragma once

#include "deviceunit.h"

#include <QHash>
#include <QReadWriteLock>
#include <QString>

// Registry of the units being monitored, keyed by unit key (see deviceunit.h). Any thread may use it:
// every operation takes rwlocker; code reading myClientMap directly holds rwlocker for reading.
class GlobalDevUnits
{
public:
    static void clearClient();
    // Registers the unit under its key, replacing a unit registered under that key.
    static void addUnit(IDeviceUnitPtr unit);
    // Takes the unit out when it is the one registered under its key; true when it was.
    static bool removeUnit(const IDeviceUnitPtr &unit);
    static IDeviceUnitPtr getDeviceUnit(const QString &key);
    static IDeviceUnitPtr getDeviceUnitByDevId(const QString &devId);
    // The unit owning the sub-device (the device id part of the sub-device id).
    static IDeviceUnitPtr getDeviceUnitBySubDevId(const QString &subDevId);
    static int unitCount();

    static QHash<QString, IDeviceUnitPtr> myClientMap;
    static QReadWriteLock rwlocker;
};
