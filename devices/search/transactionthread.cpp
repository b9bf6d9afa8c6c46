#include "devices/search/transactionthread.h"

#include "configframe/configframe.h"

TransactionThread::TransactionThread(QObject *parent) : QThread(parent)
{
    start();
}

TransactionThread::~TransactionThread()
{
    m_mutex.lock();
    m_queue.clear();
    m_quit = true;
    m_wake.wakeOne();
    m_mutex.unlock();
    wait();
}

void TransactionThread::addTransaction(QByteArray frame)
{
    QMutexLocker lock(&m_mutex);
    m_queue.append(frame);
    m_wake.wakeOne();
}

void TransactionThread::run()
{
    for (;;) {
        m_mutex.lock();
        while (m_queue.isEmpty() && !m_quit)
            m_wake.wait(&m_mutex);
        if (m_quit) {
            m_mutex.unlock();
            return;
        }
        const QByteArray frame = m_queue.takeFirst();
        if (frame.isEmpty()) {
            emit allTransactionsDone();
            m_mutex.unlock();
            continue;
        }
        m_mutex.unlock();
        parse(frame);
    }
}

void TransactionThread::parse(const QByteArray &frame)
{
    using namespace ConfigFrame;
    const Head head = readHead(frame);
    if (!head.isConfig())
        return;
    switch (head.type) {
    case Search: {
        if (head.opcode != Reply)
            return;  // another host's search request
        const CardInfo card = parseSearchReply(frame);
        if (!card.model.startsWith(QLatin1String(MonitorModelPrefix)))
            return;
        emit transactionDone(searchReplyEntries(card));
        return;
    }
    case SetIp:
        if (head.opcode == Reply)
            emit response(tr("Network Configuration has been successfully changed."));
        return;
    case FactoryReset:
        // The status alone tells; the opcode is not checked.
        if (resetStatus(frame) == 0)
            emit response(tr("SNMP card has reseted to factory default."));
        else
            emit response(tr("SNMP card reset authentification fail."));
        return;
    default:
        return;
    }
}
