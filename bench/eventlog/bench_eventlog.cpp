// Times the event log browser on a large log made with SQL: opening, pages, a search, a whole-log
// export, printing one page, and the rate of the event writer as the program runs it (intake to disk,
// every row waiting at a pass in one transaction) without and with the logtime index.
// Usage: bench_eventlog [rows (default 5000000)] [writer rows (default 100000)]
#include "core/state/globa.h"
#include "events/eventlogdialog.h"
#include "events/eventlogrows.h"
#include "events/eventthread.h"
#include "events/logbrowsercore.h"
#include "eventtestkit.h"
#include "testsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextStream>
#include <QThread>

#include <sqlite3.h>

#include <cstdio>

namespace {

// Goes by nanoseconds so that steps shorter than a millisecond still give a figure; elapsed()
// would round them to whole milliseconds.
double ms(const QElapsedTimer &t)
{
    return t.nsecsElapsed() / 1e6;
}

// Runs the SQL over a connection of its own, opened and closed within the call, so nothing stays
// open on the log when the writer and the browser functions use it later.
bool exec(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK
        && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    // SQLite hands back a handle even when the open fails, so the message can be read from it here
    // and the handle still has to be closed below.
    if (!ok)
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
    sqlite3_close(db);
    return ok;
}

// The event writer as the program runs it: events handed to the intake in its host thread, and the
// writer putting every row waiting at a pass into one transaction. Rows per second from the hand-over
// of one list of `rows` raises and clears of device 1 until the last row is committed; 0 when they are
// not all written within ten minutes.
double writerRate(int rows)
{
    PersistList list;
    const QDateTime start = QDateTime::currentDateTime();
    // Codes run from 1 to 19 while the state alternates between 1 (raised) and 2 (cleared). As 19
    // is odd, each code gets both states within 38 rows: code 1 is raised at n = 0 and cleared at
    // n = 19.
    for (int n = 0; n < rows; ++n)
        list << eventtest::entity(QStringLiteral("1:1:001"), QString::number(1 + n % 19), n % 2 ? 2 : 1,
                                  start.addSecs(n));
    QThread host;
    auto *events = new EventThread;
    events->moveToThread(&host);
    host.start();
    QElapsedTimer t;
    t.start();
    // Queued, so handleEvent runs in the host thread's event loop and not here. Qt has to know
    // PersistList as a meta type to store the argument, so the type registration in main must come
    // before this call.
    QMetaObject::invokeMethod(events, "handleEvent", Qt::QueuedConnection, Q_ARG(PersistList, list));
    while (events->writtenRows() < quint64(rows) && t.elapsed() < 600000)
        QThread::msleep(1);
    // Taken before the thread is stopped, so the shutdown does not count towards the rate.
    const double seconds = ms(t) / 1000.0;
    const bool all = events->writtenRows() >= quint64(rows);
    host.quit();
    host.wait();
    // The object belongs to the host thread, so it may be deleted from here only once wait() has
    // seen that thread end.
    delete events;
    return all ? rows / seconds : 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Declared first and so destroyed last: the databases, the CSV and the PDF are removed only
    // after the dialog and the application object are gone.
    QTemporaryDir dir;
    qputenv("VARDELLO_APPDATA", dir.path().toUtf8());
    // Has to come before QApplication, which picks the platform plugin in its constructor. A value
    // already set is kept, so the run can also use a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const long rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toLong() : 5000000;
    const int writes = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 100000;
    QDir().mkpath(dir.path() + QStringLiteral("/Brenmoor/Vardello"));
    Globa::initPaths();
    Globa::createTables();
    Globa::initAlarmNames();
    Globa::curUserPower = 3;
    registerAlarmTaskType();
    MonitorEmitor::registerTypes();
    IDeviceUnit::devIDType = 1;
    for (int i = 0; i < 1000; ++i) {
        auto rec = std::make_shared<_UPS>();
        rec->id = i + 1;
        rec->ip = QStringLiteral("10.0.%1.%2").arg(i / 250).arg(i % 250 + 1);
        rec->name = QStringLiteral("UPS %1").arg(i + 1);
        Globa::addDev(rec);
    }

    // One row every 10 s back from now over 1000 devices: 5 million rows reach back about 19 months.
    QElapsedTimer t;
    t.start();
    const QByteArray fill
        = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %1) "
                         "INSERT INTO Events(logtime, ip, iphex, eid) SELECT "
                         "datetime('now', 'localtime', '-' || (i * 10) || ' seconds'), "
                         "'10.0.' || ((i % 1000) / 250) || '.' || ((i % 1000) % 250 + 1), "
                         "167772160 + ((i % 1000) / 250) * 256 + (i % 1000) % 250 + 1, "
                         "CASE WHEN i % 7 = 0 THEN 200 + i % 45 ELSE i % 45 END FROM n;")
              .arg(rows)
              .toUtf8();
    if (!exec(Globa::eventDbPath, fill.constData()))
        return 1;
    std::printf("log of %ld rows made in %.1f s, %.0f MB\n", rows, ms(t) / 1000,
                QFileInfo(Globa::eventDbPath).size() / 1e6);

    // Without the index.
    const QString page = QStringLiteral("SELECT logtime,'',ip,eid FROM Events  ORDER BY logtime DESC LIMIT %1,15");
    QStandardItemModel model;
    t.restart();
    logbrowser::fillModel(Globa::eventDbPath, page.arg(0), {}, &model);
    std::printf("without index: first page %.0f ms", ms(t));
    t.restart();
    // The first number of LIMIT is the offset, rounded down here to the start of a page: 5000000 /
    // 2 / 15 * 15 = 2499990. SQLite has to step over all the rows before it.
    logbrowser::fillModel(Globa::eventDbPath, page.arg(rows / 2 / 15 * 15), {}, &model);
    std::printf(", middle page %.0f ms\n", ms(t));
    // Must run before createIndexes(), or there is nothing to compare with. The second run then
    // starts on a log that already holds the rows of this one.
    const double rateWithout = writerRate(writes);

    t.restart();
    Globa::createIndexes();
    std::printf("index built in %.2f s\n", ms(t) / 1000);
    const double rateWith = writerRate(writes);
    // The last figure is the change caused by the index: 50000 rows/s without and 45000 with it
    // print as -10.0 %.
    std::printf("event writer (intake to disk, %d rows, one transaction per pass): %.0f rows/s without the index, "
                "%.0f rows/s with it (%+.1f %%)\n",
                writes, rateWithout, rateWith, (rateWith / rateWithout - 1) * 100);

    t.restart();
    logbrowser::snapshotDatabase(Globa::eventDbPath, Globa::tmpDbPath);
    std::printf("  working copy alone: %.0f ms", ms(t));
    t.restart();
    QString total;
    logbrowser::scalar(Globa::tmpDbPath, QStringLiteral("SELECT COUNT(1) FROM Events "), {}, total);
    std::printf(", count alone: %.0f ms", ms(t));
    t.restart();
    {
        // The inner block puts the destruction of the box into the measured time too. At 15 rows a
        // page, 5 million rows make over 333000 entries.
        QComboBox box;
        QStringList items;
        for (int p = 1; p <= logbrowser::pageCount(total.toLongLong()); ++p)
            items << QStringLiteral("Page %1 ").arg(p);
        box.addItems(items);
    }
    std::printf(", page list alone: %.0f ms\n", ms(t));

    t.restart();
    EventLogDialog dialog;
    std::printf("open (copy, count, first page): %.0f ms\n", ms(t));
    // Widgets are found by object name. A name changed in the dialog gives a null pointer, which
    // the code below would dereference.
    auto *pages = dialog.findChild<QComboBox *>(QStringLiteral("current_page_CB"));
    // Page 0 comes last because setCurrentIndex() emits nothing for the index that is already
    // current, and no page would be loaded.
    for (int p : {1, pages->count() / 2, pages->count() - 1, 0}) {
        t.restart();
        pages->setCurrentIndex(p);
        std::printf("page %d of %d: %.0f ms\n", p + 1, pages->count(), ms(t));
    }

    // These 100 addresses belong to i = 250 to 349 above, a tenth of the devices.
    dialog.findChild<QLineEdit *>(QStringLiteral("ip_from_LE"))->setText(QStringLiteral("10.0.1.1"));
    dialog.findChild<QLineEdit *>(QStringLiteral("ip_to_LE"))->setText(QStringLiteral("10.0.1.100"));
    dialog.findChild<QComboBox *>(QStringLiteral("event_CB"))->setCurrentIndex(3);
    t.restart();
    // click() emits its signal before it returns, so directly connected slots fall within the
    // measured time.
    dialog.findChild<QPushButton *>(QStringLiteral("search_PB"))->click();
    std::printf("search by IP range, last 7 days and event (count and first page): %.0f ms, %d pages\n", ms(t),
                pages->count());
    t.restart();
    pages->setCurrentIndex(pages->count() - 1);
    std::printf("last page of the search: %.0f ms\n", ms(t));

    // The whole log, as Export writes it after an empty search.
    const QString csvPath = dir.path() + QStringLiteral("/export.csv");
    QFile csv(csvPath);
    csv.open(QIODevice::WriteOnly | QIODevice::Text);
    QTextStream out(&csv);
    // The queries select an empty second column, the place of the device name in the printed
    // table. The translator works on rows in place and serves both the export and the print.
    const eventlog::RowTranslator translator(Globa::alarmNames, Globa::getDevIpNames());
    // With the browser's window-modal progress dialog moved every 15 rows.
    QProgressDialog progress(QStringLiteral("Exporting..."), QString(), 0, logbrowser::pageCount(rows), &dialog);
    progress.setWindowModality(Qt::WindowModal);
    progress.setCancelButton(nullptr);
    const long rssBefore = long(vtest::residentKiB());
    long rssPeak = rssBefore;
    t.restart();
    const auto result = logbrowser::exportCsv(
        Globa::tmpDbPath, QStringLiteral("SELECT logtime,'',ip,eid FROM Events  ORDER BY logtime DESC"), {}, out,
        [&translator](QStringList &row) { translator.translate(row); },
        [&rssPeak, &progress](int p) {
            // For a modal progress dialog setValue() also processes events, so the export time
            // includes that cost.
            progress.setValue(p);
            // Memory is sampled only every 10000 pages, or 150000 rows; a short peak between two
            // samples does not show.
            if (p % 10000 == 0)
                rssPeak = qMax(rssPeak, long(vtest::residentKiB()));
        });
    // The stream buffers its text; without the flush the time would miss the last write and
    // csv.size() could come out too small.
    out.flush();
    const double exportMs = ms(t);
    std::printf("export of %lld rows: %.1f s, %.0f rows/s, %.0f MB written, memory %ld MB before, %ld MB at most\n",
                result.rows, exportMs / 1000, result.rows / (exportMs / 1000), csv.size() / 1e6, rssBefore / 1024,
                rssPeak / 1024);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.path() + QStringLiteral("/page.pdf"));
    // Restarted after the printer is set up, so the figure covers reading the page, translating
    // it, laying it out and writing the PDF.
    t.restart();
    QStandardItemModel pageModel;
    logbrowser::fillModel(Globa::tmpDbPath, page.arg(0), {}, &pageModel);
    translator.translate(&pageModel);
    QTextDocument document;
    document.setHtml(logbrowser::htmlTable({{QStringLiteral("Date/Time"), QStringLiteral("25%")},
                                            {QStringLiteral("Device Name"), QStringLiteral("25%")},
                                            {QStringLiteral("IP"), QStringLiteral("25%")},
                                            {QStringLiteral("Event"), QStringLiteral("50%")}},
                                           pageModel));
    document.print(&printer);
    std::printf("printing one page to PDF: %.0f ms\n", ms(t));
    return 0;
}
