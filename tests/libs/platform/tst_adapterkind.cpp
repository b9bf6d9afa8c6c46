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

    // An adapter whose device sits at devicePath below the fake /sys/devices; each "folder@bus" step of
    // the path is a device on that bus (an empty bus: a folder without one). No path: a virtual adapter.
    void adapter(const QString &name, const QStringList &devicePath)
    {
        QDir().mkpath(classNet + "/" + name);
        if (devicePath.isEmpty())
            return;
        const QString sys = QFileInfo(QFileInfo(classNet).absolutePath()).absolutePath();
        QString dir = sys + "/devices";
        for (const QString &step : devicePath) {
            const QString folder = step.section('@', 0, 0), bus = step.section('@', 1);
            dir += "/" + folder;
            QDir().mkpath(dir);
            if (bus.isEmpty() || QFileInfo::exists(dir + "/subsystem"))
                continue;
            QDir().mkpath(sys + "/bus/" + bus);
            QVERIFY(QFile::link(sys + "/bus/" + bus, dir + "/subsystem"));
        }
        QVERIFY(QFile::link(dir, classNet + "/" + name + "/device"));
    }

private slots:
    void initTestCase()
    {
        classNet = vtest::tempRoot() + "/sys/class/net";
        adapter("enp3s0", {"pci0000:00@", "0000:00:1f.6@pci"});
        // A virtual machine's card: a virtio function below a PCI device.
        adapter("ens3", {"pci0000:00@", "0000:00:03.0@pci", "virtio0@virtio"});
        // A USB adapter: below the PCI host controller, but on the usb bus.
        adapter("enx0", {"pci0000:00@", "0000:00:14.0@pci", "usb1@usb", "1-1@usb", "1-1:1.0@usb"});
        // virtio on a non-PCI transport.
        adapter("eth1", {"platform@", "a003e00.virtio_mmio@platform", "virtio1@virtio"});
        adapter("wlx0", {"usbonly@usb"});
        adapter("veth7", {});
        adapter("br0", {});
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
        QTest::newRow("virtio below pci") << "ens3" << "" << true;
        QTest::newRow("usb below a pci controller") << "enx0" << "" << false;
        QTest::newRow("usb adapter") << "wlx0" << "" << false;
        QTest::newRow("virtio over mmio") << "eth1" << "" << false;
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

    // The machine's loopback is never a PCI card; the log lists how the search sees this machine.
    void realLoopback()
    {
        QVERIFY(!platform::isPciAdapter("lo"));
        for (const QString &name : QDir("/sys/class/net").entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System))
            qInfo().noquote() << name << (platform::isPciAdapter(name) ? "PCI card" : "not a PCI card");
    }
};

VARDELLO_TEST_MAIN(TestAdapterKind)
#include "tst_adapterkind.moc"
