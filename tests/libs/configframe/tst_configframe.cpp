// The configuration frame codec: request bytes as a card expects them, replies read within bounds.

#include "configframe/configframe.h"
#include "testsupport.h"

#include <QtTest>

using namespace ConfigFrame;

namespace {

// The tests use these two addresses throughout. They differ in all six bytes, so a frame with the
// addresses swapped cannot pass for a correct one.
const QByteArray CardMac = QByteArray::fromHex("001a2b3c4d5e");
const QByteArray HostMac = QByteArray::fromHex("02aabbccddee");

QByteArray zeros(int n)
{
    return QByteArray(n, 0);
}

// Gives a fixed-width field as the frames hold it: five characters in a field of 32 are followed
// by 27 zeros, and 40 characters are cut to 32 with no zero left at the end.
QByteArray padded(const QByteArray &text, int size)
{
    return text.left(size) + zeros(size - qMin(size, text.size()));
}

// The starting point for the reply tests, with all fields filled and each text shorter than its
// field. Rows that need something else change their own copy. The umlaut makes the text encoding
// part of what is checked.
CardInfo fullCard()
{
    CardInfo card;
    card.adapterMac = HostMac;
    card.cardMac = CardMac;
    card.model = "ZQ50-NMC";
    card.software = "V1.2.3";
    card.serial = "SN-0001";
    card.ipMethod = MethodByteStatic;
    card.ip = ipFromText("192.168.10.20");
    card.netmask = ipFromText("255.255.255.0");
    card.gateway = ipFromText("192.168.10.1");
    card.system = QStringLiteral("Serverraum Süd");
    card.contact = "admin@site";
    card.location = "Rack 7";
    return card;
}

} // namespace

// Requests are compared with bytes written out by hand, so an error made equally in the builder
// and its parser still shows. The later tests then feed built frames to the parsers.
class TestConfigFrame : public QObject
{
    Q_OBJECT
private slots:
    // The frames are laid out like ARP: destination, source, 0806, hardware type 1, then two bytes
    // fd and the message type where ARP has its protocol, the address lengths 6 and 4, and opcode
    // 1. That makes 22 bytes before the message's own fields.
    void requestBytes_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray head = "0806" "0001";
        QTest::newRow("search") << searchRequest(HostMac)
                                << QByteArray::fromHex("ffffffffffff" "02aabbccddee" + head + "fd48" "0604" "0001") + zeros(20);
        // The method byte is at offset 22, the address at 23, the mask at 39 and the gateway at
        // 43, so the used part ends at 47 and 17 zeros fill the frame to 64 bytes.
        QTest::newRow("set ip static")
            << setIpRequest(CardMac, HostMac, 1, ipFromText("10.1.2.3"), ipFromText("255.255.0.0"), ipFromText("10.1.0.1"))
            << QByteArray::fromHex("001a2b3c4d5e" "02aabbccddee" + head + "fd49" "0604" "0001" "ff" "0a010203") + zeros(12)
                   + QByteArray::fromHex("ffff0000" "0a010001") + zeros(17);
        QTest::newRow("set ip dhcp") << setIpRequest(CardMac, HostMac, 2, zeros(4), zeros(4), zeros(4))
                                     << QByteArray::fromHex("001a2b3c4d5e" "02aabbccddee" + head + "fd49" "0604" "0001" "55")
                                            + zeros(41);
        // A method other than 1 or 2 leaves the method byte zero, and the frame keeps its full
        // size even with empty addresses.
        QTest::newRow("set ip other method") << setIpRequest(CardMac, HostMac, 3, {}, {}, {})
                                             << QByteArray::fromHex("001a2b3c4d5e" "02aabbccddee" + head + "fd49" "0604" "0001")
                                                    + zeros(42);
        // Blanks, tabs and line ends around the two texts are removed before they are padded,
        // while a blank inside stays.
        QTest::newRow("factory reset") << factoryResetRequest(CardMac, HostMac, "  admin ", "\tpa ss\n")
                                       << QByteArray::fromHex("001a2b3c4d5e" "02aabbccddee" + head + "fd63" "0604" "0001" "31")
                                              + padded("admin", 32) + padded("pa ss", 32);
        const QString longUser = QString(40, QLatin1Char('u'));
        QTest::newRow("reset user cut at 32") << factoryResetRequest(CardMac, HostMac, longUser, QString(33, 'p'))
                                              << QByteArray::fromHex("001a2b3c4d5e" "02aabbccddee" + head + "fd63" "0604" "0001" "31")
                                                     + QByteArray(32, 'u') + QByteArray(32, 'p');
        QTest::newRow("firmware update") << firmwareUpdateRequest(CardMac, HostMac, ipFromText("192.168.10.5"))
                                         << QByteArray::fromHex("001a2b3c4d5e" "02aabbccddee" + head + "fd51" "0604" "0001" "31"
                                                                "c0a80a05")
                                                + zeros(12) + padded("rovor", 20) + padded("rovor", 20);
    }
    // Compared as hex, so that a failure prints readable digits instead of raw bytes.
    void requestBytes()
    {
        QFETCH(QByteArray, frame);
        QFETCH(QByteArray, expected);
        QCOMPARE(frame.toHex(), expected.toHex());
    }

    // Empty addresses must not shorten a frame, nor may texts of 100 characters lengthen it,
    // because the fields after them are found by fixed offsets.
    void requestSizes()
    {
        QCOMPARE(searchRequest(HostMac).size(), SearchRequestSize);
        QCOMPARE(setIpRequest(CardMac, HostMac, 1, {}, {}, {}).size(), SetIpRequestSize);
        QCOMPARE(factoryResetRequest(CardMac, HostMac, QString(100, 'x'), QString(100, 'y')).size(), FactoryResetRequestSize);
        QCOMPARE(firmwareUpdateRequest(CardMac, HostMac, {}).size(), FirmwareUpdateRequestSize);
        QCOMPARE(searchReply(fullCard()).size(), SearchReplySize);
    }

    // The cut rows build on one another, each starting from the previous list and blanking what
    // the shorter frame no longer reaches. Entries are changed by position, so the lists depend on
    // the fixed order of the thirteen.
    void searchReplyEntries_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QStringList>("entries");
        const QByteArray full = searchReply(fullCard());
        const QStringList fullEntries = {
            "company:morut", "firmware:ZQ50-NMC", "software:V1.2.3", "ipmethod:1", "ip:192.168.10.20",
            "netmask:255.255.255.0", "gateway:192.168.10.1", "serial:SN-0001", QStringLiteral("system:Serverraum Süd"),
            "admin:admin@site", "location:Rack 7", "mac:00-1A-2B-3C-4D-5E", "adapter:02-AA-BB-CC-DD-EE",
        };
        QTest::newRow("full") << full << fullEntries;

        // The address starts at offset 98, so a frame of 100 bytes holds its first two bytes and
        // the other two read as 0. The method byte at 97 is still there.
        QStringList cut100 = fullEntries;
        cut100[4] = "ip:192.168.0.0";
        cut100[5] = "netmask:0.0.0.0";
        cut100[6] = "gateway:0.0.0.0";
        cut100[8] = "system:";
        cut100[9] = "admin:";
        cut100[10] = "location:";
        QTest::newRow("100 bytes") << full.left(100) << cut100;

        QStringList cut97 = cut100;
        cut97[3] = "ipmethod:";
        cut97[4] = "ip:0.0.0.0";
        QTest::newRow("97 bytes: no method byte") << full.left(97) << cut97;

        // The model starts at offset 39, which leaves six of its characters. Both hardware
        // addresses lie before the cut and stay whole.
        QStringList cut45 = cut97;
        cut45[1] = "firmware:ZQ50-N";
        cut45[2] = "software:";
        cut45[7] = "serial:";
        QTest::newRow("45 bytes") << full.left(45) << cut45;

        QTest::newRow("empty") << QByteArray()
                               << QStringList{"company:morut", "firmware:", "software:", "ipmethod:", "ip:0.0.0.0",
                                              "netmask:0.0.0.0", "gateway:0.0.0.0", "serial:", "system:", "admin:",
                                              "location:", "mac:00-00-00-00-00-00", "adapter:00-00-00-00-00-00"};

        // Texts longer than their fields are cut to 16, 20 and 64 characters and fill them to the
        // last byte. With no zero to stop at, the reader has to stop at the field's width or it
        // would run on into the next one.
        CardInfo wide = fullCard();
        wide.model = "ZQ50ABCDEFGHIJKLMNOP";  // longer than its field
        wide.serial = QString(25, QLatin1Char('9'));
        wide.location = QString(70, QLatin1Char('L'));
        wide.ipMethod = MethodByteDhcp;
        QStringList wideEntries = fullEntries;
        wideEntries[1] = "firmware:ZQ50ABCDEFGHIJKL";
        wideEntries[3] = "ipmethod:2";
        wideEntries[7] = "serial:" + QString(20, QLatin1Char('9'));
        wideEntries[10] = "location:" + QString(64, QLatin1Char('L'));
        QTest::newRow("full-width fields without NUL") << searchReply(wide) << wideEntries;

        // A method byte that is neither the static nor the DHCP one gives an entry without a
        // value, not a guess.
        CardInfo other = fullCard();
        other.ipMethod = 0x07;
        QStringList otherEntries = fullEntries;
        otherEntries[3] = "ipmethod:";
        QTest::newRow("unknown method") << searchReply(other) << otherEntries;
    }
    void searchReplyEntries()
    {
        QFETCH(QByteArray, frame);
        QFETCH(QStringList, entries);
        // The namespace has to be written out, because inside the class the plain name finds this
        // slot and not the function under test.
        QCOMPARE(ConfigFrame::searchReplyEntries(frame), entries);
    }

    // Every cut of a reply still gives thirteen entries in their order.
    void everyLengthGivesThirteenEntries()
    {
        // The ten extra bytes let the loop also cover frames longer than a reply. They are FF, so
        // text taken from behind the reply's end would not pass for padding.
        const QByteArray full = searchReply(fullCard()) + QByteArray(10, char(0xFF));
        const QStringList keys = {"company", "firmware", "software", "ipmethod", "ip", "netmask", "gateway",
                                  "serial", "system", "admin", "location", "mac", "adapter"};
        for (int n = 0; n <= full.size(); ++n) {
            const QStringList entries = ConfigFrame::searchReplyEntries(full.left(n));
            QCOMPARE(entries.size(), 13);
            for (int i = 0; i < 13; ++i)
                QVERIFY(entries.at(i).startsWith(keys.at(i) + ':'));
        }
    }

    // A successful reset has status 0 and a failed one 1. The builders for replies take the
    // receiver first, so the frame begins with the host's address, followed by the card's.
    void head()
    {
        const Head h = readHead(factoryResetReply(HostMac, CardMac, false));
        QVERIFY(h.isConfig());
        QCOMPARE(h.type, quint8(FactoryReset));
        QCOMPARE(h.opcode, quint16(Reply));
        QCOMPARE(resetStatus(factoryResetReply(HostMac, CardMac, false)), quint16(1));
        QCOMPARE(resetStatus(factoryResetReply(HostMac, CardMac, true)), quint16(0));
        // The class byte is at offset 16, just past the end of these 16 bytes. It must read as 0,
        // although all bytes present hold the very value that marks a configuration frame.
        QCOMPARE(readHead(QByteArray(16, char(0xFD))).messageClass, quint8(0));
        QCOMPARE(readHead(setIpReply(HostMac, CardMac)).type, quint8(SetIp));
        QCOMPARE(setIpReply(HostMac, CardMac).left(12), HostMac + CardMac);
    }

    // A card reads back exactly what the programs send, and nothing shorter or of another kind.
    void requestsAsACardReadsThem()
    {
        QByteArray source;
        QVERIFY(parseSearchRequest(searchRequest(HostMac), &source));
        QCOMPARE(source, HostMac);
        QVERIFY(!parseSearchRequest(searchReply(fullCard()), &source));

        const QByteArray setIp = setIpRequest(CardMac, HostMac, 1, ipFromText("10.0.0.9"), ipFromText("255.0.0.0"),
                                              ipFromText("10.0.0.1"));
        SetIpRequestInfo ip;
        QVERIFY(parseSetIpRequest(setIp, &ip));
        QCOMPARE(ip.cardMac, CardMac);
        QCOMPARE(ip.sourceMac, HostMac);
        QCOMPARE(ip.methodByte, quint8(MethodByteStatic));
        QCOMPARE(ipToText(ip.ip), QStringLiteral("10.0.0.9"));
        QCOMPARE(ipToText(ip.netmask), QStringLiteral("255.0.0.0"));
        QCOMPARE(ipToText(ip.gateway), QStringLiteral("10.0.0.1"));
        // The padding is not required: the gateway ends at byte 47, so that length is accepted and
        // one byte less is not.
        QVERIFY(parseSetIpRequest(setIp.left(47), &ip));
        QVERIFY(!parseSetIpRequest(setIp.left(46), &ip));
        QVERIFY(!parseSetIpRequest(setIpReply(CardMac, HostMac), &ip));

        FactoryResetRequestInfo reset;
        const QByteArray resetFrame = factoryResetRequest(CardMac, HostMac, "root", "tOp secret");
        QVERIFY(parseFactoryResetRequest(resetFrame, &reset));
        QCOMPARE(reset.user, QByteArray("root"));
        QCOMPARE(reset.password, QByteArray("tOp secret"));
        // The two fields of 32 bytes follow the 23 bytes before them, 87 in all, so a frame of 86
        // has lost the last byte of the second field.
        QVERIFY(!parseFactoryResetRequest(resetFrame.left(86), &reset));
        QVERIFY(!parseFactoryResetRequest(setIp, &reset));

        FirmwareUpdateRequestInfo update;
        const QByteArray updateFrame = firmwareUpdateRequest(CardMac, HostMac, ipFromText("172.16.0.3"));
        QVERIFY(parseFirmwareUpdateRequest(updateFrame, &update));
        QCOMPARE(ipToText(update.serverIp), QStringLiteral("172.16.0.3"));
        QCOMPARE(update.account, QByteArray("rovor"));
        QCOMPARE(update.password, QByteArray("rovor"));
        QVERIFY(!parseFirmwareUpdateRequest(updateFrame.left(78), &update));
        QByteArray answered = updateFrame;
        // Byte 21 is the low byte of the opcode, which makes the frame a reply of the same length
        // and type. The write detaches the copy, so updateFrame keeps its value.
        answered[21] = 2;
        QVERIFY(!parseFirmwareUpdateRequest(answered, &update));
    }

    // Both parsers run on every text, so a row also states that the other one refuses it. Refusal
    // is an empty array. Parts are strict: three hex digits are too many even with a leading zero,
    // and an address part may be neither empty nor above 255.
    void textForms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("mac");
        QTest::addColumn<QByteArray>("ip");
        QTest::newRow("mac dashes") << "00-1A-2b-3c-4D-5e" << CardMac << QByteArray();
        QTest::newRow("mac colons") << "00:1a:2b:3c:4d:5e" << CardMac << QByteArray();
        QTest::newRow("mac short") << "00:1a:2b:3c:4d" << QByteArray() << QByteArray();
        QTest::newRow("mac bad digit") << "00:1a:2b:3c:4d:5g" << QByteArray() << QByteArray();
        QTest::newRow("mac long part") << "00:1a:2b:3c:4d:05e" << QByteArray() << QByteArray();
        QTest::newRow("ip") << "192.168.1.254" << QByteArray() << QByteArray::fromHex("c0a801fe");
        QTest::newRow("ip over 255") << "192.168.1.256" << QByteArray() << QByteArray();
        QTest::newRow("ip three parts") << "10.0.1" << QByteArray() << QByteArray();
        QTest::newRow("ip empty part") << "10..0.1" << QByteArray() << QByteArray();
    }
    void textForms()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, mac);
        QFETCH(QByteArray, ip);
        QCOMPARE(macFromText(text), mac);
        QCOMPARE(ipFromText(text), ip);
        // Turning the bytes back into text gives one form, upper case with dashes, so the input is
        // brought into that form before the comparison.
        if (!mac.isEmpty())
            QCOMPARE(macToText(mac), text.toUpper().replace(':', '-'));
        if (!ip.isEmpty())
            QCOMPARE(ipToText(ip), text);
    }
};

VARDELLO_TEST_MAIN(TestConfigFrame)
#include "tst_configframe.moc"
