#pragma once
// One capture on one adapter: opens it, sends up to four prepared frames, reports every candidate reply
// frame and ends at the first read time-out without one. One listener serves one capture.

#include <QByteArray>
#include <QThread>

#include <atomic>

class MyPcapListenThread : public QThread
{
    Q_OBJECT
public:
    explicit MyPcapListenThread(QObject *parent = nullptr);
    ~MyPcapListenThread() override;

    void setAdapter(const QByteArray &adapter);
    void setNetmask(quint32 netmask);
    // Arms the listener and starts its capture; a listener that is already busy ignores the call.
    void startListen(int readTimeout, const QByteArray &frame1, const QByteArray &frame2, const QByteArray &frame3,
                     const QByteArray &frame4);
    bool isBusy() const { return m_busy; }

    // Capture filter: configuration replies and requests, nothing else of the ARP traffic.
    static const char Filter[];
    // A capture ends at the latest this long after its send, however steady the matching traffic.
    static constexpr int MaxCaptureMs = 5000;

signals:
    // One captured frame; an empty array ends the capture.
    void response(QByteArray frame);
    // The adapter could not be opened.
    void NC_error();

protected:
    void run() override;

private:
    int m_readTimeout = -1;
    QByteArray m_frames[4];
    QByteArray m_adapter;
    quint32 m_netmask = 0;
    std::atomic<bool> m_busy{false};
};
