/*
 * Runs a polling thread whose timer calls requestUnit for each attached unit. Other threads change
 * only the polling flag and the unit map, both under m_mutex, and then queue applyTimerState to
 * the timer's thread, since a QTimer may be started and stopped only there. The period is shared
 * by all pollers and is read when the timer is started, so a running timer keeps its old one until
 * startRequestTimer is called again.
 */
#include "imonitorguest.h"

#include "globaldevunits.h"

#include <QMetaObject>
#include <QMutexLocker>
#include <QTimer>

#include <algorithm>
#include <limits>

std::atomic<int> IMonitorGuest::s_pollSeconds{5};

void IMonitorGuest::updatePollConfig(int pollSeconds, int, int, int)
{
    // A period below one second would make the timer spin; one whose milliseconds overflow an int (the
    // value comes from the settings file) would give the timer a negative interval.
    s_pollSeconds = std::min(std::max(1, pollSeconds), std::numeric_limits<int>::max() / 1000);
}

int IMonitorGuest::pollPeriod()
{
    return s_pollSeconds;
}

IMonitorGuest::IMonitorGuest(QObject *parent) : QThread(parent) {}

IMonitorGuest::~IMonitorGuest()
{
    // Destroying a QThread that is still running aborts the program, so the thread is ended first.
    if (isRunning()) {
        quit();
        wait();
    }
}

void IMonitorGuest::startRequestTimer()
{
    QMutexLocker lock(&m_mutex);
    m_polling = true;
    if (m_timer)
        QMetaObject::invokeMethod(m_timer, [this] { applyTimerState(); }, Qt::QueuedConnection);
}

void IMonitorGuest::stopRequestTimer()
{
    QMutexLocker lock(&m_mutex);
    m_polling = false;
    if (m_timer)
        QMetaObject::invokeMethod(m_timer, [this] { applyTimerState(); }, Qt::QueuedConnection);
}

bool IMonitorGuest::isPolling() const
{
    QMutexLocker lock(&m_mutex);
    return m_polling;
}

// Runs in the poller's thread.
void IMonitorGuest::applyTimerState()
{
    bool polling;
    {
        // The lock covers only this read: onRequestTimer below takes the same non-recursive mutex
        // through attachedUnits.
        QMutexLocker lock(&m_mutex);
        polling = m_polling;
    }
    if (!m_timer)
        return;
    if (!polling) {
        m_timer->stop();
        return;
    }
    m_timer->start(pollPeriod() * 1000);
    onRequestTimer();
}

void IMonitorGuest::run()
{
    // Created inside run() so that it belongs to this thread and its timeouts arrive in this event
    // loop.
    QTimer timer;
    connect(&timer, &QTimer::timeout, &timer, [this] { onRequestTimer(); });
    {
        QMutexLocker lock(&m_mutex);
        m_timer = &timer;
    }
    // Picks up a start requested before the timer existed.
    applyTimerState();
    exec();
    // Clears the pointer under the lock before the timer is destroyed, so no later call queues
    // work to it.
    QMutexLocker lock(&m_mutex);
    m_timer = nullptr;
}

void IMonitorGuest::prepareGuest() {}

void IMonitorGuest::shutdownGuest()
{
    stopRequestTimer();
    if (isRunning()) {
        quit();
        wait();
    }
    // The map is cleared only after the thread has ended, when no poll round can be using it.
    QMutexLocker lock(&m_mutex);
    m_units.clear();
}

void IMonitorGuest::attachUnit(IDeviceUnitPtr unit)
{
    if (!unit)
        return;
    QMutexLocker lock(&m_mutex);
    m_units.insert(unit->unitKey(), std::move(unit));
}

void IMonitorGuest::detachUnit(IDeviceUnitPtr unit)
{
    if (!unit)
        return;
    {
        QMutexLocker lock(&m_mutex);
        // Comparing pointers keeps a rebuilt unit attached when its predecessor with the same key
        // is detached late.
        const auto it = m_units.find(unit->unitKey());
        if (it != m_units.end() && it.value() == unit)
            m_units.erase(it);
    }
    GlobalDevUnits::removeUnit(unit);
}

void IMonitorGuest::requestUnit(IDeviceUnitPtr) {}

void IMonitorGuest::configure(int, const QVariantMap &) {}

QList<IDeviceUnitPtr> IMonitorGuest::attachedUnits() const
{
    QMutexLocker lock(&m_mutex);
    return m_units.values();
}

bool IMonitorGuest::isAttached(const IDeviceUnitPtr &unit) const
{
    QMutexLocker lock(&m_mutex);
    return unit && m_units.value(unit->unitKey()) == unit;
}

void IMonitorGuest::onRequestTimer()
{
    // Iterates over a copy without the lock, so requestUnit may attach or detach units. One
    // detached during a round may still be polled once.
    for (const IDeviceUnitPtr &unit : attachedUnits())
        requestUnit(unit);
}
