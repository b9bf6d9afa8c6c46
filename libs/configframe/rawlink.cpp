#include "rawlink.h"

#include <QElapsedTimer>

#include <pcap/pcap.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <net/if.h>
#include <net/if_arp.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netpacket/packet.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace rawlink {

namespace {

// The link-layer address of an Ethernet interface: from the library's packet-family entry when it has
// one, else from the kernel. Empty for anything that is not Ethernet.
QByteArray ethernetAddress(const pcap_if_t *dev)
{
    for (const pcap_addr_t *a = dev->addresses; a; a = a->next) {
        if (!a->addr || a->addr->sa_family != AF_PACKET)
            continue;
        const auto *ll = reinterpret_cast<const sockaddr_ll *>(a->addr);
        if (ll->sll_hatype == ARPHRD_ETHER && ll->sll_halen == 6)
            return QByteArray(reinterpret_cast<const char *>(ll->sll_addr), 6);
        return QByteArray();
    }
    if (std::strlen(dev->name) >= IFNAMSIZ)
        return QByteArray();
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return QByteArray();
    ifreq ifr;
    std::memset(&ifr, 0, sizeof ifr);
    std::strncpy(ifr.ifr_name, dev->name, IFNAMSIZ - 1);
    QByteArray mac;
    if (::ioctl(fd, SIOCGIFHWADDR, &ifr) == 0 && ifr.ifr_hwaddr.sa_family == ARPHRD_ETHER)
        mac = QByteArray(ifr.ifr_hwaddr.sa_data, 6);
    ::close(fd);
    return mac;
}

QString ipv4Of(const sockaddr *sa)
{
    if (!sa || sa->sa_family != AF_INET)
        return QString();
    return ipv4Text(reinterpret_cast<const sockaddr_in *>(sa)->sin_addr.s_addr);
}

QByteArray ipv4Bytes(const sockaddr *sa)
{
    const quint32 stored = reinterpret_cast<const sockaddr_in *>(sa)->sin_addr.s_addr;
    // Network order: the first byte in memory is the first number of the dotted form.
    return QByteArray(reinterpret_cast<const char *>(&stored), 4);
}

QString ipv6Of(const sockaddr *sa)
{
    char host[128];
    if (::getnameinfo(sa, sizeof(sockaddr_in6), host, sizeof host, nullptr, 0, NI_NUMERICHOST) != 0)
        return QString();
    return QString::fromLatin1(host);
}

} // namespace

QString ipv4Text(quint32 storedAddress)
{
    const auto *b = reinterpret_cast<const quint8 *>(&storedAddress);
    return QStringLiteral("%1.%2.%3.%4").arg(b[0]).arg(b[1]).arg(b[2]).arg(b[3]);
}

int listAdapters(QVector<Adapter> *adapters, QString *errorText)
{
    adapters->clear();
    char errbuf[PCAP_ERRBUF_SIZE] = {};
    pcap_if_t *devices = nullptr;
    if (pcap_findalldevs(&devices, errbuf) == -1) {
        if (errorText)
            *errorText = QStringLiteral("Error in pcap_findalldevs_ex: ") + QString::fromLocal8Bit(errbuf);
        return ListFailed;
    }
    for (const pcap_if_t *dev = devices; dev; dev = dev->next) {
        if (dev->flags & PCAP_IF_LOOPBACK)
            continue;
        Adapter adapter;
        adapter.hardwareAddress = ethernetAddress(dev);
        if (adapter.hardwareAddress.isEmpty())
            continue;
        adapter.name = QByteArray(dev->name);
        adapter.description = dev->description ? QString::fromLocal8Bit(dev->description)
                                               : QStringLiteral("No description available");
        adapter.loopback = false;
        for (const pcap_addr_t *a = dev->addresses; a; a = a->next) {
            if (!a->addr)
                continue;
            switch (a->addr->sa_family) {
            case AF_PACKET:
                // The link-layer entry is no network address.
                break;
            case AF_INET:
                adapter.family = QStringLiteral("AF_INET");
                adapter.address = ipv4Of(a->addr);
                adapter.ipv4Address = ipv4Bytes(a->addr);
                if (a->netmask) {
                    adapter.netmask = ipv4Of(a->netmask);
                    adapter.netmaskValue = reinterpret_cast<const sockaddr_in *>(a->netmask)->sin_addr.s_addr;
                }
                if (a->broadaddr)
                    adapter.broadcast = ipv4Of(a->broadaddr);
                if (a->dstaddr)
                    adapter.destination = ipv4Of(a->dstaddr);
                break;
            case AF_INET6:
                adapter.family = QStringLiteral("AF_INET6");
                adapter.address = ipv6Of(a->addr);
                break;
            default:
                adapter.family = QStringLiteral("Unknown");
                break;
            }
        }
        adapters->append(adapter);
    }
    pcap_freealldevs(devices);
    if (adapters->isEmpty()) {
        if (errorText)
            *errorText = QStringLiteral("No interfaces found! Make sure WinPcap is installed.");
        return ListEmpty;
    }
    return ListOk;
}

Channel::~Channel()
{
    close();
}

bool Channel::open(const QByteArray &device, const OpenOptions &options, QString *error)
{
    close();
    char errbuf[PCAP_ERRBUF_SIZE] = {};
    auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        close();
        return false;
    };
    m_pcap = pcap_create(device.constData(), errbuf);
    if (!m_pcap)
        return fail(QString::fromLocal8Bit(errbuf));
    pcap_set_snaplen(m_pcap, options.snapLength);
    pcap_set_buffer_size(m_pcap, options.bufferBytes);
    pcap_set_promisc(m_pcap, options.promiscuous ? 1 : 0);
    pcap_set_timeout(m_pcap, options.readTimeoutMs);
    // Without immediate mode every frame waits for the read time-out.
    pcap_set_immediate_mode(m_pcap, 1);
    const int activated = pcap_activate(m_pcap);
    if (activated < 0)
        return fail(QString::fromLocal8Bit(pcap_geterr(m_pcap)).isEmpty()
                        ? QString::fromLatin1(pcap_statustostr(activated))
                        : QString::fromLocal8Bit(pcap_geterr(m_pcap)));
    if (pcap_datalink(m_pcap) != DLT_EN10MB)
        return fail(QStringLiteral("%1 is not an Ethernet adapter").arg(QString::fromLocal8Bit(device)));
    if (options.incomingOnly && pcap_setdirection(m_pcap, PCAP_D_IN) != 0)
        return fail(QString::fromLocal8Bit(pcap_geterr(m_pcap)));
    if (pcap_setnonblock(m_pcap, 1, errbuf) != 0)
        return fail(QString::fromLocal8Bit(errbuf));
    m_fd = pcap_get_selectable_fd(m_pcap);
    if (m_fd < 0)
        return fail(QStringLiteral("no selectable descriptor"));
    return true;
}

bool Channel::setFilter(const QByteArray &expression, quint32 netmask, QString *error)
{
    if (!m_pcap)
        return false;
    bpf_program program;
    if (pcap_compile(m_pcap, &program, expression.constData(), 1, netmask) != 0) {
        if (error)
            *error = QString::fromLocal8Bit(pcap_geterr(m_pcap));
        return false;
    }
    const bool ok = pcap_setfilter(m_pcap, &program) == 0;
    if (!ok && error)
        *error = QString::fromLocal8Bit(pcap_geterr(m_pcap));
    pcap_freecode(&program);
    return ok;
}

bool Channel::send(const QByteArray &frame)
{
    return m_pcap && !frame.isEmpty()
           && pcap_sendpacket(m_pcap, reinterpret_cast<const u_char *>(frame.constData()), frame.size()) == 0;
}

int Channel::next(QByteArray *frame, int waitMs)
{
    if (!m_pcap)
        return -1;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        pcap_pkthdr *header = nullptr;
        const u_char *data = nullptr;
        const int r = pcap_next_ex(m_pcap, &header, &data);
        if (r == 1) {
            *frame = QByteArray(reinterpret_cast<const char *>(data), int(header->caplen));
            return 1;
        }
        if (r < 0)
            return -1;
        const qint64 remaining = waitMs - clock.elapsed();
        if (remaining <= 0)
            return 0;
        pollfd pfd{m_fd, POLLIN, 0};
        const int p = ::poll(&pfd, 1, int(remaining));
        if (p < 0 && errno != EINTR)
            return -1;
        if (p > 0 && (pfd.revents & (POLLERR | POLLHUP | POLLNVAL)))
            return -1;
    }
}

void Channel::close()
{
    if (m_pcap)
        pcap_close(m_pcap);
    m_pcap = nullptr;
    m_fd = -1;
}

} // namespace rawlink
