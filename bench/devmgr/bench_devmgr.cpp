// Times the two bulk ways devices come in: the range add of the device dialog (1000 consecutive
// addresses) and the import of a 1000-row workbook, each into a fresh data folder with the program's own
// database files. Usage: bench_devmgr [devices] [passes]
#include "core/state/globa.h"
#include "devices/devicelist/deviceinfodialog.h"
#include "devices/devicelist/devicemanager.h"
#include "devices/devicelist/importdevicethread.h"
#include "mainwindow/areamanagewidget.h"
#include "msgboxes/msgbox.h"
#include "storetest.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

// Points to the QTemporaryDir in main(), which owns the folder. It must be set before
// freshDataFolder() is called.
QTemporaryDir *tempRoot = nullptr;
// Never reset, so range and import passes each get a folder of their own: data1, data2 and so on.
int folderCounter = 0;

// Gives a pass an empty start, both on disk and in memory. The variable must be set before
// initPaths(), and the tables are created once the paths are known.
void freshDataFolder()
{
    const QString path = tempRoot->path() + QStringLiteral("/data%1").arg(++folderCounter);
    QDir().mkpath(path);
    qputenv("VARDELLO_APPDATA", QFile::encodeName(path));
    Globa::initPaths();
    Globa::createTables();
    // The device and area lists live as long as the process. Left uncleared, they would carry one
    // pass into the next and upset the devCount() checks.
    Globa::clearDevs();
    Globa::clearAreas();
    // writeWorkbook() writes these same two names in its protocol column, so they have to stay in
    // step.
    Globa::protocolMap = {{QStringLiteral("0106"), QStringLiteral("Three-phase UPS")},
                          {QStringLiteral("0108"), QStringLiteral("UPS-MIB")}};
}

// Answers the next device dialog with a range of `count` addresses.
void answerRangeDialog(int count)
{
    // The dialog blocks its caller, so the answer has to come from a timer that fires inside the
    // dialog's own event loop. It looks every millisecond until the active modal widget is a
    // DeviceInfoDialog.
    auto *timer = new QTimer;
    timer->setInterval(1);
    QObject::connect(timer, &QTimer::timeout, [timer, count] {
        auto *d = qobject_cast<DeviceInfoDialog *>(QApplication::activeModalWidget());
        if (!d)
            return;
        // Stopped before the click, so that no further tick can answer the dialog twice if the
        // click runs events itself. deleteLater() is used because the timer is still emitting its
        // signal here.
        timer->stop();
        timer->deleteLater();
        d->findChild<QLineEdit *>(QStringLiteral("le_ip"))->setText(QStringLiteral("10.50.0.1"));
        d->findChild<QLineEdit *>(QStringLiteral("le_name"))->setText(QStringLiteral("rack"));
        d->findChild<QSpinBox *>(QStringLiteral("sb_add"))->setValue(count);
        d->findChild<QPushButton *>(QStringLiteral("pbn_ok"))->click();
    });
    timer->start();
}

// Milliseconds of one range add of `count` devices, tree updates included.
double rangeAdd(int count)
{
    // Comes before the manager and the tree are built, so that both start from the empty data.
    freshDataFolder();
    DeviceManager manager;
    areaManageWidget tree;
    QObject::connect(&manager, &DeviceManager::signalUpdateTree, &tree, &areaManageWidget::UpdateTree,
                     Qt::QueuedConnection);
    answerRangeDialog(count);
    QElapsedTimer timer;
    timer.start();
    // Returns once the dialog has been answered. The wait for the timer to find the dialog,
    // normally a millisecond or so, is part of the result.
    manager.AddDev(1);
    // Tree updates are connected as queued, so this delivers those still pending and keeps their
    // cost inside the measured time.
    QCoreApplication::processEvents();
    const double ms = timer.nsecsElapsed() / 1e6;
    // A wrong count is reported on stderr but the time is still returned, so check stderr before
    // trusting the figures.
    if (Globa::devCount() != count)
        QTextStream(stderr) << "range add made " << Globa::devCount() << " devices\n";
    return ms;
}

bool writeWorkbook(const QString &path, int rows)
{
    QList<QVariantList> devices;
    for (int i = 0; i < rows; ++i)
        devices << QVariantList{QStringLiteral("10.60.%1.%2").arg(i / 250).arg(i % 250 + 1), QStringLiteral("UPS %1").arg(i),
                                i % 2 ? QStringLiteral("UPS-MIB") : QStringLiteral("Three-phase UPS"),
                                QStringLiteral("Building %1.Floor %2").arg(i % 20).arg(i % 7), i % 12 + 1};
    return devtest::writeDeviceWorkbook(path, devices);
}

// Milliseconds from the start of the import thread to its result, tree updates included.
double importWorkbook(const QString &path, int rows)
{
    freshDataFolder();
    DeviceManager manager;
    areaManageWidget tree;
    QObject::connect(&manager, &DeviceManager::signalUpdateTree, &tree, &areaManageWidget::UpdateTree,
                     Qt::QueuedConnection);
    ImportDeviceThread importer;
    importer.setFilePath(path);
    QEventLoop loop;
    // A queued quit waits in this thread's event queue, so a result that arrives before exec()
    // starts still ends the loop.
    QObject::connect(&importer, &ImportDeviceThread::toNoticeImportResult, &loop, &QEventLoop::quit,
                     Qt::QueuedConnection);
    QElapsedTimer timer;
    timer.start();
    importer.start(QThread::InheritPriority);
    loop.exec();
    // The result signal can arrive before the thread has fully ended, and a QThread must not be
    // destroyed while it is running.
    importer.wait();
    QCoreApplication::processEvents();
    const double ms = timer.nsecsElapsed() / 1e6;
    if (Globa::devCount() != rows)
        QTextStream(stderr) << "import made " << Globa::devCount() << " devices\n";
    return ms;
}

// Takes the list by value, so sorting leaves the caller's order alone. For 1000 devices, a median
// of 500 ms prints as 2000 devices/s and 500 us per device. The list must not be empty.
void report(QTextStream &out, const char *what, QList<double> ms, int devices)
{
    std::sort(ms.begin(), ms.end());
    const double median = ms.at(ms.size() / 2);
    out << what << ": median " << QString::number(median, 'f', 1) << " ms, best "
        << QString::number(ms.first(), 'f', 1) << " ms, " << QString::number(devices / (median / 1000.0), 'f', 0)
        << " devices/s, " << QString::number(median * 1000.0 / devices, 'f', 0) << " us per device\n";
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir root;
    tempRoot = &root;
    qputenv("VARDELLO_APPDATA", QFile::encodeName(root.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.path()));
    QApplication app(argc, argv);
    // Keeps the count between 1 and 1000; text that is not a number reads as 0 and becomes 1. At
    // least one pass is forced below because report() needs a time to show.
    const int devices = std::clamp(argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000, 1, 1000);
    const int passes = std::max(1, argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 3);
    // Drops debug and info messages and passes warnings and worse to stderr, so that the figures
    // on stdout stay readable.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &msg) {
        if (type != QtDebugMsg && type != QtInfoMsg)
            QTextStream(stderr) << msg << '\n';
    });
    // Answers message boxes with Ok, as nobody is there to close them and a waiting box would
    // stall the run.
    setMessageBoxAnswerer([](QMessageBox &) { return int(QMessageBox::Ok); });

    QTextStream out(stdout);
    out << "data folders under " << root.path() << ", " << devices << " devices, " << passes << " passes\n";
    QList<double> range;
    for (int p = 0; p < passes; ++p)
        range << rangeAdd(devices);
    report(out, "range add", range, devices);

    // Lies beside the data folders, not in one of them, so every import pass reads the same file.
    // It is written once, outside the timing.
    const QString workbook = root.path() + QStringLiteral("/devices.xlsx");
    if (!writeWorkbook(workbook, devices)) {
        QTextStream(stderr) << "cannot write the workbook\n";
        return 1;
    }
    QList<double> import;
    for (int p = 0; p < passes; ++p)
        import << importWorkbook(workbook, devices);
    report(out, "workbook import", import, devices);
    return 0;
}
