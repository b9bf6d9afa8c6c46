// Alarm dispatch in the main window: what the pop-up and sound presenters list, the sound's mute and the
// Voice Confirm action after raises, clears, confirmations, the operator's mute and accepted system
// settings, for each combination of the sound ("sys9") and pop-up ("sys10") switches.

#include "alarmtasks.h"
#include "boxtest.h"
#include "core/state/globa.h"
#include "dialogs/systemsettingdialog.h"
#include "events/alarmdialog.h"
#include "events/alarmpophandle.h"
#include "events/alarmsoundhandle.h"
#include "events/eventform.h"
#include "logrecorder.h"
#include "mainwindow/mainwindow.h"
#include "mainwindowkit.h"
#include "testsupport.h"

#include <QAction>
#include <QCheckBox>
#include <QIcon>
#include <QImage>
#include <QtTest>

#include <memory>

namespace {

const QString kIp = QStringLiteral("10.1.2.3");

} // namespace

class TestAlarmDispatch : public QObject
{
    Q_OBJECT

    std::unique_ptr<Globa> globa;
    std::unique_ptr<MainWindow> window;

    QAction *voiceAction() const { return window->findChild<QAction *>(QStringLiteral("voiceConfirmAction")); }

    // One step of a script: "r N" raise, "c N" clear, "x N" any id as it arrives, "v N" the confirm dialog's
    // voice confirmation, "m" the Voice Confirm action, "l N" a row in the live list, "s A B" System
    // Setting accepted with sound A and pop-up B, "p A B" the switches changed in memory only.
    void run(const QString &step)
    {
        const QStringList f = step.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString op = f.value(0);
        const int n = f.value(1).toInt();
        if (op == QLatin1String("r") || op == QLatin1String("c") || op == QLatin1String("x")) {
            const int id = op == QLatin1String("c") ? n + 200 : n;
            QVERIFY(QMetaObject::invokeMethod(window.get(), "ManagerAlarm",
                                              Q_ARG(ALARMTASK, vtest::alarmTask(id, 1, kIp))));
        } else if (op == QLatin1String("v")) {
            QVERIFY(QMetaObject::invokeMethod(window.get(), "voiceConfirmed",
                                              Q_ARG(ALARMTASK, vtest::alarmTask(n, 1, kIp))));
        } else if (op == QLatin1String("m")) {
            QVERIFY(QMetaObject::invokeMethod(window.get(), "CloseVoice"));
        } else if (op == QLatin1String("l")) {
            window->findChild<EventForm *>()->slots_from_eventthread_for_Refreshevent(vtest::alarmTask(n, 1, kIp), 1);
        } else if (op == QLatin1String("s")) {
            const bool sound = n == 1;
            const bool pop = f.value(2).toInt() == 1;
            vtest::ModalDriver<SystemSettingDialog> driver([sound, pop](SystemSettingDialog *dialog) {
                vtest::child<QCheckBox>(dialog, "cb_voicealarm_sys")->setChecked(sound);
                vtest::child<QCheckBox>(dialog, "cb_dialogalarm_sys")->setChecked(pop);
                vtest::click(dialog, "pbn_ok");
            });
            window->findChild<QAction *>(QStringLiteral("systemSettingAction"))->trigger();
            QVERIFY(driver.driven);
            QCOMPARE(Globa::sysParam.sys9, n);
        } else if (op == QLatin1String("p")) {
            Globa::sysParam.sys9 = n;
            Globa::sysParam.sys10 = f.value(2).toInt();
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        }
    }

private slots:
    void initTestCase()
    {
        globa = globalsForMainWindow();
    }

    void cleanup()
    {
        window.reset();
        AlarmSoundHandle::DestroyInstance();
        AlarmPopHandle::DestroyInstance();
    }

    void dispatch_data()
    {
        QTest::addColumn<int>("sound");
        QTest::addColumn<int>("pop");
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("popListed");
        QTest::addColumn<bool>("popShown");
        QTest::addColumn<int>("soundListed");
        QTest::addColumn<bool>("muted");
        QTest::addColumn<bool>("actionEnabled");
        QTest::addColumn<QString>("icon");
        const QString on = QStringLiteral(":/resfile/voice.png");
        const QString off = QStringLiteral(":/resfile/close_voice.png");

        // Raise and clear with each combination of the switches.
        QTest::newRow("raise, both on") << 1 << 1 << "r 3" << 1 << true << 1 << false << true << on;
        QTest::newRow("raise, sound only") << 1 << 0 << "r 3" << 0 << false << 1 << false << true << on;
        QTest::newRow("raise, pop-up only") << 0 << 1 << "r 3" << 1 << true << 1 << true << false << off;
        QTest::newRow("raise, both off") << 0 << 0 << "r 3" << 0 << false << 1 << true << false << off;
        QTest::newRow("raise and clear, both on") << 1 << 1 << "r 3;c 3" << 0 << false << 0 << false << false << on;
        QTest::newRow("event 0 cleared as id 200") << 1 << 1 << "r 0;r 5;c 0" << 1 << true << 1 << false << true << on;
        QTest::newRow("raise and clear, both off") << 0 << 0 << "r 3;c 3" << 0 << false << 0 << true << false << off;
        QTest::newRow("clear with pop-up off leaves the pop-up")
            << 1 << 1 << "r 3;p 1 0;c 3" << 1 << true << 0 << false << false << on;
        QTest::newRow("agent lost and found") << 1 << 1 << "r 24;c 24" << 0 << false << 0 << false << false << on;
        QTest::newRow("last sensor alarm") << 1 << 1 << "r 44" << 1 << true << 1 << false << true << on;

        // Confirmations touch the sound only.
        QTest::newRow("confirm the only alarm") << 1 << 1 << "r 3;v 3" << 1 << true << 0 << false << false << on;
        QTest::newRow("confirm one of two") << 1 << 1 << "r 3;r 4;v 3" << 2 << true << 1 << false << true << on;

        // The operator's mute, and a new alarm ending it only while sound is on.
        QTest::newRow("mute") << 1 << 1 << "r 3;m" << 1 << true << 1 << true << false << on;
        QTest::newRow("new alarm ends the mute") << 1 << 1 << "r 3;m;r 4" << 2 << true << 2 << false << true << on;
        QTest::newRow("sound off: a new alarm mutes again")
            << 0 << 1 << "r 3;m;m;r 4" << 2 << true << 2 << true << true << on;

        // Settings accepted.
        QTest::newRow("sound switched on, alarm unconfirmed")
            << 0 << 1 << "l 3;r 3;s 1 1" << 1 << true << 1 << false << true << on;
        QTest::newRow("sound switched on, nothing unconfirmed")
            << 0 << 1 << "r 3;s 1 1" << 1 << true << 1 << false << false << on;
        QTest::newRow("sound switched off") << 1 << 1 << "r 3;s 0 1" << 1 << true << 1 << true << false << off;
        QTest::newRow("pop-up switched off withdraws it")
            << 1 << 1 << "r 3;r 4;s 1 0" << 2 << false << 2 << false << true << on;
        QTest::newRow("pop-up off, then a raise") << 1 << 1 << "s 1 0;r 3" << 0 << false << 1 << false << true << on;
        QTest::newRow("both switched on") << 0 << 0 << "l 5;r 5;s 1 1;r 6" << 1 << true << 2 << false << true << on;
        QTest::newRow("both switched off") << 1 << 1 << "r 5;s 0 0;r 6" << 1 << false << 2 << true << false << off;

        // Ids that name no alarm reach nothing.
        QTest::newRow("ids outside the alarms")
            << 1 << 1 << "x 45;x 199;x 245;x -1;x -201;x 999;x 100000" << 0 << false << 0 << false << false << on;
    }

    void dispatch()
    {
        QFETCH(int, sound);
        QFETCH(int, pop);
        QFETCH(QString, script);
        QFETCH(int, popListed);
        QFETCH(bool, popShown);
        QFETCH(int, soundListed);
        QFETCH(bool, muted);
        QFETCH(bool, actionEnabled);
        QFETCH(QString, icon);
        Globa::sysParam.sys9 = sound;
        Globa::sysParam.sys10 = pop;
        window = std::make_unique<MainWindow>();
        for (const QString &step : script.split(QLatin1Char(';')))
            run(step);
        QCOMPARE(AlarmPopHandle::GetInstance()->alarmCount(), popListed);
        QCOMPARE(AlarmSoundHandle::GetInstance()->AlarmCount(), soundListed);
        QCOMPARE(AlarmSoundHandle::GetInstance()->IsMute(), muted);
        QCOMPARE(voiceAction()->isEnabled(), actionEnabled);
        QVERIFY(vtest::sameIcon(voiceAction()->icon(), icon));
        const AlarmDialog *popWindow = AlarmPopHandle::GetInstance()->window();
        QCOMPARE(popWindow && popWindow->isVisible(), popShown);
    }

    // A name is looked up only for an id that names an alarm: the dropped ones are logged, once each.
    void idOutsideTheAlarmsIsLogged()
    {
        Globa::sysParam.sys9 = 1;
        Globa::sysParam.sys10 = 1;
        window = std::make_unique<MainWindow>();
        vtest::LogRecorder log;
        run(QStringLiteral("x 245"));
        QCOMPARE(log.matching(QStringLiteral("event id 245 names no alarm")).size(), 1);
    }

    // In a storm every raise finds the action already showing the sound icon: it is left as it is, since a
    // new icon has the menus and the tool bar read the picture again, for each of thousands of alarms.
    void raisesLeaveAnActionThatShowsTheSoundAlone()
    {
        Globa::sysParam.sys9 = 1;
        Globa::sysParam.sys10 = 1;
        window = std::make_unique<MainWindow>();
        run(QStringLiteral("r 1"));
        QSignalSpy changed(voiceAction(), &QAction::changed);
        for (int n = 2; n < 40; ++n)
            run(QStringLiteral("r %1").arg(n));
        QCOMPARE(changed.count(), 0);
        QVERIFY(voiceAction()->isEnabled());
        QVERIFY(vtest::sameIcon(voiceAction()->icon(), QStringLiteral(":/resfile/voice.png")));
        // Switched off and on in the settings, the icon follows each time.
        run(QStringLiteral("s 0 1"));
        QVERIFY(vtest::sameIcon(voiceAction()->icon(), QStringLiteral(":/resfile/close_voice.png")));
        run(QStringLiteral("s 1 1"));
        QVERIFY(vtest::sameIcon(voiceAction()->icon(), QStringLiteral(":/resfile/voice.png")));
        QCOMPARE(AlarmSoundHandle::GetInstance()->AlarmCount(), 39);
    }
};

VARDELLO_TEST_MAIN(TestAlarmDispatch)
#include "tst_alarmdispatch.moc"
