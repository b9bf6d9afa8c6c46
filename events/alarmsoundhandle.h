#pragma once

#include <QMediaPlayer>
#include <QObject>
#include <QString>
#include <QTimer>

// The acoustic alarm presenter, one instance for the program. For now it plays the listening test of
// the settings page; the alarm queue and its replay cycle build on the same player and flags.
class AlarmSoundHandle : public QObject
{
    Q_OBJECT
public:
    static AlarmSoundHandle *GetInstance();
    static void DestroyInstance();

    // Plays the test sound once at full volume, whatever the mute state.
    void TestAlarm();

    // Sound folder below "<program folder>/sound/" for a language of Globa::language.
    static QString LanguageFolder(int language);
    // "<program folder>/sound/<language folder>/upsevent_test.wav"
    static QString TestSoundPath(int language);

    // What the player is doing, for the settings page and for tests.
    const QMediaPlayer &mediaPlayer() const { return player; }
    bool isTesting() const { return testing; }

public slots:
    void onPlayerstateChanged(QMediaPlayer::State state);

private:
    explicit AlarmSoundHandle(QObject *parent = nullptr);
    ~AlarmSoundHandle() override;

    QMediaPlayer player;
    bool stoppedByUs = true;
    QTimer replayTimer;
    bool testing = false;

    static AlarmSoundHandle *instance;
};
