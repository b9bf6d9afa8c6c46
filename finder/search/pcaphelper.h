#pragma once
// The finder's adapter table (listAdapters fills it) with the address texts in the capture library's
// C forms.

#include "capturekit/adaptertable.h"

struct sockaddr;

class PcapHelper : public capturekit::AdapterTable
{
public:
    // An IPv4 address as the capture library stores it, its four bytes in memory order, dotted. The text
    // lives in one of 12 buffers used in turn, so the last 12 results stay valid.
    static char *ipToString(quint32 address);
    // An IPv6 address as numeric text in `address` (at most `addrlen` bytes); null when it fails.
    static char *ip6ToString(struct sockaddr *sockaddr, char *address, int addrlen);
};
