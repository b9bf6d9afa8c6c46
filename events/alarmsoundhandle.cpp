#include "events/alarmsoundhandle.h"

#include "core/state/globa.h"

#include <QCoreApplication>
#include <QUrl>

AlarmSoundHandle *AlarmSoundHandle::instance = nullptr;

AlarmSoundHandle::AlarmSoundHandle(QObject *parent) : QObject(parent)
{
    replayTimer.setSingleShot(true);
    connect(&player, SIGNAL(stateChanged(QMediaPlayer::State)), this,
            SLOT(onPlayerstateChanged(QMediaPlayer::State)));
}

AlarmSoundHandle::~AlarmSoundHandle()
{
    replayTimer.stop();
    stoppedByUs = true;
    player.stop();
}

AlarmSoundHandle *AlarmSoundHandle::GetInstance()
{
    if (!instance)
        instance = new AlarmSoundHandle(nullptr);
    return instance;
}

void AlarmSoundHandle::DestroyInstance()
{
    delete instance;
    instance = nullptr;
}

QString AlarmSoundHandle::LanguageFolder(int language)
{
    switch (language) {
    case 1:
    case 2:
        return QStringLiteral("ch_s");
    case 3:
        return QStringLiteral("jp");
    default:
        return QStringLiteral("en_uk");
    }
}

QString AlarmSoundHandle::TestSoundPath(int language)
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/sound/") + LanguageFolder(language)
        + QStringLiteral("/upsevent_test.wav");
}

void AlarmSoundHandle::TestAlarm()
{
    // The language may have changed since the last test, so the path is built each time.
    const QString path = TestSoundPath(Globa::language);
    stoppedByUs = true;
    replayTimer.stop();
    player.stop();
    stoppedByUs = false;
    // Set after the stop: stopping a playing sound reports the stopped state at once, which would
    // otherwise end the test before it starts.
    testing = true;
    player.setMedia(QUrl::fromLocalFile(path));
    player.setVolume(100);
    player.play();
}

void AlarmSoundHandle::onPlayerstateChanged(QMediaPlayer::State state)
{
    if (state != QMediaPlayer::StoppedState)
        return;
    // The end of the test sound never starts a replay.
    if (testing)
        testing = false;
}
