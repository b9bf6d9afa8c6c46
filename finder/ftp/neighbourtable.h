#pragma once
// The kernel's neighbour table (ARP) as the FTP server uses it during an update: which hardware address
// stands behind the card's IPv4 address on a directly attached segment. A peer reached through a router
// has no entry of its own (its router has), so nothing can be said about it.
//
// An entry learnt from ARP says only who answered last: a host beside the card can flip it between its
// own address and the card's and choose the instant a connection is judged. So for the update the
// card's entry is held at the card's hardware address (a permanent entry, which ARP cannot change): the
// finder's replies to the card's address then reach only the card, and no other host can complete a
// connection from it. What was there is recorded on disk first and put back when the update ends, or at
// the next start after a run that was killed.

#include <QByteArray>
#include <QString>

#include <optional>

namespace NeighbourTable {

struct Verdict {
    enum Kind {
        Card,       // the entry on the connection's adapter is held at the card's hardware address
        NotChecked, // behind a router, or this machine's own address
        Other,      // another hardware address is held there
        Unknown,    // the kernel could not be asked, or the entry is not held: refused
    };
    Kind kind = Unknown;
    QByteArray other; // Other: that hardware address
    QString reason;   // Unknown: why
};

// A TCP connection from `peer`:`peerPort` to `local`:`localPort` (IPv4 texts): judged by the entry on
// the adapter that the kernel's route for the connection's own segments back to the peer leaves by
// (protocol and ports named, so policy rules by them are followed). Read in the calling thread's network
// namespace.
Verdict judge(const QString &peer, quint16 peerPort, const QString &local, quint16 localPort, const QByteArray &card);

// An entry held for an update. No adapter: nothing was held (the card is behind a router).
struct Hold {
    QString adapter;
    QString peer;
    QByteArray mac;
    bool existed = false;
    QByteArray oldMac;
    int oldState = 0;
};
// Holds the entry for `peer` at `card` (6 bytes) on the adapter the kernel's route for TCP from
// `localPort` to it leaves by; none with *error when it cannot be held.
std::optional<Hold> hold(const QString &peer, const QByteArray &card, quint16 localPort, QString *error);
// Puts back what was there before `hold` (unless someone changed the entry since) and removes the record.
bool release(const Hold &held, QString *error);
// Puts back what a run killed during an update left held.
void releaseLeftOver();
// "<application-data folder>/Brenmoor/Quillby/neighbour-hold" (owner-only): what to put back.
QString recordPath();

} // namespace NeighbourTable
