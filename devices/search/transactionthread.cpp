/*
 * Turns captured configuration frames into signals, with the thread started at construction.
 * Frames that are not configuration frames, or whose type is not handled, end without a signal.
 */
#include "devices/search/transactionthread.h"

#include "configframe/configframe.h"

TransactionThread::TransactionThread(QObject *parent) : FrameParserThread(parent)
{
    start();
}

TransactionThread::~TransactionThread()
{
    // Called here and not left to the base class: once this body returns, a parse() still running
    // would use a destroyed object.
    finish();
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
        // Cards of other models are dropped here, so NetFinder does not count them.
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
