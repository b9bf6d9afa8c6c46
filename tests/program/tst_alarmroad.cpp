// One UPS alarm on every road the console gives it, against real peers: the main window loads the real
// SNMP module, which polls a private snmpd; the UPS going on battery at the agent reaches the live list,
// the pop-up (grabbed), the alarm sound (recorded from a private PulseAudio null sink), the modem
// simulator as an SMS, the local SMTP server as a mail, and a row in Events. Its return to mains withdraws
// it from the list, the pop-up and the sound. Voice Confirm silences a raised alarm; Event Confirm, driven
// as a user would, confirms it in the list and takes it off the sound. The settings dialog switches the
// sound and the pop-up at once. Every road that builds the device's unit again with its address unchanged
// (a change of the SNMP settings, Device > Update Device, Device > Import Device with a workbook or a device
// database that holds it, under its id or another, its address spelt as listed or otherwise) neither raises
// a standing alarm again nor drops one that holds, "Agent Communication Lost" included, and the alarm
// clears once when its cause ends, each sent once; a muted or confirmed alarm stays so through Update
// Device. A device deleted, or left out of an imported device list, takes its standing alarms out of the
// list, the pop-up and the sound, with no row in Events.

#include "../notify/mailtestkit.h"
#include "../notify/modemrig.h"
#include "boxtest.h"
#include "core/state/globa.h"
#include "devices/devicelist/deviceinfodialog.h"
#include "devices/devicelist/myconfirmbox.h"
#include "dialogs/systemsettingdialog.h"
#include "events/alarmdialog.h"
#include "events/alarmpophandle.h"
#include "events/alarmsoundhandle.h"
#include "events/eventconfirmdialog.h"
#include "events/eventform.h"
#include "eventstream.h"
#include "logbrowsertest.h"
#include "logrecorder.h"
#include "mailreading.h"
#include "mainwindow/mainwindow.h"
#include "monitorfixture.h"
#include "pulselab.h"
#include "smtptestserver.h"
#include "snmpdrunner.h"
#include "sqlitetool.h"
#include "storetest.h"
#include "testsupport.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QWriteLocker>
#include <QtTest>

#include <functional>
#include <memory>

using namespace snmptest;
using smtptest::SmtpTestServer;

namespace {

const QString kIp = QStringLiteral("127.0.0.1");
const QString kPhone = QStringLiteral("8613333333333");
const QString kMailbox = QStringLiteral("ops@example.org");
// Well-known UPS-MIB alarm 2 (on battery) is the console's alarm 1, cleared as 201.
const int kOnBatteryCode = 2;
const int kOnBattery = 1;
const int kAgentLost = 24;
// Longer than one playing of the alarm sound and the pause after it: a silent recording this long means
// no sound at all.
const int kSilenceMs = 4500;

} // namespace

class TestAlarmRoad : public QObject
{
    Q_OBJECT

    QTemporaryDir agentDir;
    std::unique_ptr<SnmpdRunner> agent;
    std::unique_ptr<ModemRig> modem;
    std::unique_ptr<SmtpTestServer> smtp;
    vtest::PulseLab pulse;
    std::unique_ptr<Globa> globa;
    std::unique_ptr<MainWindow> window;
    EventForm *form = nullptr;
    AgentState mains;
    int recordings = 0;
    int imports = 0;

    // The roads that build the device's unit again while its address stays.
    enum Rebuild {
        SnmpSettings,
        UpdateDevice,
        Workbook,
        DeviceDatabase,
        DeviceDatabaseOtherId,
        DeviceDatabaseOtherSpelling
    };

    static AlarmSoundHandle *sound() { return AlarmSoundHandle::GetInstance(); }
    static AlarmPopHandle *pop() { return AlarmPopHandle::GetInstance(); }
    static bool popShown() { return pop()->window() && pop()->window()->isVisible(); }
    QAction *action(const char *name) const { return window->findChild<QAction *>(QLatin1String(name)); }

    // Rows of the live list as "eid/confirm", top first.
    QStringList listed() const
    {
        QStringList rows;
        for (int row = 0; row < form->table()->rowCount(); ++row)
            if (form->table()->item(row, 2)->text() == kIp)
                rows << form->table()->item(row, 4)->text() + QLatin1Char('/') + form->table()->item(row, 5)->text();
        return rows;
    }

    // System Setting from its menu action, filled in by `fill`, then OK.
    void acceptSystemSetting(const std::function<void(SystemSettingDialog *)> &fill)
    {
        vtest::ModalDriver<SystemSettingDialog> driver([&fill](SystemSettingDialog *dialog) {
            fill(dialog);
            vtest::click(dialog, "pbn_ok");
        });
        action("systemSettingAction")->trigger();
        QVERIFY(driver.driven);
    }

    // System Setting accepted with the sound and the pop-up switched as given.
    void acceptSettings(bool soundOn, bool popOn)
    {
        acceptSystemSetting([soundOn, popOn](SystemSettingDialog *dialog) {
            vtest::child<QCheckBox>(dialog, "cb_voicealarm_sys")->setChecked(soundOn);
            vtest::child<QCheckBox>(dialog, "cb_dialogalarm_sys")->setChecked(popOn);
        });
    }

    // System Setting accepted with the SNMP retries and time-out changed on the Protocol page: every
    // device unit is built again with them. Returns once the rebuilt units have polled `rounds` times.
    void acceptSnmpChange(int retry, int timeout, int rounds)
    {
        vtest::LogRecorder log;
        acceptSystemSetting([retry, timeout](SystemSettingDialog *dialog) {
            vtest::child<QSpinBox>(dialog, "sb_retry_snmp")->setValue(retry);
            vtest::child<QSpinBox>(dialog, "sb_timeout_snmp")->setValue(timeout);
        });
        QCOMPARE(Globa::snmpSettings.retry, retry);
        QCOMPARE(Globa::snmpSettings.timeout, timeout);
        QVERIFY(pollRounds(log, rounds));
    }

    // Waits until the device units have polled `rounds` times more, as long as the SNMP settings let a
    // silent agent take.
    static bool pollRounds(vtest::LogRecorder &log, int rounds)
    {
        const int timeoutMs = rounds * (Globa::snmpSettings.retry + 1) * Globa::snmpSettings.timeout * 1000 + 20000;
        return QTest::qWaitFor(
            [&] { return log.matching(QStringLiteral("SNMPModule: poll round of")).size() >= rounds; }, timeoutMs);
    }

    // Device > Update Device on the UPS, filled in by `fill`, then OK; returns once the rebuilt unit has
    // polled a few times.
    void acceptUpdateDevice(const std::function<void(DeviceInfoDialog *)> &fill)
    {
        const auto device = Globa::getDevByIp(kIp);
        QVERIFY(device);
        Globa::curDevId = device->id;
        vtest::LogRecorder log;
        vtest::ModalDriver<DeviceInfoDialog> driver([&fill](DeviceInfoDialog *dialog) {
            fill(dialog);
            vtest::click(dialog, "pbn_ok");
        });
        action("updateDeviceAction")->trigger();
        QVERIFY(driver.driven);
        QVERIFY(pollRounds(log, 3));
        QVERIFY(log.matching(QStringLiteral("Delete invalid device")).isEmpty());
    }

    // Device > Import Device with a file that holds the UPS at its address under a new name: a workbook,
    // or a copy of the device database with the same id or another one (a list kept on another console).
    // Returns once the rebuilt unit has polled a few times.
    void importTheDevice(Rebuild road)
    {
        const bool workbook = road == Workbook;
        const QString name = QStringLiteral("UPS imported %1").arg(++imports);
        const QString file = vtest::tempRoot()
            + QStringLiteral("/with-the-ups-%1.%2")
                  .arg(imports)
                  .arg(workbook ? QStringLiteral("xlsx") : QStringLiteral("db"));
        const int id = Globa::getDevByIp(kIp)->id;
        if (workbook) {
            QVERIFY(devtest::writeDeviceWorkbook(file, {{kIp, name}}));
        } else {
            QFile::remove(file);
            QVERIFY(QFile::copy(Globa::areaDevDbPath, file));
            const QString renumber = road == DeviceDatabaseOtherId ? QStringLiteral(", id = id + 100")
                : road == DeviceDatabaseOtherSpelling ? QStringLiteral(", id = id + 100, ip = '127.0.0.01'")
                                                      : QString();
            QVERIFY(vtest::sqlite3(file, QStringLiteral("UPDATE Devices SET name = '%1'%2;").arg(name, renumber)).ok);
        }
        vtest::BoxRecorder boxes;
        vtest::onNextModal<QFileDialog>(logbrowsertest::saveAs(file, nullptr));
        action("importDeviceAction")->trigger();
        const QString result = workbook ? QStringLiteral("Total import 1 device!") : QStringLiteral("Import finished!");
        QTRY_COMPARE_WITH_TIMEOUT(boxes.texts(), QStringList{QStringLiteral("Vardello|") + result}, 60000);
        QVERIFY(Globa::getDevByIp(kIp));
        QCOMPARE(Globa::getDevByIp(kIp)->name.get(), name);
        QCOMPARE(Globa::getDevByIp(kIp)->id.load(),
                 road == DeviceDatabaseOtherId || road == DeviceDatabaseOtherSpelling ? id + 100 : id);
        QCOMPARE(Globa::devCount(), 1);
        QCOMPARE(vtest::queryRows(Globa::areaDevDbPath, QStringLiteral("SELECT ip FROM Devices")),
                 QList<QStringList>{{kIp}});
        vtest::LogRecorder log;
        QVERIFY(pollRounds(log, 3));
    }

    // The device's unit built again by `road`, with a value the road sees as a change.
    void rebuildBy(Rebuild road)
    {
        switch (road) {
        case SnmpSettings:
            acceptSnmpChange(Globa::snmpSettings.retry == 1 ? 2 : 1, Globa::snmpSettings.timeout == 1 ? 2 : 1, 3);
            break;
        case UpdateDevice:
            acceptUpdateDevice([](DeviceInfoDialog *) {});
            break;
        case Workbook:
        case DeviceDatabase:
        case DeviceDatabaseOtherId:
        case DeviceDatabaseOtherSpelling:
            importTheDevice(Rebuild(road));
            break;
        }
    }

    static void addRebuildRows(bool updateDevice)
    {
        QTest::addColumn<int>("road");
        QTest::newRow("new SNMP settings") << int(SnmpSettings);
        if (updateDevice)
            QTest::newRow("Update Device") << int(UpdateDevice);
        QTest::newRow("workbook import") << int(Workbook);
        QTest::newRow("device database import") << int(DeviceDatabase);
    }

    // Event Confirm as a user gives it: the first row's tick box clicked where it is drawn, then Confirm.
    // The alarm texts the dialog offered go to `offered`.
    bool confirmFirstRow(QStringList *offered)
    {
        bool driven = false;
        bool ticked = false;
        vtest::onNextModal<EventConfirmDialog>([&](EventConfirmDialog *dialog) {
            auto *table = dialog->findChild<QTableWidget *>();
            for (int row = 0; row < table->rowCount(); ++row)
                *offered << table->item(row, 3)->text();
            if (auto *box = qobject_cast<QCheckBox *>(table->cellWidget(0, 5))) {
                QStyleOptionButton option;
                option.initFrom(box);
                const QRect tick = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
                QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, tick.center());
                ticked = box->isChecked();
            }
            for (QPushButton *b : dialog->findChildren<QPushButton *>())
                if (b->text() == QLatin1String("Confirm"))
                    QTest::mouseClick(b, Qt::LeftButton);
            driven = true;
        });
        action("eventConfirmAction")->trigger();
        return driven && ticked;
    }

    // Alarms the presenters hold for the device, by event id.
    static QList<int> presented(const QVector<ALARMTASK> &alarms)
    {
        QList<int> ids;
        for (const ALARMTASK &a : alarms)
            if (a.ip == kIp)
                ids << a.eventId;
        return ids;
    }

    // What reaches the operator of one device: live rows, Events, pop-up, sound, SMS and mails.
    struct Seen {
        QStringList listed;
        QStringList logged;
        QList<int> popped;
        int sounding = 0;
        int sms = 0;
        int mails = 0;
    };
    Seen seen() const
    {
        return Seen{listed(),
                    vtest::eidsInEventLog(),
                    presented(pop()->listedAlarms()),
                    sound()->AlarmCount(),
                    int(modem->events(QStringLiteral("sms")).size()),
                    int(smtp->messages().size())};
    }
    static void compareSeen(const Seen &now, const Seen &before)
    {
        QCOMPARE(now.listed, before.listed);
        QCOMPARE(now.logged, before.logged);
        QCOMPARE(now.popped, before.popped);
        QCOMPARE(now.sounding, before.sounding);
        QCOMPARE(now.sms, before.sms);
        QCOMPARE(now.mails, before.mails);
    }

    // The alarm's clear after `logged`: off the list, one clear row in Events, out of the pop-up and the sound.
    void expectClearedOnce(const QStringList &logged, int eventId)
    {
        QTRY_VERIFY_WITH_TIMEOUT(listed().isEmpty(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(vtest::eidsInEventLog(), logged + QStringList{QString::number(eventId + 200)}, 10000);
        QCOMPARE(pop()->alarmCount(), 0);
        QCOMPARE(sound()->AlarmCount(), 0);
    }

    // The alarms of a device that left: off the list, the pop-up and the sound, with no row in Events
    // after `logged`.
    void expectGoneWithoutEvent(const QStringList &logged)
    {
        QVERIFY(listed().isEmpty());
        QCOMPARE(pop()->alarmCount(), 0);
        QVERIFY(!popShown());
        expectSilence();
        QCOMPARE(vtest::eidsInEventLog(), logged);
    }

    void setOnBattery(bool on)
    {
        AgentState state = mains;
        if (on)
            addAlarm(state, 1, kOnBatteryCode);
        agent->writeState(state);
    }

    bool startRecording()
    {
        QString why;
        const QString path = vtest::tempRoot() + QStringLiteral("/road-%1.wav").arg(++recordings);
        if (!pulse.startRecording(path, &why)) {
            qWarning().noquote() << why;
            return false;
        }
        return true;
    }

    QVector<vtest::Burst> stopRecording()
    {
        const vtest::PcmWav wav = pulse.stopRecording();
        // Bridges a dropout of a loaded machine; the pause between playings is far longer.
        const QVector<vtest::Burst> bursts = vtest::findBursts(wav, 400, 1000);
        qInfo().noquote() << QTest::currentTestFunction() << "recorded" << wav.lengthMs()
                          << "ms:" << vtest::describeBursts(bursts);
        return bursts;
    }

    // A stretch of recording with nothing in it. The stopped player's stream leaves the server first: a
    // starved server may still render what it was given before the stop.
    void expectSilence()
    {
        QTRY_COMPARE_WITH_TIMEOUT(pulse.playingStreams(), 0, 10000);
        QVERIFY(startRecording());
        QTest::qWait(kSilenceMs);
        const QVector<vtest::Burst> bursts = stopRecording();
        QVERIFY2(bursts.isEmpty(), qPrintable(vtest::describeBursts(bursts)));
    }

    // Every raise and clear in Events has gone out as one SMS and one mail; what comes later is new.
    void everyEventSent()
    {
        const int logged = vtest::eidsInEventLog().size();
        QVERIFY(modem->waitForEvents(QStringLiteral("sms"), logged, 30000));
        QTRY_COMPARE_WITH_TIMEOUT(smtp->messages().size(), logged, 30000);
        QCOMPARE(int(modem->events(QStringLiteral("sms")).size()), logged);
    }

    // The device's unit built again by `road` while the UPS is on battery: the alarm stands on as it was,
    // with no second raise in Events, the list, the pop-up, SMS or mail, and no clear; then the rebuilt
    // unit clears what it took over, once.
    void keepsAStandingAlarm(Rebuild road)
    {
        const QStringList logged = vtest::eidsInEventLog();
        setOnBattery(true);
        const QString raised = QString::number(kOnBattery);
        QTRY_COMPARE_WITH_TIMEOUT(listed(), QStringList{raised + QStringLiteral("/0")}, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(vtest::eidsInEventLog(), logged + QStringList{raised}, 10000);
        everyEventSent();
        const Seen before = seen();
        QCOMPARE(before.popped, QList<int>{kOnBattery});
        QCOMPARE(before.sounding, 1);

        rebuildBy(road);
        compareSeen(seen(), before);
        QVERIFY(popShown());

        setOnBattery(false);
        expectClearedOnce(before.logged, kOnBattery);
        expectClearSent(before);
    }

    // The agent silent until "Agent Communication Lost" stands, then the unit built again by `road`: it is
    // not raised a second time, and when the agent answers again it is cleared once (224 in Events, off
    // the list, the pop-up and the sound), with one SMS and one mail of the loss and one of its end.
    void keepsAgentLost(Rebuild road)
    {
        everyEventSent();
        agent->pause();
        const QString lost = QString::number(kAgentLost);
        QTRY_COMPARE_WITH_TIMEOUT(listed(), QStringList{lost + QStringLiteral("/0")}, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(vtest::eidsInEventLog().last(), lost, 10000);
        everyEventSent();
        const Seen before = seen();
        QCOMPARE(before.popped, QList<int>{kAgentLost});

        rebuildBy(road);
        compareSeen(seen(), before);

        agent->resume();
        expectClearedOnce(before.logged, kAgentLost);
        expectClearSent(before);
    }

    // After `before`, one SMS and one mail of the clear, and nothing else.
    void expectClearSent(const Seen &before)
    {
        QVERIFY(modem->waitForEvents(QStringLiteral("sms"), before.sms + 1, 30000));
        QTRY_COMPARE_WITH_TIMEOUT(smtp->messages().size(), before.mails + 1, 30000);
        QCOMPARE(int(modem->events(QStringLiteral("sms")).size()), before.sms + 1);
        QVERIFY(smtptest::readMail(smtp->messages().last())[QStringLiteral("html")].toString().contains(
            QStringLiteral("System alarm cancel.")));
    }

private slots:
    void initTestCase()
    {
        Q_INIT_RESOURCE(vardello);
        QString why;
        QVERIFY2(pulse.start(&why), qPrintable(why));
        modem = std::make_unique<ModemRig>();
        QVERIFY(modem->start());
        smtp = std::make_unique<SmtpTestServer>(vtest::tempRoot() + QStringLiteral("/smtp"));
        QVERIFY(smtp->makeCertificates());
        QVERIFY2(smtp->start(SmtpTestServer::Plain), qPrintable(smtp->log()));

        globa = vtest::startMonitoringState();
        Globa::language = 0;
        Globa::sysParam.sys9 = 1;
        Globa::sysParam.sys10 = 1;
        const QString subscribed = QStringLiteral("%1/%2").arg(kOnBattery).arg(kAgentLost);
        {
            QWriteLocker lock(&Globa::smsLock);
            Globa::smsSettings.enable = 1;
            Globa::smsSettings.portName = modem->portPath();
            Globa::smsSettings.baudIndex = 0;
            Globa::smsSettings.phones = {{kPhone, subscribed}};
        }
        mailtest::applySettings(QStringLiteral("127.0.0.1"), smtp->port(), {{kMailbox, subscribed}});

        agent = std::make_unique<SnmpdRunner>(agentDir.path());
        mains = fullUpsState();
        QVERIFY2(vtest::startMonitoredAgent(*agent, mains), qPrintable(agent->log()));

        // The first playing of a process loads the media back end; the chime takes that hit before the
        // alarm is listened for.
        sound()->TestAlarm();
        QTRY_VERIFY_WITH_TIMEOUT(!sound()->isTesting(), 15000);
        AlarmSoundHandle::DestroyInstance();

        window = std::make_unique<MainWindow>();
        window->show();
        form = window->findChild<EventForm *>();
        QVERIFY(form);
        QTRY_COMPARE_WITH_TIMEOUT(Globa::smsSettings.modemStatus, 3, 30000);
        QVERIFY(vtest::addPolledDevice(window.get(), kIp, 20000));
    }

    void cleanupTestCase()
    {
        window.reset();
        agent.reset();
        modem.reset();
        smtp.reset();
        pulse.stop();
    }

    void raisedAtTheAgent()
    {
        QVERIFY(startRecording());
        setOnBattery(true);
        const QString raised = QString::number(kOnBattery);
        QTRY_COMPARE_WITH_TIMEOUT(listed(), QStringList{raised + QStringLiteral("/0")}, 20000);
        QCOMPARE(form->table()->item(0, 3)->text(), Globa::alarmNames.at(kOnBattery));
        QTRY_COMPARE_WITH_TIMEOUT(vtest::eidsInEventLog(), QStringList{raised}, 10000);

        QVERIFY(popShown());
        QCOMPARE(pop()->alarmCount(), 1);
        const ALARMTASK shown = pop()->window()->shownTask();
        QCOMPARE(shown.eventId, kOnBattery);
        QCOMPARE(shown.ip, kIp);
        QVERIFY2(pop()->window()->shownText().contains(Globa::alarmNames.at(kOnBattery)),
                 qPrintable(pop()->window()->shownText()));
        QVERIFY(
            pop()->window()->grab().save(vtest::shotDir(QStringLiteral("alarmroad")) + QStringLiteral("/pop-up.png")));

        QCOMPARE(sound()->AlarmCount(), 1);
        QVERIFY(!sound()->IsMute());
        QVERIFY(action("voiceConfirmAction")->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(sound()->mediaPlayer().state(), QMediaPlayer::PlayingState, 10000);
        QTest::qWait(1500);
        const QVector<vtest::Burst> bursts = stopRecording();
        QVERIFY2(!bursts.isEmpty(), "the alarm sound was not heard");
        // By now the tree's once-a-second refresh shows the device in alarm too.
        QVERIFY(window->grab().save(vtest::shotDir(QStringLiteral("alarmroad")) + QStringLiteral("/window-alarm.png")));

        QVERIFY(modem->waitForEvents(QStringLiteral("sms"), 1, 30000));
        const QJsonObject sms = modem->events(QStringLiteral("sms")).at(0);
        QCOMPARE(sms.value(QStringLiteral("number")).toString(), kPhone);
        QCOMPARE(sms.value(QStringLiteral("text")).toString(),
                 QStringLiteral("Alarm  deteted at 127.0.0.1: ") + Globa::alarmNames.at(kOnBattery));

        QTRY_COMPARE_WITH_TIMEOUT(smtp->messages().size(), 1, 30000);
        const QJsonObject mail = smtptest::readMail(smtp->messages().at(0));
        QCOMPARE(smtptest::strings(mail[QStringLiteral("rcpt_tos")]), QStringList{kMailbox});
        QCOMPARE(mail[QStringLiteral("subject")].toString(), QStringLiteral("Device [127.0.0.1] alarm detected."));
        const QString html = mail[QStringLiteral("html")].toString();
        QVERIFY2(html.contains(QStringLiteral("System alarm detected.")) && html.contains(kIp)
                     && html.contains(Globa::alarmNames.at(kOnBattery)),
                 qPrintable(html));
    }

    void clearedAtTheAgent()
    {
        setOnBattery(false);
        const QStringList rows{QString::number(kOnBattery), QString::number(kOnBattery + 200)};
        QTRY_VERIFY_WITH_TIMEOUT(listed().isEmpty(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(vtest::eidsInEventLog(), rows, 10000);
        QCOMPARE(pop()->alarmCount(), 0);
        QVERIFY(!popShown());
        QCOMPARE(sound()->AlarmCount(), 0);
        QVERIFY(!action("voiceConfirmAction")->isEnabled());
        expectSilence();

        QVERIFY(modem->waitForEvents(QStringLiteral("sms"), 2, 30000));
        QCOMPARE(modem->events(QStringLiteral("sms")).at(1).value(QStringLiteral("text")).toString(),
                 QStringLiteral("Alarm  cancel at 127.0.0.1: ") + Globa::alarmNames.at(kOnBattery));
        QTRY_COMPARE_WITH_TIMEOUT(smtp->messages().size(), 2, 30000);
        QVERIFY(smtptest::readMail(smtp->messages().at(1))[QStringLiteral("html")].toString().contains(
            QStringLiteral("System alarm cancel.")));
    }

    // The operator's mute: the sound stops at once and stays silent, the alarm stays listed everywhere.
    void voiceConfirmSilences()
    {
        setOnBattery(true);
        QTRY_COMPARE_WITH_TIMEOUT(listed(), QStringList{QString::number(kOnBattery) + QStringLiteral("/0")}, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(sound()->mediaPlayer().state(), QMediaPlayer::PlayingState, 10000);
        QAction *voice = action("voiceConfirmAction");
        QVERIFY(voice->isEnabled());
        voice->trigger();
        QVERIFY(sound()->IsMute());
        QVERIFY(!voice->isEnabled());
        QVERIFY(vtest::sameIcon(voice->icon(), QStringLiteral(":/resfile/voice.png")));
        QCOMPARE(sound()->AlarmCount(), 1);
        QCOMPARE(pop()->alarmCount(), 1);
        QVERIFY(popShown());
        expectSilence();
    }

    // Event Confirm as a user gives it: the row ticked and confirmed. The list marks it, the sound lets it
    // go, the pop-up keeps it, and Events keeps its rows as they were: a confirmation is no event.
    void eventConfirmConfirms()
    {
        const QStringList logged = vtest::eidsInEventLog();
        QCOMPARE(logged.size(), 3);
        QStringList offered;
        QVERIFY(confirmFirstRow(&offered));
        QCOMPARE(offered, QStringList{Globa::alarmNames.at(kOnBattery)});
        QCOMPARE(listed(), QStringList{QString::number(kOnBattery) + QStringLiteral("/1")});
        QVERIFY(!form->hasUnconfirmedEvent());
        QCOMPARE(sound()->AlarmCount(), 0);
        QVERIFY(!action("voiceConfirmAction")->isEnabled());
        QCOMPARE(pop()->alarmCount(), 1);
        QCOMPARE(vtest::eidsInEventLog(), logged);

        // Back on mains: the confirmed row leaves the list and the pop-up, and the clear is logged.
        setOnBattery(false);
        QTRY_VERIFY_WITH_TIMEOUT(listed().isEmpty(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(vtest::eidsInEventLog(), logged + QStringList{QString::number(kOnBattery + 200)},
                                  10000);
        QCOMPARE(pop()->alarmCount(), 0);
        QVERIFY(!popShown());
        QVERIFY(modem->waitForEvents(QStringLiteral("sms"), 4, 30000));
        QTRY_COMPARE_WITH_TIMEOUT(smtp->messages().size(), 4, 30000);
    }

    // The settings dialog switches the sound and the pop-up off and on while an alarm stands: off
    // silences the sound and takes the pop-up off the screen at once; on sounds the alarm still listed at
    // once.
    void settingsSwitchAtOnce()
    {
        setOnBattery(true);
        QTRY_COMPARE_WITH_TIMEOUT(listed(), QStringList{QString::number(kOnBattery) + QStringLiteral("/0")}, 20000);
        QVERIFY(popShown());
        QTRY_COMPARE_WITH_TIMEOUT(sound()->mediaPlayer().state(), QMediaPlayer::PlayingState, 10000);

        acceptSettings(false, false);
        QCOMPARE(sound()->mediaPlayer().state(), QMediaPlayer::StoppedState);
        QVERIFY(sound()->IsMute());
        QCOMPARE(sound()->AlarmCount(), 1);
        // Off from the screen; the pop-up keeps its list.
        QVERIFY(!popShown());
        QCOMPARE(pop()->alarmCount(), 1);
        QVERIFY(!action("voiceConfirmAction")->isEnabled());
        QVERIFY(vtest::sameIcon(action("voiceConfirmAction")->icon(), QStringLiteral(":/resfile/close_voice.png")));
        expectSilence();

        QVERIFY(startRecording());
        acceptSettings(true, true);
        QVERIFY(!sound()->IsMute());
        QVERIFY(action("voiceConfirmAction")->isEnabled());
        QVERIFY(vtest::sameIcon(action("voiceConfirmAction")->icon(), QStringLiteral(":/resfile/voice.png")));
        // The mute stopped the replay too: whatever sounds now was started by the switch.
        QTRY_COMPARE_WITH_TIMEOUT(sound()->mediaPlayer().state(), QMediaPlayer::PlayingState, 10000);
        QTest::qWait(1000);
        const QVector<vtest::Burst> bursts = stopRecording();
        QVERIFY2(!bursts.isEmpty(), "the alarm sound did not start again");
        // The pop-up shows alarms raised from now on; the standing one is not brought back.
        QVERIFY(!popShown());

        setOnBattery(false);
        QTRY_VERIFY_WITH_TIMEOUT(listed().isEmpty(), 20000);
        QCOMPARE(sound()->AlarmCount(), 0);
        QCOMPARE(pop()->alarmCount(), 0);
        QVERIFY(!popShown());
        QTRY_COMPARE_WITH_TIMEOUT(sound()->mediaPlayer().state(), QMediaPlayer::StoppedState, 5000);
    }

    // The device's unit built again while the UPS is on battery, by new retries and time-out or by an
    // import that holds the UPS at its address: the alarm stands on as it was, with no second raise in
    // Events, the list, the pop-up, SMS or mail, and no clear.
    void rebuiltUnitKeepsAStandingAlarm_data() { addRebuildRows(false); }
    void rebuiltUnitKeepsAStandingAlarm()
    {
        QFETCH(int, road);
        keepsAStandingAlarm(Rebuild(road));
    }

    // The same through a device database that holds the UPS at its address under another id (a list kept
    // on another console, or one made before the device was deleted and added again): the live state
    // follows the address.
    void databaseUnderAnotherIdKeepsAStandingAlarm() { keepsAStandingAlarm(DeviceDatabaseOtherId); }

    // The same through a device database that holds the UPS under another id and another spelling of its
    // address ("127.0.0.01"): one address is one device, paged once and cleared once.
    void databaseUnderAnotherSpellingKeepsAStandingAlarm() { keepsAStandingAlarm(DeviceDatabaseOtherSpelling); }

    // The agent silent until "Agent Communication Lost" stands, then new settings, Device > Update Device
    // with nothing changed, or an import that holds the UPS at its address under a new name: it is not
    // raised a second time, and when the agent answers again it is cleared once (224 in Events, off the
    // list, the pop-up and the sound).
    void rebuiltUnitKeepsAgentLost_data() { addRebuildRows(true); }
    void rebuiltUnitKeepsAgentLost()
    {
        QFETCH(int, road);
        keepsAgentLost(Rebuild(road));
    }

    // The same through a device database that holds the UPS at its address under another id.
    void databaseUnderAnotherIdKeepsAgentLost() { keepsAgentLost(DeviceDatabaseOtherId); }

    // Device > Update Device, OK, while the UPS is on battery: with a new name and the alarm muted, then
    // with nothing changed and the alarm confirmed. The alarm stands on as it was each time: no second
    // raise in Events, the list, the pop-up, SMS or mail, no clear, and the mute and the confirmation hold.
    void updateDeviceKeepsAStandingAlarm()
    {
        const QStringList logged = vtest::eidsInEventLog();
        setOnBattery(true);
        const QString raised = QString::number(kOnBattery);
        QTRY_COMPARE_WITH_TIMEOUT(listed(), QStringList{raised + QStringLiteral("/0")}, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(vtest::eidsInEventLog(), logged + QStringList{raised}, 10000);
        // The people on call subscribed to both alarms of this road: each raise and clear logged so far
        // went out.
        const int sent = logged.size() + 1;
        QVERIFY(modem->waitForEvents(QStringLiteral("sms"), sent, 30000));
        QTRY_COMPARE_WITH_TIMEOUT(smtp->messages().size(), sent, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(sound()->mediaPlayer().state(), QMediaPlayer::PlayingState, 10000);
        action("voiceConfirmAction")->trigger();
        QVERIFY(sound()->IsMute());
        const Seen muted = seen();
        QCOMPARE(muted.sms, sent);
        QCOMPARE(muted.popped, QList<int>{kOnBattery});
        qInfo().noquote() << "before Update Device: SMS" << muted.sms << "mails" << muted.mails;

        acceptUpdateDevice([](DeviceInfoDialog *dialog) {
            vtest::child<QLineEdit>(dialog, "le_name")->setText(QStringLiteral("UPS on battery, renamed"));
        });
        QCOMPARE(Globa::getDevByIp(kIp)->name.get(), QStringLiteral("UPS on battery, renamed"));
        compareSeen(seen(), muted);
        qInfo().noquote() << "after Update Device (new name): SMS" << seen().sms << "mails" << seen().mails;
        QVERIFY(sound()->IsMute());
        expectSilence();

        QStringList offered;
        QVERIFY(confirmFirstRow(&offered));
        QCOMPARE(listed(), QStringList{raised + QStringLiteral("/1")});
        QCOMPARE(sound()->AlarmCount(), 0);
        const Seen confirmed = seen();
        acceptUpdateDevice([](DeviceInfoDialog *) {});
        compareSeen(seen(), confirmed);
        qInfo().noquote() << "after Update Device (nothing changed): SMS" << seen().sms << "mails" << seen().mails;
        QCOMPARE(sound()->AlarmCount(), 0);
        expectSilence();

        // The rebuilt unit clears what it took over.
        setOnBattery(false);
        expectClearedOnce(muted.logged, kOnBattery);
    }

    // Device > Delete Device on a UPS on battery: the alarm leaves the list, the pop-up and the sound at
    // once and for good, and Events gets no row for it.
    void deletedDeviceTakesItsAlarms()
    {
        setOnBattery(true);
        QTRY_COMPARE_WITH_TIMEOUT(listed(), QStringList{QString::number(kOnBattery) + QStringLiteral("/0")}, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(vtest::eidsInEventLog().last(), QString::number(kOnBattery), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(sound()->mediaPlayer().state(), QMediaPlayer::PlayingState, 10000);
        const QStringList logged = vtest::eidsInEventLog();

        const auto device = Globa::getDevByIp(kIp);
        QVERIFY(device);
        Globa::curDevId = device->id;
        bool asked = false;
        vtest::onNextModal<MyConfirmBox>([&](MyConfirmBox *box) {
            asked = true;
            vtest::click(box, "pbn_ok");
        });
        action("deleteDeviceAction")->trigger();
        QVERIFY(asked);
        QTRY_VERIFY_WITH_TIMEOUT(!Globa::getDevByIp(kIp), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(sound()->AlarmCount(), 0, 10000);
        QVERIFY(!action("voiceConfirmAction")->isEnabled());
        expectGoneWithoutEvent(logged);
        // Still on battery at the agent, and still nothing: the device is no longer watched.
        QCOMPARE(sound()->AlarmCount(), 0);
        QVERIFY(!popShown());
    }

    // Device > Import Device with a device database that no longer holds the UPS on battery: as for a
    // delete, its alarm leaves the list, the pop-up and the sound, with no row in Events.
    void importedListWithoutTheDeviceTakesItsAlarms()
    {
        QVERIFY(vtest::addPolledDevice(window.get(), kIp, 20000));
        QTRY_COMPARE_WITH_TIMEOUT(listed(), QStringList{QString::number(kOnBattery) + QStringLiteral("/0")}, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(presented(pop()->listedAlarms()), QList<int>{kOnBattery}, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(sound()->AlarmCount(), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(vtest::eidsInEventLog().last(), QString::number(kOnBattery), 10000);
        const QStringList logged = vtest::eidsInEventLog();

        const QString file = vtest::tempRoot() + QStringLiteral("/without-the-ups.db");
        QFile::remove(file);
        QVERIFY(QFile::copy(Globa::areaDevDbPath, file));
        QVERIFY(vtest::sqlite3(file, QStringLiteral("DELETE FROM Devices;")).ok);
        vtest::BoxRecorder boxes;
        vtest::onNextModal<QFileDialog>(logbrowsertest::saveAs(file, nullptr));
        action("importDeviceAction")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(boxes.texts(), QStringList{QStringLiteral("Vardello|Import finished!")}, 60000);
        QTRY_COMPARE_WITH_TIMEOUT(sound()->AlarmCount(), 0, 10000);
        QVERIFY(!Globa::getDevByIp(kIp));
        expectGoneWithoutEvent(logged);
    }
};

VARDELLO_TEST_MAIN(TestAlarmRoad)
#include "tst_alarmroad.moc"
