/*
 * Sorts reply frames by type and hands each result on as a signal.
 */
#include "finder/search/transactionthread.h"

#include "configframe/configframe.h"

TransactionThread::TransactionThread(QObject *parent)
    : FrameParserThread(parent)
{
    start();
}

TransactionThread::~TransactionThread()
{
    // Must happen in this destructor: once the base destructor runs, parse() no longer resolves to
    // this class.
    finish();
}

void TransactionThread::parse(const QByteArray &frame)
{
    using namespace ConfigFrame;
    const Head head = readHead(frame);
    // Requests on the wire (another host's search, our own frames) are no answer.
    if (!head.isConfig() || head.opcode != Reply)
        return;
    switch (head.type) {
    case Search:
        emit transactionDone(searchReplyEntries(frame));
        return;
    case SetIp:
        emit response(tr("Network Configuration has been successfully changed."));
        return;
    case FactoryReset:
        // Status 0 is the one success; any other value is reported as an authentication failure.
        if (resetStatus(frame) == 0)
            emit response(tr("SNMP card has reseted to factory default."));
        else
            emit response(tr("SNMP card reset authentification fail."));
        return;
    default:
        return;
    }
}
