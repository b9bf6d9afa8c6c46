/*
 * Listens for ARP frames on one adapter and signals foreign hardware addresses that speak for the
 * card's IPv4 address. The constructor opens and binds a packet socket, then a notifier on the
 * event loop calls readFrames, which drains it. If setup fails, the reason is kept and no notifier
 * exists.
 */
#include "arpwatch.h"

#include <QHostAddress>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <linux/if_ether.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Reported hardware addresses, whatever a flood sends.
constexpr int kMaxReported = 16;
// Ethernet/IPv4 ARP: hardware type, protocol type, lengths, operation, then the four addresses.
constexpr int kArpSize = 28;

} // namespace

ArpWatch::ArpWatch(const QString &adapter, const QString &card, const QByteArray &cardMac, QObject *parent)
    : QObject(parent)
    , m_cardMac(cardMac)
{
    bool ok = false;
    // toIPv4Address gives host order; swapped here, the value can be compared byte for byte with a
    // frame.
    m_card = htonl(QHostAddress(card).toIPv4Address(&ok));
    const unsigned index = if_nametoindex(adapter.toUtf8().constData());
    if (!ok || index == 0) {
        m_failure = QStringLiteral("no adapter %1").arg(adapter);
        return;
    }
    // SOCK_DGRAM strips the link header, so frame[0] is the first ARP byte. Non-blocking, or the
    // read loop would hang once the queue is empty.
    m_fd = ::socket(AF_PACKET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, htons(ETH_P_ARP));
    sockaddr_ll where{};
    where.sll_family = AF_PACKET;
    where.sll_protocol = htons(ETH_P_ARP);
    where.sll_ifindex = int(index);
    if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<const sockaddr *>(&where), sizeof where) != 0) {
        // Read before close, which may overwrite errno.
        m_failure = QString::fromLocal8Bit(std::strerror(errno));
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        return;
    }
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ArpWatch::readFrames);
}

ArpWatch::~ArpWatch()
{
    // The notifier goes first, so it never watches a closed descriptor.
    delete m_notifier;
    if (m_fd >= 0)
        ::close(m_fd);
}

void ArpWatch::readFrames()
{
    unsigned char frame[128];
    for (;;) {
        sockaddr_ll from{};
        socklen_t fromSize = sizeof from;
        const ssize_t got = ::recvfrom(m_fd, frame, sizeof frame, 0, reinterpret_cast<sockaddr *>(&from), &fromSize);
        if (got < 0)
            return;
        // The lengths 6 and 4 are what make the fixed offsets 8 and 14 below right. Frames this
        // machine sends itself are skipped.
        if (got < kArpSize || frame[4] != 6 || frame[5] != 4 || frame[2] != 0x08 || frame[3] != 0x00
            || from.sll_halen != 6 || from.sll_pkttype == PACKET_OUTGOING)
            continue;
        // The sender's IPv4 address starts at 14: 8 header bytes plus 6 of hardware address.
        if (std::memcmp(frame + 14, &m_card, 4) != 0)
            continue;
        // The frame's source or the hardware address it names for the card's address: either one that is
        // not the card's is another device speaking for that address.
        const QByteArray source(reinterpret_cast<const char *>(from.sll_addr), 6);
        const QByteArray named(reinterpret_cast<const char *>(frame + 8), 6);
        // When both differ from the card's, only the frame's source is reported.
        const QByteArray other = source != m_cardMac ? source : named != m_cardMac ? named : QByteArray();
        if (other.isEmpty() || m_reported.contains(other) || m_reported.size() >= kMaxReported)
            continue;
        m_reported.insert(other);
        emit claimed(other);
    }
}
