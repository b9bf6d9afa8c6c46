#include "events/alarmsoundhandle.h"

#include "core/state/globa.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QUrl>

AlarmSoundHandle *AlarmSoundHandle::instance = nullptr;

namespace {

const int kReplayPauseMs = 2500;

// "<program folder>/sound"; VARDELLO_SOUND_DIR points elsewhere (tests use it for broken files).
QString soundRoot()
{
    const QString overridden = qEnvironmentVariable("VARDELLO_SOUND_DIR");
    if (!overridden.isEmpty())
        return overridden;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/sound");
}

// Only RIFF/WAVE files are shipped; anything else is worth one line in the log.
QString wavProblem(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return QStringLiteral("missing");
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unreadable");
    const QByteArray head = file.read(12);
    if (head.isEmpty())
        return QStringLiteral("empty");
    if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE")
        return QStringLiteral("not a WAV file");
    return QString();
}

} // namespace

AlarmSoundHandle::AlarmSoundHandle(QObject *parent)
    : QObject(parent)
{
    replayTimer.setSingleShot(true);
    // The language of the alarm sound is the one at first use; the listening test follows later changes.
    alarmFile = AlarmSoundPath(Globa::language);
    connect(&replayTimer, SIGNAL(timeout()), this, SLOT(OnTimeout()));
    connect(&player, SIGNAL(stateChanged(QMediaPlayer::State)), this, SLOT(onPlayerstateChanged(QMediaPlayer::State)));
    connect(&player, SIGNAL(error(QMediaPlayer::Error)), this, SLOT(onPlayerError(QMediaPlayer::Error)));
    checkSoundFile(alarmFile);
}

AlarmSoundHandle::~AlarmSoundHandle()
{
    replayTimer.stop();
    AlarmSoundHandle::ClearAlarm();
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
    return soundRoot() + QLatin1Char('/') + LanguageFolder(language) + QStringLiteral("/upsevent_test.wav");
}

QString AlarmSoundHandle::AlarmSoundPath(int language)
{
    return soundRoot() + QLatin1Char('/') + LanguageFolder(language) + QStringLiteral("/new_ups_event_detected.wav");
}

void AlarmSoundHandle::ShowAlarm(ALARMTASK task)
{
    if (alarms.contains(task))
        return;
    alarms.append(task);
    PlayAlarm();
}

void AlarmSoundHandle::PlayAlarm()
{
    if (muted)
        return;
    replayTimer.stop();
    // A stop, set-media and play cycle takes milliseconds: a burst of alarms shares one restart, and
    // whatever mutes or empties the presenter before it runs cancels it.
    m_restartPending = true;
    if (!m_restartQueued) {
        m_restartQueued = true;
        QMetaObject::invokeMethod(this, "restartNow", Qt::QueuedConnection);
    }
}

void AlarmSoundHandle::restartNow()
{
    m_restartQueued = false;
    if (!m_restartPending)
        return;
    m_restartPending = false;
    if (muted || alarms.isEmpty())
        return;
    playFromStart(alarmFile);
}

void AlarmSoundHandle::playFromStart(const QString &path)
{
    replayTimer.stop();
    stoppedByUs = true;
    player.stop();
    stoppedByUs = false;
    // An alarm sound replaces a test sound that may still be playing; its end must start the replay.
    testing = false;
    player.setMedia(QUrl::fromLocalFile(path));
    player.play();
    ++m_restarts;
}

void AlarmSoundHandle::RemoveAlarm(ALARMTASK task)
{
    if (!alarms.removeFirstByIpEvent(task))
        return;
    if (alarms.isEmpty())
        ClearAlarm();
}

void AlarmSoundHandle::RenumberDevice(int fromId, int toId, const QString &ip)
{
    alarms.renumberDevice(fromId, toId, ip);
}

void AlarmSoundHandle::RemoveDeviceAlarms(int devId, const QString &ip)
{
    if (alarms.removeDevice(devId, ip) > 0 && alarms.isEmpty())
        ClearAlarm();
}

void AlarmSoundHandle::ClearAlarm()
{
    alarms.clear();
    stoppedByUs = true;
    m_restartPending = false;
    replayTimer.stop();
    player.stop();
}

void AlarmSoundHandle::SetMute(bool on)
{
    if (on == muted)
        return;
    muted = on;
    if (on) {
        stoppedByUs = true;
        m_restartPending = false;
        replayTimer.stop();
        player.stop();
        return;
    }
    if (alarms.isEmpty())
        return;
    m_restartPending = false;
    playFromStart(alarmFile);
}

void AlarmSoundHandle::TestAlarm()
{
    // The language may have changed since the last test, so the path is built each time.
    const QString path = TestSoundPath(Globa::language);
    checkSoundFile(path);
    m_restartPending = false;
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

void AlarmSoundHandle::OnTimeout()
{
    if (alarms.isEmpty())
        return;
    player.setMedia(QUrl::fromLocalFile(alarmFile));
    player.play();
}

void AlarmSoundHandle::onPlayerstateChanged(QMediaPlayer::State state)
{
    if (state != QMediaPlayer::StoppedState)
        return;
    // The end of the test sound never starts a replay.
    if (testing) {
        testing = false;
        return;
    }
    if (!stoppedByUs && !muted)
        replayTimer.start(kReplayPauseMs);
}

void AlarmSoundHandle::onPlayerError(QMediaPlayer::Error)
{
    warnOnce(player.media().request().url().toLocalFile(), player.errorString());
}

void AlarmSoundHandle::checkSoundFile(const QString &path)
{
    const QString problem = wavProblem(path);
    if (!problem.isEmpty())
        warnOnce(path, problem);
}

void AlarmSoundHandle::warnOnce(const QString &path, const QString &reason)
{
    // A broken file would otherwise be reported at every replay.
    if (m_warnedFiles.contains(path))
        return;
    m_warnedFiles.insert(path);
    qWarning().noquote() << QStringLiteral("alarm sound \"%1\" cannot be played: %2").arg(path, reason);
}
