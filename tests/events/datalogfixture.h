#pragma once
// History files for the data log tests, written by Debian's Python and its sqlite3 module, never by the
// code under test.

#include "eventlogfixture.h"

#include <QString>
#include <QStringList>

namespace datalogtest {

// The program's Data table.
inline QString createSql()
{
    return QStringLiteral(
        "CREATE TABLE IF NOT EXISTS Data( logtime DATETIME,inputnum INTEGER,inputvol TEXT,inputfreq TEXT,"
        "outputnum INTEGER,outputvol TEXT,outputfreq TEXT,outputload TEXT,bypassnum INTEGER,bypassvol TEXT,"
        "bypassfreq TEXT,battvol TEXT,battcurr TEXT,batttemp TEXT,battstat TEXT,temphumi1 TEXT,temphumi2 TEXT,"
        "temphumi3 TEXT,temphumi4 TEXT)");
}

// `count` logtimes of a day, a minute apart from 10:`firstMinute`:00.
inline QStringList times(const QString &day, int count, int firstMinute = 0)
{
    QStringList result;
    for (int i = 0; i < count; ++i)
        result << QStringLiteral("%1 10:%2:00").arg(day).arg(firstMinute + i, 2, 10, QLatin1Char('0'));
    return result;
}

// Appends one row per logtime to `path` (made when missing): the input voltage holds the row's number
// (counting from `first`), the battery state `battstat`, the other columns fixed texts.
inline void writeRows(const QString &path, const QStringList &logtimes, const QString &battstat = QStringLiteral("2"),
                      int first = 0)
{
    const QString script = QStringLiteral(R"(
import sqlite3, sys
con = sqlite3.connect(sys.argv[1])
con.execute(sys.argv[2])
first, stat = int(sys.argv[3]), sys.argv[4]
rows = []
for i, t in enumerate(sys.stdin.read().splitlines()):
    rows.append((t, 1, str(first + i), '50', 1, '230/231/232', '50', '42', 1, '229', '50', '54.2', '1.5',
                 '25', stat, '22/40', '0/0', '23/41', '0/0'))
con.executemany('INSERT INTO Data VALUES(' + ','.join('?' * 19) + ')', rows)
con.commit()
)");
    eventlogtest::python(script, {path, createSql(), QString::number(first), battstat},
                         logtimes.join(QLatin1Char('\n')).toUtf8());
}

// `count` rows one minute apart ending at `newest` ("yyyy-MM-dd hh:mm:ss"), oldest first, made in SQL.
inline void writeManyRows(const QString &path, int count, const QString &newest)
{
    const QString script = QStringLiteral(R"(
import sqlite3, sys, datetime
con = sqlite3.connect(sys.argv[1])
con.execute(sys.argv[2])
n = int(sys.argv[3])
newest = datetime.datetime.strptime(sys.argv[4], '%Y-%m-%d %H:%M:%S')
def rows():
    for i in range(n):
        t = (newest - datetime.timedelta(minutes=n - 1 - i)).strftime('%Y-%m-%d %H:%M:%S')
        yield (t, 1, str(i), '50', 1, '230', '50', '42', 1, '229', '50', '54.2', '1.5', '25', str(i % 5),
               '22/40', '0/0', '0/0', '0/0')
con.executemany('INSERT INTO Data VALUES(' + ','.join('?' * 19) + ')', rows())
con.commit()
)");
    eventlogtest::python(script, {path, createSql(), QString::number(count), newest});
}

inline int rowCount(const QString &path, const QString &where = QString())
{
    return eventlogtest::pyRows(path, QStringLiteral("SELECT COUNT(1) FROM Data ") + where).value(0).toInt();
}

} // namespace datalogtest
