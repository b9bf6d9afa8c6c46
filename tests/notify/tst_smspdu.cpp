// The PDU layer and the recipient-code helper, without a modem.

#include "notify/recipientcodes.h"
#include "notify/smspdu.h"

#include "testsupport.h"

#include <QtTest>

using namespace smspdu;

// Checks the text encoding of SMS messages and the parsing of recipient codes as plain function
// calls, with no modem and no shared state. The tests come in pairs: a _data slot fills a table of
// named rows, and Qt Test runs the slot of the same name once per row, which fetches the columns
// and compares. The names in QFETCH must match those given to addColumn. The first table already
// calls the encoder while its rows are built, so its test only compares two strings.
class TestSmsPdu : public QObject
{
    Q_OBJECT
private slots:
    void encoder_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        // The length octet counts digits, 0d for 13, and the digits of each pair are swapped: 86
        // 13 becomes 68 31. The odd last 3 is filled up with F and gives F3.
        QTest::newRow("head 13 digits") << buildPduHeader("8613333333333", false)
                                        << "0011000d91683133333333F3000001";
        QTest::newRow("head odd number") << buildPduHeader("12345", false) << "00110005912143F5000001";
        QTest::newRow("head UCS2") << buildPduHeader("12345", true) << "00110005912143F5000801";
        QTest::newRow("head even number") << buildPduHeader("123456", false) << "0011000691214365000001";
        // With UCS2 the leading length counts octets, 04 for two code units. With 7-bit it counts
        // septets: 0a for ten characters, although they pack into nine octets.
        QTest::newRow("UCS2 A and line feed") << buildUserData("A\n", true) << "040041000a";
        QTest::newRow("7-bit hellohello") << buildUserData("hellohello", false) << "0ae8329bfd4697d9ec37";
        QTest::newRow("empty 7-bit") << buildUserData("", false) << "00";
        QTest::newRow("empty UCS2") << buildUserData("", true) << "00";
        QTest::newRow("UCS2 letter") << toUcs2Hex("A") << "0041";
        QTest::newRow("UCS2 han") << toUcs2Hex(QString::fromUtf8("中")) << "4e2d";
        QTest::newRow("UCS2 surrogate pair") << toUcs2Hex(QString::fromUtf8("😀")) << "d83dde00";
        // Eight septets fill seven octets exactly (56 bits). Seven septets take 49 bits, so a
        // seventh octet is still needed for the last bit, which is 0 here.
        QTest::newRow("eight septets") << packGsm7Bit("12345678") << "31d98c56b3dd70";
        QTest::newRow("seven septets") << packGsm7Bit("1234567") << "31d98c56b3dd00";
        // Letters that Latin-1 and the GSM alphabet place differently.
        QTest::newRow("at sign") << packGsm7Bit("@") << "00";
        QTest::newRow("dollar") << packGsm7Bit("$") << "02";
        QTest::newRow("underscore") << packGsm7Bit("_") << "11";
        // The bracket is sent as the escape 1b followed by 3c; packed, these 14 bits give 1b 1e.
        QTest::newRow("bracket escaped") << packGsm7Bit("[") << "1b1e";
        QTest::newRow("bracket counts two septets") << buildUserData("[", false) << "021b1e";
        // This PDU has 24 octets, one of header and 23 of data. The command does not count the
        // first octet, so it says 023, padded to three digits.
        QTest::newRow("command for 23 octets")
            << QString::fromLatin1(buildSendCommand(buildPdu(QString(2, '0'), QString(46, 'a'))))
            << "AT+CMGS=023\r";
        QTest::newRow("pdu ends in ctrl-z")
            << QString::fromLatin1(buildPdu("0011", "00")) << QStringLiteral("001100\x1a");
    }
    void encoder()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    void coding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("gsm7");
        QTest::newRow("plain") << "Alarm  deteted at 10.0.0.1: Input Abnormal" << true;
        QTest::newRow("escapes") << "[UPS] {a} \\ ^ ~ | \u20ac" << true;
        QTest::newRow("GSM accents") << QString::fromUtf8("éèÄöñ") << true;
        QTest::newRow("Latin-1 outside GSM") << QString::fromUtf8("á") << false;
        QTest::newRow("han") << QString::fromUtf8("机房") << false;
        QTest::newRow("emoji") << QString::fromUtf8("😀") << false;
        QTest::newRow("empty") << QString() << true;
    }
    void coding()
    {
        QFETCH(QString, text);
        QFETCH(bool, gsm7);
        QCOMPARE(fitsGsm7Bit(text), gsm7);
    }

    void segments_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ucs2");
        QTest::addColumn<QList<int>>("sizes");
        const QString han = QString::fromUtf8("中");
        QTest::newRow("160 septets") << QString(160, 'a') << false << QList<int>{160};
        QTest::newRow("161 septets") << QString(161, 'a') << false << QList<int>{160, 1};
        // The sizes are in characters, not septets. The bracket takes two septets, so 159 + 2 =
        // 161 would cut its pair; it moves whole to the next part.
        QTest::newRow("escape pair not cut") << QString(159, 'a') + "[" << false << QList<int>{159, 1};
        QTest::newRow("escape pair fits") << QString(158, 'a') + "[" << false << QList<int>{159};
        QTest::newRow("70 code units") << han.repeated(70) << true << QList<int>{70};
        QTest::newRow("71 code units") << han.repeated(71) << true << QList<int>{70, 1};
        QTest::newRow("surrogate pair not cut")
            << han.repeated(69) + QString::fromUtf8("😀") << true << QList<int>{69, 2};
        // Empty text still gives one part of size 0, not an empty list.
        QTest::newRow("empty") << QString() << false << QList<int>{0};
    }
    void segments()
    {
        QFETCH(QString, text);
        QFETCH(bool, ucs2);
        QFETCH(QList<int>, sizes);
        const QStringList parts = splitSegments(text, ucs2);
        QList<int> actual;
        for (const QString &p : parts)
            actual << p.size();
        QCOMPARE(actual, sizes);
        QCOMPARE(parts.join(QString()), text);
    }

    void codes_data()
    {
        QTest::addColumn<QString>("codes");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("plain") << "0/3/12" << QList<int>{0, 3, 12};
        QTest::newRow("twice") << "3/3" << QList<int>{3, 3};
        QTest::newRow("empty") << "" << QList<int>{};
        QTest::newRow("blanks trimmed") << "3/ 7" << QList<int>{3, 7};
        QTest::newRow("empty pieces") << "//5//" << QList<int>{5};
        QTest::newRow("blank piece") << " " << QList<int>{};
        QTest::newRow("letters") << "abc/x1/1x" << QList<int>{};
        // Even -0 is refused, though its value would be in range: a sign makes the piece invalid.
        QTest::newRow("signs") << "-1/+3/-0" << QList<int>{};
        // 44 is the highest code accepted. Larger ones are dropped, not clamped, and the valid
        // pieces of the list are kept.
        QTest::newRow("bounds") << "44/45/99/1000" << QList<int>{44};
        QTest::newRow("huge") << "99999999999999999999" << QList<int>{};
        QTest::newRow("leading zeros") << "007" << QList<int>{7};
        QTest::newRow("full-width digit") << QString::fromUtf8("３") << QList<int>{};
    }
    void codes()
    {
        QFETCH(QString, codes);
        QFETCH(QList<int>, expected);
        QCOMPARE(recipientCodes(codes), expected);
    }
};

VARDELLO_TEST_MAIN(TestSmsPdu)
#include "tst_smspdu.moc"
