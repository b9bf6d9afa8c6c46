#pragma once
// The sqlite3 program, run apart from the code under test to prepare and read its files.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace vtest {

struct Sqlite3Run {
    bool ok = false; // started, ended in time, exit code 0
    QByteArray out;
    QByteArray err;
};

// Runs the script (statements and dot-commands) on the file, after the options ("-json", "-readonly",
// "-separator", "|" ...). The tool waits for a lock the program holds while it commits instead of failing
// at once: a read made mid-commit would otherwise see no rows, and a condition polled until true could
// read false again when it is checked the last time.
inline Sqlite3Run sqlite3(const QString &path, const QString &script, const QStringList &options = {})
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"),
            QStringList{QStringLiteral("-cmd"), QStringLiteral(".timeout 30000")} + options + QStringList{path});
    Sqlite3Run run;
    if (!p.waitForStarted(30000)) {
        run.err = "sqlite3 did not start";
        return run;
    }
    p.write(script.toUtf8());
    p.closeWriteChannel();
    const bool ended = p.waitForFinished(60000);
    run.out = p.readAllStandardOutput();
    run.err = p.readAllStandardError();
    run.ok = ended && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!ended) {
        p.kill();
        p.waitForFinished(5000);
    }
    return run;
}

// Output lines of the script, empty lines left out; the tool's complaint as the only line when it failed.
inline QStringList sqlite3Lines(const QString &path, const QString &script, const QStringList &options = {})
{
    const Sqlite3Run run = sqlite3(path, script, options);
    if (!run.ok)
        return {QStringLiteral("sqlite3 failed: ") + QString::fromUtf8(run.err)};
    return QString::fromUtf8(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace vtest
