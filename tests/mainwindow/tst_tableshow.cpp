// The table view: its columns, rows of areas and devices with pictures and colours, the numeric address
// order on the first click, the double click that checks the row is still what was clicked, and the column
// layout kept across views and across a settings file round trip, with a broken saved layout ignored.

#include "boxtest.h"
#include "core/state/globa.h"
#include "mainwindow/tableshowform.h"
#include "storetest.h"
#include "testsupport.h"

#include <QAction>
#include <QDir>
#include <QHeaderView>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QtTest>

#include <memory>

namespace {

// Builds a device of area 2 with one input and one output phase. The defaults give a device in its
// normal state; passing 0 for both online and comm gives an offline one. Alarm is not a parameter,
// so the caller sets abnormal afterwards.
std::shared_ptr<_UPS> dev(int id, const QString &ip, int online = 1, int comm = 1)
{
    auto d = std::make_shared<_UPS>();
    d->id = id;
    d->aid = 2;
    d->ip = ip;
    d->name = "ups " + QString::number(id);
    d->online = online;
    d->upsCommOk = comm;
    d->outputPhases = 1;
    d->inputPhases = 1;
    return d;
}

// Builds a child of area 2 whose state goes into abnormal. The record is unknown to Globa until
// init() passes it to Globa::addArea.
std::shared_ptr<AreaRecord> area(int id, const QString &name, int state = 0)
{
    auto a = std::make_shared<AreaRecord>();
    a->id = id;
    a->pid = 2;
    a->name = name;
    a->abnormal = state;
    return a;
}

} // namespace

// Each test builds its own view from the areas and devs lists, but the column layout outlives a
// view in Globa::tableHeaderState. A test that changes columns would therefore affect the next one
// if init() did not clear that state.
class TestTableShow : public QObject
{
    Q_OBJECT

    std::unique_ptr<Globa> globa;
    QList<std::shared_ptr<AreaRecord>> areas;
    // The views share these objects, so a field changed here shows in the table at its next
    // refresh, without a new loadTable().
    QList<std::shared_ptr<_UPS>> devs;

private slots:
    void initTestCase()
    {
        Q_INIT_RESOURCE(vardello);
        devtest::freshData();
        globa = std::make_unique<Globa>();
        Globa::initAlarmNames();
    }

    void init()
    {
        Globa::tableHeaderState.clear();
        Globa::clearAreas();
        areas = {area(3, "Hall A"), area(4, "Hall B", 1)};
        for (const auto &a : areas)
            Globa::addArea(a);
        // One device per state: 10 normal, 11 offline, 12 in alarm through abnormal below. The
        // last address numbers 9, 10 and 20 sort differently as numbers than as text, which
        // ipHeaderClicks() relies on.
        devs = {dev(10, "192.168.1.9"), dev(11, "192.168.1.10", 0, 0), dev(12, "192.168.1.20", 1, 1)};
        devs[2]->abnormal = 1;
    }

    void columnsAndDefaults()
    {
        tableShowForm view;
        QTableWidget *t = view.tableWidget();
        QCOMPARE(t->columnCount(), 18);
        QCOMPARE(t->horizontalHeaderItem(6)->text(), QString("Communication State"));
        QVERIFY(t->isColumnHidden(3));
        QVERIFY(!t->verticalHeader()->isVisible() || t->verticalHeader()->isHidden());
        QCOMPARE(t->horizontalHeader()->sectionSize(0), 50);
        QCOMPARE(t->horizontalHeader()->sectionSize(1), 130);
        // Column n has its checkable action at index n. Checked means visible, and triggering it
        // flips the column either way.
        QCOMPARE(t->actions().size(), 18);
        QVERIFY(!t->actions().at(3)->isChecked());
        QVERIFY(t->actions().at(4)->isChecked());
        t->actions().at(4)->trigger();
        QVERIFY(t->isColumnHidden(4));
        t->actions().at(3)->trigger();
        QVERIFY(!t->isColumnHidden(3));
    }

    void rows()
    {
        tableShowForm view;
        view.loadTable(areas, devs);
        QTableWidget *t = view.tableWidget();
        // Two areas and three devices: areas take rows 0 and 1, devices rows 2 to 4.
        QCOMPARE(t->rowCount(), 5);
        view.tableRefresh();
        QCOMPARE(t->item(0, 1)->text(), QString("Hall A"));
        // An area row has no item at all in this column, so item() returns null here and must be
        // checked before use.
        QVERIFY(!t->item(0, 2));
        QCOMPARE(t->item(0, 0)->textAlignment(), int(Qt::AlignCenter));
        // Devices ordered by state at first: offline, then normal, then in alarm.
        QCOMPARE(t->item(2, 1)->text(), QString("192.168.1.10"));
        QCOMPARE(t->item(2, 6)->text(), QString("Agent Communication Lost"));
        QCOMPARE(t->item(2, 17)->text(), QString("N/A"));
        QCOMPARE(t->item(2, 2)->foreground().color(), QColor(215, 23, 7));
        QCOMPARE(t->item(3, 1)->text(), QString("192.168.1.9"));
        QCOMPARE(t->item(3, 1)->foreground().color(), QColor(Qt::black));
        QCOMPARE(t->item(4, 5)->foreground().color(), QColor(215, 23, 7));
        QCOMPARE(t->item(3, 0)->icon().cacheKey() == t->item(4, 0)->icon().cacheKey(), false);
        // A live change shows at the next refresh.
        devs[0]->upsCommOk = 0;
        // Device 10 is still online, so its lost UPS link is named. Device 11 has both flags at 0
        // and shows the agent text instead: being offline takes precedence.
        view.changeDevDisplay();
        QCOMPARE(t->item(3, 6)->text(), QString("Ups Communication Interrupt"));
    }

    void emptyAreaKeepsRefreshing()
    {
        tableShowForm view;
        view.loadTable({}, {});
        view.tableRefresh();
        QCOMPARE(view.tableWidget()->rowCount(), 0);
    }

    void ipHeaderClicks()
    {
        tableShowForm view;
        view.loadTable(areas, devs);
        view.tableRefresh();
        QTableWidget *t = view.tableWidget();
        view.resize(1200, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const int x = t->horizontalHeader()->sectionViewportPosition(1) + 5;
        QTest::mouseClick(t->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
        QCOMPARE(view.sortColumn(), 1);
        // The first click sorts descending by number: 20, 10, 9. As text it would be 9, 20, 10.
        // Areas stay above the devices and are sorted among themselves, so Hall B comes first.
        QCOMPARE(t->item(2, 1)->text(), QString("192.168.1.20"));
        QCOMPARE(t->item(3, 1)->text(), QString("192.168.1.10"));
        QCOMPARE(t->item(4, 1)->text(), QString("192.168.1.9"));
        QCOMPARE(t->item(0, 1)->text(), QString("Hall B"));
        // Sorting by the same column again reverses the order.
        view.sortByColumn(1);
        QCOMPARE(t->item(2, 1)->text(), QString("192.168.1.9"));
        QCOMPARE(t->item(0, 1)->text(), QString("Hall A"));
        // Valid columns are 0 to 17, so 18 is the first one out of range.
        view.sortByColumn(18); // ignored
        QCOMPARE(view.sortColumn(), 1);
    }

    void doubleClick()
    {
        tableShowForm view;
        view.loadTable(areas, devs);
        view.tableRefresh();
        QTableWidget *t = view.tableWidget();
        QSignalSpy areaSpy(&view, &tableShowForm::doubleClickArea);
        QSignalSpy devSpy(&view, &tableShowForm::getDevInfor);

        // Any cell of the row will do, even one in the hidden column 3. Opening an area also
        // resets curDevId to -1.
        view.slotloadDevInfo(t->model()->index(1, 3));
        QCOMPARE(areaSpy.size(), 1);
        QCOMPARE(areaSpy.at(0).at(0).toInt(), 4);
        QCOMPARE(Globa::curAreaId, 4);
        QCOMPARE(Globa::curAreaName, QString("Hall B"));
        QCOMPARE(Globa::curDevId, -1);

        view.slotloadDevInfo(t->model()->index(3, 0));
        QCOMPARE(devSpy.size(), 1);
        // The signal carries 0 here, not the device's id; the id 10 is in Globa::curDevId.
        QCOMPARE(devSpy.at(0).at(0).toInt(), 0);
        QCOMPARE(Globa::curDevId, 10);

        // Contents changed since the refresh: nothing happens.
        t->item(2, 1)->setText("other");
        view.slotloadDevInfo(t->model()->index(2, 1));
        QCOMPARE(devSpy.size(), 1);
        Globa::removeArea(3);
        // The row still reads "Hall A", but Globa no longer knows area 3, so no signal is sent.
        view.slotloadDevInfo(t->model()->index(0, 1));
        QCOMPARE(areaSpy.size(), 1);
        // The table ends at row 4, so the model returns an invalid index for row 9.
        view.slotloadDevInfo(t->model()->index(9, 1));
        QCOMPARE(devSpy.size() + areaSpy.size(), 2);
    }

    void layoutKept()
    {
        {
            tableShowForm view;
            QHeaderView *h = view.tableWidget()->horizontalHeader();
            // Column 3 starts hidden and column 8 visible, so the round trip covers a change in
            // each direction.
            view.tableWidget()->actions().at(3)->trigger();
            view.tableWidget()->actions().at(8)->trigger();
            // moveSection() takes visual positions, hence the conversion of logical column 2.
            h->moveSection(h->visualIndex(2), 5);
            h->resizeSection(7, 77);
        }
        QVERIFY(!Globa::tableHeaderState.isEmpty());
        Globa::SaveGlobaToFile();
        // Cleared so that what is found after loading can only come from the settings file.
        Globa::tableHeaderState.clear();
        Globa::LoadGlobaFromFile();
        QVERIFY(!Globa::tableHeaderState.isEmpty());
        tableShowForm view;
        QTableWidget *t = view.tableWidget();
        QVERIFY(!t->isColumnHidden(3));
        QVERIFY(t->isColumnHidden(8));
        QVERIFY(!t->actions().at(8)->isChecked());
        QCOMPARE(t->horizontalHeader()->visualIndex(2), 5);
        QCOMPARE(t->horizontalHeader()->sectionSize(7), 77);
    }

    void brokenLayout_data()
    {
        QTest::addColumn<QByteArray>("state");
        // The explicit length of 20 is needed because the bytes start with zeros; without it the
        // array would end at the first one and be empty.
        QTest::newRow("garbage") << QByteArray("\x00\x00\x00\xff garbage garbage", 20);
        QHeaderView other(Qt::Horizontal);
        QStandardItemModel model(0, 7);
        other.setModel(&model);
        other.hideSection(2);
        // A well-formed state, but for 7 columns instead of 18. Its hidden column 2 would show up
        // in brokenLayout() if it were applied.
        QTest::newRow("seven columns") << other.saveState();
    }
    void brokenLayout()
    {
        QFETCH(QByteArray, state);
        // Set before the view is built, since the view takes up the saved layout during
        // construction.
        Globa::tableHeaderState = state;
        tableShowForm view;
        QTableWidget *t = view.tableWidget();
        QCOMPARE(t->horizontalHeader()->count(), 18);
        QVERIFY(t->isColumnHidden(3));
        QVERIFY(!t->isColumnHidden(2));
        QCOMPARE(t->horizontalHeader()->sectionSize(1), 130);
    }

    void screenshot()
    {
        auto d = dev(13, "192.168.1.30");
        d->outputPhases = 3;
        d->inputPhases = 3;
        d->outputLoad[0] = 31;
        d->outputLoad[1] = 32;
        d->outputLoad[2] = 33;
        d->outputSource = 3;
        d->battTemp = 24;
        d->chargeRemaining = 96;
        d->agentInfo = "agent";
        tableShowForm view;
        view.loadTable(areas, devs + QList<std::shared_ptr<_UPS>>{d});
        view.tableRefresh();
        view.resize(1400, 300);
        view.show();
        QCoreApplication::processEvents();
        const QPixmap shot = view.grab();
        const QString dir = vtest::shotDir(QStringLiteral("mainwindow"));
        QVERIFY(shot.save(dir + "/tableview.png"));

        // The picture shows the new device's row with its IP drawn in it, not an empty grid.
        QTableWidget *t = view.tableWidget();
        const QList<QTableWidgetItem *> found = t->findItems("192.168.1.30", Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        const QRect cell = t->visualItemRect(found.first());
        // The cell must lie wholly inside the viewport, or the pixel loop below would read outside
        // the drawn row.
        QVERIFY(t->viewport()->rect().contains(cell));
        const QImage image = shot.toImage();
        // visualItemRect() is in viewport coordinates, while the image covers the whole view in
        // device pixels. With a ratio of 2, a corner at (50, 60) in the view is pixel (100, 120).
        const QRect inShot(t->viewport()->mapTo(&view, cell.topLeft()) * shot.devicePixelRatio(),
                           cell.size() * shot.devicePixelRatio());
        QSet<QRgb> colours;
        for (int y = inShot.top(); y <= inShot.bottom(); ++y)
            for (int x = inShot.left(); x <= inShot.right(); ++x)
                colours.insert(image.pixel(x, y));
        // A blank cell could pass with a background and a grid colour, so more than two colours
        // are required as a sign of drawn text.
        QVERIFY2(colours.size() > 2, qPrintable(QString::number(colours.size())));
        // Every column title whole in its section.
        QCOMPARE(vtest::cutTexts(&view).join(" | "), QString());
    }
};

VARDELLO_TEST_MAIN(TestTableShow)
#include "tst_tableshow.moc"
