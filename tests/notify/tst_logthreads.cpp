// The SMS, SMTP and SNMP log writers on real SQLite files: rows as written, trims at the boundary, records
// queued at shutdown, a broken log file that must not keep a core busy, and the road from the SMS sender.

#include "modemrig.h"
#include "sendertestkit.h"

#include "core/state/globa.h"
#include "logrecorder.h"
#include "logwriterkinds.h"
#include "sqlitetool.h"
#include "notify/logwriterthread.h"
#include "storetest.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtEndian>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// Runs one script through the sqlite3 tool, apart from the code under test.
QByteArray sqlite(const QString &db, const QString &script, const QStringList &options = {})
{
    return vtest::sqlite3(db, script, options).out;
}

QJsonArray rows(const QString &db, const QString &select)
{
    return QJsonDocument::fromJson(sqlite(db, select, {QStringLiteral("-json")})).array();
}

int count(const QString &db, const QString &table)
{
    return sqlite(db, QStringLiteral("SELECT COUNT(*) FROM %1;").arg(table)).trimmed().toInt();
}

// Seeds `distinct` rows one second apart from 2020-01-01 00:00:01, then `sameSecond` more rows in the
// second of the oldest of them, then one row a day earlier; the logevent/name column holds "seed<n>".
void seed(const QString &db, const QString &table, const QString &textColumn, int distinct, int sameSecond)
{
    const QString ins = QStringLiteral("INSERT INTO %1(logtime,%2) ").arg(table, textColumn);
    sqlite(db,
           QStringLiteral("BEGIN;"
                          "%1 WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n+1 FROM c WHERE n<%2) "
                          "SELECT datetime('2020-01-01 00:00:00','+'||n||' seconds'),'seed'||n FROM c;"
                          "%1 WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n+1 FROM c WHERE n<%3) "
                          "SELECT '2020-01-01 00:00:01','same'||n FROM c WHERE n<=%3;"
                          "%1 VALUES('2019-12-31 00:00:00','oldest');"
                          "COMMIT;")
               .arg(ins)
               .arg(distinct)
               .arg(sameSecond));
}

// CPU the rest of this process takes over `ms` beside a thread that never sleeps. A worker that spins
// gets about as much as that yardstick however busy the machine is; one that waits, next to nothing.
struct CpuBesideBusyThread {
    double yardstick = 0;
    double rest = 0;
};
CpuBesideBusyThread cpuBesideBusyThread(int ms)
{
    std::atomic<bool> stop{false};
    CpuBesideBusyThread r;
    const qint64 before = vtest::processCpuNs();
    std::thread busy([&] {
        while (!stop.load(std::memory_order_relaxed)) {
        }
        r.yardstick = vtest::threadCpuNs() / 1e9;
    });
    QThread::msleep(ms);
    stop = true;
    busy.join();
    r.rest = (vtest::processCpuNs() - before) / 1e9 - r.yardstick;
    return r;
}

using logtest::WriterKind;

bool hasText(const WriterKind &k, const QString &text)
{
    return !rows(*k.db, QStringLiteral("SELECT 1 AS x FROM %1 WHERE %2='%3';").arg(k.table, k.textColumn, text))
                .isEmpty();
}

} // namespace

class TestLogThreads : public QObject
{
    Q_OBJECT
private slots:
    void init() { devtest::freshData(); }

    void smsRowsAsSent_data()
    {
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<int>("eid");
        QTest::addColumn<int>("status");
        QTest::addColumn<qlonglong>("iphex");
        QTest::newRow("plain") << "10.0.0.1"
                               << "UPS A"
                               << "+8613800000001" << 3 << 1 << 167772161LL;
        QTest::newRow("cleared, top address") << "255.255.255.255"
                                              << "B"
                                              << "138" << 203 << 0 << 4294967295LL;
        QTest::newRow("no ip, no phone") << ""
                                         << "C"
                                         << "" << 999 << 2 << 0LL;
        QTest::newRow("malformed ip") << "10.0.1"
                                      << "D"
                                      << "1" << 45 << 5 << 0LL;
        QTest::newRow("quotes and markup") << "192.168.1.20"
                                           << "it's \"<b>x</b>\",\n'; DROP TABLE SMS;--"
                                           << "13'8" << -1 << 1 << 3232235796LL;
    }
    void smsRowsAsSent()
    {
        QFETCH(QString, ip);
        QFETCH(QString, name);
        QFETCH(QString, phone);
        QFETCH(int, eid);
        QFETCH(int, status);
        QFETCH(qlonglong, iphex);
        const QString before = QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss");
        {
            SmsLogThread writer;
            writer.addTransaction(ip, name, phone, eid, status);
        }
        const QString after = QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss");
        const QJsonArray got = rows(Globa::smsDbPath, "SELECT logtime,ip,iphex,name,phone,eid,status FROM SMS;");
        QCOMPARE(got.size(), 1);
        const QJsonObject r = got.first().toObject();
        QVERIFY(r["logtime"].toString() >= before && r["logtime"].toString() <= after);
        QCOMPARE(r["ip"].toString(), ip);
        QCOMPARE(r["iphex"].toVariant().toLongLong(), iphex);
        QCOMPARE(r["name"].toString(), name);
        QCOMPARE(r["phone"].toString(), phone);
        QCOMPARE(r["eid"].toInt(), eid);
        QCOMPARE(r["status"].toInt(), status);
    }

    void smtpAndSnmpRowsAsSent()
    {
        const QString text = "250 OK, it's '<b>'\r\nnext";
        {
            SmtpLogThread smtp;
            SnmpLogThread snmp;
            smtp.addTransaction(text);
            snmp.addTransaction(text, "10.1.2.3", "a'b");
        }
        QCOMPARE(Globa::smtpLogDbPath, Globa::dataDir + "Real/realsmtplog.db");
        QCOMPARE(Globa::snmpLogDbPath, Globa::dataDir + "Real/realsnmplog.db");
        const QJsonArray m = rows(Globa::smtpLogDbPath, "SELECT logevent FROM Logs;");
        QCOMPARE(m.size(), 1);
        // A server's text is stored as one line, its line break written as codes.
        QCOMPARE(m.first().toObject()["logevent"].toString(), QString("250 OK, it's '<b>'U+000DU+000Anext"));
        const QJsonArray s = rows(Globa::snmpLogDbPath, "SELECT logevent,ip,type FROM Logs;");
        QCOMPARE(s.size(), 1);
        QCOMPARE(s.first().toObject()["logevent"].toString(), text);
        QCOMPARE(s.first().toObject()["ip"].toString(), QString("10.1.2.3"));
        QCOMPARE(s.first().toObject()["type"].toString(), QString("a'b"));
    }

    // The k + 1 newest rows stay, with every row of the boundary row's second.
    void trimKeepsNewestAndBoundarySecond_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("keep");
        QTest::addColumn<int>("sameSecond");
        for (const auto &k :
             {std::make_pair("sms", 100000), std::make_pair("smtp", 1001), std::make_pair("snmp", 3001)}) {
            QTest::newRow(qPrintable(QString("%1 one over").arg(k.first))) << k.first << k.second << 0;
            QTest::newRow(qPrintable(QString("%1 boundary second").arg(k.first))) << k.first << k.second << 2;
        }
    }
    void trimKeepsNewestAndBoundarySecond()
    {
        QFETCH(QString, kind);
        QFETCH(int, keep);
        QFETCH(int, sameSecond);
        const WriterKind k = logtest::writerKind(kind);
        // keep - 1 rows from seed1 on, the same-second rows and one older row. With the marker written,
        // seed1's second is the boundary: only the older row goes.
        seed(*k.db, k.table, k.textColumn, keep - 1, sameSecond);
        QCOMPARE(count(*k.db, k.table), keep + sameSecond);
        std::unique_ptr<LogWriterThread> writer(k.make());
        // Exactly k + 1 rows lose nothing at the start trim; with the same-second rows the boundary reaches
        // seed1's second already.
        const int afterStartTrim = sameSecond ? keep + sameSecond - 1 : keep;
        QVERIFY(QTest::qWaitFor(
            [&] {
                QTest::qWait(250);
                return count(*k.db, k.table) == afterStartTrim;
            },
            20000));
        QCOMPARE(hasText(k, "oldest"), sameSecond == 0);
        k.add(writer.get(), "marker");
        // Polled slowly: every read holds a shared lock the writer has to wait for.
        QVERIFY(QTest::qWaitFor(
            [&] {
                QTest::qWait(250);
                return !hasText(k, "oldest") && hasText(k, "marker");
            },
            20000));
        QCOMPARE(count(*k.db, k.table), keep + sameSecond);
        QVERIFY(hasText(k, "seed1"));
        if (sameSecond)
            QVERIFY(hasText(k, "same2"));
    }

    // Records still queued when the writer goes are written before its thread ends.
    void queuedRecordsWrittenAtShutdown()
    {
        {
            SmsLogThread writer;
            for (int i = 0; i < 500; ++i)
                writer.addTransaction("10.0.0.1", QString("n%1").arg(i), "1", i, 1);
        }
        QCOMPARE(count(Globa::smsDbPath, "SMS"), 500);
        const QJsonArray last = rows(Globa::smsDbPath, "SELECT name FROM SMS ORDER BY rowid DESC LIMIT 1;");
        QCOMPARE(last.first().toObject()["name"].toString(), QString("n499"));
    }

    // What waits is written at one pass in one transaction, in order: the file's change counter, which
    // every committed write transaction raises, moves a few times for 500 records, not 500 times. The test
    // holds the file while it queues them, so they all wait.
    void waitingRecordsShareOneTransaction()
    {
        const auto changeCounter = [] {
            QFile file(Globa::smsDbPath);
            const QByteArray head = file.open(QIODevice::ReadOnly) ? file.read(28) : QByteArray();
            return head.size() == 28 ? qFromBigEndian<quint32>(head.constData() + 24) : 0u;
        };
        const quint32 before = changeCounter();
        QVERIFY(before > 0);
        {
            SmsLogThread writer;
            QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
            holder.setDatabaseName(Globa::smsDbPath);
            QVERIFY(holder.open());
            QVERIFY(QSqlQuery(QStringLiteral("BEGIN EXCLUSIVE"), holder).isActive());
            for (int i = 0; i < 500; ++i)
                writer.addTransaction("10.0.0.1", QString("n%1").arg(i), "1", i, 2);
            QVERIFY(QSqlQuery(QStringLiteral("COMMIT"), holder).isActive());
            holder.close();
            holder = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("holder"));
            QTRY_COMPARE_WITH_TIMEOUT(count(Globa::smsDbPath, "SMS"), 500, 60000);
        }
        QVERIFY2(changeCounter() - before <= 5, qPrintable(QString::number(changeCounter() - before)));
        const QJsonArray names = rows(Globa::smsDbPath, "SELECT name FROM SMS ORDER BY rowid;");
        for (int i = 0; i < 500; ++i)
            QCOMPARE(names.at(i).toObject()["name"].toString(), QString("n%1").arg(i));
    }

    // A stop that lands at any moment of the worker's pass still ends it, and what was queued before it
    // is written.
    void startStopRaces()
    {
        QStringList queued;
        for (int i = 0; i < 300; ++i) {
            SmtpLogThread writer;
            if (i % 3 == 0) {
                queued << QString("x%1").arg(i);
                writer.addTransaction(queued.last());
            }
        }
        QStringList written;
        for (const QJsonValue &r : rows(Globa::smtpLogDbPath, "SELECT logevent FROM Logs ORDER BY rowid;"))
            written << r.toObject()["logevent"].toString();
        QCOMPARE(written, queued);
    }

    void smtpWriterReopensSmsWriterDoesNot()
    {
        const QString missing = vtest::tempRoot() + "/later/";
        QDir(missing).removeRecursively();
        Globa::smsDbPath = missing + "smslog.db";
        Globa::smtpLogDbPath = missing + "realsmtplog.db";
        vtest::LogRecorder log;
        SmsLogThread sms;
        SmtpLogThread smtp;
        // Both writers have met the missing folder before it appears.
        QTRY_VERIFY_WITH_TIMEOUT(log.matching("cannot be opened").size() == 2, 20000);
        QVERIFY(log.contains(Globa::smsDbPath) && log.contains(Globa::smtpLogDbPath));
        QVERIFY(QDir().mkpath(missing));
        sqlite(Globa::smsDbPath,
               "CREATE TABLE SMS(logtime DATETIME, ip TEXT, iphex UNSIGNED BIG INT, name TEXT, "
               "phone TEXT, eid INTEGER, status INTEGER);");
        sqlite(Globa::smtpLogDbPath, "CREATE TABLE Logs(logtime DATETIME, logevent TEXT);");
        sms.addTransaction("10.0.0.1", "lost", "1", 1, 1);
        // Well before the pause after a failing trim: the record itself wakes the writer.
        smtp.addTransaction("reopened");
        QTRY_COMPARE_WITH_TIMEOUT(count(Globa::smtpLogDbPath, "Logs"), 1, 20000);
        // The SMS writer keeps the handle it could not open: its record stays lost, and it says so once.
        QTest::qWait(300);
        QCOMPARE(count(Globa::smsDbPath, "SMS"), 0);
        QCOMPARE(log.matching(Globa::smsDbPath).size(), 1);
    }

    // Missing, deleted or locked: records are lost, but the writer sleeps between tries.
    void brokenFileDoesNotSpin_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("folder missing") << "missing";
        QTest::newRow("file deleted") << "deleted";
        QTest::newRow("file locked") << "locked";
    }
    void brokenFileDoesNotSpin()
    {
        QFETCH(QString, how);
        if (how == "missing")
            Globa::smtpLogDbPath = vtest::tempRoot() + "/nowhere/realsmtplog.db";
        QProcess locker;
        SmtpLogThread writer;
        writer.addTransaction("first");
        if (how != "missing")
            QTRY_COMPARE(count(Globa::smtpLogDbPath, "Logs"), 1);
        if (how == "deleted")
            QVERIFY(QFile::remove(Globa::smtpLogDbPath));
        if (how == "locked") {
            locker.start("sqlite3", {Globa::smtpLogDbPath});
            QVERIFY(locker.waitForStarted());
            locker.write("BEGIN EXCLUSIVE; DELETE FROM Logs WHERE 0; SELECT 'locked';\n");
            QVERIFY(QTest::qWaitFor(
                [&] {
                    locker.waitForReadyRead(200);
                    return locker.peek(64).contains("locked");
                },
                30000));
        }
        writer.addTransaction("while broken");
        const CpuBesideBusyThread cpu = cpuBesideBusyThread(2500);
        qInfo("CPU over 2.5 s with the log %s: %.3f s beside %.3f s of a busy thread", qPrintable(how), cpu.rest,
              cpu.yardstick);
        QVERIFY2(cpu.rest < cpu.yardstick / 5, qPrintable(QString::number(cpu.rest)));
        if (how == "locked") {
            locker.write("ROLLBACK;\n.quit\n");
            locker.closeWriteChannel();
            QVERIFY(locker.waitForFinished(5000));
            writer.addTransaction("after lock");
            QTRY_VERIFY_WITH_TIMEOUT(hasText(logtest::writerKind("smtp"), "after lock"), 30000);
        }
        if (how == "missing") {
            QVERIFY(QDir().mkpath(vtest::tempRoot() + "/nowhere"));
            writer.addTransaction("folder back");
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(Globa::smtpLogDbPath), 20000);
        }
    }

    // An alarm sent through the modem simulator lands as one SMS row, a cleared one with eid + 200.
    void smsSenderToLog()
    {
        registerAlarmTaskType();
        Globa::initAlarmNames();
        ModemRig rig;
        QVERIFY(rig.start());
        smstest::applySettings(rig.portPath(), 1, {{"8613333333333", "3"}});
        auto sender = std::make_unique<SMSSendThread>();
        auto writer = std::make_unique<SmsLogThread>();
        connect(sender.get(), &SMSSendThread::signalSmsEvent, writer.get(), &SmsLogThread::addTransaction);
        QVERIFY(QTest::qWaitFor([] { return smstest::modemStatus() == 3; }, 30000));
        sender->addTransaction(smstest::task(3, "192.168.1.20", "Room 'B', rack 2"));
        sender->addTransaction(smstest::task(203, "192.168.1.20", "Room 'B', rack 2"));
        QTRY_COMPARE_WITH_TIMEOUT(count(Globa::smsDbPath, "SMS"), 2, 30000);
        sender.reset();
        writer.reset();
        const QJsonArray got = rows(Globa::smsDbPath, "SELECT ip,iphex,name,phone,eid,status FROM SMS ORDER BY rowid;");
        QCOMPARE(got.size(), 2);
        for (int i = 0; i < 2; ++i) {
            const QJsonObject r = got.at(i).toObject();
            QCOMPARE(r["ip"].toString(), QString("192.168.1.20"));
            QCOMPARE(r["iphex"].toVariant().toLongLong(), 3232235796LL);
            QCOMPARE(r["name"].toString(), QString("Room 'B', rack 2"));
            QCOMPARE(r["phone"].toString(), QString("8613333333333"));
            QCOMPARE(r["eid"].toInt(), i == 0 ? 3 : 203);
            QCOMPARE(r["status"].toInt(), 1);
        }
    }
};

VARDELLO_TEST_MAIN(TestLogThreads)
#include "tst_logthreads.moc"
