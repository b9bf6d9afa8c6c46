// The device dialog and the delete confirmation: their forms, what can be typed, the checks of OK and
// what the caller reads afterwards.
#include "devmgr_fixture.h"

#include "devices/devicelist/deviceinfodialog.h"
#include "devices/devicelist/myconfirmbox.h"
#include "nametable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

using vtest::child;

namespace {

// The click runs the dialog's OK handler before it returns, so a test can read result() and the
// public fields on the next line. A message box opened by a failed check also opens inside this
// call.
void clickOk(QDialog &d)
{
    child<QPushButton>(&d, "pbn_ok")->click();
}

} // namespace

// Each test builds its own dialog on the stack and finds the widgets by object name, so renaming a
// widget in a form breaks the lookups here. Most tests use show() rather than exec(), which leaves
// control with the test after OK.
class TestDeviceDialogs : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and again before every data row, so no row
    // sees what an earlier one left behind.
    void init() { devtest::freshData(); }

    // The dialog is never shown here, so isVisible() would be false for every child.
    // isVisibleTo(&d) tells instead whether a widget would appear once the dialog does.
    void deviceInfoForm()
    {
        DeviceInfoDialog d;
        QCOMPARE(d.windowTitle(), QStringLiteral("Device Info"));
        QCOMPARE(d.size(), QSize(267, 181));
        // Equal minimum and maximum sizes are what keep the window from being resized.
        QCOMPARE(d.minimumSize(), d.maximumSize());
        QVERIFY(d.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(d.windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint));
        QVERIFY(!d.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
        auto *box = child<QComboBox>(&d, "box_protocol");
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        QCOMPARE(items, (QStringList{"HF UPS", "Modular UPS", "Sensor", "Three-phase UPS", "UPS-MIB"}));
        // The preselected protocol is the last entry in the list, so the default can't be index 0.
        QCOMPARE(box->currentText(), QStringLiteral("UPS-MIB"));
        QCOMPARE(child<QSpinBox>(&d, "sb_batNum")->value(), 6);
        QCOMPARE(child<QSpinBox>(&d, "sb_add")->value(), 1);
        QCOMPARE(child<QLineEdit>(&d, "le_name")->maxLength(), 31);
        // The spin box already holds 6 while hidden. That value counts only once a protocol that
        // shows the box is chosen, as in the row "0106 untouched".
        QVERIFY(!child<QSpinBox>(&d, "sb_batNum")->isVisibleTo(&d));
        QVERIFY(child<QSpinBox>(&d, "sb_add")->isVisibleTo(&d));
        QCOMPARE(child<QLabel>(&d, "lb_unit")->text(), QStringLiteral("unit"));
        QVERIFY(d.ip.isEmpty());
        QVERIFY(d.name.isEmpty());
        QCOMPARE(d.addCount, 1);
    }

    // An empty box column means that OK accepts the input, and then focus is not looked at.
    // Otherwise box is the message expected and focus names the field the user is sent back to.
    void okChecks_data()
    {
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("taken"); // the address the dialog hands on, in its plain form
        QTest::newRow("empty ip") << "" << "ups" << "Please input ip!" << "le_ip" << "";
        QTest::newRow("network address") << "192.168.1.0" << "ups" << "IP pattern is invalid!" << "le_ip" << "";
        QTest::newRow("first octet 0") << "0.10.10.10" << "ups" << "IP pattern is invalid!" << "le_ip" << "";
        QTest::newRow("multicast") << "224.1.1.1" << "ups" << "IP pattern is invalid!" << "le_ip" << "";
        QTest::newRow("unfinished") << "10.1.1" << "ups" << "IP pattern is invalid!" << "le_ip" << "";
        QTest::newRow("empty name") << "10.1.1.1" << "" << "Please input name" << "le_name" << "";
        // Together with the multicast row this pins the upper edge of the first octet: 223 is
        // taken, 224 is refused.
        QTest::newRow("last unicast") << "223.1.1.1" << "ups" << "" << "" << "223.1.1.1";
        QTest::newRow("leading zeros") << "10.00.00.01" << "ups" << "" << "" << "10.0.0.1";
        // Octets are read as decimal. Read as octal because of the leading zero, 08 would not be a
        // number at all.
        QTest::newRow("08 is eight") << "10.0.0.08" << "ups" << "" << "" << "10.0.0.8";
        QTest::newRow("last octet 00 reads as 0") << "10.0.0.00" << "ups" << "IP pattern is invalid!" << "le_ip" << "";
    }
    void okChecks()
    {
        QFETCH(QString, ip);
        QFETCH(QString, name);
        QFETCH(QString, box);
        QFETCH(QString, focus);
        QFETCH(QString, taken);
        // The recorder has to exist before OK is clicked, because the message box comes up during
        // the click.
        vtest::BoxRecorder recorder(vtest::BoxRecorder::DefaultButton);
        DeviceInfoDialog d;
        d.show();
        QTest::keyClicks(child<QLineEdit>(&d, "le_ip"), ip);
        QTest::keyClicks(child<QLineEdit>(&d, "le_name"), name);
        // Shows that the input filter let the whole text through, so the row really tests the
        // checks of OK. Even the unfinished 10.1.1 can be typed.
        QCOMPARE(child<QLineEdit>(&d, "le_ip")->text(), ip);
        clickOk(d);
        if (box.isEmpty()) {
            QCOMPARE(recorder.texts(), QStringList());
            QCOMPARE(d.result(), int(QDialog::Accepted));
            QCOMPARE(d.ip, taken);
            QCOMPARE(d.name, name);
        } else {
            QCOMPARE(recorder.texts(), QStringList{QStringLiteral("Device Info|") + box});
            QVERIFY(d.isVisible());
            QCOMPARE(d.focusWidget()->objectName(), focus);
            QVERIFY(d.ip.isEmpty());
        }
    }

    // A name the import would refuse is refused here too, with its reason; one it takes is taken whole.
    void nameRule_data() { vtest::addNameRows(); }
    // The rows and the expected refusal text come from shared helpers, so the dialog is held to
    // the same rule and wording as the helpers' other users.
    void nameRule()
    {
        QFETCH(QString, name);
        QFETCH(bool, taken);
        vtest::BoxRecorder recorder(vtest::BoxRecorder::DefaultButton);
        DeviceInfoDialog d;
        d.show();
        QTest::keyClicks(child<QLineEdit>(&d, "le_ip"), QStringLiteral("10.1.1.1"));
        // As a paste puts it in: typing drops control characters before any check sees them.
        child<QLineEdit>(&d, "le_name")->setText(name);
        clickOk(d);
        if (taken) {
            QCOMPARE(recorder.texts(), QStringList());
            QCOMPARE(d.result(), int(QDialog::Accepted));
            QCOMPARE(d.name, name);
        } else {
            QCOMPARE(recorder.texts(), QStringList{QStringLiteral("Device Info|") + vtest::nameRefusal(name)});
            QVERIFY(d.isVisible());
            QCOMPARE(d.focusWidget()->objectName(), QStringLiteral("le_name"));
            QVERIFY(d.name.isEmpty());
        }
    }

    void typingLimits()
    {
        DeviceInfoDialog d;
        d.show();
        auto *name = child<QLineEdit>(&d, "le_name");
        // One character more than the limit of 31, so the last key is dropped.
        QTest::keyClicks(name, QString(32, QLatin1Char('n')));
        QCOMPARE(name->text(), QString(31, QLatin1Char('n')));
        name->clear();
        // Both kinds of quote are dropped as they are typed, while the space and the underscore
        // stay.
        QTest::keyClicks(name, QStringLiteral("a'b\"c d_e"));
        QCOMPARE(name->text(), QStringLiteral("abc d_e"));
        auto *ip = child<QLineEdit>(&d, "le_ip");
        // The second 0 would make the octet 300, so that key alone is refused and typing goes on:
        // 3, 30, then .1.1.1 gives 30.1.1.1.
        QTest::keyClicks(ip, QStringLiteral("300.1.1.1"));
        QCOMPARE(ip->text(), QStringLiteral("30.1.1.1"));
        ip->clear();
        QTest::keyClicks(ip, QStringLiteral("a1b.2"));
        QCOMPARE(ip->text(), QStringLiteral("1.2"));
        auto *batteries = child<QSpinBox>(&d, "sb_batNum");
        // A spin box clamps a value set from code, so setting one beyond each end reads back the
        // limits, here 65535 and 1.
        batteries->setValue(70000);
        QCOMPARE(batteries->value(), 65535);
        batteries->setValue(0);
        QCOMPARE(batteries->value(), 1);
        auto *count = child<QSpinBox>(&d, "sb_add");
        count->setValue(1001);
        QCOMPARE(count->value(), 1000);
    }

    void protocolAndBatteries_data()
    {
        QTest::addColumn<QString>("protocol");
        // 0 can stand for untouched because the spin box starts at 1.
        QTest::addColumn<int>("spin"); // 0: untouched
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("mibCode");
        QTest::addColumn<int>("batNum");
        QTest::newRow("0106 untouched") << "Three-phase UPS" << 0 << true << "0106" << 6;
        QTest::newRow("0107") << "Modular UPS" << 12 << true << "0107" << 12;
        QTest::newRow("0111 at the top") << "HF UPS" << 65535 << true << "0111" << 65535;
        // The 9 is put into the hidden spin box, yet the result is 1: a protocol without a battery
        // field reports one battery whatever the box holds.
        QTest::newRow("0108 ignores the spin box") << "UPS-MIB" << 9 << false << "0108" << 1;
        QTest::newRow("other code") << "Sensor" << 9 << false << "0200" << 1;
    }
    void protocolAndBatteries()
    {
        QFETCH(QString, protocol);
        QFETCH(int, spin);
        QFETCH(bool, shown);
        QFETCH(QString, mibCode);
        QFETCH(int, batNum);
        DeviceInfoDialog d;
        d.show();
        child<QLineEdit>(&d, "le_ip")->setText(QStringLiteral("10.1.1.1"));
        child<QLineEdit>(&d, "le_name")->setText(QStringLiteral("ups"));
        d.setProtocol(protocol, true);
        if (spin)
            d.setBatNum(spin);
        QCOMPARE(child<QSpinBox>(&d, "sb_batNum")->isVisible(), shown);
        QCOMPARE(child<QLabel>(&d, "lb_batNum")->isVisible(), shown);
        clickOk(d);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.mibCode, mibCode);
        QCOMPARE(d.batNum, batNum);
    }

    // The fields are preset as for changing an existing device. Passing false locks a field
    // against editing, but OK still reads its value.
    void changePresets()
    {
        DeviceInfoDialog d;
        d.setIp(QStringLiteral("10.2.2.2"), false);
        d.setName(QStringLiteral("kept"), true);
        d.setProtocol(QStringLiteral("Modular UPS"), false);
        d.setBatNum(3);
        d.setAddVisible(false);
        // With the count hidden, the 7 must not get through: addCount is still 1 after OK.
        child<QSpinBox>(&d, "sb_add")->setValue(7);
        d.show();
        QVERIFY(!child<QLineEdit>(&d, "le_ip")->isEnabled());
        QVERIFY(!child<QComboBox>(&d, "box_protocol")->isEnabled());
        QVERIFY(!child<QLabel>(&d, "lb_add")->isVisible());
        QVERIFY(!child<QLabel>(&d, "lb_unit")->isVisible());
        clickOk(d);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE((QStringList{d.ip, d.name, d.mibCode}), (QStringList{"10.2.2.2", "kept", "0107"}));
        QCOMPARE(d.batNum, 3);
        QCOMPARE(d.addCount, 1);
    }

    void unknownProtocols()
    {
        DeviceInfoDialog known;
        // An unknown name leaves the default selection as it was.
        known.setProtocol(QStringLiteral("No such protocol"), true);
        QCOMPARE(child<QComboBox>(&known, "box_protocol")->currentText(), QStringLiteral("UPS-MIB"));

        // Must come before the next dialog is built, since the list is filled on construction.
        // With nothing to choose from, OK still succeeds and falls back to code 0108 with one
        // battery.
        Globa::protocolMap.clear(); // no plug-in loaded yet
        DeviceInfoDialog d;
        d.show();
        QCOMPARE(child<QComboBox>(&d, "box_protocol")->count(), 0);
        child<QLineEdit>(&d, "le_ip")->setText(QStringLiteral("10.1.1.1"));
        child<QLineEdit>(&d, "le_name")->setText(QStringLiteral("ups"));
        clickOk(d);
        QCOMPARE(d.mibCode, QStringLiteral("0108"));
        QCOMPARE(d.batNum, 1);
    }

    void closingIsCancel()
    {
        for (bool byCloseButton : {true, false}) {
            DeviceInfoDialog d;
            // Set up before exec(), which blocks until the dialog is closed. Both ways of closing
            // must give Rejected.
            vtest::closeNextModal<DeviceInfoDialog>(byCloseButton);
            QCOMPARE(d.exec(), int(QDialog::Rejected));
            MyConfirmBox box;
            vtest::closeNextModal<MyConfirmBox>(byCloseButton);
            QCOMPARE(box.exec(), int(QDialog::Rejected));
        }
    }

    void confirmBox()
    {
        MyConfirmBox box;
        QCOMPARE(box.size(), QSize(395, 129));
        QCOMPARE(box.windowTitle(), QStringLiteral("Dialog"));
        QVERIFY(box.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(box.windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint));
        // Only 1 and 2 name a check box. The calls with 0 and 3, just outside that range, must
        // change neither text nor visibility.
        box.setCheckBox(0, QStringLiteral("zero"), true);
        box.setCheckBox(3, QStringLiteral("three"), true);
        auto *cb1 = child<QCheckBox>(&box, "cb_1");
        auto *cb2 = child<QCheckBox>(&box, "cb_2");
        QCOMPARE(cb1->text(), QStringLiteral("CheckBox"));
        QVERIFY(!cb1->isVisibleTo(&box));
        QVERIFY(!cb2->isVisibleTo(&box));

        box.setTitle(QStringLiteral("Vardello"));
        box.setInfo(QStringLiteral("Sure?"));
        box.setCheckBox(1, QStringLiteral("one"), true);
        QCOMPARE(box.windowTitle(), QStringLiteral("Vardello"));
        QCOMPARE(child<QLabel>(&box, "lb_info")->text(), QStringLiteral("Sure?"));
        QVERIFY(cb1->isVisibleTo(&box));
        QVERIFY(!cb2->isVisibleTo(&box));
        vtest::onNextModal<MyConfirmBox>([](MyConfirmBox *dialog) { child<QPushButton>(dialog, "pbn_ok")->click(); });
        QCOMPARE(box.exec(), int(QDialog::Accepted));
        // The test never clicks cb_1, so it is already ticked when the box opens, while cb_2,
        // which was not set up, reads as unchecked.
        QVERIFY(box.cb1Checked);
        QVERIFY(!box.cb2Checked);
    }
};

VARDELLO_TEST_MAIN(TestDeviceDialogs)
#include "tst_devicedialogs.moc"
