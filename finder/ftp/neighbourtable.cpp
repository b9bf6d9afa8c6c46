#include "neighbourtable.h"

#include "configframe/configframe.h"

#include <QFile>
#include <QHostAddress>
#include <QList>
#include <QSet>

#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>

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

// Names of the adapters that hold the IPv4 address (getifaddrs asks the calling thread's namespace).
QSet<QByteArray> adaptersHolding(const QString &ipv4)
{
    QSet<QByteArray> names;
    bool ok = false;
    const quint32 wanted = QHostAddress(ipv4).toIPv4Address(&ok);
    ifaddrs *list = nullptr;
    if (!ok || ::getifaddrs(&list) != 0)
        return names;
    for (const ifaddrs *a = list; a; a = a->ifa_next) {
        if (a->ifa_addr && a->ifa_addr->sa_family == AF_INET
            && ntohl(reinterpret_cast<const sockaddr_in *>(a->ifa_addr)->sin_addr.s_addr) == wanted)
            names.insert(QByteArray(a->ifa_name));
    }
    ::freeifaddrs(list);
    return names;
}

} // namespace

namespace NeighbourTable {

QByteArray otherHardwareAddress(const QString &peer, const QString &local, const QByteArray &expected)
{
    // Where the local address cannot be placed, every adapter's entry counts: refusing is the safe side.
    const QSet<QByteArray> adapters = adaptersHolding(local);
    const QList<QByteArray> lines = readTable().split('\n');
    // "IP address  HW type  Flags  HW address  Mask  Device", a header line first.
    for (int i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines.at(i).simplified().split(' ');
        if (fields.size() < 6 || QString::fromLatin1(fields.at(0)) != peer)
            continue;
        if (!adapters.isEmpty() && !adapters.contains(fields.at(5)))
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
