/*
 * Keeps a chain of live recorders behind one Qt message handler and walks it from the innermost
 * outwards for a logged line. Recorders must be destroyed in reverse order of creation, as each
 * restores the handler and chain head it found.
 */
#include "logrecorder.h"

#include <QMutex>
#include <QMutexLocker>

namespace vtest {

namespace {
// Lines come from any thread; one lock guards the chain of recorders and their lines.
QMutex chainMutex;
LogRecorder *innermost = nullptr;
} // namespace

LogRecorder::LogRecorder(bool passOn) : m_passOn(passOn)
{
    QMutexLocker lock(&chainMutex);
    m_outer = innermost;
    innermost = this;
    m_previousHandler = qInstallMessageHandler(record);
}

LogRecorder::~LogRecorder()
{
    QMutexLocker lock(&chainMutex);
    qInstallMessageHandler(m_previousHandler);
    innermost = m_outer;
}

void LogRecorder::record(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    QtMessageHandler next = nullptr;
    {
        QMutexLocker lock(&chainMutex);
        for (LogRecorder *r = innermost; r; r = r->m_outer) {
            r->m_lines << message;
            if (!r->m_passOn)
                return;
            // An inner recorder's previous handler is record() itself, so the outermost one
            // supplies the real handler. It is called after the lock is released, since a handler
            // that logs would otherwise deadlock.
            if (!r->m_outer)
                next = r->m_previousHandler;
        }
    }
    if (next)
        next(type, context, message);
}

QStringList LogRecorder::lines() const
{
    QMutexLocker lock(&chainMutex);
    return m_lines;
}

bool LogRecorder::contains(const QString &text) const
{
    return !matching(text).isEmpty();
}

QStringList LogRecorder::matching(const QString &text) const
{
    QStringList found;
    // Works on a copy; lines() takes the lock, so it must not be held here.
    for (const QString &line : lines())
        if (line.contains(text))
            found << line;
    return found;
}

void LogRecorder::clear()
{
    QMutexLocker lock(&chainMutex);
    m_lines.clear();
}

} // namespace vtest
