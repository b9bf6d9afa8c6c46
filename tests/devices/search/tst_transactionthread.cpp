// The reply parser of the device search: which frames become a found card or a result text, in order,
// with one end signal per end-of-capture frame.

#include "configframe/configframe.h"
#include "devices/search/transactionthread.h"
#include "searchtally.h"
#include "testsupport.h"

#include <QtTest>

#include <memory>

using namespace ConfigFrame;

namespace {

const QByteArray CardMac = QByteArray::fromHex("001a2b3c4d5e");
const QByteArray HostMac = QByteArray::fromHex("02aabbccddee");

// Builds the complete reply and keeps its first length bytes; left() returns the whole array when
// length is not below its size. The rows use this to cut a frame at an exact offset.
QByteArray reply(const QString &model, int length = SearchReplySize)
{
    CardInfo card;
    card.adapterMac = HostMac;
    card.cardMac = CardMac;
    card.model = model;
    card.ipMethod = MethodByteDhcp;
    card.ip = ipFromText("10.0.0.7");
    return searchReply(card).left(length);
}

// The frame comes by value, so the change stays in the copy. at counts from 0 and must lie inside
// the frame.
QByteArray withByte(QByteArray frame, int at, char value)
{
    frame[at] = value;
    return frame;
}

} // namespace

class TestTransactionThread : public QObject
{
    Q_OBJECT
private slots:
    void frames_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QString>("outcome");
        const QString none;
        QTest::newRow("search reply") << reply("ZQ50-NMC") << "card firmware:ZQ50-NMC ip:10.0.0.7";
        QTest::newRow("prefix only") << reply("ZQ50") << "card firmware:ZQ50 ip:10.0.0.7";
        QTest::newRow("43 bytes: prefix still whole") << reply("ZQ50-NMC", 43) << "card firmware:ZQ50 ip:0.0.0.0";
        QTest::newRow("42 bytes: prefix cut") << reply("ZQ50-NMC", 42) << none;
        QTest::newRow("39 bytes: no hardware text") << reply("ZQ50-NMC", 39) << none;
        QTest::newRow("lower case prefix") << reply("zq50-NMC") << none;
        QTest::newRow("prefix not first") << reply("XZQ50") << none;
        QTest::newRow("other model") << reply("ZQ40-NMC") << none;
        QTest::newRow("another host's request") << withByte(reply("ZQ50-NMC"), 21, 1) << none;
        QTest::newRow("opcode 00 03") << withByte(reply("ZQ50-NMC"), 21, 3) << none;
        QTest::newRow("not a configuration frame") << withByte(reply("ZQ50-NMC"), 16, char(0x08)) << none;
        QTest::newRow("set ip reply") << setIpReply(HostMac, CardMac)
                                      << "Network Configuration has been successfully changed.";
        // 22 bytes are offsets 0 to 21, so this message needs nothing that follows the opcode.
        QTest::newRow("set ip reply, head only") << setIpReply(HostMac, CardMac).left(22)
                                                 << "Network Configuration has been successfully changed.";
        QTest::newRow("set ip request") << setIpRequest(CardMac, HostMac, 1, {}, {}, {}) << none;
        QTest::newRow("reset accepted") << factoryResetReply(HostMac, CardMac, true)
                                        << "SNMP card has reseted to factory default.";
        QTest::newRow("reset refused") << factoryResetReply(HostMac, CardMac, false)
                                       << "SNMP card reset authentification fail.";
        // The status starts at offset 22. A 1 there turns the accepted reset into a refused one,
        // although the second status byte stays 0.
        QTest::newRow("reset status 01 00") << withByte(factoryResetReply(HostMac, CardMac, true), 22, 1)
                                            << "SNMP card reset authentification fail.";
        // The same change at offset 21 that drops a search reply makes no difference here: the
        // status decides, not the opcode.
        QTest::newRow("reset status, any opcode") << withByte(factoryResetReply(HostMac, CardMac, true), 21, 1)
                                                  << "SNMP card has reseted to factory default.";
        QTest::newRow("firmware update request") << firmwareUpdateRequest(CardMac, HostMac, {}) << none;
        QTest::newRow("unknown type") << withByte(reply("ZQ50-NMC"), 17, char(0x77)) << none;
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
        // The empty frame stands for the end of the capture and brings the end signal. It has to
        // come last, and the tally is attached before the first frame so that no signal is missed.
        parser.addTransaction(QByteArray());
        QVERIFY(out.wait(1, 10000));
        // Comparing the whole list also catches a result that is reported twice or after the end
        // signal. A dropped frame leaves just "done".
        const QStringList expected = outcome.isEmpty() ? QStringList{"done"} : QStringList({outcome, "done"});
        QCOMPARE(out.events, expected);
    }
};

VARDELLO_TEST_MAIN(TestTransactionThread)
#include "tst_transactionthread.moc"
