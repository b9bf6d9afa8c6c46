/*
 * Init_Driver looks for the standard capture driver through the service manager, registry and file
 * system before falling back to the program's own service, while the other methods pass straight
 * through to capturekit.
 */
#include "devices/search/mypcapdriverinstall.h"

#include "capturekit/driverservice.h"
#include "platform/registry.h"
#include "platform/servicemanager.h"

#include <QFileInfo>

using platform::Registry;
using platform::ServiceManager;

namespace {

const QString StandardDriverKey = QStringLiteral("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\NPF");
const QString OwnServiceKey = QStringLiteral("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\ZQNPF");

} // namespace

bool MyPcapDriverInstall::isWow64()
{
    return capturekit::isWow64();
}

void MyPcapDriverInstall::Init_Driver()
{
    const QByteArray serviceName("zqnpf");
    const QString driverPath = capturekit::driverPath(isWow64());

    bool existed = false;
    // This call may create the key itself; the existed flag keeps such a fresh key from counting
    // as an installed driver.
    if (!Registry::createKey(StandardDriverKey, &existed))
        return;
    ServiceManager &manager = ServiceManager::instance();
    // A registration counts only if its ImagePath names npf.sys, in any letter case, and the file
    // exists. A key left behind without its file therefore still leads to the own driver.
    const bool standardPresent =
        manager.captureFacilityBuiltIn()
        || (existed
            && Registry::value(StandardDriverKey, QStringLiteral("ImagePath"))
                   .toString()
                   .contains(QLatin1String("system32\\drivers\\npf.sys"), Qt::CaseInsensitive)
            && QFileInfo::exists(manager.systemDirectory() + QStringLiteral("/npf.sys")));
    if (standardPresent)
        return;

    // The service is started only once its key has been written.
    if (!capturekit::registerServiceKey(OwnServiceKey, QString::fromLatin1(serviceName), driverPath))
        return;
    startDriverService(serviceName.constData(), driverPath.toLatin1().constData());
}

int MyPcapDriverInstall::installDriverService(const char *serviceName, const char *driverPath)
{
    return capturekit::installDriverService(serviceName, driverPath);
}

int MyPcapDriverInstall::startDriverService(const char *serviceName, const char *driverPath)
{
    return capturekit::startDriverService(serviceName, driverPath);
}
