/*
 * Plug-ins found at construction form the holders list, and a holder's position in it is the index
 * that units store to find their poller again. Loading turns device records into host entities,
 * lets the plug-in's factory build units from them, and attaches each unit to its poller. Reports
 * travel back as a queued signal that ends in handlePersist. The steps depend on order: pollers
 * are configured and started before units are attached, and they are stopped before the plug-ins
 * are released. The holders list is guarded by holdersMutex, which is not held while units are
 * built or attached.
 */
#include "devices/monitoring/maincontrollor.h"

#include "core/state/common.h"
#include "core/state/globa.h"
#include "core/state/mydatabase.h"
#include "devices/monitoring/devicepersist.h"
#include "zqpersist/entities.h"
#include "zqutil/pathconfig.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QPluginLoader>
#include <QReadLocker>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVector>

MainControllor::MainControllor(QObject *parent) : QObject(parent)
{
    IDeviceUnit::devIDType = 1;
    // Queued, so the slot runs from the event loop of the thread this object lives in, also after
    // it has been moved, and not in the emitting thread.
    connect(&MonitorEmitor::instance, &MonitorEmitor::toPersistDevice, this, &MainControllor::handlePersist,
            Qt::QueuedConnection);
    loadMonitorModules();
}

MainControllor::~MainControllor()
{
    // Harmless after an earlier finish: the holders list is then empty, so no plug-in is released
    // twice.
    finish();
}

QString MainControllor::moduleFileFilter()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("*.dll");
#elif defined(Q_OS_DARWIN)
    return QStringLiteral("*.dylib");
#else
    return QStringLiteral("*.so");
#endif
}

QList<IMonitorHolder *> MainControllor::loadedHolders() const
{
    // The lock covers only the copying of the list. Callers can then loop and call into plug-ins
    // without it, but the pointers are good only until finish releases the modules.
    QMutexLocker lock(&holdersMutex);
    return holders;
}

IMonitorHolder *MainControllor::holderAt(int index) const
{
    QMutexLocker lock(&holdersMutex);
    // The range check lets callers pass on the -1 of findHolderForDevice and test just the
    // pointer.
    return index >= 0 && index < holders.size() ? holders.at(index) : nullptr;
}

IMonitorGuest *MainControllor::guestOf(const IDeviceUnitPtr &unit) const
{
    // The poller is looked up anew through the stored index, so once finish has emptied the list a
    // unit yields null instead of a stale pointer.
    IMonitorHolder *holder = unit ? holderAt(unit->holderIndex) : nullptr;
    return holder ? holder->guest() : nullptr;
}

void MainControllor::loadMonitorModules()
{
    // Cleared first because the pairs are united below, which would add to old entries rather than
    // overwrite them.
    Globa::protocolMap.clear();
    const QDir dir(PathConfig::getModuleDir());
    // Unsorted: the plug-ins load in the file system's order.
    const QFileInfoList files = dir.entryInfoList(QStringList{moduleFileFilter()}, QDir::Files, QDir::Unsorted);
    for (const QFileInfo &file : files) {
        // The plug-in stays loaded when the loader goes.
        QPluginLoader loader(file.absoluteFilePath());
        QObject *root = loader.instance();
        if (!root) {
            qWarning().noquote() << QStringLiteral("Load monitor module %1 failed!").arg(file.fileName())
                                 << loader.errorString();
            return;
        }
        auto *holder = qobject_cast<IMonitorHolder *>(root);
        if (!holder) {
            qWarning().noquote() << QStringLiteral("Cast monitor module %1 failed!").arg(file.fileName());
            return;
        }
        {
            // Locked for the append alone, so the plug-in's own set-up runs without the mutex. The
            // position taken here becomes the holder index and must not change while units refer
            // to it.
            QMutexLocker lock(&holdersMutex);
            holders.append(holder);
        }
        // The plug-in's working files stay in the owner-only data folder, under one fixed name.
        QVariantMap params{{QStringLiteral("workDir"), Globa::dataDir + file.completeBaseName()}};
        // completeBaseName drops only the last suffix: "a.b.so" gives "a.b". The name is joined to
        // dataDir without adding a separator.
        holder->initModule(params);
        qInfo().noquote() << QStringLiteral("Load %1").arg(file.fileName());
        // Every pair is kept: a MIB code that two plug-ins report is listed once per plug-in.
        const QMap<QString, QString> protocols = holder->protocols();
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        Globa::protocolMap.unite(protocols);
        QT_WARNING_POP
    }
}

void MainControllor::init()
{
    start();
    stopping = false;
}

void MainControllor::start()
{
    // The interval is set and the pollers are running before loadGlobalDev attaches the first
    // units.
    GlobalDevUnits::clearClient();
    IMonitorGuest::updatePollConfig(Globa::sysParam.sys3, 0, 0, 0);
    loadUsmUsers();
    loadGlobalDev();
}

// Besides loading users, this prepares and starts the guest of each holder. If the user database
// cannot be opened or queried, the SNMP poller still starts, just without users from it.
void MainControllor::loadUsmUsers()
{
    for (IMonitorHolder *holder : loadedHolders()) {
        IMonitorGuest *guest = holder->guest();
        if (!guest)
            continue;
        const bool snmpHolder = holder->moduleName() == SNMP_MODULE_NAME;
        // For the SNMP plug-in this setting goes in before prepareGuest, and the users follow
        // after it but before the thread starts.
        if (snmpHolder)
            guest->configure(2, QVariantMap{{USM_CONFIG_KEY, QVariant(false)}});
        guest->prepareGuest();
        if (snmpHolder) {
            MyDatabase db(Globa::usmDbPath);
            if (db.isOpen()) {
                QSqlQuery query(QSqlDatabase::database(db.getConnectionName(), true));
                EUsm user;
                if (query.exec(user.getSelectSQL())) {
                    while (query.next()) {
                        user.fectchByQuery(query);
                        guest->configure(0, namedVarsToMap(user));
                    }
                }
            }
        }
        guest->start(QThread::InheritPriority);
        // Follows start because guests that are not running are skipped. It reaches all guests
        // started so far, so with three guests the first gets startRequestTimer three times during
        // this loop.
        updatePollConfig(Globa::sysParam.sys3);
    }
}

void MainControllor::updatePollConfig(int pollSeconds)
{
    IMonitorGuest::updatePollConfig(pollSeconds, 0, 0, 0);
    {
        // Held throughout, so that finish cannot release the plug-ins under a call from the GUI thread.
        QMutexLocker lock(&holdersMutex);
        // The mutex is not recursive: calling loadedHolders, holderAt or guestOf inside this loop
        // would deadlock.
        for (IMonitorHolder *holder : qAsConst(holders)) {
            IMonitorGuest *guest = holder->guest();
            if (guest && guest->isRunning())
                guest->startRequestTimer();
        }
    }
    qInfo() << "Update poll interval.";
}

int MainControllor::findHolderForDevice(const QString &devId)
{
    // The id serves only the warning. Each device goes to the first holder with the SNMP module
    // name, and its position is the index later stored in the unit.
    const QList<IMonitorHolder *> list = loadedHolders();
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i)->moduleName() == SNMP_MODULE_NAME)
            return i;
    qWarning().noquote() << QStringLiteral("No holder for dev: %1").arg(devId);
    return -1;
}

void MainControllor::clearDev()
{
    detachUnits(registeredUnits());
}

QHash<QString, IDeviceUnitPtr> MainControllor::registeredUnits()
{
    // The read lock ends with the copy, so it is no longer held when callers walk the units and
    // call their pollers.
    QReadLocker lock(&GlobalDevUnits::rwlocker);
    return GlobalDevUnits::myClientMap;
}

void MainControllor::detachUnits(const QHash<QString, IDeviceUnitPtr> &units)
{
    for (const IDeviceUnitPtr &unit : units)
        if (IMonitorGuest *guest = guestOf(unit))
            guest->detachUnit(unit);
}

void MainControllor::loadGlobalDev()
{
    // A device that keeps its address goes on from what its unit knew (the agent's link, the alarms
    // standing) and keeps its record's live part: a reload of the settings must neither raise a standing
    // alarm again nor drop one that still holds. The address decides, whatever id an imported list gives
    // the device: one device per address.
    const QHash<QString, IDeviceUnitPtr> previous = registeredUnits();
    // The copy is taken before detaching because the new units below still read their state from
    // the old ones.
    detachUnits(previous);
    QHash<QString, IDeviceUnitPtr> previousAt;
    for (const IDeviceUnitPtr &unit : previous)
        if (unit)
            previousAt.insert(unit->unitIp(), unit);
    const auto predecessor = [&previousAt](const QString &ip) { return predecessorAt(previousAt.value(ip), ip); };
    const QList<IMonitorHolder *> list = loadedHolders();
    // One host list per holder, at the same index, so that each factory receives just the devices
    // of its own plug-in.
    QVector<PersistList> hosts(list.size());
    const QMap<int, std::shared_ptr<_UPS>> devs = Globa::devices().snapshot();
    const SnmpSettings snmp = Globa::snmpSettings;
    for (std::shared_ptr<_UPS> record : qAsConst(devs)) {
        if (!record)
            continue;
        // A device moved from address A to B finds no old unit at B and loses its live values.
        // This comes before the holder test, so it also covers records that no plug-in takes.
        if (!predecessor(record->ip.get()))
            Globa::resetDevData(record);
        const int h = findHolderForDevice(QStringLiteral("%0").arg(record->id.load()));
        if (h < 0 || h >= hosts.size())
            continue;
        hosts[h] += buildMonitorHost(*record, snmp);
    }
    for (int i = 0; i < list.size(); ++i) {
        IUnitFactory *factory = list.at(i)->unitFactory();
        if (!factory)
            continue;
        IMonitorGuest *guest = list.at(i)->guest();
        const QList<IDeviceUnitPtr> units = factory->createUnits(hosts.at(i));
        for (const IDeviceUnitPtr &unit : units) {
            if (!unit || unit->unitIp().isEmpty() || unit->unitDevId().isEmpty())
                continue;
            // The bulk load never replaces a registered unit.
            if (GlobalDevUnits::getDeviceUnit(unit->unitKey()))
                continue;
            // The index is set before the unit is published, since guestOf depends on it. Old
            // state is taken over before initUnit, and attaching comes last, so the poller
            // receives a finished unit.
            unit->holderIndex = i;
            if (const IDeviceUnitPtr old = predecessor(unit->unitIp()))
                unit->takeOverState(*old);
            GlobalDevUnits::addUnit(unit);
            unit->initUnit();
            if (guest)
                guest->attachUnit(unit);
        }
    }
}

void MainControllor::registerUnit(const IDeviceUnitPtr &unit, int holderIndex)
{
    // A unit made for one device replaces the one registered under its key, which leaves its poller.
    if (IDeviceUnitPtr registered = GlobalDevUnits::getDeviceUnit(unit->unitKey()))
        if (IMonitorGuest *guest = guestOf(registered))
            guest->detachUnit(registered);
    // Must precede guestOf(unit) below. The replaced unit was detached through its own index,
    // which may name another holder.
    unit->holderIndex = holderIndex;
    GlobalDevUnits::addUnit(unit);
    if (IMonitorGuest *guest = guestOf(unit))
        guest->attachUnit(unit);
}

IDeviceUnitPtr MainControllor::predecessorAt(const IDeviceUnitPtr &unit, const QString &ip)
{
    // In updateDev the old unit is found by device id, so this comparison is what rejects it after
    // an address change. An empty address matches nothing, not even another empty one.
    return unit && !ip.isEmpty() && unit->unitIp() == ip ? unit : IDeviceUnitPtr();
}

void MainControllor::updateDev(int devId)
{
    const QString devIdText = QStringLiteral("%0").arg(devId);
    // Looked up by device id rather than unit key, so the old unit is found even when the address
    // in the record has changed.
    const IDeviceUnitPtr oldUnit = GlobalDevUnits::getDeviceUnitByDevId(devIdText);
    const int h = findHolderForDevice(devIdText);
    IMonitorHolder *holder = holderAt(h);
    // Without a holder or a record the update ends here or just below, with the old unit still
    // attached.
    if (!holder)
        return;
    std::shared_ptr<_UPS> record = Globa::getDev(devId);
    if (!record)
        return;
    const QString ip = record->ip;
    const QString areaId = QStringLiteral("%0").arg(record->aid.load());
    const SnmpSettings snmp = Globa::snmpSettings;
    // The port must fit 16 bits: 65536 would become 0, and 0 leaves the new unit's own port in
    // place.
    const quint16 port = static_cast<quint16>(snmp.port);
    IUnitFactory *factory = holder->unitFactory();
    const PersistPtr host = factory ? factory->createHost(buildMonitorHost(*record, snmp)) : PersistPtr();
    // A device changed in place (name, protocol, batteries; never its address) and still polled goes on
    // from what its unit knew and keeps its record's live part, as a settings reload does: Update Device
    // must neither raise a standing alarm again nor drop one that still holds.
    const IDeviceUnitPtr predecessor = host ? predecessorAt(oldUnit, ip) : IDeviceUnitPtr();
    // Also true when no host could be built, so a device that can no longer be polled does not
    // keep its old live values.
    if (!predecessor)
        Globa::resetDevData(record);

    // A device without a unit has no state to take over and goes through the simpler creation
    // path.
    if (!oldUnit) {
        if (host)
            createDeviceUnit(host, ip, port, devIdText, areaId, h);
        return;
    }
    // Detached before the validity test, so a device that has lost its host or address stops being
    // polled although no new unit follows.
    if (IMonitorGuest *guest = guestOf(oldUnit))
        guest->detachUnit(oldUnit);
    if (!host || ip.isEmpty()) {
        qInfo().noquote() << "Delete invalid device successfully!" << "ID: " << devId << "IP:" << ip;
        return;
    }
    const IDeviceUnitPtr unit = holder->createUnit();
    if (!unit)
        return;
    unit->setIp(ip);
    unit->setDevId(devIdText);
    unit->setHost(host);
    if (!areaId.isEmpty())
        unit->setAreaId(areaId);
    if (port != 0)
        unit->setPort(port);
    // Before initUnit, as in the bulk load, so that initialisation sees the inherited state.
    if (predecessor)
        unit->takeOverState(*predecessor);
    unit->initUnit();
    registerUnit(unit, h);
}

void MainControllor::createDeviceUnit(PersistPtr host, const QString &ip, quint16 port, const QString &devId,
                                      const QString &areaId, int holderIndex)
{
    // Reached from updateDev for a device that had no unit, after its record was reset; hence no
    // state is taken over here.
    if (ip.isEmpty() || devId.isEmpty())
        return;
    IMonitorHolder *holder = holderAt(holderIndex);
    const IDeviceUnitPtr unit = holder ? holder->createUnit() : IDeviceUnitPtr();
    if (!unit)
        return;
    unit->setIp(ip);
    unit->setDevId(devId);
    if (port != 0)
        unit->setPort(port);
    if (!areaId.isEmpty())
        unit->setAreaId(areaId);
    unit->setHost(host);
    unit->initUnit();
    registerUnit(unit, holderIndex);
}

void MainControllor::disableDev(int devId)
{
    // Only the poller is told; the record's values stay as they are. The message below is logged
    // even if the id has no unit.
    if (const IDeviceUnitPtr unit = GlobalDevUnits::getDeviceUnitByDevId(QStringLiteral("%0").arg(devId)))
        if (IMonitorGuest *guest = guestOf(unit))
            guest->detachUnit(unit);
    qInfo().noquote() << "Disable device. " << "ID: " << devId;
}

void MainControllor::handleDevManage(int devId, int command, QStringList args)
{
    const IDeviceUnitPtr unit = GlobalDevUnits::getDeviceUnitByDevId(QStringLiteral("%0").arg(devId));
    if (!unit) {
        qInfo() << "Invalid device Id.";
        return;
    }
    const QString target = unit->commandTarget(1, 1);
    // The stored index leads the command to the plug-in that made the unit. Without a holder or
    // factory the command is dropped silently.
    IMonitorHolder *holder = holderAt(unit->holderIndex);
    IUnitFactory *factory = holder ? holder->unitFactory() : nullptr;
    if (factory)
        factory->manage(unit, target, command, args);
}

void MainControllor::configGuest(QString moduleName, int command, QVariantMap settings)
{
    // Reaches each holder with this module name; a name that matches none has no effect.
    for (IMonitorHolder *holder : loadedHolders())
        if (holder->moduleName() == moduleName)
            if (IMonitorGuest *guest = holder->guest())
                guest->configure(command, settings);
}

void MainControllor::stop()
{
    // exchange sets the flag and returns its old value in one step, so a call made while another
    // stop is running returns at once. The reset at the end allows a later start and stop.
    if (stopping.exchange(true))
        return;
    GlobalDevUnits::clearClient();
    for (IMonitorHolder *holder : loadedHolders()) {
        if (IMonitorGuest *guest = holder->guest()) {
            guest->stopRequestTimer();
            guest->shutdownGuest();
        }
    }
    stopping = false;
}

void MainControllor::finish()
{
    // Must run before the lock is taken: stop calls loadedHolders, which locks the same
    // non-recursive mutex.
    stop();
    QMutexLocker lock(&holdersMutex);
    for (IMonitorHolder *holder : qAsConst(holders))
        holder->releaseModule();
    holders.clear();
}

void MainControllor::handlePersist(PersistList list)
{
    // The queued call owns its copy of the list, so it can be moved on.
    storeDevicePersist(std::move(list));
}
