#include "finder/search/mypcaplistenthread.h"

#include "configframe/rawlink.h"

#include <QDebug>
#include <QMutexLocker>

const char MyPcapListenThread::Filter[] = "arp";
// Every configuration frame (a search reply is 326 bytes) and any standard Ethernet frame fits whole in
// 2048 bytes. libpcap's Linux ring keeps one slot per frame sized by the snapshot length: 65536 would
// leave room for about 30 frames, and a segment of many cards answering one search would overflow it.
const int MyPcapListenThread::SnapLength = 2048;

MyPcapListenThread::MyPcapListenThread(QObject *parent)
    : QThread(parent)
{
    m_stopTimer.setInterval(StopInterval);
    m_stopTimer.setSingleShot(true);
    // A coarse timer may fire 5 % early, cutting a capture short of its five seconds.
    m_stopTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_stopTimer, SIGNAL(timeout()), this, SLOT(timeOut()));
}

MyPcapListenThread::~MyPcapListenThread()
{
    {
        QMutexLocker lock(&m_mutex);
        m_stop = true;
        m_wake.wakeOne();
    }
    wait();
}

void MyPcapListenThread::setNetmask(quint32 netmask)
{
    QMutexLocker lock(&m_mutex);
    m_netmask = netmask;
}

void MyPcapListenThread::setAdapter(const QByteArray &adapter)
{
    {
        QMutexLocker lock(&m_mutex);
        m_adapter = adapter;
    }
    start();
}

void MyPcapListenThread::startListen(int readTimeout, const QByteArray &frame1, const QByteArray &frame2,
                                     const QByteArray &frame3, const QByteArray &frame4)
{
    {
        QMutexLocker lock(&m_mutex);
        m_stopCapture = false;
        m_readTimeout = readTimeout;
        m_frames[0] = frame1;
        m_frames[1] = frame2;
        m_frames[2] = frame3;
        m_frames[3] = frame4;
        m_held = m_busy;
        m_pending = true;
        m_busy = true;
        if (isRunning())
            m_wake.wakeOne();
        else
            start();
    }
    m_stopTimer.start();
}

void MyPcapListenThread::timeOut()
{
    m_stopCapture = true;
}

void MyPcapListenThread::run()
{
    for (;;) {
        int readTimeout;
        QByteArray frames[4];
        {
            QMutexLocker lock(&m_mutex);
            if (!m_pending)
                m_busy = false;
            while (!m_pending && !m_stop)
                m_wake.wait(&m_mutex);
            if (m_stop)
                return;
            m_pending = false;
            m_busy = true;
            if (m_held) {
                // Its stop timer may have run out during the capture before it: its own five
                // seconds count from now.
                m_held = false;
                m_stopCapture = false;
                QMetaObject::invokeMethod(&m_stopTimer, "start", Qt::QueuedConnection);
            }
            readTimeout = m_readTimeout;
            for (int i = 0; i < 4; ++i)
                frames[i] = m_frames[i];
        }
        capture(readTimeout, frames);
    }
}

void MyPcapListenThread::capture(int readTimeout, const QByteArray (&frames)[4])
{
    QByteArray adapter;
    quint32 netmask;
    {
        QMutexLocker lock(&m_mutex);
        adapter = m_adapter;
        netmask = m_netmask;
    }
    rawlink::OpenOptions options;
    options.readTimeoutMs = qMax(readTimeout, 1);
    options.snapLength = SnapLength;
    options.promiscuous = true;
    options.incomingOnly = true; // our own request is no reply
    rawlink::Channel channel;
    QString error;
    if (!channel.open(adapter, options, &error)) {
        qWarning().noquote() << "capture: cannot open adapter" << adapter << error;
        emit NC_error();
        return;
    }
    if (!channel.setFilter(Filter, netmask, &error)) {
        qWarning().noquote() << "capture: filter refused on" << adapter << error;
        channel.close();
        // Still end the capture, so that nobody waits for this adapter for ever.
        emit response(QByteArray());
        return;
    }
    for (const QByteArray &frame : frames) {
        if (!frame.isEmpty())
            channel.send(frame);
    }
    QByteArray frame;
    while (!m_stop && channel.next(&frame, options.readTimeoutMs) == 1) {
        // The frame that finds the stop timer fired is not reported.
        if (m_stopCapture)
            break;
        emit response(frame);
    }
    channel.close();
    emit response(QByteArray());
}
