/*
 * Prepares the registry and then starts the capture driver: the driver path depends on the WOW64
 * check, and both registry steps must succeed before the start is tried. The static methods hand
 * their arguments and results straight through to capturekit.
 */
#include "finder/search/mypcapdriverinstall.h"

#include "capturekit/driverservice.h"
#include "platform/registry.h"

#include <QDebug>
#include <QString>

namespace {

const QString kStandardDriverKey = QStringLiteral("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\NPF");
const QString kServiceKey = QStringLiteral("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\ZQNPF");

} // namespace

bool MyPcapDriverInstall::isWow64()
{
    return capturekit::isWow64();
}

void MyPcapDriverInstall::Init_Driver()
{
    const QString driverPath = capturekit::driverPath(isWow64());
    // Only opened (created when missing): the finder does not look at what it holds.
    if (!platform::Registry::createKey(kStandardDriverKey))
        return;
    if (!capturekit::registerServiceKey(kServiceKey, QStringLiteral("npf"), driverPath))
        return;
    // The start call takes Latin-1 bytes, so a character outside Latin-1 makes the two logged
    // forms differ.
    qDebug() << "Start driver" << driverPath << driverPath.toLatin1();
    // The temporary byte array lives until this call returns; its pointer is not valid afterwards.
    if (startDriverService("npf", driverPath.toLatin1().constData()) == -1)
        qDebug() << "driver start failed";
}

int MyPcapDriverInstall::installDriverService(const char *serviceName, const char *driverPath)
{
    return capturekit::installDriverService(serviceName, driverPath);
}

int MyPcapDriverInstall::startDriverService(const char *serviceName, const char *driverPath)
{
    return capturekit::startDriverService(serviceName, driverPath);
}
