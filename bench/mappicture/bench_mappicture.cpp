// Times what a large map picture costs the GUI thread, as the operator meets it: a picture of 64
// megapixels stored with 16 bits a channel (inside the map limits) is chosen in the map dialog (OK),
// shown with View > Map, and its area clicked again in the tree after another one; then the same once
// the file changed, so the picture is decoded anew. For each: the GUI thread's longest stall and the
// time until the map shows the picture.
// Usage: bench_mappicture [clicks]
#include "core/state/globa.h"
#include "devices/devicelist/areastore.h"
#include "guipulse.h"
#include "mainwindow/areamanagewidget.h"
#include "mainwindow/areashowform.h"
#include "mainwindow/mapsettingdlg.h"
#include "mainwindow/mapshowform.h"
#include "mainwindow/mytreewidget.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <functional>

namespace {

constexpr int kSide = 8000; // 64 000 000 pixels: the largest picture the map takes

QTextStream out(stdout);

QString ms(qint64 ns)
{
    return QString::number(double(ns) / 1e6, 'f', 1) + QStringLiteral(" ms");
}

// A smooth picture with 16 bits a channel: PNG keeps it well within the 64 MiB a map file may have.
bool writePicture(const QString &path)
{
    QImage image(kSide, kSide, QImage::Format_RGBX64);
    for (int y = 0; y < kSide; ++y) {
        auto *line = reinterpret_cast<quint16 *>(image.scanLine(y));
        for (int x = 0; x < kSide; ++x) {
            line[4 * x] = quint16(x * 8);
            line[4 * x + 1] = quint16(y * 8);
            line[4 * x + 2] = quint16((x + y) * 4);
            line[4 * x + 3] = 0xFFFF;
        }
    }
    return image.save(path, "PNG");
}

struct Step {
    qint64 stallNs = 0;
    qint64 shownNs = 0;
};

// Runs `action` from the event loop and waits until `done`: the GUI thread's longest stall on the way.
Step measure(vtest::GuiPulse &pulse, const std::function<void()> &action, const std::function<bool()> &done)
{
    QElapsedTimer clock;
    pulse.restart();
    clock.start();
    QTimer::singleShot(0, action);
    if (!vtest::waitUntil(done, 120000, 1))
        out << "  (did not finish within 120 s)\n";
    Step step{0, clock.nsecsElapsed()};
    // A stall still under way when the picture came up shows at the next tick.
    vtest::waitUntil([] { return false; }, 30);
    step.stallNs = pulse.longestStallNs();
    return step;
}

QTreeWidgetItem *areaItem(areaManageWidget &tree, int id)
{
    for (QTreeWidgetItemIterator it(tree.tree()); *it; ++it)
        if ((*it)->text(1) == QLatin1String("Area") && (*it)->text(2).toInt() == id)
            return *it;
    return nullptr;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(vardello);
    const int clicks = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    QTemporaryDir temp;
    qputenv("VARDELLO_APPDATA", QFile::encodeName(temp.path()));
    Globa::initPaths();
    Globa::createTables();
    AreaStore::instance().loadAreas(nullptr);
    const int hall = AreaStore::instance().insertArea(1, QStringLiteral("Hall"));
    const int yard = AreaStore::instance().insertArea(1, QStringLiteral("Yard"));

    const QString picture = temp.path() + QStringLiteral("/plan.png");
    QElapsedTimer clock;
    clock.start();
    if (!writePicture(picture)) {
        out << "cannot write the picture\n";
        return 1;
    }
    out << "picture: " << kSide << " x " << kSide << " pixels, 16 bits a channel, PNG of "
        << QString::number(QFileInfo(picture).size() / 1048576.0, 'f', 1) << " MiB (written in "
        << ms(clock.nsecsElapsed()) << ")\n";
    out.flush();

    areaManageWidget tree;
    areaShowForm host;
    QObject::connect(&tree, &areaManageWidget::signalShowArea, &host, &areaShowForm::loadArea);
    tree.show();
    host.resize(1200, 800);
    host.show();
    Globa::viewMode = 0;
    host.loadArea(hall);
    vtest::GuiPulse pulse(2);

    const auto mapShown = [&] {
        auto *map = qobject_cast<MapShowForm *>(host.currentView());
        return map && map->backgroundPicture().size() == QSize(kSide, kSide);
    };

    // OK in the map dialog, as the tree's "set map" runs it.
    auto *dialog = new mapSettingDlg(hall);
    dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(picture);
    dialog->show();
    const Step ok = measure(
        pulse, [&] { dialog->findChild<QPushButton *>(QStringLiteral("pushButton_2"))->click(); },
        [&] { return dialog->result() == QDialog::Accepted; });
    tree.addMapToDB(dialog->mapPath, hall);
    delete dialog;
    out << "map dialog OK:                    GUI stall " << ms(ok.stallNs) << ", done after " << ms(ok.shownNs)
        << "\n";
    out.flush();

    // View > Map.
    const Step view = measure(
        pulse,
        [&] {
            Globa::viewMode = 3;
            host.loadNodeIntoArea();
            host.displayInForm();
        },
        mapShown);
    out << "View > Map:                       GUI stall " << ms(view.stallNs) << ", picture shown after "
        << ms(view.shownNs) << "\n";
    out.flush();

    // Later clicks of the area in the tree, each after a click of another area.
    qint64 worstStall = 0, worstShown = 0;
    for (int i = 0; i < clicks; ++i) {
        measure(
            pulse, [&] { tree.on_treeWidget_itemClicked(areaItem(tree, yard), 0); },
            [&] { return host.currentAreaId() == yard; });
        const Step click = measure(
            pulse, [&] { tree.on_treeWidget_itemClicked(areaItem(tree, hall), 0); }, mapShown);
        worstStall = std::max(worstStall, click.stallNs);
        worstShown = std::max(worstShown, click.shownNs);
    }
    out << "later click of the area (" << clicks << "x): GUI stall at most " << ms(worstStall)
        << ", picture shown after at most " << ms(worstShown) << "\n";
    out.flush();

    // The file changed since it was decoded (copied over by hand, say): decoded anew.
    QFile touched(Globa::getArea(hall)->map);
    if (touched.open(QIODevice::ReadWrite))
        touched.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime);
    touched.close();
    tree.on_treeWidget_itemClicked(areaItem(tree, yard), 0);
    const Step changed = measure(
        pulse, [&] { tree.on_treeWidget_itemClicked(areaItem(tree, hall), 0); }, mapShown);
    out << "click after the file changed:     GUI stall " << ms(changed.stallNs) << ", picture shown after "
        << ms(changed.shownNs) << "\n";
    return 0;
}
