#pragma once
// The shape of both programs' reply parsers: captured frames queue up from any thread and are parsed in
// arrival order on the parser's own thread; an empty frame marks the end of one capture. A subclass
// says what a frame means by emitting the signals from parse(). It starts the thread at the end of its
// constructor and calls finish() first in its destructor, so that parse() never runs on a half-built or
// half-destroyed object.

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QWaitCondition>

namespace capturekit {

class FrameParserThread : public QThread
{
    Q_OBJECT
public:
    explicit FrameParserThread(QObject *parent = nullptr);
    ~FrameParserThread() override;

public slots:
    // Appends one frame (or an end marker) and wakes the thread.
    void addTransaction(QByteArray frame);

signals:
    // An end marker was taken from the queue.
    void allTransactionsDone();
    // One accepted search reply, as its thirteen entries.
    void transactionDone(QStringList entries);
    // The result text of a set-IP or reset reply.
    void response(QString text);

protected:
    // Runs on the parser's thread for every frame that is not an end marker.
    virtual void parse(const QByteArray &frame) = 0;
    // Stops the thread and waits for it; frames still queued are discarded.
    void finish();

    void run() override;

private:
    QList<QByteArray> m_queue;
    QMutex m_mutex;
    QWaitCondition m_wake;
    bool m_quit = false;
};

} // namespace capturekit
