#pragma once
// The capture thread of one adapter. It lives as long as its adapter is in use: it waits on its
// condition until startListen hands it up to four frames, then opens the adapter, sends them, reports
// every ARP frame that comes in, ends the capture with an empty frame and waits again. A capture ends
// at the first read time-out without a frame, or at the first frame after the stop timer fired.

#include <QByteArray>
#include <QMutex>
#include <QThread>
#include <QTimer>
#include <QWaitCondition>

#include <atomic>

class MyPcapListenThread : public QThread
{
    Q_OBJECT
public:
    // The thread that creates the object also runs its stop timer.
    explicit MyPcapListenThread(QObject *parent = nullptr);
    ~MyPcapListenThread() override;

    void setNetmask(quint32 netmask);
    // Stores the device name and starts the thread, which then waits for its first request.
    void setAdapter(const QByteArray &adapter);
    // Hands the thread one capture. A request handed while a capture runs is held for the next one
    // (the latest wins), so a set-IP or reset request during a search is not lost.
    void startListen(int readTimeout, const QByteArray &frame1, const QByteArray &frame2, const QByteArray &frame3,
                     const QByteArray &frame4);
    // From a request handed over until the thread waits again.
    bool isBusy() const { return m_busy; }

    static const char Filter[];
    static constexpr int StopInterval = 5000;
    static const int SnapLength;

signals:
    // One captured frame; an empty array ends the capture.
    void response(QByteArray frame);
    // The adapter cannot be opened; the thread waits for the next request.
    void NC_error();
    void ChangeState(bool state);

public slots:
    void timeOut();

protected:
    void run() override;

private:
    void capture(int readTimeout, const QByteArray (&frames)[4]);

    QMutex m_mutex;
    QWaitCondition m_wake;
    // Guarded by m_mutex.
    int m_readTimeout = -1;
    QByteArray m_frames[4];
    QByteArray m_adapter;
    quint32 m_netmask = 0;
    bool m_pending = false;
    bool m_held = false; // the pending request came while a capture ran

    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_busy{false};
    std::atomic<bool> m_stopCapture{false};
    QTimer m_stopTimer;
};
