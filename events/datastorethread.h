#pragma once
// Every few minutes one row of measurements per communicating UPS, into the device's own history file
// ("datalog/<ip>.db", table Data). The object and its timer live in the GUI thread; the passes run in
// the thread's own loop, woken by the timer.

#include <QMutex>
#include <QThread>
#include <QVariantList>
#include <QWaitCondition>

#include <atomic>

class QTimer;
struct UpsSnapshot;

class dataStoreThread : public QThread
{
    Q_OBJECT
public:
    explicit dataStoreThread(QObject *parent = nullptr);
    ~dataStoreThread() override;

    // The longest period whose milliseconds still fit the timer's int.
    static constexpr int kMaxPeriodMinutes = 35791;
    // Rows a history file keeps: above this count the oldest row goes before each insert.
    static constexpr int kMaxRows = 99999;

    int period() const { return periodMinutes; }
    const QTimer *sampleTimer() const { return timer; }

    // The values of one Data row for one reading of a record, in column order, logtime first.
    static QVariantList rowValues(const UpsSnapshot &record, const QString &logtime);

public slots:
    void timerChange(int minutes);
    void timeOut();

signals:
    // End of a pass (from the worker thread): rows written and devices skipped.
    void passFinished(int written, int skipped);

protected:
    void run() override;

private:
    struct PassCounts {
        int written = 0;
        int skipped = 0;
    };
    PassCounts storeDeviceData();
    // One warning when samples stop being written (a full disk, a read-only file) and one line when
    // they are written again, however many devices and passes fail in between.
    void noteWriteFailure(const QString &path, const QString &why);
    void noteWriteSuccess();

    std::atomic<bool> stopped{false};
    int periodMinutes = 0;
    QTimer *timer = nullptr;
    QWaitCondition wakeCondition;
    QMutex mutex;
    // Under mutex: a tick waiting for the loop, and whether a pass is running (its ticks are dropped).
    bool m_pending = false;
    bool m_busy = false;
    // Worker thread only.
    bool m_writeFailing = false;
    int m_failedSinceWarning = 0;
};
