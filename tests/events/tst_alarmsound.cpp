// The alarm sound as a loudspeaker would give it: a private PulseAudio server's null sink is recorded
// while the presenter works, and the recording is read back as bursts and silences.

#include "alarmtasks.h"
#include "core/state/globa.h"
#include "events/alarmsoundhandle.h"
#include "pulselab.h"
#include "testsupport.h"

#include <QElapsedTimer>
#include <QtTest>

#include <functional>

namespace {

// Lengths as the recording shows them: the fades at both ends fall partly below the threshold, and the
// player needs some tens of milliseconds to start.
const int kLengthSlackMs = 250;
const int kPauseMs = 2500;

} // namespace

class TestAlarmSound : public QObject
{
    Q_OBJECT

    vtest::PulseLab lab;
    int recordings = 0;

    static AlarmSoundHandle *sound() { return AlarmSoundHandle::GetInstance(); }
    static int fileMs(const QString &path) { return vtest::readPcmWav(path).lengthMs(); }

    // Records while the scenario runs, with some silence before and after it.
    bool record(const std::function<void()> &scenario, QVector<vtest::Burst> *bursts)
    {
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
        // Bridges a dropout of a loaded machine; the pause between playings is far longer.
        *bursts = vtest::findBursts(wav, 400, 1000);
        qInfo().noquote() << QTest::currentTestFunction() << "recorded" << wav.lengthMs()
                          << "ms:" << vtest::describeBursts(*bursts);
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
        QVector<vtest::Burst> bursts;
        QVERIFY(record(
            [&] {
                sound()->ShowAlarm(vtest::alarmTask(3, 1, QStringLiteral("10.0.0.1")));
                QTest::qWait(3 * length + 2 * kPauseMs + 1500);
                sound()->ClearAlarm();
            },
            &bursts));
        QVERIFY2(bursts.size() == 3, qPrintable(vtest::describeBursts(bursts)));
        for (const vtest::Burst &b : bursts)
            QVERIFY2(qAbs(b.lengthMs() - length) <= kLengthSlackMs,
                     qPrintable(QStringLiteral("burst %1 ms, file %2 ms").arg(b.lengthMs()).arg(length)));
        for (int i = 0; i + 1 < bursts.size(); ++i) {
            const int pause = bursts[i + 1].startMs - bursts[i].endMs;
            QVERIFY2(pause >= kPauseMs - 150 && pause <= kPauseMs + 500, qPrintable(QString::number(pause)));
            qInfo() << "file" << length << "ms, burst" << bursts[i].lengthMs() << "ms, pause" << pause << "ms";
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
        QVector<vtest::Burst> bursts;
        QVERIFY(record(
            [&] {
                sound()->ShowAlarm(vtest::alarmTask(3, 1, QStringLiteral("10.0.0.1")));
                QTest::qWait(head);
                restartsAtSecond = sound()->restartCount();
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
        QVERIFY2(qAbs(bursts[0].lengthMs() - (head + length)) <= kLengthSlackMs + 100,
                 qPrintable(vtest::describeBursts(bursts)));
        QVERIFY2(qAbs(bursts[1].lengthMs() - length) <= kLengthSlackMs, qPrintable(vtest::describeBursts(bursts)));
    }

    // Mute silences at once, unmute plays from the start, and removing the last alarm during the pause
    // keeps it silent. ShowAlarm followed by a mute in the same pass (the dispatcher with the voice
    // alarm off) lets no sound out.
    void muteUnmuteAndClearInPause()
    {
        const int length = fileMs(sound()->alarmSoundFile());
        QElapsedTimer clock;
        qint64 mutedAt = 0;
        qint64 unmutedAt = 0;
        QVector<vtest::Burst> bursts;
        QVERIFY(record(
            [&] {
                clock.start();
                sound()->ShowAlarm(vtest::alarmTask(7, 3, QStringLiteral("10.0.0.3")));
                QTest::qWait(800);
                mutedAt = clock.elapsed();
                sound()->SetMute(true);
                QVERIFY(!sound()->isPausing());
                QTest::qWait(1500);
                unmutedAt = clock.elapsed();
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
        QVERIFY2(bursts[0].lengthMs() <= mutedAt + 300, qPrintable(vtest::describeBursts(bursts)));
        const qint64 secondStart = bursts[1].startMs - bursts[0].startMs;
        QVERIFY2(qAbs(secondStart - unmutedAt) <= 300, qPrintable(vtest::describeBursts(bursts)));
        QVERIFY2(qAbs(bursts[1].lengthMs() - length) <= kLengthSlackMs, qPrintable(vtest::describeBursts(bursts)));
    }

    // Removing one of two alarms lets the sound go on; removing the last stops it while it plays.
    void clearLastWhilePlaying()
    {
        QVector<vtest::Burst> bursts;
        QVERIFY(record(
            [&] {
                sound()->ShowAlarm(vtest::alarmTask(1, 1, QStringLiteral("10.0.0.1")));
                sound()->ShowAlarm(vtest::alarmTask(2, 1, QStringLiteral("10.0.0.1")));
                QTest::qWait(600);
                sound()->RemoveAlarm(vtest::alarmTask(2, 1, QStringLiteral("10.0.0.1")));
                QTest::qWait(600);
                sound()->RemoveAlarm(vtest::alarmTask(1, 1, QStringLiteral("10.0.0.1")));
                QTest::qWait(kPauseMs + 1500);
            },
            &bursts));
        QVERIFY2(bursts.size() == 1, qPrintable(vtest::describeBursts(bursts)));
        QVERIFY2(qAbs(bursts[0].lengthMs() - 1200) <= 300, qPrintable(vtest::describeBursts(bursts)));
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
        QVector<vtest::Burst> bursts;
        QVERIFY(record(
            [&] {
                sound()->ShowAlarm(vtest::alarmTask(3, 1, QStringLiteral("10.0.0.1")));
                QTest::qWait(head);
                sound()->TestAlarm();
                QVERIFY(sound()->isTesting());
                QTest::qWait(chime + kPauseMs + 2000);
                QVERIFY(!sound()->isTesting());
                QVERIFY(!sound()->isPausing());
                QCOMPARE(sound()->AlarmCount(), 1);
            },
            &bursts));
        QVERIFY2(bursts.size() == 1, qPrintable(vtest::describeBursts(bursts)));
        const int expected = muted ? chime : head + chime;
        QVERIFY2(qAbs(bursts[0].lengthMs() - expected) <= kLengthSlackMs, qPrintable(vtest::describeBursts(bursts)));
    }

    void everyLanguagePlays_data()
    {
        vtest::addLanguageFolderRows();
    }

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
        QVERIFY2(qAbs(bursts[0].lengthMs() - length) <= kLengthSlackMs,
                 qPrintable(QStringLiteral("burst %1 ms, file %2 ms").arg(bursts[0].lengthMs()).arg(length)));
    }
};

VARDELLO_TEST_MAIN(TestAlarmSound)
#include "tst_alarmsound.moc"
