#pragma once
// What a test may ask of a test monitor plug-in beyond the monitor interfaces. The plug-in's root object
// implements both; a test reaches it through QPluginLoader on the same file.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class ITestProbe
{
public:
    virtual ~ITestProbe() = default;

    // What the poller reports for a device at each poll, as one report list built inside the plug-in:
    //   "status", "descr", "contact", "location"   -> an EMonitorHost keyed by the device id
    //   "upsInfo" (4 texts)                         -> an EUps of sub-device <id>:1:001
    //   "ups" (map slot number -> value)            -> an UpsCurrentData of sub-device <id>:1:001
    //   "sensors" (list of maps: number, present, comm, temperature, humidity, alarms (list of 4))
    //                                               -> an ETempHumi and a TempHumiCurrentData per module
    virtual void setReport(const QString &devId, const QVariantMap &script) = 0;
    virtual void clearReports() = 0;
    // Devices whose hosts the factory refuses (createHost gives nothing, createUnits skips them).
    virtual void setRejectedHosts(const QStringList &devIds) = 0;
    // createUnits gives two units per host (same key).
    virtual void setDuplicateUnits(bool on) = 0;
    // detachUnit leaves the unit in the registry, as a framework that only stops polling would.
    virtual void setKeepRegisteredOnDetach(bool on) = 0;
    // Runs at the start of the poller's shutdownGuest.
    virtual void setShutdownHook(std::function<void()> hook) = 0;
    virtual int pollCount() const = 0;
};

#define ITestProbe_iid "com.vardello.test.ITestProbe"
Q_DECLARE_INTERFACE(ITestProbe, ITestProbe_iid)
