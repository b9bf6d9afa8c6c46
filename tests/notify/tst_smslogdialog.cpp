// The SMS log browser: its filter and row texts, and the window offscreen on a real "smslog.db" with
// paging, search refusals, the snapshot, CSV export and printing into a PDF.

#include "boxtest.h"
#include "core/state/globa.h"
#include "logbrowsertest.h"
#include "mainwindow/mainwindow.h"
#include "notify/smslogdialog.h"
#include "notify/smslogrows.h"
#include "storetest.h"
#include "testsupport.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QtTest>

#include <memory>

namespace {

// Taken once at program start, so the written rows and the expected texts name the same day. Rows
// dated today also fall inside the date range that the dialog proposes by default.
const QString kToday = QDate::currentDate().toString("yyyy-MM-dd");

// One log row as the tests write it. The numeric form of the address is not kept here because
// writeSms derives it from ip. eid and status are the raw numbers that the dialog turns into
// texts.
struct Sms {
    QString logtime;
    QString ip;
    QString name;
    QString phone;
    int eid;
    int status;
};

// With -c, Python sets sys.argv[0] to "-c", so the first entry of args is sys.argv[1] in the
// script. The input goes to the script's standard input.
QByteArray python(const QString &script, const QStringList &args, const QByteArray &input = {})
{
    return logbrowsertest::output("/usr/bin/python3", QStringList{"-c", script} + args, input);
}

// Appends rows to the live log apart from the program, values bound.
void writeSms(const QList<Sms> &rows)
{
    QJsonArray array;
    for (const Sms &s : rows)
        array.append(QJsonArray{s.logtime, s.ip, qint64(Globa::ipToNumber(s.ip)), s.name, s.phone, s.eid, s.status});
    // The commit is needed: sqlite3 opens a transaction for the inserts, and it would be rolled
    // back when the process ends.
    python("import sqlite3, json, sys\n"
           "c = sqlite3.connect(sys.argv[1])\n"
           "c.executemany('INSERT INTO SMS(logtime,ip,iphex,name,phone,eid,status) VALUES(?,?,?,?,?,?,?)',"
           " json.load(sys.stdin))\n"
           "c.commit()\n",
           {Globa::smsDbPath}, QJsonDocument(array).toJson());
}

// Counts in the live log, not in what the dialog shows. Output that is not a number gives 0.
int smsCount()
{
    return python("import sqlite3, sys\nprint(sqlite3.connect(sys.argv[1]).execute('SELECT COUNT(1) FROM SMS')"
                  ".fetchone()[0])\n",
                  {Globa::smsDbPath})
        .trimmed()
        .toInt();
}

QList<Sms> todayRows(int n)
{
    QList<Sms> rows;
    for (int i = 0; i < n; ++i)
        rows << Sms{kToday + QTime(0, 0).addSecs(60 * i).toString(" hh:mm:ss"),
                    QString("10.0.0.%1").arg(1 + i % 3),
                    "UPS",
                    QString("8613800%1").arg(i, 4, 10, QChar('0')),
                    3,
                    1};
    return rows;
}

// The table keeps its fifteen rows even when a page has fewer entries. Unused rows have no item in
// column 0, so the items are counted and not the rows.
int shownRows(QWidget *d)
{
    auto *t = vtest::child<QTableWidget>(d, "log_table");
    int n = 0;
    for (int r = 0; r < t->rowCount(); ++r)
        n += t->item(r, 0) != nullptr;
    return n;
}

} // namespace

using namespace logbrowsertest;

// The dialog works on a snapshot of the log, so a test writes its rows with freshLog first and
// builds the dialog afterwards. Checks through shownRows and label see the window, while smsCount
// sees the live file.
class TestSmsLogDialog : public QObject
{
    Q_OBJECT

    void freshLog(const QList<Sms> &rows)
    {
        // The order is needed: the tables are created at the paths set up here, and writeSms needs
        // the SMS table to exist.
        vtest::freshAppData();
        Globa::initPaths();
        Globa::createTables();
        Globa::initAlarmNames();
        Globa::curUserPower = 3;
        writeSms(rows);
    }

private slots:
    // Qt needs this call for a resource set that is linked in through a static library, where it
    // is not registered by itself.
    void initTestCase() { Q_INIT_RESOURCE(vardello); }

    void filterInOrder_data()
    {
        QTest::addColumn<QStringList>("input"); // ipFrom, ipTo, start, end, event, phone
        QTest::addColumn<QString>("clause");    // or "!" + the refusal
        QTest::addColumn<QString>("binds");
        QTest::newRow("nothing") << QStringList{"", "", "", "", "0", ""} << ""
                                 << "";
        // The end day is bound as "2024-01-07~": the tilde sorts after the blank, so "2024-01-07
        // 23:59:59" is still within the limit. Event 3 becomes eid 2, because entry 0 of the list
        // stands for no event filter. The phone is matched anywhere in a number.
        QTest::newRow("all") << QStringList{"192.168.1.1", "192.168.1.254", "2024-01-01", "2024-01-07", "3", "138"}
                             << "WHERE iphex >= ? AND iphex <= ? AND logtime >= ? AND logtime <= ? AND eid = ? AND "
                                "phone LIKE ? "
                             << "3232235777|3232236030|2024-01-01|2024-01-07~|2|%138%";
        QTest::newRow("leading zero octet") << QStringList{"192.168.01.1", "", "", "", "0", ""} << "WHERE iphex >= ? "
                                            << "3232235777";
        // One address for each rule: a first octet of 0, one of 224, an octet above 255, a
        // trailing blank and a missing octet. Only the upper address is filled in, so the check
        // cannot depend on the lower one.
        for (const char *bad : {"0.1.2.3", "224.0.0.1", "192.168.1.256", "10.0.0.1 ", "1.2.3"})
            QTest::newRow(bad) << QStringList{"", bad, "", "", "0", ""} << "!IP pattern is invalid!"
                               << "";
        QTest::newRow("inverted ip") << QStringList{"10.0.0.1", "9.255.255.255", "", "", "0", ""}
                                     << "!Search condition error"
                                     << "";
        QTest::newRow("inverted dates") << QStringList{"", "", "2024-01-08", "2024-01-07", "0", ""}
                                        << "!Search condition error"
                                        << "";
        QTest::newRow("plus phone") << QStringList{"", "", "", "", "0", "+138"} << "!Please enter the correct format!"
                                    << "";
        QTest::newRow("quote phone") << QStringList{"", "", "", "", "0", "1'8"} << "!Please enter the correct format!"
                                     << "";
    }
    void filterInOrder()
    {
        QFETCH(QStringList, input);
        QFETCH(QString, clause);
        QFETCH(QString, binds);
        smslog::SearchInput in{input[0], input[1], input[2], input[3], input[4].toInt(), input[5]};
        logbrowser::Filter filter;
        // Planted to show both outcomes. A refusal must leave this condition standing, and a
        // success must replace it, which is why no expected clause mentions it.
        filter.add("kept = ?", 1);
        QString error;
        const bool ok = smslog::buildFilter(in, filter, error);
        if (clause.startsWith('!')) {
            QVERIFY(!ok);
            QCOMPARE(error, clause.mid(1));
            QCOMPARE(filter.clause(), QString(" WHERE kept = ? ")); // untouched
            return;
        }
        QVERIFY(ok);
        QCOMPARE(filter.clause(), clause);
        // The values are compared as text, so their order and content are checked but not their
        // types.
        QStringList got;
        for (const QVariant &v : filter.binds())
            got << v.toString();
        QCOMPARE(got.join('|'), binds);
    }

    void rowTexts_data()
    {
        QTest::addColumn<QString>("eid");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("state");
        // Data functions run before their test function, and the expected texts are built from the
        // names right here. None of these cases goes through freshLog, which would otherwise load
        // them.
        Globa::initAlarmNames();
        const QStringList &n = Globa::alarmNames;
        QTest::newRow("raised") << "0"
                                << "1" << n.at(0) << "Send Successful";
        QTest::newRow("last name") << "44"
                                   << "0" << n.at(44) << "Send Failed";
        // Raised events are stored as the alarm's index, cleared ones as 200 plus the index,
        // confirmed ones as 400 plus the index. So 213 is the cancelling of alarm 13, and 402 in
        // the next row the confirming of alarm 2.
        QTest::newRow("cleared") << "213"
                                 << "2"
                                 << "[" + n.at(13) + "] Cancel"
                                 << "Modem Connect Failed";
        QTest::newRow("confirmed") << "402"
                                   << "1"
                                   << "[" + n.at(2) + "] Confirm"
                                   << "Send Successful";
        QTest::newRow("test") << "999"
                              << "1"
                              << "Test Message"
                              << "Send Successful";
        // A status without a text of its own is shown as its number.
        QTest::newRow("status 5") << "1"
                                  << "5" << n.at(1) << "5";
        // Numbers just outside the known ranges: 45 follows the last alarm, 199 precedes the
        // cancelled ones, and 245 and 445 would need an alarm 45. They must come out unchanged and
        // not index past the names.
        for (const char *eid : {"45", "199", "245", "445", "-1", "1000"})
            QTest::newRow(eid) << eid << "1" << eid << "Send Successful";
    }
    void rowTexts()
    {
        QFETCH(QString, eid);
        QFETCH(QString, status);
        QFETCH(QString, event);
        QFETCH(QString, state);
        QCOMPARE(Globa::alarmNames.size(), 45);
        QStringList row{"t", "ip", "name", "phone", eid, status, "0"};
        smslog::decorateRow(row, Globa::alarmNames);
        QCOMPARE(row.at(4), event);
        QCOMPARE(row.at(5), state);
        QStandardItemModel model;
        // The same row again as a table model, whose items the model takes over. Both functions
        // have to give the same texts for a pair of numbers.
        model.appendRow({new QStandardItem("t"), new QStandardItem("ip"), new QStandardItem("n"),
                         new QStandardItem("p"), new QStandardItem(eid), new QStandardItem(status)});
        smslog::decorateSmsRows(&model, Globa::alarmNames);
        QCOMPARE(model.index(0, 4).data().toString(), event);
        QCOMPARE(model.index(0, 5).data().toString(), state);
    }

    void pages_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("firstLabel");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("lastPageRows");
        // An empty log has no page at all: the label counts from 0 and the page list is empty. The
        // buttons are still clicked in this case and must do no harm.
        QTest::newRow("0") << 0 << "Page 0 of 0" << 0 << 0;
        QTest::newRow("15") << 15 << "Page 1 of 1" << 1 << 15;
        // A page holds fifteen rows, so the sixteenth opens a second page with one row on it. 30
        // fills two pages exactly and must not add an empty third.
        QTest::newRow("16") << 16 << "Page 1 of 2" << 2 << 1;
        QTest::newRow("30") << 30 << "Page 1 of 2" << 2 << 15;
        QTest::newRow("31") << 31 << "Page 1 of 3" << 3 << 1;
    }
    void pages()
    {
        QFETCH(int, rows);
        QFETCH(QString, firstLabel);
        QFETCH(int, pages);
        QFETCH(int, lastPageRows);
        freshLog(todayRows(rows));
        SMSLogDialog d;
        QCOMPARE(label(&d), firstLabel);
        auto *list = vtest::child<QComboBox>(&d, "current_page_CB");
        QCOMPARE(list->count(), pages);
        QCOMPARE(shownRows(&d), qMin(rows, 15));
        // There is no page before the first, so the click must change nothing. The Next click on
        // the last page below checks the other end.
        vtest::click(&d, "pre_page_PB");
        QCOMPARE(label(&d), firstLabel);
        vtest::click(&d, "last_page_PB");
        if (pages > 0) {
            QCOMPARE(label(&d), QString("Page %1 of %2").arg(pages).arg(pages));
            QCOMPARE(shownRows(&d), lastPageRows);
            vtest::click(&d, "next_page_PB");
            QCOMPARE(label(&d), QString("Page %1 of %2").arg(pages).arg(pages));
        }
        if (rows == 16) {
            // Newest first: the page shows the last row written first.
            vtest::click(&d, "first_page_PB");
            // The last of sixteen rows has i = 15: fifteen minutes past midnight, and 1 + 15 % 3
            // gives address 1. The event and state texts are left to other tests, hence
            // startsWith.
            QVERIFY(tableRow(&d, 0).startsWith(kToday + " 00:15:00|10.0.0.1|UPS|86138000015|"));
        }
    }

    void window()
    {
        // The name carries what tends to break a view or an export: quotes, a comma, markup and a
        // line break. The first row is also later in the day than the second, although it is
        // written before it.
        freshLog({{kToday + " 23:59:59", "10.0.0.1", "Hall \"A\", <b>rack</b>\nnext", "8613800001", 213, 1},
                  {kToday + " 00:00:00", "10.0.0.2", "B", "", 999, 5}});
        SMSLogDialog d;
        QCOMPARE(d.size(), QSize(920, 600));
        QCOMPARE(d.windowTitle(), QString("SMS Log"));
        auto *t = vtest::child<QTableWidget>(&d, "log_table");
        QCOMPARE(t->rowCount(), 15);
        QCOMPARE(t->columnCount(), 6);
        const int widths[] = {150, 120, 120, 130, 210, 140};
        for (int c = 0; c < 6; ++c)
            QCOMPARE(t->columnWidth(c), widths[c]);
        QCOMPARE(t->horizontalHeaderItem(5)->text(), QString("State"));
        // Newest means written last, not latest by the clock: the row of 00:00:00 comes before
        // that of 23:59:59. Status 5 has no text and an empty phone stays empty.
        QCOMPARE(tableRow(&d, 0), kToday + " 00:00:00|10.0.0.2|B||Test Message|5");
        QCOMPARE(tableRow(&d, 1),
                 kToday + " 23:59:59|10.0.0.1|Hall \"A\", <b>rack</b>\nnext|8613800001|[" + Globa::alarmNames.at(13)
                     + "] Cancel|Send Successful");
        auto *start = vtest::child<QDateEdit>(&d, "start_date_DE");
        auto *end = vtest::child<QDateEdit>(&d, "end_date_DE");
        QCOMPARE(start->date(), QDate::currentDate().addDays(-7));
        // The end date cannot be set before the start date, so the window itself prevents an
        // inverted range.
        QCOMPARE(end->minimumDate(), start->date());
        // The 45 alarm names and the entry that leaves the event out of the search.
        QCOMPARE(vtest::comboTexts(vtest::child<QComboBox>(&d, "event_CB")).size(), 46);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        const QString shots = qEnvironmentVariable("VARDELLO_SHOT_DIR", vtest::tempRoot());
        d.grab().save(shots + "/smslog.png");
        QCOMPARE(vtest::cutTexts(&d), QStringList());

        // The end day is found whole; phone 138 matches inside numbers; a refused search changes nothing.
        vtest::setText(&d, "phone_LE", "138");
        vtest::click(&d, "search_PB");
        QCOMPARE(label(&d), QString("Page 1 of 1"));
        // Only the first row's number contains 138. It is stamped 23:59:59, so finding it also
        // proves that the end day is not cut off at midnight.
        QCOMPARE(shownRows(&d), 1);
        vtest::BoxRecorder boxes;
        vtest::setText(&d, "phone_LE", "+138");
        vtest::click(&d, "search_PB");
        QCOMPARE(boxes.texts(), QStringList{"Warning|Please enter the correct format!"});
        QCOMPARE(shownRows(&d), 1);
        // The clause is still that of the search before. The dates take part because their fields
        // always hold a value, while the empty address fields and the unset event add nothing.
        QCOMPARE(d.whereClause(), QString("WHERE logtime >= ? AND logtime <= ? AND phone LIKE ? "));
    }

    void badLogFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not sqlite") << QByteArray("this is not a database\n").repeated(100);
        // SQLite takes an empty file for a valid database without tables. Opening it works and the
        // first query on SMS fails, which is a later point than in the row above.
        QTest::newRow("no SMS table") << QByteArray();
        QTest::newRow("snapshot cannot be written") << QByteArray("keep");
    }
    void badLogFiles()
    {
        QFETCH(QByteArray, content);
        // "keep" is a marker and is never written to the file. It selects the case where the log
        // is sound and only the place of the snapshot is blocked.
        const bool liveLogSound = content == "keep";
        freshLog(liveLogSound ? todayRows(3) : QList<Sms>{});
        if (liveLogSound) {
            // A folder where the snapshot goes: it cannot be replaced.
            QVERIFY(QDir().mkpath(Globa::tmpDbPath));
        } else {
            QFile::remove(Globa::smsDbPath);
            QFile f(Globa::smsDbPath);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
            f.close();
        }
        const QByteArray before = vtest::readFile(Globa::smsDbPath);
        SMSLogDialog d;
        // No snapshot, no rows: the window opens empty and the live file is left as it was.
        auto *table = d.findChild<QTableWidget *>("log_table");
        QVERIFY(!table || shownRows(&d) == 0);
        QCOMPARE(vtest::readFile(Globa::smsDbPath), before);
        if (liveLogSound)
            QCOMPARE(smsCount(), 3);
    }

    void exportCsv()
    {
        // Twenty ordinary rows and one awkward one make more than a page, so the export is seen to
        // cover the whole result and not just the fifteen rows on screen.
        QList<Sms> rows = todayRows(20);
        rows << Sms{kToday + " 23:59:59", "10.0.0.9", "Hall \"A\", rack\n2", "8613800009", 205, 0};
        freshLog(rows);
        SMSLogDialog d;
        const QString path = vtest::tempRoot() + "/sms.csv";
        QString proposed;
        vtest::ModalDriver<QFileDialog> save(logbrowsertest::saveAs(path, &proposed));
        vtest::BoxRecorder boxes;
        vtest::click(&d, "export_PB");
        QVERIFY(save.driven);
        QVERIFY2(proposed.contains(QRegularExpression("SmsLog_\\d{14}\\.csv$")), qPrintable(proposed));
        QCOMPARE(boxes.texts(), QStringList{"Vardello|Export finished!"});
        const QList<QStringList> csv = readCsv(path);
        // The header and 21 rows. The name with a line break must stay inside its quotes, or the
        // reader would count one record more.
        QCOMPARE(csv.size(), 22);
        QCOMPARE(csv.at(0).size(), 6);
        // The row written last comes first: 205 is the cancelling of alarm 5, and status 0 a
        // failed send.
        const QStringList first = csv.at(1);
        QCOMPARE(first.size(), 6);
        QCOMPARE(first.at(2), QString("Hall \"A\", rack\n2"));
        QCOMPARE(first.at(4), "[" + Globa::alarmNames.at(5) + "] Cancel");
        QCOMPARE(first.at(5), QString("Send Failed"));
        QCOMPARE(csv.at(21).at(0), kToday + " 00:00:00");
    }

    // Prints through the print dialog into a PDF file and returns the file's path; empty when no print
    // dialog came up.
    QString printToFile(SMSLogDialog &d)
    {
        // Although it stands among the private slots, Qt Test does not run this as a test: it
        // takes an argument and returns a value.
        const QString pdf = vtest::tempRoot() + "/sms.pdf";
        // A PDF left by an earlier call could otherwise be taken for the result of this one.
        QFile::remove(pdf);
        vtest::ModalDriver<QPrintDialog> print([&](QPrintDialog *dialog) {
            // These are object names and an English entry text inside Qt's own print dialog for
            // Unix. Another platform, a translated Qt or a changed dialog would need other lookups
            // here.
            auto *choice = vtest::child<QComboBox>(dialog, "printers");
            choice->setCurrentIndex(choice->findText("Print to File (PDF)"));
            vtest::child<QLineEdit>(dialog, "filename")->setText(pdf);
            dialog->accept();
        });
        vtest::click(&d, "print_PB");
        return print.driven ? pdf : QString();
    }

    void printToPdf()
    {
        // The name would lose "<UPS-1>" if it were printed as markup, so finding it whole shows
        // that it was taken as plain text.
        freshLog({{kToday + " 10:00:00", "10.0.0.1", "<UPS-1> & co", "8613800001", 999, 1}});
        SMSLogDialog d;
        const QString pdf = printToFile(d);
        QVERIFY2(!pdf.isEmpty(), "no print dialog");
        // simplified() turns line breaks into single blanks, so a text that wraps in its column is
        // still found.
        const QString text = run("pdftotext", {pdf, "-"}).simplified();
        for (const char *s : {"Date/Time", "Source IP", "State", "<UPS-1> & co", "Test Message"})
            QVERIFY2(text.contains(s), qPrintable(text));
        QVERIFY2(!text.contains("167772161"), qPrintable(text)); // the address number is not printed
        QVERIFY(QRegularExpression("Title:\\s+SmsLog_\\d{14}").match(run("pdfinfo", {pdf})).hasMatch());
    }

    // What Print prints after a Clean (every row left in the log, though the table is empty) and after
    // a refused search (the header alone, though the table still shows the page).
    void printAfterCleanOrRefusedSearch_data()
    {
        QTest::addColumn<bool>("clean");
        QTest::addColumn<QStringList>("printedPhones");
        QTest::addColumn<int>("rowsOnScreen");
        QStringList left;
        for (int i = 19; i >= 0; --i)
            if (i % 3 != 0)
                left << QString("5550%1").arg(i, 2, 10, QChar('0'));
        QTest::newRow("clean of one address") << true << left << 0;
        QTest::newRow("refused search") << false << QStringList() << 15;
    }
    void printAfterCleanOrRefusedSearch()
    {
        QFETCH(bool, clean);
        QFETCH(QStringList, printedPhones);
        QFETCH(int, rowsOnScreen);
        // Numbers short enough not to wrap in their printed column.
        QList<Sms> rows = todayRows(20);
        for (int i = 0; i < rows.size(); ++i)
            rows[i].phone = QString("5550%1").arg(i, 2, 10, QChar('0'));
        freshLog(rows);
        SMSLogDialog d;
        vtest::BoxRecorder boxes(QMessageBox::Yes);
        if (clean) {
            // The same address as lower and upper limit picks out exactly one device. The search
            // has to come before the Clean, which deletes the rows that the search selected.
            vtest::setText(&d, "ip_from_LE", "10.0.0.1");
            vtest::setText(&d, "ip_to_LE", "10.0.0.1");
            vtest::click(&d, "search_PB");
            vtest::click(&d, "clear_PB");
            QCOMPARE(smsCount(), printedPhones.size());
            QCOMPARE(label(&d), QString("Page 0 of 0"));
        } else {
            vtest::setText(&d, "phone_LE", "+138");
            vtest::click(&d, "search_PB");
            QCOMPARE(boxes.texts(), QStringList{"Warning|Please enter the correct format!"});
        }
        QCOMPARE(shownRows(&d), rowsOnScreen);
        // Read row by row; cells that wrap are read without their blanks and line breaks.
        const QString pdf = printToFile(d);
        QVERIFY2(!pdf.isEmpty(), "no print dialog");
        // With -raw, pdftotext keeps the order in which the text was drawn, which here is row by
        // row. Without it, columns could be read one after the other and the order of the phones
        // would prove nothing.
        const QString text = run("pdftotext", {"-raw", pdf, "-"}).remove(QRegularExpression("\\s"));
        QVERIFY2(text.contains("PhoneNumber"), qPrintable(text));
        // With the blanks gone the cells run together, but a phone still stands between the
        // letters of the name and those of the event, so its six digits cannot merge with others.
        const QRegularExpression phone("5550\\d\\d");
        QStringList printed;
        for (auto it = phone.globalMatch(text); it.hasNext();)
            printed << it.next().captured();
        // Newest first, each once, decorated.
        QCOMPARE(printed, printedPhones);
        if (clean)
            QVERIFY2(text.contains(QString(Globa::alarmNames.at(3)).remove(' ')) && text.contains("SendSuccessful"),
                     qPrintable(text));
    }

    // The main window's SMS Log action opens the browser without parent, modally.
    void launcher()
    {
        freshLog(todayRows(3));
        auto globa = std::make_unique<Globa>();
        Globa::curUserName = QStringLiteral("alice");
        Globa::curUserPower = 3;
        Globa::curUserAuthority = Globa::authorityNames.value(3);
        MainWindow w;
        QAction *action = w.findChild<QAction *>(QStringLiteral("smsLogAction"));
        QVERIFY(action);
        // These three start with values that contradict the checks below, so they can pass only if
        // the driver has really seen the dialog.
        bool modal = false;
        QWidget *parent = &w;
        int rows = -1;
        // trigger() returns only once the modal browser has closed, so the driver is set up before
        // it and has to close the window itself.
        vtest::ModalDriver<SMSLogDialog> driver([&](SMSLogDialog *d) {
            modal = d->isModal();
            parent = d->parentWidget();
            rows = shownRows(d);
            d->close();
        });
        action->trigger();
        QVERIFY(driver.driven);
        QVERIFY(modal);
        QCOMPARE(parent, nullptr);
        QCOMPARE(rows, 3);
        // Answers Yes if closing the main window asks a question, so that the test cannot hang at
        // its end.
        vtest::BoxRecorder boxes(QMessageBox::Yes);
        w.close();
    }
};

VARDELLO_TEST_MAIN(TestSmsLogDialog)
#include "tst_smslogdialog.moc"
