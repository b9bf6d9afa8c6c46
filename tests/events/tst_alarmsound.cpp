// The alarm sound as a loudspeaker would give it: a private PulseAudio server's null sink is recorded
// while the presenter works, and the recording is read back as bursts and silences.

#include "alarmtasks.h"
#include "core/state/globa.h"
#include "events/alarmsoundhandle.h"
#include "pulselab.h"
#include "testsupport.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// Silences shorter than this inside a sound (between words, or a dropout of a loaded machine) are part of
// it; the pause between playings is far longer.
const int kBridgeMs = 1000;
// Two playings of one sound as the recording shows them, or a playing and the file read by the same
// detector, differ by a few 10 ms windows at the fades.
const int kSameLengthMs = 100;
// How long a playing may take to sound after the call that started it.
const int kLatencyMs = 300;
const int kPauseMs = 2500;

QVector<vtest::Burst> hear(const vtest::PcmWav &wav)
{
    return vtest::findBursts(wav, 400, kBridgeMs);
}

} // namespace

class TestAlarmSound : public QObject
{
    Q_OBJECT

    vtest::PulseLab lab;
    int recordings = 0;

    static AlarmSoundHandle *sound() { return AlarmSoundHandle::GetInstance(); }
    // The file as the recording's detector hears it: from its first sound to its last.
    static int fileMs(const QString &path)
    {
        const QVector<vtest::Burst> sound = hear(vtest::readPcmWav(path));
        return sound.isEmpty() ? 0 : sound.last().endMs - sound.first().startMs;
    }

    // How far into its file the player is: a playing stopped now ends there in the recording, whatever
    // the machine's load did to when it began.
    static qint64 playedMs() { return sound()->mediaPlayer().position(); }

    // Records while the scenario runs, with some silence before and after it.
    bool record(const std::function<void()> &scenario, QVector<vtest::Burst> *bursts)
    {
        // A new presenter's first playing sets the player up and sounds later than the ones after it; it
        // takes place before the recording, so the playings measured start alike.
        sound()->TestAlarm();
        if (!QTest::qWaitFor([] { return !sound()->isTesting(); }, 10000))
            return false;
        QString why;
        const QString path = vtest::tempRoot() + QStringLiteral("/recording-%1.wav").arg(++recordings);
        if (!lab.startRecording(path, &why)) {
            qWarning() << why;
            return false;
        }
        QTest::qWait(300);
        scenario();
        QTest::qWait(300);
        const vtest::PcmWav wav = lab.stopRecording();
        *bursts = hear(wav);
        qInfo().noquote() << QTest::currentTestFunction() << "recorded" << wav.lengthMs() << "ms:" << vtest::describeBursts(*bursts);
        return wav.rate > 0;
    }

private slots:
    void initTestCase()
    {
        QString why;
        QVERIFY2(lab.start(&why), qPrintable(why));
        Globa::language = 0;
        // The first playing of a process loads the media back end and loses its first few hundred ms;
        // the chime takes that hit before anything is measured.
        sound()->TestAlarm();
        QTRY_VERIFY_WITH_TIMEOUT(!sound()->isTesting(), 10000);
        AlarmSoundHandle::DestroyInstance();
    }

    void cleanup()
    {
        AlarmSoundHandle::DestroyInstance();
        Globa::language = 0;
    }

    void cleanupTestCase()
    {
        AlarmSoundHandle::DestroyInstance();
        lab.stop();
    }

    // One alarm: the file plays to its end, pauses about 2.5 s, and plays again.
    void oneAlarmRepeats()
    {
        const int length = fileMs(sound()->alarmSoundFile());
        QVERIFY(length > 1000);
        // The player's ends and starts, and beside each end a 2.5 s timer of the test's own in the same
        // thread: a loaded machine makes both wait alike.
        QElapsedTimer clock;
        QVector<qint64> ends;
        QVector<qint64> starts;
        QVector<qint64> yardstick;
        QObject watching; // the watch and a yardstick still running end with the case
        connect(&sound()->mediaPlayer(), &QMediaPlayer::stateChanged, &watching, [&](QMediaPlayer::State state) {
            if (!clock.isValid()) // the playing made before the recording
                return;
            if (state == QMediaPlayer::PlayingState) {
                starts << clock.elapsed();
            } else if (state == QMediaPlayer::StoppedState) {
                ends << clock.elapsed();
                QTimer::singleShot(kPauseMs, Qt::CoarseTimer, &watching, [&] { yardstick << clock.elapsed(); });
            }
        });
        QVector<vtest::Burst> bursts;
        QVERIFY(record(
            [&] {
                clock.start();
                sound()->ShowAlarm(vtest::alarmTask(3, 1, QStringLiteral("10.0.0.1")));
                QTest::qWait(3 * length + 2 * kPauseMs + 1500);
                sound()->ClearAlarm();
            },
            &bursts));
        QVERIFY2(bursts.size() == 3, qPrintable(vtest::describeBursts(bursts)));
        // The first playing is the whole sound; the replays are as long as the first.
        QVERIFY2(qAbs(bursts[0].lengthMs() - length) <= kSameLengthMs,
                 qPrintable(QStringLiteral("burst %1 ms, file %2 ms").arg(bursts[0].lengthMs()).arg(length)));
        for (const vtest::Burst &b : bursts)
            QVERIFY2(qAbs(b.lengthMs() - bursts[0].lengthMs()) <= kSameLengthMs, qPrintable(vtest::describeBursts(bursts)));
        // Each pause, from the recorded end of a playing to the recorded start of the next, is the
        // player's, and the player's is the 2.5 s the yardstick waited.
        QVERIFY2(starts.size() == 3 && ends.size() >= 2 && yardstick.size() >= 2,
                 qPrintable(QStringLiteral("%1 starts, %2 ends").arg(starts.size()).arg(ends.size())));
        for (int i = 0; i + 1 < bursts.size(); ++i) {
            const qint64 pause = bursts[i + 1].startMs - bursts[i].endMs;
            const qint64 playerPause = starts[i + 1] - ends[i];
            const qint64 waited = yardstick[i] - ends[i];
            const QString moments = QStringLiteral("pause %1 ms recorded, %2 ms by the player, %3 ms by the yardstick")
                                        .arg(pause)
                                        .arg(playerPause)
                                        .arg(waited);
            qInfo().noquote() << "file" << length << "ms, burst" << bursts[i].lengthMs() << "ms," << moments;
            QVERIFY2(pause >= kPauseMs - 150, qPrintable(moments));
            QVERIFY2(qAbs(playerPause - waited) <= kSameLengthMs, qPrintable(moments));
            QVERIFY2(pause >= playerPause - kSameLengthMs && pause <= playerPause + kLatencyMs, qPrintable(moments));
        }
        QCOMPARE(sound()->mediaPlayer().error(), QMediaPlayer::NoError);
    }

    // A second alarm restarts the sound at once: the burst that was playing runs on into a whole new
    // playing. A duplicate (same event id, device id and IP) changes nothing.
    void secondAlarmRestartsDuplicateDoesNot()
    {
        const int length = fileMs(sound()->alarmSoundFile());
        const int head = 1000;
        int restartsAtSecond = 0;
        int restartsAtDuplicate = 0;
        qint64 playedAtSecond = 0;
        QVector<vtest::Burst> bursts;
        QVERIFY(record(
            [&] {
                sound()->ShowAlarm(vtest::alarmTask(3, 1, QStringLiteral("10.0.0.1")));
                QTest::qWait(head);
                restartsAtSecond = sound()->restartCount();
                playedAtSecond = playedMs();
                sound()->ShowAlarm(vtest::alarmTask(4, 1, QStringLiteral("10.0.0.1")));
                QTest::qWait(length + 800);
                restartsAtSecond = sound()->restartCount() - restartsAtSecond;
                sound()->ClearAlarm();
                QTest::qWait(800);

                sound()->ShowAlarm(vtest::alarmTask(5, 2, QStringLiteral("10.0.0.2")));
                QTest::qWait(head);
                restartsAtDuplicate = sound()->restartCount();
                ALARMTASK again = vtest::alarmTask(5, 2, QStringLiteral("10.0.0.2"));
                again.name = QStringLiteral("renamed");
                sound()->ShowAlarm(again);
                QTest::qWait(length + 800);
                restartsAtDuplicate = sound()->restartCount() - restartsAtDuplicate;
                QCOMPARE(sound()->AlarmCount(), 1);
                sound()->ClearAlarm();
            },
            &bursts));
        QCOMPARE(restartsAtSecond, 1);
        QCOMPARE(restartsAtDuplicate, 0);
        QVERIFY2(bursts.size() == 2, qPrintable(vtest::describeBursts(bursts)));
        // The sound as far as it had played at the second alarm, then at once a whole playing.
        const qint64 heardBeforeRestart = bursts[0].lengthMs() - length;
        QVERIFY2(
            heardBeforeRestart >= playedAtSecond - kSameLengthMs && heardBeforeRestart <= playedAtSecond + kLatencyMs,
            qPrintable(
                QStringLiteral("%1; second alarm %2 ms into the sound").arg(vtest::describeBursts(bursts)).arg(playedAtSecond)));
        QVERIFY2(qAbs(bursts[1].lengthMs() - length) <= kSameLengthMs, qPrintable(vtest::describeBursts(bursts)));
    }

    // Mute silences at once, unmute plays from the start, and removing the last alarm during the pause
    // keeps it silent. ShowAlarm followed by a mute in the same pass (the dispatcher with the voice
    // alarm off) lets no sound out.
    void muteUnmuteAndClearInPause()
    {
        const int length = fileMs(sound()->alarmSoundFile());
        QElapsedTimer clock;
        qint64 playedAtMute = 0;
        qint64 mutedFor = 0;
        QVector<vtest::Burst> bursts;
        QVERIFY(record(
            [&] {
                sound()->ShowAlarm(vtest::alarmTask(7, 3, QStringLiteral("10.0.0.3")));
                QTest::qWait(800);
                playedAtMute = playedMs();
                clock.start();
                sound()->SetMute(true);
                QVERIFY(!sound()->isPausing());
                QTest::qWait(1500);
                mutedFor = clock.elapsed();
                sound()->SetMute(false);
                QTest::qWait(length + 1000);
                QVERIFY(sound()->isPausing());
                // Matched by IP and event id; the device id is not compared.
                sound()->RemoveAlarm(vtest::alarmTask(7, 99, QStringLiteral("10.0.0.3")));
                QCOMPARE(sound()->AlarmCount(), 0);
                QVERIFY(!sound()->isPausing());
                QTest::qWait(kPauseMs + 1000);

                sound()->ShowAlarm(vtest::alarmTask(8, 3, QStringLiteral("10.0.0.3")));
                sound()->SetMute(true);
                QTest::qWait(1500);
                QCOMPARE(sound()->AlarmCount(), 1);
            },
            &bursts));
        QVERIFY2(bursts.size() == 2, qPrintable(vtest::describeBursts(bursts)));
        const QString moments = QStringLiteral("%1; muted %2 ms into the sound, for %3 ms")
                                    .arg(vtest::describeBursts(bursts))
                                    .arg(playedAtMute)
                                    .arg(mutedFor);
        // The recording ends where the player was at the mute; from that recorded end, the sound is back
        // when the unmute came, from the start and whole.
        QVERIFY2(qAbs(bursts[0].lengthMs() - playedAtMute) <= kSameLengthMs, qPrintable(moments));
        const qint64 silence = bursts[1].startMs - bursts[0].endMs;
        QVERIFY2(silence >= mutedFor - kSameLengthMs && silence <= mutedFor + kLatencyMs, qPrintable(moments));
        QVERIFY2(qAbs(bursts[1].lengthMs() - length) <= kSameLengthMs, qPrintable(moments));
    }

    // Removing one of two alarms lets the sound go on; removing the last stops it while it plays.
    void clearLastWhilePlaying()
    {
        QElapsedTimer clock;
        qint64 playedAtFirst = 0;
        qint64 playedAtLast = 0;
        qint64 apart = 0;
        QVector<vtest::Burst> bursts;
        QVERIFY(record(
            [&] {
                sound()->ShowAlarm(vtest::alarmTask(1, 1, QStringLiteral("10.0.0.1")));
                sound()->ShowAlarm(vtest::alarmTask(2, 1, QStringLiteral("10.0.0.1")));
                QTest::qWait(600);
                playedAtFirst = playedMs();
                clock.start();
                sound()->RemoveAlarm(vtest::alarmTask(2, 1, QStringLiteral("10.0.0.1")));
                QTest::qWait(600);
                playedAtLast = playedMs();
                apart = clock.elapsed();
                sound()->RemoveAlarm(vtest::alarmTask(1, 1, QStringLiteral("10.0.0.1")));
                QTest::qWait(kPauseMs + 1500);
            },
            &bursts));
        QVERIFY2(bursts.size() == 1, qPrintable(vtest::describeBursts(bursts)));
        const QString moments = QStringLiteral("%1; removed %2 and %3 ms into the sound, %4 ms apart")
                                    .arg(vtest::describeBursts(bursts))
                                    .arg(playedAtFirst)
                                    .arg(playedAtLast)
                                    .arg(apart);
        // The playing went on through the first removal, and the recording ends where it was at the last.
        QVERIFY2(qAbs(playedAtLast - playedAtFirst - apart) <= kSameLengthMs, qPrintable(moments));
        QVERIFY2(qAbs(bursts[0].lengthMs() - playedAtLast) <= kSameLengthMs, qPrintable(moments));
    }

    void listeningTestNoReplay_data()
    {
        QTest::addColumn<bool>("muted");
        QTest::newRow("muted") << true;
        QTest::newRow("alarm playing") << false;
    }

    // The listening test plays whatever the mute state, once; no replay follows, whatever is listed.
    void listeningTestNoReplay()
    {
        QFETCH(bool, muted);
        const int chime = fileMs(AlarmSoundHandle::TestSoundPath(0));
        const int head = 1000;
        QVERIFY(chime > 300);
        sound()->SetMute(muted);
        qint64 playedAtTest = 0;
        QVector<vtest::Burst> bursts;
        QVERIFY(record(
            [&] {
                sound()->ShowAlarm(vtest::alarmTask(3, 1, QStringLiteral("10.0.0.1")));
                QTest::qWait(head);
                playedAtTest = muted ? 0 : playedMs();
                sound()->TestAlarm();
                QVERIFY(sound()->isTesting());
                QTest::qWait(chime + kPauseMs + 2000);
                QVERIFY(!sound()->isTesting());
                QVERIFY(!sound()->isPausing());
                QCOMPARE(sound()->AlarmCount(), 1);
            },
            &bursts));
        QVERIFY2(bursts.size() == 1, qPrintable(vtest::describeBursts(bursts)));
        // Muted, the chime alone; otherwise the alarm as far as it had played, then at once the whole chime.
        const qint64 beforeChime = bursts[0].lengthMs() - chime;
        const qint64 latest = playedAtTest + (muted ? kSameLengthMs : kLatencyMs);
        QVERIFY2(beforeChime >= playedAtTest - kSameLengthMs && beforeChime <= latest,
                 qPrintable(QStringLiteral("%1; test %2 ms into the alarm").arg(vtest::describeBursts(bursts)).arg(playedAtTest)));
        QVERIFY(muted || playedAtTest >= head / 2);
    }

    void everyLanguagePlays_data() { vtest::addLanguageFolderRows(); }

    // The alarm file of every language folder plays whole, and the folder is chosen at construction.
    void everyLanguagePlays()
    {
        QFETCH(int, language);
        QFETCH(QString, folder);
        Globa::language = language;
        const QString file = sound()->alarmSoundFile();
        Globa::language = 0;
        QCOMPARE(file, vtest::binDir() + QStringLiteral("/sound/%1/new_ups_event_detected.wav").arg(folder));
        QCOMPARE(sound()->alarmSoundFile(), file);
        const int length = fileMs(file);
        QVERIFY(length > 1000);
        QVector<vtest::Burst> bursts;
        QVERIFY(record(
            [&] {
                sound()->ShowAlarm(vtest::alarmTask(0, 1, QStringLiteral("10.0.0.9")));
                QTest::qWait(length + 1000);
                sound()->ClearAlarm();
            },
            &bursts));
        QCOMPARE(sound()->mediaPlayer().error(), QMediaPlayer::NoError);
        QVERIFY2(bursts.size() == 1, qPrintable(vtest::describeBursts(bursts)));
        QVERIFY2(qAbs(bursts[0].lengthMs() - length) <= kSameLengthMs,
                 qPrintable(QStringLiteral("burst %1 ms, file %2 ms").arg(bursts[0].lengthMs()).arg(length)));
    }
};

VARDELLO_TEST_MAIN(TestAlarmSound)
#include "tst_alarmsound.moc"
