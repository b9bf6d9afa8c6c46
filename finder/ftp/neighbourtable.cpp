#include "neighbourtable.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>

#include <cstring>
#include <functional>
#include <optional>

#include <arpa/inet.h>
#include <linux/neighbour.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

// Both questions go to the kernel over rtnetlink, in the calling thread's namespace: the route lookup is
// the kernel's own (policy rules, every table, the source address), the one its replies to the peer take,
// which no reading of the route files could match; the neighbour dump names each entry's adapter by its
// index, as the route does.

namespace {

constexpr int kReplyWaitMs = 1000;
constexpr int kBufferSize = 64 * 1024;
// States whose entry holds a usable hardware address (what /proc/net/arp marks complete).
constexpr int kResolved = NUD_PERMANENT | NUD_NOARP | NUD_REACHABLE | NUD_PROBE | NUD_STALE | NUD_DELAY;

class RouteSocket
{
public:
    RouteSocket()
    {
        m_fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
        if (m_fd < 0)
            return;
        // The kernel answers at once; the server thread must never hang here whatever happens.
        const timeval wait{kReplyWaitMs / 1000, (kReplyWaitMs % 1000) * 1000};
        sockaddr_nl self{};
        self.nl_family = AF_NETLINK;
        if (::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait) != 0
            || ::bind(m_fd, reinterpret_cast<const sockaddr *>(&self), sizeof self) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~RouteSocket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    RouteSocket(const RouteSocket &) = delete;
    RouteSocket &operator=(const RouteSocket &) = delete;

    // Sends the request and hands every message of the answer to `take`; false when the kernel refused
    // it or the answer did not come whole.
    bool ask(nlmsghdr *request, const std::function<void(const nlmsghdr *)> &take)
    {
        if (m_fd < 0)
            return false;
        request->nlmsg_seq = ++m_sequence;
        sockaddr_nl kernel{};
        kernel.nl_family = AF_NETLINK;
        if (::sendto(m_fd, request, request->nlmsg_len, 0, reinterpret_cast<const sockaddr *>(&kernel), sizeof kernel)
            != ssize_t(request->nlmsg_len))
            return false;
        QByteArray buffer(kBufferSize, '\0');
        for (;;) {
            const ssize_t got = ::recv(m_fd, buffer.data(), size_t(buffer.size()), MSG_TRUNC);
            if (got <= 0 || got > buffer.size())
                return false;
            bool more = false;
            int left = int(got);
            for (auto *message = reinterpret_cast<const nlmsghdr *>(buffer.constData()); NLMSG_OK(message, left);
                 message = NLMSG_NEXT(message, left)) {
                if (message->nlmsg_seq != m_sequence)
                    continue;
                if (message->nlmsg_type == NLMSG_DONE)
                    return true;
                if (message->nlmsg_type == NLMSG_ERROR) {
                    if (message->nlmsg_len < NLMSG_LENGTH(sizeof(nlmsgerr)))
                        return false;
                    return static_cast<const nlmsgerr *>(NLMSG_DATA(message))->error == 0;
                }
                take(message);
                more = more || (message->nlmsg_flags & NLM_F_MULTI);
            }
            if (!more)
                return true;
        }
    }

private:
    int m_fd = -1;
    quint32 m_sequence = 0;
};

template <typename Request>
void addAttribute(Request &request, unsigned short type, const void *data, size_t size)
{
    auto *attribute
        = reinterpret_cast<rtattr *>(reinterpret_cast<char *>(&request) + NLMSG_ALIGN(request.header.nlmsg_len));
    attribute->rta_type = type;
    attribute->rta_len = RTA_LENGTH(size);
    std::memcpy(RTA_DATA(attribute), data, size);
    request.header.nlmsg_len = NLMSG_ALIGN(request.header.nlmsg_len) + RTA_ALIGN(attribute->rta_len);
}

struct Route {
    int adapter = 0;       // interface index the route leaves by
    bool direct = true;    // no router between: the peer itself is the neighbour
    bool onTheWire = true; // not one of this machine's own addresses
};

std::optional<Route> routeTo(RouteSocket &socket, in_addr peer, std::optional<in_addr> local)
{
    struct {
        nlmsghdr header;
        rtmsg route;
        char attributes[2 * RTA_SPACE(sizeof(in_addr))];
    } request{};
    request.header.nlmsg_len = NLMSG_LENGTH(sizeof(rtmsg));
    request.header.nlmsg_type = RTM_GETROUTE;
    request.header.nlmsg_flags = NLM_F_REQUEST;
    request.route.rtm_family = AF_INET;
    request.route.rtm_dst_len = 32;
    addAttribute(request, RTA_DST, &peer, sizeof peer);
    if (local) {
        request.route.rtm_src_len = 32;
        addAttribute(request, RTA_SRC, &*local, sizeof *local);
    }
    std::optional<Route> found;
    const bool answered = socket.ask(&request.header, [&found](const nlmsghdr *message) {
        if (message->nlmsg_type != RTM_NEWROUTE || message->nlmsg_len < NLMSG_LENGTH(sizeof(rtmsg)))
            return;
        const auto *route = static_cast<const rtmsg *>(NLMSG_DATA(message));
        Route r;
        r.onTheWire = route->rtm_type == RTN_UNICAST;
        int length = int(RTM_PAYLOAD(message));
        for (const rtattr *a = RTM_RTA(route); RTA_OK(a, length); a = RTA_NEXT(a, length)) {
            if (a->rta_type == RTA_OIF && RTA_PAYLOAD(a) >= sizeof(int))
                std::memcpy(&r.adapter, RTA_DATA(a), sizeof(int));
            else if (a->rta_type == RTA_GATEWAY || a->rta_type == RTA_VIA)
                r.direct = false;
        }
        found = r;
    });
    return answered ? found : std::nullopt;
}

// The resolved hardware addresses the kernel holds for `peer`, on `adapter` only when given.
QList<QByteArray> neighboursOf(RouteSocket &socket, in_addr peer, int adapter)
{
    struct {
        nlmsghdr header;
        ndmsg neighbour;
    } request{};
    request.header.nlmsg_len = NLMSG_LENGTH(sizeof(ndmsg));
    request.header.nlmsg_type = RTM_GETNEIGH;
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request.neighbour.ndm_family = AF_INET;
    QList<QByteArray> found;
    socket.ask(&request.header, [&](const nlmsghdr *message) {
        if (message->nlmsg_type != RTM_NEWNEIGH || message->nlmsg_len < NLMSG_LENGTH(sizeof(ndmsg)))
            return;
        const auto *entry = static_cast<const ndmsg *>(NLMSG_DATA(message));
        if ((adapter > 0 && entry->ndm_ifindex != adapter) || !(entry->ndm_state & kResolved))
            return;
        bool samePeer = false;
        QByteArray mac;
        int length = int(message->nlmsg_len - NLMSG_LENGTH(sizeof(ndmsg)));
        for (const rtattr *a
             = reinterpret_cast<const rtattr *>(reinterpret_cast<const char *>(entry) + NLMSG_ALIGN(sizeof(ndmsg)));
             RTA_OK(a, length); a = RTA_NEXT(a, length)) {
            if (a->rta_type == NDA_DST && RTA_PAYLOAD(a) == sizeof(in_addr))
                samePeer = std::memcmp(RTA_DATA(a), &peer, sizeof peer) == 0;
            else if (a->rta_type == NDA_LLADDR && RTA_PAYLOAD(a) == 6)
                mac = QByteArray(static_cast<const char *>(RTA_DATA(a)), 6);
        }
        if (samePeer && !mac.isEmpty())
            found << mac;
    });
    return found;
}

std::optional<in_addr> ipv4Of(const QString &text)
{
    bool ok = false;
    const quint32 value = QHostAddress(text).toIPv4Address(&ok);
    if (!ok)
        return std::nullopt;
    in_addr address{};
    address.s_addr = htonl(value);
    return address;
}

} // namespace

namespace NeighbourTable {

QByteArray otherHardwareAddress(const QString &peer, const QString &local, const QByteArray &expected)
{
    const std::optional<in_addr> peerAddress = ipv4Of(peer);
    if (!peerAddress)
        return QByteArray();
    RouteSocket socket;
    // Where the route cannot be asked, every adapter's entry counts: refusing is the safe side.
    const std::optional<Route> route = routeTo(socket, *peerAddress, ipv4Of(local));
    if (route && (!route->direct || !route->onTheWire))
        return QByteArray();
    for (const QByteArray &mac : neighboursOf(socket, *peerAddress, route ? route->adapter : 0)) {
        if (mac != expected)
            return mac;
    }
    return QByteArray();
}

} // namespace NeighbourTable
