#pragma once
// The session's end as the program sees it: SIGTERM, SIGHUP and SIGINT turned into a Qt signal in the
// thread that made the object, so the orderly quit runs there and nothing but a write() runs in the
// handler.

#include <QObject>

class QSocketNotifier;

namespace platform {

class QuitSignals : public QObject
{
    Q_OBJECT
public:
    // Installs the handlers; one object per process.
    explicit QuitSignals(QObject *parent = nullptr);
    // Keeps the handlers installed: a signal arriving while the program winds down must not end it
    // half-way; it only finds nobody listening.
    ~QuitSignals() override;

signals:
    // Once per signal received, queued through the event loop.
    void quitRequested(int signalNumber);

private:
    void readPipe();

    QSocketNotifier *notifier = nullptr;
};

// Ends the process when a quit takes longer than its bound: started when the quit begins, disarmed
// when it is over. On expiry it logs one warning built by lastWords (called in the watchdog's own
// thread, so it may only read atomics) and ends the process with exitCode, skipping destructors that
// may be what hangs.
class QuitWatchdog
{
public:
    QuitWatchdog();
    ~QuitWatchdog();
    void arm(int timeoutMs, int exitCode, QString (*lastWords)());
    void disarm();

private:
    struct State;
    State *state;
};

} // namespace platform
