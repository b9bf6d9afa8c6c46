// The data log browser offscreen: the device list, the first view, Query and Clean with their messages,
// Clean tied to the queried device, bad history files, battery words, the header state, CSV export
// through the real save dialog and printing through the real print dialog into a PDF.

#include "boxtest.h"
#include "core/state/globa.h"
#include "datalogfixture.h"
#include "datastorepass.h"
#include "devices/devicelist/devicestore.h"
#include "dialogs/textfit.h"
#include "events/datalogdialog.h"
#include "events/datastorethread.h"
#include "logbrowsertest.h"
#include "storetest.h"
#include "testsupport.h"

#include <QComboBox>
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
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

namespace {

// Both dates are taken once, when the program starts, and are shared by the stored rows and the
// expected texts, so a run has to stay within one calendar day. The year-first form makes text
// order equal date order.
const QString kToday = QDate::currentDate().toString("yyyy-MM-dd");
// Thirty days back lies outside the seven days the dialog's date fields start with, so these rows
// show in the first view and drop out of a query made with the untouched dates.
const QString kOld = QDate::currentDate().addDays(-30).toString("yyyy-MM-dd");

QTableWidget *table(QWidget *d)
{
    return vtest::child<QTableWidget>(d, "log_table");
}

// A cell without an item gives an empty string, so comparing with QString() proves that nothing is
// shown there but does not tell a missing item from an empty one.
QString cell(QWidget *d, int r, int c)
{
    QTableWidgetItem *item = table(d)->item(r, c);
    return item ? item->text() : QString();
}

// Asks DeviceStore for the path instead of building it, so the rows land in the file the device's
// address stands for there.
QString history(const QString &ip)
{
    return DeviceStore::historyFilePath(ip);
}

using datalogtest::times;
using eventlogtest::readCsv;
using eventlogtest::run;
using logbrowsertest::label;

} // namespace

// Each test writes history files first and then opens a real DataLogDialog, because the first view
// is loaded on construction. Widgets are found by object name and driven by clicks, and a
// BoxRecorder or ModalDriver has to exist before the click that opens a box or dialog. Results are
// read from the table, from the page label and from the history files themselves. The Globa
// settings outlive a dialog, so tests that depend on them set them again.
class TestDataLogDialog : public QObject
{
    Q_OBJECT

private:
    // Devices 10.0.0.1 (id 1, "hall A") and 10.0.0.2 (id 2, "hall B"); each history holds 20 rows a
    // month old and 5 of today, the newest of today at 23:59:59.
    void twoDevices()
    {
        // Has to come first, since the settings, devices and files below are added to the state it
        // leaves.
        devtest::freshData();
        Globa::curUserPower = 3;
        Globa::language = 0;
        // The header state is global and survives the dialog that saved it. Without this, column
        // widths from an earlier test would appear in the next one.
        Globa::dataLogHeaderState.clear();
        // Id 2 is added before id 1 so that the expected order in the device list can come from
        // sorting by id and not from the order of adding.
        Globa::addDev(eventlogtest::device(2, "10.0.0.2", "hall B"));
        Globa::addDev(eventlogtest::device(1, "10.0.0.1", "hall A"));
        for (const QString ip : {"10.0.0.1", "10.0.0.2"}) {
            // The last argument numbers the rows, and the number shows up in column 1: the old
            // rows are 0 to 19 in battery state 2, today's rows are 20 to 24 in state 3.
            datalogtest::writeRows(history(ip), times(kOld, 20), "2", 0);
            // The extra time makes the fifth row of today and gets number 24. It lies at the last
            // second of the day, so a query whose end date stopped at midnight would lose it.
            datalogtest::writeRows(history(ip), times(kToday, 4) << kToday + " 23:59:59", "3", 20);
        }
    }

private slots:
    void firstViewAndLayout_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("unit");
        // The two languages differ in the degree sign: the first uses a degree character followed
        // by a C, the second one combined character. Other titles stay the same, so both rows
        // share one list of expected headers.
        QTest::newRow("English") << 0 << QString("\u00B0C");
        QTest::newRow("language 1") << 1 << QString("\u2103");
    }
    void firstViewAndLayout()
    {
        QFETCH(int, language);
        QFETCH(QString, unit);
        twoDevices();
        // Set after twoDevices(), which puts the language back to 0, and before the dialog is
        // built, as the headers are read without any later change of language.
        Globa::language = language;
        DataLogDialog d;
        QCOMPARE(d.objectName(), QString("DataLogDialog"));
        QCOMPARE(d.size(), QSize(800, 600));
        QCOMPARE(d.windowTitle(), QString("Data Log"));
        QCOMPARE(vtest::child<QLabel>(&d, "title_label")->text(), QString("Data Log"));

        // Every device in id order; the first is chosen and named.
        auto *devices = vtest::child<QComboBox>(&d, "cob_ip_search");
        QCOMPARE(vtest::comboTexts(devices), (QStringList{"10.0.0.1", "10.0.0.2"}));
        auto *name = vtest::child<QLineEdit>(&d, "device_name_LE");
        QCOMPARE(name->text(), QString("hall A"));
        QVERIFY(!name->isEnabled());
        QCOMPARE(name->contextMenuPolicy(), Qt::NoContextMenu);

        // All 25 rows of the first device, newest first, though the dates show the last week.
        QCOMPARE(label(&d), QString("Page 1 of 2"));
        QCOMPARE(cell(&d, 0, 0), kToday + " 23:59:59");
        // Row numbers count down from the newest: 25 rows at 15 a page put number 24 in table row
        // 0 and number 24 - 14 = 10 in table row 14.
        QCOMPARE(cell(&d, 0, 1), QString("24"));
        QCOMPARE(cell(&d, 14, 1), QString("10"));
        QCOMPARE(cell(&d, 0, 11), QString("batteryLow"));
        // Table rows 0 to 4 hold today's numbers 24 to 20. Row 5 is number 19, the first of the
        // old ones, so the battery word changes here.
        QCOMPARE(cell(&d, 5, 11), QString("batteryNormal"));
        QCOMPARE(cell(&d, 0, 3), QString("230/231/232"));
        QCOMPARE(cell(&d, 0, 15), QString("0/0"));
        vtest::click(&d, "next_page_PB");
        QCOMPARE(label(&d), QString("Page 2 of 2"));
        // The second page takes the remaining ten rows, numbers 9 down to 0. Row 10 must be blank,
        // which also shows that the first page's texts were cleared, as the table keeps its 15
        // rows.
        QCOMPARE(cell(&d, 9, 1), QString("0"));
        QCOMPARE(cell(&d, 10, 0), QString());

        auto *t = table(&d);
        QCOMPARE(t->rowCount(), 15);
        QCOMPARE(t->columnCount(), 16);
        QStringList titles;
        for (int c = 0; c < 16; ++c)
            titles << t->horizontalHeaderItem(c)->text();
        QCOMPARE(titles, (QStringList{"Date/Time", "Input Voltage(V)", "Input Frequency(Hz)", "Output Voltage(V)",
                                      "Output Frequency(Hz)", "Load(%)", "Bypass Voltage(V)", "Bypass Frequency(Hz)",
                                      "Battery Voltage(V)", "Battery Current(A)", "Battery Temp(" + unit + ")",
                                      "Battery State", "Environment1(" + unit + "/%)", "Environment2(" + unit + "/%)",
                                      "Environment3(" + unit + "/%)", "Environment4(" + unit + "/%)"}));
        QCOMPARE(t->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
        QVERIFY(!t->horizontalHeader()->stretchLastSection());
        QCOMPARE(t->columnWidth(0), 150);
        for (int c = 1; c < 16; ++c)
            QCOMPARE(t->columnWidth(c), 165);

        QCOMPARE(vtest::child<QDateEdit>(&d, "start_date_DE")->width(), 304);
        QCOMPARE(vtest::child<QDateEdit>(&d, "end_date_DE")->width(), 304);
        QCOMPARE(vtest::child<QDateEdit>(&d, "start_date_DE")->date(), QDate::currentDate().addDays(-7));

        auto *search = vtest::child<QPushButton>(&d, "search_PB");
        QGridLayout *grid = nullptr;
        // indexOf() gives -1 for a layout that does not hold the button directly, so this picks
        // the grid the button sits in among all grids of the dialog.
        for (QGridLayout *g : d.findChildren<QGridLayout *>())
            if (g->indexOf(search) >= 0)
                grid = g;
        QVERIFY(grid);
        QCOMPARE(grid->sizeConstraint(), QLayout::SetFixedSize);
        int row, col, rows, cols;
        grid->getItemPosition(grid->indexOf(search), &row, &col, &rows, &cols);
        // The order is row, column, row span, column span: the button starts at row 1, column 5
        // and covers two rows and two columns.
        QCOMPARE(QList<int>({row, col, rows, cols}), QList<int>({1, 5, 2, 2}));
        grid->getItemPosition(grid->indexOf(devices), &row, &col, &rows, &cols);
        QCOMPARE(QList<int>({row, col}), QList<int>({1, 1}));

        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // The texts are joined so that a failure prints which ones are cut. The window has to be
        // exposed before this, since the sizes are final only once the layout has been applied.
        QCOMPARE(vtest::cutTexts(&d).join(" | "), QString());
        // With the variable set, each language leaves its own picture, datalog0.png and
        // datalog1.png. Without it nothing is saved.
        if (!qEnvironmentVariableIsEmpty("VARDELLO_SHOT_DIR"))
            d.grab().save(qEnvironmentVariable("VARDELLO_SHOT_DIR") + QString("/datalog%1.png").arg(language));
        d.close();
    }

    // A name longer than its field (from an import) shows its beginning, elided, with the whole name as
    // tool tip; one that fits shows whole, without a tool tip.
    void longDeviceName()
    {
        devtest::freshData();
        const QString name = QStringLiteral("Rack 12 in Hall UPS 7 (renamed by import)");
        Globa::addDev(eventlogtest::device(1, "10.0.0.1", name));
        Globa::addDev(eventlogtest::device(2, "10.0.0.2", "hall B"));
        DataLogDialog d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // The lookup goes by the base class, and the cast gives null if the dialog used a plain
        // line edit. Only the derived class tells the shown text apart from the whole text.
        auto *field = qobject_cast<ElidingLineEdit *>(vtest::child<QLineEdit>(&d, "device_name_LE"));
        QVERIFY(field);
        QCOMPARE(field->text(), name);
        const QString shown = field->shownText();
        // The last character must be the ellipsis, and what stands before it must be the beginning
        // of the name, as with "Rack 12 in" followed by the dots.
        QVERIFY2(shown.endsWith(QChar(0x2026)) && name.startsWith(shown.chopped(1)), qPrintable(shown));
        // Every text starts with an empty one, so a lone ellipsis would pass the check above. This
        // asks for a useful length.
        QVERIFY(shown.size() > 10);
        QCOMPARE(field->toolTip(), name);
        // Going on to a short name shows that the elision and the tool tip are worked out anew for
        // each text and do not stay behind.
        vtest::choose(vtest::child<QComboBox>(&d, "cob_ip_search"), 1);
        QCOMPARE(field->shownText(), QString("hall B"));
        QCOMPARE(field->toolTip(), QString());
    }

    void batteryStates_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << "" << "unknown";
        QTest::newRow("not a number") << "abc" << "unknown";
        QTest::newRow("1") << "1" << "unknown";
        QTest::newRow("2") << "2" << "batteryNormal";
        QTest::newRow("3") << "3" << "batteryLow";
        QTest::newRow("4") << "4" << "batteryDepleted";
        QTest::newRow("99") << "99" << "unknown";
    }
    // Each stored text goes two ways, through a history file into column 11 and straight into
    // batteryStateWord(), and both must give the same word. Texts that are no number and codes
    // other than 2, 3 and 4 end as "unknown".
    void batteryStates()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        devtest::freshData();
        Globa::addDev(eventlogtest::device(1, "10.0.0.1", "hall A"));
        datalogtest::writeRows(history("10.0.0.1"), times(kToday, 1), stored);
        DataLogDialog d;
        QCOMPARE(cell(&d, 0, 11), shown);
        QCOMPARE(DataLogDialog::batteryStateWord(stored), shown);
    }

    // Choosing a device changes the name field at once, while the rows and currentDevice() stay
    // with the device last loaded until Query is pressed.
    void deviceChoiceQueriesNothing()
    {
        twoDevices();
        DataLogDialog d;
        vtest::choose(vtest::child<QComboBox>(&d, "cob_ip_search"), 1);
        QCOMPARE(vtest::child<QLineEdit>(&d, "device_name_LE")->text(), QString("hall B"));
        QCOMPARE(label(&d), QString("Page 1 of 2"));
        QCOMPARE(d.currentDevice(), QString("10.0.0.1"));
    }

    void queryAppliesDatesThroughToday()
    {
        twoDevices();
        // This row is stored after the others but carries the earliest time of today, so it tests
        // the lower date limit and the sort order together.
        datalogtest::writeRows(history("10.0.0.2"), {kToday + " 00:00:00"}, "4", 100);
        DataLogDialog d;
        vtest::BoxRecorder boxes;
        vtest::choose(vtest::child<QComboBox>(&d, "cob_ip_search"), 1);
        vtest::click(&d, "search_PB");
        QVERIFY(boxes.texts().isEmpty());
        QCOMPARE(d.currentDevice(), QString("10.0.0.2"));
        // Both limits are inclusive and bound as parameters. That takes in 00:00:00 as well as
        // 23:59:59 of today.
        QCOMPARE(d.whereClause(), QString(" WHERE logtime >= ?  AND logtime <= ? "));
        // Today's 6 rows, the last stored at 23:59:59; none of a month ago.
        QCOMPARE(label(&d), QString("Page 1 of 1"));
        // Number 100 comes first although its time is the earliest: the view is ordered by when
        // rows were stored, last one first, and not by logtime.
        QCOMPARE(cell(&d, 0, 1), QString("100"));
        QCOMPARE(cell(&d, 1, 0), kToday + " 23:59:59");
        QCOMPARE(cell(&d, 5, 0), kToday + " 10:00:00");
        QCOMPARE(cell(&d, 6, 0), QString());
    }

    void deviceMessages_data()
    {
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("box");
        // An empty address stands for a list without devices. The other rows have one device
        // without a history file, either because none was written or because the address text
        // names no file.
        QTest::newRow("no devices, Query") << "" << "search_PB" << "Warning|Please select a device";
        QTest::newRow("no devices, Clean") << "" << "clear_PB" << "Warning|Please select a device";
        QTest::newRow("no file, Query") << "10.0.0.9" << "search_PB" << "Warning|Empty data";
        QTest::newRow("no file, Clean") << "10.0.0.9" << "clear_PB" << "Warning|Empty data";
        QTest::newRow("not an address, Query") << "../x" << "search_PB" << "Warning|Empty data";
        QTest::newRow("not an address, Clean") << "../x" << "clear_PB" << "Warning|Empty data";
    }
    void deviceMessages()
    {
        QFETCH(QString, ip);
        QFETCH(QString, button);
        QFETCH(QString, box);
        devtest::freshData();
        Globa::curUserPower = 3;
        if (!ip.isEmpty())
            Globa::addDev(eventlogtest::device(1, ip, "lonely"));
        // A copy left by an earlier browser must not show as this device's rows.
        datalogtest::writeRows(Globa::tmpDbPath, times(kToday, 3));
        // Taken before the dialog opens, so that any file made by opening it or by either button
        // shows up as a difference at the end.
        const QStringList before = QDir(Globa::dataLogDir).entryList(QDir::Files);
        {
            DataLogDialog d;
            QCOMPARE(vtest::comboTexts(vtest::child<QComboBox>(&d, "cob_ip_search")),
                     ip.isEmpty() ? QStringList() : QStringList{ip});
            QCOMPARE(label(&d), QString());
            QCOMPARE(vtest::child<QComboBox>(&d, "current_page_CB")->count(), 0);
            QCOMPARE(cell(&d, 0, 0), QString());
            // Every box is answered with Yes. If Clean asked for confirmation here, the question
            // would be recorded as a second text and the comparison below would fail.
            vtest::BoxRecorder boxes(QMessageBox::Yes);
            vtest::click(&d, button.toLatin1().constData());
            QCOMPARE(boxes.texts(), QStringList{box});
            QCOMPARE(d.whereClause(), QString());
            // An empty label means that nothing was loaded. A loaded but empty result reads "Page
            // 0 of 0" instead.
            QCOMPARE(label(&d), QString());
        }
        // Nothing made, inside the data log folder or beside it.
        QCOMPARE(QDir(Globa::dataLogDir).entryList(QDir::Files), before);
        QVERIFY(!QFileInfo::exists(Globa::dataLogDir + "../x.db"));
        // The dialog is destroyed at the end of the block above, so by now the stale copy written
        // before it must be gone too.
        QVERIFY(!QFileInfo::exists(Globa::tmpDbPath));
    }

    void badHistoryFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("empty") << "empty";
        QTest::newRow("not SQLite") << "text";
        QTest::newRow("no Data table") << "other";
    }
    // The file exists but cannot supply rows. The dialog must open with an empty table, survive
    // paging, Query and Clean, and leave the file as it was.
    void badHistoryFiles()
    {
        QFETCH(QString, kind);
        devtest::freshData();
        Globa::curUserPower = 3;
        Globa::addDev(eventlogtest::device(1, "10.0.0.1", "hall A"));
        const QString path = history("10.0.0.1");
        if (kind == "other") {
            eventlogtest::python("import sqlite3,sys\nc=sqlite3.connect(sys.argv[1])\nc.execute('CREATE TABLE X(a)')\n"
                                 "c.commit()\n",
                                 {path});
        } else {
            // Opening for writing creates the file, which is all the "empty" case needs. The text
            // case writes 1700 bytes, well beyond the 100 bytes of an SQLite header.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            if (kind == "text")
                f.write(QByteArray("no database here\n").repeated(100));
        }
        const QByteArray before = vtest::readFile(path);
        {
            DataLogDialog d;
            QVERIFY(d.findChild<QTableWidget *>());
            QCOMPARE(cell(&d, 0, 0), QString());
            vtest::BoxRecorder boxes(QMessageBox::Yes);
            vtest::click(&d, "next_page_PB");
            vtest::click(&d, "last_page_PB");
            vtest::click(&d, "search_PB");
            vtest::click(&d, "clear_PB");
            QCOMPARE(cell(&d, 0, 0), QString());
            // "Empty data" belongs to a history file that does not exist. Other boxes are allowed
            // here, since the file is there.
            QVERIFY(!boxes.texts().contains("Warning|Empty data"));
        }
        // Compared byte for byte after the dialog is gone, so a table or header added on the way
        // out would be noticed.
        QCOMPARE(vtest::readFile(path), before);
    }

    // Before any Query there is no date limit, so Clean takes all 25 rows of the first device,
    // including those older than the dates on display.
    void cleanBeforeQueryEmptiesTheFile()
    {
        twoDevices();
        DataLogDialog d;
        vtest::BoxRecorder boxes(QMessageBox::Yes);
        vtest::click(&d, "clear_PB");
        QCOMPARE(boxes.texts(),
                 QStringList{QString("Warning|Are you sure to remove the data which you searched\uFF1F")});
        // No is the default button, so pressing Enter by habit deletes nothing.
        QCOMPARE(boxes.boxes().at(0).defaultButton, int(QMessageBox::No));
        QCOMPARE(datalogtest::rowCount(history("10.0.0.1")), 0);
        QCOMPARE(datalogtest::rowCount(history("10.0.0.2")), 25);
        QCOMPARE(label(&d), QString("Page 0 of 0"));
        QCOMPARE(cell(&d, 0, 0), QString());
    }

    void cleanStaysWithTheQueriedDevice()
    {
        twoDevices();
        DataLogDialog d;
        vtest::BoxRecorder boxes(QMessageBox::Yes);
        vtest::click(&d, "search_PB"); // 10.0.0.1, the last week
        vtest::choose(vtest::child<QComboBox>(&d, "cob_ip_search"), 1);
        // Clean acts on the rows that were queried, device and dates alike, and not on the device
        // now chosen in the list.
        vtest::click(&d, "clear_PB");
        QCOMPARE(boxes.texts().size(), 1);
        QCOMPARE(datalogtest::rowCount(history("10.0.0.1")), 20); // today's 5 gone, the old 20 kept
        QCOMPARE(datalogtest::rowCount(history("10.0.0.1"), "WHERE logtime >= '" + kToday + "'"), 0);
        QCOMPARE(datalogtest::rowCount(history("10.0.0.2")), 25);
        QCOMPARE(d.currentDevice(), QString("10.0.0.1"));
        // The view repeats the query after cleaning. The 20 old rows are still in the file but lie
        // outside the queried week, so no page is left.
        QCOMPARE(label(&d), QString("Page 0 of 0"));
    }

    void headerStateKept()
    {
        twoDevices();
        {
            DataLogDialog d;
            // The state is saved as the dialog goes out of scope. The next dialog must take over
            // the changed width and leave the neighbouring column at its default.
            table(&d)->horizontalHeader()->resizeSection(3, 222);
        }
        QVERIFY(!Globa::dataLogHeaderState.isEmpty());
        DataLogDialog again;
        QCOMPARE(table(&again)->columnWidth(3), 222);
        QCOMPARE(table(&again)->columnWidth(4), 165);
    }

    // Query a day a month back and Clean it, again and again, while the data store's passes write
    // today's rows into the same file: the day goes, every written row stays, the copies stay sound.
    void cleanWhileTheStoreWrites()
    {
        devtest::freshData();
        Globa::curUserPower = 3;
        auto rec = devtest::makeRecord(1, "10.0.0.1");
        // The store writes a row just for devices that are online and whose UPS answers. Without
        // these two flags no pass would write and the waits below would run out.
        rec->online = 1;
        rec->upsCommOk = 1;
        rec->inputPhases = 1;
        Globa::addDev(rec);
        const QString path = history("10.0.0.1");
        // One row a minute, as the 1440 rows counted for a single day below show, so 20000 rows
        // reach back almost 14 days and include the day that is cleaned.
        datalogtest::writeManyRows(path, 20000, kToday + " 00:00:00");

        dataStoreThread store;
        int written = 0;
        // With this object as context the lambda runs in the test's thread, so the plain counter
        // needs no lock. Counts sent from another thread arrive when the event loop turns.
        connect(&store, &dataStoreThread::passFinished, this, [&written](int rows, int) { written += rows; });
        QTimer ticks;
        connect(&ticks, &QTimer::timeout, &store, &dataStoreThread::timeOut);
        ticks.start(2);

        const QDate day = QDate::currentDate().addDays(-3);
        const QString dayText = day.toString("yyyy-MM-dd");
        const int before = datalogtest::rowCount(path);
        const int ofTheDay = datalogtest::rowCount(path, "WHERE logtime LIKE '" + dayText + "%'");
        QVERIFY(ofTheDay == 1440);
        for (int i = 0; i < 3; ++i) {
            const int writtenBefore = written;
            DataLogDialog d;
            // The working copy was taken while passes may have been writing. A copy caught halfway
            // through a write would fail this check.
            QCOMPARE(eventlogtest::pyRows(Globa::tmpDbPath, "PRAGMA integrity_check"), QStringList{"ok"});
            vtest::BoxRecorder boxes(QMessageBox::Yes);
            vtest::child<QDateEdit>(&d, "start_date_DE")->setDate(day);
            vtest::child<QDateEdit>(&d, "end_date_DE")->setDate(day);
            vtest::click(&d, "search_PB");
            // 1440 rows at 15 a page make 96 pages. From the second round on the day has already
            // been cleaned, so the query finds nothing.
            QCOMPARE(label(&d), i == 0 ? QString("Page 1 of 96") : QString("Page 0 of 0"));
            vtest::click(&d, "clear_PB");
            QCOMPARE(label(&d), QString("Page 0 of 0"));
            QCOMPARE(eventlogtest::pyRows(Globa::tmpDbPath, "PRAGMA integrity_check"), QStringList{"ok"});
            // However slow the machine, a pass ends between one round and the next.
            QVERIFY(QTest::qWaitFor([&] { return written > writtenBefore; }, 60000));
        }
        ticks.stop();
        QVERIFY(vtest::runDataStorePass(store).finished);
        // Each of the three rounds waited for at least one more row and the last pass adds
        // another, so fewer than four would mean that writing had stalled.
        QVERIFY(written > 3);
        QCOMPARE(datalogtest::rowCount(path, "WHERE logtime LIKE '" + dayText + "%'"), 0);
        // A pass still under way when the ticks stopped is counted once its end is told.
        QTRY_COMPARE_WITH_TIMEOUT(datalogtest::rowCount(path), before - ofTheDay + written, 60000);
    }

    void exportCsv()
    {
        twoDevices();
        DataLogDialog d;
        vtest::click(&d, "search_PB"); // 10.0.0.1: today's 5 rows
        // The choice moves on after the query, so a file name or rows taken from the list instead
        // of the loaded data would show.
        vtest::choose(vtest::child<QComboBox>(&d, "cob_ip_search"), 1);

        const QString path = vtest::tempRoot() + "/data.csv";
        // Removes a leftover of an earlier run, so that the file read below can only come from
        // this export.
        QFile::remove(path);
        QString proposed;
        // The driver has to be ready before the click, because the click does not return until the
        // save dialog is closed.
        vtest::ModalDriver<QFileDialog> save(logbrowsertest::saveAs(path, &proposed));
        vtest::BoxRecorder boxes;
        vtest::click(&d, "export_PB");
        QVERIFY(save.driven);
        // Named after the device whose rows it holds.
        QVERIFY2(QRegularExpression("DateLog_10\\.0\\.0\\.1_\\d{14}\\.csv$").match(proposed).hasMatch(),
                 qPrintable(proposed));
        QCOMPARE(boxes.texts(), QStringList{"Vardello|Export finished!"});

        const QByteArray header = vtest::readFile(path).split('\n').at(0);
        // The literal is split after B0 because a C directly behind it would be read as another
        // hex digit.
        QVERIFY2(header.startsWith("Date/Time,Input Voltage(V),") && header.endsWith("Environment4(\xC2\xB0" "C/%),"),
                 header.constData());
        const QList<QStringList> csv = readCsv(path);
        QCOMPARE(csv.size(), 1 + 5);
        // The header line ends with a comma, so its 16 titles read as 17 fields with an empty last
        // one. The data lines have no such comma and give 16.
        QCOMPARE(csv.at(0).size(), 17);
        QCOMPARE(csv.at(0).at(16), QString());
        for (int i = 1; i < csv.size(); ++i)
            QCOMPARE(csv.at(i).size(), 16);
        QCOMPARE(csv.at(1).at(0), kToday + " 23:59:59");
        QCOMPARE(csv.at(1).at(3), QString("230/231/232")); // slashes need no quotes
        QCOMPARE(csv.at(1).at(11), QString("batteryLow"));
        // Rows are exported newest first, 24 down to 20, so the fifth data line holds number 20.
        QCOMPARE(csv.at(5).at(1), QString("20"));
    }

    void printToPdf()
    {
        twoDevices();
        DataLogDialog d;
        vtest::choose(vtest::child<QComboBox>(&d, "cob_ip_search"), 1);
        const QString pdf = vtest::tempRoot() + "/data.pdf";
        QFile::remove(pdf);
        vtest::ModalDriver<QPrintDialog> print([&](QPrintDialog *dialog) {
            // These are the widgets of Qt's own print dialog, found by their object names.
            // Printing to a file needs no printer on the machine.
            auto *choice = vtest::child<QComboBox>(dialog, "printers");
            choice->setCurrentIndex(choice->findText("Print to File (PDF)"));
            vtest::child<QLineEdit>(dialog, "filename")->setText(pdf);
            dialog->accept();
        });
        vtest::click(&d, "print_PB");
        QVERIFY(print.driven);
        QVERIFY(QFileInfo(pdf).size() > 0);
        // The 6 % columns wrap their words, so the checks look at pieces that survive the wrapping.
        const QString text = run("pdftotext", {pdf, "-"}).simplified();
        for (const char *piece : {"Date/", "Batt", "Envi", "Volt"})
            QVERIFY2(text.contains(piece), qPrintable(text));
        // The first page has 15 rows, 5 low and 10 normal. The lower-case piece leaves out the
        // column titles, which begin with a capital B.
        QCOMPARE(text.count("batt"), 15); // the page on display, one state a row
        QCOMPARE(text.count("eryL"), 5);  // today's rows, battery low
        QCOMPARE(text.count("Nor"), 10);  // ten of the month-old rows, battery normal
        // The start of the newest row: number 24 as input voltage, 50 as input frequency and the
        // first of the three output voltages.
        QVERIFY2(text.contains(" 24 50 230"), qPrintable(text));
        // The title names the first device although the second one is chosen, because no query was
        // made and the page still shows the first device's rows.
        QVERIFY(QRegularExpression("Title:\\s+DateLog_10\\.0\\.0\\.1_\\d{14}").match(run("pdfinfo", {pdf})).hasMatch());
    }
};

VARDELLO_TEST_MAIN(TestDataLogDialog)
#include "tst_datalogdialog.moc"
