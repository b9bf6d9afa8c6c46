#include "searchrun.h"

SearchRun::SearchRun()
{
    attach(m_parser);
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
    connect(listener.get(), &MyPcapListenThread::response, this, &SearchTally::frameIn);
    connect(listener.get(), &MyPcapListenThread::NC_error, this, &SearchTally::openError);
    m_listeners.push_back(std::move(listener));
    return int(m_listeners.size()) - 1;
}

void SearchRun::start(const QList<QByteArray> &requests, int readTimeout)
{
    reset();
    for (size_t i = 0; i < m_listeners.size(); ++i) {
        const QByteArray request = int(i) < requests.size() ? requests.at(int(i)) : QByteArray();
        m_listeners[i]->startListen(readTimeout, QByteArray(), QByteArray(), QByteArray(), request);
    }
}
