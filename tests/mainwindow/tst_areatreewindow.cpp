// The area tree inside the main window: shown or hidden at start as "display_tree" says, the tool-bar
// toggle and the tree's own close button switching it with the toggle's texts, and a click in the tree
// switching the window between the area view and the device pages, and each view of the area on show
// following the devices and areas added, changed and deleted, with the status bar's selection.

#include "areaworld.h"
#include "boxtest.h"
#include "core/state/globa.h"
#include "core/state/inputlimit.h"
#include "devices/devicelist/areastore.h"
#include "devices/devicelist/deviceinfodialog.h"
#include "devices/devicelist/devicestore.h"
#include "devices/devicelist/myconfirmbox.h"
#include "mainwindow/areamanagewidget.h"
#include "mainwindow/areashowform.h"
#include "mainwindow/iconshowform.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/mapsettingdlg.h"
#include "mainwindow/mapshowform.h"
#include "mainwindow/qcustlabel.h"
#include "mainwindow/tableshowform.h"
#include "panels/showform.h"
#include "storetest.h"
#include "testsupport.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>

#include <memory>

namespace {

// What the view on show lists, as "Area:<name>" and "Dev:<name>" in its order.
QStringList shownItems(areaShowForm *host)
{
    // An unknown view, or none at all, fails the three casts and gives an empty list. The order is
    // kept as the view has it, so callers check areas and devices in sequence, not just as a set.
    QStringList shown;
    QList<QCustLabel *> labels;
    if (auto *icons = qobject_cast<iconShowForm *>(host->currentView()))
        labels = icons->iconLabels();
    else if (auto *map = qobject_cast<MapShowForm *>(host->currentView()))
        labels = map->iconLabels();
    else if (auto *table = qobject_cast<tableShowForm *>(host->currentView()))
        for (int r = 0; r < table->tableWidget()->rowCount(); ++r) {
            // A row counts as a device when column 2 has text, and otherwise column 1 is read as
            // an area name. With Closet and "ups one" in the table, row 0 gives "Area:Closet" and
            // row 1 "Dev:ups one". The tests therefore give their devices non-empty names.
            const QTableWidgetItem *name = table->tableWidget()->item(r, 2);
            shown << (name && !name->text().isEmpty() ? QStringLiteral("Dev:") + name->text()
                                                      : QStringLiteral("Area:") + table->tableWidget()->item(r, 1)->text());
        }
    // The table branch leaves the label list empty, so this loop adds nothing there. A device
    // label is read by its name field, an area label by its text.
    for (const QCustLabel *l : labels)
        shown << l->type + QLatin1Char(':') + (l->type == QLatin1String("Dev") ? l->name : l->text);
    return shown;
}

} // namespace

// The tests share one Globa, made once for the class, while each of them builds its own window.
// Much of the state they check is static in Globa, so it outlives a window and has to be set
// before the next one is made.
class TestAreaTreeWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<Globa> globa;

    // mkpath also succeeds when the directory is already there, so the tests can call this for
    // each picture they save.
    static QString shotDir()
    {
        const QString dir = QStringLiteral(VARDELLO_BINARY_DIR "/shots/areatree");
        QDir().mkpath(dir);
        return dir;
    }

    // The user fields are static and are filled in before the constructor runs, so the window
    // comes up for a user of power 3. The caller owns the window, and the child widgets found in
    // it die with it.
    std::unique_ptr<MainWindow> makeWindow()
    {
        Globa::curUserName = QStringLiteral("alice");
        Globa::curUserPower = 3;
        Globa::curUserAuthority = Globa::authorityNames.value(3);
        return std::make_unique<MainWindow>();
    }

private slots:
    void initTestCase()
    {
        // Q_INIT_RESOURCE registers the resources by hand, which Qt needs when they are linked in
        // from a static library. The fresh data is put in place before Globa is constructed.
        Q_INIT_RESOURCE(vardello);
        devtest::freshData();
        globa = std::make_unique<Globa>();
    }

    void init()
    {
        // The selection and the settings are static, so one test's values would reach the next
        // without this. displayTree and viewMode are not touched here, so a test that depends on
        // them sets them itself before it makes the window.
        Globa::initSelection();
        Globa::sysParam = SysParam();
    }

    void toggle_data()
    {
        QTest::addColumn<int>("displayTree");
        QTest::newRow("shown at start") << 1;
        QTest::newRow("hidden at start") << 0;
    }
    void toggle()
    {
        QFETCH(int, displayTree);
        // The flag has to be set before the window is built, as the state at start is the first
        // thing checked.
        Globa::displayTree = displayTree;
        auto w = makeWindow();
        auto *tree = w->findChild<areaManageWidget *>();
        auto *action = vtest::child<QAction>(w.get(), "treeToggleAction");
        QVERIFY(tree);
        // The window is not shown in this test, so isVisible would be false for the tree in both
        // states; isHidden tells whether the tree itself was hidden. The widget, the global flag
        // and the action's text are checked together because they must switch as one. The text
        // names what the next trigger will do, not the present state.
        const auto expectShown = [&](bool shown) {
            QCOMPARE(!tree->isHidden(), shown);
            QCOMPARE(Globa::displayTree, shown ? 1 : 0);
            QCOMPARE(action->text(), shown ? QStringLiteral("Hide Tree") : QStringLiteral("Show Tree"));
        };
        // Starting from 1 the tree goes shown, hidden, shown, hidden; starting from 0 it goes the
        // other way round. In the first row the close button is clicked while the tree is hidden
        // and brings it back, so the button is a switch and not a plain hide.
        expectShown(displayTree != 0);
        action->trigger();
        expectShown(displayTree == 0);
        // The tree's own close button goes through the hub to the same switch.
        vtest::click(tree, "btnTreeClose");
        expectShown(displayTree != 0);
        action->trigger();
        expectShown(displayTree == 0);
    }

    void clickSwitchesView()
    {
        Globa::displayTree = 1;
        auto w = makeWindow();
        auto *tree = w->findChild<areaManageWidget *>();
        auto *launch = vtest::child<QAction>(w.get(), "launchDeviceAction");
        QTreeWidgetItem *root = tree->tree()->topLevelItem(0);
        QVERIFY(root);
        // A device item's click shows the device pages (launch enabled), an area's the area view.
        auto *dev = new QTreeWidgetItem(root, {QStringLiteral("10.0.0.9"), QStringLiteral("Dev"), QStringLiteral("9")});
        // The slot is called directly with an item made by hand, which the root item owns. Type
        // and id are read from the item's columns 1 and 2, so "9" there becomes curDevId 9.
        tree->on_treeWidget_itemClicked(dev, 0);
        QVERIFY(launch->isEnabled());
        QCOMPARE(Globa::curDevId, 9);
        tree->on_treeWidget_itemClicked(root, 0);
        QVERIFY(!launch->isEnabled());
        // The root area has id 1, the same id the tests below pass as the parent when they insert
        // an area.
        QCOMPARE(Globa::curAreaId, 1);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->grab().save(shotDir() + QStringLiteral("/window-with-tree.png"));
    }

    // A user keeps an area on show while adding, changing and deleting devices and areas: every view lists
    // what the tree holds without a second click, and the status bar never names a deleted device.
    void viewsFollowTheTree_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("icons") << 0;
        QTest::newRow("table") << 1;
        QTest::newRow("map") << 3;
    }
    void viewsFollowTheTree()
    {
        QFETCH(int, mode);
        // The rows run in one process, and a finished row leaves Room and Closet in the store, so
        // each row starts again from fresh data.
        devtest::freshData();
        Globa::displayTree = 1;
        Globa::viewMode = mode;
        // Room is stored before the window exists and so belongs to the tree's first load. Closet
        // is added later, with the window open, to test the other path.
        const int room = AreaStore::instance().insertArea(1, QStringLiteral("Room"));
        auto w = makeWindow();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        auto *tree = w->findChild<areaManageWidget *>();
        auto *host = w->findChild<areaShowForm *>(QStringLiteral("areaView"));
        auto *selected = vtest::child<QLabel>(w.get(), "selectedLabel");
        tree->on_treeWidget_itemClicked(vtest::treeItem(tree, QStringLiteral("Area"), room), 0);
        QCOMPARE(host->currentAreaId(), room);
        QCOMPARE(shownItems(host), QStringList());

        // The handler is set up before the action is triggered, because the dialog has to be
        // answered while it is open.
        vtest::onNextModal<DeviceInfoDialog>([](DeviceInfoDialog *d) {
            vtest::setText(d, "le_ip", QStringLiteral("10.7.0.1"));
            vtest::setText(d, "le_name", QStringLiteral("ups one"));
            vtest::click(d, "pbn_ok");
        });
        vtest::child<QAction>(w.get(), "addDeviceAction")->trigger();
        QTRY_COMPARE(shownItems(host), QStringList{"Dev:ups one"});
        // The store hands out the id, so it is looked up by address once the view has shown that
        // the device exists.
        const int dev = Globa::getDevByIp(QStringLiteral("10.7.0.1"))->id;

        // This goes straight to the store with no action of the window involved, so the view has
        // to follow the store's own change. The area is listed ahead of the device although it was
        // added after it.
        AreaStore::instance().insertArea(room, QStringLiteral("Closet"));
        QTRY_COMPARE(shownItems(host), (QStringList{"Area:Closet", "Dev:ups one"}));

        // The background picture belongs to the map view, so the other modes skip this step. The
        // uneven 321 by 123 size is easy to tell from a default, and the size is compared instead
        // of pixels because JPEG does not keep colours exactly.
        if (mode == 3) {
            QImage plan(321, 123, QImage::Format_RGB32);
            plan.fill(Qt::darkGreen);
            const QString file = vtest::tempRoot() + QStringLiteral("/plan.jpg");
            QVERIFY(plan.save(file, "JPEG"));
            vtest::onNextModal<mapSettingDlg>([&](mapSettingDlg *d) {
                vtest::setText(d, "lineEdit", file);
                vtest::click(d, "pushButton_2");
            });
            tree->setMap(room);
            QTRY_COMPARE(qobject_cast<MapShowForm *>(host->currentView())->backgroundPicture().size(),
                         QSize(321, 123));
        }

        // The device opened from the tree, renamed, then deleted; the device page's header names it as the
        // status bar does.
        auto *page = w->findChild<ShowForm *>();
        QVERIFY(page);
        auto *headerName = vtest::child<QLineEdit>(page, "le_name");
        // The click makes this the current device, which the update action below works on, as a
        // trigger carries no id. The status text ends in a space, and the comparison includes it.
        tree->on_treeWidget_itemClicked(vtest::treeItem(tree, QStringLiteral("Dev"), dev), 0);
        QTRY_COMPARE(selected->text(), QStringLiteral("Selected: ups one "));
        QTRY_COMPARE(headerName->text(), QStringLiteral("ups one"));
        QVERIFY(page->isVisible());
        vtest::onNextModal<DeviceInfoDialog>([](DeviceInfoDialog *d) {
            vtest::setText(d, "le_name", QStringLiteral("ups renamed"));
            vtest::click(d, "pbn_ok");
        });
        vtest::child<QAction>(w.get(), "updateDeviceAction")->trigger();
        QTRY_COMPARE(selected->text(), QStringLiteral("Selected: ups renamed "));
        QTRY_COMPARE(headerName->text(), QStringLiteral("ups renamed"));
        w->grab().save(shotDir() + QStringLiteral("/renamed-device-page-%1.png").arg(mode));
        tree->on_treeWidget_itemClicked(vtest::treeItem(tree, QStringLiteral("Area"), room), 0);
        // There is no retry here: the new name must be in the list as soon as the click returns.
        QCOMPARE(shownItems(host), (QStringList{"Area:Closet", "Dev:ups renamed"}));
        w->grab().save(shotDir() + QStringLiteral("/views-follow-%1.png").arg(mode));

        // The click on the area took the window off the device page, so the device is selected
        // again before it is deleted. Its item is looked up afresh instead of keeping a pointer
        // across tree updates.
        tree->on_treeWidget_itemClicked(vtest::treeItem(tree, QStringLiteral("Dev"), dev), 0);
        QTRY_COMPARE(selected->text(), QStringLiteral("Selected: ups renamed "));
        vtest::onNextModal<MyConfirmBox>([](MyConfirmBox *box) { vtest::click(box, "pbn_ok"); });
        vtest::child<QAction>(w.get(), "deleteDeviceAction")->trigger();
        QTRY_VERIFY(!vtest::treeItem(tree, QStringLiteral("Dev"), dev));
        // With the device gone, -1 stands for no selection and the label is emptied completely,
        // without a leftover "Selected: ".
        QCOMPARE(Globa::curDevId, -1);
        QTRY_COMPARE(selected->text(), QString());
        tree->on_treeWidget_itemClicked(vtest::treeItem(tree, QStringLiteral("Area"), room), 0);
        QCOMPARE(shownItems(host), QStringList{"Area:Closet"});
        Globa::viewMode = 0;
    }

    // Names stored past the import bound are shown cut in the status bar and the device page, as in the
    // tree and the views; the window keeps refreshing them as usual.
    void longStoredNamesInTheWindow()
    {
        devtest::freshData();
        Globa::displayTree = 1;
        Globa::viewMode = 1;
        Globa::sysParam.sys1 = 1;
        // 1 << 20 is 1048576 characters. Repeating one letter makes the expected cut text easy to
        // build, and different letters keep area and device apart.
        const QString areaName(1 << 20, QLatin1Char('A'));
        const QString deviceName(1 << 20, QLatin1Char('D'));
        const int room = AreaStore::instance().insertArea(1, areaName);
        QCOMPARE(DeviceStore::instance().addDevice(QStringLiteral("10.8.0.1"), deviceName, QString::number(room),
                                                   QStringLiteral("0108"), 1),
                 int(DeviceStore::Done));
        auto w = makeWindow();
        const int dev = Globa::getDevByIp(QStringLiteral("10.8.0.1"))->id;
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        auto *tree = w->findChild<areaManageWidget *>();
        // A cut name is MaxNameLength letters plus one ellipsis character, so it is one character
        // longer than the bound.
        const QString shownArea = QString(InputLimit::MaxNameLength, QLatin1Char('A')) + QChar(0x2026);
        const QString shownDevice = QString(InputLimit::MaxNameLength, QLatin1Char('D')) + QChar(0x2026);
        QTRY_VERIFY(vtest::treeItem(tree, QStringLiteral("Dev"), dev));
        // The status bar gives the cut names a bounded width.
        const auto statusName = [&](const char *label, const QString &words, const QString &name) {
            const QLabel *l = vtest::child<QLabel>(w.get(), label);
            return l->text().startsWith(words + name.left(8)) && l->text().endsWith(QChar(0x2026) + QStringLiteral(" "))
                && l->fontMetrics().horizontalAdvance(l->text()) < 400;
        };
        tree->on_treeWidget_itemClicked(vtest::treeItem(tree, QStringLiteral("Area"), room), 0);
        QTRY_VERIFY(statusName("areaLabel", QStringLiteral("Area: "), shownArea));
        QCOMPARE(shownItems(w->findChild<areaShowForm *>(QStringLiteral("areaView"))),
                 QStringList{"Dev:" + shownDevice});

        tree->on_treeWidget_itemClicked(vtest::treeItem(tree, QStringLiteral("Dev"), dev), 0);
        QTRY_VERIFY(statusName("selectedLabel", QStringLiteral("Selected: "), shownDevice));
        QTRY_COMPARE(vtest::child<QLineEdit>(w.get(), "le_name")->text(), shownDevice);
        w->grab().save(shotDir() + QStringLiteral("/long-names.png"));
        Globa::viewMode = 0;
        // The default is read from a fresh SysParam, so this line stays right if the default
        // changes.
        Globa::sysParam.sys1 = SysParam().sys1;
    }
};

VARDELLO_TEST_MAIN(TestAreaTreeWindow)
#include "tst_areatreewindow.moc"
