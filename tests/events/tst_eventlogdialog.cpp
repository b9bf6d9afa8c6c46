// The event log browser offscreen: pager, search, bad log files, CSV export through the
// real save dialog and printing through the real print dialog into a PDF, with a writer at work.

#include "boxtest.h"
#include "core/state/globa.h"
#include "eventlogfixture.h"
#include "events/eventlogdialog.h"
#include "logbrowsertest.h"
#include "storetest.h"
#include "testsupport.h"

#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTableWidget>
#include <QtTest>

#include <memory>

using eventlogtest::Row;
using namespace logbrowsertest;

namespace {

// Evaluated once at program start. The fixture rows and the expected texts both use this one
// value, so they agree with each other.
const QString kToday = QDate::currentDate().toString("yyyy-MM-dd");

// The filter is pasted straight after the table name, so a caller passes a whole clause starting
// with WHERE, or nothing to count the full table. The query reads the log file itself and not the
// dialog's table, so it shows what a clean really left behind.
int eventCount(const QString &where = QString())
{
    return eventlogtest::pyRows(Globa::eventDbPath, "SELECT COUNT(1) FROM Events " + where).value(0).toInt();
}


} // namespace

// Each test first builds its own log through freshLog, or damages one, and only then constructs
// the dialog, because the dialog shows its first page straight from its constructor. The tests
// find widgets by object name, click them, and compare the page label, the table rows as
// bar-joined text and the log file. A slot ending in _data supplies the rows that QFETCH reads in
// the slot of the same name.
class TestEventLogDialog : public QObject
{
    Q_OBJECT

private:
    // A fresh data folder with the given rows in "eventlog.db" and two named devices.
    void freshLog(const QList<Row> &rows)
    {
        devtest::freshData();
        Globa::initAlarmNames();
        Globa::curUserPower = 3;
        // The comma and double quotes in this name force quoting in the CSV export. The angle
        // brackets and ampersand in the next one would be lost or mangled in print if they were
        // taken as markup.
        Globa::addDev(eventlogtest::device(1, "10.0.0.1", "UPS, hall \"A\""));
        Globa::addDev(eventlogtest::device(2, "10.0.0.2", "<UPS-1> & co"));
        eventlogtest::writeEvents(Globa::eventDbPath, rows);
    }
    static QList<Row> todayRows(int count)
    {
        QList<Row> rows;
        for (int i = 0; i < count; ++i)
            rows << Row{QString("%1 10:%2:00").arg(kToday).arg(i % 60, 2, 10, QChar('0')),
                        QString("10.0.0.%1").arg(i % 4 + 1), QString::number(i % 45)};
        return rows;
    }

private slots:
    void pager_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("pages");
        // The three cases sit around the page size of 15: nothing at all, exactly one full page,
        // and the first row that needs a second page. An empty log counts from page 0 and leaves
        // the page list without entries.
        QTest::newRow("empty") << 0 << "Page 0 of 0" << 0;
        QTest::newRow("15 rows") << 15 << "Page 1 of 1" << 1;
        QTest::newRow("16 rows") << 16 << "Page 1 of 2" << 2;
    }
    void pager()
    {
        QFETCH(int, rows);
        QFETCH(QString, label);
        QFETCH(int, pages);
        freshLog(todayRows(rows));
        EventLogDialog d;
        // The leading :: is needed because the fetched variable label hides the helper function of
        // the same name.
        QCOMPARE(::label(&d), label);
        auto *combo = vtest::child<QComboBox>(&d, "current_page_CB");
        QCOMPARE(combo->count(), pages);
        if (pages)
            QCOMPARE(combo->itemText(0), QString("Page 1 "));
        // A blank row reads as "|||", four empty cells joined by three bars. An empty string would
        // mean that the row has no cells, so this checks that the table is filled up even for an
        // empty log.
        QCOMPARE(tableRow(&d, 0).isEmpty(), false);
        QCOMPARE(tableRow(&d, 0) == "|||", rows == 0);
        // Row 14 is the last of the 15 on a page. It is filled only when the log has at least 15
        // rows.
        QCOMPARE(tableRow(&d, 14) == "|||", rows < 15);

        // Buttons whose condition fails do nothing; Next and Last move on 16 rows.
        vtest::click(&d, "pre_page_PB");
        vtest::click(&d, "first_page_PB");
        QCOMPARE(::label(&d), label);
        vtest::click(&d, "next_page_PB");
        if (pages == 2) {
            QCOMPARE(::label(&d), QString("Page 2 of 2"));
            QVERIFY(tableRow(&d, 0) != "|||");
            // Page 2 of 16 rows holds a single row. Anything in row 1 would be left over from page
            // 1, so turning the page has to blank the unused rows too.
            QCOMPARE(tableRow(&d, 1), QString("|||"));
            vtest::click(&d, "next_page_PB");
            QCOMPARE(::label(&d), QString("Page 2 of 2"));
            vtest::click(&d, "first_page_PB");
            QCOMPARE(::label(&d), QString("Page 1 of 2"));
            vtest::click(&d, "last_page_PB");
            QCOMPARE(::label(&d), QString("Page 2 of 2"));
            vtest::click(&d, "pre_page_PB");
            QCOMPARE(::label(&d), QString("Page 1 of 2"));
        } else {
            // With no page or one page, the Next click above and this Last click must both leave
            // the label as it was.
            vtest::click(&d, "last_page_PB");
            QCOMPARE(::label(&d), label);
        }
    }

    void rowsAsShown()
    {
        freshLog({{"2024-01-02 00:00:00", "10.0.0.1", "205"},
                  {"2024-01-03 00:00:00", "10.0.0.2", "405"},
                  {"2024-01-04 00:00:00", "10.0.0.9", "5"},
                  {"2024-01-05 00:00:00", "10.0.0.1", "450"},
                  {"2024-01-06 00:00:00", "10.0.0.1", "-1"},
                  {"2024-01-07 00:00:00", "10.0.0.1", "junk"}});
        EventLogDialog d;
        const QString n5 = Globa::alarmNames.at(5);
        QCOMPARE(tableRow(&d, 0), "2024-01-07 00:00:00|UPS, hall \"A\"|10.0.0.1|" + Globa::alarmNames.at(0));
        QCOMPARE(tableRow(&d, 1), QString("2024-01-06 00:00:00|UPS, hall \"A\"|10.0.0.1|-1"));
        QCOMPARE(tableRow(&d, 2), QString("2024-01-05 00:00:00|UPS, hall \"A\"|10.0.0.1|450"));
        QCOMPARE(tableRow(&d, 3), "2024-01-04 00:00:00||10.0.0.9|" + n5);
        QCOMPARE(tableRow(&d, 4), "2024-01-03 00:00:00|<UPS-1> & co|10.0.0.2|[" + n5 + "] Confirm");
        QCOMPARE(tableRow(&d, 5), "2024-01-02 00:00:00|UPS, hall \"A\"|10.0.0.1|[" + n5 + "] Cancel");
    }

    void layout()
    {
        freshLog(todayRows(3));
        // Added before the dialog is built, so that its address is among the completions checked
        // further down.
        Globa::addDev(eventlogtest::device(7, "10.0.0.7", "seventh"));
        EventLogDialog d;
        QCOMPARE(d.objectName(), QString("EventLogDialog"));
        QCOMPARE(d.size(), QSize(800, 600));
        QCOMPARE(d.minimumSize(), QSize(800, 600));
        QCOMPARE(d.maximumSize(), QSize(800, 600));
        QCOMPARE(d.windowTitle(), QString("Event Log"));
        QVERIFY(d.isWindow());
        QVERIFY(d.windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint));
        QVERIFY(d.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!d.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
        QCOMPARE(vtest::child<QLabel>(&d, "title_label")->text(), QString("Event Log"));
        QCOMPARE(vtest::child<QLabel>(&d, "title_label")->font().pointSize(), 25);

        auto *table = vtest::child<QTableWidget>(&d, "log_table");
        QCOMPARE(table->rowCount(), 15);
        QCOMPARE(table->columnCount(), 4);
        QStringList titles;
        for (int c = 0; c < 4; ++c)
            titles << table->horizontalHeaderItem(c)->text();
        QCOMPARE(titles, (QStringList{"Date/Time", "Device Name", "Source IP", "Event Description"}));
        QVERIFY(!table->verticalHeader()->isVisible());
        QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);

        auto *search = vtest::child<QPushButton>(&d, "search_PB");
        QGridLayout *grid = nullptr;
        // The dialog may hold several grids. indexOf returns -1 for a widget that a layout does
        // not manage, so the grid that knows the search button is the one to measure.
        for (QGridLayout *g : d.findChildren<QGridLayout *>())
            if (g->indexOf(search) >= 0)
                grid = g;
        QVERIFY(grid);
        QCOMPARE(grid->sizeConstraint(), QLayout::SetFixedSize);
        int row, col, rows, cols;
        grid->getItemPosition(grid->indexOf(search), &row, &col, &rows, &cols);
        // getItemPosition fills row, column, row span and column span in that order: the button
        // starts at row 1, column 5 and covers three rows by three columns.
        QCOMPARE(QList<int>({row, col, rows, cols}), QList<int>({1, 5, 3, 3}));
        grid->getItemPosition(grid->indexOf(vtest::child<QWidget>(&d, "event_CB")), &row, &col, &rows, &cols);
        QCOMPARE(QList<int>({row, col, rows, cols}), QList<int>({3, 1, 1, 3}));
        grid->getItemPosition(grid->indexOf(vtest::child<QWidget>(&d, "end_date_DE")), &row, &col, &rows, &cols);
        QCOMPARE(QList<int>({row, col}), QList<int>({2, 3}));

        const QStringList events = vtest::comboTexts(vtest::child<QComboBox>(&d, "event_CB"));
        QCOMPARE(events.size(), 46);
        // The list starts with ALL, so an alarm number sits one place further down: event 5 is at
        // index 6.
        QCOMPARE(events, QStringList{"ALL"} + Globa::alarmNames);

        auto *from = vtest::child<QLineEdit>(&d, "ip_from_LE");
        auto *to = vtest::child<QLineEdit>(&d, "ip_to_LE");
        // Comparing the pointers proves that both fields share one completer, and so one list of
        // addresses.
        QVERIFY(from->completer() && from->completer() == to->completer());
        auto *ips = qobject_cast<QStringListModel *>(from->completer()->model());
        QVERIFY(ips);
        QCOMPARE(ips->stringList(), (QStringList{"10.0.0.1", "10.0.0.2", "10.0.0.7"}));
        QCOMPARE(from->contextMenuPolicy(), Qt::NoContextMenu);

        auto *start = vtest::child<QDateEdit>(&d, "start_date_DE");
        auto *end = vtest::child<QDateEdit>(&d, "end_date_DE");
        QCOMPARE(start->date(), QDate::currentDate().addDays(-7));
        QCOMPARE(end->date(), QDate::currentDate());
        // The end date may not go before the start date. Moving the start from seven days ago to
        // today must therefore lift this lower limit to today as well.
        QCOMPARE(end->minimumDate(), start->date());
        start->setFocus();
        start->setDate(QDate::currentDate());
        QCOMPARE(end->minimumDate(), QDate::currentDate());

        const QStringList bottom{"export_PB", "print_PB", "clear_PB"};
        int lastX = -1;
        // Widget positions are settled only once the window is laid out and shown, so the
        // left-to-right order of the buttons is checked after this.
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        for (const QString &name : bottom) {
            auto *b = vtest::child<QPushButton>(&d, name.toLatin1().constData());
            QVERIFY(b->x() > lastX);
            lastX = b->x();
        }
        QCOMPARE(vtest::cutTexts(&d), QStringList());
        // A picture is saved only when the variable names a folder. A normal run writes none.
        if (!qEnvironmentVariableIsEmpty("VARDELLO_SHOT_DIR"))
            d.grab().save(qEnvironmentVariable("VARDELLO_SHOT_DIR") + "/eventlog.png");
        d.close();
    }

    // The user types an IP, the completion list is open, and one click on Query runs the search: the click
    // that closes the list also reaches the button.
    void queryWithOneClickOverCompletion()
    {
        // Eight rows give each address two: rows 1 and 5 belong to 10.0.0.2. The search must
        // therefore fill two table rows and leave the third blank.
        freshLog(todayRows(8));
        EventLogDialog d;
        d.show();
        d.activateWindow();
        // The completion list opens on typing into a field with keyboard focus, and that needs an
        // active window.
        QVERIFY(QTest::qWaitForWindowActive(&d));
        auto *from = vtest::child<QLineEdit>(&d, "ip_from_LE");
        auto *search = vtest::child<QPushButton>(&d, "search_PB");
        vtest::setText(&d, "ip_to_LE", "10.0.0.2");
        from->setFocus();
        QTest::keyClicks(from, "10.0.0.2");
        QWidget *list = from->completer()->popup();
        QTRY_VERIFY(list->isVisible());
        // The spy is connected before the click, so a click that is lost or delivered twice shows
        // in the count.
        QSignalSpy clicked(search, &QPushButton::clicked);
        const QPoint at = search->mapTo(&d, search->rect().center());
        // The click goes to the native window, not to the button. Sent to the button widget
        // directly, it would bypass the open popup, and the test would pass without proving
        // anything.
        QTest::mouseClick(d.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        QTRY_COMPARE(clicked.count(), 1);
        QVERIFY(!list->isVisible());
        QCOMPARE(tableRow(&d, 0).section('|', 2, 2), QString("10.0.0.2"));
        QCOMPARE(tableRow(&d, 1).section('|', 2, 2), QString("10.0.0.2"));
        QCOMPARE(tableRow(&d, 2), QString("|||"));
        // A click on empty space only closes the list.
        QTest::keyClick(from, Qt::Key_Backspace);
        // Backspace leaves "10.0.0.", which both known addresses start with, so the list opens
        // again.
        QTRY_VERIFY(list->isVisible());
        QTest::mouseClick(d.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 590));
        QTRY_VERIFY(!list->isVisible());
        // Leaves time for a late click to arrive. Without the wait, the count could still read 1
        // just before a second click came in.
        QTest::qWait(50);
        QCOMPARE(clicked.count(), 1);
    }

    void windowWithParent()
    {
        freshLog(todayRows(1));
        // Declared before the dialog, so it is destroyed after it. In the reverse order the parent
        // would delete a dialog that lives on the stack.
        QWidget owner;
        EventLogDialog owned(&owner);
        QVERIFY(owned.isWindow()); // a window of its own, not a child drawn inside its parent
        QVERIFY(owned.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    }

    void rejectedSearchThenClean()
    {
        QList<Row> rows = todayRows(40);
        // This row matches the address range but lies outside the default seven days, so neither
        // the search nor the clean may touch it.
        rows << Row{"2001-01-01 00:00:00", "10.0.0.2", "1"};
        freshLog(rows);
        EventLogDialog d;
        // Yes is the recorded answer to the question boxes, and it is what lets the clean below go
        // ahead.
        vtest::BoxRecorder boxes(QMessageBox::Yes);
        vtest::setText(&d, "ip_from_LE", "10.0.0.2");
        vtest::setText(&d, "ip_to_LE", "10.0.0.3");
        vtest::click(&d, "search_PB");
        QVERIFY(boxes.texts().isEmpty());
        const QString accepted = d.whereClause();
        // The values are bound to placeholders, so the clause holds no typed text. The event list
        // still stands at ALL and adds no condition.
        QCOMPARE(accepted, QString(" WHERE iphex >= ?  AND iphex <= ?  AND logtime >= ?  AND logtime <= ? "));
        QCOMPARE(::label(&d), QString("Page 1 of 2")); // 20 of the 40 rows of today

        const QStringList bad{"10.0.0.256", "0.1.2.3", "224.0.0.1", "192.168.1.007", "10.0.0.1 "};
        for (const QString &ip : bad) {
            vtest::setText(&d, "ip_from_LE", ip);
            vtest::click(&d, "search_PB");
        }
        vtest::setText(&d, "ip_from_LE", "10.0.0.9");
        vtest::click(&d, "search_PB"); // lower above upper
        QStringList expected;
        for (int i = 0; i < bad.size(); ++i)
            expected << "Warning|IP pattern is invalid!";
        expected << "Warning|Search condition error";
        QCOMPARE(boxes.texts(), expected);
        // A refused search must leave the last accepted clause in force, because Clean deletes by
        // that clause and the user still sees its rows.
        QCOMPARE(d.whereClause(), accepted);
        QCOMPARE(::label(&d), QString("Page 1 of 2"));

        // Drops the six warnings so far, so that the next check sees only the question asked by
        // Clean.
        boxes.clear();
        vtest::click(&d, "clear_PB");
        QCOMPARE(boxes.texts(),
                 QStringList{QString("Warning|Are you sure to remove the data which you searched\uFF1F")});
        QCOMPARE(boxes.boxes().at(0).buttons, QMessageBox::Yes | QMessageBox::No);
        // With No as the default, pressing Enter by habit deletes nothing.
        QCOMPARE(boxes.boxes().at(0).defaultButton, int(QMessageBox::No));
        QCOMPARE(eventCount(), 21); // the other 20 of today and the old 10.0.0.2 row
        // Times are stored as sortable text, so a plain comparison works. The 2020 limit leaves
        // out the row from 2001, which must survive.
        QCOMPARE(eventCount("WHERE ip IN ('10.0.0.2', '10.0.0.3') AND logtime >= '2020-01-01'"), 0);
        QCOMPARE(::label(&d), QString("Page 0 of 0"));
        QCOMPARE(tableRow(&d, 0), QString("|||"));
    }

    void badLogFiles_data()
    {
        QTest::addColumn<QString>("kind");
        // Tells whether the dialog builds its table at all. A file of zero bytes is a valid, empty
        // SQLite database, so it counts as usable, as does a database that merely lacks the Events
        // table.
        QTest::addColumn<bool>("widgets");
        QTest::newRow("missing") << "missing" << false;
        QTest::newRow("empty") << "empty" << true;
        QTest::newRow("not SQLite") << "text" << false;
        QTest::newRow("no Events table") << "other" << true;
    }
    void badLogFiles()
    {
        QFETCH(QString, kind);
        QFETCH(bool, widgets);
        freshLog({});
        QFile::remove(Globa::eventDbPath);
        if (kind == "empty" || kind == "text") {
            QFile f(Globa::eventDbPath);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // 100 lines of 17 bytes make 1700 bytes, well past the 100-byte SQLite header, so the
            // file is refused for its content and not for being short.
            if (kind == "text")
                f.write(QByteArray("no database here\n").repeated(100));
        } else if (kind == "other") {
            eventlogtest::python("import sqlite3,sys\nc=sqlite3.connect(sys.argv[1])\nc.execute('CREATE TABLE X(a)')\n"
                                 "c.commit()\n",
                                 {Globa::eventDbPath});
        }
        // Kept to prove that opening, searching and cleaning leave an unusable log byte for byte
        // as it was.
        const QByteArray before = vtest::readFile(Globa::eventDbPath);
        {
            // The inner block destroys the dialog before the checks below, since its working copy
            // has to be gone by then.
            EventLogDialog d;
            QCOMPARE(d.findChild<QTableWidget *>() != nullptr, widgets);
            if (widgets) {
                vtest::BoxRecorder boxes(QMessageBox::Yes);
                QCOMPARE(tableRow(&d, 0), QString("|||"));
                vtest::click(&d, "next_page_PB");
                vtest::click(&d, "last_page_PB");
                vtest::click(&d, "search_PB");
                vtest::click(&d, "clear_PB");
            }
        }
        // Opening a missing log must not create one, which SQLite does by default when it opens a
        // path for writing.
        QCOMPARE(QFileInfo::exists(Globa::eventDbPath), kind != "missing");
        QCOMPARE(vtest::readFile(Globa::eventDbPath), before);
        QVERIFY(!QFileInfo::exists(Globa::tmpDbPath));
    }

    void exportCsv()
    {
        // Of the 31 rows, addresses .1 to .3 get eight each and .4 gets seven. Only the upper
        // bound is set below, so 24 rows pass, and the row from 2001 falls out by date.
        QList<Row> rows = todayRows(31);
        rows << Row{"2001-01-01 00:00:00", "10.0.0.1", "1"};
        freshLog(rows);
        EventLogDialog d;
        vtest::setText(&d, "ip_to_LE", "10.0.0.3");
        vtest::click(&d, "search_PB");

        const QString path = vtest::tempRoot() + "/events.csv";
        // The old file is 25,000 bytes, far longer than the export. If the export did not truncate
        // it, the old tail would turn up as extra CSV rows.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray("old content that must go\n").repeated(1000));
        old.close();

        QString proposed;
        // Set up before the click, because the click does not return until the modal save dialog
        // has closed.
        vtest::ModalDriver<QFileDialog> save(logbrowsertest::saveAs(path, &proposed));
        vtest::BoxRecorder boxes;
        vtest::click(&d, "export_PB");
        QVERIFY(save.driven);
        QVERIFY2(QRegularExpression("EventLog_\\d{14}\\.csv$").match(proposed).hasMatch(), qPrintable(proposed));
        QCOMPARE(boxes.texts(), QStringList{"Vardello|Export finished!"});

        const QList<QStringList> csv = readCsv(path);
        QCOMPARE(csv.size(), 1 + 24); // header, then the 24 rows of today at 10.0.0.1..3
        QCOMPARE(csv.at(0), (QStringList{"Date/Time", "Device Name", "IP", "Event"}));
        // Checks the raw bytes too: plain titles carry no quotes, and the line ends in a bare line
        // feed.
        QCOMPARE(vtest::readFile(path).split('\n').at(0), QByteArray("Date/Time,Device Name,IP,Event"));
        int named = 0;
        for (int i = 1; i < csv.size(); ++i) {
            QCOMPARE(csv.at(i).size(), 4);
            // Past the last row, value() yields an empty string, and any text compares as greater
            // or equal, so the final row passes without a special case.
            QVERIFY(csv.at(i).at(0) >= csv.value(i + 1).value(0)); // newest first
            if (csv.at(i).at(2) == "10.0.0.1") {
                QCOMPARE(csv.at(i).at(1), QString("UPS, hall \"A\""));
                ++named;
            }
            if (csv.at(i).at(2) == "10.0.0.3")
                QCOMPARE(csv.at(i).at(1), QString());
        }
        QCOMPARE(named, 8);
        // The first row as the table shows it.
        QCOMPARE(csv.at(1).join('|'), tableRow(&d, 0));
    }

    void exportFailures_data()
    {
        QTest::addColumn<QString>("target");
        // A folder cannot be opened for writing as a file, and /proc accepts no new files even
        // from root, so both cases fail whoever runs the test.
        QTest::newRow("a folder") << vtest::tempRoot();
        QTest::newRow("read-only place") << "/proc/vardello-events.csv";
    }
    void exportFailures()
    {
        QFETCH(QString, target);
        freshLog(todayRows(3));
        EventLogDialog d;
        // QFileDialog makes done() protected, so the call goes through the QDialog base to end the
        // dialog as accepted.
        vtest::ModalDriver<QFileDialog> save([&](QFileDialog *dialog) {
            dialog->selectFile(target);
            // Straight to the answer: the dialog itself would open a folder instead of returning it.
            static_cast<QDialog *>(dialog)->done(QDialog::Accepted);
        });
        vtest::BoxRecorder boxes;
        vtest::click(&d, "export_PB");
        QVERIFY(save.driven);
        // One box in total means that the failure is reported once and no success message follows
        // it.
        QCOMPARE(boxes.boxes().size(), 1);
        QCOMPARE(boxes.boxes().at(0).title, QString("File open failed"));
        QVERIFY(!boxes.boxes().at(0).text.isEmpty());
        QCOMPARE(boxes.boxes().at(0).icon, QMessageBox::Critical);
    }

    void exportCancelled()
    {
        freshLog(todayRows(3));
        EventLogDialog d;
        vtest::ModalDriver<QFileDialog> save([](QFileDialog *dialog) { static_cast<QDialog *>(dialog)->reject(); });
        vtest::BoxRecorder boxes;
        vtest::click(&d, "export_PB");
        QVERIFY(save.driven);
        QVERIFY(boxes.texts().isEmpty());
    }

    void printToPdf()
    {
        QList<Row> rows = todayRows(20);
        // The newest row of the day, so it is sure to be on the first page, the one that gets
        // printed. It brings in the name with markup characters and a Cancel text.
        rows << Row{kToday + " 23:59:59", "10.0.0.2", "205"};
        freshLog(rows);
        EventLogDialog d;
        const QString pdf = vtest::tempRoot() + "/events.pdf";
        // A PDF left by an earlier run would satisfy the size check below.
        QFile::remove(pdf);
        Qt::WindowFlags flags;
        QString style;
        QStringList printers;
        // The dialog is gone once the click returns, so its flags, style and printer list are
        // copied out while it is open.
        vtest::ModalDriver<QPrintDialog> print([&](QPrintDialog *dialog) {
            flags = dialog->windowFlags();
            style = dialog->styleSheet();
            auto *choice = vtest::child<QComboBox>(dialog, "printers");
            printers = vtest::comboTexts(choice);
            choice->setCurrentIndex(choice->findText("Print to File (PDF)"));
            vtest::child<QLineEdit>(dialog, "filename")->setText(pdf);
            dialog->accept();
        });
        vtest::click(&d, "print_PB");
        QVERIFY(print.driven);
        QVERIFY2(printers.contains("Print to File (PDF)"), qPrintable(printers.join(',')));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
        QCOMPARE(style, QString("background-color: rgb(205, 240, 255);"));
        QVERIFY(QFileInfo(pdf).size() > 0);

        // The "-" sends the text to standard output. simplified() folds line breaks and runs of
        // spaces, so a text wrapped inside a cell still matches.
        const QString text = run("pdftotext", {pdf, "-"}).simplified();
        for (const char *title : {"Date/Time", "Device Name", "IP", "Event"})
            QVERIFY2(text.contains(title), qPrintable(text));
        QVERIFY2(text.contains("<UPS-1> & co"), qPrintable(text));
        QVERIFY2(text.contains("[" + Globa::alarmNames.at(5) + "] Cancel"), qPrintable(text));
        QVERIFY(text.contains(kToday + " 23:59:59"));
        // The log has 21 rows of today, but a page shows 15. The date must therefore appear 15
        // times and nowhere else, such as in a heading.
        QCOMPARE(text.count(kToday), 15); // the page on display, not the log
        QVERIFY(QRegularExpression("Title:\\s+EventLog_\\d{14}").match(run("pdfinfo", {pdf})).hasMatch());

        // Cancelled: nothing printed.
        QFile::remove(pdf);
        vtest::ModalDriver<QPrintDialog> cancel([](QPrintDialog *dialog) { dialog->reject(); });
        vtest::click(&d, "print_PB");
        QVERIFY(cancel.driven);
        QVERIFY(!QFileInfo::exists(pdf));
    }

    void browseAndCleanUnderWrites()
    {
        freshLog({});
        eventlogtest::writeManyEvents(Globa::eventDbPath, 100000, kToday + " 23:00:00");
        // Counted from the log before the cleaning starts, so the final check needs no knowledge
        // of how the fixture spreads addresses and dates.
        const int toGo = eventCount("WHERE ip IN ('10.0.0.1', '10.0.0.2', '10.0.0.3') AND logtime >= '"
                                    + QDate::currentDate().addDays(-7).toString("yyyy-MM-dd") + "'");
        // Guards the test itself: with few or no matching rows, the cleaning would prove little.
        QVERIFY(toGo > 1000);
        eventlogtest::SteadyWriter writer(Globa::eventDbPath);
        writer.start();
        // Gives the writer time to get going, so that even the first dialog opens while rows are
        // coming in.
        QTest::qWait(50);
        for (int i = 0; i < 3; ++i) {
            EventLogDialog d;
            // The dialog works on its own copy of the log, taken while the writer is busy. A
            // half-written page caught in that copy would show up here as something other than
            // "ok".
            QCOMPARE(eventlogtest::pyRows(Globa::tmpDbPath, "PRAGMA integrity_check"), QStringList{"ok"});
            vtest::BoxRecorder boxes(QMessageBox::Yes);
            // Pass i narrows both bounds to one address, so the three passes together remove .1,
            // .2 and .3.
            vtest::setText(&d, "ip_from_LE", QString("10.0.0.%1").arg(i + 1));
            vtest::setText(&d, "ip_to_LE", QString("10.0.0.%1").arg(i + 1));
            vtest::click(&d, "search_PB");
            vtest::click(&d, "clear_PB");
            QCOMPARE(eventlogtest::pyRows(Globa::tmpDbPath, "PRAGMA integrity_check"), QStringList{"ok"});
        }
        writer.stop = true;
        // The counters are final only once the thread has ended, so the stop flag and this wait
        // come before they are read.
        writer.wait();
        // Copying and cleaning must not hold the log so long that another program's insert fails.
        QCOMPARE(writer.failed.load(), 0);
        // Each row the writer counts as written must still be there: the cleaning may neither
        // delete one nor overwrite the log with an older copy.
        QCOMPARE(eventCount("WHERE ip = '172.16.0.1'"), writer.written.load());
        // Exactly the searched rows went: 10.0.0.1..3 within the last 7 days.
        QCOMPARE(eventCount("WHERE ip LIKE '10.0.0.%'"), 100000 - toGo);
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included after it, at the end.
VARDELLO_TEST_MAIN(TestEventLogDialog)
#include "tst_eventlogdialog.moc"
