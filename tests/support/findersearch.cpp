#include "findersearch.h"

FinderSearch::FinderSearch()
{
    attach(m_parser);
}

FinderSearch::~FinderSearch()
{
    m_listeners.clear(); // each ends its capture and its thread
}

int FinderSearch::addAdapter(const QByteArray &adapter, quint32 netmask)
{
    auto listener = std::make_unique<MyPcapListenThread>();
    listener->setNetmask(netmask);
    listener->setAdapter(adapter);
    // Queued to this thread, then into the parser, as the main window passes them on.
    connect(listener.get(), &MyPcapListenThread::response, this, &SearchTally::frameIn);
    connect(listener.get(), &MyPcapListenThread::NC_error, this, &SearchTally::openError);
    m_listeners.push_back(std::move(listener));
    return int(m_listeners.size()) - 1;
}

void FinderSearch::send(int index, const QByteArray &request, int readTimeout)
{
    listener(index).startListen(readTimeout, request, QByteArray(), QByteArray(), QByteArray());
}
