// The finder's capture threads and reply parser over real raw frames: card simulators answer in one
// network namespace, the finder's threads capture in another, every frame goes through the kernel.

#include "configframe/configframe.h"
#include "finder/search/pcaphelper.h"
#include "findersearch.h"
#include "netlab.h"
#include "testsupport.h"

#include <QSet>
#include <QtTest>

namespace {

const QString SetIpDone = QStringLiteral("Network Configuration has been successfully changed.");
const QString ResetDone = QStringLiteral("SNMP card has reseted to factory default.");
const QString ResetRefused = QStringLiteral("SNMP card reset authentification fail.");

} // namespace

class TestFinderCapture : public QObject
{
    Q_OBJECT

    NetLab lab;

    const NetLab::Pair &pair(int i) const { return lab.pairs().at(i); }
    QByteArray hostIf(int i) const { return pair(i).hostIf.toLatin1(); }
    QByteArray search(int i) const { return ConfigFrame::searchRequest(pair(i).hostMac); }

    QProcess *cards(int pairIndex, const QStringList &args)
    {
        QString error;
        QProcess *p = lab.startCards(pairIndex, args, &error);
        if (!p)
            qWarning().noquote() << "cardsim:" << error;
        return p;
    }

    // One capture on a fresh thread for adapter `pairIndex`; true when it ran and ended once.
    bool captureOnce(FinderSearch &run, int pairIndex, const QByteArray &request)
    {
        const int index = run.addAdapter(hostIf(pairIndex));
        run.send(index, request);
        return run.wait(1) && run.openErrors == 0 && run.captureEnds == 1;
    }

private slots:
    void initTestCase()
    {
        const QString reason = lab.setUp(2);
        if (!reason.isEmpty())
            VTEST_SKIP(reason);
        QString error;
        QVERIFY2(
            NetLab::ip({"-n", lab.hostNs(), "addr", "add", "10.213.9.1/24", "brd", "+", "dev", pair(0).hostIf}, &error),
            qPrintable(error));
        QVERIFY(lab.enterHost());
    }

    void cleanup() { lab.stopAllCards(); }

    void cleanupTestCase() { lab.destroy(); }

    // The finder's helper is the shared adapter table (tests/libs/capturekit) with the address texts in the
    // capture library's C forms.
    void adapterListing()
    {
        PcapHelper helper;
        QCOMPARE(helper.listAdapters(), 0);
        QCOMPARE(helper.adapterCount, 2);
        const int first = helper.nameList.indexOf(pair(0).hostIf);
        QVERIFY(first >= 0);
        QCOMPARE(helper.addressList.at(first), QStringLiteral("10.213.9.1"));
        QCOMPARE(QString::fromLatin1(PcapHelper::ipToString(helper.netmaskValues.at(first))),
                 QStringLiteral("255.255.255.0"));
    }

    // Every kind of reply through the kernel: any card model is listed, a 100-byte reply with zeros for
    // what it lacks; search requests on the wire (opcode 00 01) and other ARP traffic are dropped.
    void replyKinds()
    {
        const QByteArray other = ConfigFrame::macFromText("02:00:00:00:00:99");
        const QByteArray plainArp = QByteArray::fromHex("ffffffffffff"
                                                        "020000000099"
                                                        "0806"
                                                        "0001"
                                                        "0800"
                                                        "06"
                                                        "04"
                                                        "0001"
                                                        "020000000099"
                                                        "0a010005"
                                                        "000000000000"
                                                        "0a010001");
        QVERIFY(cards(0,
                      {"--mac", "00:1a:2b:00:00:10", "--ip", "10.1.1.10", "--model", "XZ-1000", "--system",
                       QStringLiteral("Süd"), "--extra-frame", ConfigFrame::searchRequest(other).toHex(),
                       "--extra-frame", plainArp.toHex()}));
        QVERIFY(cards(
            0, {"--mac", "00:1a:2b:00:00:14", "--ip", "10.1.2.14", "--reply-length", "100", "--system", "cut off"}));
        FinderSearch run;
        QVERIFY(captureOnce(run, 0, search(0)));
        QCOMPARE(run.frames.size(), 4);
        QCOMPARE(run.replies.size(), 2);
        QCOMPARE(replyIps(run.replies), QStringList({"10.1.0.0", "10.1.1.10"}));
        for (const QStringList &r : run.replies) {
            QCOMPARE(r.size(), 13);
            QCOMPARE(r.first(), QStringLiteral("company:morut"));
            QCOMPARE(replyEntry(r, "adapter"), ConfigFrame::macToText(pair(0).hostMac));
            if (replyEntry(r, "ip") == QLatin1String("10.1.0.0")) {
                QCOMPARE(replyEntry(r, "netmask"), QStringLiteral("0.0.0.0"));
                QCOMPARE(replyEntry(r, "gateway"), QStringLiteral("0.0.0.0"));
                QCOMPARE(replyEntry(r, "system"), QString());
                QCOMPARE(replyEntry(r, "mac"), QStringLiteral("00-1A-2B-00-00-14"));
            } else {
                QCOMPARE(replyEntry(r, "firmware"), QStringLiteral("XZ-1000"));
                QCOMPARE(replyEntry(r, "system"), QStringLiteral("Süd"));
            }
        }
        QVERIFY(run.texts.isEmpty());
    }

    // A frame of the largest standard Ethernet size comes through whole under the snapshot length.
    void fullSizeFrameWhole()
    {
        QByteArray big = ConfigFrame::searchReply({});
        big[17] = char(0x77); // of no known kind: reported, then dropped by the parser
        big.append(QByteArray(1514 - big.size(), char(0x5A)));
        QVERIFY(cards(0, {"--extra-frame", big.toHex()}));
        FinderSearch run;
        QVERIFY(captureOnce(run, 0, search(0)));
        QCOMPARE(run.frames.size(), 2);
        QCOMPARE(run.frames.last().size(), 1514);
        QCOMPARE(run.frames.last().right(10), QByteArray(10, char(0x5A)));
        QCOMPARE(run.replies.size(), 1);
    }

    // One long-lived thread carries a search, a set-IP request, two resets and a search again; each
    // capture ends with exactly one end marker.
    void oneThreadManyCaptures()
    {
        const QByteArray card = ConfigFrame::macFromText("00:1a:2b:00:00:20");
        const QByteArray host = pair(0).hostMac;
        QVERIFY(cards(0,
                      {"--mac", "00:1a:2b:00:00:20", "--ip", "10.9.8.7", "--user", "ops", "--password", "s3cret",
                       "--factory-ip", "10.9.0.100"}));
        FinderSearch run;
        const int thread = run.addAdapter(hostIf(0));
        struct Step {
            const char *name;
            QByteArray request;
            QStringList texts;
            QString ip; // of the one reply a search gets, else empty
        };
        const Step steps[] = {
            {"search", search(0), {}, "10.9.8.7"},
            {"set ip",
             ConfigFrame::setIpRequest(card, host, 1, ConfigFrame::ipFromText("10.9.8.50"),
                                       ConfigFrame::ipFromText("255.255.0.0"), ConfigFrame::ipFromText("10.9.0.1")),
             {SetIpDone},
             {}},
            {"search after set ip", search(0), {}, "10.9.8.50"},
            {"wrong password", ConfigFrame::factoryResetRequest(card, host, "ops", "secret"), {ResetRefused}, {}},
            {"reset", ConfigFrame::factoryResetRequest(card, host, "ops", "s3cret"), {ResetDone}, {}},
            {"search after reset", search(0), {}, "10.9.0.100"},
        };
        for (const Step &step : steps) {
            run.reset();
            run.send(thread, step.request);
            QVERIFY2(run.wait(1), step.name);
            QTest::qWait(100);
            QVERIFY2(run.captureEnds == 1 && run.markers == 1 && run.openErrors == 0, step.name);
            QVERIFY2(run.texts == step.texts, step.name);
            QVERIFY2(replyIps(run.replies) == (step.ip.isEmpty() ? QStringList() : QStringList{step.ip}), step.name);
            QTRY_VERIFY2_WITH_TIMEOUT(!run.listener(thread).isBusy(), step.name, 5000);
        }
    }

    // Four empty frames: the adapter is opened, nothing is sent, the capture ends by the read time-out
    // with only its end marker.
    void nothingToSend()
    {
        QVERIFY(cards(1, {}));
        FinderSearch run;
        const int thread = run.addAdapter(hostIf(1));
        run.listener(thread).startListen(500, {}, {}, {}, {});
        QVERIFY(run.listener(thread).isBusy());
        QVERIFY(run.wait(1));
        QCOMPARE(run.markers, 1);
        QVERIFY(run.frames.isEmpty());
        QVERIFY2(run.endMs >= 450, qPrintable(QString::number(run.endMs)));
    }

    // The capture ends about one read time-out after the last reply.
    void endsAfterReadTimeout()
    {
        QVERIFY(cards(1, {"--reply-delay-ms", "300"}));
        FinderSearch run;
        QVERIFY(captureOnce(run, 1, search(1)));
        QCOMPARE(run.replies.size(), 1);
        QVERIFY(run.lastFrameMs >= 250);
        const qint64 tail = run.endMs - run.lastFrameMs;
        QVERIFY2(tail >= 450 && tail < 3000, qPrintable(QString::number(tail)));
    }

    // Steady matching traffic: the stop timer ends the capture at the first frame after 5 s, and that
    // frame is not reported.
    void steadyTrafficEndsNearFiveSeconds()
    {
        QVERIFY(cards(1, {"--repeat-every-ms", "100"}));
        FinderSearch run;
        QVERIFY(captureOnce(run, 1, search(1)));
        QVERIFY(run.frames.size() > 20);
        QVERIFY2(run.endMs >= MyPcapListenThread::StopInterval && run.endMs < MyPcapListenThread::StopInterval + 3000,
                 qPrintable(QString::number(run.endMs)));
        QVERIFY(run.lastFrameMs < MyPcapListenThread::StopInterval + 1000);

        // The next request on the same thread gets its own five seconds.
        run.reset();
        run.send(0, search(1));
        QVERIFY(run.wait(1));
        QVERIFY2(run.endMs >= MyPcapListenThread::StopInterval - 200, qPrintable(QString::number(run.endMs)));
    }

    // A request handed over while a capture runs is held and carried out after it.
    void requestDuringCaptureIsHeld()
    {
        const QByteArray card = ConfigFrame::macFromText("00:1a:2b:00:00:40");
        QVERIFY(cards(1, {"--mac", "00:1a:2b:00:00:40", "--reply-delay-ms", "300"}));
        FinderSearch run;
        const int thread = run.addAdapter(hostIf(1));
        run.send(thread, search(1));
        QTRY_VERIFY_WITH_TIMEOUT(run.frames.size() == 1, 5000);
        QVERIFY(run.listener(thread).isBusy());
        run.send(thread, ConfigFrame::setIpRequest(card, pair(1).hostMac, 2, {}, {}, {}));
        QVERIFY(run.wait(2));
        QCOMPARE(run.replies.size(), 1);
        QCOMPARE(run.texts, QStringList{SetIpDone});
        QTest::qWait(700);
        QCOMPARE(run.captureEnds, 2);
    }

    // An adapter that cannot be opened: NC_error, no end marker, and the thread stays usable: once the
    // adapter exists the next request captures on it.
    void adapterCannotBeOpened()
    {
        const QString name = QStringLiteral("vqlate%1").arg(QCoreApplication::applicationPid() % 100000);
        FinderSearch run;
        const int thread = run.addAdapter(name.toLatin1());
        run.send(thread, search(0));
        QVERIFY(run.wait(1, 10000));
        QCOMPARE(run.openErrors, 1);
        QTest::qWait(200);
        QCOMPARE(run.markers, 0);
        QTRY_VERIFY_WITH_TIMEOUT(!run.listener(thread).isBusy(), 5000);

        // A second failure, then the adapter appears.
        run.reset();
        run.send(thread, search(0));
        QVERIFY(run.wait(1, 10000));
        QCOMPARE(run.openErrors, 1);
        QString error;
        QVERIFY2(lab.inHost({"ip", "link", "add", name, "type", "veth", "peer", "name", name + "p"}, &error),
                 qPrintable(error));
        QVERIFY2(lab.inHost({"ip", "link", "set", name, "up"}, &error), qPrintable(error));
        run.reset();
        run.send(thread, search(0));
        QVERIFY(run.wait(1, 10000));
        QCOMPARE(run.openErrors, 0);
        QCOMPARE(run.captureEnds, 1);
        lab.inHost({"ip", "link", "del", name});
    }

    // Destroying a thread in the middle of a capture ends it without waiting for the stop timer.
    void destroyedWhileCapturing()
    {
        QVERIFY(cards(1, {"--repeat-every-ms", "50"}));
        auto run = std::make_unique<FinderSearch>();
        const int thread = run->addAdapter(hostIf(1));
        run->send(thread, search(1));
        QTRY_VERIFY_WITH_TIMEOUT(run->frames.size() > 3, 5000);
        QElapsedTimer clock;
        clock.start();
        run.reset();
        QVERIFY2(clock.elapsed() < MyPcapListenThread::StopInterval, qPrintable(QString::number(clock.elapsed())));
    }

    // Many cards answering at once: every reply is captured and parsed, none lost in the capture ring.
    void burstOfReplies()
    {
        QVERIFY(cards(0, {"--count", "250", "--mac", "00:1a:2b:00:10:00", "--ip", "10.60.0.1"}));
        FinderSearch run;
        QVERIFY(captureOnce(run, 0, search(0)));
        const QStringList ips = replyIps(run.replies);
        QCOMPARE(ips.size(), 250);
        QCOMPARE(QSet<QString>(ips.begin(), ips.end()).size(), 250);
    }

    // Two adapters searched at once: each card answers the adapter it is on, each capture ends once.
    void twoAdapters()
    {
        QVERIFY(cards(0, {"--mac", "00:1a:2b:00:01:00", "--ip", "10.0.1.1", "--count", "3"}));
        QVERIFY(cards(1, {"--mac", "00:1a:2b:00:02:00", "--ip", "10.0.2.1"}));
        FinderSearch run;
        run.addAdapter(hostIf(0));
        run.addAdapter(hostIf(1));
        run.send(0, search(0));
        run.send(1, search(1));
        QVERIFY(run.wait(2));
        QCOMPARE(run.captureEnds, 2);
        QCOMPARE(replyIps(run.replies), QStringList({"10.0.1.1", "10.0.1.2", "10.0.1.3", "10.0.2.1"}));
        for (const QStringList &r : run.replies) {
            const int expectedPair = replyEntry(r, "ip").startsWith("10.0.1.") ? 0 : 1;
            QCOMPARE(replyEntry(r, "adapter"), ConfigFrame::macToText(pair(expectedPair).hostMac));
        }
    }
};

VARDELLO_TEST_MAIN(TestFinderCapture)
#include "tst_capture.moc"
