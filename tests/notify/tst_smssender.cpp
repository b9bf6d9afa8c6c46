// SMSSendThread against the modem simulator on a pseudo-terminal: status machine, texts as the phone
// decodes them, segmenting, reports, and the faults a modem shows.

#include "modemrig.h"
#include "sendertestkit.h"

#include "logrecorder.h"
#include "notify/smspdu.h"
#include "testsupport.h"

#include <QtTest>

#include <memory>

using namespace smstest;

namespace {

// Drives a real sender against a simulated modem and checks it from three sides: the reports it
// emits, the messages and commands the simulator records, and the lines that are logged.
// ModemSession sets up simulator, settings and sender in that order; the tests then wait for a
// modem status, queue alarms and compare. Modem status 1 means no open port, 2 an open port
// without a connected modem, 3 connected. In a report, 1 means sent, 0 failed and 2 that no modem
// was connected. The settings and their editable copy are global, so direct writes to them here
// take Globa::smsLock.
const QString kPhoneA = QStringLiteral("8613333333333");
const QString kPhoneB = QStringLiteral("8613800000001");

// What one phone should receive for one alarm. The text is the whole message; segments is the
// number of SMS it arrives in, which must join to that text.
struct Expected {
    QString number;
    QString text;
    QString coding;
    int segments;
};

// Length as 7-bit coding counts it. It can exceed text.size(), since a character such as '{' takes
// two septets.
int septets(const QString &text)
{
    return smspdu::toSeptets(text).size();
}

// A simulator in one mode, the settings pointing at it, and a sender whose reports are collected.
struct ModemSession {
    // The sender comes last, so it starts with settings that already point at the simulator's
    // port. The result of start() is kept because a failed QVERIFY in here would leave only the
    // constructor, not the test; connected() passes it on.
    ModemSession(const QString &mode, const QList<QStringList> &phones) : rig(mode)
    {
        started = rig.start();
        applySettings(rig.portPath(), 1, phones);
        sender = std::make_unique<SMSSendThread>();
        sink = std::make_unique<ReportSink>(sender.get());
    }
    // Left to member order, the sink would go before the sender. Resetting the sender first keeps
    // the sink there for reports made while it stops. Both resets are harmless if a test has
    // already released the sender.
    ~ModemSession()
    {
        sender.reset();
        sink.reset();
    }
    // Waits up to 30 seconds for status 3, and fails at once if the simulator did not start.
    bool connected() const
    {
        return started && QTest::qWaitFor([] { return modemStatus() == 3; }, 30000);
    }
    QList<Report> &reports() { return sink->reports; }

    // Declared first and so destroyed last: the simulator outlives the sender that uses its port.
    ModemRig rig;
    bool started = false;
    std::unique_ptr<SMSSendThread> sender;
    // Owned apart from the sender, so the collected reports can still be read after a test has
    // reset the sender.
    std::unique_ptr<ReportSink> sink;
};

} // namespace

class TestSmsSender : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        registerAlarmTaskType();
        Globa::initAlarmNames();
        // Ids 0 to 44 have a name, the same range that recipient codes may use.
        QCOMPARE(Globa::alarmNames.size(), 45);
    }

    // Builds three lists side by side: the alarms to queue, the messages the phones should get and
    // the reports the sender should emit. All alarms are queued at once and the results are
    // compared by position, so the order of sending is tested too. Afterwards the same session is
    // used with SMS switched off.
    void alarmsArriveDecodedWordForWord()
    {
        // The first phone lists code 3 twice and therefore gets each such alarm twice, with a
        // report for each. That is why the calls for ids 3 and 203 below name kPhoneA two times.
        ModemSession modem(QStringLiteral("normal"),
                           {{kPhoneA, "3/3"},
                            {kPhoneB, "7/12/20/21/22"},
                            {"8613800000002", ""},                  // stored with no events: receives nothing
                            {"8613800000003", " /abc/99/-1/ 45 "}, // hand-written garbage: nothing
                            {"", "3"}});                           // no phone: no target
        QVERIFY(modem.connected());
        SMSSendThread &sender = *modem.sender;
        ReportSink &sink = *modem.sink;
        ModemRig &rig = modem.rig;
        // The information queries finish in the same tick as the connection.
        QVERIFY(QTest::qWaitFor([] {
            QReadLocker lock(&Globa::smsLock);
            return !SMSSettingCopy::editCopy.centreNumber.isEmpty();
        }, 15000));
        {
            QReadLocker lock(&Globa::smsLock);
            const SMSSetting &copy = SMSSettingCopy::editCopy;
            // Manufacturer, model and version keep the carriage return that ends the modem's line;
            // operator name and centre number are stored without one.
            QCOMPARE(copy.manufacturer, QStringLiteral("Simmodem Ltd\r"));
            QCOMPARE(copy.model, QStringLiteral("SM-900 Test\r"));
            QCOMPARE(copy.version, QStringLiteral("Revision 1.2.3\r"));
            QCOMPARE(copy.operatorName, QStringLiteral("TEST NET"));
            QCOMPARE(copy.centreNumber, QStringLiteral("+8613800000000"));
        }
        QVERIFY(QTest::qWaitFor([] {
            QReadLocker lock(&Globa::smsLock);
            // Integer arithmetic: a reading of 20 on a scale up to 31 becomes 2000 / 31 = 64
            // percent.
            return SMSSettingCopy::editCopy.signalQuality == 20 * 100 / 31;
        }, 5000));

        const QString names3 = Globa::alarmNames.at(3);
        QList<ALARMTASK> tasks;
        QList<Expected> expected;
        QList<Report> reports;
        // Adds one alarm with its expected messages and reports. A phone gets one report per alarm
        // however many segments the text needs. The expected text comes from alarmText itself, so
        // the comparison with the simulator tests the transport; the wording is checked by the
        // literals below.
        auto add = [&](const ALARMTASK &t, const QStringList &phones, const QString &coding, int segments) {
            tasks << t;
            const QString text = SMSSendThread::alarmText(t);
            for (const QString &phone : phones) {
                expected << Expected{phone, text, coding, segments};
                reports << Report{t.ip, t.name, phone, t.eventId, 1};
            }
        };
        add(task(3, "192.168.1.20", "UPS-A"), {kPhoneA, kPhoneA}, "7bit", 1);
        QCOMPARE(SMSSendThread::alarmText(tasks.last()),
                 QStringLiteral("Alarm  deteted at 192.168.1.20[UPS-A]: ") + names3);
        // 203 is the clearing of alarm 3: it goes to the subscribers of 3 and uses the same name.
        // A name equal to the address is not repeated in brackets, nor is an empty one as in the
        // next alarm.
        add(task(203, "192.168.1.20", "192.168.1.20"), {kPhoneA, kPhoneA}, "7bit", 1);
        QCOMPARE(SMSSendThread::alarmText(tasks.last()), QStringLiteral("Alarm  cancel at 192.168.1.20: ") + names3);
        add(task(7, "10.0.0.5", ""), {kPhoneB}, "7bit", 1);
        QCOMPARE(SMSSendThread::alarmText(tasks.last()),
                 QStringLiteral("Alarm  deteted at 10.0.0.5: ") + Globa::alarmNames.at(7));
        tasks << task(0, "10.0.0.9", "nobody"); // subscribed by no one: no message, no report
        add(task(12, "10.0.0.6", QString::fromUtf8("[Rack_1] {A}\\B^~|€ @$")), {kPhoneB}, "7bit", 1);
        // Characters outside the GSM alphabet switch the whole text to UCS2, not only the name.
        add(task(20, "10.0.0.7", QString::fromUtf8("机房一号")), {kPhoneB}, "ucs2", 1);
        // Quotes and a name of 1000 characters: independent messages that join to the text.
        const ALARMTASK longName = task(21, "10.0.0.8", QString("\"Room 'B'\"").repeated(100));
        QCOMPARE(longName.name.size(), 1000);
        add(longName, {kPhoneB}, "7bit", smspdu::splitSegments(SMSSendThread::alarmText(longName), false).size());
        QCOMPARE(expected.last().segments, 7);

        // 160 and 161 septets.
        const int base = septets(SMSSendThread::alarmText(task(21, "10.0.0.8", "N")));
        add(task(21, "10.0.0.8", QString(1 + 160 - base, 'N')), {kPhoneB}, "7bit", 1);
        QCOMPARE(septets(SMSSendThread::alarmText(tasks.last())), 160);
        add(task(21, "10.0.0.8", QString(2 + 160 - base, 'N')), {kPhoneB}, "7bit", 2);
        // 70 and 71 UCS2 code units.
        const QString han = QString::fromUtf8("机");
        // The same arithmetic in UTF-16 code units, with the limit at 70.
        const int baseU = SMSSendThread::alarmText(task(22, "10.0.0.8", han)).size();
        add(task(22, "10.0.0.8", han.repeated(1 + 70 - baseU)), {kPhoneB}, "ucs2", 1);
        QCOMPARE(SMSSendThread::alarmText(tasks.last()).size(), 70);
        add(task(22, "10.0.0.8", han.repeated(2 + 70 - baseU)), {kPhoneB}, "ucs2", 2);
        // An escape pair that would straddle septets 160/161, and a surrogate pair at code unit 70/71.
        for (int k = 0; k < 170; ++k) {
            // The letters push the brace along until 159 septets stand before it. Its two septets
            // would then be numbers 160 and 161, so the whole pair has to open the second segment.
            const ALARMTASK t = task(20, "10.0.0.8", QString(k, 'E') + "{");
            const QString text = SMSSendThread::alarmText(t);
            if (septets(text.left(text.lastIndexOf('{'))) == 159) {
                add(t, {kPhoneB}, "7bit", 2);
                break;
            }
        }
        QCOMPARE(expected.last().segments, 2);
        const QString emoji = QString::fromUtf8("😀");
        for (int k = 0; k < 70; ++k) {
            const ALARMTASK t = task(20, "10.0.0.8", han.repeated(k) + emoji);
            // Index 69 is the 70th code unit, so the pair would lie on both sides of the limit.
            // The first segment must end after 69 units.
            if (SMSSendThread::alarmText(t).indexOf(emoji) == 69) {
                add(t, {kPhoneB}, "ucs2", 2);
                break;
            }
        }
        QCOMPARE(expected.last().coding, QStringLiteral("ucs2"));

        for (const ALARMTASK &t : tasks)
            sender.addTransaction(t);
        // Waits for the full number of reports; on a timeout the failure message shows how many
        // came.
        QVERIFY2(sink.waitFor(reports.size(), 60000), qPrintable(QString::number(sink.reports.size())));
        QTest::qWait(1500); // nothing more may come
        QCOMPARE(sink.reports.size(), reports.size());
        for (int i = 0; i < reports.size(); ++i) {
            const Report &got = sink.reports.at(i);
            const Report &want = reports.at(i);
            QCOMPARE(got.ip, want.ip);
            QCOMPARE(got.name, want.name);
            QCOMPARE(got.phone, want.phone);
            QCOMPARE(got.eid, want.eid);
            QCOMPARE(got.status, want.status);
        }

        const QList<QJsonObject> sms = rig.events("sms");
        // Runs on through all recorded messages while each expected text takes its own number of
        // segments. The final comparison with sms.size() then shows that no extra message was
        // sent.
        int at = 0;
        for (const Expected &e : expected) {
            QString joined;
            for (int s = 0; s < e.segments; ++s, ++at) {
                QVERIFY2(at < sms.size(), "fewer messages than expected");
                const QJsonObject m = sms.at(at);
                QVERIFY2(m.value("errors").toArray().isEmpty(),
                         qPrintable(QJsonDocument(m).toJson(QJsonDocument::Compact)));
                QCOMPARE(m.value("number").toString(), e.number);
                QCOMPARE(m.value("coding").toString(), e.coding);
                joined += m.value("text").toString();
            }
            QCOMPARE(joined, e.text);
        }
        QCOMPARE(sms.size(), at);

        // SMS switched off: only the test message goes out, to the test number.
        {
            // The block ends the lock before the alarms are queued, so it is not held while the
            // test waits for the sender.
            QWriteLocker lock(&Globa::smsLock);
            Globa::smsSettings.enable = 0;
        }
        // Cleared so that the count starts again from zero for the part with SMS switched off.
        sink.reports.clear();
        ALARMTASK test;
        // Id 999 marks the test message. It needs no recipient entry and is sent even while SMS is
        // disabled.
        test.eventId = 999;
        // Queued ahead of the test message, so if it were sent after all, its report would be the
        // first one and the checks below would fail.
        sender.addTransaction(task(3, "192.168.1.20", "UPS-A"));
        sender.addTransaction(test);
        QVERIFY(sink.waitFor(1, 15000));
        QTest::qWait(1500);
        QCOMPARE(sink.reports.size(), 1);
        QCOMPARE(sink.reports.at(0).phone, QStringLiteral("8613900000000"));
        QCOMPARE(sink.reports.at(0).eid, 999);
        QCOMPARE(sink.reports.at(0).status, 1);
        const QJsonObject last = rig.events("sms").last();
        QCOMPARE(last.value("number").toString(), QStringLiteral("8613900000000"));
        QCOMPARE(last.value("text").toString(), SMSSendThread::testText());
        QVERIFY(SMSSendThread::testText().startsWith("This is a test message from IP "));
        // The address named in the text must not be a loopback one.
        QVERIFY(!SMSSendThread::testText().contains("127.0."));
    }

    // Only well-formed codes in "smsusers.txt" reach a phone; an empty or broken piece is not code 0.
    void handWrittenRecipientFile()
    {
        vtest::freshAppData();
        Globa::initPaths();
        QDir().mkpath(QFileInfo(Globa::smsUsersPath).absolutePath());
        QFile file(Globa::smsUsersPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("8613800000001::3/ 7\n"
                   "8613800000002::\n"
                   "8613800000003:: /abc//99/45\n"
                   "8613800000004::0x1/+0/-0/0.0\n"
                   "8613800000005::0\n"
                   "a line without the separator\n");
        file.close();
        ModemSession modem(QStringLiteral("normal"), {});
        {
            QWriteLocker lock(&Globa::smsLock);
            // Emptied first, so that the entries counted after loading come from the file.
            Globa::smsSettings.phones.clear();
        }
        Globa::loadReceivers(1);
        // Lines with the separator are kept even when they hold no valid code; only the sixth
        // line, which has none, is left out.
        QCOMPARE(Globa::smsSettings.phones.size(), 5);
        QVERIFY(modem.connected());
        // 0 and 200 are the raising and clearing of alarm 0 and both reach the fifth phone. 7
        // reaches the first phone. 44 is a valid id that nobody here subscribes to, so three
        // reports remain.
        for (int id : {0, 7, 44, 200})
            modem.sender->addTransaction(task(id, "10.0.0.1", "a"));
        QVERIFY(modem.sink->waitFor(3, 20000));
        QTest::qWait(1500);
        QStringList reached;
        for (const Report &r : modem.reports())
            reached << QStringLiteral("%1>%2").arg(r.eid).arg(r.phone);
        QCOMPARE(reached, (QStringList{"0>8613800000005", "7>8613800000001", "200>8613800000005"}));
        QCOMPARE(modem.rig.events("sms").size(), 3);
    }

    // Ids outside the name table, too high or negative, must appear as numbers in the text so that
    // the reader can still tell which event was meant.
    void idWithoutNameIsNamedInText()
    {
        const QString text = SMSSendThread::alarmText(task(60, "10.0.0.1", ""));
        QVERIFY2(text.contains("60"), qPrintable(text));
        QVERIFY(SMSSendThread::alarmText(task(-5, "10.0.0.1", "")).contains("-5"));
    }

    // With the port set to "None" an alarm that has a recipient still gets a report, a single one
    // with status 2 and an empty phone. An alarm without a recipient gets none. Since no port is
    // wanted, neither a failed opening nor a connection attempt may be logged.
    void noPortReportsEveryAlarmWithStatus2()
    {
        vtest::LogRecorder log;
        applySettings(QStringLiteral("None"), 1, {{kPhoneA, "3"}});
        SMSSendThread sender;
        ReportSink sink(&sender);
        QVERIFY(QTest::qWaitFor([] { return modemStatus() == 1; }, 2000));
        sender.addTransaction(task(3, "10.0.0.1", "a"));
        sender.addTransaction(task(5, "10.0.0.1", "a")); // no recipient: no report
        sender.addTransaction(task(203, "10.0.0.2", "b"));
        QVERIFY(sink.waitFor(2, 16000));
        QTest::qWait(1200);
        QCOMPARE(sink.reports.size(), 2);
        QCOMPARE(sink.reports.at(0).eid, 3);
        QCOMPARE(sink.reports.at(1).eid, 203);
        for (const Report &r : sink.reports) {
            QCOMPARE(r.status, 2);
            QCOMPARE(r.phone, QString());
        }
        QVERIFY(log.matching("for modem failed").isEmpty());
        QVERIFY(log.matching("Connect Modem").isEmpty());
    }

    void missingPortWarnsOnce()
    {
        vtest::LogRecorder log;
        applySettings(QStringLiteral("/nonexistent/ttyNothing"), 1, {});
        SMSSendThread sender;
        QVERIFY(QTest::qWaitFor([] { return modemStatus() == 1; }, 2000));
        QTest::qWait(3500); // retried every second
        // Several attempts fall within the 3.5 seconds, but the failure is logged only for the
        // first.
        QCOMPARE(log.matching("Open /nonexistent/ttyNothing for modem failed!").size(), 1);
    }

    // Changes the port only in the editable copy and calls Reconfig; the stored setting stays at
    // "None". The sender must open the copied port soon, status 2 or higher, and reach 3 once the
    // modem has answered. Reloading the copy from the stored settings and calling Reconfig again
    // must bring it back to status 1.
    void reconfigFollowsTheDialogsPort()
    {
        ModemRig rig;
        QVERIFY(rig.start());
        applySettings(QStringLiteral("None"), 1, {});
        SMSSendThread sender;
        QVERIFY(QTest::qWaitFor([] { return modemStatus() == 1; }, 2000));
        {
            QWriteLocker lock(&Globa::smsLock);
            SMSSettingCopy::editCopy.portName = rig.portPath();
        }
        sender.Reconfig();
        QVERIFY(QTest::qWaitFor([] { return modemStatus() >= 2; }, 3000));
        QVERIFY(QTest::qWaitFor([] { return modemStatus() == 3; }, 20000));
        // Cancel: the copy goes back to the stored port and the sender follows.
        SMSSettingCopy::loadSmsSettingCopy();
        sender.Reconfig();
        QVERIFY(QTest::qWaitFor([] { return modemStatus() == 1; }, 15000));
    }

    // Each failed attempt restarts the modem; the third ends the message and the next phone is tried.
    void failedSegmentIsTriedThreeTimes_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("attemptEvent");
        QTest::addColumn<QStringList>("phones");
        // The two rows fail at different points, so attempts are counted by different events:
        // refusals of the command here, and in the next row messages that arrive but are never
        // confirmed.
        QTest::newRow("ERROR for the prompt") << "cmgs-error" << "cmgs-refused" << QStringList{kPhoneA, kPhoneB};
        QTest::newRow("no OK after the PDU") << "no-ok" << "sms" << QStringList{kPhoneA};
    }
    void failedSegmentIsTriedThreeTimes()
    {
        QFETCH(QString, mode);
        QFETCH(QString, attemptEvent);
        QFETCH(QStringList, phones);
        QList<QStringList> recipients;
        for (const QString &phone : phones)
            recipients << QStringList{phone, "3"};
        ModemSession modem(mode, recipients);
        QVERIFY(modem.connected());
        modem.sender->addTransaction(task(3, "10.0.0.1", "a"));
        // The long limit leaves room for three attempts per phone, each followed by a restart and
        // a new initialisation of the modem.
        QVERIFY(modem.sink->waitFor(phones.size(), 150000));
        QCOMPARE(modem.reports().size(), phones.size());
        for (int i = 0; i < phones.size(); ++i) {
            QCOMPARE(modem.reports().at(i).phone, phones.at(i));
            QCOMPARE(modem.reports().at(i).status, 0);
        }
        QCOMPARE(modem.rig.events(attemptEvent).size(), 3 * phones.size());
        int restarts = 0;
        for (const QJsonObject &c : modem.rig.events("command"))
            restarts += c.value("line").toString() == "AT+CFUN=1,1";
        // The third failure restarts the modem as well, so two phones cost six restarts, not four.
        QCOMPARE(restarts, 3 * phones.size());
        QCOMPARE(modemStatus(), 3); // re-initialised after each restart
    }

    void unknownSignalIsQualityZero()
    {
        ModemSession modem(QStringLiteral("rssi99"), {});
        {
            QWriteLocker lock(&Globa::smsLock);
            // A value the modem never gave, so the 0 at the end must have been written by the
            // sender.
            SMSSettingCopy::editCopy.signalQuality = 55;
        }
        QVERIFY(modem.connected());
        QVERIFY(QTest::qWaitFor([&] {
            int polls = 0;
            for (const QJsonObject &c : modem.rig.events("command"))
                polls += c.value("line").toString() == "AT+CSQ";
            // Waiting for a second AT+CSQ makes sure that the poll before it is over when the
            // quality is read.
            return polls >= 2;
        }, 20000));
        QCOMPARE(modemStatus(), 3); // the poll counts as success
        QReadLocker lock(&Globa::smsLock);
        QCOMPARE(SMSSettingCopy::editCopy.signalQuality, 0);
    }

    void wronglyFramedInformationIsEmpty()
    {
        ModemSession modem(QStringLiteral("bad-frame"), {});
        {
            QWriteLocker lock(&Globa::smsLock);
            // Old values are planted so that the test can tell a field that was emptied from one
            // that was left untouched.
            SMSSettingCopy::editCopy.manufacturer = "stale";
            SMSSettingCopy::editCopy.centreNumber = "stale";
        }
        QVERIFY(modem.connected());
        const ModemRig &rig = modem.rig;
        // AT+CSQ as the latest command shows that the sender has gone past the information queries
        // and on to polling the signal.
        QVERIFY(QTest::qWaitFor([&] { return !rig.events("command").isEmpty() &&
                                       rig.events("command").last().value("line").toString() == "AT+CSQ"; },
                          15000));
        QReadLocker lock(&Globa::smsLock);
        QCOMPARE(SMSSettingCopy::editCopy.manufacturer, QString());
        QCOMPARE(SMSSettingCopy::editCopy.centreNumber, QString());
        QCOMPARE(SMSSettingCopy::editCopy.operatorName, QString());
    }

    // The modem disappears while the first phone is being served. Both phones must still get a
    // report with status 0, although the simulator sees only one hangup and one error is logged.
    // The sender falls back to status 1, and a later alarm is reported with status 2.
    void modemVanishingMidSend()
    {
        vtest::LogRecorder log;
        ModemSession modem(QStringLiteral("hangup"), {{kPhoneA, "3"}, {kPhoneB, "3"}});
        QVERIFY(modem.connected());
        modem.sender->addTransaction(task(3, "10.0.0.1", "a"));
        QVERIFY(modem.sink->waitFor(2, 30000));
        QCOMPARE(modem.reports().at(0).status, 0);
        QCOMPARE(modem.reports().at(1).status, 0);
        QCOMPARE(modem.reports().at(1).phone, kPhoneB);
        QCOMPARE(modem.rig.events("hangup").size(), 1);
        QVERIFY(QTest::qWaitFor([] { return modemStatus() == 1; }, 5000));
        QCOMPARE(log.matching("Com error for ").size(), 1);
        // The next alarm is still accounted for.
        modem.sender->addTransaction(task(203, "10.0.0.1", "a"));
        // The reports pile up in one list, so the third is the one for the new alarm.
        QVERIFY(modem.sink->waitFor(3, 20000));
        QCOMPARE(modem.reports().at(2).status, 2);
    }

    void modemThatNeverAnswersOk_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("garbage") << "garbage";
        QTest::newRow("silent") << "silent";
    }
    // The port opens but no valid answer comes, so the status stays at 2 and the waiting alarm is
    // reported with status 2 instead of being kept. The failure is logged once.
    void modemThatNeverAnswersOk()
    {
        QFETCH(QString, mode);
        vtest::LogRecorder log;
        ModemSession modem(mode, {{kPhoneA, "3"}});
        // Checks only that the simulator started; connected() would wait in vain for status 3
        // here.
        QVERIFY(modem.started);
        modem.sender->addTransaction(task(3, "10.0.0.1", "a"));
        QVERIFY(modem.sink->waitFor(1, 40000));
        QCOMPARE(modem.reports().at(0).status, 2);
        QCOMPARE(modemStatus(), 2);
        QCOMPARE(log.matching("Connect Modem failed!").size(), 1);
        QVERIFY(log.matching("Connect Modem successfully!").isEmpty());
    }

    // A stop while the modem keeps the sender waiting for a message's confirmation: the sender gives
    // the message its second and ends, far sooner than the modem's own wait, with the message reported
    // as not sent.
    void stopWhileTheModemNeverConfirms()
    {
        ModemSession modem(QStringLiteral("no-ok"), {{kPhoneA, "3"}});
        QVERIFY(modem.connected());
        modem.sender->addTransaction(task(3, "10.0.0.1", "a"));
        // Once the simulator has recorded the message, the sender has only the confirmation left
        // to wait for, and that is where the stop has to reach it.
        QVERIFY(modem.rig.waitForEvents(QStringLiteral("sms"), 1, 30000));
        QElapsedTimer clock;
        clock.start();
        modem.sender->stopRunning();
        QVERIFY2(clock.elapsed() < 4000, qPrintable(QString::number(clock.elapsed())));
        // Polled rather than compared at once, as the report may be delivered only when the event
        // loop runs again.
        QTRY_COMPARE_WITH_TIMEOUT(modem.reports().size(), 1, 5000);
        QCOMPARE(modem.reports().at(0).status, 0);
    }

    // Each sender is destroyed right after an alarm is queued. With SMS enabled, the alarm left
    // behind must produce one log line. With SMS disabled it is dropped without one, so the count
    // is still 1 at the end.
    void queuedAlarmsAtExitAreNamedInTheLog()
    {
        vtest::LogRecorder log;
        applySettings(QStringLiteral("None"), 1, {{kPhoneA, "3"}});
        {
            SMSSendThread sender;
            sender.addTransaction(task(3, "10.0.0.1", "a"));
        }
        QCOMPARE(log.matching("Send Email Stopped for program exist!").size(), 1);
        applySettings(QStringLiteral("None"), 0, {{kPhoneA, "3"}});
        {
            SMSSendThread sender;
            sender.addTransaction(task(3, "10.0.0.1", "a"));
        }
        QCOMPARE(log.matching("Send Email Stopped for program exist!").size(), 1);
    }

    // Endless output from the modem must neither hang the message nor make it look sent: it ends
    // in one report with status 0.
    void floodingModemEndsInOneReport()
    {
        ModemSession modem(QStringLiteral("flood"), {{kPhoneA, "3"}});
        QVERIFY(modem.connected());
        modem.sender->addTransaction(task(3, "10.0.0.1", "a"));
        QVERIFY(modem.sink->waitFor(1, 90000));
        QCOMPARE(modem.reports().at(0).status, 0);
        QElapsedTimer clock;
        clock.start();
        // Destroys the sender while the modem is still talking. The sink stays alive, so the last
        // check can show that stopping added no second report.
        modem.sender.reset();
        // A modem that never stops talking must not keep the stop waiting.
        QVERIFY2(clock.elapsed() < 60000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(modem.reports().size(), 1);
    }
};

VARDELLO_TEST_MAIN(TestSmsSender)
#include "tst_smssender.moc"
