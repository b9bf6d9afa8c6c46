/*
 * Writes socket addresses as numeric text, either into a shared ring of static buffers or into the
 * caller's own buffer.
 */
#include "finder/search/pcaphelper.h"

#include <atomic>
#include <cstdio>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

constexpr int kBuffers = 12;
constexpr int kBufferSize = 16;

} // namespace

char *PcapHelper::ipToString(quint32 address)
{
    static char buffers[kBuffers][kBufferSize];
    static std::atomic<unsigned> next{0};
    // The atomic counter gives concurrent calls different slots until the ring wraps.
    char *text = buffers[next++ % kBuffers];
    const auto *bytes = reinterpret_cast<const unsigned char *>(&address);
    std::snprintf(text, kBufferSize, "%d.%d.%d.%d", bytes[0], bytes[1], bytes[2], bytes[3]);
    return text;
}

char *PcapHelper::ip6ToString(struct sockaddr *sockaddr, char *address, int addrlen)
{
    if (!sockaddr || !address || addrlen <= 0)
        return nullptr;
    if (getnameinfo(sockaddr, sizeof(sockaddr_in6), address, socklen_t(addrlen), nullptr, 0, NI_NUMERICHOST) != 0)
        return nullptr;
    return address;
}
