// The device search over real raw frames: card simulators answer in one network namespace, the capture
// listener and the reply parser search from another, and every frame goes through the kernel both ways.

#include "configframe/configframe.h"
#include "devices/search/pcaphelper.h"
#include "ftpstub.h"
#include "netlab.h"
#include "searchrun.h"
#include "testsupport.h"

#include <QCryptographicHash>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString SetIpDone = QStringLiteral("Network Configuration has been successfully changed.");
const QString ResetDone = QStringLiteral("SNMP card has reseted to factory default.");
const QString ResetRefused = QStringLiteral("SNMP card reset authentification fail.");

} // namespace

class TestNetSearch : public QObject
{
    Q_OBJECT

    NetLab lab;

    const NetLab::Pair &pair(int i) const { return lab.pairs().at(i); }

    QProcess *cards(int pairIndex, const QStringList &args)
    {
        QString error;
        QProcess *p = lab.startCards(pairIndex, args, &error);
        if (!p)
            qWarning().noquote() << "cardsim:" << error;
        return p;
    }

    // One capture on adapter `pairIndex` that sends `request`; true when it ran and ended once.
    bool capture(SearchRun &run, int pairIndex, const QByteArray &request)
    {
        run.addAdapter(pair(pairIndex).hostIf.toLatin1());
        run.start({request});
        return run.wait(1) && run.openErrors == 0 && run.captureEnds == 1;
    }

    // The accepted replies of one search on adapter `pairIndex` (none when the capture failed).
    QList<QStringList> search(int pairIndex)
    {
        SearchRun run;
        if (!capture(run, pairIndex, ConfigFrame::searchRequest(pair(pairIndex).hostMac)))
            return {};
        return run.replies;
    }

private slots:
    void initTestCase()
    {
        const QString reason = lab.setUp(2);
        if (!reason.isEmpty())
            VTEST_SKIP(reason);
        QString error;
        // The first link carries IPv4 for the firmware download; the frames themselves need none.
        QVERIFY2(NetLab::ip({"-n", lab.hostNs(), "addr", "add", "10.213.7.1/24", "brd", "+", "dev", pair(0).hostIf}, &error),
                 qPrintable(error));
        QVERIFY2(NetLab::ip({"-n", lab.cardNs(), "addr", "add", "10.213.7.2/24", "dev", pair(0).cardIf}, &error),
                 qPrintable(error));
        QVERIFY(lab.enterHost());
    }

    void cleanup()
    {
        lab.stopAllCards();
    }

    void cleanupTestCase()
    {
        lab.destroy();
    }

    // The search's helper is the shared adapter table (tests/libs/capturekit) with the dotted text of a raw
    // address, as the search dialog shows an adapter's netmask.
    void adapterListing()
    {
        PcapHelper helper;
        QCOMPARE(helper.listAdapters(), 0);
        QCOMPARE(helper.adapterCount, 2);
        const int first = helper.nameList.indexOf(pair(0).hostIf);
        QVERIFY(first >= 0);
        QCOMPARE(PcapHelper::ipToString(helper.netmaskValues.at(first)), QStringLiteral("255.255.255.0"));
        QCOMPARE(PcapHelper::ipToString(helper.netmaskValues.at(first)), helper.netmaskList.at(first));
    }

    // A full reply through the kernel gives the thirteen entries in their order.
    void searchReplyEntries()
    {
        QVERIFY(cards(0, {"--mac", "00:1a:2b:3c:4d:5e", "--ip", "10.20.30.40", "--netmask", "255.255.252.0",
                          "--gateway", "10.20.28.1", "--method", "static", "--model", "ZQ50-NMC-3",
                          "--software", "V2.1.7 build 9", "--serial", "SN20240117-0042", "--system",
                          "UPS Raum 3 – Süd", "--contact", "ops@example.test", "--location", "Halle B, Regal 4"}));
        const QList<QStringList> replies = search(0);
        QCOMPARE(replies.size(), 1);
        const QStringList expected = {
            "company:morut",
            "firmware:ZQ50-NMC-3",
            "software:V2.1.7 build 9",
            "ipmethod:1",
            "ip:10.20.30.40",
            "netmask:255.255.252.0",
            "gateway:10.20.28.1",
            "serial:SN20240117-0042",
            QStringLiteral("system:UPS Raum 3 – Süd"),
            "admin:ops@example.test",
            "location:Halle B, Regal 4",
            "mac:00-1A-2B-3C-4D-5E",
            "adapter:" + ConfigFrame::macToText(pair(0).hostMac),
        };
        QCOMPARE(replies.first(), expected);
    }

    void ipMethod_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("value");
        QTest::newRow("static") << "static" << "1";
        QTest::newRow("dhcp") << "dhcp" << "2";
        QTest::newRow("other") << "07" << "";
        QTest::newRow("none") << "00" << "";
    }
    void ipMethod()
    {
        QFETCH(QString, method);
        QFETCH(QString, value);
        QVERIFY(cards(0, {"--method", method}));
        const QList<QStringList> replies = search(0);
        QCOMPARE(replies.size(), 1);
        QCOMPARE(replies.first().at(3), "ipmethod:" + value);
    }

    // Frames that reach the capture but are no acceptable reply: the parser drops them, the good
    // replies around them still count.
    void droppedReplies()
    {
        const QByteArray other = ConfigFrame::macFromText("02:00:00:00:00:99");
        QByteArray plainArp = QByteArray::fromHex("ffffffffffff" "020000000099" "0806" "0001" "0800" "06" "04" "0001"
                                                  "020000000099" "0a010005" "000000000000" "0a010001");
        QByteArray unknownType = ConfigFrame::searchReply({});
        unknownType[17] = char(0x77);
        const QStringList extras = {
            "--extra-frame", ConfigFrame::searchRequest(other).toHex(),  // another host searching
            "--extra-frame", ConfigFrame::setIpRequest(other, other, 1, {}, {}, {}).toHex(),
            "--extra-frame", plainArp.toHex(),
            "--extra-frame", unknownType.toHex(),
        };
        QVERIFY(cards(0, QStringList{"--mac", "00:1a:2b:00:00:10", "--ip", "10.1.1.10"} + extras));
        QVERIFY(cards(0, {"--mac", "00:1a:2b:00:00:11", "--ip", "10.1.1.11", "--model", "zq50-lower"}));
        QVERIFY(cards(0, {"--mac", "00:1a:2b:00:00:12", "--ip", "10.1.1.12", "--model", "XZQ50"}));
        QVERIFY(cards(0, {"--mac", "00:1a:2b:00:00:13", "--ip", "10.1.1.13", "--reply-length", "39"}));
        QVERIFY(cards(0, {"--mac", "00:1a:2b:00:00:14", "--ip", "10.1.2.14", "--reply-length", "100",
                          "--system", "cut off"}));

        SearchRun run;
        QVERIFY(capture(run, 0, ConfigFrame::searchRequest(pair(0).hostMac)));
        // Five replies and four extra frames passed the kernel and the filter...
        QCOMPARE(run.frames.size(), 9);
        // ...but only the full reply and the 100-byte one are cards of ours.
        QCOMPARE(run.replies.size(), 2);
        QCOMPARE(replyIps(run.replies), QStringList({"10.1.0.0", "10.1.1.10"}));
        for (const QStringList &r : run.replies) {
            if (replyEntry(r, "ip") != QLatin1String("10.1.0.0"))
                continue;
            QCOMPARE(replyEntry(r, "netmask"), QStringLiteral("0.0.0.0"));
            QCOMPARE(replyEntry(r, "gateway"), QStringLiteral("0.0.0.0"));
            QCOMPARE(replyEntry(r, "system"), QString());
            QCOMPARE(replyEntry(r, "ipmethod"), QStringLiteral("1"));
        }
        QVERIFY(run.texts.isEmpty());
    }

    void setIpAndFactoryReset()
    {
        const QByteArray card = ConfigFrame::macFromText("00:1a:2b:00:00:20");
        const QByteArray host = pair(0).hostMac;
        QProcess *sim = cards(0, {"--mac", "00:1a:2b:00:00:20", "--ip", "10.9.8.7", "--user", "ops", "--password",
                                  "s3cret", "--factory-ip", "10.9.0.100", "--factory-netmask", "255.255.255.0",
                                  "--factory-gateway", "10.9.0.254", "--system", "before reset"});
        QVERIFY(sim);

        struct Step {
            const char *name;
            QByteArray request;
            QStringList texts;
            const char *ip, *netmask, *gateway, *method, *system;
        };
        const Step steps[] = {
            {"static", ConfigFrame::setIpRequest(card, host, 1, ConfigFrame::ipFromText("10.9.8.50"),
                                                 ConfigFrame::ipFromText("255.255.0.0"), ConfigFrame::ipFromText("10.9.0.1")),
             {SetIpDone}, "10.9.8.50", "255.255.0.0", "10.9.0.1", "1", "before reset"},
            {"dhcp", ConfigFrame::setIpRequest(card, host, 2, {}, {}, {}), {SetIpDone}, "10.9.8.50", "255.255.0.0",
             "10.9.0.1", "2", "before reset"},
            {"another card", ConfigFrame::setIpRequest(ConfigFrame::macFromText("00:1a:2b:00:00:21"), host, 1,
                                                       ConfigFrame::ipFromText("1.2.3.4"), {}, {}),
             {}, "10.9.8.50", "255.255.0.0", "10.9.0.1", "2", "before reset"},
            {"wrong password", ConfigFrame::factoryResetRequest(card, host, "ops", "secret"), {ResetRefused},
             "10.9.8.50", "255.255.0.0", "10.9.0.1", "2", "before reset"},
            {"reset", ConfigFrame::factoryResetRequest(card, host, "  ops ", "s3cret\t"), {ResetDone}, "10.9.0.100",
             "255.255.255.0", "10.9.0.254", "1", ""},
        };
        for (const Step &step : steps) {
            SearchRun run;
            QVERIFY(capture(run, 0, step.request));
            QVERIFY2(run.texts == step.texts, step.name);
            QVERIFY2(run.replies.isEmpty(), step.name);
            const QList<QStringList> replies = search(0);
            QVERIFY2(replies.size() == 1, step.name);
            QCOMPARE(replyEntry(replies.first(), "ip"), QString::fromLatin1(step.ip));
            QCOMPARE(replyEntry(replies.first(), "netmask"), QString::fromLatin1(step.netmask));
            QCOMPARE(replyEntry(replies.first(), "gateway"), QString::fromLatin1(step.gateway));
            QCOMPARE(replyEntry(replies.first(), "ipmethod"), QString::fromLatin1(step.method));
            QCOMPARE(replyEntry(replies.first(), "system"), QString::fromLatin1(step.system));
        }
        const QStringList log = NetLab::lines(sim);
        QVERIFY(log.contains("factory-reset 00-1A-2B-00-00-20 refused"));
        QVERIFY(log.contains("factory-reset 00-1A-2B-00-00-20 accepted"));
    }

    // The card logs in to the FTP server at the address in the request and fetches its family's file.
    void firmwareUpdateFetch()
    {
        QByteArray firmware;
        for (int i = 0; i < 81920; ++i)
            firmware.append(char((i * 7 + i / 256) & 0xFF));
        FtpStub ftp("rovor", "tamrix-B", firmware);
        QVERIFY(ftp.listen(QHostAddress(QStringLiteral("10.213.7.1")), 21));
        QTemporaryDir kept;
        QProcess *sim = cards(0, {"--mac", "00:1a:2b:00:00:30", "--family", "tamrix-B", "--firmware-dir", kept.path()});
        QVERIFY(sim);
        // A request for another card is not this card's business.
        SearchRun notOurs;
        QVERIFY(capture(notOurs, 0,
                ConfigFrame::firmwareUpdateRequest(ConfigFrame::macFromText("00:1a:2b:00:00:31"), pair(0).hostMac,
                                                   ConfigFrame::ipFromText("10.213.7.1"))));
        SearchRun run;
        QVERIFY(capture(run, 0,
                ConfigFrame::firmwareUpdateRequest(ConfigFrame::macFromText("00:1a:2b:00:00:30"), pair(0).hostMac,
                                                   ConfigFrame::ipFromText("10.213.7.1"))));
        // No reply frame: the update is followed through the FTP server.
        QVERIFY(run.frames.isEmpty());
        const QString line = NetLab::waitLine(sim, "firmware-update", 30000);
        QCOMPARE(line, QStringLiteral("firmware-update 00-1A-2B-00-00-30 server 10.213.7.1 account rovor file tamrix-B "
                                      "fetched 81920 sha256 %1")
                           .arg(QString::fromLatin1(QCryptographicHash::hash(firmware, QCryptographicHash::Sha256).toHex())));
        QCOMPARE(ftp.downloads, 1);
        QVERIFY(ftp.commands.contains("USER rovor"));
        QVERIFY(ftp.commands.contains("PASS rovor"));
        QVERIFY(ftp.commands.contains("RETR tamrix-B"));
        QCOMPARE(vtest::readFile(kept.path() + "/00-1A-2B-00-00-30-tamrix-B"), firmware);
    }

    void adapterCannotBeOpened_data()
    {
        QTest::addColumn<QString>("adapter");
        QTest::newRow("missing") << "vsnosuch0";
        QTest::newRow("not ethernet") << "any";
    }
    void adapterCannotBeOpened()
    {
        QFETCH(QString, adapter);
        SearchRun run;
        run.addAdapter(adapter.toLatin1());
        run.start({ConfigFrame::searchRequest(pair(0).hostMac)});
        QVERIFY(run.wait(1, 10000));
        QCOMPARE(run.openErrors, 1);
        // No end of capture follows a failed open.
        QTest::qWait(200);
        QCOMPARE(run.captureEnds, 0);
        QVERIFY(run.frames.isEmpty());
    }

    // The capture ends at the first read time-out after the last reply, not at the cap; our own request is
    // not captured. (How soon after the time-out is bench_netsearch's figure: the clock here also runs
    // through the thread's start and the adapter's opening.)
    void captureEndsAfterReadTimeout()
    {
        {
            SearchRun quiet;
            QVERIFY(capture(quiet, 1, ConfigFrame::searchRequest(pair(1).hostMac)));
            QVERIFY(quiet.frames.isEmpty());
            QVERIFY2(quiet.endMs >= 450 && quiet.endMs < MyPcapListenThread::MaxCaptureMs,
                     qPrintable(QString::number(quiet.endMs)));
        }
        QVERIFY(cards(1, {"--reply-delay-ms", "300"}));
        SearchRun run;
        QVERIFY(capture(run, 1, ConfigFrame::searchRequest(pair(1).hostMac)));
        QCOMPARE(run.replies.size(), 1);
        QVERIFY(run.lastFrameMs >= 250);
        const qint64 tail = run.endMs - run.lastFrameMs;
        QVERIFY2(tail >= 450 && run.endMs < MyPcapListenThread::MaxCaptureMs, qPrintable(QString::number(tail)));
    }

    // Steady matching traffic cannot keep a search open for ever: the cap ends it, not the traffic.
    void steadyTrafficEndsTheCapture()
    {
        QVERIFY(cards(1, {"--repeat-every-ms", "100"}));
        SearchRun run;
        QVERIFY(capture(run, 1, ConfigFrame::searchRequest(pair(1).hostMac)));
        QVERIFY(run.frames.size() > 20);
        QVERIFY2(run.endMs >= MyPcapListenThread::MaxCaptureMs && run.endMs < 2 * MyPcapListenThread::MaxCaptureMs,
                 qPrintable(QString::number(run.endMs)));
        // Frames kept coming to the end: the traffic alone would have held the capture open.
        QVERIFY(run.lastFrameMs >= MyPcapListenThread::MaxCaptureMs - 1000);
    }

    // Many cards answering at once: every reply is captured and parsed, none lost in the capture ring.
    void burstOfReplies()
    {
        QVERIFY(cards(0, {"--count", "250", "--mac", "00:1a:2b:00:10:00", "--ip", "10.60.0.1"}));
        const QStringList ips = replyIps(search(0));
        QCOMPARE(ips.size(), 250);
        QCOMPARE(QSet<QString>(ips.begin(), ips.end()).size(), 250);
        QVERIFY(ips.contains("10.60.0.1"));
        QVERIFY(ips.contains("10.60.0.250"));
    }

    // One search over two adapters: each card answers the adapter it is on, each capture ends once.
    void twoAdapters()
    {
        QVERIFY(cards(0, {"--mac", "00:1a:2b:00:01:00", "--ip", "10.0.1.1", "--count", "3"}));
        QVERIFY(cards(1, {"--mac", "00:1a:2b:00:02:00", "--ip", "10.0.2.1"}));
        SearchRun run;
        run.addAdapter(pair(0).hostIf.toLatin1());
        run.addAdapter(pair(1).hostIf.toLatin1());
        run.start({ConfigFrame::searchRequest(pair(0).hostMac), ConfigFrame::searchRequest(pair(1).hostMac)});
        QVERIFY(run.wait(2));
        QCOMPARE(run.captureEnds, 2);
        QCOMPARE(replyIps(run.replies), QStringList({"10.0.1.1", "10.0.1.2", "10.0.1.3", "10.0.2.1"}));
        for (const QStringList &r : run.replies) {
            const int expectedPair = replyEntry(r, "ip").startsWith("10.0.1.") ? 0 : 1;
            QCOMPARE(replyEntry(r, "adapter"), ConfigFrame::macToText(pair(expectedPair).hostMac));
        }
    }
};

VARDELLO_TEST_MAIN(TestNetSearch)
#include "tst_netsearch.moc"
