// The adapter table both programs' searches fill, in a lab of network namespaces: only the lab's
// Ethernet adapters are listed, with their addresses; a namespace with nothing but loopback lists none.

#include "capturekit/adaptertable.h"
#include "netlab.h"
#include "testsupport.h"

#include <QtTest>

#include <sched.h>
#include <thread>

class TestAdapterTable : public QObject
{
    Q_OBJECT

    NetLab lab;

    const NetLab::Pair &pair(int i) const { return lab.pairs().at(i); }

private slots:
    void initTestCase()
    {
        const QString reason = lab.setUp(2);
        if (!reason.isEmpty())
            VTEST_SKIP(reason);
        QString error;
        QVERIFY2(
            NetLab::ip({"-n", lab.hostNs(), "addr", "add", "10.213.7.1/24", "brd", "+", "dev", pair(0).hostIf}, &error),
            qPrintable(error));
        QVERIFY(lab.enterHost());
    }

    void cleanupTestCase() { lab.destroy(); }

    // Loopback and the pseudo-devices are left out; each adapter comes with its texts and raw values.
    void labAdapters()
    {
        capturekit::AdapterTable table;
        QCOMPARE(table.adapterCount, -1);
        QCOMPARE(table.listAdapters(), 0);
        QCOMPARE(table.adapterCount, 2);
        QStringList names = table.nameList;
        names.sort();
        QCOMPARE(names, QStringList({pair(0).hostIf, pair(1).hostIf}));

        const int first = table.nameList.indexOf(pair(0).hostIf);
        const int second = table.nameList.indexOf(pair(1).hostIf);
        QCOMPARE(table.hardwareAddresses.at(first), pair(0).hostMac);
        QCOMPARE(table.hardwareAddresses.at(second), pair(1).hostMac);
        QCOMPARE(table.familyList.at(first), QStringLiteral("AF_INET"));
        QCOMPARE(table.addressList.at(first), QStringLiteral("10.213.7.1"));
        QCOMPARE(table.netmaskList.at(first), QStringLiteral("255.255.255.0"));
        QCOMPARE(table.broadcastList.at(first), QStringLiteral("10.213.7.255"));
        QCOMPARE(table.ipv4Addresses.at(first), QByteArray::fromHex("0ad50701"));
        QCOMPARE(table.loopbackList.at(first), QStringLiteral("no"));
        QCOMPARE(table.descriptionList.at(first), QStringLiteral("No description available"));
        // No IPv4 (and IPv6 off): no family, netmask value 0.
        QCOMPARE(table.familyList.at(second), QString());
        QCOMPARE(table.netmaskValues.at(second), 0u);
        QVERIFY(table.ipv4Addresses.at(second).isEmpty());

        // A second listing starts afresh.
        QCOMPARE(table.listAdapters(), 0);
        QCOMPARE(table.nameList.size(), 2);
    }

    // A namespace with nothing but loopback lists no adapter.
    void noAdapter()
    {
        int result = -1;
        QString text;
        std::thread([&] {
            if (::unshare(CLONE_NEWNET) != 0)
                return;
            capturekit::AdapterTable empty;
            result = empty.listAdapters();
            text = empty.errorText;
        }).join();
        QCOMPARE(result, 2);
        QCOMPARE(text, QStringLiteral("No interfaces found! Make sure WinPcap is installed."));
    }
};

VARDELLO_TEST_MAIN(TestAdapterTable)
#include "tst_adaptertable.moc"
