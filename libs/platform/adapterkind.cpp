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
    // Walk from the adapter's device towards the root. A device on the pci bus makes it a PCI card; a
    // virtio function (a virtual machine's card) or a folder without a bus passes the question to its
    // parent; any other bus (usb, platform, ...) ends the walk: a USB adapter hangs below a PCI host
    // controller but is no PCI card.
    QString dir = QFileInfo(sysClassNet + QLatin1Char('/') + interfaceName + QStringLiteral("/device")).canonicalFilePath();
    for (int depth = 0; depth < 64 && !dir.isEmpty(); ++depth) {
        const QString bus = QFileInfo(QFileInfo(dir + QStringLiteral("/subsystem")).canonicalFilePath()).fileName();
        if (bus.endsWith(QLatin1String("pci")))
            return true;
        if (!bus.isEmpty() && bus != QLatin1String("virtio"))
            return false;
        const QString parent = QFileInfo(dir).path();
        if (parent == dir || QFileInfo(dir).fileName() == QLatin1String("devices"))
            return false;
        dir = parent;
    }
    return false;
}

bool isPciAdapter(const QString &interfaceName)
{
    return isPciAdapter(interfaceName, QStringLiteral("/sys/class/net"));
}

} // namespace platform
