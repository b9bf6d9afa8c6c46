// The finder's reply parser: every reply (opcode 00 02) of a known kind counts, whatever card model it
// names; requests and other frames are dropped; each end-of-capture frame ends exactly one capture.

#include "configframe/configframe.h"
#include "finder/search/transactionthread.h"
#include "searchtally.h"
#include "testsupport.h"

#include <QtTest>

#include <memory>

using namespace ConfigFrame;

namespace {

// Runs hand-built configuration frames through the finder's parser and checks what SearchTally
// hears from it. The helpers describe one known card, encode it as a search reply, and cut the
// frame or change single bytes. Each frame is queued with an empty byte array behind it, which
// ends the capture, and results are read once wait() has seen that end. frames() compares whole
// event lists over a table of frames, while the later tests look at the entries of one reply.
const QByteArray CardMac = QByteArray::fromHex("001a2b3c4d5e");
const QByteArray HostMac = QByteArray::fromHex("02aabbccddee");

CardInfo fullCard()
{
    CardInfo card;
    card.adapterMac = HostMac;
    card.cardMac = CardMac;
    card.model = QStringLiteral("ZQ50-NMC-3");
    card.software = QStringLiteral("V2.1.7");
    card.serial = QStringLiteral("SN20240117-0042");
    card.ipMethod = MethodByteStatic;
    // With this netmask the third byte gives 30 & 252 = 28, so card and gateway lie in the same
    // subnet, 10.20.28.0.
    card.ip = ipFromText("10.20.30.40");
    card.netmask = ipFromText("255.255.252.0");
    card.gateway = ipFromText("10.20.28.1");
    card.system = QStringLiteral("UPS Raum 3 – Süd");
    card.contact = QStringLiteral("ops@example.test");
    card.location = QStringLiteral("Halle B");
    return card;
}

// The length cuts the encoded frame from the end: 22 keeps bytes 0 to 21, so the opcode at 20 and
// 21 survives while the model and the IP address are gone.
QByteArray reply(const QString &model, int length = SearchReplySize)
{
    CardInfo card = fullCard();
    card.model = model;
    return searchReply(card).left(length);
}

// Works on its own copy, so the caller's frame stays as it was. The index must lie inside the
// frame.
QByteArray withByte(QByteArray frame, int at, char value)
{
    frame[at] = value;
    return frame;
}

// An empty list means that the capture's end did not come in time or that no card was reported, so
// callers check the size before they call first().
QList<QStringList> parsed(const QByteArray &frame)
{
    TransactionThread parser;
    SearchTally out;
    // Attached before the first frame is queued, so that no result can come while nobody listens.
    out.attach(parser);
    parser.addTransaction(frame);
    parser.addTransaction(QByteArray());
    if (!out.wait(1, 10000))
        return {};
    return out.replies;
}

} // namespace

class TestFinderTransactionThread : public QObject
{
    Q_OBJECT
private slots:
    void frames_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QString>("outcome");
        // An empty outcome marks a frame that must be dropped; frames() then expects "done" alone.
        const QString none;
        const QString setIpDone = QStringLiteral("Network Configuration has been successfully changed.");
        const QString resetDone = QStringLiteral("SNMP card has reseted to factory default.");
        const QString resetRefused = QStringLiteral("SNMP card reset authentification fail.");
        QTest::newRow("search reply") << reply("ZQ50-NMC") << "card firmware:ZQ50-NMC ip:10.20.30.40";
        // The finder configures any card that answers, not only the monitor's models.
        QTest::newRow("other model") << reply("ZQ40-NMC") << "card firmware:ZQ40-NMC ip:10.20.30.40";
        QTest::newRow("no model") << reply(QString()) << "card firmware: ip:10.20.30.40";
        QTest::newRow("head only") << reply("ZQ50", 22) << "card firmware: ip:0.0.0.0";
        QTest::newRow("search request (opcode 00 01)") << withByte(reply("ZQ50"), 21, 1) << none;
        QTest::newRow("our own search request") << searchRequest(HostMac) << none;
        QTest::newRow("opcode 00 03") << withByte(reply("ZQ50"), 21, 3) << none;
        // Byte 21 still holds 2 here, so the row passes only if the parser looks at byte 20 as
        // well.
        QTest::newRow("opcode 01 02") << withByte(reply("ZQ50"), 20, 1) << none;
        QTest::newRow("not a configuration frame") << withByte(reply("ZQ50"), 16, char(0x08)) << none;
        QTest::newRow("set ip reply") << setIpReply(HostMac, CardMac) << setIpDone;
        QTest::newRow("set ip reply, head only") << setIpReply(HostMac, CardMac).left(22) << setIpDone;
        QTest::newRow("set ip request") << setIpRequest(CardMac, HostMac, 1, {}, {}, {}) << none;
        QTest::newRow("reset accepted") << factoryResetReply(HostMac, CardMac, true) << resetDone;
        QTest::newRow("reset refused") << factoryResetReply(HostMac, CardMac, false) << resetRefused;
        // Only byte 22 differs from the accepted reply, so a parser that judged by byte 23 alone
        // would report success here.
        QTest::newRow("reset status 01 00")
            << withByte(factoryResetReply(HostMac, CardMac, true), 22, 1) << resetRefused;
        // A reset request seen on the wire is no answer, whatever its bytes 22 and 23 hold.
        QTest::newRow("reset with opcode 00 01") << withByte(factoryResetReply(HostMac, CardMac, true), 21, 1) << none;
        QTest::newRow("reset request") << factoryResetRequest(CardMac, HostMac, "admin", "admin") << none;
        QTest::newRow("firmware update request") << firmwareUpdateRequest(CardMac, HostMac, {}) << none;
        // A reply opcode is not enough by itself: this type of frame yields no result even with
        // one.
        QTest::newRow("firmware update, reply opcode")
            << withByte(firmwareUpdateRequest(CardMac, HostMac, {}), 21, 2) << none;
        QTest::newRow("unknown type") << withByte(reply("ZQ50"), 17, char(0x77)) << none;
        QTest::newRow("one byte") << QByteArray(1, char(0xFD)) << none;
    }
    void frames()
    {
        QFETCH(QByteArray, frame);
        QFETCH(QString, outcome);
        TransactionThread parser;
        SearchTally out;
        out.attach(parser);
        parser.addTransaction(frame);
        parser.addTransaction(QByteArray());
        QVERIFY(out.wait(1, 10000));
        // The whole list is compared, so a result reported twice fails as surely as a missing one.
        const QStringList expected = outcome.isEmpty() ? QStringList{"done"} : QStringList({outcome, "done"});
        QCOMPARE(out.events, expected);
    }

    // A complete reply gives the thirteen entries in their order.
    void fullReply()
    {
        const QList<QStringList> cards = parsed(searchReply(fullCard()));
        QCOMPARE(cards.size(), 1);
        // fullCard() sets no company, yet the entry reads "morut". The contact comes out under
        // "admin", and both hardware addresses in upper case with hyphens.
        QCOMPARE(cards.first(),
                 QStringList({
                     "company:morut",
                     "firmware:ZQ50-NMC-3",
                     "software:V2.1.7",
                     "ipmethod:1",
                     "ip:10.20.30.40",
                     "netmask:255.255.252.0",
                     "gateway:10.20.28.1",
                     "serial:SN20240117-0042",
                     QStringLiteral("system:UPS Raum 3 – Süd"),
                     "admin:ops@example.test",
                     "location:Halle B",
                     "mac:00-1A-2B-3C-4D-5E",
                     "adapter:02-AA-BB-CC-DD-EE",
                 }));
    }

    // A reply cut at 100 bytes: what lies beyond the end reads as zero.
    void shortReply()
    {
        // The IP address begins at byte 98: the cut leaves 10 and 20 at bytes 98 and 99 and
        // removes 30 and 40, which gives 10.20.0.0.
        const QList<QStringList> cards = parsed(searchReply(fullCard()).left(100));
        QCOMPARE(cards.size(), 1);
        const QStringList &e = cards.first();
        // Entries whose bytes are missing are still present, so the positions used below are those
        // of a full reply.
        QCOMPARE(e.size(), 13);
        QCOMPARE(e.at(3), QStringLiteral("ipmethod:1"));
        QCOMPARE(e.at(4), QStringLiteral("ip:10.20.0.0"));
        QCOMPARE(e.at(5), QStringLiteral("netmask:0.0.0.0"));
        QCOMPARE(e.at(6), QStringLiteral("gateway:0.0.0.0"));
        QCOMPARE(e.at(8), QStringLiteral("system:"));
        QCOMPARE(e.at(9), QStringLiteral("admin:"));
        QCOMPARE(e.at(10), QStringLiteral("location:"));
    }

    // Text fields filled to their size without a zero byte are taken whole.
    void fullTextFields()
    {
        CardInfo card = fullCard();
        // Each field gets a letter of its own, so text that ran on into a neighbouring field would
        // show a foreign letter.
        card.model = QString(16, QLatin1Char('H'));
        card.software = QString(16, QLatin1Char('F'));
        card.serial = QString(20, QLatin1Char('S'));
        card.system = QString(64, QLatin1Char('y'));
        card.contact = QString(64, QLatin1Char('c'));
        card.location = QString(64, QLatin1Char('l'));
        const QList<QStringList> cards = parsed(searchReply(card));
        QCOMPARE(cards.size(), 1);
        const QStringList &e = cards.first();
        QCOMPARE(e.at(1), "firmware:" + card.model);
        QCOMPARE(e.at(2), "software:" + card.software);
        QCOMPARE(e.at(7), "serial:" + card.serial);
        QCOMPARE(e.at(8), "system:" + card.system);
        QCOMPARE(e.at(9), "admin:" + card.contact);
        QCOMPARE(e.at(10), "location:" + card.location);
    }
};

VARDELLO_TEST_MAIN(TestFinderTransactionThread)
#include "tst_transactionthread.moc"
