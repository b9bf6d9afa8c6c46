// The finder's FTP server as a firmware update runs it, on a private Ethernet of network namespaces: the
// card at 10.213.20.2, a stranger beside it on the card's segment (10.213.20.66), a host of its own
// hardware beside the card that may take the card's address, a third host on a segment of its own
// (10.213.21.2) routed through the finder's namespace, and behind that host, as behind a router,
// 10.213.30.5. The finder has an address on each of its two adapters and one on no adapter at all. Only
// the card gets in, at whichever of them it connects to, nobody replaces the served file, only the
// card's whole download of the served file counts, and a card pulled from the network mid-download ends
// the transfer as broken, never as complete, with what it really received. Needs root (skips without).

#include "configframe/configframe.h"
#include "finder/ftp/neighbourtable.h"
#include "ftptestkit.h"
#include "netlab.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

const QString kHost = QStringLiteral("10.213.20.1");
// The finder's address on its adapter to the stranger's segment, and one on no adapter.
const QString kOtherHost = QStringLiteral("10.213.21.1");
const QString kNoAdapterHost = QStringLiteral("10.213.22.1");
const QString kCard = QStringLiteral("10.213.20.2");
const QString kNeighbour = QStringLiteral("10.213.20.66");
const QString kStranger = QStringLiteral("10.213.21.2");
const QString kRouted = QStringLiteral("10.213.30.5");
const QByteArray kOtherMac = QByteArray::fromHex("020000000099");
const QString kProbe = QStringLiteral(VARDELLO_SOURCE_DIR "/tests/finder/ftp/ftp_probe.py");
const QString kFlip = QStringLiteral(VARDELLO_SOURCE_DIR "/tests/finder/ftp/arp_flip.py");
// The policy rule and table that send the finder's TCP for the card out of its other adapter.
const QString kTcpRule = QStringLiteral("61");

QString url(const QString &name, const QString &server = kHost)
{
    return QStringLiteral("ftp://%1/%2").arg(server, name);
}

QString macColons(const QByteArray &mac)
{
    return ConfigFrame::macToText(mac).replace(QLatin1Char('-'), QLatin1Char(':')).toLower();
}

} // namespace

class TestFtpUpdateGuard : public QObject
{
    Q_OBJECT

    NetLab m_lab;
    QTemporaryDir m_base;
    QString m_root;
    QByteArray m_firmware;
    std::unique_ptr<FtpTestServer> m_server;

    QString cardIf() const { return m_lab.pairs().at(0).cardIf; }

    // curl in a namespace of the lab, talking plain passive mode as the card does; -v shows the replies.
    int curl(const QString &ns, const QStringList &arguments, QByteArray *output = nullptr)
    {
        return NetLab::runIn(ns, QStringLiteral("curl"),
                             QStringList{QStringLiteral("-sS"), QStringLiteral("-v"), QStringLiteral("--disable-epsv"),
                                         QStringLiteral("--connect-timeout"), QStringLiteral("10"),
                                         QStringLiteral("-u"), QStringLiteral("rovor:rovor")}
                                 + arguments,
                             output);
    }

    // The finder's entry for the card on its adapter `adapter`: "lladdr <mac> <STATE>", empty for none.
    QString entryOn(const QString &adapter) const
    {
        QByteArray out;
        NetLab::runIn(m_lab.hostNs(), QStringLiteral("ip"), {"neigh", "show", kCard, "dev", adapter}, &out);
        return QString::fromLatin1(out).trimmed().section(QLatin1Char(' '), 1);
    }

    void neighbourTakesTheCardsAddress()
    {
        QString error;
        for (const QStringList &command :
             {QStringList{"-n", m_lab.neighbourNs(), "addr", "add", kCard + "/24", "dev", m_lab.neighbourIf()},
              QStringList{"-n", m_lab.neighbourNs(), "route", "add", "default", "via", kHost}})
            QVERIFY2(NetLab::ip(command, &error), qPrintable(error));
    }

    QString servedState() const
    {
        QString state;
        for (const QFileInfo &e : QDir(m_root).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            state += e.fileName() + QLatin1Char(' ') + QString::fromLatin1(vtest::fileHash(e.filePath()).toHex());
        return state;
    }

private slots:
    void initTestCase()
    {
        const QString reason = m_lab.setUp(1);
        if (!reason.isEmpty())
            VTEST_SKIP(reason);
        if (QStandardPaths::findExecutable(QStringLiteral("curl")).isEmpty())
            VTEST_SKIP(QStringLiteral("curl is not installed (scripts/install-deps.sh test)"));
        QString error;
        const QString hostIf = m_lab.pairs().at(0).hostIf;
        for (const QStringList &command :
             {QStringList{"-n", m_lab.hostNs(), "link", "set", "lo", "up"},
              QStringList{"-n", m_lab.hostNs(), "addr", "add", kHost + "/24", "dev", hostIf},
              QStringList{"-n", m_lab.cardNs(), "addr", "add", kCard + "/24", "dev", cardIf()},
              QStringList{"-n", m_lab.cardNs(), "addr", "add", kNeighbour + "/24", "dev", cardIf()},
              QStringList{"-n", m_lab.hostNs(), "addr", "add", kNoAdapterHost + "/32", "dev", "lo"}})
            QVERIFY2(NetLab::ip(command, &error), qPrintable(error));
        QVERIFY2(m_lab.addNeighbour(0, &error), qPrintable(error));
        QVERIFY2(NetLab::ip({"-n", m_lab.cardNs(), "link", "set", cardIf(), "up"}, &error), qPrintable(error));
        // The finder's kernel takes a whole firmware file at once, while a card fetches through a small
        // receive window: what the server has queued is far from what the card has.
        QVERIFY2(m_lab.inHost({"sysctl", "-qw", "net.ipv4.tcp_wmem=4096 4194304 4194304"}, &error), qPrintable(error));
        QVERIFY2(m_lab.addStranger(QStringLiteral("10.213.21.1/24"), kStranger + QStringLiteral("/24"), &error),
                 qPrintable(error));
        // The stranger routes for an address of its own: no neighbour entry of the finder names it.
        for (const QStringList &command :
             {QStringList{"-n", m_lab.strangerNs(), "link", "set", "lo", "up"},
              QStringList{"-n", m_lab.strangerNs(), "addr", "add", kRouted + "/32", "dev", "lo"},
              QStringList{"-n", m_lab.hostNs(), "route", "add", kRouted + "/32", "via", kStranger}})
            QVERIFY2(NetLab::ip(command, &error), qPrintable(error));
        // The server thread is born in the finder's namespace.
        QVERIFY(m_lab.enterHost());
        m_root = m_base.filePath(QStringLiteral("served"));
        QVERIFY(QDir().mkpath(m_root));
        m_firmware = ftptest::pattern(2 * 1000 * 1000);
    }

    // The server of an update for the card at `peer` (with its hardware address when given).
    void startServer(const QString &peer, const QByteArray &mac = QByteArray(), bool updateFile = false)
    {
        m_server = std::make_unique<FtpTestServer>();
        m_server->thread.setOnlyPeer(peer, mac);
        m_server->thread.setReadOnly(true);
        m_server->thread.setStallTimeout(2000);
        if (updateFile)
            m_server->thread.setUpdateFile(m_root + QStringLiteral("/tamrix-B"));
        QVERIFY2(m_server->start(m_root, 21), qPrintable(m_server->errors.join(QLatin1Char('\n'))));
    }

    void init()
    {
        // Whatever the test before left: the card's link up with its way to the finder's other
        // addresses, the host beside it without an address, no neighbour entry anywhere.
        QString error;
        NetLab::ip({"-n", m_lab.neighbourNs(), "addr", "flush", "dev", m_lab.neighbourIf()});
        NetLab::ip({"-n", m_lab.hostNs(), "rule", "del", "pref", kTcpRule});
        NetLab::ip({"-n", m_lab.hostNs(), "route", "flush", "table", kTcpRule});
        NetLab::ip({"-n", m_lab.strangerNs(), "addr", "del", kCard + "/32", "dev", "lo"});
        QVERIFY2(NetLab::ip({"-n", m_lab.cardNs(), "route", "replace", "default", "via", kHost}, &error),
                 qPrintable(error));
        m_lab.flushNeighbours();
        QVERIFY(ftptest::writeFile(m_root + QStringLiteral("/tamrix-B"), m_firmware));
        startServer(kCard);
    }

    void cleanup() { m_server.reset(); }

    void cleanupTestCase() { m_lab.destroy(); }

    // Every attempt from another address is answered 421 and closed before a login; the first one from
    // each address is noted once; the served file stays as it was.
    void strangersTurnedAway_data()
    {
        QTest::addColumn<QString>("ns");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QStringList>("arguments");
        const QString upload = m_base.filePath(QStringLiteral("theirs.bin"));
        QVERIFY(ftptest::writeFile(upload, QByteArray(14000, 'X')));
        const QList<QPair<const char *, QStringList>> actions = {
            {"stores its own file", {QStringLiteral("-T"), upload, url(QStringLiteral("tamrix-B"))}},
            {"fetches the firmware",
             {QStringLiteral("-o"), QStringLiteral("/dev/null"), url(QStringLiteral("tamrix-B"))}},
            {"deletes the firmware", {QStringLiteral("-Q"), QStringLiteral("DELE tamrix-B"), url(QString())}},
        };
        for (const auto &action : actions) {
            QTest::addRow("other segment %s", action.first) << m_lab.strangerNs() << kStranger << action.second;
            QTest::addRow("card's segment %s", action.first)
                << m_lab.cardNs() << kNeighbour
                << QStringList{QStringLiteral("--interface"), kNeighbour} + action.second;
        }
    }
    void strangersTurnedAway()
    {
        QFETCH(QString, ns);
        QFETCH(QString, address);
        QFETCH(QStringList, arguments);
        const QString before = servedState();
        for (int attempt = 0; attempt < 2; ++attempt) {
            QByteArray output;
            QVERIFY(curl(ns, arguments, &output) > 0);
            QVERIFY2(output.contains("< 421 Only the card being updated may connect."), output.constData());
            QVERIFY2(!output.contains("< 220"), output.constData());
        }
        QCOMPARE(servedState(), before);
        QVERIFY(m_server->progress.isEmpty());
        const QString note
            = QStringLiteral("Refused a connection from %1: only %2 may connect during the update").arg(address, kCard);
        QTRY_COMPARE(m_server->responses.count(note), 1);
        QVERIFY(m_server->responses.filter(QStringLiteral("Client connect at")).isEmpty());
    }

    // Connections taken the moment the port opens hold no slot: the card still fetches.
    void idleLoginsDoNotKeepTheCardOut()
    {
        QProcess holder;
        NetLab::startIn(holder, m_lab.strangerNs(), QStringLiteral("/usr/bin/python3"),
                        {kProbe, QStringLiteral("hold"), kHost, QStringLiteral("12")});
        QByteArray held;
        QVERIFY(QTest::qWaitFor([&] { return (held += holder.readAll()).contains("holding\n"); }, 20000));
        QCOMPARE(held.count("421 Only the card being updated may connect."), 12);
        QVERIFY(!held.contains("230"));

        const QString out = m_base.filePath(QStringLiteral("fetched.bin"));
        QByteArray output;
        QCOMPARE(curl(m_lab.cardNs(), {QStringLiteral("-o"), out, url(QStringLiteral("tamrix-B"))}, &output), 0);
        QCOMPARE(ftptest::sha256Hex(vtest::readFile(out)), ftptest::sha256Hex(m_firmware));
        QTRY_COMPARE(m_server->progress.last(), 100);
        QCOMPARE(m_server->progress.count(100), 1);
        QVERIFY(m_server->failures.isEmpty());
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(10000));
    }

    // The card itself cannot change what is served either.
    void cardCannotReplaceTheFirmware()
    {
        const QString before = servedState();
        QByteArray output;
        QCOMPARE(NetLab::runIn(m_lab.cardNs(), QStringLiteral("/usr/bin/python3"),
                               {kProbe, QStringLiteral("commands"), kHost, QStringLiteral("USER rovor"),
                                QStringLiteral("PASS rovor"), QStringLiteral("PASV+"), QStringLiteral("STOR tamrix-B"),
                                QStringLiteral("STOR other.bin"), QStringLiteral("DELE tamrix-B"),
                                QStringLiteral("MDTM 20000101000000 tamrix-B"), QStringLiteral("SIZE tamrix-B")},
                               &output),
                 0);
        QCOMPARE(output.split('\n').mid(4).join('\n'),
                 QByteArray("0 550 Permission denied.\n"
                            "0 550 Permission denied.\n"
                            "0 550 Permission denied.\n"
                            "0 550 Permission denied.\n"
                            "0 213 2000000\n"));
        QCOMPARE(servedState(), before);
    }

    // Where the finder's kernel knows the hardware address behind the peer's address (a directly attached
    // segment), a peer that is not the card's hardware gets no connection at whichever of the finder's
    // addresses it connects to, and the note names its hardware; a card behind a router cannot be told
    // apart and still fetches.
    // Only the entry on the adapter that carries the finder's traffic to the peer counts: another
    // adapter's segment may hold a host, or a card left at its factory address, at the card's address.
    void hardwareAddressChecked_data()
    {
        QTest::addColumn<QString>("ns");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QByteArray>("cardMac");
        QTest::addColumn<bool>("claimedElsewhere");
        // The hardware that connects when it is not the card's; empty: served. The finder's replies go only
        // to the hardware it holds for the card, so a connection from another never completes.
        QTest::addColumn<QByteArray>("connecting");
        const QByteArray cardMac = m_lab.pairs().at(0).cardMac;
        const QByteArray takerMac = m_lab.neighbourMac();
        QVERIFY(takerMac.size() == 6);
        const QList<QPair<const char *, QString>> servers
            = {{"the card's adapter", kHost}, {"the other adapter", kOtherHost}, {"no adapter", kNoAdapterHost}};
        for (const auto &server : servers) {
            QTest::addRow("the card's own hardware, at %s", server.first)
                << m_lab.cardNs() << kCard << server.second << cardMac << false << QByteArray();
            QTest::addRow("another adapter's segment claims the card's address, at %s", server.first)
                << m_lab.cardNs() << kCard << server.second << cardMac << true << QByteArray();
            QTest::addRow("another hardware at the card's address, at %s", server.first)
                << m_lab.cardNs() << kCard << server.second << kOtherMac << false << cardMac;
            QTest::addRow("a host beside the card took its address, at %s", server.first)
                << m_lab.neighbourNs() << kCard << server.second << cardMac << false << takerMac;
        }
        QTest::newRow("behind a router") << m_lab.strangerNs() << kRouted << kHost << kOtherMac << false
                                         << QByteArray();
    }
    void hardwareAddressChecked()
    {
        QFETCH(QString, ns);
        QFETCH(QString, address);
        QFETCH(QString, server);
        QFETCH(QByteArray, cardMac);
        QFETCH(bool, claimedElsewhere);
        QFETCH(QByteArray, connecting);
        QString error;
        if (claimedElsewhere)
            QVERIFY2(NetLab::ip({"-n", m_lab.hostNs(), "neigh", "replace", kCard, "lladdr", macColons(kOtherMac), "dev",
                                 m_lab.strangerHostIf(), "nud", "permanent"},
                                &error),
                     qPrintable(error));
        if (ns == m_lab.neighbourNs()) {
            for (const QStringList &command :
                 {QStringList{"-n", ns, "addr", "add", kCard + "/24", "dev", m_lab.neighbourIf()},
                  QStringList{"-n", ns, "route", "add", "default", "via", kHost}})
                QVERIFY2(NetLab::ip(command, &error), qPrintable(error));
        }
        startServer(address, cardMac, true);
        const QString out = m_base.filePath(QStringLiteral("fetched.bin"));
        QFile::remove(out);
        QByteArray output;
        const int exit = curl(ns,
                              {QStringLiteral("--connect-timeout"), QStringLiteral("3"), QStringLiteral("--interface"),
                               address, QStringLiteral("-o"), out, url(QStringLiteral("tamrix-B"), server)},
                              &output);
        if (connecting.isEmpty()) {
            QCOMPARE(exit, 0);
            QCOMPARE(ftptest::sha256Hex(vtest::readFile(out)), ftptest::sha256Hex(m_firmware));
            QTRY_COMPARE(m_server->progress.count(100), 1);
            QVERIFY(m_server->addressTaken.isEmpty());
            return;
        }
        QVERIFY(exit > 0);
        QVERIFY2(!output.contains("< 220"), output.constData());
        QVERIFY(vtest::readFile(out).isEmpty());
        QVERIFY2(!output.contains("< 421"), output.constData());
        QVERIFY(m_server->responses.filter(QStringLiteral("Client connect at")).isEmpty());
        QVERIFY(m_server->progress.isEmpty());
        // Its ARP frames for the card's address name it: the window learns who holds the address.
        const QString note = QStringLiteral("Hardware address %1 claims the card's address %2 (the card is %3); it is "
                                            "not answered")
                                 .arg(ConfigFrame::macToText(connecting), kCard, ConfigFrame::macToText(cardMac));
        QTRY_COMPARE(m_server->responses.count(note), 1);
        QCOMPARE(m_server->addressTaken, QStringList{kCard + QLatin1Char(' ') + ConfigFrame::macToText(connecting)});
    }

    // A host beside the card took the card's address and, from frames that all carry its own hardware
    // address, flips the finder's entry for the card between its own hardware address and the card's,
    // many times a second; the card may also have been told that the finder is at that host. However
    // often it tries, at whichever of the finder's addresses, it is greeted by none and fetches nothing,
    // and no download counts; the card itself fetches its firmware whole.
    void flippingNeighbourIsNeverServed_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("cardPoisoned");
        const QList<QPair<const char *, QString>> servers
            = {{"the card's adapter", kHost}, {"the other adapter", kOtherHost}, {"no adapter", kNoAdapterHost}};
        for (const auto &server : servers) {
            QTest::addRow("at %s", server.first) << server.second << false;
            QTest::addRow("at %s, the card poisoned", server.first) << server.second << true;
        }
    }
    void flippingNeighbourIsNeverServed()
    {
        QFETCH(QString, server);
        QFETCH(bool, cardPoisoned);
        const QByteArray cardMac = m_lab.pairs().at(0).cardMac;
        QString error;
        neighbourTakesTheCardsAddress();
        if (cardPoisoned)
            QVERIFY2(NetLab::ip({"-n", m_lab.cardNs(), "neigh", "replace", kHost, "lladdr",
                                 macColons(m_lab.neighbourMac()), "dev", cardIf(), "nud", "permanent"},
                                &error),
                     qPrintable(error));
        startServer(kCard, cardMac, true);
        QProcess flipper;
        QStringList arguments{kFlip, m_lab.neighbourIf(), kCard, macColons(cardMac), kHost};
        if (cardPoisoned)
            arguments << QStringLiteral("poison");
        NetLab::startIn(flipper, m_lab.neighbourNs(), QStringLiteral("/usr/bin/python3"), arguments);
        QByteArray said;
        QVERIFY(QTest::qWaitFor([&] { return (said += flipper.readAll()).contains("flipping\n"); }, 20000));
        QByteArray tried;
        QCOMPARE(
            NetLab::runIn(m_lab.neighbourNs(), QStringLiteral("/usr/bin/python3"),
                          {kProbe, QStringLiteral("tries"), server, QStringLiteral("tamrix-B"), QStringLiteral("24")},
                          &tried),
            0);
        QCOMPARE(tried.trimmed(), QByteArray("greeted 0 bytes 0"));
        QVERIFY(m_server->progress.isEmpty());
        QCOMPARE(m_server->addressTaken,
                 QStringList{kCard + QLatin1Char(' ') + ConfigFrame::macToText(m_lab.neighbourMac())});
        QVERIFY(m_server->responses.filter(QStringLiteral("Client connect at")).isEmpty());
        // A poisoned card reaches nobody until it learns the finder's address anew.
        if (cardPoisoned)
            QVERIFY2(NetLab::ip({"-n", m_lab.cardNs(), "neigh", "del", kHost, "dev", cardIf()}, &error),
                     qPrintable(error));
        const QString out = m_base.filePath(QStringLiteral("fetched.bin"));
        QFile::remove(out);
        QCOMPARE(curl(m_lab.cardNs(), {QStringLiteral("-o"), out, url(QStringLiteral("tamrix-B"), server)}), 0);
        QCOMPARE(ftptest::sha256Hex(vtest::readFile(out)), ftptest::sha256Hex(m_firmware));
        QTRY_COMPARE(m_server->progress.count(100), 1);
        vtest::stopProcess(flipper, 1000);
    }

    // A policy rule of the finder's machine sends its TCP for the card's address out of the other
    // adapter, where a host holds the card's address with its own hardware: that is the adapter whose
    // entry is held, and the host gets no connection at any of the finder's addresses.
    void tcpPolicyRuleFollowed_data()
    {
        QTest::addColumn<QString>("server");
        QTest::newRow("at the card's adapter") << kHost;
        QTest::newRow("at the other adapter") << kOtherHost;
    }
    void tcpPolicyRuleFollowed()
    {
        QFETCH(QString, server);
        QString error;
        for (const QStringList &command :
             {QStringList{"-n", m_lab.hostNs(), "rule", "add", "to", kCard, "ipproto", "tcp", "table", kTcpRule, "pref",
                          kTcpRule},
              QStringList{"-n", m_lab.hostNs(), "route", "add", kCard + "/32", "dev", m_lab.strangerHostIf(), "table",
                          kTcpRule},
              QStringList{"-n", m_lab.strangerNs(), "addr", "add", kCard + "/32", "dev", "lo"}})
            QVERIFY2(NetLab::ip(command, &error), qPrintable(error));
        startServer(kCard, m_lab.pairs().at(0).cardMac, true);
        QVERIFY2(entryOn(m_lab.strangerHostIf()).endsWith(QStringLiteral(" PERMANENT")),
                 qPrintable(entryOn(m_lab.strangerHostIf())));
        const QString out = m_base.filePath(QStringLiteral("fetched.bin"));
        QFile::remove(out);
        QByteArray output;
        QVERIFY(curl(m_lab.strangerNs(),
                     {QStringLiteral("--connect-timeout"), QStringLiteral("3"), QStringLiteral("--interface"), kCard,
                      QStringLiteral("-o"), out, url(QStringLiteral("tamrix-B"), server)},
                     &output)
                > 0);
        QVERIFY2(!output.contains("< 220"), output.constData());
        QVERIFY(vtest::readFile(out).isEmpty());
        QVERIFY(m_server->progress.isEmpty());
    }

    // The finder cannot ask its kernel (it is at its open-file limit when the card connects): the card's
    // address cannot be checked, the connection is answered 421 and the log says why; with descriptors
    // free again the card fetches.
    void uncheckableConnectionRefused()
    {
        startServer(kCard, m_lab.pairs().at(0).cardMac, true);
        QProcess card;
        NetLab::startIn(card, m_lab.cardNs(), QStringLiteral("/bin/sh"),
                        {QStringLiteral("-c"),
                         QStringLiteral("read go; exec curl -sS -v --disable-epsv --connect-timeout 5 -u rovor:rovor "
                                        "-o /dev/null %1")
                             .arg(url(QStringLiteral("tamrix-B")))});
        QVERIFY(card.waitForStarted(10000));
        rlimit before{};
        QVERIFY(::getrlimit(RLIMIT_NOFILE, &before) == 0);
        rlimit low = before;
        low.rlim_cur = rlim_t(ftptest::openDescriptors() + 64);
        QVERIFY(::setrlimit(RLIMIT_NOFILE, &low) == 0);
        // Every descriptor taken but the one the server's accept takes.
        std::vector<int> filled;
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            filled.push_back(fd);
        ::close(filled.back());
        filled.pop_back();
        card.write("go\n");
        const bool ended = card.waitForFinished(30000);
        for (int fd : filled)
            ::close(fd);
        QVERIFY(::setrlimit(RLIMIT_NOFILE, &before) == 0);
        QVERIFY(ended);
        const QByteArray output = card.readAll();
        QVERIFY2(output.contains("< 421 Only the card being updated may connect."), output.constData());
        QVERIFY2(!output.contains("< 220"), output.constData());
        const QString note
            = QStringLiteral("Refused a connection from %1: the card's address could not be checked (").arg(kCard);
        QTRY_VERIFY(!m_server->responses.filter(note).isEmpty());
        QVERIFY2(m_server->responses.filter(note).first().contains(QStringLiteral("open files")),
                 qPrintable(m_server->responses.filter(note).first()));
        QVERIFY(m_server->progress.isEmpty());
        QCOMPARE(
            curl(m_lab.cardNs(), {QStringLiteral("-o"), QStringLiteral("/dev/null"), url(QStringLiteral("tamrix-B"))}),
            0);
        QTRY_COMPARE(m_server->progress.count(100), 1);
    }

    // While the update's server runs the card's entry is held at its hardware address; when it stops (the
    // update completed or failed, its window closed, the finder quit) what was there before is back.
    void heldEntryPutBack_data()
    {
        QTest::addColumn<QStringList>("before"); // `ip neigh replace` arguments after the hardware address
        QTest::addColumn<QString>("after");
        const QString other = QStringLiteral("lladdr ") + macColons(kOtherMac);
        QTest::newRow("no entry") << QStringList() << QString();
        QTest::newRow("a learnt entry") << QStringList{"nud", "stale"} << other + QStringLiteral(" STALE");
        QTest::newRow("an entry of the administrator")
            << QStringList{"nud", "permanent"} << other + QStringLiteral(" PERMANENT");
    }
    void heldEntryPutBack()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, after);
        const QString hostIf = m_lab.pairs().at(0).hostIf;
        QString error;
        if (!before.isEmpty())
            QVERIFY2(NetLab::ip(QStringList{"-n", m_lab.hostNs(), "neigh", "replace", kCard, "lladdr",
                                            macColons(kOtherMac), "dev", hostIf}
                                    + before,
                                &error),
                     qPrintable(error));
        QCOMPARE(entryOn(hostIf), after);
        startServer(kCard, m_lab.pairs().at(0).cardMac, true);
        QCOMPARE(entryOn(hostIf), QStringLiteral("lladdr %1 PERMANENT").arg(macColons(m_lab.pairs().at(0).cardMac)));
        QVERIFY(QFile::exists(NeighbourTable::recordPath()));
        QCOMPARE(QFileInfo(NeighbourTable::recordPath()).permissions() & 0x0077, QFile::Permissions());
        m_server.reset();
        QCOMPARE(entryOn(hostIf), after);
        QVERIFY(!QFile::exists(NeighbourTable::recordPath()));
    }

    // A finder killed while it holds the card's entry: the entry stays held, and the next start puts back
    // what was there before.
    void killedRunPutBackAtNextStart()
    {
        m_server.reset();
        const QString hostIf = m_lab.pairs().at(0).hostIf;
        QString error;
        QVERIFY2(NetLab::ip({"-n", m_lab.hostNs(), "neigh", "replace", kCard, "lladdr", macColons(kOtherMac), "dev",
                             hostIf, "nud", "stale"},
                            &error),
                 qPrintable(error));
        QProcess holder;
        NetLab::startIn(holder, m_lab.hostNs(), QStringLiteral(NEIGHBOUR_HOLDER),
                        {kCard, QString::fromLatin1(m_lab.pairs().at(0).cardMac.toHex()), m_root});
        QByteArray said;
        QVERIFY2(QTest::qWaitFor([&] { return (said += holder.readAll()).contains("held\n"); }, 20000),
                 said.constData());
        holder.kill();
        QVERIFY(holder.waitForFinished(10000));
        const QString held = QStringLiteral("lladdr %1 PERMANENT").arg(macColons(m_lab.pairs().at(0).cardMac));
        QCOMPARE(entryOn(hostIf), held);
        QVERIFY(QFile::exists(NeighbourTable::recordPath()));
        {
            MyMiniFtpThread nextStart;
            QCOMPARE(entryOn(hostIf), QStringLiteral("lladdr %1 STALE").arg(macColons(kOtherMac)));
            QVERIFY(!QFile::exists(NeighbourTable::recordPath()));
        }
    }

    // Only a whole download of the served file reports: the folder and another file fetched by the card
    // leave only their log lines.
    void onlyTheUpdateFileReports()
    {
        startServer(kCard, m_lab.pairs().at(0).cardMac, true);
        const QString other = m_root + QStringLiteral("/other.bin");
        QVERIFY(ftptest::writeFile(other, "other"));
        for (const QString &name : {QStringLiteral("."), QStringLiteral("other.bin")}) {
            QByteArray output;
            QCOMPARE(NetLab::runIn(m_lab.cardNs(), QStringLiteral("/usr/bin/python3"),
                                   {kProbe, QStringLiteral("commands"), kHost, QStringLiteral("USER rovor"),
                                    QStringLiteral("PASS rovor"), QStringLiteral("PASV+"),
                                    QStringLiteral("RETR ") + name, QStringLiteral("NOOP")},
                                   &output),
                     0);
            QVERIFY2(output.contains("0 150 ") && output.contains("0 226 "), output.constData());
        }
        QTRY_COMPARE(m_server->responses.filter(QStringLiteral(" disconnect")).size(), 2);
        QVERIFY(QFile::remove(other));
        QCOMPARE(m_server->progress, QVector<int>());
        QCOMPARE(
            curl(m_lab.cardNs(), {QStringLiteral("-o"), QStringLiteral("/dev/null"), url(QStringLiteral("tamrix-B"))}),
            0);
        QTRY_COMPARE(m_server->progress.count(100), 1);
        QVERIFY(!m_server->progress.contains(0));
        QVERIFY(m_server->failures.isEmpty());
    }

    // The card breaks off within moments (its process ends with data unread): the count is what its TCP
    // acknowledged, at least what it had read, not what the server had last seen acknowledged.
    void brokenOffCountsWhatTheCardHad()
    {
        // Larger than the finder's kernel takes at once: the download is still being queued when the card
        // goes.
        const QString large = m_root + QStringLiteral("/large.bin");
        QVERIFY(ftptest::writeFile(large, ftptest::pattern(12 * 1000 * 1000)));
        QByteArray output;
        QCOMPARE(NetLab::runIn(m_lab.cardNs(), QStringLiteral("/usr/bin/python3"),
                               {kProbe, QStringLiteral("partfetch"), kHost, QStringLiteral("large.bin"),
                                QStringLiteral("200000")},
                               &output),
                 0);
        QVERIFY(QFile::remove(large));
        const QList<QByteArray> words = output.trimmed().split(' ');
        QCOMPARE(words.size(), 2);
        const qint64 received = words.at(1).toLongLong();
        QVERIFY(received >= 200000);
        QTRY_COMPARE_WITH_TIMEOUT(m_server->failures.size(), 1, 10000);
        const QRegularExpressionMatch m
            = QRegularExpression(QStringLiteral("^RETR large.bin broke off after (\\d+) of 12000000 bytes: "))
                  .match(m_server->failures.first());
        QVERIFY2(m.hasMatch(), qPrintable(m_server->failures.first()));
        const qint64 counted = m.captured(1).toLongLong();
        // What the card's kernel held beyond what it had read: at most its receive buffer (twice the 256 KiB
        // asked for).
        QVERIFY2(counted >= received && counted <= received + 512 * 1024,
                 qPrintable(QStringLiteral("%1 counted, %2 read").arg(counted).arg(received)));
    }

    // While the card fetches slowly, a second download of the served copy from its address breaks off: the
    // update goes on (no failure), and the card's own download completes it once.
    void secondDownloadBreaksOffDuringTheCardsFetch()
    {
        startServer(kCard, m_lab.pairs().at(0).cardMac, true);
        const QStringList slow{kProbe, QStringLiteral("slowfetch"), kHost, QStringLiteral("tamrix-B"),
                               QStringLiteral("250000")};
        QProcess card, second;
        NetLab::startIn(card, m_lab.cardNs(), QStringLiteral("/usr/bin/python3"), slow);
        QByteArray said;
        QVERIFY(QTest::qWaitFor([&] { return (said += card.readAll()).contains("receiving\n"); }, 20000));
        NetLab::startIn(second, m_lab.cardNs(), QStringLiteral("/usr/bin/python3"), slow);
        QByteArray secondSaid;
        QVERIFY(QTest::qWaitFor([&] { return (secondSaid += second.readAll()).contains("receiving\n"); }, 20000));
        second.kill();
        QVERIFY(second.waitForFinished(10000));
        // Its disconnection is reported after its break-off and any failure that would have come of it.
        QVERIFY(QTest::qWaitFor([&] { return !m_server->responses.filter(QStringLiteral(" disconnect")).isEmpty(); },
                                20000));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(m_server->responses.filter(QStringLiteral("RETR tamrix-B broke off after ")).size(), 1);
        QCOMPARE(m_server->failures, QStringList());
        QVERIFY(card.state() == QProcess::Running);
        QVERIFY(card.waitForFinished(60000));
        said += card.readAll();
        QVERIFY2(said.contains("0 226 Transfer complete."), said.constData());
        QTRY_COMPARE_WITH_TIMEOUT(m_server->progress.count(100), 1, 10000);
        QCOMPARE(m_server->failures, QStringList());
    }

    // The card's cable is pulled while it fetches slowly: nothing is acknowledged any more, and the
    // transfer ends as broken however much of the file was already handed to the kernel.
    void pulledCardEndsTheDownloadBroken()
    {
        QProcess card;
        NetLab::startIn(
            card, m_lab.cardNs(), QStringLiteral("/usr/bin/python3"),
            {kProbe, QStringLiteral("slowfetch"), kHost, QStringLiteral("tamrix-B"), QStringLiteral("200000")});
        QByteArray said;
        QVERIFY(QTest::qWaitFor([&] { return (said += card.readAll()).contains("receiving\n"); }, 20000));
        QString error;
        QVERIFY2(NetLab::ip({"-n", m_lab.cardNs(), "link", "set", cardIf(), "down"}, &error), qPrintable(error));
        QTRY_COMPARE_WITH_TIMEOUT(m_server->failures.size(), 1, 20000);
        QVERIFY2(m_server->failures.first().startsWith(QStringLiteral("RETR tamrix-B broke off after ")),
                 qPrintable(m_server->failures.first()));
        QVERIFY2(m_server->failures.first().endsWith(QStringLiteral(" of 2000000 bytes: nothing acknowledged for 2 s")),
                 qPrintable(m_server->failures.first()));
        QVERIFY(m_server->responses.contains(m_server->failures.first()));
        QVERIFY(!m_server->progress.contains(100));
        vtest::stopProcess(card, 1000);
    }
};

VARDELLO_TEST_MAIN(TestFtpUpdateGuard)
#include "tst_ftpupdateguard.moc"
