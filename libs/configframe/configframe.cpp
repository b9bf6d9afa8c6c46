#include "configframe.h"

namespace ConfigFrame {

const char FtpLogin[] = "rovor";
const char Company[] = "morut";
const char MonitorModelPrefix[] = "ZQ50";

namespace {

// Offsets of the head.
constexpr int DestinationAt = 0;
constexpr int SourceAt = 6;
constexpr int EtherTypeAt = 12;
constexpr int ClassAt = 16;
constexpr int TypeAt = 17;
constexpr int OpcodeAt = 20;
constexpr int BodyAt = 22;

// Search reply fields.
constexpr int ModelAt = 39, ModelSize = 16;
constexpr int SoftwareAt = 55, SoftwareSize = 16;
constexpr int SerialAt = 71, SerialSize = 20;
constexpr int MethodAt = 97;
constexpr int IpAt = 98;
constexpr int NetmaskAt = 114;
constexpr int GatewayAt = 118;
constexpr int SystemAt = 134, ContactAt = 198, LocationAt = 262, LongTextSize = 64;

// Set-IP request fields.
constexpr int SetIpMethodAt = 22, SetIpAddressAt = 23, SetIpNetmaskAt = 39, SetIpGatewayAt = 43;
// Reset and firmware update requests start their body with this byte.
constexpr quint8 CommandMark = 0x31;
constexpr int ResetUserAt = 23, ResetPasswordAt = 55;
constexpr int UpdateServerAt = 23, UpdateAccountAt = 39, UpdatePasswordAt = 59;
constexpr int StatusAt = 22;

const QByteArray Broadcast(6, char(0xFF));

void put(QByteArray &frame, int offset, const QByteArray &data, int size)
{
    for (int i = 0; i < size; ++i)
        frame[offset + i] = i < data.size() ? data.at(i) : char(0);
}

void putText(QByteArray &frame, int offset, const QString &text, int size)
{
    put(frame, offset, text.toUtf8().left(size), size);
}

// A zeroed frame of `size` bytes with the head of a configuration message.
QByteArray framed(int size, const QByteArray &destination, const QByteArray &source, quint8 type, quint16 opcode)
{
    QByteArray frame(size, 0);
    put(frame, DestinationAt, destination, 6);
    put(frame, SourceAt, source, 6);
    frame[EtherTypeAt] = char(0x08);
    frame[EtherTypeAt + 1] = char(0x06);
    frame[14] = char(0x00);  // hardware type: Ethernet
    frame[15] = char(0x01);
    frame[ClassAt] = char(MessageClass);
    frame[TypeAt] = char(type);
    frame[18] = char(0x06);  // hardware address length
    frame[19] = char(0x04);  // protocol address length
    frame[OpcodeAt] = char(opcode >> 8);
    frame[OpcodeAt + 1] = char(opcode & 0xFF);
    return frame;
}

QByteArray cutAtNul(const QByteArray &field)
{
    const int nul = field.indexOf('\0');
    return nul < 0 ? field : field.left(nul);
}

// A request of `type` long enough to hold `needed` bytes, as a card accepts it.
bool isRequest(const QByteArray &frame, quint8 type, int needed)
{
    const Head head = readHead(frame);
    return frame.size() >= needed && head.isConfig() && head.type == type && head.opcode == Request;
}

} // namespace

quint8 Reader::byte(int offset) const
{
    return offset >= 0 && offset < m_frame.size() ? quint8(m_frame.at(offset)) : 0;
}

quint16 Reader::word(int offset) const
{
    return quint16(byte(offset) << 8 | byte(offset + 1));
}

QByteArray Reader::bytes(int offset, int size) const
{
    QByteArray out(size, 0);
    for (int i = 0; i < size; ++i)
        out[i] = char(byte(offset + i));
    return out;
}

QString Reader::text(int offset, int size) const
{
    if (offset < 0 || offset >= m_frame.size() || size <= 0)
        return QString();
    const int available = qMin(size, m_frame.size() - offset);
    return QString::fromUtf8(cutAtNul(m_frame.mid(offset, available)));
}

QString Reader::dotted(int offset) const
{
    return ipToText(bytes(offset, 4));
}

QString Reader::hardwareAddress(int offset) const
{
    return macToText(bytes(offset, 6));
}

Head readHead(const QByteArray &frame)
{
    const Reader r(frame);
    Head head;
    head.messageClass = r.byte(ClassAt);
    head.type = r.byte(TypeAt);
    head.opcode = r.word(OpcodeAt);
    return head;
}

CardInfo parseSearchReply(const QByteArray &frame)
{
    const Reader r(frame);
    CardInfo card;
    card.adapterMac = r.bytes(DestinationAt, 6);
    card.cardMac = r.bytes(SourceAt, 6);
    card.model = r.text(ModelAt, ModelSize);
    card.software = r.text(SoftwareAt, SoftwareSize);
    card.serial = r.text(SerialAt, SerialSize);
    card.ipMethod = r.byte(MethodAt);
    card.ip = r.bytes(IpAt, 4);
    card.netmask = r.bytes(NetmaskAt, 4);
    card.gateway = r.bytes(GatewayAt, 4);
    card.system = r.text(SystemAt, LongTextSize);
    card.contact = r.text(ContactAt, LongTextSize);
    card.location = r.text(LocationAt, LongTextSize);
    return card;
}

quint16 resetStatus(const QByteArray &frame)
{
    return Reader(frame).word(StatusAt);
}

QString ipMethodText(quint8 methodByte)
{
    switch (methodByte) {
    case MethodByteStatic:
        return QStringLiteral("1");
    case MethodByteDhcp:
        return QStringLiteral("2");
    default:
        return QString();
    }
}

QStringList searchReplyEntries(const QByteArray &frame)
{
    return searchReplyEntries(parseSearchReply(frame));
}

QStringList searchReplyEntries(const CardInfo &card)
{
    return {
        QStringLiteral("company:") + QLatin1String(Company),
        QStringLiteral("firmware:") + card.model,
        QStringLiteral("software:") + card.software,
        QStringLiteral("ipmethod:") + ipMethodText(card.ipMethod),
        QStringLiteral("ip:") + ipToText(card.ip),
        QStringLiteral("netmask:") + ipToText(card.netmask),
        QStringLiteral("gateway:") + ipToText(card.gateway),
        QStringLiteral("serial:") + card.serial,
        QStringLiteral("system:") + card.system,
        QStringLiteral("admin:") + card.contact,
        QStringLiteral("location:") + card.location,
        QStringLiteral("mac:") + macToText(card.cardMac),
        QStringLiteral("adapter:") + macToText(card.adapterMac),
    };
}

QByteArray searchRequest(const QByteArray &sourceMac)
{
    return framed(SearchRequestSize, Broadcast, sourceMac, Search, Request);
}

QByteArray setIpRequest(const QByteArray &cardMac, const QByteArray &sourceMac, int method, const QByteArray &ip,
                        const QByteArray &netmask, const QByteArray &gateway)
{
    QByteArray frame = framed(SetIpRequestSize, cardMac, sourceMac, SetIp, Request);
    quint8 methodByte = MethodByteOther;
    if (method == MethodStatic)
        methodByte = MethodByteStatic;
    else if (method == MethodDhcp)
        methodByte = MethodByteDhcp;
    frame[SetIpMethodAt] = char(methodByte);
    put(frame, SetIpAddressAt, ip, 4);
    put(frame, SetIpNetmaskAt, netmask, 4);
    put(frame, SetIpGatewayAt, gateway, 4);
    return frame;
}

QByteArray factoryResetRequest(const QByteArray &cardMac, const QByteArray &sourceMac, const QString &user,
                               const QString &password)
{
    QByteArray frame = framed(FactoryResetRequestSize, cardMac, sourceMac, FactoryReset, Request);
    frame[BodyAt] = char(CommandMark);
    put(frame, ResetUserAt, user.trimmed().toLocal8Bit(), CredentialFieldSize);
    put(frame, ResetPasswordAt, password.trimmed().toLocal8Bit(), CredentialFieldSize);
    return frame;
}

QByteArray firmwareUpdateRequest(const QByteArray &cardMac, const QByteArray &sourceMac, const QByteArray &sourceIp,
                                 const QByteArray &account, const QByteArray &password)
{
    QByteArray frame = framed(FirmwareUpdateRequestSize, cardMac, sourceMac, FirmwareUpdate, Request);
    frame[BodyAt] = char(CommandMark);
    put(frame, UpdateServerAt, sourceIp, 4);
    put(frame, UpdateAccountAt, account, FtpFieldSize);
    put(frame, UpdatePasswordAt, password, FtpFieldSize);
    return frame;
}

bool parseSearchRequest(const QByteArray &frame, QByteArray *sourceMac)
{
    if (!isRequest(frame, Search, BodyAt))
        return false;
    if (sourceMac)
        *sourceMac = frame.mid(SourceAt, 6);
    return true;
}

bool parseSetIpRequest(const QByteArray &frame, SetIpRequestInfo *info)
{
    if (!isRequest(frame, SetIp, SetIpGatewayAt + 4))
        return false;
    const Reader r(frame);
    info->cardMac = r.bytes(DestinationAt, 6);
    info->sourceMac = r.bytes(SourceAt, 6);
    info->methodByte = r.byte(SetIpMethodAt);
    info->ip = r.bytes(SetIpAddressAt, 4);
    info->netmask = r.bytes(SetIpNetmaskAt, 4);
    info->gateway = r.bytes(SetIpGatewayAt, 4);
    return true;
}

bool parseFactoryResetRequest(const QByteArray &frame, FactoryResetRequestInfo *info)
{
    if (!isRequest(frame, FactoryReset, FactoryResetRequestSize))
        return false;
    const Reader r(frame);
    info->cardMac = r.bytes(DestinationAt, 6);
    info->sourceMac = r.bytes(SourceAt, 6);
    info->user = cutAtNul(r.bytes(ResetUserAt, CredentialFieldSize));
    info->password = cutAtNul(r.bytes(ResetPasswordAt, CredentialFieldSize));
    return true;
}

bool parseFirmwareUpdateRequest(const QByteArray &frame, FirmwareUpdateRequestInfo *info)
{
    if (!isRequest(frame, FirmwareUpdate, FirmwareUpdateRequestSize))
        return false;
    const Reader r(frame);
    info->cardMac = r.bytes(DestinationAt, 6);
    info->sourceMac = r.bytes(SourceAt, 6);
    info->serverIp = r.bytes(UpdateServerAt, 4);
    info->account = cutAtNul(r.bytes(UpdateAccountAt, FtpFieldSize));
    info->password = cutAtNul(r.bytes(UpdatePasswordAt, FtpFieldSize));
    return true;
}

QByteArray searchReply(const CardInfo &card)
{
    QByteArray frame = framed(SearchReplySize, card.adapterMac, card.cardMac, Search, Reply);
    putText(frame, ModelAt, card.model, ModelSize);
    putText(frame, SoftwareAt, card.software, SoftwareSize);
    putText(frame, SerialAt, card.serial, SerialSize);
    frame[MethodAt] = char(card.ipMethod);
    put(frame, IpAt, card.ip, 4);
    put(frame, NetmaskAt, card.netmask, 4);
    put(frame, GatewayAt, card.gateway, 4);
    putText(frame, SystemAt, card.system, LongTextSize);
    putText(frame, ContactAt, card.contact, LongTextSize);
    putText(frame, LocationAt, card.location, LongTextSize);
    return frame;
}

QByteArray setIpReply(const QByteArray &toMac, const QByteArray &cardMac)
{
    return framed(ResultReplySize, toMac, cardMac, SetIp, Reply);
}

QByteArray factoryResetReply(const QByteArray &toMac, const QByteArray &cardMac, bool accepted)
{
    QByteArray frame = framed(ResultReplySize, toMac, cardMac, FactoryReset, Reply);
    frame[StatusAt + 1] = char(accepted ? 0x00 : 0x01);
    return frame;
}

QByteArray macFromText(const QString &text)
{
    const QStringList parts = text.trimmed().replace(QLatin1Char(':'), QLatin1Char('-')).split(QLatin1Char('-'));
    if (parts.size() != 6)
        return QByteArray();
    QByteArray mac;
    for (const QString &part : parts) {
        bool ok = false;
        const uint value = part.toUInt(&ok, 16);
        if (!ok || part.size() > 2 || value > 0xFF)
            return QByteArray();
        mac.append(char(value));
    }
    return mac;
}

QString macToText(const QByteArray &mac)
{
    QStringList parts;
    for (int i = 0; i < mac.size(); ++i)
        parts << QStringLiteral("%1").arg(quint8(mac.at(i)), 2, 16, QLatin1Char('0')).toUpper();
    return parts.join(QLatin1Char('-'));
}

QByteArray ipFromText(const QString &text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 4)
        return QByteArray();
    QByteArray ip;
    for (const QString &part : parts) {
        bool ok = false;
        const uint value = part.toUInt(&ok, 10);
        if (!ok || part.isEmpty() || part.size() > 3 || value > 255)
            return QByteArray();
        ip.append(char(value));
    }
    return ip;
}

QString ipToText(const QByteArray &ip)
{
    QStringList parts;
    for (int i = 0; i < ip.size(); ++i)
        parts << QString::number(quint8(ip.at(i)));
    return parts.join(QLatin1Char('.'));
}

} // namespace ConfigFrame
