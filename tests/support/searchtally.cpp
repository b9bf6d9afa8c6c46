/*
 * Frames pass through frameIn() to the attached parser, and the parser's signals come back into
 * lambdas that fill the result lists, timed on one shared clock. wait() runs the event loop until
 * enough captures are counted as ended or failed; reset() zeroes those counts, so it belongs
 * before a search, not during one.
 */
#include "searchtally.h"

#include <QTest>

SearchTally::SearchTally()
{
    m_clock.start();
}

void SearchTally::attach(capturekit::FrameParserThread &parser)
{
    m_parser = &parser;
    connect(&parser, &capturekit::FrameParserThread::transactionDone, this, [this](const QStringList &entries) {
        replies << entries;
        // value() gives an empty string for a short reply, where at() would be out of range.
        events << QStringLiteral("card ") + entries.value(1) + QLatin1Char(' ') + entries.value(4);
        lastReplyMs = m_clock.elapsed();
    });
    connect(&parser, &capturekit::FrameParserThread::response, this, [this](const QString &text) {
        texts << text;
        events << text;
    });
    connect(&parser, &capturekit::FrameParserThread::allTransactionsDone, this, [this] {
        ++captureEnds;
        events << QStringLiteral("done");
        endMs = m_clock.elapsed();
    });
}

void SearchTally::frameIn(const QByteArray &frame)
{
    if (frame.isEmpty()) {
        ++markers;
    } else {
        frames << frame;
        lastFrameMs = m_clock.elapsed();
    }
    if (m_parser)
        m_parser->addTransaction(frame);
}

bool SearchTally::wait(int ends, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // qWait() runs the event loop; a plain sleep would hold back the queued signals that raise
    // these counts.
    while (captureEnds + openErrors < ends && clock.elapsed() < timeoutMs)
        QTest::qWait(2);
    return captureEnds + openErrors >= ends;
}

void SearchTally::reset()
{
    frames.clear();
    replies.clear();
    texts.clear();
    events.clear();
    markers = captureEnds = openErrors = 0;
    lastFrameMs = lastReplyMs = endMs = -1;
    m_clock.restart();
}

QString replyEntry(const QStringList &entries, const QString &key)
{
    for (const QString &e : entries) {
        // Only the first colon separates, so "mac:00:11" gives "00:11" for "mac".
        if (e.section(QLatin1Char(':'), 0, 0) == key)
            return e.section(QLatin1Char(':'), 1);
    }
    return QStringLiteral("<missing>");
}

QStringList replyIps(const QList<QStringList> &replies)
{
    QStringList ips;
    for (const QStringList &r : replies)
        ips << replyEntry(r, QStringLiteral("ip"));
    ips.sort();
    return ips;
}
