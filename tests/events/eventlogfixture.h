#pragma once
// Event logs for the event log tests, written by Debian's Python and its sqlite3 module, never by the
// code under test.

#include "core/records/ups.h"
#include "programoutput.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

namespace eventlogtest {

// A device record as the device map holds it.
inline std::shared_ptr<_UPS> device(int id, const QString &ip, const QString &name)
{
    auto rec = std::make_shared<_UPS>();
    rec->id = id;
    rec->ip = ip;
    rec->name = name;
    return rec;
}

struct Row {
    QString logtime;
    QString ip;
    QString eid; // stored as an integer when it reads as one, else as the text
};

// Runs a Python script with arguments; its standard output, or a failed check.
inline QByteArray python(const QString &script, const QStringList &args = {}, const QByteArray &input = {})
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + args);
    p.waitForStarted();
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(120000);
    if (p.exitCode() != 0)
        qWarning("python failed: %s", p.readAllStandardError().constData());
    return p.readAllStandardOutput();
}

// Creates `path` with the program's Events table (when missing) and appends the rows.
inline void writeEvents(const QString &path, const QList<Row> &rows, bool createTable = true)
{
    QByteArray input;
    for (const Row &r : rows)
        input += (r.logtime + QLatin1Char('\t') + r.ip + QLatin1Char('\t') + r.eid + QLatin1Char('\n')).toUtf8();
    const QString script = QStringLiteral(R"(
import sqlite3, sys
con = sqlite3.connect(sys.argv[1])
if sys.argv[2] == '1':
    con.execute('CREATE TABLE IF NOT EXISTS Events(logtime DATETIME, ip TEXT, iphex UNSIGNED BIG INT,eid INTEGER)')
def num(ip):
    p = ip.split('.')
    if len(p) < 4: return 0
    n = 0
    for x in p[:4]:
        try: v = int(x)
        except ValueError: v = 0
        n = (n << 8) + v
    return n
rows = []
for line in sys.stdin.read().splitlines():
    t, ip, eid = line.split('\t')
    try: eid = int(eid)
    except ValueError: pass
    rows.append((t, ip, num(ip), eid))
con.executemany('INSERT INTO Events(logtime, ip, iphex, eid) VALUES(?,?,?,?)', rows)
con.commit()
)");
    python(script, {path, createTable ? QStringLiteral("1") : QStringLiteral("0")}, input);
}

// `count` rows, one a minute back from `newest` ("yyyy-MM-dd hh:mm:ss"), IPs 10.0.0.1.. cycling over
// `ips` addresses, event ids cycling over 0..44.
inline void writeManyEvents(const QString &path, int count, const QString &newest, int ips = 10)
{
    const QString script = QStringLiteral(R"(
import sqlite3, sys, datetime
con = sqlite3.connect(sys.argv[1])
con.execute('CREATE TABLE IF NOT EXISTS Events(logtime DATETIME, ip TEXT, iphex UNSIGNED BIG INT,eid INTEGER)')
newest = datetime.datetime.strptime(sys.argv[3], '%Y-%m-%d %H:%M:%S')
n, ips = int(sys.argv[2]), int(sys.argv[4])
def rows():
    for i in range(n):
        k = i % ips + 1
        yield ((newest - datetime.timedelta(minutes=i)).strftime('%Y-%m-%d %H:%M:%S'),
               '10.0.0.%d' % k, (10 << 24) + k, i % 45)
con.executemany('INSERT INTO Events(logtime, ip, iphex, eid) VALUES(?,?,?,?)', rows())
con.commit()
)");
    python(script, {path, QString::number(count), newest, QString::number(ips)});
}

// The CSV reader and program runner shared by the log-browser window tests.
using logbrowsertest::readCsv;
using logbrowsertest::run;

// A query's rows through Python, fields joined by "|".
inline QStringList pyRows(const QString &path, const QString &sql)
{
    const QString script = QStringLiteral(R"(
import sqlite3, sys
con = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)
for r in con.execute(sys.argv[2]):
    print('|'.join('' if v is None else str(v) for v in r))
)");
    return QString::fromUtf8(python(script, {path, sql})).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Inserts rows one transaction at a time, every 2 ms, on its own connection until told to stop.
class SteadyWriter : public QThread
{
public:
    explicit SteadyWriter(const QString &path)
        : m_path(path)
    {
    }
    std::atomic<bool> stop{false};
    std::atomic<int> written{0};
    std::atomic<int> failed{0};

protected:
    void run() override
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("steadywriter"));
            db.setDatabaseName(m_path);
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=20000"));
            db.open();
            QSqlQuery q(db);
            while (!stop) {
                q.prepare(QStringLiteral("INSERT INTO Events(logtime, ip, iphex, eid) VALUES(?,?,?,?)"));
                q.addBindValue(QStringLiteral("2030-01-01 00:00:00"));
                q.addBindValue(QStringLiteral("172.16.0.1"));
                q.addBindValue(2886729729ULL);
                q.addBindValue(written.load() % 45);
                if (q.exec())
                    ++written;
                else
                    ++failed;
                // Steady, as events come in: a writer flat out starves every reader of its lock.
                QThread::msleep(2);
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("steadywriter"));
    }

private:
    QString m_path;
};

} // namespace eventlogtest
