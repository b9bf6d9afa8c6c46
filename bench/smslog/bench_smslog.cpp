// Times the SMS log at its bound: the writer's rate with the table full (trims included), one trim,
// opening the browser (snapshot, count, first page), exporting every row, and a Clean of a few rows
// (which reads the rest of the log back for Print).
// Usage: bench_smslog [records to write (default 2000)]
#include "core/state/globa.h"
#include "core/state/mydatabase.h"
#include "events/logbrowsercore.h"
#include "msgboxes/msgbox.h"
#include "notify/logwriterthread.h"
#include "notify/smslogdialog.h"
#include "notify/smslogrows.h"
#include "testsupport.h"

#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

// Rows in the full table. The trim statement in main() repeats this bound as an offset of 99999,
// one less, so the two must change together.
constexpr int kBound = 100000;

double ms(const QElapsedTimer &t)
{
    return t.nsecsElapsed() / 1e6;
}

// Replaces the whole log with generated rows. Row n is stamped n seconds after the start of 2020,
// so times are distinct and rise with the insertion order. The recursion starts from 1, so even a
// count of 0 would insert one row.
void seed(int rows)
{
    MyDatabase db(Globa::smsDbPath);
    db.exeSQL(QStringLiteral("DELETE FROM SMS"));
    // arg() replaces only the lowest-numbered marker, here %1. The SQL remainders n%45 and n%3
    // also look like markers and survive because there is a single arg() call; a second one would
    // overwrite %3. The comma in the name gives the CSV export a field that contains its
    // separator.
    db.exeSQL(QStringLiteral("INSERT INTO SMS(logtime,ip,iphex,name,phone,eid,status) "
                             "WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n+1 FROM c WHERE n<%1) "
                             "SELECT datetime('2020-01-01 00:00:00','+'||n||' seconds'),'10.0.0.1',167772161,"
                             "'UPS, hall '||n,'8613800'||n,n%45,n%3 FROM c")
                  .arg(rows));
}

int count()
{
    MyDatabase db(Globa::smsDbPath);
    QString value;
    db.getScalar(QStringLiteral("SELECT COUNT(1) FROM SMS"), value);
    return value.toInt();
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    // Comes before Globa::initPaths(), so the benchmark works in the temporary folder and not on a
    // real log.
    qputenv("VARDELLO_APPDATA", dir.path().toUtf8());
    QApplication app(argc, argv);
    const int records = argc > 1 ? QByteArray(argv[1]).toInt() : 2000;
    Globa::initPaths();
    Globa::createTables();
    Globa::initAlarmNames();
    Globa::curUserPower = 3;

    seed(kBound);
    QElapsedTimer t;
    t.start();
    {
        SmsLogThread writer;
        for (int i = 0; i < records; ++i)
            writer.addTransaction(QStringLiteral("10.0.0.2"), QStringLiteral("UPS 'B'"), QStringLiteral("138"), 3, 1);
    }
    // The clock is read after the writer's destructor has run, so work finished there counts, and
    // before count() adds a query of its own.
    const double writeMs = ms(t);
    std::printf("writer: %d records into a full table in %.0f ms = %.0f rows/s (table now %d rows)\n", records, writeMs,
                records * 1000.0 / writeMs, count());

    // One row over the bound leaves the trim exactly one row to delete: skipping the 99999 newest
    // of 100001 lands on row 2, and only row 1 is older.
    seed(kBound + 1);
    {
        MyDatabase db(Globa::smsDbPath);
        t.restart();
        db.exeSQL(QStringLiteral("DELETE FROM SMS WHERE logtime < (SELECT logtime FROM SMS ORDER BY logtime DESC "
                                 "LIMIT 99999,1)"));
        std::printf("one trim at %d rows: %.1f ms\n", kBound + 1, ms(t));
    }

    seed(kBound);
    t.restart();
    {
        SMSLogDialog dialog;
        std::printf("browser opened on %d rows (snapshot, count, first page): %.0f ms\n", kBound, ms(t));
    }

    QFile out(dir.path() + QStringLiteral("/sms.csv"));
    out.open(QIODevice::WriteOnly | QIODevice::Text);
    QTextStream stream(&out);
    const QStringList names = Globa::alarmNames;
    t.restart();
    // Reads Globa::tmpDbPath, not the log, so it depends on the snapshot taken when the browser
    // was opened above.
    const logbrowser::ExportResult result = logbrowser::exportCsv(
        Globa::tmpDbPath, QStringLiteral("SELECT logtime,ip,name,phone,eid,status,iphex FROM SMS ORDER BY rowid DESC"),
        {}, stream,
        [&names](QStringList &row) {
            smslog::decorateRow(row, names);
            // The seventh column, iphex, is there for decorateRow() and is cut off before writing,
            // which leaves six.
            row = row.mid(0, 6);
        },
        [](int) {});
    // Writes out the buffered text before the clock is read, so the whole export is timed.
    stream.flush();
    std::printf("export of %lld rows: %.0f ms (%s)\n", static_cast<long long>(result.rows), ms(t),
                result.ok ? "ok" : "failed");

    // A Clean of the rows of one phone number, confirmed: the delete, the new snapshot, the count and
    // the whole remaining log read back into the page model.
    seed(kBound);
    // Has to be in place before the clear button is clicked, since a real message box would wait
    // for a user.
    setMessageBoxAnswerer([](QMessageBox &) { return int(QMessageBox::Yes); });
    {
        SMSLogDialog dialog;
        // The seeded rows date from 2020, so the start date must reach back that far. The phone
        // number below is that of row 5000 and also the beginning of those of rows 50000 to 50009.
        dialog.findChild<QDateEdit *>(QStringLiteral("start_date_DE"))->setDate(QDate(2020, 1, 1));
        dialog.findChild<QLineEdit *>(QStringLiteral("phone_LE"))->setText(QStringLiteral("86138005000"));
        dialog.findChild<QPushButton *>(QStringLiteral("search_PB"))->click();
        const long rssBefore = long(vtest::residentKiB());
        t.restart();
        dialog.findChild<QPushButton *>(QStringLiteral("clear_PB"))->click();
        std::printf("clean of %d rows, %d left and read back: %.0f ms, memory %ld MB before, %ld MB after\n",
                    kBound - count(), count(), ms(t), rssBefore / 1024, long(vtest::residentKiB()) / 1024);
    }
    setMessageBoxAnswerer(nullptr);
    return 0;
}
