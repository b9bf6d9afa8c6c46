#include "neighbourtable.h"

#include "platform/platform.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QList>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>

#include <arpa/inet.h>
#include <linux/neighbour.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <netinet/in.h>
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
constexpr int kDumpAttempts = 3;
constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

class RouteSocket
{
public:
    RouteSocket()
    {
        m_fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
        if (m_fd < 0) {
            m_openFailure = errno;
            return;
        }
        // The kernel answers at once; the server thread must never hang here whatever happens.
        const timeval wait{kReplyWaitMs / 1000, (kReplyWaitMs % 1000) * 1000};
        sockaddr_nl self{};
        self.nl_family = AF_NETLINK;
        if (::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait) != 0
            || ::bind(m_fd, reinterpret_cast<const sockaddr *>(&self), sizeof self) != 0) {
            m_openFailure = errno;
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

    bool isOpen() const { return m_fd >= 0; }
    // Why the last question went unanswered (an errno value).
    int failure() const { return m_fd < 0 ? m_openFailure : m_failure; }

    // Sends the request and hands every message of the answer to `take`; false when the kernel refused
    // it or the answer did not come whole.
    bool ask(nlmsghdr *request, const std::function<void(const nlmsghdr *)> &take = {})
    {
        m_failure = m_fd < 0 ? m_openFailure : EIO;
        if (m_fd < 0)
            return false;
        request->nlmsg_seq = ++m_sequence;
        sockaddr_nl kernel{};
        kernel.nl_family = AF_NETLINK;
        if (::sendto(m_fd, request, request->nlmsg_len, 0, reinterpret_cast<const sockaddr *>(&kernel), sizeof kernel)
            != ssize_t(request->nlmsg_len)) {
            m_failure = errno;
            return false;
        }
        QByteArray buffer(kBufferSize, '\0');
        bool interrupted = false;
        for (;;) {
            const ssize_t got = ::recv(m_fd, buffer.data(), size_t(buffer.size()), MSG_TRUNC);
            if (got <= 0 || got > buffer.size()) {
                m_failure = got < 0 ? errno : EMSGSIZE;
                return false;
            }
            bool more = false;
            int left = int(got);
            for (auto *message = reinterpret_cast<const nlmsghdr *>(buffer.constData()); NLMSG_OK(message, left);
                 message = NLMSG_NEXT(message, left)) {
                if (message->nlmsg_seq != m_sequence)
                    continue;
                // The table changed while it was dumped: what came may miss entries.
                interrupted = interrupted || (message->nlmsg_flags & NLM_F_DUMP_INTR);
                if (message->nlmsg_type == NLMSG_DONE) {
                    m_failure = interrupted ? EINTR : 0;
                    return !interrupted;
                }
                if (message->nlmsg_type == NLMSG_ERROR) {
                    if (message->nlmsg_len < NLMSG_LENGTH(sizeof(nlmsgerr)))
                        return false;
                    m_failure = -static_cast<const nlmsgerr *>(NLMSG_DATA(message))->error;
                    return m_failure == 0;
                }
                if (take)
                    take(message);
                more = more || (message->nlmsg_flags & NLM_F_MULTI);
            }
            if (!more)
                return true;
        }
    }

private:
    int m_fd = -1;
    int m_openFailure = 0;
    int m_failure = 0;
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

// The kernel's route for TCP from `local`:`localPort` to `peer`:`peerPort` (ports 0: not named), as its
// own segments to the peer take it: policy rules may choose by protocol and ports.
std::optional<Route> routeTo(RouteSocket &socket, in_addr peer, std::optional<in_addr> local, quint16 localPort,
                             quint16 peerPort)
{
    struct {
        nlmsghdr header;
        rtmsg route;
        char attributes[2 * RTA_SPACE(sizeof(in_addr)) + RTA_SPACE(sizeof(quint8)) + 2 * RTA_SPACE(sizeof(quint16))];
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
    const quint8 protocol = IPPROTO_TCP;
    addAttribute(request, RTA_IP_PROTO, &protocol, sizeof protocol);
    if (localPort != 0) {
        const quint16 port = htons(localPort);
        addAttribute(request, RTA_SPORT, &port, sizeof port);
    }
    if (peerPort != 0) {
        const quint16 port = htons(peerPort);
        addAttribute(request, RTA_DPORT, &port, sizeof port);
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
    if (answered && !found)
        return std::nullopt;
    return answered && (found->adapter > 0 || !found->onTheWire) ? found : std::nullopt;
}

struct Entry {
    QByteArray mac; // empty while unresolved
    int state = 0;
};

// The entries the kernel holds for `peer` on `adapter`; none when the dump failed or was cut short.
std::optional<QList<Entry>> entriesOf(RouteSocket &socket, in_addr peer, int adapter)
{
    struct {
        nlmsghdr header;
        ndmsg neighbour;
    } request{};
    request.header.nlmsg_len = NLMSG_LENGTH(sizeof(ndmsg));
    request.header.nlmsg_type = RTM_GETNEIGH;
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request.neighbour.ndm_family = AF_INET;
    QList<Entry> found;
    const auto take = [&](const nlmsghdr *message) {
        if (message->nlmsg_type != RTM_NEWNEIGH || message->nlmsg_len < NLMSG_LENGTH(sizeof(ndmsg)))
            return;
        const auto *entry = static_cast<const ndmsg *>(NLMSG_DATA(message));
        if (entry->ndm_ifindex != adapter)
            return;
        bool samePeer = false;
        Entry e;
        e.state = entry->ndm_state;
        int length = int(message->nlmsg_len - NLMSG_LENGTH(sizeof(ndmsg)));
        for (const rtattr *a
             = reinterpret_cast<const rtattr *>(reinterpret_cast<const char *>(entry) + NLMSG_ALIGN(sizeof(ndmsg)));
             RTA_OK(a, length); a = RTA_NEXT(a, length)) {
            if (a->rta_type == NDA_DST && RTA_PAYLOAD(a) == sizeof(in_addr))
                samePeer = std::memcmp(RTA_DATA(a), &peer, sizeof peer) == 0;
            else if (a->rta_type == NDA_LLADDR && RTA_PAYLOAD(a) == 6)
                e.mac = QByteArray(static_cast<const char *>(RTA_DATA(a)), 6);
        }
        if (samePeer)
            found << e;
    };
    // A busy table may change during a dump; a few more tries before the peer counts as unchecked.
    for (int attempt = 0; attempt < kDumpAttempts; ++attempt) {
        found.clear();
        if (socket.ask(&request.header, take))
            return found;
        if (socket.failure() != EINTR)
            break;
    }
    return std::nullopt;
}

// Writes (or, with `remove`, deletes) the entry `peer` -> `mac` on `adapter` in `state`, by the
// administrator's hand, which ARP cannot override while it is permanent.
bool writeEntry(RouteSocket &socket, in_addr peer, int adapter, const QByteArray &mac, int state, bool remove)
{
    struct {
        nlmsghdr header;
        ndmsg neighbour;
        char attributes[RTA_SPACE(sizeof(in_addr)) + RTA_SPACE(8)];
    } request{};
    request.header.nlmsg_len = NLMSG_LENGTH(sizeof(ndmsg));
    request.header.nlmsg_type = remove ? RTM_DELNEIGH : RTM_NEWNEIGH;
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_ACK | (remove ? 0 : NLM_F_CREATE | NLM_F_REPLACE);
    request.neighbour.ndm_family = AF_INET;
    request.neighbour.ndm_ifindex = adapter;
    request.neighbour.ndm_state = quint16(state);
    addAttribute(request, NDA_DST, &peer, sizeof peer);
    if (!remove)
        addAttribute(request, NDA_LLADDR, mac.constData(), size_t(mac.size()));
    return socket.ask(&request.header);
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

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

constexpr int kHeld = NUD_PERMANENT | NUD_NOARP;

QString folder()
{
    return platform::appDataDir() + QStringLiteral("/Brenmoor/Quillby");
}

// "adapter peer mac existed old-mac old-state": what to put back, one line.
QByteArray recordOf(const NeighbourTable::Hold &hold)
{
    return QStringLiteral("%1 %2 %3 %4 %5 %6\n")
        .arg(hold.adapter, hold.peer, QString::fromLatin1(hold.mac.toHex()))
        .arg(int(hold.existed))
        .arg(hold.oldMac.isEmpty() ? QStringLiteral("-") : QString::fromLatin1(hold.oldMac.toHex()))
        .arg(hold.oldState)
        .toUtf8();
}

std::optional<NeighbourTable::Hold> holdOf(const QByteArray &record)
{
    const QList<QByteArray> words = record.trimmed().split(' ');
    if (words.size() != 6)
        return std::nullopt;
    NeighbourTable::Hold hold;
    hold.adapter = QString::fromUtf8(words.at(0));
    hold.peer = QString::fromLatin1(words.at(1));
    hold.mac = QByteArray::fromHex(words.at(2));
    hold.existed = words.at(3) == "1";
    hold.oldMac = words.at(4) == "-" ? QByteArray() : QByteArray::fromHex(words.at(4));
    bool ok = false;
    hold.oldState = words.at(5).toInt(&ok);
    if (!ok || hold.adapter.isEmpty() || hold.mac.size() != 6 || !ipv4Of(hold.peer)
        || (!hold.oldMac.isEmpty() && hold.oldMac.size() != 6))
        return std::nullopt;
    return hold;
}

} // namespace

namespace NeighbourTable {

Verdict judge(const QString &peer, quint16 peerPort, const QString &local, quint16 localPort, const QByteArray &card)
{
    Verdict verdict;
    const std::optional<in_addr> peerAddress = ipv4Of(peer);
    if (!peerAddress) {
        verdict.reason = QStringLiteral("not an IPv4 address");
        return verdict;
    }
    RouteSocket socket;
    if (!socket.isOpen()) {
        verdict.reason = errorText(socket.failure());
        return verdict;
    }
    const std::optional<Route> route = routeTo(socket, *peerAddress, ipv4Of(local), localPort, peerPort);
    if (!route) {
        verdict.reason = QStringLiteral("no route: %1").arg(errorText(socket.failure()));
        return verdict;
    }
    if (!route->direct || !route->onTheWire) {
        verdict.kind = Verdict::NotChecked;
        return verdict;
    }
    const std::optional<QList<Entry>> entries = entriesOf(socket, *peerAddress, route->adapter);
    if (!entries) {
        verdict.reason = QStringLiteral("no neighbour table: %1").arg(errorText(socket.failure()));
        return verdict;
    }
    for (const Entry &entry : *entries) {
        if (!entry.mac.isEmpty() && entry.mac != card) {
            verdict.kind = Verdict::Other;
            verdict.other = entry.mac;
            return verdict;
        }
    }
    // Only an entry held for the update says who completed the handshake: a learnt one may have named
    // the card at this instant and another host a moment before.
    for (const Entry &entry : *entries) {
        if (entry.mac == card && (entry.state & kHeld)) {
            verdict.kind = Verdict::Card;
            return verdict;
        }
    }
    char name[IF_NAMESIZE] = {};
    verdict.reason = QStringLiteral("no entry held for it on %1")
                         .arg(if_indextoname(unsigned(route->adapter), name) ? QString::fromUtf8(name)
                                                                             : QString::number(route->adapter));
    return verdict;
}

QString recordPath()
{
    return folder() + QStringLiteral("/neighbour-hold");
}

std::optional<Hold> hold(const QString &peer, const QByteArray &card, quint16 localPort, QString *error)
{
    releaseLeftOver();
    const std::optional<in_addr> peerAddress = ipv4Of(peer);
    RouteSocket socket;
    if (!peerAddress || card.size() != 6) {
        *error = QStringLiteral("%1 is no IPv4 address with a hardware address").arg(peer);
        return std::nullopt;
    }
    if (!socket.isOpen()) {
        *error = errorText(socket.failure());
        return std::nullopt;
    }
    const std::optional<Route> route = routeTo(socket, *peerAddress, std::nullopt, localPort, 0);
    if (!route) {
        *error = QStringLiteral("no route to %1: %2").arg(peer, errorText(socket.failure()));
        return std::nullopt;
    }
    Hold held;
    held.peer = peer;
    held.mac = card;
    // Behind a router the kernel holds the router's address, not the card's: nothing to hold.
    if (!route->direct || !route->onTheWire)
        return held;
    char name[IF_NAMESIZE] = {};
    const std::optional<QList<Entry>> entries = entriesOf(socket, *peerAddress, route->adapter);
    if (!if_indextoname(unsigned(route->adapter), name) || !entries) {
        *error = QStringLiteral("the neighbour table cannot be read: %1").arg(errorText(socket.failure()));
        return std::nullopt;
    }
    held.adapter = QString::fromUtf8(name);
    for (const Entry &entry : *entries) {
        held.existed = true;
        held.oldMac = entry.mac;
        held.oldState = entry.state;
    }
    // What to put back is on disk before the table changes: a run killed now leaves it for the next.
    QFile record(recordPath());
    if (!QDir().mkpath(folder()) || !QFile::setPermissions(folder(), kOwnerOnly)
        || !record.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || !record.setPermissions(QFile::ReadOwner | QFile::WriteOwner) || record.write(recordOf(held)) < 0
        || !record.flush()) {
        *error = QStringLiteral("%1: %2").arg(recordPath(), record.errorString());
        record.remove();
        return std::nullopt;
    }
    record.close();
    if (!writeEntry(socket, *peerAddress, route->adapter, card, NUD_PERMANENT, false)) {
        *error = QStringLiteral("the entry cannot be set on %1: %2").arg(held.adapter, errorText(socket.failure()));
        QFile::remove(recordPath());
        return std::nullopt;
    }
    return held;
}

bool release(const Hold &held, QString *error)
{
    if (held.adapter.isEmpty())
        return true;
    const std::optional<in_addr> peerAddress = ipv4Of(held.peer);
    const int adapter = int(if_nametoindex(held.adapter.toUtf8().constData()));
    RouteSocket socket;
    if (!peerAddress || adapter <= 0) {
        // The adapter is gone, and its entries with it.
        QFile::remove(recordPath());
        return true;
    }
    const std::optional<QList<Entry>> entries = entriesOf(socket, *peerAddress, adapter);
    if (!entries) {
        *error = errorText(socket.failure());
        return false;
    }
    bool ours = false;
    for (const Entry &entry : *entries)
        ours = ours || (entry.mac == held.mac && (entry.state & NUD_PERMANENT));
    // An entry someone changed since is theirs now.
    if (ours) {
        const bool resolved = held.existed && held.oldMac.size() == 6;
        // A learnt entry comes back stale: the kernel confirms it before it is used again.
        const int state = (held.oldState & kHeld) ? held.oldState : NUD_STALE;
        if (!writeEntry(socket, *peerAddress, adapter, held.oldMac, state, !resolved)) {
            *error = errorText(socket.failure());
            return false;
        }
    }
    QFile::remove(recordPath());
    return true;
}

void releaseLeftOver()
{
    QFile record(recordPath());
    if (!record.open(QIODevice::ReadOnly))
        return;
    const std::optional<Hold> held = holdOf(record.read(4096));
    record.close();
    QString error;
    if (!held)
        QFile::remove(recordPath());
    else if (!release(*held, &error))
        qWarning("The neighbour entry held for %s on %s cannot be put back: %s", qPrintable(held->peer),
                 qPrintable(held->adapter), qPrintable(error));
}

} // namespace NeighbourTable
