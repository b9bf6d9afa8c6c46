// Times the data log browser on a history file at its cap made with SQL: opening (the working copy,
// the count and the first page), moving between pages, and a Query (a new copy and its count).
// Usage: bench_datalog [rows (default 100000)] [repeats (default 5)]
#include "core/state/globa.h"
#include "devices/devicelist/devicestore.h"
#include "events/datalogdialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Counts from nanoseconds because elapsed() gives whole milliseconds, which would turn a 0.4 ms
// page move into 0.
double ms(const QElapsedTimer &t)
{
    return t.nsecsElapsed() / 1e6;
}

// Opens the database, creating the file if needed, and runs all the statements in `sql`.
// sqlite3_exec takes several statements separated by semicolons and stops at the first that fails,
// so one call can both create the table and fill it.
bool exec(const QString &path, const QByteArray &sql)
{
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK
        && sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok)
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
    // Closed only after the error text is printed, because that text belongs to the handle. A
    // failed open usually leaves a handle too, so this runs on both paths.
    sqlite3_close(db);
    return ok;
}

// Collects the times of one action. print() sorts a copy and takes the element at size / 2, so
// with 4 runs the median is the third smallest and not an average. It needs at least one time.
struct Figures {
    std::vector<double> times;
    void add(double t) { times.push_back(t); }
    void print(const char *what) const
    {
        std::vector<double> sorted = times;
        std::sort(sorted.begin(), sorted.end());
        std::printf("%-34s median %7.1f ms, worst %7.1f ms (%zu runs)\n", what, sorted[sorted.size() / 2],
                    sorted.back(), sorted.size());
    }
};

// click() runs directly connected slots before it returns, so a timer read straight afterwards
// covers their work. The button is found by its object name, which must exist in the dialog.
void click(QWidget *d, const char *name)
{
    d->findChild<QPushButton *>(QLatin1String(name))->click();
}

} // namespace

int main(int argc, char *argv[])
{
    // Declared first so that it is destroyed last: the folder is removed only after the
    // application object is gone.
    QTemporaryDir dir;
    qputenv("VARDELLO_APPDATA", dir.path().toUtf8());
    // Qt reads the platform when QApplication is built, so this has to come first. A value set by
    // the caller wins; otherwise no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const long rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toLong() : 100000;
    const int repeats = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 5;
    QDir().mkpath(dir.path() + QStringLiteral("/Brenmoor/Vardello"));
    Globa::initPaths();
    Globa::createTables();
    Globa::curUserPower = 3;
    // The record has the same address as the one passed to historyFilePath() below, which ties the
    // generated history to this device.
    auto rec = std::make_shared<_UPS>();
    rec->id = 1;
    rec->ip = QStringLiteral("10.0.0.1");
    rec->name = QStringLiteral("UPS 1");
    Globa::addDev(rec);

    // One row a minute back from now, as the data store writes them with "sys2" at 1.
    const QString path = DeviceStore::historyFilePath(QStringLiteral("10.0.0.1"));
    QElapsedTimer t;
    t.start();
    // The counter i runs from 0 to rows - 1 and each row is dated rows - 1 - i minutes ago. With
    // 100000 rows the first is 99999 minutes old (about 69 days) and the last is dated now, so
    // rows go in oldest first. A single INSERT keeps all of them in one transaction.
    const QByteArray fill
        = QStringLiteral(
              "CREATE TABLE IF NOT EXISTS Data( logtime DATETIME,inputnum INTEGER,inputvol TEXT,inputfreq TEXT,"
              "outputnum INTEGER,outputvol TEXT,outputfreq TEXT,outputload TEXT,bypassnum INTEGER,bypassvol TEXT,"
              "bypassfreq TEXT,battvol TEXT,battcurr TEXT,batttemp TEXT,battstat TEXT,temphumi1 TEXT,"
              "temphumi2 TEXT,temphumi3 TEXT,temphumi4 TEXT);"
              "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %1) "
              "INSERT INTO Data SELECT datetime('now', 'localtime', '-' || (%1 - 1 - i) || ' minutes'), 3, "
              "'230.1/229.8/231.0', '50', 3, '220/220/220', '50', '42/40/41', 3, '229/230/231', '50', '54.2', "
              "'1.5', '25', CAST(i % 5 AS TEXT), '22/40', '0/0', '23/41', '0/0' FROM n;")
              .arg(rows)
              .toUtf8();
    if (!exec(path, fill))
        return 1;
    std::printf("history of %ld rows made in %.1f s, %.1f MB\n", rows, ms(t) / 1000, QFileInfo(path).size() / 1e6);

    Figures open, next, last, first, jump, query;
    // Each repeat builds a new dialog and destroys it at the end of the body, so opening is
    // measured afresh every time.
    for (int r = 0; r < repeats; ++r) {
        t.restart();
        DataLogDialog d;
        // Only construction is timed, as the dialog is never shown.
        open.add(ms(t));
        auto *pages = d.findChild<QComboBox *>(QStringLiteral("current_page_CB"));
        if (r == 0)
            std::printf("opened on \"%s\", %d pages\n",
                        qPrintable(d.findChild<QLabel *>(QStringLiteral("page_label"))->text()), pages->count());
        // Gives five samples per repeat, so 5 repeats print 25 runs for "next page" and 5 for the
        // other actions.
        for (int i = 0; i < 5; ++i) {
            t.restart();
            click(&d, "next_page_PB");
            next.add(ms(t));
        }
        t.restart();
        click(&d, "last_page_PB");
        last.add(ms(t));
        t.restart();
        click(&d, "first_page_PB");
        first.add(ms(t));
        t.restart();
        // With 70 pages this selects index 35. The combo box signals only a real change of index,
        // which is why the move back to the first page comes before it.
        pages->setCurrentIndex(pages->count() / 2);
        jump.add(ms(t));

        // Set before the timer restarts, so that only the Query is measured. 100 days are 144000
        // minutes, so the default 100000 rows all lie after the start date; a larger history would
        // be cut.
        d.findChild<QDateEdit *>(QStringLiteral("start_date_DE"))->setDate(QDate::currentDate().addDays(-100));
        t.restart();
        click(&d, "search_PB");
        query.add(ms(t));
    }
    open.print("open (copy, count, first page)");
    next.print("next page");
    last.print("last page");
    first.print("first page");
    jump.print("page in the middle (page list)");
    query.print("Query (new copy, count, page)");
    return 0;
}
