#pragma once

#include "deviceunit.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QThread>
#include <QVariantMap>

#include <atomic>

class QTimer;

// The poller of one plug-in: a thread with its own event loop and a request timer. The base keeps the
// attached units and fires onRequestTimer in the poller's thread at once when polling starts and then
// once per poll period; a plug-in subclasses it and does the device work there.
//
// Lifecycle as the program drives it: configure and prepareGuest before start(); startRequestTimer once
// running (and again whenever the period changes); attachUnit/detachUnit at any time; at the end
// stopRequestTimer, then shutdownGuest, which ends the thread.
class IMonitorGuest : public QThread
{
    Q_OBJECT
public:
    // Poll period in seconds for every poller (at least 1, at most what fits an int in milliseconds). The
    // other three values are accepted for the callers' sake and not used; the program passes 0.
    static void updatePollConfig(int pollSeconds, int reserved1, int reserved2, int reserved3);
    static int pollPeriod();

    explicit IMonitorGuest(QObject *parent = nullptr);
    ~IMonitorGuest() override;

    // (Re)starts polling with the current period; any thread. Before the thread runs it only takes note.
    void startRequestTimer();
    // Stops polling; any thread.
    void stopRequestTimer();
    bool isPolling() const;

    // Called just before the thread starts.
    virtual void prepareGuest();
    // Ends the thread: stops polling, leaves the event loop, waits for it and forgets the attached units.
    virtual void shutdownGuest();
    // Starts polling a unit (replacing an attached unit with the same key).
    virtual void attachUnit(IDeviceUnitPtr unit);
    // Stops polling a unit and takes it out of the unit registry when it is the unit registered under its
    // key, so that a reload of all devices builds and polls it again. An override calls this base.
    virtual void detachUnit(IDeviceUnitPtr unit);
    // Polls one unit now; called from onRequestTimer for every attached unit. The base does nothing.
    virtual void requestUnit(IDeviceUnitPtr unit);
    // A command with its settings (what the commands mean is the plug-in's). The base ignores it.
    virtual void configure(int command, const QVariantMap &settings);

    QList<IDeviceUnitPtr> attachedUnits() const;
    bool isAttached(const IDeviceUnitPtr &unit) const;

protected:
    void run() override;
    // One poll round, in the poller's thread. The base calls requestUnit for each attached unit.
    virtual void onRequestTimer();

private:
    void applyTimerState();

    static std::atomic<int> s_pollSeconds;

    mutable QMutex m_mutex;
    QHash<QString, IDeviceUnitPtr> m_units;
    bool m_polling = false;
    QTimer *m_timer = nullptr; // lives in the poller's thread while run() is active
};
