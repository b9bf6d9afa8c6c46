/*
 * Passes frames from any thread to one worker that parses them in order, with the queue and the
 * quit flag guarded by one mutex.
 */
#include "capturekit/frameparserthread.h"

#include <QMutexLocker>

namespace capturekit {

FrameParserThread::FrameParserThread(QObject *parent)
    : QThread(parent)
{
}

FrameParserThread::~FrameParserThread()
{
    finish();
}

void FrameParserThread::addTransaction(QByteArray frame)
{
    QMutexLocker lock(&m_mutex);
    m_queue.append(frame);
    m_wake.wakeOne();
}

void FrameParserThread::finish()
{
    {
        QMutexLocker lock(&m_mutex);
        m_queue.clear();
        m_quit = true;
        m_wake.wakeOne();
    }
    // Waits after the mutex is released: run() needs it to see m_quit and return.
    wait();
}

void FrameParserThread::run()
{
    for (;;) {
        QByteArray frame;
        {
            QMutexLocker lock(&m_mutex);
            while (m_queue.isEmpty() && !m_quit)
                m_wake.wait(&m_mutex);
            if (m_quit)
                return;
            frame = m_queue.takeFirst();
            if (frame.isEmpty()) {
                // Emitted under the mutex: receivers are queued, never back into addTransaction.
                emit allTransactionsDone();
                continue;
            }
        }
        // Parsed without the mutex, so that a slow parse does not hold up addTransaction.
        parse(frame);
    }
}

} // namespace capturekit
