// Which adapters count as PCI cards: the bus of the adapter's device, or the test override.

#include "platform/adapterkind.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QtTest>

class TestAdapterKind : public QObject
{
    Q_OBJECT

    QString classNet;

    void adapter(const QString &name, const QString &bus)
    {
        QDir().mkpath(classNet + "/" + name);
        if (bus.isEmpty())
            return;  // a virtual adapter has no device
        const QString root = QFileInfo(classNet).absolutePath();
        QDir().mkpath(root + "/bus/" + bus);
        QDir().mkpath(root + "/devices/" + name);
        QVERIFY(QFile::link(root + "/devices/" + name, classNet + "/" + name + "/device"));
        QVERIFY(QFile::link("../../bus/" + bus, root + "/devices/" + name + "/subsystem"));
    }

private slots:
    void initTestCase()
    {
        classNet = vtest::tempRoot() + "/sys/class/net";
        adapter("enp3s0", "pci");
        adapter("wlx0", "usb");
        adapter("eth1", "virtio");
        adapter("veth7", QString());
        adapter("br0", QString());
    }

    void init()
    {
        qunsetenv("VARDELLO_PCI_ADAPTERS");
    }

    void byBus_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("override");
        QTest::addColumn<bool>("pci");
        QTest::newRow("pci card") << "enp3s0" << "" << true;
        QTest::newRow("usb adapter") << "wlx0" << "" << false;
        QTest::newRow("virtio") << "eth1" << "" << false;
        QTest::newRow("veth") << "veth7" << "" << false;
        QTest::newRow("unknown") << "nosuch0" << "" << false;
        QTest::newRow("veth named") << "veth7" << "veth7" << true;
        QTest::newRow("list with blanks and commas") << "br0" << " veth7, br0 ,x" << true;
        QTest::newRow("not in the list") << "br0" << "veth7,br00" << false;
        QTest::newRow("path out of the folder") << "../net/enp3s0" << "" << false;
        QTest::newRow("dot dot") << ".." << ".." << false;
        QTest::newRow("empty") << "" << "" << false;
    }
    void byBus()
    {
        QFETCH(QString, name);
        QFETCH(QString, override);
        QFETCH(bool, pci);
        if (!override.isEmpty())
            qputenv("VARDELLO_PCI_ADAPTERS", override.toLocal8Bit());
        QCOMPARE(platform::isPciAdapter(name, classNet), pci);
    }

    // The machine's loopback is never a PCI card.
    void realLoopback()
    {
        QVERIFY(!platform::isPciAdapter("lo"));
    }
};

VARDELLO_TEST_MAIN(TestAdapterKind)
#include "tst_adapterkind.moc"
