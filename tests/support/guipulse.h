#pragma once
// The GUI thread's pulse, for the benchmarks: the longest gap between two ticks of a short heartbeat
// timer (a stall: the thread did not come back to its event loop in time), and the share of wall time
// the thread was awake: everything but the waits from the event dispatcher's aboutToBlock to its awake
// or to the first event delivered after it (the dispatchers deliver timers and socket notifiers woken
// by the wait before they say awake again).

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

namespace vtest {

class GuiPulse : public QObject
{
public:
    // Create and use it in the GUI thread.
    explicit GuiPulse(int intervalMs, QObject *parent = nullptr);

    // Starts the heartbeat (again) and forgets what was measured.
    void restart();
    void stop();

    qint64 longestStallNs() const { return m_longestNs; }
    // When the longest stall ended, counted from restart().
    qint64 longestStallEndNs() const { return m_longestEndNs; }
    // Time awake over wall time since restart(), 0..1.
    double busyShare() const;
    qint64 elapsedNs() const { return m_clock.nsecsElapsed(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void tick();
    void wake();

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastTickNs = 0;
    qint64 m_longestNs = 0;
    qint64 m_longestEndNs = 0;
    qint64 m_blockedSinceNs = 0;
    qint64 m_idleNs = 0;
    bool m_blocked = false;
};

// Runs the event loop until `done` holds, looking every `checkMs`; false when `limitMs` passed first.
// The loop blocks between looks, as the program's own loop does.
bool waitUntil(const std::function<bool()> &done, int limitMs, int checkMs = 5);

} // namespace vtest
