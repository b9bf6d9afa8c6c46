#pragma once
// The "SNMPModule" monitor plug-in: UPS network cards and their sensor modules over SNMP v1, v2c and v3.

#include "snmppoller.h"
#include "zqface/zqface.h"

#include <QObject>

class SnmpUnitFactory : public IUnitFactory
{
public:
    explicit SnmpUnitFactory(SnmpPoller *poller) : m_poller(poller) {}

    void manage(IDeviceUnitPtr unit, QString target, int command, QStringList args) override;
    PersistPtr createHost(PersistList hosts) override;
    QList<IDeviceUnitPtr> createUnits(PersistList hosts) override;

    // Whether a host is one this plug-in monitors (an IPv4 agent with a device code it serves).
    static bool acceptsHost(const PersistPtr &host);

private:
    SnmpPoller *m_poller;
};

class SnmpMonitorHolder : public QObject, public IMonitorHolder
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID IMonitorHolder_iid FILE "snmpmodule.json")
    Q_INTERFACES(IMonitorHolder)
public:
    SnmpMonitorHolder();
    ~SnmpMonitorHolder() override;

    void initModule(QVariantMap &params) override;
    void releaseModule() override;
    QString moduleName() const override;
    IMonitorGuest *guest() override;
    IUnitFactory *unitFactory() override;
    IDeviceUnitPtr createUnit() override;
    QMap<QString, QString> protocols() const override;

private:
    SnmpPoller m_poller;
    SnmpUnitFactory m_factory;
};
