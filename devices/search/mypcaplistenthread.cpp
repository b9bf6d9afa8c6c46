/*
 * Runs one capture on a worker thread. The owner sets adapter and netmask first, since run() reads
 * these plain fields without a lock; startListen() then claims the busy flag, stores time-out and
 * frames and starts the thread. Results go back as signals, ending with an empty frame, or with
 * NC_error alone when the adapter does not open.
 */
#include "devices/search/mypcaplistenthread.h"

#include "configframe/rawlink.h"

#include <QDebug>
#include <QElapsedTimer>

// Mask 0xfd leaves out bit 1, so ARP byte 16 passes with the value 0 or 2.
const char MyPcapListenThread::Filter[] = "arp[16] & 0xfd == 0";

MyPcapListenThread::MyPcapListenThread(QObject *parent) : QThread(parent) {}

MyPcapListenThread::~MyPcapListenThread()
{
    // Destroying a QThread that still runs aborts the program, so deletion blocks until run() has
    // returned.
    wait();
}

void MyPcapListenThread::setAdapter(const QByteArray &adapter)
{
    m_adapter = adapter;
}

void MyPcapListenThread::setNetmask(quint32 netmask)
{
    m_netmask = netmask;
}

void MyPcapListenThread::startListen(int readTimeout, const QByteArray &frame1, const QByteArray &frame2,
                                     const QByteArray &frame3, const QByteArray &frame4)
{
    bool idle = false;
    // The flag goes up before start(), so a second call is turned away even before run() begins.
    if (!m_busy.compare_exchange_strong(idle, true))
        return;
    m_readTimeout = readTimeout;
    m_frames[0] = frame1;
    m_frames[1] = frame2;
    m_frames[2] = frame3;
    m_frames[3] = frame4;
    start();
}

void MyPcapListenThread::run()
{
    m_busy = true;
    rawlink::OpenOptions options;
    options.readTimeoutMs = qMax(m_readTimeout, 1);
    options.promiscuous = false;
    options.incomingOnly = true;  // our own request is no reply
    rawlink::Channel channel;
    QString error;
    if (!channel.open(m_adapter, options, &error)) {
        qWarning().noquote() << "capture: cannot open adapter" << m_adapter << error;
        emit NC_error();
        return;
    }
    if (!channel.setFilter(Filter, m_netmask, &error)) {
        qWarning().noquote() << "capture: filter refused on" << m_adapter << error;
        channel.close();
        // Still end the capture, so that the search does not wait for this adapter for ever.
        emit response(QByteArray());
        return;
    }
    for (const QByteArray &frame : m_frames) {
        if (!frame.isEmpty())
            channel.send(frame);
    }
    QElapsedTimer capture;
    capture.start();
    QByteArray frame;
    while (capture.elapsed() < MaxCaptureMs && channel.next(&frame, qMax(m_readTimeout, 0)) == 1)
        emit response(frame);
    channel.close();
    // Emitted after the last frame, so the receiver has this capture's replies before its end.
    emit response(QByteArray());
}
