#include "searchrun.h"

#include <QTest>

SearchRun::SearchRun()
{
    connect(&m_parser, &TransactionThread::transactionDone, this, [this](const QStringList &entries) {
        replies << entries;
        lastReplyMs = m_clock.elapsed();
    });
    connect(&m_parser, &TransactionThread::response, this, [this](const QString &text) { texts << text; });
    connect(&m_parser, &TransactionThread::allTransactionsDone, this, [this] {
        ++captureEnds;
        endMs = m_clock.elapsed();
    });
}

SearchRun::~SearchRun()
{
    m_listeners.clear();  // each waits for its capture to end
}

int SearchRun::addAdapter(const QByteArray &adapter, quint32 netmask)
{
    auto listener = std::make_unique<MyPcapListenThread>();
    listener->setAdapter(adapter);
    listener->setNetmask(netmask);
    // Queued to this thread, then into the parser, as the dialog passes them on.
    connect(listener.get(), &MyPcapListenThread::response, this, [this](const QByteArray &frame) {
        if (!frame.isEmpty()) {
            frames << frame;
            lastFrameMs = m_clock.elapsed();
        }
        m_parser.addTransaction(frame);
    });
    connect(listener.get(), &MyPcapListenThread::NC_error, this, [this] { ++openErrors; });
    m_listeners.push_back(std::move(listener));
    return int(m_listeners.size()) - 1;
}

void SearchRun::start(const QList<QByteArray> &requests, int readTimeout)
{
    m_clock.start();
    for (size_t i = 0; i < m_listeners.size(); ++i) {
        const QByteArray request = int(i) < requests.size() ? requests.at(int(i)) : QByteArray();
        m_listeners[i]->startListen(readTimeout, QByteArray(), QByteArray(), QByteArray(), request);
    }
}

bool SearchRun::wait(int ends, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (captureEnds + openErrors < ends && clock.elapsed() < timeoutMs)
        QTest::qWait(5);
    return captureEnds + openErrors >= ends;
}
