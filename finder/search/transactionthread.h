#pragma once
// Parses the frames the captures report, in arrival order, on a thread of its own: search replies into
// the thirteen entries of a found card, set-IP and reset replies into their result texts. Only replies
// (opcode 00 02) count; an empty frame marks the end of one capture.

#include "capturekit/frameparserthread.h"

class TransactionThread : public capturekit::FrameParserThread
{
    Q_OBJECT
public:
    // Starts the thread at once; it runs until the object is destroyed.
    explicit TransactionThread(QObject *parent = nullptr);
    ~TransactionThread() override;

protected:
    void parse(const QByteArray &frame) override;
};
