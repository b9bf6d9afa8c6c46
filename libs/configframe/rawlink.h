#pragma once
// The low-level side of raw frames on Linux, over libpcap: the list of Ethernet adapters and a capture
// channel on one adapter. libpcap's pcap_next_ex does not return on an idle interface whatever its read
// time-out, so a channel is non-blocking and waits on its selectable descriptor with its own deadline.

#include <QByteArray>
#include <QString>
#include <QVector>

typedef struct pcap pcap_t;

namespace rawlink {

// One adapter as the capture library lists it. The address texts are those of its last address of
// each kind (a later address overwrites what an earlier one set).
struct Adapter {
    QByteArray name;             // the capture library's device name
    QString description;         // "No description available" when the library has none
    bool loopback = false;
    QString family;              // "AF_INET", "AF_INET6", "Unknown", or empty without an address
    QString address;
    QString netmask;
    QString broadcast;
    QString destination;
    quint32 netmaskValue = 0;    // the raw IPv4 netmask as the library stores it (network order)
    // The adapter's last IPv4 address, four bytes in dotted order; empty without one. The address texts
    // above may be those of a later IPv6 address.
    QByteArray ipv4Address;
    QByteArray hardwareAddress;  // six bytes
};

enum ListResult { ListOk = 0, ListFailed = 1, ListEmpty = 2 };

// Lists the Ethernet adapters (pseudo-devices, loopback and other link types are left out).
// ListFailed with the library's error text, ListEmpty when no Ethernet adapter is there.
int listAdapters(QVector<Adapter> *adapters, QString *errorText);

// An IPv4 address as the capture library stores it, its four bytes in memory order.
QString ipv4Text(quint32 storedAddress);

struct OpenOptions {
    int readTimeoutMs = 500;
    // libpcap's Linux ring has one slot per frame sized by the snapshot length (64 KiB on adapters with
    // offloads), so 65536 leaves room for only about 30 frames and a burst of replies overflows it.
    // 2048 holds any standard Ethernet frame whole and gives the ring about two thousand slots.
    int snapLength = 2048;
    int bufferBytes = 4 * 1024 * 1024;
    bool promiscuous = false;
    bool incomingOnly = true;  // frames this host sends are not captured
};

class Channel
{
public:
    Channel() = default;
    ~Channel();
    Channel(const Channel &) = delete;
    Channel &operator=(const Channel &) = delete;

    // Opens an Ethernet adapter for capture and sending: immediate mode, non-blocking.
    bool open(const QByteArray &device, const OpenOptions &options, QString *error = nullptr);
    bool setFilter(const QByteArray &expression, quint32 netmask, QString *error = nullptr);
    bool send(const QByteArray &frame);
    // Waits at most waitMs for the next frame: 1 with the frame, 0 when none came in time, -1 on error.
    int next(QByteArray *frame, int waitMs);
    void close();
    bool isOpen() const { return m_pcap != nullptr; }

private:
    pcap_t *m_pcap = nullptr;
    int m_fd = -1;
};

} // namespace rawlink
