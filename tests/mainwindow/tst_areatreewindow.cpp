// The area tree inside the main window: shown or hidden at start as "display_tree" says, the tool-bar
// toggle and the tree's own close button switching it with the toggle's texts, and a click in the tree
// switching the window between the area view and the device pages.

#include "core/state/globa.h"
#include "devices/devicelist/areastore.h"
#include "guitest.h"
#include "mainwindow/areamanagewidget.h"
#include "mainwindow/mainwindow.h"
#include "testsupport.h"

#include <QAction>
#include <QDir>
#include <QPushButton>
#include <QtTest>

#include <memory>

class TestAreaTreeWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<Globa> globa;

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
        Q_INIT_RESOURCE(vardello);
        devtest::freshData();
        globa = std::make_unique<Globa>();
    }

    void init()
    {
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
        Globa::displayTree = displayTree;
        auto w = makeWindow();
        auto *tree = w->findChild<areaManageWidget *>();
        auto *action = vtest::child<QAction>(w.get(), "treeToggleAction");
        QVERIFY(tree);
        const auto expectShown = [&](bool shown) {
            QCOMPARE(!tree->isHidden(), shown);
            QCOMPARE(Globa::displayTree, shown ? 1 : 0);
            QCOMPARE(action->text(), shown ? QStringLiteral("Hide Tree") : QStringLiteral("Show Tree"));
        };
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
        tree->on_treeWidget_itemClicked(dev, 0);
        QVERIFY(launch->isEnabled());
        QCOMPARE(Globa::curDevId, 9);
        tree->on_treeWidget_itemClicked(root, 0);
        QVERIFY(!launch->isEnabled());
        QCOMPARE(Globa::curAreaId, 1);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const QString dir = vtest::shotDir(QStringLiteral("areatree"));
        w->grab().save(dir + QStringLiteral("/window-with-tree.png"));
    }
};

VARDELLO_TEST_MAIN(TestAreaTreeWindow)
#include "tst_areatreewindow.moc"
