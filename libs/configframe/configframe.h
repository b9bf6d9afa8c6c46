#pragma once
// Device configuration frames: raw Ethernet frames shaped like ARP by which both programs search the
// network cards and change their settings. Offsets count from the first byte of the Ethernet frame
// (the destination address); numbers are written most significant byte first.
//
// Readers never look past the end of a frame: a byte beyond it reads as 0, a text field that is cut
// short yields the bytes that are there. Builders take addresses as byte arrays (MAC 6 bytes, IPv4 4
// bytes in dotted order); a shorter array is zero-padded, a longer one cut.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace ConfigFrame {

// Bytes 16 and 17: the protocol type of ARP, used as the message type.
constexpr quint8 MessageClass = 0xFD;
enum MessageType : quint8 {
    Search = 0x48,
    SetIp = 0x49,
    FirmwareUpdate = 0x51,
    FactoryReset = 0x63,
};

// Bytes 20 and 21.
enum Opcode : quint16 {
    Request = 0x0001,
    Reply = 0x0002,
};

// Address method byte of a search reply (97) and of a set-IP request (22).
enum IpMethodByte : quint8 {
    MethodByteOther = 0x00,
    MethodByteDhcp = 0x55,
    MethodByteStatic = 0xFF,
};
// Method numbers as the dialogs and the parsed entries give them.
enum IpMethod { MethodStatic = 1, MethodDhcp = 2 };

constexpr int SearchRequestSize = 42;
constexpr int SetIpRequestSize = 64;
constexpr int FirmwareUpdateRequestSize = 79;
constexpr int FactoryResetRequestSize = 87;
constexpr int SearchReplySize = 326;
// Set-IP and factory-reset replies carry at most a status; a card pads them to the Ethernet minimum.
constexpr int ResultReplySize = 60;

constexpr int CredentialFieldSize = 32;  // user name and password of a reset request
constexpr int FtpFieldSize = 20;         // FTP account and password of a firmware update request

// The login of the finder's built-in FTP server, sent in every firmware update request.
extern const char FtpLogin[];
// The company value of every parsed search reply.
extern const char Company[];
// The monitor accepts only search replies whose hardware text begins with this.
extern const char MonitorModelPrefix[];

// Bounded reading of a captured frame.
class Reader
{
public:
    explicit Reader(const QByteArray &frame) : m_frame(frame) {}

    int size() const { return m_frame.size(); }
    quint8 byte(int offset) const;
    quint16 word(int offset) const;
    // `size` bytes from `offset`, zero-filled where the frame ends earlier.
    QByteArray bytes(int offset, int size) const;
    // The bytes of a text field that the frame holds, cut at the first NUL, decoded as UTF-8.
    QString text(int offset, int size) const;
    // Four bytes in decimal joined by ".".
    QString dotted(int offset) const;
    // Six bytes as upper-case hexadecimal pairs joined by "-".
    QString hardwareAddress(int offset) const;

private:
    QByteArray m_frame;
};

// The common head as a reader sees it.
struct Head {
    quint8 messageClass = 0;
    quint8 type = 0;
    quint16 opcode = 0;
    bool isConfig() const { return messageClass == MessageClass; }
};
Head readHead(const QByteArray &frame);

// What a card says about itself in a search reply; also what a card simulator answers with.
struct CardInfo {
    QByteArray adapterMac;  // 0-5: the searching adapter the reply is sent to
    QByteArray cardMac;     // 6-11
    QString model;          // 39, 16 bytes: hardware version ("firmware" entry)
    QString software;       // 55, 16 bytes: firmware version ("software" entry)
    QString serial;         // 71, 20 bytes
    quint8 ipMethod = 0;    // 97
    QByteArray ip;          // 98
    QByteArray netmask;     // 114
    QByteArray gateway;     // 118
    QString system;         // 134, 64 bytes
    QString contact;        // 198, 64 bytes ("admin" entry)
    QString location;       // 262, 64 bytes
};

CardInfo parseSearchReply(const QByteArray &frame);
// The thirteen entries "key:value" of a search reply in their fixed order: company, firmware,
// software, ipmethod, ip, netmask, gateway, serial, system, admin, location, mac, adapter.
QStringList searchReplyEntries(const QByteArray &frame);
QStringList searchReplyEntries(const CardInfo &card);
// Bytes 22-23 of a factory-reset reply: 0 when the card was reset, else it refused the credentials.
quint16 resetStatus(const QByteArray &frame);
// The "ipmethod" entry's value for a method byte: "1" static, "2" DHCP, else empty.
QString ipMethodText(quint8 methodByte);

// Requests, as the programs send them.
QByteArray searchRequest(const QByteArray &sourceMac);
QByteArray setIpRequest(const QByteArray &cardMac, const QByteArray &sourceMac, int method, const QByteArray &ip,
                        const QByteArray &netmask, const QByteArray &gateway);
// User name and password are trimmed and taken in the local 8-bit encoding, at most 32 bytes each.
QByteArray factoryResetRequest(const QByteArray &cardMac, const QByteArray &sourceMac, const QString &user,
                               const QString &password);
QByteArray firmwareUpdateRequest(const QByteArray &cardMac, const QByteArray &sourceMac, const QByteArray &sourceIp,
                                 const QByteArray &account = QByteArray(FtpLogin),
                                 const QByteArray &password = QByteArray(FtpLogin));

// Requests, as a card reads them. Each parser accepts only a request of its type (opcode 00 01) that
// is long enough to hold every field it reads.
struct SetIpRequestInfo {
    QByteArray cardMac, sourceMac;
    quint8 methodByte = 0;
    QByteArray ip, netmask, gateway;
};
struct FactoryResetRequestInfo {
    QByteArray cardMac, sourceMac;
    QByteArray user, password;  // cut at the first NUL
};
struct FirmwareUpdateRequestInfo {
    QByteArray cardMac, sourceMac;
    QByteArray serverIp;
    QByteArray account, password;  // cut at the first NUL
};
bool parseSearchRequest(const QByteArray &frame, QByteArray *sourceMac);
bool parseSetIpRequest(const QByteArray &frame, SetIpRequestInfo *info);
bool parseFactoryResetRequest(const QByteArray &frame, FactoryResetRequestInfo *info);
bool parseFirmwareUpdateRequest(const QByteArray &frame, FirmwareUpdateRequestInfo *info);

// Replies, as a card sends them.
QByteArray searchReply(const CardInfo &card);
QByteArray setIpReply(const QByteArray &toMac, const QByteArray &cardMac);
// Status 00 00 when the credentials were right, 00 01 when they were refused.
QByteArray factoryResetReply(const QByteArray &toMac, const QByteArray &cardMac, bool accepted);

// Text forms. Parsers return an empty array for a malformed text.
QByteArray macFromText(const QString &text);  // six hex pairs split by "-" or ":"
QString macToText(const QByteArray &mac);      // "00-1A-2B-3C-4D-5E"
QByteArray ipFromText(const QString &text);   // dotted IPv4
QString ipToText(const QByteArray &ip);

} // namespace ConfigFrame
