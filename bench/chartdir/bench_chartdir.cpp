// Times one refresh of the chart page of a three-phase device (5 gauges and a 9-series trend: build,
// render, image map, encode and decode as the viewer does) and the hot-spot lookup per mouse move.
// Usage: bench_chartdir [ticks] (default 300; 10000 shows whether memory stays flat)
#include "panels/charts/drawmeter.h"
#include "panels/charts/drawtrack.h"

#include <QFile>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QRandomGenerator>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {

// The second field of statm counts resident pages, taken as 4 kB each: 2500 pages give 10000. The
// result is -1 when the file cannot be opened or has no second field.
long residentKb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLong() * 4 : -1;
}

// The pixmap is decoded and dropped at once; only the time this takes matters.
void show(BaseChart *c)
{
    const MemBlock m = c->makeChart2(Chart::DefaultImage);
    QPixmap pix;
    pix.loadFromData(reinterpret_cast<const uchar *>(m.data), uint(m.len));
}

// Takes a copy because sorting reorders it. `v` must not be empty: back() and the median index
// need an element.
void report(QTextStream &out, const char *what, std::vector<double> v, const char *unit)
{
    std::sort(v.begin(), v.end());
    out << what << ": median " << v[v.size() / 2] << " " << unit << ", worst " << v.back() << " " << unit
        << " over " << v.size() << "\n";
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int ticks = argc > 1 ? qMax(1, atoi(argv[1])) : 300;
    QTextStream out(stdout);

    drawMeter meter;
    drawTrack track;
    int modes[drawTrack::SeriesCount] = {};
    track.changeDrawMode(modes);
    // Null at first, so the deletes of the first tick do nothing.
    BaseChart *charts[6] = {};
    std::vector<double> ms;
    QByteArray lastMap;
    long rssAfterWarmup = 0;
    auto *rng = QRandomGenerator::global();
    for (int t = 0; t < ticks; ++t) {
        QElapsedTimer timer;
        timer.start();
        double v[drawTrack::SeriesCount];
        for (double &x : v)
            x = 220 + rng->bounded(20.0);
        // The first gauge moves through 80 to 99; the last slot waits for the trend, which is
        // drawn after its new values are in.
        BaseChart *fresh[6] = {meter.drawChart1(80 + t % 20), meter.drawChart3(45), meter.drawChart2(25.5),
                               meter.drawChart3(50), meter.drawChart3(55), nullptr};
        track.updateData(v);
        const char *map = nullptr;
        fresh[5] = track.drawChart(&map);
        // Old charts are freed only once all the new ones exist, so up to twelve are alive at a
        // time.
        for (int i = 0; i < 6; ++i) {
            delete charts[i];
            charts[i] = fresh[i];
            show(charts[i]);
        }
        ImageMapHandler handler(map);
        // Copies the text, so the lookups after the loop do not depend on how long the chart's
        // pointer stays valid.
        lastMap = map;
        ms.push_back(timer.nsecsElapsed() / 1e6);
        // Memory is sampled after the 51st refresh, or after the last one in a shorter run.
        if (t == qMin(ticks - 1, 50))
            rssAfterWarmup = residentKb();
    }
    report(out, "refresh of 5 gauges + 9-series trend", ms, "ms");
    out << "resident memory: " << rssAfterWarmup << " kB after warm-up, " << residentKb() << " kB after " << ticks
        << " ticks\n";

    ImageMapHandler handler(lastMap.constData());
    std::vector<double> us;
    const int moves = 20000;
    QElapsedTimer timer;
    int hits = 0;
    // One lookup is too short to time alone, so each round times 1000 and stores the mean: 2 ms
    // for a round gives 2 us. The two random draws per move are included.
    for (int round = 0; round < 20; ++round) {
        timer.start();
        for (int i = 0; i < moves / 20; ++i)
            hits += handler.getHotSpot(int(rng->bounded(800)), int(rng->bounded(280))) != 0;
        us.push_back(timer.nsecsElapsed() / 1e3 / (moves / 20));
    }
    out << "hot spots on the trend: " << handler.getHotSpotCount() << " (" << hits << " hits)\n";
    report(out, "hot-spot lookup per mouse move", us, "us");
    // The loop deletes only replaced charts, so the final six are still held here.
    for (BaseChart *c : charts)
        delete c;
    return 0;
}
