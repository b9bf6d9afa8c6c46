/*
 * Loads the SNMP plug-in, starts its poller and routes its signals into the collector. start() has
 * to succeed before attach() and setPeriod(), which work through the holder it obtains. Attached
 * units are kept in a list, so that stop() can detach them before it shuts the poller down and
 * releases the module.
 */
#include "snmpcollector.h"

#include "testsupport.h"

namespace snmptest {

ModuleHarness::~ModuleHarness()
{
    stop();
}

bool ModuleHarness::start(QString *error, const std::function<void(IMonitorGuest *)> &beforeStart)
{
    MonitorEmitor::registerTypes();
    m_loader.setFileName(vtest::binDir() + "/modules/SNMPModule.so");
    m_holder = qobject_cast<IMonitorHolder *>(m_loader.instance());
    if (!m_holder) {
        *error = m_loader.errorString();
        return false;
    }
    QVariantMap params;
    m_holder->initModule(params);
    // Queued, so the slots run in the collector's own thread when its event loop turns: a test
    // that only sleeps sees nothing arrive, while waitReport() spins the loop.
    QObject::connect(&MonitorEmitor::instance, &MonitorEmitor::toPersistDevice, &m_collector, &Collector::onPersist,
                     Qt::QueuedConnection);
    QObject::connect(&MonitorEmitor::instance, &MonitorEmitor::toEvent, &m_collector, &Collector::onEvent,
                     Qt::QueuedConnection);
    QObject::connect(&MonitorEmitor::instance, &MonitorEmitor::toNoticeConnect, &m_collector, &Collector::onNotice,
                     Qt::QueuedConnection);
    IMonitorGuest *guest = m_holder->guest();
    guest->configure(2, {{"configUsmByUnit", false}});
    // Runs after configure(), so the hook can still change those settings before the poller is
    // prepared.
    if (beforeStart)
        beforeStart(guest);
    guest->prepareGuest();
    guest->start();
    return true;
}

void ModuleHarness::stop()
{
    if (!m_holder)
        return;
    detachAll();
    m_holder->guest()->stopRequestTimer();
    m_holder->guest()->shutdownGuest();
    m_holder->releaseModule();
    // Makes a second stop() do nothing, as when the destructor follows an explicit call.
    m_holder = nullptr;
}

PersistPtr ModuleHarness::makeHost(int version, const QString &ip, quint16 port)
{
    auto h = std::make_shared<EMonitorHost>();
    // Counts up before use: the first host gets "501", the next "502". findReport() tells devices
    // apart by this key.
    h->hostKey = QString::number(++m_nextDev);
    h->snmpPort = port;
    h->ip = ip;
    h->areaId = QStringLiteral("1");
    h->snmpVersion = version;
    // One retry: an agent slowed by a busy machine must not pass for a lost one.
    h->retry = 1;
    h->timeout = 1;
    h->community = QStringLiteral("kestra");
    h->devCode = QStringLiteral("0108");
    return h;
}

IDeviceUnitPtr ModuleHarness::attach(const PersistPtr &host)
{
    const QList<IDeviceUnitPtr> units = m_holder->unitFactory()->createUnits(PersistList{host});
    if (units.size() != 1)
        return IDeviceUnitPtr();
    IDeviceUnitPtr unit = units.first();
    unit->initUnit();
    GlobalDevUnits::addUnit(unit);
    m_holder->guest()->attachUnit(unit);
    m_units << unit;
    return unit;
}

void ModuleHarness::detachAll()
{
    for (const IDeviceUnitPtr &u : qAsConst(m_units))
        m_holder->guest()->detachUnit(u);
    m_units.clear();
}

void ModuleHarness::setPeriod(int seconds)
{
    IMonitorGuest::updatePollConfig(seconds, 0, 0, 0);
    m_holder->guest()->startRequestTimer();
}

} // namespace snmptest
