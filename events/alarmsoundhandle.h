#pragma once

#include "events/alarmlist.h"
#include "events/ialarmhandle.h"

#include <QMediaPlayer>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

// The acoustic alarm presenter, one instance for the program, used in the GUI thread only. While an
// alarm is listed and the presenter is not muted it plays the alarm sound, pauses 2500 ms after each
// playing and plays it again. It also plays the listening test of the settings page.
class AlarmSoundHandle : public QObject, public IAlarmHandle
{
    Q_OBJECT
public:
    static AlarmSoundHandle *GetInstance();
    static void DestroyInstance();

    int AlarmCount() const { return alarms.size(); }
    void SetMute(bool on);
    bool IsMute() const { return muted; }
    // Restarts the alarm sound from its beginning unless muted. Alarms that arrive together share one
    // restart, made when the event loop next runs.
    void PlayAlarm();

    // Sound folder below "<program folder>/sound/" for a language of Globa::language.
    static QString LanguageFolder(int language);
    // "<program folder>/sound/<language folder>/upsevent_test.wav"
    static QString TestSoundPath(int language);
    // "<program folder>/sound/<language folder>/new_ups_event_detected.wav"
    static QString AlarmSoundPath(int language);

    // What the player is doing, for the settings page, tests and the benchmark.
    const QMediaPlayer &mediaPlayer() const { return player; }
    bool isTesting() const { return testing; }
    QString alarmSoundFile() const { return alarmFile; }
    bool isPausing() const { return replayTimer.isActive(); }
    bool isRestartPending() const { return m_restartPending; }
    // Stop, set-media and play cycles of the alarm sound since construction.
    int restartCount() const { return m_restarts; }

public slots:
    void ShowAlarm(ALARMTASK task) override;
    void RemoveAlarm(ALARMTASK task) override;
    void ClearAlarm() override;
    // Plays the test sound once at full volume, whatever the mute state.
    void TestAlarm() override;
    // Withdraws every alarm of a device that left the list; the sound ends with the last alarm.
    void RemoveDeviceAlarms(int devId, const QString &ip);
    // A device the list holds at its address under another id: its alarms stand on under that id.
    void RenumberDevice(int fromId, int toId, const QString &ip);

    void OnTimeout();
    void onPlayerstateChanged(QMediaPlayer::State state);

private slots:
    void restartNow();
    void onPlayerError(QMediaPlayer::Error error);

private:
    explicit AlarmSoundHandle(QObject *parent = nullptr);
    ~AlarmSoundHandle() override;

    void playFromStart(const QString &path);
    void checkSoundFile(const QString &path);
    void warnOnce(const QString &path, const QString &reason);

    QMediaPlayer player;
    AlarmList alarms;
    bool muted = false;
    bool stoppedByUs = true;
    QTimer replayTimer;
    QString alarmFile;
    bool testing = false;

    bool m_restartPending = false;
    bool m_restartQueued = false;
    int m_restarts = 0;
    QSet<QString> m_warnedFiles;

    static AlarmSoundHandle *instance;
};
