// The SMS settings and recipient dialogs: their forms, the rules of their inputs, the event grid, the
// status view, and the live port choice against the modem simulator.

#include "modemrig.h"
#include "sendertestkit.h"

#include "boxtest.h"
#include "notify/smsreceiverdialog.h"
#include "notify/smssettingdialog.h"
#include "storetest.h"
#include "testsupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace smstest;

namespace {

// Both dialogs are driven by the object names set in their forms. Renaming a field there breaks
// these lookups when the tests run, not when they are compiled.
QLineEdit *edit(QWidget *d, const char *name)
{
    return vtest::child<QLineEdit>(d, name);
}

// Goes through the boxes in grid order, so the result is ascending and can be compared without
// sorting. The indexes are the same numbers as in a recipient's code string: "3/7" ticks boxes 3
// and 7.
QList<int> tickedBoxes(const SMSReceiverDialog &d)
{
    QList<int> ticked;
    for (int i = 0; i < d.checkBoxes().size(); ++i) {
        if (d.checkBoxes().at(i)->isChecked())
            ticked << i;
    }
    return ticked;
}

// The fixed dialog with the red note on how to write a number.
void checkNumberDialog(QDialog &d, const QString &title)
{
    // A check that fails in here leaves this helper only. The failure is recorded, but the calling
    // test goes on with its next statement.
    vtest::checkFixedDialog(&d, title);
    const QString note = QStringLiteral("Phone Number:\"contry code + number\", e.g.: To add number 13333333333 in "
                                        "China(contry code is 86), input 8613333333333");
    QCOMPARE(vtest::child<QLabel>(&d, "label_note")->text(), note);
    QCOMPARE(vtest::child<QLabel>(&d, "label_note")->styleSheet(), QStringLiteral("color: red;"));
    // Widgets get their final sizes once the window is laid out and shown, so the search for cut
    // texts has to come after this. The texts are joined so that a failure message names each one.
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QCOMPARE(vtest::cutTexts(&d).join(" | "), QString());
}

} // namespace

// The settings exist twice: Globa::smsSettings holds what is applied, SMSSettingCopy::editCopy
// what the open dialog is changing. Many checks below are about which of the two a click has
// reached, so keep them apart when adding a test.
class TestSmsDialogs : public QObject
{
    Q_OBJECT
private slots:
    // ALARMTASK is later read out of a QSignalSpy and sent over a queued connection, and both need
    // the type to be known to Qt's meta-type system. The alarm names are the expected box labels
    // in receiverForm.
    void initTestCase()
    {
        registerAlarmTaskType();
        Globa::initAlarmNames();
    }

    // Qt Test calls this before each test function and again before each data row, so a number
    // stored or a list applied by one case does not reach the next. The first recipient has codes
    // and the second has none, which gives the tests both kinds.
    void init()
    {
        applySettings(QStringLiteral("None"), 1, {{"8613333333333", "3/7"}, {"8613800000001", ""}}, "12345");
    }

    // ---- recipient dialog ----

    void receiverForm()
    {
        SMSReceiverDialog d;
        checkNumberDialog(d, QStringLiteral("SMS Receiver"));
        QCOMPARE(d.checkBoxes().size(), 45);
        auto *grid = qobject_cast<QGridLayout *>(vtest::child<QWidget>(&d, "listWidget")->layout());
        QVERIFY(grid);
        // The grid fills downwards in columns of fifteen. Box 14 ends column 0 at row 14, box 15
        // starts column 1 at row 0, and box 44 ends column 2 at row 14, so these samples catch a
        // wrong column height or a grid filled along its rows.
        for (int i : {0, 14, 15, 16, 44}) {
            // getItemPosition leaves its outputs alone for an unknown index. Starting at -1 makes
            // a box that is not in the grid fail the comparison instead of passing as row 0.
            int row = -1, column = -1, rs = 0, cs = 0;
            grid->getItemPosition(grid->indexOf(d.checkBoxes().at(i)), &row, &column, &rs, &cs);
            QCOMPARE(row, i % 15);
            QCOMPARE(column, i / 15);
            QCOMPARE(d.checkBoxes().at(i)->text(), Globa::alarmNames.at(i));
        }
        QCOMPARE(d.processSelection(), QString());
        // Ticked as 12, 0, 3 but expected as "0/3/12": the string follows the grid, not the order
        // of the clicks.
        for (int i : {12, 0, 3})
            d.checkBoxes().at(i)->setChecked(true);
        QCOMPARE(d.processSelection(), QStringLiteral("0/3/12"));
        vtest::click(&d, "bt_Selectall");
        QCOMPARE(tickedBoxes(d).size(), 45);
        vtest::click(&d, "bt_Unselectall");
        QCOMPARE(d.processSelection(), QString());
        // Digits only, at most 15.
        QTest::keyClicks(edit(&d, "SMSNumber"), "12ab34567890123456789");
        // Nineteen digits were typed with two letters among them. The letters are dropped without
        // ending the input, and the last four digits no longer fit.
        QCOMPARE(edit(&d, "SMSNumber")->text(), QStringLiteral("123456789012345"));
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        vtest::keepShot(&d, "smsreceiverdialog");
        // Every label is shown whole.
        for (QCheckBox *box : d.checkBoxes())
            QVERIFY2(box->width() >= box->sizeHint().width(), qPrintable(box->text()));
    }

    void receiverFilledFromCodes_data()
    {
        QTest::addColumn<QString>("codes");
        QTest::addColumn<QList<int>>("ticked");
        QTest::newRow("plain") << "0/3/12" << QList<int>{0, 3, 12};
        QTest::newRow("trimmed") << "3/ 7" << QList<int>{3, 7};
        QTest::newRow("none") << "" << QList<int>{};
        // QString::toInt returns 0 when it fails, and 0 is also the code of the first box. Blank
        // or non-numeric parts must therefore be told apart from a real 0, or this row would tick
        // box 0.
        QTest::newRow("garbage ticks nothing") << " /abc//x" << QList<int>{};
        // 44 is the last box of the 45. Higher codes are skipped, and the valid one before them
        // still counts.
        QTest::newRow("beyond the grid") << "44/45/99" << QList<int>{44};
    }
    void receiverFilledFromCodes()
    {
        QFETCH(QString, codes);
        QFETCH(QList<int>, ticked);
        // Replaces the list that init prepared. It has to happen before setReceiver(0), which
        // fills the form from entry 0 of this list.
        SMSSettingCopy::editCopy.phones = {{"8613333333333", codes}};
        SMSReceiverDialog d;
        d.setReceiver(0);
        QCOMPARE(edit(&d, "SMSNumber")->text(), QStringLiteral("8613333333333"));
        QCOMPARE(tickedBoxes(d), ticked);
    }

    void receiverOk_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("editing");
        // Holds the message the recorder must return, two parts joined by a bar. An empty value
        // means that the input is accepted: no box, and one signal.
        QTest::addColumn<QString>("box");
        QTest::newRow("empty") << "" << false << "Error|Please input the phone number!";
        QTest::newRow("four digits") << "1234" << false << "|Phone number is invalid!";
        QTest::newRow("existing") << "8613333333333" << false << "Error|Phone number existed.";
        // The same number as in the row above, but opened for editing. The search for duplicates
        // must leave out the recipient being edited, or saving it with its number unchanged would
        // be refused.
        QTest::newRow("existing, edited") << "8613333333333" << true << "";
        QTest::newRow("five digits") << "12345" << false << "";
    }
    void receiverOk()
    {
        QFETCH(QString, number);
        QFETCH(bool, editing);
        QFETCH(QString, box);
        vtest::BoxRecorder boxes;
        SMSReceiverDialog d;
        QSignalSpy emitted(&d, SIGNAL(receiverSetting(QString,QString)));
        // setReceiver fills in the stored number and codes, so it has to run before the number
        // under test is typed over it. The codes are left as loaded, which is why "3/7" is
        // expected in the signal.
        if (editing)
            d.setReceiver(0);
        edit(&d, "SMSNumber")->setText(number);
        vtest::click(&d, "bt_OK");
        if (box.isEmpty()) {
            QCOMPARE(boxes.texts(), QStringList());
            QCOMPARE(emitted.size(), 1);
            QCOMPARE(emitted.at(0).at(0).toString(), number);
            QCOMPARE(emitted.at(0).at(1).toString(), editing ? QStringLiteral("3/7") : QString());
        } else {
            QCOMPARE(boxes.texts(), QStringList{box});
            QCOMPARE(boxes.boxes().at(0).icon, QMessageBox::Critical);
            QCOMPARE(emitted.size(), 0);
        }
    }

    // ---- settings dialog ----

    void settingForm()
    {
        SMSSettingDialog d;
        checkNumberDialog(d, QStringLiteral("SMS Setting"));
        // Only the first entry is compared, because the ports after it depend on the machine
        // running the test.
        QCOMPARE(vtest::comboTexts(vtest::child<QComboBox>(&d, "ComPort")).value(0), QStringLiteral("None"));
        QCOMPARE(vtest::comboTexts(vtest::child<QComboBox>(&d, "BaudRate")),
                 (QStringList{"115200", "57600", "38400", "19200", "9600", "4800", "2400", "1200"}));
        auto *list = vtest::child<QListWidget>(&d, "PhoneList");
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(0)->text(), QStringLiteral("8613333333333"));
        QCOMPARE(edit(&d, "TestNumber")->text(), QStringLiteral("12345"));
        QVERIFY(vtest::child<QCheckBox>(&d, "SMSEnabled")->isChecked());
        // Nothing is selected when the dialog opens, and changing or deleting needs a current row.
        // Making row 1 current below enables both buttons.
        QVERIFY(!vtest::child<QPushButton>(&d, "SMSModify")->isEnabled());
        QVERIFY(!vtest::child<QPushButton>(&d, "SMSDel")->isEnabled());
        list->setCurrentRow(1);
        QVERIFY(vtest::child<QPushButton>(&d, "SMSModify")->isEnabled());
        QVERIFY(vtest::child<QPushButton>(&d, "SMSDel")->isEnabled());
        // Switching off disables the recipients and the test message.
        vtest::child<QCheckBox>(&d, "SMSEnabled")->click();
        QCOMPARE(SMSSettingCopy::editCopy.enable, 0);
        for (const char *name : {"PhoneTab", "TestTxt", "TestNumber", "Sendbtn"})
            QVERIFY2(!vtest::child<QWidget>(&d, name)->isEnabled(), name);
        QCOMPARE(Globa::smsSettings.enable, 1); // applied only by OK
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        vtest::keepShot(&d, "smssettingdialog");
    }

    // A stored port that is not present cannot be offered, so the box falls back to None while the
    // edit copy keeps the name. OK must write that name back: taking the text of the box instead
    // would lose the setting whenever the device is unplugged.
    void storedPortMissingIsKept()
    {
        applySettings(QStringLiteral("/dev/ttyGone7"), 1, {});
        SMSSettingDialog d;
        QCOMPARE(vtest::child<QComboBox>(&d, "ComPort")->currentText(), QStringLiteral("None"));
        QCOMPARE(SMSSettingCopy::editCopy.portName, QStringLiteral("/dev/ttyGone7"));
        vtest::click(&d, "pbn_ok");
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(Globa::smsSettings.portName, QStringLiteral("/dev/ttyGone7"));
    }

    void statusView_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("quality");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("qualityText");
        QTest::addColumn<QString>("qualityStyle");
        // The first three rows plant a quality of 80, which would be shown without colour if it
        // were used. Getting a red 0 proves that the quality counts only with status 3. The other
        // rows sit on both sides of the limits: red up to 20, yellow from 21 to 60, no colour from
        // 61.
        QTest::newRow("closed") << 0 << 80 << "Serial port close" << "0" << "color:red";
        QTest::newRow("open failure") << 1 << 80 << "Serial port open failure" << "0" << "color:red";
        QTest::newRow("no modem") << 2 << 80 << "Modem connection failure" << "0" << "color:red";
        QTest::newRow("quality 20") << 3 << 20 << "Communication OK" << "20" << "color:red";
        QTest::newRow("quality 21") << 3 << 21 << "Communication OK" << "21" << "color:yellow";
        QTest::newRow("quality 60") << 3 << 60 << "Communication OK" << "60" << "color:yellow";
        QTest::newRow("quality 61") << 3 << 61 << "Communication OK" << "61" << "";
    }
    void statusView()
    {
        QFETCH(int, status);
        QFETCH(int, quality);
        QFETCH(QString, text);
        QFETCH(QString, qualityText);
        QFETCH(QString, qualityStyle);
        SMSSettingDialog d;
        // The view draws on both sets: the status comes from the applied settings, the modem's
        // details from the edit copy. forTimer is then called directly, so the test need not wait
        // for the periodic refresh.
        Globa::smsSettings.modemStatus = status;
        SMSSettingCopy::editCopy.signalQuality = quality;
        // The carriage return at the end has to be gone in the field, which must read "Maker".
        SMSSettingCopy::editCopy.manufacturer = QStringLiteral("Maker\r");
        SMSSettingCopy::editCopy.centreNumber = QStringLiteral("+861380000");
        d.forTimer();
        QCOMPARE(edit(&d, "lineEdit_status")->text(), text);
        QCOMPARE(edit(&d, "lineEdit_status")->styleSheet(), status == 3 ? QString() : QStringLiteral("color:red"));
        QCOMPARE(edit(&d, "lineEdit_quality")->text(), qualityText);
        QCOMPARE(edit(&d, "lineEdit_quality")->styleSheet(), qualityStyle);
        QCOMPARE(edit(&d, "lineEdit_manu")->text(), status == 3 ? QStringLiteral("Maker") : QString());
        QCOMPARE(edit(&d, "lineEdit_addr")->text(), status == 3 ? QStringLiteral("+861380000") : QString());
    }

    void testNumber_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("box");
        QTest::newRow("empty") << "" << "Tip|Please input the test phone NO.!";
        QTest::newRow("four digits") << "1234" << "|Phone number is invalid!";
        QTest::newRow("five digits") << "54321" << "";
    }
    void testNumber()
    {
        QFETCH(QString, number);
        QFETCH(QString, box);
        vtest::BoxRecorder boxes;
        SMSSettingDialog d;
        QSignalSpy tests(&d, SIGNAL(signalSMStest(ALARMTASK)));
        edit(&d, "TestNumber")->setText(number);
        vtest::click(&d, "Sendbtn");
        if (box.isEmpty()) {
            QCOMPARE(boxes.texts(), QStringList());
            QCOMPARE(tests.size(), 1);
            const ALARMTASK task = tests.at(0).at(0).value<ALARMTASK>();
            // The SMS log shows event 999 as "Test Message". The remaining fields stay empty,
            // since no device raised this task.
            QCOMPARE(task.eventId, 999);
            QVERIFY(task.ip.isEmpty() && task.name.isEmpty() && !task.time.isValid());
            QCOMPARE(Globa::smsSettings.testNumber, number); // stored at once
        } else {
            QCOMPARE(boxes.texts(), QStringList{box});
            QCOMPARE(tests.size(), 0);
            // Still the number that init applied: a refused number is not stored.
            QCOMPARE(Globa::smsSettings.testNumber, QStringLiteral("12345"));
        }
    }

    void recipientsAddedEditedDeleted()
    {
        // Answers Yes to the question asked before deleting. The recorder lives through the whole
        // test, so the single text expected after the deletion also proves that adding and editing
        // raised no box.
        vtest::BoxRecorder boxes(QMessageBox::Yes);
        SMSSettingDialog d;
        auto *list = vtest::child<QListWidget>(&d, "PhoneList");

        // The driver has to exist before the click, because the click returns only after the modal
        // dialog has closed. The driver fills the dialog in and closes it through bt_OK.
        vtest::ModalDriver<SMSReceiverDialog> adding([](SMSReceiverDialog *r) {
            edit(r, "SMSNumber")->setText("8613900000002");
            r->checkBoxes().at(5)->setChecked(true);
            r->checkBoxes().at(40)->setChecked(true);
            vtest::click(r, "bt_OK");
        });
        vtest::click(&d, "pbn_add");
        QVERIFY(adding.driven);
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->item(2)->text(), QStringLiteral("8613900000002"));
        QCOMPARE(SMSSettingCopy::editCopy.phones.last(), (QStringList{"8613900000002", "5/40"}));

        list->setCurrentRow(0);
        // Filled inside the driver and compared after the dialog has closed. A failing check
        // inside the lambda would leave only the lambda.
        QList<int> seen;
        vtest::ModalDriver<SMSReceiverDialog> editing([&seen](SMSReceiverDialog *r) {
            seen = tickedBoxes(*r);
            edit(r, "SMSNumber")->setText("8613333333334");
            r->checkBoxes().at(7)->setChecked(false);
            vtest::click(r, "bt_OK");
        });
        vtest::click(&d, "SMSModify");
        QVERIFY(editing.driven);
        QCOMPARE(seen, (QList<int>{3, 7}));
        QCOMPARE(list->item(0)->text(), QStringLiteral("8613333333334"));
        QCOMPARE(list->currentRow(), 0);
        QCOMPARE(SMSSettingCopy::editCopy.phones.first(), (QStringList{"8613333333334", "3"}));

        // Row 1 is 8613800000001, the recipient without codes. The changed first entry and the
        // added one remain, in that order, and the selection is gone, so SMSDel is disabled again.
        list->setCurrentRow(1);
        vtest::click(&d, "SMSDel");
        QCOMPARE(boxes.texts(), QStringList{"|Are you sure to delete the selected number?"});
        QCOMPARE(boxes.boxes().at(0).icon, QMessageBox::Information);
        QCOMPARE(list->count(), 2);
        QVERIFY(!vtest::child<QPushButton>(&d, "SMSDel")->isEnabled());
        const QList<QStringList> expected{{"8613333333334", "3"}, {"8613900000002", "5/40"}};
        QCOMPARE(SMSSettingCopy::editCopy.phones, expected);
        QCOMPARE(Globa::smsSettings.phones.size(), 2); // still the applied list
        QCOMPARE(Globa::smsSettings.phones.first().value(0), QStringLiteral("8613333333333"));

        vtest::click(&d, "pbn_ok");
        QCOMPARE(Globa::smsSettings.phones, expected);
    }

    // The pty is not listed by the system: the test adds its path, as a user would type a device.
    void liveModemThroughThePortChoice()
    {
        ModemRig rig;
        QVERIFY(rig.start());
        // The port is still None from init, so the sender first settles on the open failure
        // awaited below. Locals are destroyed in reverse order: the dialog goes first, then the
        // sender, then the simulator that owns the port.
        SMSSendThread sender;
        SMSSettingDialog d;
        connect(&d, SIGNAL(signalcomchanged()), &sender, SLOT(Reconfig()));
        // Over a queued connection the task is copied into an event and handled after the click
        // has returned.
        connect(&d, SIGNAL(signalSMStest(ALARMTASK)), &sender, SLOT(addTransaction(ALARMTASK)),
                Qt::QueuedConnection);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QLineEdit *status = edit(&d, "lineEdit_status");
        QTRY_COMPARE_WITH_TIMEOUT(status->text(), QStringLiteral("Serial port open failure"), 30000);

        auto *ports = vtest::child<QComboBox>(&d, "ComPort");
        ports->addItem(rig.portPath());
        // addItem appends, so the new path is the last entry. Choosing it is enough for the sender
        // to try the port: OK is never pressed in this test.
        vtest::choose(ports, ports->count() - 1);
        QCOMPARE(SMSSettingCopy::editCopy.portName, rig.portPath());
        // Shown for the three seconds the modem's set-up lasts at least, on the dialog's one-second refresh.
        QTRY_COMPARE_WITH_TIMEOUT(status->text(), QStringLiteral("Modem connection failure"), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(status->text(), QStringLiteral("Communication OK"), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(edit(&d, "lineEdit_addr")->text(), QStringLiteral("+8613800000000"), 15000);
        QCOMPARE(edit(&d, "lineEdit_manu")->text(), QStringLiteral("Simmodem Ltd"));
        QCOMPARE(edit(&d, "lineEdit_model")->text(), QStringLiteral("SM-900 Test"));
        QCOMPARE(edit(&d, "lineEdit_ver")->text(), QStringLiteral("Revision 1.2.3"));
        QCOMPARE(edit(&d, "lineEdit_oper")->text(), QStringLiteral("TEST NET"));
        // Integer division: 2000 / 31 gives 64.
        QTRY_COMPARE_WITH_TIMEOUT(edit(&d, "lineEdit_quality")->text(), QString::number(20 * 100 / 31), 5000);
        vtest::keepShot(&d, "smssettingdialog-connected");

        edit(&d, "TestNumber")->setText("8613900000009");
        vtest::click(&d, "Sendbtn");
        QVERIFY(rig.waitForEvents("sms", 1, 15000));
        const QJsonObject sms = rig.events("sms").first();
        QCOMPARE(sms.value("number").toString(), QStringLiteral("8613900000009"));
        QCOMPARE(sms.value("text").toString(), SMSSendThread::testText());
        QVERIFY(sms.value("errors").toArray().isEmpty());

        // Cancel: what the main window does afterwards sends the sender back to the stored port.
        vtest::click(&d, "pbn_cancel");
        QCOMPARE(d.result(), int(QDialog::Rejected));
        // The order matters. The edit copy still names the simulator's port after Cancel, so it
        // must be loaded again from the applied settings before the sender reconfigures, or the
        // sender would go back to that port.
        SMSSettingDialog::loadSmsSettingCopy();
        sender.Reconfig();
        QTRY_COMPARE_WITH_TIMEOUT(modemStatus(), 1, 15000);
        QCOMPARE(Globa::smsSettings.portName, QStringLiteral("None"));
    }
};

VARDELLO_TEST_MAIN(TestSmsDialogs)
#include "tst_smsdialogs.moc"
