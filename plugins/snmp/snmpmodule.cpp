#include "snmpmodule.h"

#include "snmpsession.h"
#include "zqpersist/entities.h"

#include <QHostAddress>
#include <QtDebug>

#include <sys/resource.h>

namespace {

const QString moduleNameText = QStringLiteral("SNMPModule");
// UPS network cards speaking the standard UPS-MIB. Other device codes describe agents whose values need
// another reading (per-cell battery voltages and the like) and are left to the plug-ins that know them.
const QString upsMibCode = QStringLiteral("0108");

// One UDP socket per monitored agent: a full installation needs more descriptors than the usual soft
// limit of 1024, so take what the hard limit allows.
void raiseDescriptorLimit()
{
    struct rlimit lim {};
    if (getrlimit(RLIMIT_NOFILE, &lim) != 0 || lim.rlim_cur >= lim.rlim_max)
        return;
    const rlim_t wanted = lim.rlim_max == RLIM_INFINITY ? 65536 : qMin<rlim_t>(lim.rlim_max, 65536);
    if (wanted <= lim.rlim_cur)
        return;
    lim.rlim_cur = wanted;
    if (setrlimit(RLIMIT_NOFILE, &lim) != 0)
        qWarning() << "SNMPModule: cannot raise the open-file limit; large installations may run out of sockets";
}

} // namespace

void SnmpUnitFactory::manage(IDeviceUnitPtr unit, QString target, int command, QStringList args)
{
    m_poller->manageUnit(unit, target, command, args);
}

bool SnmpUnitFactory::acceptsHost(const PersistPtr &host)
{
    const auto *h = host ? dynamic_cast<const EMonitorHost *>(host->self()) : nullptr;
    if (!h || h->hostKey.value().isEmpty())
        return false;
    QHostAddress address;
    // Qt, too, reads an octet with a leading zero as octal.
    if (!address.setAddress(snmpmod::plainIpv4(h->ip.value())) || address.protocol() != QAbstractSocket::IPv4Protocol)
        return false;
    const QString code = h->devCode.value().trimmed();
    return code.isEmpty() || code == upsMibCode;
}

PersistPtr SnmpUnitFactory::createHost(PersistList hosts)
{
    for (const PersistPtr &host : hosts)
        if (acceptsHost(host))
            return host;
    if (!hosts.isEmpty())
        qInfo() << "SNMPModule: device not served (address or device code)";
    return PersistPtr();
}

QList<IDeviceUnitPtr> SnmpUnitFactory::createUnits(PersistList hosts)
{
    QList<IDeviceUnitPtr> units;
    for (const PersistPtr &host : hosts) {
        if (!acceptsHost(host))
            continue;
        auto unit = std::make_shared<IDeviceUnit>();
        if (unit->setUpFromHost(host))
            units << unit;
    }
    return units;
}

SnmpMonitorHolder::SnmpMonitorHolder() : m_factory(&m_poller) {}

SnmpMonitorHolder::~SnmpMonitorHolder()
{
    releaseModule();
}

void SnmpMonitorHolder::initModule(QVariantMap &params)
{
    raiseDescriptorLimit();
    // "workDir": a folder of the host's own, private to it, that the plug-in may fill.
    snmpmod::initNetSnmp(params.value(QStringLiteral("workDir")).toString());
}

void SnmpMonitorHolder::releaseModule()
{
    if (m_poller.isRunning()) {
        m_poller.stopRequestTimer();
        m_poller.shutdownGuest();
    }
}

QString SnmpMonitorHolder::moduleName() const
{
    return moduleNameText;
}

IMonitorGuest *SnmpMonitorHolder::guest()
{
    return &m_poller;
}

IUnitFactory *SnmpMonitorHolder::unitFactory()
{
    return &m_factory;
}

IDeviceUnitPtr SnmpMonitorHolder::createUnit()
{
    return std::make_shared<IDeviceUnit>();
}

QMap<QString, QString> SnmpMonitorHolder::protocols() const
{
    return {{upsMibCode, QStringLiteral("UPS-MIB (RFC 1628) over SNMP")}};
}
