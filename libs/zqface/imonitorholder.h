#pragma once
// The interfaces a monitor plug-in offers. A plug-in's root object implements IMonitorHolder and
// declares it with Q_INTERFACES(IMonitorHolder); the program finds it through qobject_cast (interface
// id "com.zq.IMonitorHolder").

#include "deviceunit.h"
#include "imonitorguest.h"
#include "zqpersist/ipersist.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// Builds units and carries out device commands for one plug-in.
class IUnitFactory
{
public:
    virtual ~IUnitFactory();

    // A device command (the control page's numbers and arguments) for the sub-device `target`.
    virtual void manage(IDeviceUnitPtr unit, QString target, int command, QStringList args) = 0;
    // From a list holding one EMonitorHost: the host a unit is set up with, or empty when the device is
    // not one this plug-in can monitor.
    virtual PersistPtr createHost(PersistList hosts) = 0;
    // One unit per acceptable host, set up (IP, device id, port, area, host) but not yet initialised.
    virtual QList<IDeviceUnitPtr> createUnits(PersistList hosts) = 0;
};

class IMonitorHolder
{
public:
    virtual ~IMonitorHolder();

    // Once after loading (the program passes an empty map).
    virtual void initModule(QVariantMap &params) = 0;
    // Once at the end.
    virtual void releaseModule() = 0;
    virtual QString moduleName() const = 0;
    // The plug-in's one poller; the same object on every call.
    virtual IMonitorGuest *guest() = 0;
    // The plug-in's one factory; the same object on every call.
    virtual IUnitFactory *unitFactory() = 0;
    // A new unit, not yet set up.
    virtual IDeviceUnitPtr createUnit() = 0;
    // MIB code -> protocol description of the devices this plug-in monitors.
    virtual QMap<QString, QString> protocols() const = 0;
};

#define IMonitorHolder_iid "com.zq.IMonitorHolder"
Q_DECLARE_INTERFACE(IMonitorHolder, IMonitorHolder_iid)
