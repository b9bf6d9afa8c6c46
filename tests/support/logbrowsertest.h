#pragma once
// What the log-browser window tests share: the page label, table rows as text, a program's output and
// a CSV file as Python's csv module reads it.

#include "guitest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QProcess>
#include <QStringList>
#include <QTableWidget>

namespace logbrowsertest {

inline QString label(QWidget *d)
{
    return vtest::child<QLabel>(d, "page_label")->text();
}

// Row r of the table as "cell|cell|...", empty cells as "".
inline QString tableRow(QWidget *d, int r)
{
    auto *t = vtest::child<QTableWidget>(d, "log_table");
    QStringList cells;
    for (int c = 0; c < t->columnCount(); ++c)
        cells << (t->item(r, c) ? t->item(r, c)->text() : QString());
    return cells.join('|');
}

// Standard output of a program (stdin fed with `input`), waited for up to two minutes.
inline QByteArray output(const QString &program, const QStringList &args, const QByteArray &input = {})
{
    QProcess p;
    p.start(program, args);
    p.waitForStarted();
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(120000);
    return p.readAllStandardOutput();
}

inline QString run(const QString &program, const QStringList &args)
{
    return QString::fromUtf8(output(program, args));
}

// Fields of a CSV file as Python's csv module reads them.
inline QList<QStringList> readCsv(const QString &path)
{
    const QByteArray json = output("/usr/bin/python3",
                                   {"-c",
                                    "import csv, json, sys\n"
                                    "with open(sys.argv[1], newline='') as f: print(json.dumps(list(csv.reader(f))))\n",
                                    path});
    QList<QStringList> rows;
    for (const QJsonValue &row : QJsonDocument::fromJson(json).array()) {
        QStringList fields;
        for (const QJsonValue &v : row.toArray())
            fields << v.toString();
        rows << fields;
    }
    return rows;
}

} // namespace logbrowsertest
