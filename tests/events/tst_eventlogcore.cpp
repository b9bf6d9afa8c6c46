// The event log's logic without a window: filter clauses, IP checks, row translation, CSV and HTML
// texts, the working copy and the index made at start.

#include "core/state/globa.h"
#include "eventlogfixture.h"
#include "events/eventlogrows.h"
#include "events/logbrowsercore.h"
#include "storetest.h"
#include "testsupport.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTextStream>
#include <QThread>
#include <QtTest>

#include <atomic>

using eventlogtest::Row;

namespace {

} // namespace

// Calls the filter, translation, export and snapshot functions directly, without a dialog. Most
// logic is checked from data tables; the tests that touch a database work on real SQLite files in
// temporary directories, and several read the outcome back through a separate helper, so the code
// under test does not vouch for itself. The alarm names are filled once at the start and shared by
// the translation tests.
class TestEventLogCore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        devtest::freshData();
        // Has to run before translation_data, which reads names up to index 44 with at().
        Globa::initAlarmNames();
    }

    // A page holds 15 rows and a started page counts as a whole one: 15 rows give 1 page, 16 give
    // 2, and no rows give none. For 5,000,000 rows the division gives 333,333 full pages and a
    // rest, so 333,334.
    void pages_data()
    {
        QTest::addColumn<qint64>("rows");
        QTest::addColumn<int>("pages");
        QTest::newRow("none") << qint64(0) << 0;
        QTest::newRow("one") << qint64(1) << 1;
        QTest::newRow("15") << qint64(15) << 1;
        QTest::newRow("16") << qint64(16) << 2;
        QTest::newRow("30") << qint64(30) << 2;
        QTest::newRow("5 million") << qint64(5000000) << 333334;
    }
    void pages()
    {
        QFETCH(qint64, rows);
        QFETCH(int, pages);
        QCOMPARE(logbrowser::pageCount(rows), pages);
    }

    // The first part must be 1 to 223 without a leading zero, the others 0 to 255. A later part
    // may have one leading zero if it stays at two digits, so 07 passes and 007 does not. Blanks
    // are not trimmed: one at either end or inside makes the address invalid.
    void ipPattern_data()
    {
        QTest::addColumn<QString>("ip");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "192.168.1.1" << true;
        QTest::newRow("octet 256") << "10.0.0.256" << false;
        QTest::newRow("first 0") << "0.1.2.3" << false;
        QTest::newRow("223 top") << "223.255.255.255" << true;
        QTest::newRow("multicast") << "224.0.0.1" << false;
        QTest::newRow("last 0") << "10.0.0.0" << true;
        QTest::newRow("two-digit leading zero") << "192.168.1.07" << true;
        QTest::newRow("three-digit leading zero") << "192.168.1.007" << false;
        QTest::newRow("leading blank") << " 192.168.1.1" << false;
        QTest::newRow("inner blank") << "192.168. 1.1" << false;
        QTest::newRow("trailing blank") << "192.168.1.1 " << false;
        QTest::newRow("first leading zero") << "01.2.3.4" << false;
        QTest::newRow("three parts") << "10.0.0" << false;
        QTest::newRow("text") << "router" << false;
    }
    void ipPattern()
    {
        QFETCH(QString, ip);
        QFETCH(bool, valid);
        QCOMPARE(eventlog::isValidIp(ip), valid);
    }

    // The event number is a position in a list whose entry 0 stands for all events, so event 3 is
    // bound as eid 2. An empty IP leaves its condition out, while both dates are always in the
    // clause.
    void filter_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("event");
        QTest::addColumn<QString>("clause");
        QTest::addColumn<QVariantList>("binds");
        QTest::addColumn<QString>("error");
        const QString d1 = "2024-01-01", d8 = "2024-01-08";
        const qulonglong n1 = (192ULL << 24) + (168 << 16) + (1 << 8) + 1;
        const qulonglong n10 = (192ULL << 24) + (168 << 16) + (1 << 8) + 10;
        // The double blank is real: each condition brings its own blanks, and the clause is
        // compared character by character.
        const QString dates = " AND logtime >= ?  AND logtime <= ? ";
        // The tilde makes the end day inclusive. Times are compared as text, and "~" sorts after a
        // blank, so "2024-01-08 23:59:59" is below "2024-01-08~" while "2024-01-09 00:00:00" is
        // above it.
        QTest::newRow("lower only, all events")
            << "192.168.1.1"
            << "" << d1 << d8 << 0 << QString(" WHERE iphex >= ? " + dates) << QVariantList{n1, d1, d8 + "~"} << "";
        QTest::newRow("upper only") << ""
                                    << "192.168.1.10" << d1 << d8 << 0 << QString(" WHERE iphex <= ? " + dates)
                                    << QVariantList{n10, d1, d8 + "~"} << "";
        QTest::newRow("dates only") << ""
                                    << "" << d1 << d1 << 0 << " WHERE logtime >= ?  AND logtime <= ? "
                                    << QVariantList{d1, d1 + "~"} << "";
        // Fixes the order of the conditions as lower IP, upper IP, dates, event. The values are
        // bound by position, so they must follow the same order.
        QTest::newRow("both and event 3") << "192.168.1.1"
                                          << "192.168.1.10" << d1 << d8 << 3
                                          << QString(" WHERE iphex >= ?  AND iphex <= ? " + dates + " AND eid = ? ")
                                          << QVariantList{n1, n10, d1, d8 + "~", 2} << "";
        // Equal bounds are a valid range that selects a single address.
        QTest::newRow("equal bounds") << "192.168.1.1"
                                      << "192.168.1.1" << d1 << d8 << 0
                                      << QString(" WHERE iphex >= ?  AND iphex <= ? " + dates)
                                      << QVariantList{n1, n1, d1, d8 + "~"} << "";
        QTest::newRow("lower above upper")
            << "192.168.1.20"
            << "192.168.1.10" << d1 << d8 << 0 << "" << QVariantList{} << "Search condition error";
        QTest::newRow("start after end") << ""
                                         << "" << d8 << d1 << 0 << "" << QVariantList{} << "Search condition error";
        // IPs and dates are both wrong here; the message shows that the IP patterns are checked
        // before the date order.
        QTest::newRow("bad lower first") << "10.0.0.256"
                                         << "x" << d8 << d1 << 0 << "" << QVariantList{} << "IP pattern is invalid!";
        // The second IP is checked before the dates as well, even when the first one is fine.
        QTest::newRow("bad upper before dates")
            << "10.0.0.1"
            << "224.0.0.1" << d8 << d1 << 0 << "" << QVariantList{} << "IP pattern is invalid!";
        QTest::newRow("dates before ip order")
            << "10.0.0.9"
            << "10.0.0.1" << d8 << d1 << 0 << "" << QVariantList{} << "Search condition error";
        // The pattern check stops such text before a clause is built. Accepted input does not
        // enter the SQL text either: the clause has question marks and the values are bound.
        QTest::newRow("quote in text is refused")
            << "1.1.1.1' OR 1=1 --"
            << "" << d1 << d8 << 0 << "" << QVariantList{} << "IP pattern is invalid!";
    }
    void filter()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(int, event);
        QFETCH(QString, clause);
        QFETCH(QVariantList, binds);
        QFETCH(QString, error);
        logbrowser::Filter f;
        // Puts a condition in beforehand. A successful build must replace it, and a rejected one
        // must leave it as it is.
        f.add("kept = ?", 1);
        QString message;
        const bool ok = eventlog::buildFilter({from, to, start, end, event}, f, message);
        // The return value and the message go together: true with an empty message, false with a
        // text.
        QCOMPARE(ok, error.isEmpty());
        QCOMPARE(message, error);
        if (ok) {
            QCOMPARE(f.clause(), clause);
            QCOMPARE(f.binds().size(), binds.size());
            // Compares the values as text, because the expected ones may have another integer type
            // than those the filter holds.
            for (int i = 0; i < binds.size(); ++i)
                QCOMPARE(f.binds().at(i).toString(), binds.at(i).toString());
        } else {
            QCOMPARE(f.clause(), QString(" WHERE kept = ? ")); // a rejected search changes nothing
        }
    }

    void filterSelectsRows()
    {
        // The clause with its values selects on a real file what the conditions say.
        const QString path = vtest::tempRoot() + "/filter.db";
        // The first and third rows match, each on an edge: the last second of the end day, and the
        // first second of the start day with the upper IP. Each of the others fails one condition:
        // the day after, the day before, IP 11 above the range, and eid 202, which is the cancel
        // of event 2.
        eventlogtest::writeEvents(path,
                                  {{"2024-01-08 23:59:59", "192.168.1.5", "2"},
                                   {"2024-01-09 00:00:00", "192.168.1.5", "2"},
                                   {"2024-01-01 00:00:00", "192.168.1.10", "2"},
                                   {"2023-12-31 23:59:59", "192.168.1.5", "2"},
                                   {"2024-01-05 10:00:00", "192.168.1.11", "2"},
                                   {"2024-01-05 10:00:00", "192.168.1.5", "202"}});
        logbrowser::Filter f;
        QString error;
        // Event 3 selects eid 2, the id most of the rows above carry.
        QVERIFY(eventlog::buildFilter({"192.168.1.1", "192.168.1.10", "2024-01-01", "2024-01-08", 3}, f, error));
        const auto rows
            = vtest::queryRows(path, "SELECT logtime, ip FROM Events" + f.clause() + " ORDER BY logtime", f.binds());
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).join('|'), QString("2024-01-01 00:00:00|192.168.1.10"));
        QCOMPARE(rows.at(1).join('|'), QString("2024-01-08 23:59:59|192.168.1.5"));
    }

    // Ids 0 to 44 are raises, 200 + n is the cancel and 400 + n the confirm of event n, so 202 and
    // 405 stand for names 2 and 5. The ids 45, 250 and 450 have no name at 45 or 50 and are shown
    // as the plain number.
    void translation_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("name");
        const QStringList &n = Globa::alarmNames;
        QTest::newRow("raise 0") << "0"
                                 << "10.0.0.1" << n.at(0) << "UPS, hall \"A\"";
        QTest::newRow("raise 5") << "5"
                                 << "10.0.0.2" << n.at(5) << "<UPS-1> & co";
        QTest::newRow("last name 44") << "44"
                                      << "10.0.0.9" << n.at(44) << "";
        QTest::newRow("cancel 202") << "202"
                                    << "10.0.0.1"
                                    << "[" + n.at(2) + "] Cancel"
                                    << "UPS, hall \"A\"";
        QTest::newRow("cancel 244") << "244"
                                    << "10.0.0.1"
                                    << "[" + n.at(44) + "] Cancel"
                                    << "UPS, hall \"A\"";
        QTest::newRow("confirm 405") << "405"
                                     << "10.0.0.1"
                                     << "[" + n.at(5) + "] Confirm"
                                     << "UPS, hall \"A\"";
        QTest::newRow("id 45 outside") << "45"
                                       << "10.0.0.1"
                                       << "45"
                                       << "UPS, hall \"A\"";
        QTest::newRow("id 250 outside") << "250"
                                        << "10.0.0.1"
                                        << "250"
                                        << "UPS, hall \"A\"";
        QTest::newRow("id 450 outside") << "450"
                                        << "10.0.0.1"
                                        << "450"
                                        << "UPS, hall \"A\"";
        QTest::newRow("id -1") << "-1"
                               << "10.0.0.1"
                               << "-1"
                               << "UPS, hall \"A\"";
        // Text that is no number converts to 0 and so gets the first name.
        QTest::newRow("not a number counts as 0") << "abc"
                                                  << "10.0.0.1" << n.at(0) << "UPS, hall \"A\"";
        // An IP without a device gets an empty name; its event is translated all the same.
        QTest::newRow("unknown ip") << "3"
                                    << "10.9.9.9" << n.at(3) << "";
    }
    void translation()
    {
        QFETCH(QString, id);
        QFETCH(QString, ip);
        QFETCH(QString, description);
        QFETCH(QString, name);
        // With 45 names the last valid index is 44, which the ids 44, 45 and 244 in the data rely
        // on.
        QCOMPARE(Globa::alarmNames.size(), 45);
        // Keyed by IP, because a log row has no device name of its own. The names contain commas,
        // quotes and markup characters, which translation must pass on unchanged.
        QHash<QString, std::shared_ptr<_UPS>> devices{
            {"10.0.0.1", eventlogtest::device(1, "10.0.0.1", "UPS, hall \"A\"")},
            {"10.0.0.2", eventlogtest::device(2, "10.0.0.2", "<UPS-1> & co")}};
        const eventlog::RowTranslator translator(Globa::alarmNames, devices);
        // The columns are time, name, IP and event id. Translation works in place: it fills the
        // empty name and replaces the id with its description.
        QStringList row{"2024-01-01 00:00:00", "", ip, id};
        translator.translate(row);
        QCOMPARE(row, (QStringList{"2024-01-01 00:00:00", name, ip, description}));

        // The model form gives the same texts.
        QStandardItemModel model(1, 4);
        model.setData(model.index(0, 0), "2024-01-01 00:00:00");
        model.setData(model.index(0, 1), "");
        model.setData(model.index(0, 2), ip);
        bool isNumber = false;
        const int asNumber = id.toInt(&isNumber);
        // Stores an int where the text is a number and leaves other text as it is, so the
        // translator meets both kinds of cell.
        model.setData(model.index(0, 3), isNumber ? QVariant(asNumber) : QVariant(id));
        translator.translate(&model);
        QCOMPARE(logbrowser::rowTexts(model, 0), (QStringList{"2024-01-01 00:00:00", name, ip, description}));
    }

    // A field is quoted when it contains a comma, a quote, a line feed or a carriage return, and
    // quotes inside it are doubled. Blanks and brackets alone do not call for quoting, and an
    // empty field stays empty without quotes.
    void csv_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("written");
        QTest::newRow("plain") << "Battery Low"
                               << "Battery Low";
        QTest::newRow("brackets and blank") << "[On Battery Mode] Cancel"
                                            << "[On Battery Mode] Cancel";
        QTest::newRow("comma") << "UPS, hall"
                               << "\"UPS, hall\"";
        QTest::newRow("quote") << "the \"A\" UPS"
                               << "\"the \"\"A\"\" UPS\"";
        QTest::newRow("line break") << "two\nlines"
                                    << "\"two\nlines\"";
        QTest::newRow("carriage return") << "a\rb"
                                         << "\"a\rb\"";
        QTest::newRow("empty") << ""
                               << "";
    }
    void csv()
    {
        QFETCH(QString, field);
        QFETCH(QString, written);
        QCOMPARE(logbrowser::csvField(field), written);
    }

    void htmlEscapes()
    {
        QStandardItemModel model(1, 2);
        model.setData(model.index(0, 0), "<UPS-1>");
        model.setData(model.index(0, 1), "A & B");
        // The header pairs give title and column width. The cell texts must come out escaped, or a
        // device named <UPS-1> would be read as a tag and vanish from the page.
        const QString html = logbrowser::htmlTable({{"Date/Time", "25%"}, {"Event", "50%"}}, model);
        QCOMPARE(html,
                 QString("<table width=\"100%\" border=1 cellspacing=0><tr style=\"font-weight:bolder\">"
                         "<td width=\"25%\">Date/Time</td><td width=\"50%\">Event</td></tr>"
                         "<tr><td>&lt;UPS-1&gt;</td><td>A &amp; B</td></tr></table>"));
    }

    void exportStreams()
    {
        const QString path = vtest::tempRoot() + "/export.db";
        eventlogtest::writeManyEvents(path, 40, "2024-03-01 12:00:00", 3);
        QString out;
        QTextStream stream(&out);
        QList<int> pages;
        const auto result = logbrowser::exportCsv(
            path, "SELECT logtime,'',ip,eid FROM Events  WHERE iphex >= ?  ORDER BY logtime DESC", {(10ULL << 24) + 2},
            stream, [](QStringList &row) { row[1] = "name, " + row[2]; }, [&pages](int page) { pages << page; });
        // The text stream buffers its output; without the flush the string could still lack lines.
        stream.flush();
        QVERIFY(result.ok);
        QCOMPARE(result.rows, qint64(26)); // 40 rows over 3 IPs: 13 or 14 of each, 26 above 10.0.0.1
        // The progress callback gets page numbers counted from 0, two for these 26 rows.
        QCOMPARE(pages, (QList<int>{0, 1}));
        const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 26);
        // The newest row comes first. The event stays the raw id 1, because this callback does not
        // translate it.
        QCOMPARE(lines.first(), QString("2024-03-01 11:59:00,\"name, 10.0.0.2\",10.0.0.2,1"));

        // A query that fails reports it and writes nothing.
        QString none;
        QTextStream noneStream(&none);
        QVERIFY(!logbrowser::exportCsv(path, "SELECT nothing FROM Nowhere", {}, noneStream, {}, {}).ok);
        QVERIFY(none.isEmpty());
    }

    // A file of zero bytes counts as a valid, empty database for SQLite, so it can be copied. The
    // text file lacks the SQLite header and is refused.
    void snapshotOfBadSources_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("copied");
        QTest::newRow("missing") << QByteArray() << false << false;
        QTest::newRow("empty file") << QByteArray() << true << true;
        QTest::newRow("not SQLite") << QByteArray("this is no database at all, just text\n").repeated(200) << true
                                    << false;
    }
    void snapshotOfBadSources()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, exists);
        QFETCH(bool, copied);
        const QString source = vtest::tempRoot() + "/bad.db";
        const QString copy = vtest::tempRoot() + "/badcopy.db";
        // The data rows share one source path, so what an earlier one left must go, or the missing
        // source would exist.
        QFile::remove(source);
        if (exists) {
            // The block closes the file at its end, so the content is on disk before it is read
            // back.
            QFile f(source);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        const QByteArray before = vtest::readFile(source);
        QString error;
        QCOMPARE(logbrowser::snapshotDatabase(source, copy, &error), copied);
        // SQLite creates a missing file when it opens one for writing, so a snapshot of a missing
        // log could leave an empty log behind.
        QCOMPARE(QFileInfo::exists(source), exists); // never created
        QCOMPARE(vtest::readFile(source), before);
        // A refused source must leave no copy at all, neither a partial one nor one from an
        // earlier snapshot to the same path.
        QCOMPARE(QFileInfo::exists(copy), copied);
        if (!copied)
            QVERIFY(!error.isEmpty());
    }

    void snapshotUnderSteadyWrites()
    {
        // A plain file copy taken while a writer commits is torn; the snapshot never is, and the writer
        // loses nothing while copies are taken and rows deleted.
        const QString source = vtest::tempRoot() + "/live.db";
        const QString copy = vtest::tempRoot() + "/live-copy.db";
        eventlogtest::writeManyEvents(source, 200000, "2024-03-01 12:00:00");
        eventlogtest::SteadyWriter writer(source);
        writer.start();
        // Gives the writer time to get going, so the first snapshot already meets a file in use.
        QTest::qWait(100);
        for (int i = 0; i < 6; ++i) {
            QString error;
            const bool copied = logbrowser::snapshotDatabase(source, copy, &error);
            // Stops the writer before the check below can leave the test: destroying a QThread
            // that is still running aborts the program.
            if (!copied) {
                writer.stop = true;
                writer.wait();
            }
            QVERIFY2(copied, qPrintable(error));
            // SQLite's own check of the whole file; a single "ok" means it found no damage.
            QCOMPARE(eventlogtest::pyRows(copy, "PRAGMA integrity_check"), QStringList{"ok"});
            // The 20,000 rows of this IP were there before the writer started and the delete
            // spares them, so each copy must hold exactly that many.
            QVERIFY(eventlogtest::pyRows(copy, "SELECT COUNT(1) FROM Events WHERE ip = '10.0.0.9'")
                    == QStringList{"20000"});
            if (i == 3)
                QVERIFY(logbrowser::execOnExisting(source, "DELETE FROM Events WHERE iphex <= ?", {(10ULL << 24) + 5})
                        == 100000);
        }
        // The counters are compared with the file after the thread has ended, when nothing more is
        // added.
        writer.stop = true;
        writer.wait();
        QVERIFY(writer.written > 0);
        QCOMPARE(writer.failed.load(), 0);
        // The writer's rows have an IP of their own. Their count in the file must equal what it
        // reports as written, so neither the snapshots nor the delete cost it a row.
        QCOMPARE(eventlogtest::pyRows(source, "SELECT COUNT(1) FROM Events WHERE ip = '172.16.0.1'"),
                 QStringList{QString::number(writer.written)});
        // 200,000 minus the 100,000 deleted.
        QCOMPARE(eventlogtest::pyRows(source, "SELECT COUNT(1) FROM Events WHERE ip LIKE '10.%'"),
                 QStringList{"100000"});
    }

    void cleanNeverCreatesTheLog()
    {
        const QString missing = vtest::tempRoot() + "/gone.db";
        QString error;
        // -1 reports a failure and stays distinct from 0, which means that the statement ran and
        // matched no row.
        QCOMPARE(logbrowser::execOnExisting(missing, "DELETE FROM Events", {}, &error), -1);
        QVERIFY(!QFileInfo::exists(missing));
    }

    void indexAtStart()
    {
        // A log made before the index existed gets it at start; the table's statement stays as it was.
        vtest::freshAppData();
        // The paths are set again after the data directory was renewed and before eventDbPath is
        // used.
        Globa::initPaths();
        eventlogtest::writeEvents(Globa::eventDbPath, {{"2024-01-01 00:00:00", "10.0.0.1", "1"}});
        Globa::createTables();
        Globa::createIndexes();
        // The start sequence runs on each launch, so it must work when the index is already there.
        Globa::createIndexes(); // again: nothing changes
        // Lists the whole schema, so a second index or a leftover table would show up too. Sorted
        // by type, the index comes before the table.
        QCOMPARE(
            eventlogtest::pyRows(Globa::eventDbPath, "SELECT type, name, tbl_name FROM sqlite_master ORDER BY type"),
            (QStringList{"index|Events_logtime|Events", "table|Events|Events"}));
        // SQLite keeps the text of the CREATE statement, so comparing it shows that the existing
        // table was not rebuilt or altered.
        QCOMPARE(eventlogtest::pyRows(Globa::eventDbPath, "SELECT sql FROM sqlite_master WHERE type = 'table'"),
                 QStringList{"CREATE TABLE Events(logtime DATETIME, ip TEXT, iphex UNSIGNED BIG INT,eid INTEGER)"});
        // Asks SQLite for its plan instead of measuring time. Naming the index means that the
        // newest 15 rows, one page, are read in index order without sorting the whole log.
        QVERIFY(eventlogtest::pyRows(Globa::eventDbPath,
                                     "EXPLAIN QUERY PLAN SELECT logtime FROM Events ORDER BY logtime DESC LIMIT 15")
                    .join(' ')
                    .contains("Events_logtime"));

        // A fresh start creates the table and the index.
        vtest::freshAppData();
        Globa::initPaths();
        Globa::createTables();
        Globa::createIndexes();
        // Sorted by name the table comes first, since "Events" is a prefix of "Events_logtime".
        QCOMPARE(eventlogtest::pyRows(Globa::eventDbPath, "SELECT name FROM sqlite_master ORDER BY name"),
                 (QStringList{"Events", "Events_logtime"}));
    }
};

VARDELLO_TEST_MAIN(TestEventLogCore)
#include "tst_eventlogcore.moc"
