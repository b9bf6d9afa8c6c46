// The device search dialog end to end: card simulators answer in one network namespace, the dialog
// searches the lab's adapters (named PCI for the test) from another, and what the cards said lands in
// "area_device.db" and the device map through the device manager's queue.

#include "boxtest.h"
#include "configframe/configframe.h"
#include "devmgr_fixture.h"
#include "netlab.h"
#include "storetest.h"

#include "core/state/globa.h"
#include "devices/devicelist/devicemanager.h"
#include "devices/search/netfinder.h"
#include "devices/search/pcaphelper.h"
#include "mainwindow/areamanagewidget.h"
#include "mainwindow/mainwindow.h"

#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>

#include <memory>
#include <sched.h>

namespace {

const QString LostText = QStringLiteral("PCI Network card information lost.\nPlease check up your network setting.");
const QString ListingText = QStringLiteral("Get Adapter Error, Please checkup your system");

QString resultBox(int count)
{
    return QStringLiteral("Search Devices|Finded %1 Devices  ").arg(count);
}

QStringList tableIps()
{
    QStringList ips;
    for (const QStringList &row : vtest::queryRows(Globa::areaDevDbPath, QStringLiteral("SELECT ip FROM Devices")))
        ips << row.at(0);
    ips.sort();
    return ips;
}

QList<int> pairList(const QString &text)
{
    QList<int> out;
    for (const QString &p : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        out << p.toInt();
    return out;
}

} // namespace

class TestNetFinder : public QObject
{
    Q_OBJECT

    NetLab lab;
    std::unique_ptr<DeviceManager> manager;
    std::vector<QProcess *> sims;  // per pair, the last simulator started there

    const NetLab::Pair &pair(int i) const { return lab.pairs().at(i); }

    // The adapters the platform layer takes for PCI cards.
    void setPci(const QList<int> &pairs)
    {
        QStringList names;
        for (int p : pairs)
            names << pair(p).hostIf;
        qputenv("VARDELLO_PCI_ADAPTERS", names.join(QLatin1Char(',')).toLocal8Bit());
    }

    QProcess *cards(int pairIndex, const QStringList &args)
    {
        QString error;
        QProcess *p = lab.startCards(pairIndex, args, &error);
        if (!p)
            qWarning().noquote() << "cardsim:" << error;
        sims[size_t(pairIndex)] = p;
        return p;
    }

    // Whether the simulator on `pairIndex` was asked by the adapter of that pair, with its own address.
    bool searchedFrom(int pairIndex)
    {
        QProcess *sim = sims[size_t(pairIndex)];
        const QString expected = QStringLiteral("search from ") + ConfigFrame::macToText(pair(pairIndex).hostMac);
        for (const QString &line : NetLab::lines(sim))
            if (line.startsWith(expected))
                return true;
        return false;
    }

    // Creates the dialog as the main window does, searches and waits until the dialog is gone.
    bool search(vtest::BoxRecorder &boxes, const std::function<void(NetFinder *)> &beforeSearch = {})
    {
        auto *finder = new NetFinder(manager.get());
        boxes.watched = finder;
        if (beforeSearch)
            beforeSearch(finder);
        finder->doSearch();
        finder->show();
        return QTest::qWaitFor([&] { return boxes.watched.isNull(); }, 20000);
    }

    // The device manager has worked off its queue.
    bool queueDrained(const QStringList &expectedIps)
    {
        return QTest::qWaitFor([&] { return !Globa::batchAdding && tableIps() == expectedIps; }, 10000);
    }

    // Renames the host side of a pair so that its listed name no longer opens (and back).
    bool hideAdapter(int p, bool hidden)
    {
        const QString from = hidden ? pair(p).hostIf : pair(p).hostIf + QStringLiteral("x");
        const QString to = hidden ? pair(p).hostIf + QStringLiteral("x") : pair(p).hostIf;
        QString error;
        const bool ok = NetLab::ip({"-n", lab.hostNs(), "link", "set", from, "down"}, &error)
                        && NetLab::ip({"-n", lab.hostNs(), "link", "set", from, "name", to}, &error)
                        && NetLab::ip({"-n", lab.hostNs(), "link", "set", to, "up"}, &error);
        if (!ok)
            qWarning().noquote() << error;
        return ok;
    }

private slots:
    void initTestCase()
    {
        const QString reason = lab.setUp(6);
        if (!reason.isEmpty())
            VTEST_SKIP(reason);
        sims.assign(6, nullptr);
        // Capture threads are born in the namespace of the thread that starts them.
        QVERIFY(lab.enterHost());
    }

    void init()
    {
        devtest::freshData();
        manager = std::make_unique<DeviceManager>();
    }

    void cleanup()
    {
        manager.reset();
        lab.stopAllCards();
        sims.assign(6, nullptr);
        qunsetenv("VARDELLO_PCI_ADAPTERS");
    }

    void cleanupTestCase()
    {
        lab.destroy();
    }

    void dialogShape()
    {
        setPci({});
        QPointer<NetFinder> finder = new NetFinder(manager.get());
        QCOMPARE(finder->objectName(), QStringLiteral("NetFinder"));
        QCOMPARE(finder->size(), QSize(341, 92));
        QCOMPARE(finder->windowTitle(), QStringLiteral("Search Device"));
        auto *label = finder->findChild<QLabel *>(QStringLiteral("label"));
        QVERIFY(label);
        QCOMPARE(label->geometry(), QRect(110, 30, 121, 16));
        QCOMPARE(label->text(), QStringLiteral("Please wait... "));
        QVERIFY(finder->isWindow());
        QCOMPARE(finder->windowFlags() & ~Qt::WindowType_Mask,
                 Qt::WindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint));
        QVERIFY(finder->testAttribute(Qt::WA_DeleteOnClose));
        QVERIFY(manager->isRunning());
        QVERIFY(Globa::batchAdding);
        finder->close();
        QVERIFY(QTest::qWaitFor([&] { return finder.isNull(); }, 2000));
    }

    // What the result box says and where the answers go. Cards: "pair|arguments".
    void searchResult_data()
    {
        QTest::addColumn<QString>("pci");
        QTest::addColumn<QStringList>("cardSpecs");
        QTest::addColumn<QString>("existing");
        QTest::addColumn<int>("found");
        QTest::addColumn<QStringList>("ips");
        QTest::addColumn<QString>("notAsked");

        QTest::newRow("one card") << "0" << QStringList{"0|--ip 10.31.0.1"} << "" << 1 << QStringList{"10.31.0.1"} << "";
        QTest::newRow("three cards")
            << "0" << QStringList{"0|--ip 10.31.1.1 --count 3"} << "" << 3
            << QStringList{"10.31.1.1", "10.31.1.2", "10.31.1.3"} << "";
        QTest::newRow("nobody answers") << "0" << QStringList{} << "" << 0 << QStringList{} << "";
        QTest::newRow("two adapters")
            << "0,1" << QStringList{"0|--ip 10.31.2.1 --count 2", "1|--mac 00:1a:2b:00:02:01 --ip 10.31.2.9"} << ""
            << 3 << QStringList{"10.31.2.1", "10.31.2.2", "10.31.2.9"} << "";
        // Counted twice, added once, and no box for the second add or for the device already there.
        QTest::newRow("duplicates")
            << "0,1"
            << QStringList{"0|--ip 10.31.3.1 --count 2", "1|--mac 00:1a:2b:00:03:01 --ip 10.31.3.1 --count 2"}
            << "10.31.3.2" << 4 << QStringList{"10.31.3.1", "10.31.3.2"} << "";
        QTest::newRow("adapter that is no PCI card")
            << "0" << QStringList{"0|--ip 10.31.4.1", "2|--mac 00:1a:2b:00:04:02 --ip 10.31.4.2"} << "" << 1
            << QStringList{"10.31.4.1"} << "2";
        QTest::newRow("card without an address")
            << "0" << QStringList{"0|--ip 10.31.5.1", "0|--mac 00:1a:2b:00:05:02 --ip 0.0.0.0"} << "" << 2
            << QStringList{"10.31.5.1"} << "";
    }
    void searchResult()
    {
        QFETCH(QString, pci);
        QFETCH(QStringList, cardSpecs);
        QFETCH(QString, existing);
        QFETCH(int, found);
        QFETCH(QStringList, ips);
        QFETCH(QString, notAsked);

        setPci(pairList(pci));
        QList<int> cardPairs;
        for (const QString &card : cardSpecs) {
            const int p = card.section(QLatin1Char('|'), 0, 0).toInt();
            QVERIFY(cards(p, card.section(QLatin1Char('|'), 1).split(QLatin1Char(' '), Qt::SkipEmptyParts)));
            if (!cardPairs.contains(p))
                cardPairs << p;
        }
        if (!existing.isEmpty())
            QCOMPARE(manager->addDeviceRecord(existing, existing, "1", "0108", 1), 0);

        vtest::BoxRecorder boxes;
        QRect dialogArea;
        QVERIFY(search(boxes, [&](NetFinder *finder) {
            finder->move(40, 30); // away from the screen's centre, where an unplaced box would land
            dialogArea = QRect(finder->pos(), finder->size());
        }));
        QCOMPARE(boxes.texts(), QStringList{resultBox(found)});
        const vtest::SeenBox &box = boxes.boxes().first();
        QCOMPARE(box.icon, QMessageBox::NoIcon);
        QCOMPARE(box.buttonTexts, QStringList{"OK"});
        QVERIFY(!box.parent);
        QVERIFY(!box.watchedVisible);
        // The result stands where the dialog was.
        QVERIFY(box.placedCentre);
        QVERIFY2((*box.placedCentre - dialogArea.center()).manhattanLength() <= 24,
                 qPrintable(QStringLiteral("box at %1,%2, dialog centre %3,%4")
                                .arg(box.placedCentre->x()).arg(box.placedCentre->y())
                                .arg(dialogArea.center().x()).arg(dialogArea.center().y())));

        QVERIFY2(queueDrained(ips), qPrintable(tableIps().join(' ')));
        QCOMPARE(devtest::tableAndMapDiffer(), QString());
        for (const QString &ip : ips) {
            const auto rec = Globa::getDevByIp(ip);
            QVERIFY(rec);
            if (ip == existing)
                continue;
            QCOMPARE(rec->name, ip);
            QCOMPARE(rec->aid, 1);
            QCOMPARE(rec->mibCode, QStringLiteral("0108"));
            QCOMPARE(rec->batNum, 1);
        }
        // Each searched adapter sent the request with its own hardware address; others sent nothing.
        const QList<int> silent = pairList(notAsked);
        for (int p : cardPairs)
            QVERIFY2(searchedFrom(p) != silent.contains(p), qPrintable(QString::number(p)));
        QCOMPARE(boxes.boxes().size(), 1);
    }

    // The result comes after the last adapter's capture, not the first: the later adapter's reply is in it.
    void resultAfterLastAdapter()
    {
        setPci({0, 1});
        QVERIFY(cards(0, {"--ip", "10.32.0.1"}));
        QVERIFY(cards(1, {"--mac", "00:1a:2b:00:06:01", "--ip", "10.32.0.2", "--reply-delay-ms", "400"}));
        vtest::BoxRecorder boxes;
        bool visibleBetween = false;
        QVERIFY(search(boxes, [&](NetFinder *finder) {
            // The first capture ends about 500 ms in, the second (its reply 400 ms late) about 900 ms in.
            QTimer::singleShot(700, finder, [&, finder] { visibleBetween = finder->isVisible() && boxes.boxes().isEmpty(); });
        }));
        QVERIFY(visibleBetween);
        QCOMPARE(boxes.texts(), QStringList{resultBox(2)});
        QVERIFY2(boxes.boxes().first().atMs >= 850, qPrintable(QString::number(boxes.boxes().first().atMs)));
        QVERIFY(queueDrained({"10.32.0.1", "10.32.0.2"}));
    }

    // Six PCI adapters: the first five of the listing are searched, the sixth is left alone.
    void sixthAdapterLeftOut()
    {
        setPci({0, 1, 2, 3, 4, 5});
        for (int p = 0; p < 6; ++p)
            QVERIFY(cards(p, {"--mac", QStringLiteral("00:1a:2b:00:07:0%1").arg(p), "--ip", QStringLiteral("10.33.0.%1").arg(p + 1)}));
        PcapHelper listing;
        QCOMPARE(listing.listAdapters(), 0);
        QCOMPARE(listing.adapterCount, 6);
        QStringList expected;
        int left = -1;
        for (int i = 0; i < 6; ++i) {
            int p = 0;
            while (pair(p).hostIf != listing.nameList.at(i))
                ++p;
            if (i < NetFinder::MaxAdapters)
                expected << QStringLiteral("10.33.0.%1").arg(p + 1);
            else
                left = p;
        }
        expected.sort();

        vtest::BoxRecorder boxes;
        QVERIFY(search(boxes));
        QCOMPARE(boxes.texts(), QStringList{resultBox(5)});
        QVERIFY(queueDrained(expected));
        for (int p = 0; p < 6; ++p)
            QVERIFY2(searchedFrom(p) == (p != left), qPrintable(QString::number(p)));
    }

    void nothingToSearch_data()
    {
        QTest::addColumn<bool>("emptyNamespace");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("no PCI adapter") << false << QStringList{"Error|" + LostText};
        // The listing failure is told, and then that no adapter is there.
        QTest::newRow("no adapter at all") << true << QStringList{"Error|" + ListingText, "Error|" + LostText};
    }
    void nothingToSearch()
    {
        QFETCH(bool, emptyNamespace);
        QFETCH(QStringList, expected);
        setPci({});
        QVERIFY(cards(0, {"--ip", "10.34.0.1"}));
        if (emptyNamespace)
            QCOMPARE(::unshare(CLONE_NEWNET), 0);
        vtest::BoxRecorder boxes;
        const bool gone = search(boxes);
        if (emptyNamespace)
            QVERIFY(lab.enterHost());
        QVERIFY(gone);
        QCOMPARE(boxes.texts(), expected);
        for (const vtest::SeenBox &b : boxes.boxes()) {
            QCOMPARE(b.icon, QMessageBox::Critical);
            QCOMPARE(b.buttonTexts, QStringList{"OK"});
            QVERIFY(b.parent);
            QVERIFY(!b.watchedVisible);
        }
        QTest::qWait(300);
        QVERIFY(!searchedFrom(0));
        QCOMPARE(tableIps(), QStringList());
        // A search that handed nothing over leaves the device boxes on.
        QVERIFY(!Globa::batchAdding);
    }

    // An adapter that was listed but cannot be opened ends the search with one message, even when
    // several fail while that message is still open.
    void adapterCannotBeOpened_data()
    {
        QTest::addColumn<QString>("pci");
        QTest::addColumn<QString>("broken");
        QTest::addColumn<bool>("reallyRun");
        QTest::newRow("the only adapter") << "0" << "0" << false;
        QTest::newRow("one of two") << "0,1" << "1" << false;
        QTest::newRow("both, boxes really run") << "0,1" << "0,1" << true;
    }
    void adapterCannotBeOpened()
    {
        QFETCH(QString, pci);
        QFETCH(QString, broken);
        QFETCH(bool, reallyRun);
        setPci(pairList(pci));
        QVERIFY(cards(0, {"--ip", "10.35.0.1"}));
        vtest::BoxRecorder boxes;
        boxes.showForMs = reallyRun ? 800 : 0;
        QList<int> hidden;
        const bool gone = search(boxes, [&](NetFinder *) {
            for (int p : pairList(broken))
                if (hideAdapter(p, true))
                    hidden << p;
        });
        for (int p : hidden)
            QVERIFY(hideAdapter(p, false));
        QCOMPARE(hidden, pairList(broken));
        QVERIFY(gone);
        QCOMPARE(boxes.texts(), QStringList{"Error|" + LostText});
        QVERIFY(boxes.boxes().first().parent);
        // No result box follows, however the other adapter's capture ends.
        QTest::qWait(1000);
        QCOMPARE(boxes.boxes().size(), 1);
    }

    // Closed while its captures run: the dialog goes once they have ended, and no result box comes.
    void closedWhileSearching()
    {
        setPci({0, 1});
        QVERIFY(cards(0, {"--ip", "10.38.0.1", "--reply-delay-ms", "300"}));
        vtest::BoxRecorder boxes;
        QVERIFY(search(boxes, [](NetFinder *finder) { QTimer::singleShot(100, finder, &QWidget::close); }));
        QVERIFY2(boxes.clock.elapsed() >= 700, qPrintable(QString::number(boxes.clock.elapsed())));
        QTest::qWait(300);
        QVERIFY(boxes.boxes().isEmpty());
    }

    // The main window's search command: the dialog shows while it searches, the found cards appear in
    // the area tree.
    void fromMainWindow()
    {
        Q_INIT_RESOURCE(vardello);
        manager.reset();
        QTemporaryDir modules;
        qputenv("VARDELLO_MODULE_DIR", QFile::encodeName(modules.path()));
        Globa globa;
        Globa::curUserName = QStringLiteral("alice");
        Globa::curUserPower = 3;
        Globa::protocolMap = devtest::protocols();
        setPci({0, 1});
        QVERIFY(cards(0, {"--ip", "10.37.0.1", "--count", "2"}));
        QVERIFY(cards(1, {"--mac", "00:1a:2b:00:08:01", "--ip", "10.37.0.9"}));

        auto window = std::make_unique<MainWindow>();
        vtest::BoxRecorder boxes;
        QAction *searchAction = window->findChild<QAction *>(QStringLiteral("searchDeviceAction"));
        QVERIFY(searchAction);
        searchAction->trigger();
        // Shown without waiting for the search.
        NetFinder *finder = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *f = qobject_cast<NetFinder *>(w))
                finder = f;
        QVERIFY(finder);
        boxes.watched = finder;
        QVERIFY(finder->isVisible());
        QVERIFY(boxes.boxes().isEmpty());
        QVERIFY(QObject::disconnect(finder, SIGNAL(addDevice(QString)), window.get(), SLOT(addDeviceFromSearch(QString))));

        QVERIFY(QTest::qWaitFor([&] { return boxes.watched.isNull(); }, 20000));
        QCOMPARE(boxes.texts(), QStringList{resultBox(3)});
        const QStringList ips{"10.37.0.1", "10.37.0.2", "10.37.0.9"};
        QVERIFY(queueDrained(ips));

        auto *tree = window->findChild<areaManageWidget *>();
        QVERIFY(tree);
        const auto treeIps = [&] {
            QStringList shown;
            for (QTreeWidgetItemIterator it(tree->tree()); *it; ++it)
                if ((*it)->text(1) == QLatin1String("Dev"))
                    shown << (*it)->text(0);
            shown.sort();
            return shown;
        };
        QVERIFY2(QTest::qWaitFor([&] { return treeIps() == ips; }, 5000), qPrintable(treeIps().join(' ')));
        window.reset();
        qunsetenv("VARDELLO_MODULE_DIR");
    }
};

VARDELLO_TEST_MAIN(TestNetFinder)
#include "tst_netfinder.moc"
