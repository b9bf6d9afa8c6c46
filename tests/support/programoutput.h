#pragma once
// A program's standard output and a CSV file as Python's csv module reads it, for the tests that read
// back what the log browsers export and print. No Qt Widgets.

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStringList>

namespace logbrowsertest {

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
