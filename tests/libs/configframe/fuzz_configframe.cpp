// libFuzzer target over the configuration frame readers: any frame of any length is read within its
// bounds and a search reply always gives its thirteen entries in their order. The input is used in
// place (no copy), so a read one byte past the frame lands in the sanitizer's red zone.

#include "configframe/configframe.h"

#include "fuzzsupport.h"

#include <cstdint>
#include <cstdlib>

using fuzz::check;
using fuzz::writeSeed;
using namespace ConfigFrame;

// With FUZZ_SEED_DIR set, writes a few real frames there to start the corpus from.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    const QString dir = fuzz::seedDir();
    if (dir.isEmpty())
        return 0;
    const QByteArray host = QByteArray::fromHex("02aabbccddee");
    const QByteArray card = QByteArray::fromHex("001a2b3c4d5e");
    CardInfo info;
    info.adapterMac = host;
    info.cardMac = card;
    info.model = QStringLiteral("ZQ50-NMC");
    info.software = QStringLiteral("V1.0");
    info.serial = QStringLiteral("SN1");
    info.ipMethod = MethodByteStatic;
    info.ip = ipFromText(QStringLiteral("10.0.0.2"));
    info.system = QStringLiteral("system");
    writeSeed(dir, "search-reply", searchReply(info));
    writeSeed(dir, "search-reply-100", searchReply(info).left(100));
    writeSeed(dir, "search-request", searchRequest(host));
    writeSeed(dir, "set-ip-reply", setIpReply(host, card));
    writeSeed(dir, "set-ip-request", setIpRequest(card, host, 1, info.ip, info.ip, info.ip));
    writeSeed(dir, "reset-reply", factoryResetReply(host, card, false));
    writeSeed(dir, "reset-request", factoryResetRequest(card, host, QStringLiteral("u"), QStringLiteral("p")));
    writeSeed(dir, "update-request", firmwareUpdateRequest(card, host, info.ip));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 70000)
        return 0;
    const QByteArray frame = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));

    const Head head = readHead(frame);
    (void)resetStatus(frame);

    const CardInfo card = parseSearchReply(frame);
    check(card.cardMac.size() == 6 && card.adapterMac.size() == 6);
    check(card.ip.size() == 4 && card.netmask.size() == 4 && card.gateway.size() == 4);
    const QStringList entries = searchReplyEntries(frame);
    static const char *const keys[] = {"company:", "firmware:", "software:", "ipmethod:", "ip:",
                                       "netmask:", "gateway:", "serial:", "system:", "admin:",
                                       "location:", "mac:", "adapter:"};
    check(entries.size() == 13);
    for (int i = 0; i < 13; ++i)
        check(entries.at(i).startsWith(QLatin1String(keys[i])));
    check(entries.at(1).size() <= 9 + 16 && entries.at(7).size() <= 7 + 20);
    // The monitor's acceptance rule reads only what the entries hold.
    const bool accepted = head.isConfig() && head.type == Search && head.opcode == Reply
                          && card.model.startsWith(QLatin1String(MonitorModelPrefix));
    check(!accepted || size >= 43);

    QByteArray source;
    if (parseSearchRequest(frame, &source))
        check(source.size() == 6 && size >= 22);
    SetIpRequestInfo setIp;
    if (parseSetIpRequest(frame, &setIp))
        check(size >= 47 && setIp.ip.size() == 4);
    FactoryResetRequestInfo reset;
    if (parseFactoryResetRequest(frame, &reset))
        check(size >= size_t(FactoryResetRequestSize) && reset.user.size() <= CredentialFieldSize
              && reset.password.size() <= CredentialFieldSize);
    FirmwareUpdateRequestInfo update;
    if (parseFirmwareUpdateRequest(frame, &update))
        check(size >= size_t(FirmwareUpdateRequestSize) && update.account.size() <= FtpFieldSize);

    // Text forms of whatever the frame holds.
    const QString text = QString::fromLatin1(frame.left(64));
    const QByteArray mac = macFromText(text);
    check(mac.isEmpty() || mac.size() == 6);
    const QByteArray ip = ipFromText(text);
    check(ip.isEmpty() || ip.size() == 4);
    return 0;
}
