// The sound presenter's list, flags and restart rules, bad sound files and a missing sound server. No
// sound server runs here: PULSE_SERVER names a socket nobody listens on.

#include "alarmtasks.h"
#include "core/state/globa.h"
#include "events/alarmsoundhandle.h"
#include "logrecorder.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

class TestAlarmSoundLogic : public QObject
{
    Q_OBJECT

    static AlarmSoundHandle *sound() { return AlarmSoundHandle::GetInstance(); }

private slots:
    void initTestCase()
    {
        // The fixture points PULSE_SERVER at a socket nobody listens on.
        QVERIFY(qgetenv("PULSE_SERVER").contains("no-sound-server"));
        qRegisterMetaType<QMediaPlayer::State>();
        Globa::language = 0;
    }

    void cleanup()
    {
        AlarmSoundHandle::DestroyInstance();
        qunsetenv("VARDELLO_SOUND_DIR");
    }

    // Calls on a fresh instance, and destroying twice.
    void freshInstance()
    {
        sound()->RemoveAlarm(vtest::alarmTask(1, 1, QStringLiteral("10.0.0.1")));
        sound()->ClearAlarm();
        sound()->SetMute(false);
        sound()->OnTimeout();
        sound()->PlayAlarm();
        QTest::qWait(50);
        QCOMPARE(sound()->AlarmCount(), 0);
        QCOMPARE(sound()->restartCount(), 0);
        QVERIFY(!sound()->IsMute());
        QVERIFY(!sound()->isPausing());
        AlarmSoundHandle::DestroyInstance();
        AlarmSoundHandle::DestroyInstance();
        QCOMPARE(sound()->AlarmCount(), 0);
    }

    // Duplicates by (event id, device id, IP); removal by IP and event id, the oldest match first; a
    // device's removal by its id and IP.
    void listRules()
    {
        sound()->SetMute(true);
        sound()->ShowAlarm(vtest::alarmTask(3, 1, QStringLiteral("10.0.0.1")));
        ALARMTASK renamed = vtest::alarmTask(3, 1, QStringLiteral("10.0.0.1"));
        renamed.name = QStringLiteral("other name");
        renamed.time = renamed.time.addDays(-1);
        sound()->ShowAlarm(renamed);
        QCOMPARE(sound()->AlarmCount(), 1);
        sound()->ShowAlarm(vtest::alarmTask(3, 2, QStringLiteral("10.0.0.1")));
        sound()->ShowAlarm(vtest::alarmTask(4, 1, QStringLiteral("10.0.0.1")));
        sound()->ShowAlarm(vtest::alarmTask(3, 1, QStringLiteral("10.0.0.2")));
        QCOMPARE(sound()->AlarmCount(), 4);

        sound()->RemoveAlarm(vtest::alarmTask(3, 77, QStringLiteral("10.0.0.1")));
        QCOMPARE(sound()->AlarmCount(), 3);
        // The oldest (device 1) went: device 1 may be raised again, device 2 may not.
        sound()->ShowAlarm(vtest::alarmTask(3, 2, QStringLiteral("10.0.0.1")));
        QCOMPARE(sound()->AlarmCount(), 3);
        sound()->ShowAlarm(vtest::alarmTask(3, 1, QStringLiteral("10.0.0.1")));
        QCOMPARE(sound()->AlarmCount(), 4);

        sound()->RemoveAlarm(vtest::alarmTask(9, 1, QStringLiteral("10.0.0.1")));
        sound()->RemoveAlarm(vtest::alarmTask(3, 1, QStringLiteral("10.0.0.3")));
        QCOMPARE(sound()->AlarmCount(), 4);
        // A device that leaves takes every alarm of its id and IP, and only those.
        sound()->RemoveDeviceAlarms(1, QStringLiteral("10.0.0.1"));
        QCOMPARE(sound()->AlarmCount(), 2);
        sound()->RemoveDeviceAlarms(1, QStringLiteral("10.0.0.1"));
        QCOMPARE(sound()->AlarmCount(), 2);
        sound()->ClearAlarm();
        QCOMPARE(sound()->AlarmCount(), 0);
        QVERIFY(sound()->IsMute());
    }

    // A burst of alarms in one pass of the event loop restarts the player once, after the burst.
    void burstRestartsOnce()
    {
        const int before = sound()->restartCount();
        for (int i = 0; i < 2000; ++i)
            sound()->ShowAlarm(vtest::alarmTask(i % 45, i, QStringLiteral("10.1.%1.%2").arg(i / 250).arg(i % 250)));
        QCOMPARE(sound()->restartCount(), before);
        QVERIFY(sound()->isRestartPending());
        QTRY_COMPARE(sound()->restartCount(), before + 1);
        QTest::qWait(100);
        QCOMPARE(sound()->restartCount(), before + 1);
        QCOMPARE(sound()->AlarmCount(), 2000);

        // The next burst gets its own single restart.
        for (int i = 0; i < 100; ++i)
            sound()->ShowAlarm(vtest::alarmTask(i % 45, i, QStringLiteral("10.2.0.%1").arg(i)));
        QTRY_COMPARE(sound()->restartCount(), before + 2);
        QTest::qWait(100);
        QCOMPARE(sound()->restartCount(), before + 2);
    }

    void pendingRestartCancelled_data()
    {
        QTest::addColumn<QString>("by");
        QTest::newRow("mute") << "mute";
        QTest::newRow("clear") << "clear";
        QTest::newRow("remove the last") << "remove";
        QTest::newRow("its device leaves") << "device";
        QTest::newRow("listening test") << "test";
    }

    // What mutes, empties or takes over the player before the restart runs cancels it.
    void pendingRestartCancelled()
    {
        QFETCH(QString, by);
        const ALARMTASK task = vtest::alarmTask(5, 5, QStringLiteral("10.0.0.5"));
        sound()->ShowAlarm(task);
        QVERIFY(sound()->isRestartPending());
        if (by == "mute")
            sound()->SetMute(true);
        else if (by == "clear")
            sound()->ClearAlarm();
        else if (by == "remove")
            sound()->RemoveAlarm(task);
        else if (by == "device")
            sound()->RemoveDeviceAlarms(task.devId, task.ip);
        else
            sound()->TestAlarm();
        QVERIFY(!sound()->isRestartPending());
        QTest::qWait(100);
        QCOMPARE(sound()->restartCount(), 0);
        QVERIFY(!sound()->isPausing());
        QCOMPARE(sound()->AlarmCount(), by == "mute" || by == "test" ? 1 : 0);
    }

    // Unmuting with alarms listed plays at once; with none listed it stays silent.
    void unmute()
    {
        sound()->SetMute(true);
        sound()->SetMute(false);
        QCOMPARE(sound()->restartCount(), 0);
        sound()->SetMute(true);
        sound()->ShowAlarm(vtest::alarmTask(1, 1, QStringLiteral("10.0.0.1")));
        QTest::qWait(50);
        QCOMPARE(sound()->restartCount(), 0);
        sound()->SetMute(false);
        QCOMPARE(sound()->restartCount(), 1);
        QCOMPARE(sound()->mediaPlayer().media().request().url(), QUrl::fromLocalFile(sound()->alarmSoundFile()));
    }

    void badSoundFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("present");
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("not a WAV") << QByteArray("New UPS event detected\n").repeated(100) << true;
        QTest::newRow("cut-off header") << QByteArray("RIFF\x10\0\0\0WA", 10) << true;
    }

    // One warning naming the file, however often it is tried; the list and flags behave; at most one
    // attempt per pause.
    void badSoundFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, present);
        const QString root = vtest::tempRoot() + QStringLiteral("/bad-sound-%1").arg(QTest::currentDataTag());
        QDir().mkpath(root + QStringLiteral("/en_uk"));
        const QString file = root + QStringLiteral("/en_uk/new_ups_event_detected.wav");
        if (present) {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(content);
        }
        qputenv("VARDELLO_SOUND_DIR", QFile::encodeName(root));
        vtest::LogRecorder log(false);
        QCOMPARE(sound()->alarmSoundFile(), file);
        QSignalSpy states(const_cast<QMediaPlayer *>(&sound()->mediaPlayer()),
                          SIGNAL(stateChanged(QMediaPlayer::State)));

        sound()->ShowAlarm(vtest::alarmTask(2, 1, QStringLiteral("10.0.0.1")));
        sound()->ShowAlarm(vtest::alarmTask(2, 1, QStringLiteral("10.0.0.1")));
        QCOMPARE(sound()->AlarmCount(), 1);
        // Our own line; the player's back end adds lines of its own about the same URL.
        const QString ours = QStringLiteral("alarm sound \"%1\"").arg(file);
        QTRY_VERIFY2_WITH_TIMEOUT(!log.matching(ours).isEmpty(), qPrintable(log.lines().join('\n')), 30000);
        // Two pauses, each followed by another try, give a second warning its chance. Whether the player's
        // back end takes the file at all (and so stops and pauses) is its own affair: where it does not,
        // the same time passes without a replay.
        int pauses = 0;
        bool pausing = false;
        const bool twoPauses = QTest::qWaitFor(
            [&] {
                pauses += sound()->isPausing() && !pausing;
                pausing = sound()->isPausing();
                return pauses >= 2;
            },
            6000);
        Q_UNUSED(twoPauses);
        int attempts = 0;
        for (const QList<QVariant> &args : qAsConst(states))
            if (args.at(0).value<QMediaPlayer::State>() == QMediaPlayer::PlayingState)
                ++attempts;
        QVERIFY2(attempts <= 1 + pauses,
                 qPrintable(QStringLiteral("%1 attempts, %2 pauses").arg(attempts).arg(pauses)));
        QVERIFY2(attempts <= 3, qPrintable(QString::number(attempts)));
        QVERIFY2(log.matching(ours).size() == 1, qPrintable(log.lines().join('\n')));

        sound()->SetMute(true);
        QVERIFY(!sound()->isPausing());
        sound()->SetMute(false);
        sound()->RemoveAlarm(vtest::alarmTask(2, 8, QStringLiteral("10.0.0.1")));
        QCOMPARE(sound()->AlarmCount(), 0);
        QVERIFY(!sound()->isPausing());
        QTest::qWait(100);
        QCOMPARE(log.matching(ours).size(), 1);
    }

    // No sound server at all: alarms, replays, the listening test and the end all pass without a crash.
    void noSoundServer()
    {
        vtest::LogRecorder log(false);
        sound()->ShowAlarm(vtest::alarmTask(1, 1, QStringLiteral("10.0.0.1")));
        // The player tries, finds no server, and the presenter goes on to its pause and replay.
        QTRY_VERIFY_WITH_TIMEOUT(!log.matching(QStringLiteral("Failed to connect")).isEmpty(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(sound()->isPausing(), 30000);
        sound()->TestAlarm();
        QVERIFY(sound()->isTesting());
        QTRY_VERIFY_WITH_TIMEOUT(!sound()->isTesting(), 30000);
        sound()->ShowAlarm(vtest::alarmTask(2, 1, QStringLiteral("10.0.0.1")));
        sound()->SetMute(true);
        sound()->SetMute(false);
        QTRY_VERIFY_WITH_TIMEOUT(!sound()->isRestartPending(), 30000);
        QCOMPARE(sound()->AlarmCount(), 2);
        sound()->ClearAlarm();
        QCOMPARE(sound()->AlarmCount(), 0);
        // The sound files are sound: nothing of ours blames them; Qt's sound layer says it has no server.
        QVERIFY2(log.matching(QStringLiteral("alarm sound \"")).isEmpty(), qPrintable(log.lines().join('\n')));
        QVERIFY2(!log.matching(QStringLiteral("Failed to connect")).isEmpty(), qPrintable(log.lines().join('\n')));
    }

    // Very long names and IPs are only keys and text.
    void longTexts()
    {
        sound()->SetMute(true);
        const QString ip = QString(100000, QLatin1Char('9'));
        ALARMTASK task = vtest::alarmTask(44, 1, ip);
        task.name = QString(100000, QLatin1Char('n'));
        sound()->ShowAlarm(task);
        sound()->ShowAlarm(vtest::alarmTask(-7, 1, ip));
        sound()->ShowAlarm(vtest::alarmTask(100000, 1, ip));
        QCOMPARE(sound()->AlarmCount(), 3);
        sound()->RemoveAlarm(vtest::alarmTask(44, 2, ip));
        QCOMPARE(sound()->AlarmCount(), 2);
    }
};

VARDELLO_TEST_MAIN(TestAlarmSoundLogic)
#include "tst_alarmsoundlogic.moc"
