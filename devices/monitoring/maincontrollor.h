#pragma once
// The device-monitoring controller: loads the monitor plug-ins, configures and starts their pollers, keeps
// one registered unit per monitored device on the poller of the plug-in that owns it, and copies the
// pollers' reports into the device records. Constructed in the GUI thread (the plug-ins load there), then
// moved to a thread of its own; its slots are reached through queued connections from zodarovUdeviv.

#include "zqface/zqface.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <atomic>

class MainControllor : public QObject
{
    Q_OBJECT
public:
    explicit MainControllor(QObject *parent = nullptr);
    ~MainControllor() override;

    // File-name filter of the plug-in files: the platform's shared-library suffix.
    static QString moduleFileFilter();

    // The loaded plug-ins in load order (the position is the holder index).
    QList<IMonitorHolder *> loadedHolders() const;

public slots:
    void init();
    void disableDev(int devId);
    void updateDev(int devId);
    // Also called directly from the GUI thread.
    void updatePollConfig(int pollSeconds);
    void handleDevManage(int devId, int command, QStringList args);
    void configGuest(QString moduleName, int command, QVariantMap settings);
    void loadGlobalDev();
    void clearDev();
    void finish();
    void start();
    void stop();
    void handlePersist(PersistList list);

private:
    void loadMonitorModules();
    int findHolderForDevice(const QString &devId);
    void createDeviceUnit(PersistPtr host, const QString &ip, quint16 port, const QString &devId,
                          const QString &areaId, int holderIndex);
    void loadUsmUsers();
    // Registers a unit made for one device on the poller of its holder, replacing the registered unit
    // with the same key.
    void registerUnit(const IDeviceUnitPtr &unit, int holderIndex);
    // A copy of the unit registry, and the detaching of units from their pollers.
    static QHash<QString, IDeviceUnitPtr> registeredUnits();
    void detachUnits(const QHash<QString, IDeviceUnitPtr> &units);
    // The unit a rebuilt unit goes on from: the device's previous unit when it polled the same address.
    static IDeviceUnitPtr predecessorAt(const IDeviceUnitPtr &unit, const QString &ip);

    // The holder at an index, or null when the index is outside the list.
    IMonitorHolder *holderAt(int index) const;
    // The poller that polls a unit (the guest of the holder at its holder index), or null.
    IMonitorGuest *guestOf(const IDeviceUnitPtr &unit) const;

    // Filled at construction, emptied by finish; updatePollConfig reads it from the GUI thread.
    mutable QMutex holdersMutex;
    QList<IMonitorHolder *> holders;
    std::atomic<bool> stopping{false};
};
