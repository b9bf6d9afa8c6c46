// The area and device tree on a real "area_device.db": loading, the menus and their flows, drops by each
// authority, the once-a-second state pass, the map dialog with good and bad pictures, and areas added by
// another thread while the tree is shown. Rows, area map and items are compared after each operation.

#include "areaworld.h"
#include "boxtest.h"
#include "core/state/globa.h"
#include "databasehold.h"
#include "devices/devicelist/areastore.h"
#include "devices/devicelist/devicemanager.h"
#include "devices/devicelist/importdevicethread.h"
#include "devices/monitoring/zodarovudeviv.h"
#include "dialogs/appearance.h"
#include "logrecorder.h"
#include "mainwindow/areamanagewidget.h"
#include "mainwindow/mappictures.h"
#include "mainwindow/mapsettingdlg.h"
#include "mainwindow/mytreewidget.h"
#include "mainwindow/newitemdialog.h"
#include "msgboxes/msgbox.h"
#include "nametable.h"
#include "storetest.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidgetItemIterator>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Kind of a tree item, as held in column 1. Column 0 is the label, column 2 the id and column 3
// the state text, so an item is identified by columns 1 and 2 together.
const QString kArea = QStringLiteral("Area");
const QString kDev = QStringLiteral("Dev");

QString shotDir()
{
    return vtest::shotDir(QStringLiteral("areatree"));
}

// Counts what is stored in the database, independent of the records in memory and of the items
// shown.
int areaRows()
{
    return devtest::scalarInt(Globa::areaDevDbPath, QStringLiteral("SELECT COUNT(*) FROM Areas"));
}

// Watches that have not seen their menu yet; each test function ends them all.
QList<QPointer<QTimer>> pendingMenuWatches;

// Runs from cleanup. A watch left over from one test function would act on a menu of the next one,
// with references to local variables that are gone.
void endMenuWatches()
{
    // A watch that has fired deletes itself, which turns its QPointer to null, and deleting null
    // does nothing. Those still waiting are deleted here.
    for (const QPointer<QTimer> &t : qAsConst(pendingMenuWatches))
        delete t.data();
    pendingMenuWatches.clear();
}

// Runs `act` on the next popup menu that opens, then closes it if it is still open.
void onNextMenu(std::function<void(QMenu *)> act)
{
    // Opening a menu blocks the caller until the menu closes, so the watch must be started before
    // the menu is opened. It polls every 10 ms from the menu's own event loop.
    auto *timer = new QTimer;
    pendingMenuWatches << timer;
    // Shared because the lambda outlives this function and copies what it captures.
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [=] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        // Keeps polling until a menu is open, and gives up quietly after three seconds. A test
        // that needs the menu has to notice by itself that `act` did not run.
        if (!menu && clock->elapsed() < 3000)
            return;
        // Stopped before `act` runs: picking an entry may open a dialog with its own event loop,
        // in which the timer would fire again. It is deleted later, not now, because that would
        // destroy the lambda being executed.
        timer->stop();
        timer->deleteLater();
        if (!menu)
            return;
        act(menu);
        // Without this the menu's event loop would go on and the test would hang when `act` only
        // looked at the menu.
        if (menu->isVisible())
            menu->close();
    });
    timer->start(10);
}

QStringList actionTexts(QMenu *menu)
{
    // Separators become "|", so one list comparison covers the grouping of the entries as well as
    // their texts and order.
    QStringList texts;
    for (QAction *a : menu->actions())
        texts << (a->isSeparator() ? QStringLiteral("|") : a->text());
    return texts;
}

void pick(QMenu *menu, const QString &text)
{
    for (QAction *a : menu->actions())
        if (a->text() == text) {
            // The entry is made active and confirmed with Return, as a user at the keyboard would
            // do. The menu then triggers the action and closes.
            menu->setActiveAction(a);
            QTest::keyClick(menu, Qt::Key_Return);
            return;
        }
    // A missing entry ends the program, since going on would leave the caller waiting for a flow
    // that never starts.
    qFatal("no menu entry %s", qPrintable(text));
}

// Answers the next name dialog with `name`, or cancels it when name is null.
void answerName(const QString &name, QString *preset = nullptr)
{
    // Must be called before the dialog opens. `preset` is written while the dialog is up, so the
    // caller's variable has to live that long. In this dialog pushButton confirms and pushButton_2
    // cancels.
    vtest::onNextModal<newItemDialog>([=](newItemDialog *d) {
        if (preset)
            *preset = vtest::child<QLineEdit>(d, "lineEdit")->text();
        // Null and empty differ here: QString() cancels the dialog, while "" is typed in and
        // confirmed.
        if (name.isNull()) {
            vtest::click(d, "pushButton_2");
            return;
        }
        vtest::setText(d, "lineEdit", name);
        vtest::click(d, "pushButton");
    });
}

// Drives every modal dialog of type T that opens until it is destroyed, counting them: a flow that opens
// its dialog a second time is counted instead of blocking the test.
template <class T>
class EveryModal
{
public:
    // The timer callback holds `this`, so the object must stay where it is while dialogs may open.
    // The timer is a member, and polling ends together with the object.
    explicit EveryModal(std::function<void(T *)> drive)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, drive] {
            auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            // Driven already and still open (refused, or still at work on what it was given): closed.
            if (dialog == m_last) {
                dialog->reject();
                return;
            }
            // Remembered before driving: if `drive` runs an event loop of its own, the next tick
            // must not drive and count the same dialog again.
            m_last = dialog;
            ++count;
            drive(dialog);
        });
        m_timer.start(5);
    }
    int count = 0;

private:
    QTimer m_timer;
    // A QPointer, so it turns null when the dialog is destroyed. A later dialog that happens to
    // get the same address is then still counted as new.
    QPointer<T> m_last;
};

bool samePicture(const QIcon &icon, const QString &file)
{
    // The null check below makes a misspelt or unregistered picture fail instead of comparing two
    // empty images. Both sides are brought to one format because QImage's comparison takes the
    // format into account.
    const QImage expected(QStringLiteral(":/areaModule/image/") + file);
    // Both through a pixmap, as the icon holds it.
    return !expected.isNull()
        && icon.pixmap(expected.size()).toImage().convertToFormat(QImage::Format_ARGB32)
        == QPixmap::fromImage(expected).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Makes a valid JPEG of one colour in memory. Tests store it as it is, cut it short or change its
// header.
QByteArray jpegBytes(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

// Writes the file below the temporary root and returns its path. The file is closed on return, so
// a dialog can be given the path at once.
QString writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = vtest::tempRoot() + QLatin1Char('/') + name;
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
    return path;
}

} // namespace

// Each test function starts from a new database with its own manager, and most then call build for
// a known set of areas and devices. Operations go through menus, dialogs and drop events, after
// which table, records in memory and tree items are compared with one another.
class TestAreaTree : public QObject
{
    Q_OBJECT

    std::unique_ptr<DeviceManager> manager;
    // Declared after the manager, so it is destroyed first and the connections from the tree never
    // outlive their receiver. Null until makeTree has run.
    std::unique_ptr<areaManageWidget> w;

    MyTreeWidget *tree() { return w->tree(); }

    // Areas and devices are numbered in separate tables, so an id alone could match both. The
    // result is null when the tree has no such item, which several tests rely on.
    QTreeWidgetItem *item(const QString &kind, int id) { return vtest::treeItem(w.get(), kind, id); }

    int itemCount(const QString &kind)
    {
        int n = 0;
        // The iterator visits collapsed branches too, so the count does not depend on what is
        // expanded.
        for (QTreeWidgetItemIterator it(tree()); *it; ++it)
            n += (*it)->text(1) == kind;
        return n;
    }

    // Every area row reached from the root has a record equal to it and an item below its parent's item.
    QString rowsMapItemsDiffer()
    {
        const auto rows
            = vtest::queryRows(Globa::areaDevDbPath, QStringLiteral("SELECT id,pid,name,map,px,py FROM Areas"));
        // The three sizes are compared first: the loop below starts from the rows and would not
        // notice a surplus record or item.
        if (rows.size() != Globa::areas().size() || rows.size() != itemCount(kArea))
            return QStringLiteral("%1 rows, %2 records, %3 items")
                .arg(rows.size())
                .arg(Globa::areas().size())
                .arg(itemCount(kArea));
        for (const QStringList &row : rows) {
            const auto rec = Globa::getArea(row.at(0).toInt());
            if (!rec)
                return QStringLiteral("no record for %1").arg(row.at(0));
            const QStringList fromRecord{QString::number(rec->id), QString::number(rec->pid), rec->name, rec->map,
                                         QString::number(rec->px), QString::number(rec->py)};
            // Numbers were turned into text above because queryRows returns every column as a
            // string.
            if (fromRecord != row)
                return row.join(QLatin1Char('|')) + QStringLiteral(" vs ") + fromRecord.join(QLatin1Char('|'));
            QTreeWidgetItem *it = item(kArea, rec->id);
            if (!it || it->text(0) != rec->name)
                return QStringLiteral("item of %1").arg(rec->id);
            // A top-level item has no parent item and counts as being below 0, which is the pid
            // its row must have.
            const QString parentId = it->parent() ? it->parent()->text(2) : QStringLiteral("0");
            if (parentId != QString::number(rec->pid))
                return QStringLiteral("item of %1 below %2").arg(rec->id).arg(parentId);
        }
        // A null string means that all three agree, so tests compare with QString() and a failure
        // prints the first difference found.
        return QString();
    }

    // Ostrel(1) > Floor 1 > Room A, Room B; Ostrel > Floor 2; devices 1..5 in the rooms and Floor 2.
    QMap<QString, int> build()
    {
        // Area 1 already exists in the fresh database and is not inserted here. The keys name the
        // parts for the tests: f for floors, r for rooms, d for devices.
        QMap<QString, int> ids{{QStringLiteral("root"), 1}};
        auto &store = AreaStore::instance();
        ids[QStringLiteral("f1")] = store.insertArea(1, QStringLiteral("Floor 1"));
        ids[QStringLiteral("f2")] = store.insertArea(1, QStringLiteral("Floor 2"));
        ids[QStringLiteral("ra")] = store.insertArea(ids[QStringLiteral("f1")], QStringLiteral("Room A"));
        ids[QStringLiteral("rb")] = store.insertArea(ids[QStringLiteral("f1")], QStringLiteral("Room B"));
        // Puts d1 and d2 in Room A, d3 in Room B, d4 and d5 in Floor 2. Floor 1 and the root hold
        // no device of their own, which the tooltip and counter tests build on.
        const int aids[] = {ids[QStringLiteral("ra")], ids[QStringLiteral("ra")], ids[QStringLiteral("rb")],
                            ids[QStringLiteral("f2")], ids[QStringLiteral("f2")]};
        for (int i = 0; i < 5; ++i) {
            const QString ip = QStringLiteral("10.0.0.%1").arg(i + 1);
            // The add returns 0 on success. This function returns a value, so QVERIFY, which
            // contains a plain return, cannot be used here and a failure ends the program.
            if (manager->addDeviceRecord(ip, QStringLiteral("ups %1").arg(i + 1), QString::number(aids[i]),
                                         QStringLiteral("0108"), 1)
                != 0)
                qFatal("device not added");
            ids[QStringLiteral("d%1").arg(i + 1)] = Globa::getDevByIp(ip)->id;
        }
        makeTree();
        return ids;
    }

    void makeTree()
    {
        // The old tree goes first. With the assignment alone the new widget would be built while
        // the old one still existed, and both would react to the same store and globals for a
        // moment.
        w.reset();
        w = std::make_unique<areaManageWidget>();
        // DragDev is overloaded: the version with two strings takes a device's move to another
        // area, the one with three ints its position on the map. The tree hands both over to the
        // manager and does not store them itself.
        connect(w.get(), &areaManageWidget::updateDevArea, manager.get(),
                qOverload<QString, QString>(&DeviceManager::DragDev));
        connect(w.get(), &areaManageWidget::updateDevPos, manager.get(),
                qOverload<int, int, int>(&DeviceManager::DragDev));
        w->UpdateTree(-1, 3);
        w->resize(260, 360);
        w->show();
        // Drops and tooltips compute positions from visualItemRect, which needs a window that has
        // been laid out and shown.
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }

    // Changes the record alone, as a monitoring thread would. Items, pictures and counters follow
    // only with the next refreshTree. The id must name a record that exists.
    void setFlags(int devId, int commOk, int abnormal)
    {
        const auto rec = Globa::getDevRecord(devId);
        rec->upsCommOk = commOk;
        rec->abnormal = abnormal;
    }

    // Opens the context menu of an item as a right click would.
    void contextMenu(QTreeWidgetItem *it)
    {
        // The signal is emitted directly, so the tree's handler runs before this returns and
        // blocks as long as the menu is open. Tests must therefore call onNextMenu first.
        tree()->setCurrentItem(it);
        emit tree()->customContextMenuRequested(tree()->visualItemRect(it).center());
    }

    QModelIndex indexOf(QTreeWidgetItem *it)
    {
        // Builds the index from the top down: the recursion ends at the top-level item, and each
        // level adds the row of the item within its parent.
        QTreeWidgetItem *parent = it->parent();
        if (!parent)
            return tree()->model()->index(tree()->indexOfTopLevelItem(it), 0);
        return tree()->model()->index(parent->indexOfChild(it), 0, indexOf(parent));
    }

    // Drops `dragged` on `target` with the tree's own drag data, as the view gets it.
    void drop(QTreeWidgetItem *dragged, QTreeWidgetItem *target)
    {
        // Changing the current item can scroll the view, so the target's position is read after
        // this and not before.
        tree()->setCurrentItem(dragged);
        // The caller owns what mimeData returns. It has to outlive the three events below, which
        // only point to it.
        std::unique_ptr<QMimeData> mime(tree()->model()->mimeData({indexOf(dragged)}));
        const QPoint at = tree()->visualItemRect(target).center();
        // The application hands a drop to the widget that accepted the drag's entry.
        QDragEnterEvent enter(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree()->viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDragMoveEvent move(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree()->viewport(), &move);
        QDropEvent event(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree()->viewport(), &event);
        // The drop must stay unaccepted although the tree handled it. After an accepted move a Qt
        // item view that started the drag removes the dragged rows itself, which would take away
        // the item just moved.
        QVERIFY(!event.isAccepted());
    }

private slots:
    void initTestCase()
    {
        // Registers the compiled-in pictures and style. Without them samePicture would find no
        // image to compare with.
        Q_INIT_RESOURCE(vardello);
        // The program's style sheet and font: texts are judged as the operator sees them.
        applyAppearance(*qApp);
    }

    void init()
    {
        // Comes first, so that the manager and the area store work on the new database and not on
        // the one of the previous function.
        devtest::freshData();
        // Power 3 is the administrator, 2 may read and write, 1 may only read. Tests about
        // authority lower it after build. An area id of -1 means that no area is current.
        Globa::curUserPower = 3;
        Globa::curAreaId = -1;
        manager = std::make_unique<DeviceManager>();
        QVERIFY(AreaStore::instance().loadAreas(nullptr));
    }

    void cleanup()
    {
        // Runs after failed functions too, so it must cope with whatever state they left. Pending
        // watches go first, then the tree, then the manager that receives its signals, and last
        // the global records they worked on.
        endMenuWatches();
        w.reset();
        manager.reset();
        setMessageBoxAnswerer(nullptr);
        Globa::clearDevs();
        Globa::clearAreas();
    }

    void formAndLoad()
    {
        const auto ids = build();
        QCOMPARE(vtest::child<QLabel>(w.get(), "labelTreeTitle")->text(), QStringLiteral("Station"));
        auto *close = vtest::child<QPushButton>(w.get(), "btnTreeClose");
        QCOMPARE(close->text(), QStringLiteral("×"));
        QCOMPARE(close->size(), QSize(20, 20));
        // The title and the close button's cross show whole.
        QCOMPARE(vtest::cutTexts(w.get()), QStringList());
        QVERIFY(tree()->isHeaderHidden());
        QCOMPARE(tree()->contextMenuPolicy(), Qt::CustomContextMenu);
        QCOMPARE(tree()->dragDropMode(), QAbstractItemView::DragDrop);
        QCOMPARE(tree()->defaultDropAction(), Qt::MoveAction);
        // Checked once for the whole tree, before the test relabels devices.
        QCOMPARE(rowsMapItemsDiffer(), QString());
        QCOMPARE(item(kDev, ids["d1"])->parent(), item(kArea, ids["ra"]));
        QCOMPARE(item(kDev, ids["d1"])->text(0), QStringLiteral("10.0.0.1"));
        QVERIFY(item(kArea, ids["f1"])->isExpanded());
        // Device labels follow "sys1".
        Globa::sysParam.sys1 = 1;
        w->loadDevToArea();
        QCOMPARE(item(kDev, ids["d1"])->text(0), QStringLiteral("ups 1"));
        // Labels are chosen while loadDevToArea runs, so each change of "sys1" needs a reload to
        // show. The same device has had its address, then its name, and now has an empty label.
        Globa::sysParam.sys1 = 2;
        w->loadDevToArea();
        QCOMPARE(item(kDev, ids["d1"])->text(0), QString());
        // Full names: exact, case-sensitive, areas only.
        QCOMPARE(w->getAreaByFullName(QStringLiteral("Ostrel.Floor 1.Room B")), item(kArea, ids["rb"]));
        QCOMPARE(w->getAreaByFullName(QStringLiteral("Ostrel")), item(kArea, 1));
        QVERIFY(!w->getAreaByFullName(QString()));
        QVERIFY(!w->getAreaByFullName(QStringLiteral("ostrel")));
        QVERIFY(!w->getAreaByFullName(QStringLiteral("Ostrel.Floor 2.10.0.0.4")));
        // The close button asks the window to hide the tree.
        QSignalSpy toggle(&zodarovUdeviv, &ZodarovUdeviv::toHideOrShowTree);
        // The tree does not hide itself here: the request goes out through the global
        // zodarovUdeviv object.
        close->click();
        QCOMPARE(toggle.count(), 1);
    }

    void clickSelects()
    {
        const auto ids = build();
        QSignalSpy mode(w.get(), &areaManageWidget::signalShowAreaOrDev);
        QSignalSpy area(w.get(), &areaManageWidget::signalShowArea);
        // A click on a device makes the area that holds it current as well, here Room B for d3.
        w->on_treeWidget_itemClicked(item(kDev, ids["d3"]), 0);
        QCOMPARE(Globa::curDevId, ids["d3"]);
        QCOMPARE(Globa::curAreaId, ids["rb"]);
        QCOMPARE(Globa::curAreaName, QStringLiteral("Room B"));
        w->on_treeWidget_itemClicked(item(kArea, ids["f2"]), 0);
        QCOMPARE(Globa::curDevId, -1);
        QCOMPARE(Globa::curAreaId, ids["f2"]);
        // Both clicks announce the mode, 0 for a device and 1 for an area, but the signal that
        // shows an area comes from the area click alone.
        QCOMPARE(mode.count(), 2);
        QCOMPARE(mode.at(0).at(0).toInt(), 0);
        QCOMPARE(mode.at(1).at(0).toInt(), 1);
        QCOMPARE(area.count(), 1);
        QCOMPARE(area.at(0).at(0).toInt(), ids["f2"]);
    }

    // Deleting a device item makes the root current under its stored name, also after a rename.
    void deletedDevice()
    {
        const auto ids = build();
        // Renamed after the tree was loaded, so a name remembered from loading would be noticed
        // below.
        QVERIFY(AreaStore::instance().renameArea(1, QStringLiteral("Campus")));
        QSignalSpy area(w.get(), &areaManageWidget::signalShowArea);
        // With a device id, this call removes the item and the record together.
        w->UpdateTree(ids["d2"], 1);
        QVERIFY(!item(kDev, ids["d2"]));
        QVERIFY(!Globa::getDevRecord(ids["d2"]));
        QCOMPARE(Globa::curAreaId, 1);
        QCOMPARE(Globa::curAreaName, QStringLiteral("Campus"));
        QCOMPARE(area.count(), 1);
        // An id of -1 names no device, so both calls must leave the other four of the five devices
        // in place.
        w->UpdateTree(-1, 1);
        w->UpdateTree(-1, 2);
        QCOMPARE(itemCount(kDev), 4);
    }

    void menus_data()
    {
        QTest::addColumn<int>("power");
        QTest::addColumn<QString>("which");
        QTest::addColumn<QStringList>("texts");
        // The entries depend on the item and the user's power: the root cannot be deleted and
        // takes no devices, and an empty list means that no menu may open at all.
        const QStringList area{"add sub area", "delete area", "edit area", "|", "set map", "|", "add device"};
        const QStringList root{"add area", "edit area", "|", "set map"};
        const QStringList dev{"update device", "launch device"};
        QTest::newRow("read only, area") << 1 << "f1" << QStringList();
        QTest::newRow("read only, root") << 1 << "root" << QStringList();
        QTest::newRow("read write, area") << 2 << "f1" << area;
        QTest::newRow("admin, root") << 3 << "root" << root;
        QTest::newRow("admin, device") << 3 << "d1" << dev;
    }
    void menus()
    {
        QFETCH(int, power);
        QFETCH(QString, which);
        QFETCH(QStringList, texts);
        const auto ids = build();
        Globa::curUserPower = power;
        // Keys that begin with "d" are devices, all others areas.
        QTreeWidgetItem *it = which.startsWith('d') ? item(kDev, ids[which]) : item(kArea, ids[which]);
        QStringList seen;
        bool opened = false;
        onNextMenu([&](QMenu *menu) {
            opened = true;
            seen = actionTexts(menu);
            if (which == "f1")
                menu->grab().save(shotDir() + "/menu-area.png");
            else if (which == "root")
                menu->grab().save(shotDir() + "/menu-root.png");
        });
        contextMenu(it);
        // For the read-only rows contextMenu has already returned. The extra 100 ms give the
        // watch, which polls every 10 ms, time to see a menu that opens late.
        if (texts.isEmpty()) {
            QTest::qWait(100);
            QVERIFY(!opened);
            return;
        }
        QVERIFY(opened);
        QCOMPARE(seen, texts);
    }

    void deviceEntries()
    {
        const auto ids = build();
        QSignalSpy add(w.get(), &areaManageWidget::signalAddDev);
        QSignalSpy change(w.get(), &areaManageWidget::signalChangeDev);
        QSignalSpy launch(w.get(), &areaManageWidget::signalLaunchDev);
        // Each watch serves one menu, so it is armed anew before each opening. The entries only
        // announce the id they were opened on, which is what the spies check.
        onNextMenu([](QMenu *m) { pick(m, "add device"); });
        contextMenu(item(kArea, ids["rb"]));
        onNextMenu([](QMenu *m) { pick(m, "update device"); });
        contextMenu(item(kDev, ids["d4"]));
        onNextMenu([](QMenu *m) { pick(m, "launch device"); });
        contextMenu(item(kDev, ids["d5"]));
        QCOMPARE(add.count(), 1);
        QCOMPARE(add.at(0).at(0).toInt(), ids["rb"]);
        QCOMPARE(change.at(0).at(0).toInt(), ids["d4"]);
        QCOMPARE(launch.at(0).at(0).toInt(), ids["d5"]);
    }

    // Typed names are stored and shown as typed; a name used by a sibling is refused; cancel changes nothing.
    void addArea_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("box");
        QTest::newRow("below root") << "root"
                                    << "Annex"
                                    << "";
        QTest::newRow("accents") << "f1"
                                 << "Ünïcødé wing_2"
                                 << "";
        // Names outside Latin script must reach the table, the record and the item without loss,
        // which rowsMapItemsDiffer compares.
        QTest::newRow("non-latin") << "f1"
                                   << "機房 Ωμέγα"
                                   << "";
        // 26 letters and 5 digits make 31 characters, the longest name the dialog's line edit lets
        // one type.
        QTest::newRow("31 characters") << "f2"
                                       << "abcdefghijklmnopqrstuvwxyz01234"
                                       << "";
        // Spaces are stored as typed and not trimmed to an empty name.
        QTest::newRow("spaces only") << "f2"
                                     << "   "
                                     << "";
        // Names need to be unique among the children of one parent only, so Floor 2 may have a
        // Room A although Floor 1 has one.
        QTest::newRow("same name elsewhere") << "f2"
                                             << "Room A"
                                             << "";
        QTest::newRow("sibling exists") << "f1"
                                        << "Room A"
                                        << "Warning|Area exist already!";
        QTest::newRow("cancelled") << "f1" << QString() << "";
    }
    void addArea()
    {
        QFETCH(QString, where);
        QFETCH(QString, name);
        QFETCH(QString, box);
        const auto ids = build();
        vtest::BoxRecorder boxes;
        const int before = areaRows();
        // Both answers are prepared before contextMenu, which does not return until the menu and
        // the dialog it opens are finished.
        answerName(name);
        onNextMenu([&](QMenu *m) { pick(m, where == "root" ? "add area" : "add sub area"); });
        contextMenu(item(kArea, ids[where]));
        QCOMPARE(boxes.texts().join(QLatin1Char(';')), box);
        // One more row only if no box came and the dialog was not cancelled. The refused sibling
        // name must leave the count as it was.
        QCOMPARE(areaRows(), before + (box.isEmpty() && !name.isNull() ? 1 : 0));
        QCOMPARE(rowsMapItemsDiffer(), QString());
        if (box.isEmpty() && !name.isNull()) {
            QTreeWidgetItem *parent = item(kArea, ids[where]);
            // A new area is appended as the last child of the item it was added to.
            QTreeWidgetItem *added = parent->child(parent->childCount() - 1);
            QCOMPARE(added->text(0), name);
            QCOMPARE(added->text(1), kArea);
            QVERIFY(samePicture(added->icon(0), "area.png"));
        }
        // Cancelling right after changes nothing either.
        answerName(QString());
        onNextMenu([&](QMenu *m) { pick(m, where == "root" ? "add area" : "add sub area"); });
        contextMenu(item(kArea, ids[where]));
        QCOMPARE(rowsMapItemsDiffer(), QString());
    }

    void nameDialogChecks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("box");
        QTest::newRow("empty") << ""
                               << "Warning|Please enter the name of the area.";
        QTest::newRow("full stop") << "a.b"
                                   << "Warning|Area name is invalid, only letter, number and '_' accepted";
        QTest::newRow("quote") << "O'Brien"
                               << "Warning|Area name is invalid, only letter, number and '_' accepted";
        QTest::newRow("valid") << "Room_1"
                               << "";
    }
    // The import's name rule holds in the name dialog too: a name it would refuse gets the dialog's
    // refusal, one it takes is handed on whole.
    void nameDialogRule_data() { vtest::addNameRows(); }
    void nameDialogRule()
    {
        QFETCH(QString, name);
        QFETCH(bool, taken);
        // The rows and the expected refusal text come from helpers shared with the import's tests,
        // so the dialog and the import are held to one rule.
        vtest::BoxRecorder boxes;
        newItemDialog dialog;
        QSignalSpy got(&dialog, &newItemDialog::getName);
        dialog.setName(QString());
        dialog.show();
        vtest::setText(&dialog, "lineEdit", name);
        vtest::click(&dialog, "pushButton");
        QCOMPARE(boxes.texts(), taken ? QStringList() : QStringList{"Warning|" + vtest::nameRefusal(name)});
        QCOMPARE(got.count(), taken ? 1 : 0);
        if (taken)
            QCOMPARE(got.first().first().toString(), name);

        // Also when it is the name the dialog was opened with.
        boxes.clear();
        // A second dialog is opened with the name already in it and confirmed untouched. A name
        // that was stored before is checked again like a typed one.
        newItemDialog rename;
        rename.setName(name);
        rename.show();
        vtest::click(&rename, "pushButton");
        QCOMPARE(boxes.texts().size(), taken ? 0 : 1);
    }

    void nameDialogChecks()
    {
        QFETCH(QString, name);
        QFETCH(QString, box);
        vtest::BoxRecorder boxes;
        newItemDialog dialog;
        QSignalSpy got(&dialog, &newItemDialog::getName);
        QCOMPARE(dialog.size(), QSize(338, 85));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
        QVERIFY(dialog.windowFlags() & Qt::MSWindowsFixedSizeDialogHint);
        auto *edit = vtest::child<QLineEdit>(&dialog, "lineEdit");
        // The limit applies to typing. A longer name that is already stored can still be shown, as
        // renameLongName checks.
        QCOMPARE(edit->maxLength(), 31);
        dialog.setName(QString());
        dialog.show();
        vtest::setText(&dialog, "lineEdit", name);
        vtest::click(&dialog, "pushButton");
        QCOMPARE(boxes.texts().join(QLatin1Char(';')), box);
        QCOMPARE(got.count(), box.isEmpty() ? 1 : 0);
        // After a refusal the dialog stays open, so the name can be corrected. After success it
        // closes, and the line edit is empty again for the next use.
        QCOMPARE(dialog.isVisible(), !box.isEmpty());
        if (box.isEmpty()) {
            QCOMPARE(edit->text(), QString());
            QCOMPARE(vtest::cutTexts(&dialog).join(";"), QString());
            dialog.grab().save(shotDir() + "/name-dialog.png");
        }
    }

    void rename_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("tableGone");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("shown");
        QTest::newRow("renamed") << "ra"
                                 << "Lab 1" << false << ""
                                 << "Lab 1";
        QTest::newRow("root renamed") << "root"
                                      << "Campus" << false << ""
                                      << "Campus";
        QTest::newRow("sibling has it") << "ra"
                                        << "Room B" << false << "Warning|Area exist already!"
                                        << "Room A";
        // The new root name equals that of a child, which is allowed since a name is compared with
        // siblings and not with the areas below.
        QTest::newRow("top level not compared") << "root"
                                                << "Floor 1" << false << ""
                                                << "Floor 1";
        // Without the table every statement fails: the same name again must run none.
        QTest::newRow("same name, no statement") << "ra"
                                                 << "Room A" << true << ""
                                                 << "Room A";
        QTest::newRow("statement fails") << "ra"
                                         << "Lab 1" << true
                                         << "Warning|Rename operation has fail.\nThe device database refused the change"
                                         << "Room A";
        // The table is gone in this row as well: had cancelling run a statement, it would have
        // failed and shown a box.
        QTest::newRow("cancelled") << "ra" << QString() << true << ""
                                   << "Room A";
    }
    void rename()
    {
        QFETCH(QString, which);
        QFETCH(QString, name);
        QFETCH(bool, tableGone);
        QFETCH(QString, box);
        QFETCH(QString, shown);
        const auto ids = build();
        const auto record = Globa::getArea(ids[which]);
        // Renaming the table keeps its rows but makes each statement on Areas fail. It is done
        // after build, which still needs the table.
        if (tableGone)
            QVERIFY(vtest::withDatabase(Globa::areaDevDbPath, [](QSqlDatabase &db) {
                QSqlQuery(db).exec(QStringLiteral("ALTER TABLE Areas RENAME TO Gone"));
            }));
        vtest::BoxRecorder boxes;
        QString preset;
        // The area on show: the status bar's area name follows.
        Globa::curAreaId = ids[which];
        Globa::curAreaName = record->name;
        answerName(name, &preset);
        onNextMenu([&](QMenu *m) { pick(m, "edit area"); });
        contextMenu(item(kArea, ids[which]));
        // The dialog opened with the stored name, including in the row that cancels it.
        QCOMPARE(preset, record->name);
        QCOMPARE(boxes.texts().join(QLatin1Char(';')), box);
        QCOMPARE(item(kArea, ids[which])->text(0), shown);
        QCOMPARE(Globa::getArea(ids[which])->name, shown);
        QCOMPARE(Globa::curAreaName, shown);
        if (tableGone) {
            // The rows cannot be read under their usual name now, so the test asks instead whether
            // the very same record is still in place.
            QCOMPARE(Globa::getArea(ids[which]), record);
        } else {
            QCOMPARE(rowsMapItemsDiffer(), QString());
        }
    }

    // An area name stored longer than one can type (an import takes up to 64 characters): "edit area"
    // shows it whole; OK with it untouched keeps it, and an edit of it may keep its length.
    void renameLongName_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::newRow("untouched") << false;
        QTest::newRow("edited") << true;
    }
    void renameLongName()
    {
        QFETCH(bool, edit);
        // At 64 characters the name is more than twice what can be typed, so a dialog that cut it
        // to 31 would be noticed both in the preset and in the stored row.
        const QString stored = QStringLiteral("Main UPS room for Data Hall Two Serving Rows A to F North Block7");
        QCOMPARE(stored.size(), 64);
        auto ids = build();
        QVERIFY(AreaStore::instance().renameArea(ids["ra"], stored));
        makeTree();
        // Replaces the last character, so "Block7" becomes "Block8" and the length stays 64.
        const QString name = edit ? stored.chopped(1) + QStringLiteral("8") : stored;
        vtest::BoxRecorder boxes;
        QString preset;
        answerName(name, &preset);
        onNextMenu([&](QMenu *m) { pick(m, "edit area"); });
        contextMenu(item(kArea, ids["ra"]));
        QCOMPARE(preset, stored);
        QCOMPARE(boxes.texts(), QStringList());
        QCOMPARE(item(kArea, ids["ra"])->text(0), name);
        // SQLite's length counts characters for text, so 64 shows that nothing was cut on the way
        // to the table.
        QCOMPARE(vtest::queryRows(Globa::areaDevDbPath,
                                  QStringLiteral("SELECT name, length(name) FROM Areas WHERE id = ?"), {ids["ra"]}),
                 (QList<QStringList>{{name, "64"}}));
        QCOMPARE(rowsMapItemsDiffer(), QString());
    }

    // "edit area" and "set map" are in the area menu and in the root menu; whichever menu was opened
    // before, picking one runs its flow once.
    void sharedEntriesRunOnce_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("which");
        QTest::newRow("edit root after the area menu") << "edit area" << "f1" << "root";
        QTest::newRow("edit area after the root menu") << "edit area" << "root" << "f2";
        QTest::newRow("map of root after the area menu") << "set map" << "f1" << "root";
        QTest::newRow("map of area after the root menu") << "set map" << "root" << "f2";
    }
    void sharedEntriesRunOnce()
    {
        QFETCH(QString, entry);
        QFETCH(QString, before);
        QFETCH(QString, which);
        const auto ids = build();
        // Opens the other menu first and picks nothing, and onNextMenu then closes it. What this
        // leaves connected must not add to the flow of the second menu.
        onNextMenu([](QMenu *) {});
        contextMenu(item(kArea, ids[before]));
        vtest::BoxRecorder boxes;
        const QString picture = writeFile("shared.jpg", jpegBytes(64, 48));
        // Both kinds of dialog are watched, whichever entry the row picks, so an unexpected dialog
        // of the other kind is counted too.
        EveryModal<newItemDialog> names([](newItemDialog *d) {
            vtest::setText(d, "lineEdit", QStringLiteral("Renamed"));
            vtest::click(d, "pushButton");
        });
        EveryModal<mapSettingDlg> maps([&](mapSettingDlg *d) {
            vtest::setText(d, "lineEdit", picture);
            vtest::click(d, "pushButton_2");
        });
        onNextMenu([&](QMenu *m) { pick(m, entry); });
        contextMenu(item(kArea, ids[which]));
        // Zero would mean that the entry did nothing, two that it was connected once for each
        // menu.
        QCOMPARE(names.count + maps.count, 1);
        QCOMPARE(boxes.texts(), QStringList());
        if (entry == "edit area")
            QCOMPARE(item(kArea, ids[which])->text(0), QStringLiteral("Renamed"));
        else
            QVERIFY(Globa::getArea(ids[which])->map.startsWith(Globa::mapDir));
        QCOMPARE(rowsMapItemsDiffer(), QString());
    }

    void deleteArea_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("box");
        QTest::newRow("empty area") << "new"
                                    << "";
        QTest::newRow("holds areas") << "f1"
                                     << "Warning|Please make sure this area is empty.";
        QTest::newRow("holds devices only") << "f2"
                                            << "Warning|Please make sure this area is empty.";
    }
    void deleteArea()
    {
        QFETCH(QString, which);
        QFETCH(QString, box);
        auto ids = build();
        // The new area goes below Room B through the store, and its item must appear in the shown
        // tree without a reload. It is the one area here that holds nothing.
        ids["new"] = AreaStore::instance().insertArea(ids["rb"], QStringLiteral("Closet"));
        QVERIFY(item(kArea, ids["new"]));
        vtest::BoxRecorder boxes;
        onNextMenu([&](QMenu *m) { pick(m, "delete area"); });
        contextMenu(item(kArea, ids[which]));
        QCOMPARE(boxes.texts().join(QLatin1Char(';')), box);
        // The item is gone exactly when no box was shown. The refusal is the same for an area with
        // sub areas and for one with devices only.
        QCOMPARE(!item(kArea, ids[which]), box.isEmpty());
        QCOMPARE(rowsMapItemsDiffer(), QString());
    }

    void setMapFlow()
    {
        const auto ids = build();
        // The quote in the picture's name would break a statement put together as plain text. The
        // stored path is made from the area's id and does not contain that name.
        const QString picture = writeFile("plan'1.jpg", jpegBytes(320, 200));
        vtest::BoxRecorder boxes;
        vtest::onNextModal<mapSettingDlg>([&](mapSettingDlg *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Map Setting"));
            QCOMPARE(d->size(), QSize(392, 120));
            vtest::setText(d, "lineEdit", picture);
            QCOMPARE(vtest::cutTexts(d), QStringList());
            d->grab().save(shotDir() + "/map-dialog.png");
            // In this dialog pushButton_2 confirms and pushButton_3 cancels, unlike in the name
            // dialog.
            vtest::click(d, "pushButton_2");
        });
        onNextMenu([&](QMenu *m) { pick(m, "set map"); });
        contextMenu(item(kArea, ids["f1"]));
        QCOMPARE(boxes.texts(), QStringList());
        const QString map = Globa::getArea(ids["f1"])->map;
        QVERIFY(map.startsWith(Globa::mapDir + QString::number(ids["f1"]) + "_"));
        QVERIFY(map.endsWith(".jpg"));
        // The picture is copied byte for byte and not encoded again.
        QCOMPARE(vtest::readFile(map), vtest::readFile(picture));
        QCOMPARE(rowsMapItemsDiffer(), QString());
        // Cancelled: nothing changes.
        vtest::onNextModal<mapSettingDlg>([&](mapSettingDlg *d) { vtest::click(d, "pushButton_3"); });
        w->setMap(ids["f2"]);
        QCOMPARE(Globa::getArea(ids["f2"])->map, QString());
        // Positions from the map view: areas stored, devices handed to the device manager.
        w->updatePosToDB(kArea, ids["f2"], 40, 50);
        w->updatePosToDB(kDev, ids["d1"], 7, 8);
        QCOMPARE(rowsMapItemsDiffer(), QString());
        QCOMPARE(Globa::getArea(ids["f2"])->px, 40);
        QCOMPARE(Globa::getDevRecord(ids["d1"])->px.load(), 7);
        QCOMPARE(devtest::tableAndMapDiffer(), QString());
    }

    // Pictures that are not whole, not pictures or too large are refused with a log line; nothing is copied.
    void mapRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("empty path") << "empty";
        QTest::newRow("missing file") << "missing";
        QTest::newRow("folder") << "folder";
        QTest::newRow("text file") << "text";
        QTest::newRow("truncated jpeg") << "truncated";
        QTest::newRow("60000 x 60000 header") << "bomb";
        QTest::newRow("300 MiB file") << "huge";
        QTest::newRow("a png") << "png";
    }
    void mapRefused()
    {
        QFETCH(QString, kind);
        QString path;
        if (kind == "missing")
            path = vtest::tempRoot() + "/none.jpg";
        else if (kind == "folder")
            path = vtest::tempRoot();
        else if (kind == "text")
            path = writeFile("notes.jpg", "just some text\n");
        else if (kind == "truncated") {
            // The first half still begins like a good JPEG, so a look at the start of the file
            // would not reveal that it is cut.
            const QByteArray whole = jpegBytes(400, 300);
            path = writeFile("cut.jpg", whole.left(whole.size() / 2));
        } else if (kind == "bomb") {
            // A valid small JPEG whose frame header claims 60000 x 60000 pixels.
            QByteArray bytes = jpegBytes(16, 16);
            const int sof = bytes.indexOf(QByteArray("\xFF\xC0", 2));
            QVERIFY(sof > 0);
            // After the two marker bytes come two for the length and one for the precision, so the
            // height is at offset 5 and the width at 7, high byte first. 60000 is 0xEA60, stored
            // as EA and 60. At four bytes a pixel such a picture would need 14.4 GB.
            bytes[sof + 5] = char(60000 >> 8);
            bytes[sof + 6] = char(60000 & 0xFF);
            bytes[sof + 7] = char(60000 >> 8);
            bytes[sof + 8] = char(60000 & 0xFF);
            path = writeFile("bomb.jpg", bytes);
        } else if (kind == "huge") {
            path = vtest::tempRoot() + "/huge.jpg";
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The file begins with a complete small picture, so it is the size of the file and not
            // its content that has to lead to the refusal.
            f.write(jpegBytes(64, 64));
            QVERIFY(f.resize(300LL * 1024 * 1024)); // sparse
        } else if (kind == "png") {
            QImage image(50, 40, QImage::Format_ARGB32);
            image.fill(Qt::red);
            path = vtest::tempRoot() + "/plan.png";
            QVERIFY(image.save(path, "PNG"));
        }
        // The folder is emptied, so the list read later contains just what this dialog put there.
        QDir(Globa::mapDir).removeRecursively();
        QDir().mkpath(Globa::mapDir);
        vtest::BoxRecorder boxes;
        mapSettingDlg dialog(9);
        vtest::setText(&dialog, "lineEdit", path);
        // ignoreMessage also fails the test when the message does not arrive, so it demands the
        // log line for refused pictures. The accepted PNG must not ask for it.
        if (kind != "png")
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("map setting of area 9 refused .*"));
        vtest::click(&dialog, "pushButton_2");
        // The picture is checked outside the GUI thread. This wait keeps the event loop running,
        // through which the result comes back to the dialog.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.checking(), 30000);
        const QStringList files = QDir(Globa::mapDir).entryList(QDir::Files);
        if (kind == "png") {
            QCOMPARE(boxes.texts(), QStringList());
            QCOMPARE(files.size(), 1);
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            return;
        }
        QCOMPARE(boxes.texts(), QStringList{"Warning|Map setting failed."});
        // A refused picture leaves no file in the map folder, not even a partial copy.
        QCOMPARE(files, QStringList());
        QVERIFY(dialog.mapPath.isEmpty());
    }

    // OK hands the picture to a worker: the dialog waits without blocking the window and cannot be left
    // meanwhile; the picture it decoded is the one the map view shows, without decoding it again.
    void mapDialogChecksOffTheGuiThread()
    {
        const QString picture = writeFile("wide.jpg", jpegBytes(3000, 2000));
        vtest::BoxRecorder boxes;
        mapSettingDlg dialog(9);
        dialog.show();
        vtest::setText(&dialog, "lineEdit", picture);
        vtest::click(&dialog, "pushButton_2");
        QVERIFY(dialog.checking());
        // While the check runs, neither the path can be changed nor a button pressed, so the
        // result belongs to the path that was confirmed.
        for (const char *name : {"lineEdit", "pushButton", "pushButton_2", "pushButton_3"})
            QVERIFY(!vtest::child<QWidget>(&dialog, name)->isEnabled());
        // reject is also what Escape leads to in a QDialog. It must have no effect until the
        // worker is done.
        dialog.reject();
        QVERIFY(dialog.isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.checking(), 30000);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(boxes.texts(), QStringList());
        QCOMPARE(vtest::readFile(dialog.mapPath), vtest::readFile(picture));
        // The kept picture is filed under the path of the copy, which is the one the area will
        // store, and has its full size. No decoding may be running for that path either.
        const QPixmap kept = MapPictures::instance().cached(dialog.mapPath);
        QCOMPARE(kept.size(), QSize(3000, 2000));
        QVERIFY(!MapPictures::instance().decoding(dialog.mapPath));
    }

    // A map file of the same name (same area, same second) is never overwritten: the choice fails.
    void mapNotOverwritten()
    {
        const QString picture = writeFile("p.jpg", jpegBytes(20, 20));
        QDir().mkpath(Globa::mapDir);
        // The copy's name contains the time to the second, for example "4_09_05_07.jpg" for area 4
        // at 09:05:07. Names for this second and the next two are taken, so the dialog meets one
        // of them even if the clock moves on meanwhile.
        const QDateTime now = QDateTime::currentDateTime();
        for (int s = 0; s < 3; ++s) {
            QFile taken(Globa::mapDir + "4" + now.addSecs(s).toString("_hh_mm_ss") + ".jpg");
            QVERIFY(taken.open(QIODevice::WriteOnly));
            taken.write("older map");
        }
        vtest::BoxRecorder boxes;
        mapSettingDlg dialog(4);
        vtest::setText(&dialog, "lineEdit", picture);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("map setting of area 4 refused .*"));
        vtest::click(&dialog, "pushButton_2");
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.checking(), 30000);
        QCOMPARE(boxes.texts(), QStringList{"Warning|Map setting failed."});
        // The earlier files keep their content, and a file under any other name would fail this
        // comparison as well.
        for (const QString &f : QDir(Globa::mapDir).entryList(QDir::Files))
            QCOMPARE(vtest::readFile(Globa::mapDir + f), QByteArray("older map"));
    }

    void drops_data()
    {
        QTest::addColumn<int>("power");
        QTest::addColumn<QString>("dragged");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("newParent"); // empty: nothing changes
        QTest::newRow("read only") << 1 << "rb"
                                   << "f2"
                                   << "";
        QTest::newRow("area to area") << 2 << "rb"
                                      << "f2"
                                      << "f2";
        QTest::newRow("admin, device to area") << 3 << "d1"
                                               << "f2"
                                               << "f2";
        QTest::newRow("read only device") << 1 << "d1"
                                          << "f2"
                                          << "";
        QTest::newRow("onto a device") << 3 << "rb"
                                       << "d4"
                                       << "";
        QTest::newRow("device onto device") << 3 << "d1"
                                            << "d4"
                                            << "";
        QTest::newRow("the root") << 3 << "root"
                                  << "f2"
                                  << "";
        QTest::newRow("onto own parent") << 3 << "ra"
                                         << "f1"
                                         << "";
        // Floor 1 below Room A, which is below Floor 1, would form a circle that no longer hangs
        // on the root.
        QTest::newRow("onto own child") << 3 << "f1"
                                        << "ra"
                                        << "";
        QTest::newRow("onto itself") << 3 << "f1"
                                     << "f1"
                                     << "";
        // Another "Room A", on Floor 2, is dropped on Floor 1, which has an area of that name
        // already.
        QTest::newRow("sibling name taken") << 3 << "twin"
                                            << "f1"
                                            << "";
        QTest::newRow("device name same as area") << 3 << "rb"
                                                  << "f2"
                                                  << "f2";
    }
    void drops()
    {
        QFETCH(int, power);
        QFETCH(QString, dragged);
        QFETCH(QString, target);
        QFETCH(QString, newParent);
        auto ids = build();
        ids["twin"] = AreaStore::instance().insertArea(ids["f2"], QStringLiteral("Room A"));
        Globa::curUserPower = power;
        const auto find
            = [&](const QString &key) { return key.startsWith('d') ? item(kDev, ids[key]) : item(kArea, ids[key]); };
        // Only the item's label changes, not the device's record. The moved area has the same text
        // as this device on Floor 2, which must not count as a taken name.
        if (QByteArray(QTest::currentDataTag()) == "device name same as area")
            item(kDev, ids["d4"])->setText(0, QStringLiteral("Room B"));
        QTreeWidgetItem *moved = find(dragged);
        QTreeWidgetItem *oldParent = moved->parent();
        // Both tables are read in full before the drop, so a refused drop can be shown to have
        // written nothing, in columns of areas and devices alike.
        const auto rows = vtest::queryRows(Globa::areaDevDbPath, QStringLiteral("SELECT * FROM Areas ORDER BY id"));
        const auto devRows
            = vtest::queryRows(Globa::areaDevDbPath, QStringLiteral("SELECT * FROM Devices ORDER BY id"));
        QSignalSpy changed(tree(), &MyTreeWidget::dragChanged);
        drop(moved, find(target));
        // A refused drop must also stay silent: dragChanged is emitted once for a move that was
        // carried out and not at all otherwise.
        if (newParent.isEmpty()) {
            QCOMPARE(changed.count(), 0);
            QCOMPARE(moved->parent(), oldParent);
            QCOMPARE(vtest::queryRows(Globa::areaDevDbPath, QStringLiteral("SELECT * FROM Areas ORDER BY id")), rows);
            QCOMPARE(vtest::queryRows(Globa::areaDevDbPath, QStringLiteral("SELECT * FROM Devices ORDER BY id")),
                     devRows);
        } else {
            QCOMPARE(changed.count(), 1);
            QCOMPARE(moved->parent(), find(newParent));
            if (dragged.startsWith('d'))
                QCOMPARE(Globa::getDevRecord(ids[dragged])->aid.load(), ids[newParent]);
        }
        QCOMPARE(rowsMapItemsDiffer(), QString());
        QCOMPARE(devtest::tableAndMapDiffer(), QString());
    }

    // A drop whose statement fails, or whose device move the manager does not store, puts the item back.
    // Another program holds the device database: an area added, renamed, moved or deleted from the tree
    // is refused after the busy wait, and the box and the log say so and why; the tree stays as stored.
    void areaWritesTheDatabaseRefuses()
    {
        const auto ids = build();
        // Taken after build, which needs to write. From here on the tree's own statements meet a
        // database that another connection has locked for writing.
        vtest::DatabaseHold hold(Globa::areaDevDbPath, vtest::DatabaseHold::Writing);
        QVERIFY(hold.held());
        vtest::LogRecorder log(false);
        vtest::BoxRecorder boxes;
        const QString why = QStringLiteral("\nAnother program holds the device database");
        // Expects exactly one box and one matching log line that gives the reason, then clears
        // both recorders so that the next operation is judged alone.
        const auto said = [&](const QString &box, const QString &line) {
            const bool told = boxes.texts() == QStringList{"Warning|" + box + why} && log.matching(line).size() == 1
                && log.matching(line).at(0).contains(QLatin1String("another program holds"));
            // QVERIFY would report no more than that the answer was false, so the texts actually
            // seen are printed here.
            if (!told)
                qWarning() << boxes.texts() << log.lines();
            boxes.clear();
            log.clear();
            return told;
        };

        answerName(QStringLiteral("Cellar"));
        onNextMenu([&](QMenu *m) { pick(m, "add sub area"); });
        contextMenu(item(kArea, ids["f2"]));
        QVERIFY(said(QStringLiteral("The area could not be added."),
                     QStringLiteral("add of area below area %1 failed: ").arg(ids["f2"])));

        answerName(QStringLiteral("Lab 1"));
        onNextMenu([&](QMenu *m) { pick(m, "edit area"); });
        contextMenu(item(kArea, ids["ra"]));
        QVERIFY(said(QStringLiteral("Rename operation has fail."),
                     QStringLiteral("rename of area %1 failed: ").arg(ids["ra"])));
        QCOMPARE(item(kArea, ids["ra"])->text(0), QStringLiteral("Room A"));

        // A refused move has to put the item back itself, since the drop has already reached the
        // tree when the statement fails.
        drop(item(kArea, ids["rb"]), item(kArea, ids["f2"]));
        QVERIFY(said(QStringLiteral("The area could not be moved."),
                     QStringLiteral("move of area %1 to area %2 failed: ").arg(ids["rb"]).arg(ids["f2"])));
        QCOMPARE(item(kArea, ids["rb"])->parent(), item(kArea, ids["f1"]));

        // An empty area for the delete, made while the database is free.
        hold.release();
        // All areas from build hold areas or devices and would be refused for that reason, so the
        // delete needs an area of its own.
        const int empty = AreaStore::instance().insertArea(ids["f2"], QStringLiteral("Closet"));
        QVERIFY(empty > 0 && item(kArea, empty));
        vtest::DatabaseHold again(Globa::areaDevDbPath, vtest::DatabaseHold::Writing);
        QVERIFY(again.held());
        onNextMenu([&](QMenu *m) { pick(m, "delete area"); });
        contextMenu(item(kArea, empty));
        QVERIFY(said(QStringLiteral("Delete operation has fail."),
                     QStringLiteral("delete of area %1 failed: ").arg(empty)));
        QVERIFY(item(kArea, empty));
        again.release();
        QCOMPARE(rowsMapItemsDiffer(), QString());
    }

    void failedDropReturns()
    {
        const auto ids = build();
        QVERIFY(vtest::withDatabase(Globa::areaDevDbPath, [](QSqlDatabase &db) {
            QSqlQuery(db).exec(QStringLiteral("ALTER TABLE Areas RENAME TO Gone"));
        }));
        {
            // The recorder lives in this block only, which limits the comparison to the box of the
            // first drop.
            vtest::BoxRecorder boxes;
            drop(item(kArea, ids["rb"]), item(kArea, ids["f2"]));
            QCOMPARE(boxes.texts(),
                     QStringList{"Warning|The area could not be moved.\nThe device database refused the change"});
        }
        QCOMPARE(item(kArea, ids["rb"])->parent(), item(kArea, ids["f1"]));
        QCOMPARE(Globa::getArea(ids["rb"])->pid, ids["f1"]);
        // Without a device manager nothing stores the device's move.
        disconnect(w.get(), &areaManageWidget::updateDevArea, nullptr, nullptr);
        drop(item(kDev, ids["d1"]), item(kArea, ids["f2"]));
        QCOMPARE(item(kDev, ids["d1"])->parent(), item(kArea, ids["ra"]));
        // An area whose new parent has no record stays where it was.
        Globa::removeArea(ids["f2"]);
        // The table gets its name back first. A statement could succeed again, so the missing
        // record of the new parent must be what stops the move.
        QVERIFY(vtest::withDatabase(Globa::areaDevDbPath, [](QSqlDatabase &db) {
            QSqlQuery(db).exec(QStringLiteral("ALTER TABLE Gone RENAME TO Areas"));
        }));
        drop(item(kArea, ids["ra"]), item(kArea, ids["f2"]));
        QCOMPARE(item(kArea, ids["ra"])->parent(), item(kArea, ids["f1"]));
        QCOMPARE(
            devtest::scalarInt(Globa::areaDevDbPath, QStringLiteral("SELECT pid FROM Areas WHERE id = ?"), {ids["ra"]}),
            ids["f1"]);
    }

    void tooltip()
    {
        const auto ids = build();
        // d1 is well and d2 has lost communication, so Room A has two devices and one of them
        // counts as abnormal.
        setFlags(ids["d1"], 1, 0);
        setFlags(ids["d2"], 0, 0);
        // Sends the help event to the viewport, where Qt delivers it, with the position once in
        // the viewport and once on the screen. An invisible tooltip gives a null string.
        const auto tipAt = [&](QTreeWidgetItem *it) {
            const QPoint pos = tree()->visualItemRect(it).center();
            QHelpEvent help(QEvent::ToolTip, pos, tree()->viewport()->mapToGlobal(pos));
            QApplication::sendEvent(tree()->viewport(), &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        QCOMPARE(tipAt(item(kArea, ids["ra"])), QStringLiteral("Contain 2 device, 1 unit in abnormal condition"));
        // The tooltip counts devices directly in the area: Floor 1 shows 0 although its rooms hold
        // three. The counters in refreshStates go to any depth instead.
        QCOMPARE(tipAt(item(kArea, ids["f1"])), QStringLiteral("Contain 0 device, 0 unit in abnormal condition"));
        // A device hides any tooltip.
        tipAt(item(kDev, ids["d1"]));
        // Qt hides tooltips after a short delay, so this has to wait.
        QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), 2000);
        // The first row has a tooltip of its own (the item under the cursor, not one above it).
        QCOMPARE(tipAt(item(kArea, 1)), QStringLiteral("Contain 0 device, 0 unit in abnormal condition"));
    }

    // One pass: state texts, pictures, colours, announcements only on a change, area records, counters.
    void refreshStates()
    {
        const auto ids = build();
        QSignalSpy icons(w.get(), &areaManageWidget::signalUpdateIcon);
        // The first flag outranks the second: 1 and 0 give state 0, 1 and 1 give state 1, and a
        // first flag of 0 gives state 2 whatever the second is, as d3 and d4 show.
        setFlags(ids["d1"], 1, 0);
        setFlags(ids["d2"], 1, 1);
        setFlags(ids["d3"], 0, 0);
        setFlags(ids["d4"], 0, 1);
        setFlags(ids["d5"], 2, 0); // matches no state: keeps its picture
        Globa::curAreaId = ids["f1"];
        w->refreshTree(); // forced: the first pass after construction
        QCOMPARE(item(kDev, ids["d1"])->text(3), QStringLiteral("0"));
        QCOMPARE(item(kDev, ids["d2"])->text(3), QStringLiteral("1"));
        QCOMPARE(item(kDev, ids["d3"])->text(3), QStringLiteral("2"));
        QCOMPARE(item(kDev, ids["d4"])->text(3), QStringLiteral("2"));
        QCOMPARE(item(kDev, ids["d5"])->text(3), QString());
        QVERIFY(samePicture(item(kDev, ids["d1"])->icon(0), "ok.png"));
        QVERIFY(samePicture(item(kDev, ids["d2"])->icon(0), "alarm.png"));
        QVERIFY(samePicture(item(kDev, ids["d3"])->icon(0), "error.png"));
        QVERIFY(samePicture(item(kDev, ids["d5"])->icon(0), "error.png"));
        // An area is marked as soon as something below it is not well. Room A has d1 in order and
        // d2 in alarm, and the mark reaches the root in the same pass.
        QVERIFY(samePicture(item(kArea, ids["ra"])->icon(0), "areaError.png"));
        QVERIFY(samePicture(item(kArea, 1)->icon(0), "areaError.png"));
        QCOMPARE(item(kDev, ids["d1"])->foreground(0).color(), QColor(Qt::black));
        QCOMPARE(item(kDev, ids["d2"])->foreground(0).color(), QColor(215, 23, 7));
        QCOMPARE(item(kArea, ids["f1"])->foreground(0).color(), QColor(215, 23, 7));
        // Room A is marked through d2, Room B through d3 and Floor 2 through d4, so all five areas
        // are abnormal.
        for (const char *key : {"root", "f1", "f2", "ra", "rb"})
            QCOMPARE(Globa::getArea(ids[key])->abnormal.load(), 1);
        // Below Floor 1 at any depth: d1, d2, d3; abnormal by the record's flag: d2.
        QCOMPARE(Globa::devTotal, 3);
        // d3 has lost communication and its item shows an error, but its abnormal flag is 0, so
        // this counter leaves it out and stays at 1.
        QCOMPARE(Globa::devAbnormal, 1);
        // At least d1 to d4 have changed from no state to one. The areas' own announcements come
        // on top.
        QVERIFY(icons.count() >= 4);
        for (const auto &signal : icons)
            if (signal.at(0).toString() == kDev && signal.at(1).toInt() == ids["d5"])
                QFAIL("a device without a state was announced");

        // Nothing changed: nothing announced.
        icons.clear();
        w->refreshTree();
        QCOMPARE(icons.count(), 0);
        // A flag flipped by another thread: that device once, no area again.
        QThread *monitor = QThread::create([&] { setFlags(ids["d1"], 1, 1); });
        monitor->start();
        QVERIFY(monitor->wait());
        delete monitor;
        w->refreshTree();
        // Room A, Floor 1 and the root were marked already, so d1 is the one change. An
        // announcement carries the kind, the id and the new state.
        QCOMPARE(icons.count(), 1);
        QCOMPARE(icons.at(0), (QVariantList{kDev, ids["d1"], 1}));
        QCOMPARE(Globa::devAbnormal, 2);
        // Counters with no current area or an unknown one.
        Globa::curAreaId = -1;
        w->refreshTree();
        QCOMPARE(Globa::devTotal, 0);
        // No area has this id. The counters must fall back to 0 instead of keeping the values of
        // the area shown before.
        Globa::curAreaId = 4242;
        w->refreshTree();
        QCOMPARE(Globa::devTotal, 0);
        QCOMPARE(Globa::devAbnormal, 0);

        // A three-level tree with all five state pictures: Floor 2 recovers, the rooms stay marked.
        setFlags(ids["d1"], 1, 0);
        setFlags(ids["d4"], 1, 0);
        setFlags(ids["d5"], 1, 0);
        // Two passes are needed: the first updates d4 and d5, the second finds them well and
        // clears Floor 2. Room B keeps its mark because d3 is still lost.
        w->refreshTree();
        w->refreshTree();
        QVERIFY(samePicture(item(kArea, ids["f2"])->icon(0), "area.png"));
        QVERIFY(samePicture(item(kArea, ids["rb"])->icon(0), "areaError.png"));
        w->grab().save(shotDir() + "/tree-states.png");
    }

    // A device recovers: its room clears on the next pass, the floor one pass later, the root after that.
    void recoveryOneLevelPerPass()
    {
        const auto ids = build();
        for (const char *key : {"d1", "d2", "d3", "d4", "d5"})
            setFlags(ids[key], 1, 0);
        // Room B, Floor 1 and the root are abnormal because of this one device, so its recovery
        // can be followed up a single path.
        setFlags(ids["d3"], 1, 1);
        w->refreshTree();
        QCOMPARE(item(kArea, ids["rb"])->text(3), QStringLiteral("1"));
        // Created after the first pass, so the counts below cover the recovery alone: 1 after d3,
        // 2 after Room B, 3 after Floor 1 and 4 after the root.
        QSignalSpy icons(w.get(), &areaManageWidget::signalUpdateIcon);
        setFlags(ids["d3"], 1, 0);
        w->refreshTree();
        QCOMPARE(icons.count(), 1); // the device
        QCOMPARE(item(kArea, ids["rb"])->text(3), QStringLiteral("1"));
        w->refreshTree();
        QCOMPARE(icons.count(), 2);
        QCOMPARE(icons.last(), (QVariantList{kArea, ids["rb"], 0}));
        QCOMPARE(Globa::getArea(ids["rb"])->abnormal.load(), 0);
        // Room B has just cleared, but Floor 1 still holds its mark until the next pass. Marks go
        // up at once and are taken back level by level.
        QCOMPARE(Globa::getArea(ids["f1"])->abnormal.load(), 1);
        w->refreshTree();
        QCOMPARE(icons.count(), 3);
        QCOMPARE(icons.last(), (QVariantList{kArea, ids["f1"], 0}));
        w->refreshTree();
        QCOMPARE(icons.count(), 4);
        QCOMPARE(icons.last(), (QVariantList{kArea, 1, 0}));
        QVERIFY(samePicture(item(kArea, 1)->icon(0), "area.png"));
        w->refreshTree();
        QCOMPARE(icons.count(), 4);
        // After a drop every state is announced again.
        drop(item(kDev, ids["d5"]), item(kArea, ids["ra"]));
        icons.clear();
        w->refreshTree();
        // Five devices and five areas make ten announcements, although only one device was moved
        // and no state changed.
        QCOMPARE(icons.count(), itemCount(kDev) + itemCount(kArea));
        // The timer drives the pass on its own.
        setFlags(ids["d4"], 0, 0);
        // refreshTree is not called here. Three seconds leave room for more than one pass of the
        // timer.
        QTRY_COMPARE_WITH_TIMEOUT(item(kDev, ids["d4"])->text(3), QStringLiteral("2"), 3000);
    }

    // Areas made by another thread (as the import does) appear in the shown tree through the store.
    void areasFromAnotherThread()
    {
        build();
        QThread *importer = QThread::create([] {
            for (int i = 0; i < 20; ++i) {
                // i % 5 repeats the five names "Imported 0" to "Imported 4", so this call mostly
                // meets an area that exists and must not add a second one.
                AreaStore::instance().addArea(QStringLiteral("Ostrel.Imported %1").arg(i % 5));
                AreaStore::instance().addArea(QStringLiteral("Ostrel.Imported %1.O'Neil %2").arg(i % 5).arg(i));
            }
        });
        importer->start();
        // Waits with the event loop running. A blocking wait would keep the GUI thread from
        // handling what the store passes on to the tree meanwhile.
        while (!importer->isFinished())
            QTest::qWait(5);
        delete importer;
        // Five areas from build, five imported ones and twenty below them, 30 in all.
        QTRY_COMPARE(itemCount(kArea), 5 + 5 + 20);
        QCOMPARE(rowsMapItemsDiffer(), QString());
        // 13 % 5 is 3, so this area was made below "Imported 3".
        QVERIFY(w->getAreaByFullName(QStringLiteral("Ostrel.Imported 3.O'Neil 13")));
    }

    // A workbook import makes areas from its thread while the tree is shown and its passes run.
    void workbookImportWhileShown()
    {
        build();
        // Queued, so UpdateTree runs from the event loop of the GUI thread, whichever thread emits
        // the signal. Widgets may not be touched from any other thread.
        connect(manager.get(), &DeviceManager::signalUpdateTree, w.get(), &areaManageWidget::UpdateTree,
                Qt::QueuedConnection);
        const QString path = vtest::tempRoot() + QStringLiteral("/areas.xlsx");
        QList<QVariantList> devices;
        for (int i = 0; i < 200; ++i)
            devices << QVariantList{QStringLiteral("10.70.%1.%2").arg(i / 250).arg(i % 250 + 1),
                                    QStringLiteral("UPS %1").arg(i), QStringLiteral("UPS-MIB"),
                                    i < 10 ? QStringLiteral("Ostrel.Wing %1").arg(i)
                                           : QStringLiteral("Ostrel.Wing %1.Bay %2").arg(i % 10).arg(i % 4),
                                    1};
        QVERIFY(devtest::writeDeviceWorkbook(path, devices));
        ImportDeviceThread importer;
        QSignalSpy result(&importer, &ImportDeviceThread::toNoticeImportResult);
        importer.setFilePath(path);
        importer.start();
        QTRY_COMPARE_WITH_TIMEOUT(result.count(), 1, 60000);
        importer.wait();
        QCOMPARE(result.at(0).at(0).toInt(), 0);
        QTRY_COMPARE(itemCount(kDev), 5 + 200);
        // i % 10 and i % 4 are both even or both odd, so each wing gets two of the four bays: Wing
        // 4 has bays 0 and 2. That makes 10 wings and 20 bays besides the 5 areas from build.
        QCOMPARE(itemCount(kArea), 5 + 10 + 20); // bays of matching parity only
        QCOMPARE(rowsMapItemsDiffer(), QString());
        // The address ending in 15 belongs to i = 14, which gives Wing 4 and Bay 2.
        const auto rec = Globa::getDevByIp(QStringLiteral("10.70.0.15"));
        QVERIFY(rec);
        QCOMPARE(item(kDev, rec->id)->parent(), w->getAreaByFullName(QStringLiteral("Ostrel.Wing 4.Bay 2")));
    }

    // An imported table with a cycle, orphans, a 10 000 deep chain and twin names loads without recursion.
    void badImportedTable()
    {
        build();
        QVERIFY(vtest::withDatabase(Globa::areaDevDbPath, [](QSqlDatabase &db) {
            QSqlQuery q(db);
            // One transaction for all rows, since otherwise SQLite would commit each of the ten
            // thousand inserts separately.
            q.exec(QStringLiteral("BEGIN"));
            q.exec(QStringLiteral("INSERT INTO Areas VALUES(200,201,'cycle a','',0,0)"));
            q.exec(QStringLiteral("INSERT INTO Areas VALUES(201,200,'cycle b','',0,0)"));
            q.exec(QStringLiteral("INSERT INTO Areas VALUES(202,999,'orphan','',0,0)"));
            q.exec(QStringLiteral("INSERT INTO Areas VALUES(203,1,'twin','',0,0)"));
            q.exec(QStringLiteral("INSERT INTO Areas VALUES(204,1,'twin','',0,0)"));
            // The chain starts at area 1000 below the root. Each further row has its predecessor
            // as parent, so 1001 is below 1000, and the last is 10999.
            for (int i = 0; i < 10000; ++i)
                q.exec(QStringLiteral("INSERT INTO Areas VALUES(%1,%2,'level','',0,0)")
                           .arg(1000 + i)
                           .arg(i ? 999 + i : 1));
            q.exec(QStringLiteral("COMMIT"));
        }));
        QVERIFY(w->loadFromSQL());
        w->loadDevToArea();
        // The twins and the chain hang on the root and are shown. The two rows that name each
        // other as parent and the orphan cannot be reached from it and get no item.
        QCOMPARE(itemCount(kArea), 5 + 2 + 10000);
        QVERIFY(!item(kArea, 200) && !item(kArea, 202));
        QCOMPARE(itemCount(kDev), 5);
        // A pass visits the deep chain too and must get through it like the loading did.
        w->refreshTree();
        // Dropping the top of the chain onto its bottom is refused.
        drop(item(kArea, 1000), item(kArea, 10999));
        // Area 10999 lies below 1000, so the move would close a circle. The top of the chain must
        // still be a child of the root.
        QCOMPARE(item(kArea, 1000)->parent(), item(kArea, 1));
        // Destroying a tree with the long chain in it belongs to the test. cleanup then finds a
        // null pointer, which is fine to reset again.
        w.reset();
    }
};

// As the class with Q_OBJECT is defined in this source file, the moc output is included below it.
VARDELLO_TEST_MAIN(TestAreaTree)
#include "tst_areatree.moc"
