#include "neighbourtable.h"

#include "configframe/configframe.h"

#include <QFile>
#include <QList>

namespace {

// ATF_COM of <net/if_arp.h>: the entry holds a resolved hardware address.
constexpr uint kComplete = 0x2;

QByteArray readTable()
{
    // The thread's own view: a thread moved into another network namespace sees that namespace's table.
    for (const char *path : {"/proc/thread-self/net/arp", "/proc/net/arp"}) {
        QFile file(QString::fromLatin1(path));
        if (file.open(QIODevice::ReadOnly))
            return file.readAll();
    }
    return QByteArray();
}

} // namespace

namespace NeighbourTable {

QByteArray otherHardwareAddress(const QString &ipv4, const QByteArray &expected)
{
    const QList<QByteArray> lines = readTable().split('\n');
    // "IP address  HW type  Flags  HW address  Mask  Device", a header line first.
    for (int i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines.at(i).simplified().split(' ');
        if (fields.size() < 6 || QString::fromLatin1(fields.at(0)) != ipv4)
            continue;
        bool ok = false;
        const uint flags = fields.at(2).toUInt(&ok, 16);
        if (!ok || !(flags & kComplete))
            continue;
        const QByteArray mac = ConfigFrame::macFromText(QString::fromLatin1(fields.at(3)));
        if (mac.size() == 6 && mac != expected)
            return mac;
    }
    return QByteArray();
}

} // namespace NeighbourTable
