#pragma once
// The kernel's neighbour table (ARP) as the FTP server consults it: which hardware address stands behind
// an IPv4 peer on a directly attached segment. A peer reached through a router has no entry of its own
// (its router has), so nothing can be said about it.

#include <QByteArray>
#include <QString>

namespace NeighbourTable {

// A hardware address (6 bytes) that the kernel holds for the IPv4 address `peer` and that is not
// `expected`; empty when it holds none for it (no entry, an unresolved one, or only `expected`). Only
// the entry on the adapter that the kernel's route from `local` (the connection's own IPv4 address) to
// `peer` leaves by counts: that is where the connection's bytes go, whichever local address the peer
// chose, while another segment may have a host of its own at the same address. Where the route cannot
// be asked, every adapter's entry counts. Read from the calling thread's network namespace.
QByteArray otherHardwareAddress(const QString &peer, const QString &local, const QByteArray &expected);

} // namespace NeighbourTable
