// Times the area tree with 1000 devices in 50 areas three levels deep: filling the tree with the devices,
// a forced state pass, passes while another thread changes the state of 100 devices a second, and the
// longest stall of the GUI thread while the tree's own timer drives the passes.
// Usage: bench_areatree [seconds]
#include "core/state/globa.h"
#include "devices/devicelist/areastore.h"
#include "mainwindow/areamanagewidget.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

constexpr int kDevices = 1000;
constexpr int kChangesPerSecond = 100;

QList<int> buildAreas()
{
    QList<int> rooms;
    for (int f = 0; f < 5; ++f) {
        const int floor = AreaStore::instance().insertArea(1, QStringLiteral("Floor %1").arg(f));
        for (int r = 0; r < 9; ++r)
            rooms << AreaStore::instance().insertArea(floor, QStringLiteral("Room %1").arg(r));
    }
    return rooms;
}

void addDevices(const QList<int> &rooms)
{
    for (int i = 0; i < kDevices; ++i) {
        auto rec = std::make_shared<_UPS>();
        rec->id = i + 1;
        rec->ip = QStringLiteral("10.1.%1.%2").arg(i / 250).arg(i % 250 + 1);
        rec->name = QStringLiteral("ups %1").arg(i);
        rec->aid = rooms.at(i % rooms.size());
        rec->upsCommOk = 1;
        Globa::addDev(rec);
    }
}

// Flips the flags of 100 devices at once, as the monitoring thread would.
void flip(QRandomGenerator &random)
{
    for (int i = 0; i < kChangesPerSecond; ++i) {
        const auto rec = Globa::getDev(int(random.bounded(kDevices)) + 1);
        const int state = int(random.bounded(3));
        rec->upsCommOk = state == 2 ? 0 : 1;
        rec->abnormal = state == 1 ? 1 : 0;
    }
}

QString ms(double v)
{
    return QString::number(v, 'f', 2) + QStringLiteral(" ms");
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(vardello);
    const int seconds = argc > 1 ? std::max(2, atoi(argv[1])) : 10;
    QTextStream out(stdout);

    QTemporaryDir temp;
    qputenv("VARDELLO_APPDATA", QFile::encodeName(temp.path()));
    Globa::initPaths();
    Globa::createTables();
    AreaStore::instance().loadAreas(nullptr);
    const QList<int> rooms = buildAreas();
    addDevices(rooms);
    out << kDevices << " devices in " << rooms.size() + 5 << " areas below the root, three levels\n";

    // Filling a fresh tree with every device.
    QList<double> fills;
    for (int i = 0; i < 5; ++i) {
        areaManageWidget tree;
        tree.show();
        QElapsedTimer t;
        t.start();
        tree.loadDevToArea();
        fills << t.nsecsElapsed() / 1e6;
    }
    std::sort(fills.begin(), fills.end());
    out << "loadDevToArea of " << kDevices << " devices: median " << ms(fills.at(2)) << ", worst " << ms(fills.last())
        << "\n";

    areaManageWidget tree;
    tree.resize(300, 800);
    tree.show();
    tree.loadDevToArea();
    Globa::curAreaId = 1;
    QElapsedTimer t;
    t.start();
    tree.refreshTree(); // the first pass runs forced
    out << "forced pass: " << ms(t.nsecsElapsed() / 1e6) << "\n";

    // Passes after 100 devices changed in another thread.
    QRandomGenerator random(7);
    QList<double> passes;
    for (int i = 0; i < 30; ++i) {
        QThread *monitor = QThread::create([&] { flip(random); });
        monitor->start();
        monitor->wait();
        delete monitor;
        t.restart();
        tree.refreshTree();
        passes << t.nsecsElapsed() / 1e6;
        QCoreApplication::processEvents(); // paints what changed
    }
    double sum = 0;
    for (double p : passes)
        sum += p;
    out << "pass with " << kChangesPerSecond << " changes: mean " << ms(sum / passes.size()) << ", longest "
        << ms(*std::max_element(passes.begin(), passes.end())) << "\n";

    // The tree's own timer runs while another thread changes 100 devices a second; a 5 ms ticker
    // measures how long the GUI thread is kept from its events.
    std::atomic<bool> stop{false};
    QThread *monitor = QThread::create([&] {
        QRandomGenerator r(11);
        while (!stop) {
            flip(r);
            for (int i = 0; i < 10 && !stop; ++i)
                QThread::msleep(100);
        }
    });
    monitor->start();
    QElapsedTimer gap;
    gap.start();
    double longest = 0;
    QTimer ticker;
    QList<double> gaps;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const double g = gap.nsecsElapsed() / 1e6;
        longest = std::max(longest, g);
        gaps << g;
        gap.restart();
    });
    ticker.start(5);
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    app.exec();
    stop = true;
    monitor->wait();
    delete monitor;
    // On a shared, loaded machine the longest gap also holds waits for the CPU; the percentile shows the rest.
    std::sort(gaps.begin(), gaps.end());
    out << "GUI thread over " << seconds << " s of timer-driven passes: 5 ms ticks, longest gap " << ms(longest)
        << ", 99th percentile " << ms(gaps.value(gaps.size() * 99 / 100)) << "\n";
    return 0;
}
