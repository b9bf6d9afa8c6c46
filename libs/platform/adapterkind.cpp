#include "adapterkind.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace platform {

static bool namedAsPci(const QString &interfaceName)
{
    const QString list = QString::fromLocal8Bit(qgetenv("VARDELLO_PCI_ADAPTERS"));
    const QStringList names = list.split(QRegularExpression(QStringLiteral("[,\\s]+")), Qt::SkipEmptyParts);
    return names.contains(interfaceName);
}

bool isPciAdapter(const QString &interfaceName, const QString &sysClassNet)
{
    // A name from outside must not walk out of the class folder.
    if (interfaceName.isEmpty() || interfaceName.contains(QLatin1Char('/')) || interfaceName == QLatin1String(".")
        || interfaceName == QLatin1String(".."))
        return false;
    if (namedAsPci(interfaceName))
        return true;
    const QFileInfo subsystem(sysClassNet + QLatin1Char('/') + interfaceName + QStringLiteral("/device/subsystem"));
    const QString bus = subsystem.canonicalFilePath();
    return !bus.isEmpty() && QFileInfo(bus).fileName().endsWith(QLatin1String("pci"));
}

bool isPciAdapter(const QString &interfaceName)
{
    return isPciAdapter(interfaceName, QStringLiteral("/sys/class/net"));
}

} // namespace platform
