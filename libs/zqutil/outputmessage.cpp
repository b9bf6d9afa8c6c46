/*
 * Turns each Qt message into one stamped line and writes it to stderr and, once a base folder is
 * known, to a log file of bounded size. outputMessage builds the line without a lock, then holds
 * logMutex across both writes and the rotation, so lines from different threads cannot mix.
 */
#include "outputmessage.h"
#include "pathconfig.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <cstdio>

namespace zq {

namespace {

QMutex logMutex;

const char *levelName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return "debug";
    case QtInfoMsg:
        return "info";
    case QtWarningMsg:
        return "warning";
    case QtCriticalMsg:
        return "critical";
    case QtFatalMsg:
        return "fatal";
    }
    return "?";
}

// Works from the oldest file down, since QFile::rename does not overwrite: with 3 kept files, ".2"
// is removed, ".1" becomes ".2", then the log becomes ".1". The caller must hold logMutex.
void rotate(const QString &path)
{
    QFile::remove(path + QStringLiteral(".%1").arg(logKeptFiles - 1));
    for (int i = logKeptFiles - 2; i >= 1; --i)
        QFile::rename(path + QStringLiteral(".%1").arg(i), path + QStringLiteral(".%1").arg(i + 1));
    QFile::rename(path, path + QStringLiteral(".1"));
}

} // namespace

QString oneLine(const QString &message)
{
    QString out;
    out.reserve(message.size());
    for (const QChar c : message) {
        // A tab stays as it is; a line feed becomes "U+000A".
        if ((c.category() == QChar::Other_Control && c != QLatin1Char('\t')) || c.category() == QChar::Separator_Line
            || c.category() == QChar::Separator_Paragraph)
            out += QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
        else
            out += c;
    }
    return out;
}

QString logFilePath()
{
    const QString dir = PathConfig::getLogDir();
    if (dir.isEmpty())
        return QString();
    QString app = QCoreApplication::applicationName();
    if (app.isEmpty())
        app = QStringLiteral("program");
    return dir + app + QStringLiteral(".log");
}

void outputMessage(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    const QByteArray line = QStringLiteral("%1 [%2] %3\n")
                                .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")),
                                     QLatin1String(levelName(type)), oneLine(message))
                                .toUtf8();
    QMutexLocker lock(&logMutex);
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
    std::fflush(stderr);

    const QString path = logFilePath();
    if (!path.isEmpty()) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // The new line is counted too, so the rotation comes before the write that would pass the
        // limit.
        if (file.exists() && file.size() + line.size() > logRotateBytes)
            rotate(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Append))
            file.write(line);
    }
    // Aborts last: the block above has closed the file by then, so a fatal line is written out
    // first.
    if (type == QtFatalMsg)
        std::abort();
}

} // namespace zq
