/*
 * Measures how promptly a thread returns to its event loop and how much of the time it is awake.
 * Heartbeat ticks give the longest gap, while dispatcher signals and an application-wide event
 * filter mark where blocking starts and ends. The heartbeat does not run until restart() is
 * called.
 */
#include "guipulse.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>

namespace vtest {

GuiPulse::GuiPulse(int intervalMs, QObject *parent)
    : QObject(parent)
{
    m_clock.start();
    m_timer.setInterval(intervalMs);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &GuiPulse::tick);
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(thread());
    connect(dispatcher, &QAbstractEventDispatcher::awake, this, &GuiPulse::wake);
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
        if (!m_blocked) {
            m_blocked = true;
            m_blockedSinceNs = m_clock.nsecsElapsed();
        }
    });
    QCoreApplication::instance()->installEventFilter(this);
}

void GuiPulse::restart()
{
    m_clock.start();
    m_lastTickNs = 0;
    m_longestNs = 0;
    m_longestEndNs = 0;
    // Whoever calls this is running.
    m_blocked = false;
    m_idleNs = 0;
    m_timer.start();
}

void GuiPulse::stop()
{
    m_timer.stop();
}

double GuiPulse::busyShare() const
{
    const qint64 now = m_clock.nsecsElapsed();
    // A wait still in progress counts as idle too: 1000 ms elapsed with 700 ms idle gives 0.3.
    const qint64 idle = m_idleNs + (m_blocked ? now - m_blockedSinceNs : 0);
    return now > 0 ? double(now - idle) / double(now) : 0.0;
}

bool GuiPulse::eventFilter(QObject *, QEvent *)
{
    wake();
    return false;
}

void GuiPulse::wake()
{
    // Both the awake signal and the first event call this; the flag makes sure one wait is added
    // once.
    if (m_blocked) {
        m_blocked = false;
        m_idleNs += m_clock.nsecsElapsed() - m_blockedSinceNs;
    }
}

void GuiPulse::tick()
{
    const qint64 now = m_clock.nsecsElapsed();
    // The normal interval is part of the gap: ticks at 10, 20 and 95 ms give a longest gap of 75
    // ms, ending at 95.
    if (now - m_lastTickNs > m_longestNs) {
        m_longestNs = now - m_lastTickNs;
        m_longestEndNs = now;
    }
    m_lastTickNs = now;
}

bool waitUntil(const std::function<bool()> &done, int limitMs, int checkMs)
{
    if (done())
        return true;
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    bool met = false;
    QTimer look;
    look.setInterval(checkMs);
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        // The condition is tested before the limit, so success on the last look still counts.
        met = done();
        if (met || clock.elapsed() > limitMs)
            loop.quit();
    });
    look.start();
    loop.exec();
    return met;
}

} // namespace vtest
