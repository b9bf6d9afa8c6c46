#pragma once
// A search as the finder runs it: long-lived capture threads, one per adapter, feeding the finder's
// reply parser, with what came back and when. Shared by the finder's namespace tests and its benchmark.

#include "finder/search/mypcaplistenthread.h"
#include "finder/search/transactionthread.h"
#include "searchtally.h"

#include <memory>
#include <vector>

class FinderSearch : public SearchTally
{
    Q_OBJECT
public:
    FinderSearch();
    ~FinderSearch() override;

    // Starts a capture thread on `adapter` (it waits for its first request); returns its index.
    int addAdapter(const QByteArray &adapter, quint32 netmask = 0);
    MyPcapListenThread &listener(int index) { return *m_listeners.at(size_t(index)); }
    // Hands one request to a listener (as its only frame, with the finder's 500 ms read time-out).
    void send(int index, const QByteArray &request, int readTimeout = 500);

private:
    TransactionThread m_parser;
    std::vector<std::unique_ptr<MyPcapListenThread>> m_listeners;
};
