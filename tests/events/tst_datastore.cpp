// The periodic data samples: rows written into real history files in the test's data folder and read
// back with the sqlite3 program, passes woken through timeOut(), the row cap, the period rules and the
// files that must never be made.
#include "core/state/globa.h"
#include "datastorepass.h"
#include "devices/devicelist/devicestore.h"
#include "devices/monitoring/devicepersist.h"
#include "events/datastorethread.h"
#include "logrecorder.h"
#include "sqlitetool.h"
#include "storetest.h"
#include "upsreports.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>

#include <unistd.h>

#include <climits>
#include <functional>
#include <memory>

using Setter = std::function<void(_UPS &)>;
// Lets a Setter be stored in a QVariant, which QtTest needs to carry it in a column of test data.
Q_DECLARE_METATYPE(Setter)

namespace {

// Output lines of one statement run by the sqlite3 program on the file, fields split at "|".
QList<QStringList> sqlite(const QString &path, const QString &sql)
{
    const vtest::Sqlite3Run run = vtest::sqlite3(path, sql);
    QList<QStringList> rows;
    // A failed run gives a warning and an empty list, so callers see no rows. They do not have to
    // look at the error themselves.
    if (!run.ok) {
        qWarning() << "sqlite3:" << run.err;
        return rows;
    }
    const QString out = QString::fromUtf8(run.out);
    // Blank lines are dropped, including the one after the last newline. A row made of a single
    // empty value therefore disappears as well.
    for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        rows << line.split(QLatin1Char('|'));
    return rows;
}

QString sqliteValue(const QString &path, const QString &sql)
{
    const auto rows = sqlite(path, sql);
    return rows.isEmpty() ? QStringLiteral("<none>") : rows.first().join(QLatin1Char('|'));
}

// Builds the path by hand instead of asking DeviceStore, so the tests fix where the files lie
// independently of the code that picks the name.
QString historyOf(const QString &ip)
{
    return Globa::dataLogDir + ip + QStringLiteral(".db");
}

// A device whose UPS answers, with a single-phase input of 220.5 V / 50 Hz.
std::shared_ptr<_UPS> addCommunicating(int id, const QString &ip)
{
    // The record is returned after it has been added, and the list shares it. Tests can therefore
    // change a flag or a value later and the next pass sees the change.
    auto rec = devtest::makeRecord(id, ip);
    rec->online = 1;
    rec->upsCommOk = 1;
    rec->inputPhases = 1;
    rec->inputVoltage[0] = 220.5f;
    rec->inputFrequency[0] = 50.0f;
    Globa::addDev(rec);
    return rec;
}

using vtest::PassResult;

PassResult runPass(dataStoreThread &store)
{
    return vtest::runDataStorePass(store);
}

QStringList historyFiles()
{
    return QDir(Globa::dataLogDir).entryList(QDir::Files, QDir::Name);
}

} // namespace

// Most tests set up records in Globa, wake one pass through runPass() and compare its counts of
// written and skipped devices with what the sqlite3 program finds in the files. Reading through a
// separate program means that a row counts only once it is really committed. The timer tests look
// at the sampling timer, and the last ones run passes against a second thread that works on the
// same file or record.
class TestDataStore : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before every test function and every data row, so no device or history
    // file is carried over from one to the next.
    void init() { devtest::freshData(); }

    void storedTexts_data()
    {
        QTest::addColumn<Setter>("set");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored");

        // Changes nothing, so these rows see the values set by addCommunicating().
        const auto none = Setter([](_UPS &) {});
        QTest::newRow("one phase voltage") << none << "inputvol"
                                           << "220.5";
        QTest::newRow("one phase frequency") << none << "inputfreq"
                                             << "50.0";
        QTest::newRow("one phase count") << none << "inputnum"
                                         << "1";
        const auto threePhases = Setter([](_UPS &r) {
            r.inputPhases = 3;
            r.inputVoltage[1] = 231.5f;
            r.inputVoltage[2] = 229.0f;
            r.inputFrequency[1] = 50.1f;
            // 49.94 is stored as 49.9 and 50.0 keeps its zero: frequencies have one fixed decimal.
            // Voltages drop trailing zeros, so 229.0 becomes "229".
            r.inputFrequency[2] = 49.94f;
        });
        QTest::newRow("three phase count") << threePhases << "inputnum"
                                           << "3";
        QTest::newRow("three phase voltage") << threePhases << "inputvol"
                                             << "220.5/231.5/229";
        QTest::newRow("three phase frequency") << threePhases << "inputfreq"
                                               << "50.0/50.1/49.9";
        // Without a known phase count all three values are written. The third was not set and
        // gives "0", while the count itself is stored as 0 and not corrected.
        const auto noPhase = Setter([](_UPS &r) {
            r.inputPhases = 0;
            r.inputVoltage[1] = 1.5f;
        });
        QTest::newRow("phase count 0 writes three") << noPhase << "inputvol"
                                                    << "220.5/1.5/0";
        QTest::newRow("phase count 0 stored") << noPhase << "inputnum"
                                              << "0";
        const auto output = Setter([](_UPS &r) {
            r.outputPhases = 1;
            r.outputVoltage[0] = 230.0f;
            r.outputLoad[0] = 37.5f;
            r.outputFreq = 59.9f;
        });
        QTest::newRow("output voltage") << output << "outputvol"
                                        << "230";
        QTest::newRow("output load") << output << "outputload"
                                     << "37.5";
        QTest::newRow("output frequency") << output << "outputfreq"
                                          << "59.9";
        QTest::newRow("output count") << output << "outputnum"
                                      << "1";
        const auto bypass = Setter([](_UPS &r) {
            r.bypassPhases = 3;
            r.bypassVoltage[0] = 219.9f;
            r.bypassVoltage[1] = 220.1f;
            r.bypassVoltage[2] = 221.0f;
            r.bypassFreq = 49.9f;
        });
        QTest::newRow("bypass voltage") << bypass << "bypassvol"
                                        << "219.9/220.1/221";
        QTest::newRow("bypass frequency") << bypass << "bypassfreq"
                                          << "49.9";
        // A whole number still gets its decimal, as frequencies are written as "60.0" and not
        // "60".
        QTest::newRow("whole frequency") << Setter([](_UPS &r) { r.outputFreq = 60; }) << "outputfreq"
                                         << "60.0";
        QTest::newRow("bypass count") << bypass << "bypassnum"
                                      << "3";
        const auto battery = Setter([](_UPS &r) {
            // The nearest float to 54.2 is slightly off, which would show with enough digits. Six
            // significant digits hide this and turn 123.456789 into "123.457".
            r.battVoltage = 54.2f;
            r.battCurrent = -3.25f;
            r.battTemp = 123.456789f;
            r.batteryStatus = 2;
        });
        QTest::newRow("battery voltage 54.2") << battery << "battvol"
                                              << "54.2";
        QTest::newRow("battery current") << battery << "battcurr"
                                         << "-3.25";
        QTest::newRow("six significant digits") << battery << "batttemp"
                                                << "123.457";
        QTest::newRow("battery state") << battery << "battstat"
                                       << "2";
        // The counts and codes are unsigned in the device's report.
        const auto unsignedValues = Setter([](_UPS &r) {
            // -1 in a signed field has all 32 bits set and is read as unsigned: 2^32 - 1 =
            // 4294967295.
            r.batteryStatus = -1;
            r.outputPhases = -1;
        });
        QTest::newRow("battery state unsigned") << unsignedValues << "battstat"
                                                << "4294967295";
        QTest::newRow("phase count unsigned") << unsignedValues << "outputnum"
                                              << "4294967295";
        const auto sensors = Setter([](_UPS &r) {
            r.module[0].comm = 1;
            r.module[0].temperature = 23.5f;
            r.module[0].humidity = 45.0f;
            // This sensor has plausible values but no communication, so old readings must be
            // stored as "0/0". The sensor at index 2 is left untouched and gives the same text.
            r.module[1].comm = 0;
            r.module[1].temperature = 30.0f;
            r.module[1].humidity = 60.0f;
            r.module[3].comm = 1;
            r.module[3].temperature = -5.25f;
            r.module[3].humidity = 99.9f;
        });
        QTest::newRow("sensor communicating") << sensors << "temphumi1"
                                              << "23.5/45";
        QTest::newRow("sensor lost") << sensors << "temphumi2"
                                     << "0/0";
        QTest::newRow("sensor never reported") << sensors << "temphumi3"
                                               << "0/0";
        QTest::newRow("sensor negative") << sensors << "temphumi4"
                                         << "-5.25/99.9";
    }

    void storedTexts()
    {
        QFETCH(Setter, set);
        QFETCH(QString, column);
        QFETCH(QString, stored);

        auto rec = addCommunicating(1, QStringLiteral("10.0.0.5"));
        set(*rec);
        dataStoreThread store;
        // The row's time is set somewhere between the two readings of the clock. All three texts
        // have the same form down to the second, so comparing them as texts compares the times.
        const QString before = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        const PassResult pass = runPass(store);
        const QString after = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        QVERIFY(pass.finished);
        QCOMPARE(pass.written, 1);

        const QString file = historyOf(QStringLiteral("10.0.0.5"));
        // The column name is put into the statement as text, since SQL cannot bind a name. It
        // comes from the fixed list above.
        QCOMPARE(sqliteValue(file, QStringLiteral("SELECT %1 FROM Data").arg(column)), stored);
        // The phase counts keep their integer type; every other value is a text.
        const QString type = sqliteValue(file, QStringLiteral("SELECT typeof(%1) FROM Data").arg(column));
        // Column names ending in "num" are the phase counts. Checking the type matters because the
        // sqlite3 program prints the integer 1 and the text "1" alike.
        QCOMPARE(type, column.endsWith(QLatin1String("num")) ? QStringLiteral("integer") : QStringLiteral("text"));
        const QString logtime = sqliteValue(file, QStringLiteral("SELECT logtime FROM Data"));
        QVERIFY2(logtime >= before && logtime <= after, qPrintable(logtime));
    }

    // Only devices whose UPS answers get a row; the others get no file either.
    void onlyCommunicatingDevices()
    {
        addCommunicating(1, QStringLiteral("10.0.0.1"));
        auto offline = addCommunicating(2, QStringLiteral("10.0.0.2"));
        // Three ways of not answering are covered: offline altogether, online with a silent UPS,
        // and a fresh record that has not reported yet. Each counts as skipped.
        offline->online = 0;
        offline->upsCommOk = 0;
        auto silentUps = addCommunicating(3, QStringLiteral("10.0.0.3"));
        silentUps->upsCommOk = 0;
        auto notYet = devtest::makeRecord(4, QStringLiteral("10.0.0.4"));
        Globa::addDev(notYet);

        dataStoreThread store;
        PassResult pass = runPass(store);
        QCOMPARE(pass.written, 1);
        QCOMPARE(pass.skipped, 3);
        QCOMPARE(historyFiles(), QStringList{QStringLiteral("10.0.0.1.db")});

        // Communication back: the device gets its file at the next pass; each pass adds one row.
        silentUps->upsCommOk = 1;
        pass = runPass(store);
        QCOMPARE(pass.written, 2);
        // Two rows for the device that answered in both passes and one for the device that came
        // back show that a missed pass is not made up later.
        QCOMPARE(sqliteValue(historyOf(QStringLiteral("10.0.0.1")), QStringLiteral("SELECT count(*) FROM Data")),
                 QStringLiteral("2"));
        QCOMPARE(sqliteValue(historyOf(QStringLiteral("10.0.0.3")), QStringLiteral("SELECT count(*) FROM Data")),
                 QStringLiteral("1"));
    }

    void noDevices()
    {
        dataStoreThread store;
        // A pass without devices must still report its end, or whoever waits for it would hang.
        const PassResult pass = runPass(store);
        QVERIFY(pass.finished);
        QCOMPARE(pass.written, 0);
        QVERIFY(historyFiles().isEmpty());
    }

    // An IP text from an imported database that is not a dotted address names no file, made or read.
    void addressTextOnly_data()
    {
        QTest::addColumn<QString>("ip");
        QTest::newRow("parent folder") << "../x";
        QTest::newRow("nested") << "../../Real/crypt";
        QTest::newRow("absolute") << "/tmp/vardello-history";
        QTest::newRow("empty") << "";
        QTest::newRow("host name") << "ups.example";
    }

    void addressTextOnly()
    {
        QFETCH(QString, ip);
        addCommunicating(1, ip);
        // A device with a proper address next to the odd one shows that the pass skips the odd one
        // and goes on.
        addCommunicating(2, QStringLiteral("10.0.0.9"));
        // The folder above the history files is listed too, since a text such as "../x" would
        // place its file there.
        const QStringList before = QDir(Globa::dataDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        dataStoreThread store;
        const PassResult pass = runPass(store);
        QCOMPARE(pass.written, 1);
        QCOMPARE(pass.skipped, 1);
        QCOMPARE(historyFiles(), QStringList{QStringLiteral("10.0.0.9.db")});
        QCOMPARE(QDir(Globa::dataDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        // For the empty text this looks for ".db", a hidden name that historyFiles() does not
        // list.
        QVERIFY(!QFileInfo::exists(Globa::dataLogDir + ip + QStringLiteral(".db")));
        QVERIFY(DeviceStore::historyFilePath(ip).isEmpty());
    }

    void deletedFileIsRecreated()
    {
        addCommunicating(1, QStringLiteral("10.0.0.5"));
        const QString file = historyOf(QStringLiteral("10.0.0.5"));
        dataStoreThread store;
        QCOMPARE(runPass(store).written, 1);
        // The file is removed between two passes of the same store, so the second pass must open
        // the path afresh. A connection kept from the first would write into the deleted file.
        QVERIFY(QFile::remove(file));
        QCOMPARE(runPass(store).written, 1);
        // One row and not two: the recreated file starts empty and the earlier sample is gone with
        // the old file.
        QCOMPARE(sqliteValue(file, QStringLiteral("SELECT count(*) FROM Data")), QStringLiteral("1"));
        // With the same table as a file made by the device manager.
        QCOMPARE(sqliteValue(file, QStringLiteral("SELECT count(*) FROM pragma_table_info('Data')")),
                 QStringLiteral("19"));
    }

    // A file left without its table (an empty file, or other tables only) gets the table and its row.
    void fileWithoutTable_data()
    {
        QTest::addColumn<QString>("makeSql");
        QTest::newRow("empty file") << QString();
        QTest::newRow("other table") << "CREATE TABLE Other(x INTEGER); INSERT INTO Other VALUES(7);";
    }

    void fileWithoutTable()
    {
        QFETCH(QString, makeSql);
        const QString file = historyOf(QStringLiteral("10.0.0.5"));
        if (makeSql.isEmpty()) {
            QFile f(file);
            // Opening for writing is enough to create a file of zero bytes, which SQLite accepts
            // as an empty database.
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else {
            sqlite(file, makeSql);
            QCOMPARE(sqliteValue(file, QStringLiteral("SELECT x FROM Other")), QStringLiteral("7"));
        }
        addCommunicating(1, QStringLiteral("10.0.0.5"));
        dataStoreThread store;
        QCOMPARE(runPass(store).written, 1);
        // The second pass meets the table made by the first one, so creating it must not fail or
        // wipe the row already there.
        QCOMPARE(runPass(store).written, 1);
        // Two rows and the smallest voltage text show in one line that both passes stored the real
        // sample.
        QCOMPARE(sqliteValue(file, QStringLiteral("SELECT count(*), min(inputvol) FROM Data")),
                 QStringLiteral("2|220.5"));
        if (!makeSql.isEmpty())
            QCOMPARE(sqliteValue(file, QStringLiteral("SELECT x FROM Other")), QStringLiteral("7"));
    }

    // A file that is not SQLite stays as it is; the other devices still get their rows.
    void fileNotSqlite()
    {
        const QString file = historyOf(QStringLiteral("10.0.0.5"));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // 4096 bytes are enough for SQLite to read a header and reject it, unlike an empty
            // file. The block closes the file before the hash is taken, so everything is on disk
            // by then.
            f.write(QByteArray(4096, 'x'));
        }
        const QByteArray hash = vtest::fileHash(file);
        addCommunicating(1, QStringLiteral("10.0.0.5"));
        addCommunicating(2, QStringLiteral("10.0.0.6"));
        dataStoreThread store;
        const PassResult pass = runPass(store);
        QCOMPARE(pass.written, 1);
        // The broken file counts as skipped. With the unchanged hash this shows that the store
        // neither replaces nor repairs it.
        QCOMPARE(pass.skipped, 1);
        QCOMPARE(vtest::fileHash(file), hash);
        QCOMPARE(sqliteValue(historyOf(QStringLiteral("10.0.0.6")), QStringLiteral("SELECT count(*) FROM Data")),
                 QStringLiteral("1"));
    }

    // A full disk (a small tmpfs under "datalog/"): one warning for the outage, however many devices and
    // passes fail, and one line when rows are written again.
    void fullDiskWarnsOnce()
    {
        if (::geteuid() != 0)
            VTEST_SKIP("mounting a tmpfs needs root");
        // cleanPath() takes off the trailing slash, which gives one form of the path for mounting,
        // unmounting and building names.
        const QString dir = QDir::cleanPath(Globa::dataLogDir);
        QCOMPARE(QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                                              QStringLiteral("-o"), QStringLiteral("size=64k,mode=0700"),
                                                              QStringLiteral("tmpfs"), dir}),
                 0);
        // Unmounts however the test ends. It is declared before the store, so the store is
        // destroyed first and no longer uses the folder when the unmount runs.
        const auto unmount = qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {dir}); });
        {
            QFile filler(dir + QStringLiteral("/filler"));
            QVERIFY(filler.open(QIODevice::WriteOnly));
            const QByteArray block(4096, 'f');
            // QFile buffers its writes, so a full disk may show only at the flush. Both have to
            // succeed for the loop to go on, and it ends once no further block fits.
            while (filler.write(block) == block.size() && filler.flush()) {
            }
        }
        addCommunicating(1, QStringLiteral("10.0.0.7"));
        addCommunicating(2, QStringLiteral("10.0.0.8"));
        dataStoreThread store;
        vtest::LogRecorder log(false);
        for (int i = 0; i < 3; ++i) {
            const PassResult pass = runPass(store);
            QVERIFY(pass.finished);
            QCOMPARE(pass.written, 0);
        }
        // Three passes with two failing devices make six failures but a single warning. It names
        // the device that failed first.
        QCOMPARE(log.matching(QStringLiteral("data sample cannot be written")).size(), 1);
        QVERIFY(log.matching(QStringLiteral("data sample cannot be written")).first().contains(QStringLiteral("10.0.0.7")));
        QVERIFY(log.matching(QStringLiteral("written again")).isEmpty());

        QVERIFY(QFile::remove(dir + QStringLiteral("/filler")));
        // Failed passes may have left history files behind. They are removed so that the devices
        // start anew with the space that is free again.
        for (const QString &name : historyFiles())
            QFile::remove(dir + QLatin1Char('/') + name);
        QCOMPARE(runPass(store).written, 2);
        QCOMPARE(runPass(store).written, 2);
        // Two good passes write four rows, yet the recovery is told once, and the old warning is
        // not repeated.
        QCOMPARE(log.matching(QStringLiteral("data samples are written again")).size(), 1);
        QCOMPARE(log.matching(QStringLiteral("data sample cannot be written")).size(), 1);
    }

    // The count is read before each insert; above 99999 rows the lowest rowid goes, one per pass.
    void cap_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("afterPasses"); // count|min(rowid)|max(rowid) after each pass
        QTest::newRow("99999 rows") << 99999
                                    << QStringList{QStringLiteral("100000|1|100000"),
                                                   QStringLiteral("100000|2|100001")};
        QTest::newRow("100000 rows") << 100000
                                     << QStringList{QStringLiteral("100000|2|100001"),
                                                    QStringLiteral("100000|3|100002")};
        QTest::newRow("100005 rows") << 100005
                                     << QStringList{QStringLiteral("100005|2|100006"),
                                                    QStringLiteral("100005|3|100007"),
                                                    QStringLiteral("100005|4|100008")};
    }

    void cap()
    {
        QFETCH(int, rows);
        QFETCH(QStringList, afterPasses);
        const QString ip = QStringLiteral("10.0.0.5");
        const QString file = historyOf(ip);
        // Makes the table first, as the sqlite3 program below only fills it.
        Globa::createDataTable(ip);
        // The recursive query counts from 1 to the wanted number and inserts all rows in one
        // statement, so the rowids run from 1 without gaps. The expected lowest and highest rowids
        // rest on that.
        sqlite(file,
               QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %1) "
                              "INSERT INTO Data(logtime, inputnum, inputvol) "
                              "SELECT '2020-01-01 00:00:00', 1, 'old' || x FROM n;")
                   .arg(rows));
        QCOMPARE(sqliteValue(file, QStringLiteral("SELECT count(*) FROM Data")), QString::number(rows));

        addCommunicating(1, ip);
        dataStoreThread store;
        for (const QString &expected : afterPasses) {
            QCOMPARE(runPass(store).written, 1);
            QCOMPARE(sqliteValue(file, QStringLiteral("SELECT count(*), min(rowid), max(rowid) FROM Data")), expected);
        }
        // The highest rowid must hold the new sample. The filler rows carry texts such as "old1",
        // so a wrongly removed new row would show here.
        QCOMPARE(sqliteValue(file, QStringLiteral("SELECT inputvol FROM Data ORDER BY rowid DESC LIMIT 1")),
                 QStringLiteral("220.5"));
    }

    void periodRules()
    {
        dataStoreThread store;
        const QTimer *timer = store.sampleTimer();
        QVERIFY(!timer->isActive());

        // Zero and negative periods are ignored. On a new store that leaves the period at 0 and
        // the timer stopped.
        for (int ignored : {0, -1, -60, INT_MIN}) {
            store.timerChange(ignored);
            QCOMPARE(store.period(), 0);
            QVERIFY(!timer->isActive());
        }

        store.timerChange(1);
        QCOMPARE(store.period(), 1);
        QVERIFY(timer->isActive());
        // The period is given in minutes and the timer counts milliseconds, so 1 becomes 60000.
        QCOMPARE(timer->interval(), 60000);
        const int started = timer->remainingTime();

        // The same value again, or an ignored one, leaves the count running.
        QTest::qWait(300);
        store.timerChange(1);
        store.timerChange(0);
        store.timerChange(-5);
        QCOMPARE(store.period(), 1);
        QVERIFY(timer->isActive());
        // After the wait of 300 ms at least 250 ms must have gone from the count, which leaves 50
        // ms for coarse timing. A restarted timer would be back near its full minute.
        QVERIFY2(timer->remainingTime() <= started - 250,
                 qPrintable(QStringLiteral("%1 then %2").arg(started).arg(timer->remainingTime())));

        // A new value restarts the count: the next sample is one full new period away.
        store.timerChange(2);
        QCOMPARE(timer->interval(), 120000);
        // The old count had less than 60000 ms left, so more than that proves that the timer began
        // again with the new period.
        QVERIFY2(timer->remainingTime() > 60000, qPrintable(QString::number(timer->remainingTime())));
    }

    // Periods whose milliseconds do not fit the timer are capped, so sampling never stops.
    void periodCap_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("period");
        // A timer interval is an int of at most 2147483647 ms. 35791 minutes are 2147460000 ms and
        // fit; 35792 minutes would be 2147520000 ms and do not.
        QTest::newRow("last that fits") << 35791 << 35791;
        QTest::newRow("first that overflows") << 35792 << 35791;
        QTest::newRow("10^6") << 1000000 << 35791;
        QTest::newRow("int max") << INT_MAX << 35791;
    }

    void periodCap()
    {
        QFETCH(int, minutes);
        QFETCH(int, period);
        dataStoreThread store;
        // Starts from a valid period, so a large value that was ignored instead of capped would
        // leave 5 and be noticed.
        store.timerChange(5);
        store.timerChange(minutes);
        QCOMPARE(store.period(), period);
        QVERIFY(store.sampleTimer()->isActive());
        QCOMPARE(store.sampleTimer()->interval(), period * 60000);
        QVERIFY(store.sampleTimer()->remainingTime() > 0);
    }

    // The timer's own tick wakes a pass (an interval shortened here so the test need not wait minutes).
    void timerTickWakesPass()
    {
        addCommunicating(1, QStringLiteral("10.0.0.5"));
        dataStoreThread store;
        store.timerChange(1);
        // The store hands out its timer as const, hence the cast. Setting an interval on a running
        // timer restarts it with the new value, so ticks now come every 50 ms.
        const_cast<QTimer *>(store.sampleTimer())->setInterval(50);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(historyOf(QStringLiteral("10.0.0.5"))), 10000);
        // SQLite prints a true comparison as 1. Asking for more than one row shows that the timer
        // goes on ticking after its first pass.
        QTRY_VERIFY_WITH_TIMEOUT(
            sqliteValue(historyOf(QStringLiteral("10.0.0.5")), QStringLiteral("SELECT count(*) > 1 FROM Data"))
                == QStringLiteral("1"),
            10000);
    }

    // A stop ends a pass before its next device, and the destructor returns.
    void stopEndsPass()
    {
        const int devices = 1000;
        for (int i = 0; i < devices; ++i)
            addCommunicating(i + 1, QStringLiteral("10.1.%1.%2").arg(i / 200).arg(i % 200 + 1));
        auto store = std::make_unique<dataStoreThread>();
        // Wakes the pass directly instead of through runPass(), which would wait for the end that
        // this test must not reach.
        store->timeOut();
        QTRY_VERIFY_WITH_TIMEOUT(historyFiles().size() >= 3, 20000);
        // Runs the destructor while the pass is under way. It has to come back before the rest of
        // the devices are written.
        store.reset();
        const QStringList files = historyFiles();
        QVERIFY2(files.size() < devices, qPrintable(QString::number(files.size())));
        // Every file that was begun got its whole row.
        for (const QString &name : files.mid(0, 5))
            QCOMPARE(sqliteValue(Globa::dataLogDir + name, QStringLiteral("SELECT count(*) FROM Data")),
                     QStringLiteral("1"));
    }

    // Another connection cleans old rows of the same file while passes run (as the log browser does):
    // every pass still writes its row and the cleaner removes only what it asked for.
    void cleanerRunsAlongside()
    {
        const QString ip = QStringLiteral("10.0.0.5");
        const QString file = historyOf(ip);
        addCommunicating(1, ip);
        dataStoreThread store;
        // The first pass makes the file and its table before the cleaner opens it, so the
        // cleaner's statements find the table.
        QCOMPARE(runPass(store).written, 1);

        // Both values are shared by two threads, so they are atomic: the test sets the stop flag
        // and the cleaner counts its rounds.
        std::atomic<bool> done{false};
        std::atomic<int> cleanings{0};
        std::unique_ptr<QThread> cleaner(QThread::create([&done, &cleanings, file] {
            // The connection is opened inside the thread because a QSqlDatabase may be used only
            // in the thread that created it.
            vtest::withDatabase(file, [&](QSqlDatabase &db) {
                QSqlQuery q(db);
                // The cleaner waits up to five seconds for a lock held by a pass. Without this its
                // statements would fail at once when the two meet.
                q.exec(QStringLiteral("PRAGMA busy_timeout = 5000"));
                while (!done) {
                    // Takes the write lock at the start of the transaction, so the inserts and the
                    // delete hold it together until the commit and a pass has to wait for a whole
                    // cleaning.
                    q.exec(QStringLiteral("BEGIN IMMEDIATE"));
                    for (int i = 0; i < 50; ++i)
                        q.exec(
                            QStringLiteral("INSERT INTO Data(logtime, inputvol) VALUES('2001-01-01 00:00:00', 'old')"));
                    // The limit is compared as text. The rows from 2001 lie below it and the
                    // samples of today above it, so the delete must leave every sample alone.
                    q.exec(QStringLiteral("DELETE FROM Data WHERE logtime < '2002-01-01'"));
                    q.exec(QStringLiteral("COMMIT"));
                    ++cleanings;
                    // Cleans come one after another, not as one lock held for ever.
                    QThread::msleep(20);
                }
            });
        }));
        // A failing check returns from the test at once. The thread still has to be stopped and
        // joined before its object is destroyed, as Qt aborts when a running QThread is deleted.
        const auto stopCleaner = qScopeGuard([&] {
            done = true;
            cleaner->wait();
        });
        cleaner->start();
        QTRY_VERIFY(cleanings > 0);
        const int cleaningsBefore = cleanings;
        int passes = 1;
        // Goes on until ten more cleanings have run beside the passes. The limit of 500 keeps the
        // test from running for ever if the cleaner gets no turn.
        while (cleanings < cleaningsBefore + 10 && passes < 500) {
            QCOMPARE(runPass(store).written, 1);
            ++passes;
            // Passes are minutes apart in use; a short gap lets the cleaner take its turns here.
            QTest::qWait(10);
        }
        QVERIFY2(cleanings >= cleaningsBefore + 10, qPrintable(QString::number(cleanings)));
        done = true;
        cleaner->wait();
        // The comparison gives 1 for each sample, so count and sum are equal only if no filler row
        // is left. After 12 passes both must be 12.
        QCOMPARE(sqliteValue(file, QStringLiteral("SELECT count(*), sum(inputvol = '220.5') FROM Data")),
                 QStringLiteral("%1|%1").arg(passes));
    }

    // Whole reports written by the monitoring side while passes run, as the controller writes them: each
    // row holds one report, never values of two.
    void writerRunsAlongside()
    {
        auto rec = addCommunicating(1, QStringLiteral("10.0.0.5"));
        QList<PersistList> reports;
        // 41 reports, each filled with one number from 200 to 240. If a row mixed two reports, it
        // would show two different numbers.
        for (int v = 200; v <= 240; ++v)
            reports << vtest::fullReport(1, float(v), 0);
        dataStoreThread store;
        std::atomic<bool> done{false};
        std::unique_ptr<QThread> writer(QThread::create([&done, &reports, rec] {
            while (!done) {
                // qAsConst keeps the loop from detaching the shared list, which would copy it.
                for (const PersistList &report : qAsConst(reports)) {
                    storeDevicePersist(report);
                    // The address is set again after each report, because the store picks the
                    // history file by it.
                    rec->ip = QStringLiteral("10.0.0.5");
                }
            }
        }));
        // Stopped however the test ends.
        const auto stopWriter = qScopeGuard([&] {
            done = true;
            writer->wait();
        });
        writer->start();
        // The record starts with one phase and the reports have three. Waiting for 3 means that
        // the first report has arrived before any pass takes a sample.
        QTRY_COMPARE(rec->inputPhases.load(), 3);
        for (int i = 0; i < 20; ++i) {
            const PassResult pass = runPass(store);
            QVERIFY(pass.finished);
            QCOMPARE(pass.written, 1);
        }
        done = true;
        writer->wait();
        const QString history = historyOf(QStringLiteral("10.0.0.5"));
        // Each of the 20 rows must hold three voltages of the form 2xx, such as "230/230/230". The
        // single value set at the start, 220.5, would not match.
        QCOMPARE(
            sqliteValue(history,
                        QStringLiteral(
                            "SELECT count(*) FROM Data WHERE inputvol GLOB '2[0-9][0-9]*/2[0-9][0-9]*/2[0-9][0-9]*'")),
            QStringLiteral("20"));
        // Every measured value of a row comes from one report: one number throughout.
        const QList<QStringList> rows = vtest::queryRows(
            history,
            QStringLiteral("SELECT inputvol, inputfreq, outputvol, outputfreq, outputload, bypassvol, "
                           "bypassfreq, battvol, battcurr, batttemp, battstat, temphumi1, temphumi2, "
                           "temphumi3, temphumi4 FROM Data"));
        QCOMPARE(rows.size(), 20);
        for (const QStringList &row : rows) {
            // Values are compared as numbers, so "230" and "230.0" count as one. Combined fields
            // are split at the slash first, and a set with more than one member means that the row
            // was read across two reports.
            QSet<double> values;
            for (const QString &field : row)
                for (const QString &part : field.split(QLatin1Char('/')))
                    values.insert(part.toDouble());
            QVERIFY2(values.size() == 1, qPrintable(row.join(QLatin1Char(' '))));
        }
    }
};

VARDELLO_TEST_MAIN(TestDataStore)
#include "tst_datastore.moc"
