/*
 * Signal handling and a bound on quitting. The handler writes the signal number as one byte into a
 * process-wide pipe, and a socket notifier on the read end wakes the event loop, where readPipe
 * turns each byte into quitRequested. Separately, QuitWatchdog runs a thread that waits on a
 * condition variable until it is disarmed or its time runs out; on expiry it ends the process.
 */
#include "platform/quitsignals.h"

#include <QDebug>
#include <QSocketNotifier>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

int pipeFds[2] = {-1, -1};

extern "C" void onQuitSignal(int signalNumber)
{
    // The interrupted code may be about to read errno, which write can change.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // A full pipe means quits are already waiting: dropping this one loses nothing.
    [[maybe_unused]] const ssize_t n = ::write(pipeFds[1], &byte, 1);
    errno = saved;
}

} // namespace

QuitSignals::QuitSignals(QObject *parent)
    : QObject(parent)
{
    // A second object finds the pipe already open and reuses it.
    if (pipeFds[0] < 0 && ::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning().noquote() << QStringLiteral("quit signals: no pipe (%1); a session end stops the program "
                                               "without its orderly quit")
                                    .arg(QString::fromLocal8Bit(strerror(errno)));
        return;
    }
    notifier = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &QuitSignals::readPipe);
    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(signalNumber, &action, nullptr);
}

QuitSignals::~QuitSignals() = default;

void QuitSignals::readPipe()
{
    unsigned char bytes[16];
    ssize_t n;
    // The pipe is non-blocking, so read returns -1 once it is empty and the loop ends; 20 waiting
    // bytes take reads of 16 and 4.
    while ((n = ::read(pipeFds[0], bytes, sizeof bytes)) > 0) {
        for (ssize_t i = 0; i < n; ++i)
            emit quitRequested(bytes[i]);
    }
}

struct QuitWatchdog::State {
    std::mutex mutex;
    std::condition_variable wake;
    bool disarmed = false;
    std::thread thread;
};

QuitWatchdog::QuitWatchdog()
    : state(new State)
{
}

QuitWatchdog::~QuitWatchdog()
{
    disarm();
    delete state;
}

void QuitWatchdog::arm(int timeoutMs, int exitCode, QString (*lastWords)())
{
    if (state->thread.joinable())
        return;
    state->thread = std::thread([this, timeoutMs, exitCode, lastWords] {
        std::unique_lock<std::mutex> lock(state->mutex);
        // The predicate is tested under the mutex before waiting, so a disarm that comes first is
        // not missed. On expiry the mutex stays held until the exit, and a late disarm blocks.
        if (state->wake.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return state->disarmed; }))
            return;
        qWarning().noquote() << (lastWords ? lastWords() : QString());
        std::_Exit(exitCode);
    });
}

void QuitWatchdog::disarm()
{
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->disarmed = true;
    }
    state->wake.notify_all();
    // Not joinable when never armed or already joined, so the destructor may disarm again.
    if (state->thread.joinable())
        state->thread.join();
}

} // namespace platform
