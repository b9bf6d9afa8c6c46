/*
 * Registers a kernel driver as a Windows service and brings it to the running state.
 * registerServiceKey writes the service's registry values directly, while installDriverService and
 * startDriverService go through the ServiceManager singleton. Starting runs the install step
 * first, which creates a missing service or stops one caught between states, and only then asks
 * for the start. After a stop or start request the state is polled briefly, since the new state
 * may not be reached at once.
 */
#include "capturekit/driverservice.h"

#include "platform/registry.h"
#include "platform/servicemanager.h"

#include <QCoreApplication>
#include <QSysInfo>
#include <QThread>

using platform::Registry;
using platform::ServiceManager;

namespace capturekit {

namespace {

// Owner and group LocalSystem, an audit entry for failed access by Everyone, access for LocalSystem,
// Administrators, Authenticated Users and Power Users.
const unsigned char kSecurityDescriptor[168] = {
    0x01, 0x00, 0x14, 0x80, 0x90, 0x00, 0x00, 0x00, 0x9c, 0x00, 0x00, 0x00, 0x14, 0x00, 0x00, 0x00, 0x30, 0x00, 0x00,
    0x00, 0x02, 0x00, 0x1c, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x80, 0x14, 0x00, 0xff, 0x01, 0x0f, 0x00, 0x01, 0x01,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x60, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x14, 0x00, 0xfd, 0x01, 0x02, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x12, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x18, 0x00, 0xff, 0x01, 0x0f, 0x00, 0x01, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x20, 0x00, 0x00,
    0x00, 0x20, 0x02, 0x00, 0x00, 0x00, 0x00, 0x14, 0x00, 0x8d, 0x01, 0x02, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x05, 0x0b, 0x00, 0x00, 0x00, 0x00, 0x00, 0x18, 0x00, 0xfd, 0x01, 0x02, 0x00, 0x01, 0x02, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x05, 0x20, 0x00, 0x00, 0x00, 0x23, 0x02, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05,
    0x12, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x12, 0x00, 0x00, 0x00,
};

// Ten polls 5 ms apart give a state change roughly 50 ms before the wait is given up.
constexpr int kSettlePolls = 10;
constexpr int kSettlePollMs = 5;

} // namespace

bool isWow64()
{
    return QSysInfo::buildCpuArchitecture() == QLatin1String("i386")
        && QSysInfo::currentCpuArchitecture() == QLatin1String("x86_64");
}

QString driverPath(bool wow64)
{
    // The driver has to match the system and not the program, since a 64-bit kernel loads only
    // 64-bit drivers.
    QString path = QCoreApplication::applicationDirPath()
        + (wow64 ? QStringLiteral("/winpcap_dll/64/npf.sys") : QStringLiteral("/winpcap_dll/32/npf.sys"));
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return path;
}

QByteArray securityDescriptor()
{
    return QByteArray(reinterpret_cast<const char *>(kSecurityDescriptor), sizeof kSecurityDescriptor);
}

bool registerServiceKey(const QString &key, const QString &displayName, const QString &driverPath)
{
    // The prefix turns the Win32 path into an NT object path, which the kernel can resolve.
    const QString imagePath = QStringLiteral("\\??\\") + driverPath;
    bool existed = false;
    if (!Registry::createKey(key, &existed))
        return false;
    if (existed) {
        // Tested with contains() because the stored value carries the prefix; the key's other
        // values are left alone.
        if (!Registry::value(key, QStringLiteral("ImagePath")).toString().contains(driverPath))
            Registry::setValue(key, QStringLiteral("ImagePath"), imagePath);
        return true;
    }
    Registry::setValue(key, QStringLiteral("DisplayName"), displayName);
    Registry::setValue(key, QStringLiteral("ErrorControl"), 1u);
    Registry::setValue(key, QStringLiteral("ImagePath"), imagePath);
    Registry::setValue(key, QStringLiteral("Start"), 1u);
    Registry::setValue(key, QStringLiteral("TimestampMode"), 0u);
    Registry::setValue(key, QStringLiteral("Type"), 1u);
    const QString securityKey = key + QStringLiteral("\\Security");
    if (Registry::createKey(securityKey))
        Registry::setValue(securityKey, QStringLiteral("Security"), securityDescriptor());
    return true;
}

int installDriverService(const char *serviceName, const char *driverPath)
{
    if (!serviceName || !driverPath)
        return -1;
    ServiceManager &manager = ServiceManager::instance();
    if (!manager.open())
        return -1;
    const QString name = QString::fromLatin1(serviceName);
    if (!manager.serviceExists(name))
        return manager.createKernelDriverService(name, name, QString::fromLatin1(driverPath)) ? 0 : -1;

    ServiceManager::State state = ServiceManager::Stopped;
    int error = 0;
    // A service that cannot be interrogated counts as settled here; startDriverService looks at
    // the error itself.
    if (!manager.interrogate(name, &state, &error) || state == ServiceManager::Running
        || state == ServiceManager::Stopped)
        return 0;
    // A pending or paused service is stopped first, so that it can be started afresh.
    if (!manager.stop(name))
        return -1;
    for (int i = 0; i < kSettlePolls; ++i) {
        // A failed interrogation also ends the wait as success, since an inactive service may
        // answer with an error instead of a state.
        if (!manager.interrogate(name, &state, &error) || state == ServiceManager::Stopped)
            return 0;
        QThread::msleep(kSettlePollMs);
    }
    return -1;
}

int startDriverService(const char *serviceName, const char *driverPath)
{
    if (installDriverService(serviceName, driverPath) < 0)
        return -1;
    ServiceManager &manager = ServiceManager::instance();
    const QString name = QString::fromLatin1(serviceName);
    if (!manager.open() || !manager.serviceExists(name))
        return -1;

    ServiceManager::State state = ServiceManager::Stopped;
    int error = 0;
    // Of the failed interrogations only ErrorServiceNotActive, a service that exists but does not
    // run, goes on to the start.
    if (manager.interrogate(name, &state, &error)) {
        if (state == ServiceManager::Running)
            return 0;
    } else if (error != ServiceManager::ErrorServiceNotActive) {
        return -1;
    }
    if (!manager.start(name))
        return -1;
    // Unlike in the wait for a stop, a failed interrogation here only leads to another poll:
    // success needs Running.
    for (int i = 0; i < kSettlePolls; ++i) {
        if (manager.interrogate(name, &state, &error) && state == ServiceManager::Running)
            return 0;
        QThread::msleep(kSettlePollMs);
    }
    return -1;
}

} // namespace capturekit
