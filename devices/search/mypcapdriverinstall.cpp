#include "devices/search/mypcapdriverinstall.h"

#include "platform/registry.h"
#include "platform/servicemanager.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSysInfo>
#include <QThread>

using platform::Registry;
using platform::ServiceManager;

namespace {

const QString StandardDriverKey = QStringLiteral("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\NPF");
const QString OwnServiceKey = QStringLiteral("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\ZQNPF");
const QString OwnSecurityKey = OwnServiceKey + QStringLiteral("\\Security");

// Self-relative security descriptor of the driver service: owner and group LocalSystem, an audit entry
// for failed access by Everyone, access for LocalSystem, Administrators, Authenticated Users and
// Power Users.
const unsigned char SecurityDescriptor[168] = {
    0x01, 0x00, 0x14, 0x80, 0x90, 0x00, 0x00, 0x00, 0x9c, 0x00, 0x00, 0x00, 0x14, 0x00, 0x00, 0x00, 0x30, 0x00,
    0x00, 0x00, 0x02, 0x00, 0x1c, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x80, 0x14, 0x00, 0xff, 0x01, 0x0f, 0x00,
    0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x60, 0x00, 0x04, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x14, 0x00, 0xfd, 0x01, 0x02, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05,
    0x12, 0x00, 0x00, 0x00, 0x00, 0x00, 0x18, 0x00, 0xff, 0x01, 0x0f, 0x00, 0x01, 0x02, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x05, 0x20, 0x00, 0x00, 0x00, 0x20, 0x02, 0x00, 0x00, 0x00, 0x00, 0x14, 0x00, 0x8d, 0x01, 0x02, 0x00,
    0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x0b, 0x00, 0x00, 0x00, 0x00, 0x00, 0x18, 0x00, 0xfd, 0x01,
    0x02, 0x00, 0x01, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x20, 0x00, 0x00, 0x00, 0x23, 0x02, 0x00, 0x00,
    0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x12, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x05, 0x12, 0x00, 0x00, 0x00,
};

constexpr int SettlePolls = 10;
constexpr int SettlePollMs = 5;

} // namespace

bool MyPcapDriverInstall::isWow64()
{
    return QSysInfo::buildCpuArchitecture() == QLatin1String("i386")
           && QSysInfo::currentCpuArchitecture() == QLatin1String("x86_64");
}

void MyPcapDriverInstall::Init_Driver()
{
    const QByteArray serviceName("zqnpf");
    QString driverPath = QCoreApplication::applicationDirPath()
                         + (isWow64() ? QStringLiteral("/winpcap_dll/64/npf.sys") : QStringLiteral("/winpcap_dll/32/npf.sys"));
    driverPath.replace(QLatin1Char('/'), QLatin1Char('\\'));
    const QString imagePath = QStringLiteral("\\??\\") + driverPath;

    bool existed = false;
    if (!Registry::createKey(StandardDriverKey, &existed))
        return;
    ServiceManager &manager = ServiceManager::instance();
    const bool standardPresent =
        manager.captureFacilityBuiltIn()
        || (existed
            && Registry::value(StandardDriverKey, QStringLiteral("ImagePath"))
                   .toString()
                   .contains(QLatin1String("system32\\drivers\\npf.sys"), Qt::CaseInsensitive)
            && QFileInfo::exists(manager.systemDirectory() + QStringLiteral("/npf.sys")));
    if (standardPresent)
        return;

    if (!Registry::createKey(OwnServiceKey, &existed))
        return;
    if (existed) {
        // The program may have moved since the service was registered.
        if (!Registry::value(OwnServiceKey, QStringLiteral("ImagePath")).toString().contains(driverPath))
            Registry::setValue(OwnServiceKey, QStringLiteral("ImagePath"), imagePath);
    } else {
        Registry::setValue(OwnServiceKey, QStringLiteral("DisplayName"), QString::fromLatin1(serviceName));
        Registry::setValue(OwnServiceKey, QStringLiteral("ErrorControl"), 1u);
        Registry::setValue(OwnServiceKey, QStringLiteral("ImagePath"), imagePath);
        Registry::setValue(OwnServiceKey, QStringLiteral("Start"), 1u);
        Registry::setValue(OwnServiceKey, QStringLiteral("TimestampMode"), 0u);
        Registry::setValue(OwnServiceKey, QStringLiteral("Type"), 1u);
        if (Registry::createKey(OwnSecurityKey))
            Registry::setValue(OwnSecurityKey, QStringLiteral("Security"),
                               QByteArray(reinterpret_cast<const char *>(SecurityDescriptor), sizeof SecurityDescriptor));
    }

    startDriverService(serviceName.constData(), driverPath.toLatin1().constData());
}

int MyPcapDriverInstall::installDriverService(const char *serviceName, const char *driverPath)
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
    if (!manager.interrogate(name, &state, &error) || state == ServiceManager::Running
        || state == ServiceManager::Stopped)
        return 0;
    // A pending or paused service is stopped first, so that it can be started afresh.
    if (!manager.stop(name))
        return -1;
    for (int i = 0; i < SettlePolls; ++i) {
        if (!manager.interrogate(name, &state, &error) || state == ServiceManager::Stopped)
            return 0;
        QThread::msleep(SettlePollMs);
    }
    return -1;
}

int MyPcapDriverInstall::startDriverService(const char *serviceName, const char *driverPath)
{
    if (installDriverService(serviceName, driverPath) < 0)
        return -1;
    ServiceManager &manager = ServiceManager::instance();
    const QString name = QString::fromLatin1(serviceName);
    if (!manager.open() || !manager.serviceExists(name))
        return -1;

    ServiceManager::State state = ServiceManager::Stopped;
    int error = 0;
    if (manager.interrogate(name, &state, &error)) {
        if (state == ServiceManager::Running)
            return 0;
    } else if (error != ServiceManager::ErrorServiceNotActive) {
        return -1;
    }
    if (!manager.start(name))
        return -1;
    for (int i = 0; i < SettlePolls; ++i) {
        if (manager.interrogate(name, &state, &error) && state == ServiceManager::Running)
            return 0;
        QThread::msleep(SettlePollMs);
    }
    return -1;
}
