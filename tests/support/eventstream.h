#pragma once
// What the test plug-in streamed (VARDELLO_TEST_EVENT_FILE, lines "<device id>|<event code>|<state>") set
// against what reached the event log, for the quit tests.

#include "core/state/globa.h"
#include "sqlitetool.h"
#include "testsupport.h"

#include <QProcess>
#include <QStringList>

namespace vtest {

inline QStringList fileLines(const QString &path)
{
    QStringList all = QString::fromUtf8(readFile(path)).split(QLatin1Char('\n'));
    all.removeAll(QString());
    return all;
}

// The eids the streamed lines must leave in Events, in the order sent.
inline QStringList eidsOfStream(const QStringList &stream)
{
    QStringList eids;
    for (const QString &l : stream) {
        const QStringList f = l.split(QLatin1Char('|'));
        eids << QString::number(f.value(1).toInt() - 1 + (f.value(2) == QLatin1String("2") ? 200 : 0));
    }
    return eids;
}

// The eid column of Events in insertion order, read by the sqlite3 tool.
inline QStringList eidsInEventLog()
{
    return sqlite3Lines(Globa::eventDbPath, QStringLiteral("SELECT eid FROM Events ORDER BY rowid;"));
}

} // namespace vtest
