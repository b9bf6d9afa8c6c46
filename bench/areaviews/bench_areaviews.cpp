// Times the area views with 1000 devices in one area: a table refresh pass, a sort on every column,
// building the icon grid, a relay of 1000 state changes into it, building a map of 4000 x 3000 pixels
// with 1000 icons (and the time until its picture, decoded off the GUI thread, is on show), and the GUI
// thread's longest stall while the tree and the table refresh together as another thread changes device
// states.
// Usage: bench_areaviews [seconds]
#include "core/state/devicetable.h"
#include "core/state/globa.h"
#include "devices/devicelist/areastore.h"
#include "guipulse.h"
#include "mainwindow/areamanagewidget.h"
#include "mainwindow/iconshowform.h"
#include "mainwindow/mapshowform.h"
#include "mainwindow/tableshowform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

// Device ids run from 1 to this number without gaps; flip and the icon relay rely on that when
// they compute an id.
constexpr int kDevices = 1000;

QString ms(double v)
{
    return QString::number(v, 'f', 2) + QStringLiteral(" ms");
}

// Devices are drawn with replacement, so `count` is the number of writes, not of distinct devices:
// a call with 1000 hits some devices several times and misses others.
void flip(QRandomGenerator &random, int count)
{
    for (int i = 0; i < count; ++i) {
        const auto rec = Globa::getDev(int(random.bounded(kDevices)) + 1);
        const int state = int(random.bounded(3));
        // State 0 gives upsCommOk 1 and abnormal 0, state 1 gives 1 and 1, state 2 gives 0 and 0.
        rec->upsCommOk = state == 2 ? 0 : 1;
        rec->abnormal = state == 1 ? 1 : 0;
        rec->outputLoad[0] = float(random.bounded(100));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // Has to come before the QApplication, which loads its platform plug-in while being
    // constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(vardello);
    // Text that is no number becomes 0 in atoi and, like 1, is raised to 2 seconds.
    const int seconds = argc > 1 ? std::max(2, atoi(argv[1])) : 10;
    QTextStream out(stdout);

    // The folder is deleted when main returns, the map picture written below included.
    QTemporaryDir temp;
    qputenv("VARDELLO_APPDATA", QFile::encodeName(temp.path()));
    Globa::initPaths();
    Globa::initAlarmNames();
    Globa::createTables();
    AreaStore::instance().loadAreas(nullptr);
    const int room = AreaStore::instance().insertArea(1, QStringLiteral("Hall"));
    // A fixed seed gives the same positions and starting states in every run.
    QRandomGenerator random(5);
    for (int i = 0; i < kDevices; ++i) {
        auto rec = std::make_shared<_UPS>();
        rec->id = i + 1;
        rec->aid = room;
        rec->ip = QStringLiteral("10.1.%1.%2").arg(i / 250).arg(i % 250 + 1);
        rec->name = QStringLiteral("ups %1").arg(i);
        rec->online = 1;
        rec->upsCommOk = 1;
        rec->outputPhases = i % 3 == 0 ? 3 : 1;
        // The upper bounds keep each position at least 100 pixels from the right and bottom edges
        // of the 4000 x 3000 picture.
        rec->px = int(random.bounded(3900));
        rec->py = int(random.bounded(2900));
        Globa::addDev(rec);
    }
    // Gives the devices mixed states and loads before a view is built or a column sorted.
    flip(random, kDevices);
    const auto devs = Globa::getAreaDevs(room);
    out << devs.size() << " devices in one area\n";
    QElapsedTimer t;

    {
        tableShowForm table;
        table.resize(1400, 800);
        table.show();
        table.loadTable({}, devs);
        QList<double> passes;
        for (int i = 0; i < 10; ++i) {
            t.start();
            table.tableRefresh();
            passes << t.nsecsElapsed() / 1e6;
        }
        std::sort(passes.begin(), passes.end());
        // Ten sorted times have two middle ones; index 5 is the upper of them.
        out << "table refresh pass: median " << ms(passes.at(5)) << ", worst " << ms(passes.last()) << "\n";
        double worstSort = 0;
        int worstColumn = 0;
        for (int column = 0; column < DeviceTable::ColumnCount; ++column) {
            // Each column starts from the order of `devs`, not from the previous column's result,
            // so the times can be compared.
            auto list = devs;
            t.start();
            DeviceTable::sortDevices(list, column, true);
            const double v = t.nsecsElapsed() / 1e6;
            if (v > worstSort) {
                worstSort = v;
                worstColumn = column;
            }
        }
        out << "sort of " << kDevices << " devices: slowest column " << worstColumn << " " << ms(worstSort) << "\n";
        t.start();
        table.sortByColumn(1);
        out << "header click on Device IP (sort and refresh): " << ms(t.nsecsElapsed() / 1e6) << "\n";
    }

    {
        // The clock starts before the constructor, so building, filling and the first handling of
        // events all count.
        t.start();
        iconShowForm icons;
        icons.loadIcons({}, devs);
        icons.resize(1000, 800);
        icons.show();
        QCoreApplication::processEvents();
        out << "icon view built and shown: " << ms(t.nsecsElapsed() / 1e6) << "\n";
        t.start();
        // The last argument cycles with the id: device 1 gets 1, device 2 gets 2, device 3 gets 0.
        for (int i = 0; i < kDevices; ++i)
            icons.refreshIcon(QStringLiteral("Dev"), i + 1, (i + 1) % 3);
        // Repaints queued by the relay are handled here, inside the measured time.
        QCoreApplication::processEvents();
        out << "relay of " << kDevices << " state changes into the icon view: " << ms(t.nsecsElapsed() / 1e6) << "\n";
    }

    {
        // The picture is drawn and encoded before the clock starts, so only the view's own work is
        // timed.
        QImage big(4000, 3000, QImage::Format_RGB32);
        big.fill(QColor(210, 225, 240));
        const QString path = temp.path() + QStringLiteral("/big.jpg");
        big.save(path, "JPG");
        AreaStore::instance().setAreaMap(room, path);
        t.start();
        MapShowForm map;
        map.setAreaId(room);
        map.loadMap();
        map.loadIcons({}, devs);
        map.show();
        QCoreApplication::processEvents();
        out << "map view " << map.width() << " x " << map.height() << " with " << map.iconLabels().size()
            << " icons built: " << ms(t.nsecsElapsed() / 1e6);
        // The picture itself is decoded off the GUI thread and follows.
        vtest::waitUntil([&map] { return !map.pictureLoading(); }, 60000, 2);
        // The clock was not restarted after the icons were built, so this figure includes the
        // building time printed before it.
        out << ", its picture on show after " << ms(t.nsecsElapsed() / 1e6) << "\n";
    }

    areaManageWidget tree;
    tree.resize(300, 800);
    tree.show();
    tree.loadDevToArea();
    tableShowForm table;
    table.resize(1400, 800);
    table.show();
    table.loadTable({}, devs);
    // Written by the GUI thread and read by the monitor thread, hence atomic.
    std::atomic<bool> stop{false};
    QThread *monitor = QThread::create([&] {
        QRandomGenerator r(11);
        while (!stop) {
            // A pass of 1000 writes and then 100 ms of sleep make about ten passes a second.
            flip(r, kDevices);
            QThread::msleep(100);
        }
    });
    monitor->start();
    QElapsedTimer gap;
    gap.start();
    QList<double> gaps;
    QTimer ticker;
    // Each gap runs from the previous tick, so a gap of 45 ms means that the GUI thread came to
    // this 5 ms tick about 40 ms late.
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        gaps << gap.nsecsElapsed() / 1e6;
        gap.restart();
    });
    ticker.start(5);
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    app.exec();
    // The thread must have ended before it is deleted, and its lambda uses `stop` by reference. It
    // sees the flag after its current pass and sleep at the latest.
    stop = true;
    monitor->wait();
    delete monitor;
    std::sort(gaps.begin(), gaps.end());
    // last() needs a filled list, hence the check, while value() returns 0 for an index out of
    // range. With 2000 gaps the percentile is index 1980, which leaves 19 gaps above it.
    out << "GUI thread over " << seconds << " s with tree and table refreshing, 1000 devices changing 10 times a "
        << "second: longest gap " << ms(gaps.isEmpty() ? 0 : gaps.last()) << ", 99th percentile "
        << ms(gaps.value(gaps.size() * 99 / 100)) << "\n";
    return 0;
}
