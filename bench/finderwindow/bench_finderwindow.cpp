// 250 simulated cards answer the finder window's search: when the last reply
// reached the card table in memory, when the table showed all rows (the capture
// ends at the first read time-out without a frame, and each finished capture
// refreshes the table), and what one refresh of 250 rows costs. Needs root for
// its network namespaces; prints figures, passes or fails nothing.

#include "boxtest.h"
#include "finder/window/mainwindow.h"
#include "netlab.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

// Counts the rows over the already opened connection "memorydb". If the query yields no row the
// result is -1, which can't equal the card count, so the polling loop in main simply tries again.
int storedCards()
{
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("memorydb")));
    q.exec(QStringLiteral("select count(*) from cardinfo_t"));
    return q.next() ? q.value(0).toInt() : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    // Qt picks its platform plugin while QApplication is constructed, so this must be set before
    // it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir work;
    qputenv("VARDELLO_APPDATA", work.path().toLocal8Bit());
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(quillby);
    const int cards = 250;
    const int passes = 5;
    const QString reason = NetLab::unavailableReason();
    if (!reason.isEmpty()) {
        std::printf("bench_finderwindow: skipped, %s\n", qPrintable(reason));
        return 0;
    }
    NetLab lab;
    QString error;
    if (!lab.create(1, &error) || !lab.enterHost()) {
        std::printf("bench_finderwindow: skipped, %s\n", qPrintable(error));
        return 0;
    }
    QDir::setCurrent(work.path());
    qputenv("VARDELLO_PCI_ADAPTERS", lab.pairs().first().hostIf.toLocal8Bit());
    QProcess *sim = lab.startCards(0, {"--count", QString::number(cards), "--ip", "10.50.0.1"}, &error);
    if (!sim) {
        std::printf("bench_finderwindow: card simulator failed: %s\n", qPrintable(error));
        return 1;
    }
    vtest::BoxRecorder boxes;
    MainWindow window;
    window.show();
    window.searchTimer()->stop();
    auto *table = window.findChild<QTableView *>(QStringLiteral("tableV_card"));
    QTest::qWait(3000);

    std::printf("bench_finderwindow: %d simulated cards, one search per pass, "
                "read time-out 500 ms\n",
                cards);
    std::printf("  %-6s %14s %14s %14s\n", "pass", "all stored", "all shown", "shown - stored");
    for (int pass = 1; pass <= passes; ++pass) {
        QElapsedTimer clock;
        clock.start();
        // Invoked by name through the meta-object. Window and caller share a thread, so the slot
        // runs to its end before this returns, and its own time counts in both figures.
        QMetaObject::invokeMethod(&window, "on_pbn_search_clicked");
        qint64 stored = -1;
        qint64 shown = -1;
        while (clock.elapsed() < 30000 && shown < 0) {
            // Replies and table updates get their turn here. The 2 ms limit is checked between
            // events, so one long handler can delay the next look at the clock.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            if (stored < 0 && storedCards() == cards)
                stored = clock.elapsed();
            // The row count alone would not do: from the second pass on, the model may still hold
            // 250 rows of the pass before. The table must also be enabled and the stored count
            // reached.
            if (stored >= 0 && table->isEnabled() && window.cardModel()->rowCount() == cards)
                shown = clock.elapsed();
        }
        // A pass that hits the 30 s limit keeps shown at -1, so its difference is negative: stored
        // at 900 ms prints -901 ms beside the mark.
        std::printf("  %-6d %11lld ms %11lld ms %11lld ms%s\n", pass, stored, shown, shown - stored,
                    shown < 0 ? "  <- NOT ALL SHOWN" : "");
        QTest::qWait(1000);
    }

    // The clock counts whole milliseconds, so averaging 20 calls resolves 0.05 ms: 130 ms in total
    // prints as 6.5 ms each. No events run between the calls, so repaints left to the event loop
    // are not in the figure.
    const int refreshes = 20;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < refreshes; ++i)
        window.allTransactionsDone();
    std::printf("  table refresh with %d rows: %.1f ms each (%d refreshes)\n", window.cardModel()->rowCount(),
                double(clock.elapsed()) / refreshes, refreshes);
    lab.stopCards(sim);
    lab.destroy();
    return 0;
}
