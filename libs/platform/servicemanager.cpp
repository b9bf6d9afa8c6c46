/*
 * A service manager simulated on the key/value store, with one process-wide access point that a
 * replacement can take over. Each service is a key below storeKey, and its State value drives the
 * transitions: creation stores Stopped, start moves Stopped to Running, and stop moves other
 * states back to Stopped. Nothing is cached here, so each call reads the registration afresh
 * through Registry.
 */
#include "servicemanager.h"
#include "platform.h"
#include "registry.h"

namespace platform {

namespace {
ServiceManager *installed = nullptr;

const QString StateValue = QStringLiteral("State");
const QString StuckValue = QStringLiteral("Stuck");
} // namespace

ServiceManager::~ServiceManager() = default;

ServiceManager &ServiceManager::instance()
{
    // Built on first use and kept even while another manager is installed; setInstance with null
    // brings it back.
    static StoreServiceManager linuxManager(true);
    return installed ? *installed : linuxManager;
}

void ServiceManager::setInstance(ServiceManager *manager)
{
    installed = manager;
}

StoreServiceManager::StoreServiceManager(bool captureBuiltIn) : m_captureBuiltIn(captureBuiltIn) {}

QString StoreServiceManager::systemDirectory() const
{
    return m_systemDirectory.isEmpty() ? appDataDir() + QStringLiteral("/Brenmoor/system32") : m_systemDirectory;
}

QString StoreServiceManager::storeKey()
{
    return QStringLiteral("HKEY_LOCAL_MACHINE\\ServiceControlManager");
}

// "NPF" and "npf" both give the key ending in "\npf", so they share one registration.
QString StoreServiceManager::serviceKey(const QString &name)
{
    // Service names are case-insensitive.
    return storeKey() + QLatin1Char('\\') + name.toLower();
}

bool StoreServiceManager::open()
{
    return Registry::createKey(storeKey());
}

bool StoreServiceManager::serviceExists(const QString &name)
{
    return Registry::keyExists(serviceKey(name));
}

bool StoreServiceManager::createKernelDriverService(const QString &name, const QString &displayName,
                                                    const QString &binaryPath)
{
    // The order matters: createKey also succeeds for an existing key, so the existence test before
    // it is what refuses a duplicate.
    if (name.isEmpty() || serviceExists(name) || !Registry::createKey(serviceKey(name)))
        return false;
    const QString key = serviceKey(name);
    Registry::setValue(key, QStringLiteral("DisplayName"), displayName);
    Registry::setValue(key, QStringLiteral("Type"), 1);          // kernel driver
    Registry::setValue(key, QStringLiteral("Start"), 1);         // system start
    Registry::setValue(key, QStringLiteral("ErrorControl"), 1);  // normal
    Registry::setValue(key, QStringLiteral("BinaryPath"), binaryPath);
    Registry::setValue(key, StateValue, int(Stopped));
    return true;
}

// A stopped service counts as a failure and leaves *state untouched, so read it only after true. A
// stored 3 gives StopPending with NoError, while a missing State value reads as Stopped.
bool StoreServiceManager::interrogate(const QString &name, State *state, int *error)
{
    if (!serviceExists(name)) {
        *error = ErrorServiceDoesNotExist;
        return false;
    }
    const int s = Registry::value(serviceKey(name), StateValue, int(Stopped)).toInt();
    if (s == Stopped) {
        *error = ErrorServiceNotActive;
        return false;
    }
    *state = State(s);
    *error = NoError;
    return true;
}

// True means the request was accepted, not that the service stopped: a stuck one keeps its state,
// which interrogate then still reports.
bool StoreServiceManager::stop(const QString &name)
{
    if (!serviceExists(name))
        return false;
    const QString key = serviceKey(name);
    if (Registry::value(key, StateValue, int(Stopped)).toInt() == Stopped)
        return false;
    if (!Registry::value(key, StuckValue, false).toBool())
        Registry::setValue(key, StateValue, int(Stopped));
    return true;
}

bool StoreServiceManager::start(const QString &name)
{
    if (!serviceExists(name))
        return false;
    const QString key = serviceKey(name);
    // Anything but Stopped refuses the start, including Paused and the pending states.
    if (Registry::value(key, StateValue, int(Stopped)).toInt() != Stopped)
        return false;
    Registry::setValue(key, StateValue, int(Running));
    return true;
}

} // namespace platform
