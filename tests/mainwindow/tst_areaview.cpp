// The area view host over a real "area_device.db" fed by the real tree: a new view for every load and
// mode, the show request at the start of every load, the nested-load guard, the queued area double click,
// and device states reaching the icon on show through the tree's refresh.

#include "areaworld.h"
#include "boxtest.h"
#include "core/state/globa.h"
#include "core/state/inputlimit.h"
#include "devices/devicelist/areastore.h"
#include "devices/devicelist/devicemanager.h"
#include "mainwindow/areamanagewidget.h"
#include "mainwindow/areashowform.h"
#include "mainwindow/iconshowform.h"
#include "mainwindow/mapshowform.h"
#include "mainwindow/qcustlabel.h"
#include "mainwindow/tableshowform.h"
#include "sqlitetool.h"
#include "storetest.h"
#include "testsupport.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

class TestAreaView : public QObject
{
    Q_OBJECT

    vtest::AreaWorld world;
    // This is a reference to the world's own pointer, so it follows when build or reset replaces
    // the tree. It must be declared after world, because members are initialised in the order of
    // their declaration.
    std::unique_ptr<areaManageWidget> &tree = world.tree;
    std::unique_ptr<areaShowForm> host;
    int room = 0, hall = 0, dev = 0;

private slots:
    void initTestCase() { Q_INIT_RESOURCE(vardello); }

    void init()
    {
        Globa::viewMode = 0;
        QVERIFY(world.build({"10.0.0.1"}));
        room = world.room;
        hall = world.hall;
        dev = world.devices.at(0);
        host = std::make_unique<areaShowForm>();
        // The connections are made anew for each test because both ends are. Area requests and
        // icon updates run from tree to host, the second passed on from signal to signal, and
        // positions run back from host to tree.
        connect(tree.get(), &areaManageWidget::signalShowArea, host.get(), &areaShowForm::loadArea);
        connect(tree.get(), &areaManageWidget::signalUpdateIcon, host.get(), &areaShowForm::signalUpdateIcon);
        connect(host.get(), &areaShowForm::updatePos, tree.get(), &areaManageWidget::updatePosToDB);
    }

    void cleanup()
    {
        // The host goes first, in the reverse order of building, so it does not outlive the tree
        // and the data it is connected to.
        host.reset();
        world.reset();
        Globa::viewMode = 0;
    }

    void viewPerMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("className");
        QTest::newRow("icons") << 0 << "iconShowForm";
        QTest::newRow("table") << 1 << "tableShowForm";
        QTest::newRow("map") << 3 << "MapShowForm";
        // Mode 2 has no view of its own; the empty class name stands for a null current view.
        QTest::newRow("unknown") << 2 << "";
    }
    void viewPerMode()
    {
        QFETCH(int, mode);
        QFETCH(QString, className);
        Globa::viewMode = mode;
        QSignalSpy show(host.get(), &areaShowForm::getDevInfor);
        host->loadArea(room);
        // The request is expected for the unknown mode too, so it does not depend on a view being
        // made.
        QCOMPARE(show.size(), 1);
        QCOMPARE(show.at(0).at(0).toInt(), 1);
        QWidget *view = host->currentView();
        // A null view becomes a null QString, which Qt treats as equal to the empty string in the
        // data row.
        QCOMPARE(view ? QString(view->metaObject()->className()) : QString(), className);
        if (!view)
            return;
        // QPointer turns null when its object is destroyed. Loading the same area again must still
        // replace the view, and the old one must be gone when loadArea returns, not on a later
        // event pass.
        QPointer<QWidget> old = view;
        host->loadArea(room);
        QVERIFY(old.isNull());
        QVERIFY(host->currentView());
        QCOMPARE(show.size(), 2);
        // The two rows are the area hall and the one device, both placed in room.
        if (mode == 1)
            QCOMPARE(host->currentView()->findChild<QTableWidget *>()->rowCount(), 2);
    }

    void doubleClickAreaIsQueued()
    {
        host->loadArea(room);
        QPointer<QWidget> view = host->currentView();
        auto *icons = qobject_cast<iconShowForm *>(view.data());
        QVERIFY(icons);
        // The emitting view is still there right after the signal; the load comes on the next pass.
        emit icons->doubleClickArea(hall);
        // A direct load would destroy the view inside its own signal, with its code still on the
        // call stack. So room is still current here, and hall follows once QTRY_COMPARE lets
        // events run.
        QVERIFY(!view.isNull());
        QCOMPARE(host->currentAreaId(), room);
        QTRY_COMPARE(host->currentAreaId(), hall);
        QVERIFY(view.isNull());
    }

    void nestedLoadDropped()
    {
        // Loading room sends the request, calls becomes 1, and the handler asks for hall from
        // inside that load. The inner load is dropped before it sends a request, so calls stays 1;
        // a load let through would make it 2. The test for the first call keeps the handler from
        // nesting without end in that case.
        int calls = 0;
        connect(host.get(), &areaShowForm::getDevInfor, host.get(), [&](int) {
            if (++calls == 1)
                host->loadArea(hall);
        });
        host->loadArea(room);
        QCOMPARE(calls, 1);
        QCOMPARE(host->currentAreaId(), room);
    }

    void deviceStateReachesIcon()
    {
        host->loadArea(room);
        auto *icons = qobject_cast<iconShowForm *>(host->currentView());
        QCustLabel *label = nullptr;
        for (QCustLabel *l : icons->iconLabels())
            if (l->type == "Dev")
                label = l;
        QVERIFY(label);
        // The record is the shared one, so values written through it are what refreshTree sees.
        // The label is fetched once and used after both refreshes, so the icon has to be updated
        // in place and not by a new load.
        auto rec = Globa::getDev(dev);
        rec->online = 1;
        rec->upsCommOk = 1;
        rec->abnormal = 0;
        tree->refreshTree();
        QTRY_COMPARE(label->styleSheet(), QString("color:black"));
        // online stays 1 here, so the lost communication alone turns the text from black to red
        // and brings the error picture.
        rec->upsCommOk = 0;
        tree->refreshTree();
        QTRY_COMPARE_WITH_TIMEOUT(label->styleSheet(), QString("color:rgb(215, 23, 7)"), 1000);
        QCOMPARE(label->icon.toImage(), QPixmap(":/areaModule/image/error.png").toImage());
    }

    // Names stored past the import bound (an older import, a file made elsewhere) are shown cut in the
    // tree and in every view: no widget is handed a name of any length.
    void longStoredNamesShownCut_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("icons") << 0;
        QTest::newRow("table") << 1;
        QTest::newRow("map") << 3;
    }
    void longStoredNamesShownCut()
    {
        QFETCH(int, mode);
        const QString deviceName = QString(1 << 20, QLatin1Char('D'));
        const QString areaName = QString(1 << 20, QLatin1Char('A'));
        // The names are written into the database file directly, past the stores. Chaining arg is
        // sound because the names are plain letters: a percent sign and digit in one would be
        // taken as a place marker by the next call, and a quote would end the SQL string.
        const vtest::Sqlite3Run stored = vtest::sqlite3(
            Globa::areaDevDbPath,
            QStringLiteral("UPDATE Devices SET name = '%1' WHERE id = %2; UPDATE Areas SET name = '%3' "
                           "WHERE id = %4;")
                .arg(deviceName)
                .arg(dev)
                .arg(areaName)
                .arg(hall));
        QVERIFY2(stored.ok, stored.err.constData());
        // The setting is saved and put back at the end because init in this class does not reset
        // it.
        const int sys1 = Globa::sysParam.sys1;
        Globa::sysParam.sys1 = 1;
        // The file was changed outside the program, so devices and areas are both read again. The
        // devices are put into the tree last, when the area items they hang under exist.
        world.manager->loadDevices();
        QVERIFY(tree->loadFromSQL());
        tree->loadDevToArea();
        const QString shownDevice = QString(InputLimit::MaxNameLength, QLatin1Char('D')) + QChar(0x2026);
        const QString shownArea = QString(InputLimit::MaxNameLength, QLatin1Char('A')) + QChar(0x2026);

        Globa::viewMode = mode;
        host->loadArea(room);
        QStringList texts;
        if (auto *icons = qobject_cast<iconShowForm *>(host->currentView()))
            for (QCustLabel *l : icons->iconLabels())
                texts << l->text;
        if (auto *map = qobject_cast<MapShowForm *>(host->currentView()))
            for (QCustLabel *l : map->iconLabels())
                texts << l->text;
        // The table has no labels, so its texts come from the cells: column 1 of the area row,
        // then column 2 of the device row. That gives the same order as the labels, and one
        // expected list serves the three modes.
        if (auto *table = host->currentView()->findChild<QTableWidget *>())
            texts << table->item(0, 1)->text() << table->item(1, 2)->text();
        QCOMPARE(texts, (QStringList{shownArea, shownDevice}));
        QTreeWidgetItem *hallItem = vtest::treeItem(tree.get(), QStringLiteral("Area"), hall);
        QTreeWidgetItem *devItem = vtest::treeItem(tree.get(), QStringLiteral("Dev"), dev);
        QVERIFY(hallItem && devItem);
        QCOMPARE((QStringList{hallItem->text(0), devItem->text(0)}), (QStringList{shownArea, shownDevice}));
        // What is stored stays whole.
        QCOMPARE(Globa::getDev(dev)->name.get(), deviceName);
        QCOMPARE(Globa::getArea(hall)->name, areaName);
        Globa::sysParam.sys1 = sys1;
    }

    void treeClickShowsArea()
    {
        Globa::viewMode = 1;
        // The signal is sent without a click and reaches loadArea through the connection made in
        // init. That connection is direct, so the area and its view can be checked at once, unlike
        // after a double click.
        emit tree->signalShowArea(hall);
        QCOMPARE(host->currentAreaId(), hall);
        QVERIFY(qobject_cast<tableShowForm *>(host->currentView()));
    }
};

VARDELLO_TEST_MAIN(TestAreaView)
#include "tst_areaview.moc"
