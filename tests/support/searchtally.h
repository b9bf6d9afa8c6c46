#pragma once
// What a search brought back, as the window that runs it sees it: the frames the capture threads
// report (each passed on to the reply parser) and what the parser made of them, in order and with
// their times. Both programs' parsers have the same shape, so their tests and benchmarks share this.

#include "capturekit/frameparserthread.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QStringList>

class SearchTally : public QObject
{
    Q_OBJECT
public:
    SearchTally();
    // Listens to the parser's results (queued to this thread). Called once, before any frame.
    void attach(capturekit::FrameParserThread &parser);

    // A frame a capture thread reported: noted, then queued to the parser.
    void frameIn(const QByteArray &frame);
    void openError() { ++openErrors; }
    // Serves events until `ends` captures have ended or failed to open, or the time is up.
    bool wait(int ends, int timeoutMs = 20000);
    // Forgets what came back and restarts the clock.
    void reset();

    QList<QByteArray> frames;   // every captured frame
    QList<QStringList> replies; // parsed search replies
    QStringList texts;          // set-IP and reset result texts
    QStringList events;         // "card <hardware> <ip>", a result text or "done", in order
    int markers = 0;            // end-of-capture frames the threads reported
    int captureEnds = 0;        // end markers the parser took
    int openErrors = 0;         // NC_error
    qint64 lastFrameMs = -1;    // since the clock started
    qint64 lastReplyMs = -1;
    qint64 endMs = -1; // the last capture's end, as the parser reported it

private:
    capturekit::FrameParserThread *m_parser = nullptr;
    QElapsedTimer m_clock;
};

// The value of the entry "key:value" of a parsed reply; "<missing>" without one.
QString replyEntry(const QStringList &entries, const QString &key);
// The "ip" entries of the replies, sorted.
QStringList replyIps(const QList<QStringList> &replies);
