// The card simulator fetches its firmware from the finder's FTP server as a card does: a firmware update
// frame on a veth pair names the server's address, the card logs in on port 21 with libcurl and reports
// the file's SHA-256. Runs only in a network namespace of its own (root), where port 21 is the test's.

#include "configframe/configframe.h"
#include "configframe/rawlink.h"

#include "ftptestkit.h"
#include "testsupport.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Plays one firmware update from end to end: a veth pair is made, FtpTestServer serves a file on
// the qfh side, cardsim listens on qfc, and a raw frame tells it where to fetch. The order
// matters: the links must be up first, and the card must have printed ready before the frame
// leaves, because the frame is sent only once. The card's printed report is then compared with a
// hash computed here. Each call of the helper waits for the ip command to end and is true only for
// exit code 0, so a failed setup step stops the test.
bool ip(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("ip"), arguments) == 0;
}

} // namespace

class TestFtpCardFetch : public QObject
{
    Q_OBJECT
private slots:
    void cardFetchesFirmware()
    {
        if (qEnvironmentVariableIsEmpty("FTP_TEST_OWN_NETNS"))
            VTEST_SKIP("needs a network namespace of its own (root)");
        QVERIFY(ip({QStringLiteral("link"), QStringLiteral("add"), QStringLiteral("qfh"), QStringLiteral("type"),
                    QStringLiteral("veth"), QStringLiteral("peer"), QStringLiteral("name"), QStringLiteral("qfc")}));
        QVERIFY(ip({QStringLiteral("addr"), QStringLiteral("add"), QStringLiteral("10.77.0.1/24"),
                    QStringLiteral("dev"), QStringLiteral("qfh")}));
        QVERIFY(ip({QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("qfh"), QStringLiteral("up")}));
        QVERIFY(ip({QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("qfc"), QStringLiteral("up")}));

        QTemporaryDir root;
        QByteArray firmware(1500000, '\0');
        // i * 31 alone repeats every 256 bytes; the slow term i / 253 shifts the pattern, so lost
        // or swapped blocks change the hash. At i = 253 the sum is 7843 + 1, which gives byte 164
        // instead of 163.
        for (int i = 0; i < firmware.size(); ++i)
            firmware[i] = char((i * 31 + i / 253) & 0xff);
        QVERIFY(ftptest::writeFile(root.path() + QStringLiteral("/fw-A.bin"), firmware));

        FtpTestServer server;
        // The port is fixed because the update frame below is given only an address, no port.
        QVERIFY(server.start(root.path(), 21));
        QCOMPARE(server.port(), quint16(21));

        QProcess card;
        card.start(vtest::binDir() + QStringLiteral("/cardsim"),
                   {QStringLiteral("--interface"), QStringLiteral("qfc"), QStringLiteral("--mac"),
                    QStringLiteral("00:1A:2B:00:00:01"), QStringLiteral("--family"), QStringLiteral("fw-A.bin")});
        QByteArray output;
        // Each read empties the pipe, so the text is collected in output and a marker split over
        // two reads is still found.
        QVERIFY(
            QTest::qWaitFor([&] { return (output += card.readAllStandardOutput()).contains("ready qfc\n"); }, 10000));

        rawlink::Channel channel;
        QString error;
        QVERIFY2(channel.open("qfh", rawlink::OpenOptions(), &error), qPrintable(error));
        // sysfs still shows the machine's namespace here: ask the capture library for the address.
        QVector<rawlink::Adapter> adapters;
        QVERIFY(rawlink::listAdapters(&adapters, &error) == rawlink::ListOk);
        QByteArray hostMac;
        for (const rawlink::Adapter &a : adapters) {
            if (a.name == "qfh")
                hostMac = a.hardwareAddress;
        }
        // Also fails when qfh was not listed, since hostMac is then still empty.
        QCOMPARE(hostMac.size(), 6);
        const QByteArray cardMac = QByteArray::fromHex("001A2B000001");
        QVERIFY(channel.send(ConfigFrame::firmwareUpdateRequest(cardMac, hostMac, QByteArray::fromHex("0A4D0001"))));

        QVERIFY2(QTest::qWaitFor([&] { return (output += card.readAllStandardOutput()).contains("firmware-update "); },
                                 60000),
                 output.constData());
        // The report can arrive in pieces; its line end shows that the hash at its end is
        // complete.
        QVERIFY(QTest::qWaitFor([&] { return (output += card.readAllStandardOutput()).endsWith('\n'); }, 10000));
        const QByteArray sha = QCryptographicHash::hash(firmware, QCryptographicHash::Sha256).toHex();
        QVERIFY2(output.contains("account rovor file fw-A.bin fetched 1500000 sha256 " + sha), output.constData());
        QTRY_VERIFY(server.progress.contains(100));
        QCOMPARE(server.progress.last(), 100);
        QVERIFY(server.responses.contains(QStringLiteral("RETR fw-A.bin")));
        card.terminate();
        QVERIFY(card.waitForFinished(10000));
    }
};

VARDELLO_TEST_MAIN(TestFtpCardFetch)
#include "tst_ftpcardfetch.moc"
