#pragma once
// One device search as the search dialog runs it: a listener per adapter feeding the reply parser, with
// what came back and when. Shared by the namespace tests and the benchmark.

#include "devices/search/mypcaplistenthread.h"
#include "devices/search/transactionthread.h"
#include "searchtally.h"

#include <memory>
#include <vector>

class SearchRun : public SearchTally
{
    Q_OBJECT
public:
    SearchRun();
    ~SearchRun() override;

    // Adds a listener on `adapter`; returns its index.
    int addAdapter(const QByteArray &adapter, quint32 netmask = 0);
    // Arms every listener at once, each with its own request (as the fourth frame, like the dialog).
    void start(const QList<QByteArray> &requests, int readTimeout = 500);

private:
    TransactionThread m_parser;
    std::vector<std::unique_ptr<MyPcapListenThread>> m_listeners;
};
