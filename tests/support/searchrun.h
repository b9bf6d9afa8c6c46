#pragma once
// One device search as the search dialog runs it: a listener per adapter feeding the reply parser, with
// what came back and when. Shared by the namespace tests and the benchmark.

#include "devices/search/mypcaplistenthread.h"
#include "devices/search/transactionthread.h"

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>

#include <memory>
#include <vector>

class SearchRun : public QObject
{
    Q_OBJECT
public:
    SearchRun();
    ~SearchRun() override;

    // Adds a listener on `adapter`; returns its index.
    int addAdapter(const QByteArray &adapter, quint32 netmask = 0);
    // Arms every listener at once, each with its own request (as the fourth frame, like the dialog).
    void start(const QList<QByteArray> &requests, int readTimeout = 500);
    // Serves events until `ends` captures have ended (or failed to open) or the time is up.
    bool wait(int ends, int timeoutMs = 20000);

    QList<QByteArray> frames;      // every captured frame, all adapters
    QList<QStringList> replies;    // accepted search replies
    QStringList texts;             // set-IP and reset result texts
    int captureEnds = 0;           // end-of-capture frames seen by the parser
    int openErrors = 0;            // NC_error
    qint64 lastFrameMs = -1;       // since start
    qint64 lastReplyMs = -1;
    qint64 endMs = -1;             // the last capture's end, as the parser reported it

private:
    TransactionThread m_parser;
    std::vector<std::unique_ptr<MyPcapListenThread>> m_listeners;
    QElapsedTimer m_clock;
};
