// The IP settings dialog and the authentication dialog as a user drives them.

#include "boxtest.h"
#include "finder/dialogs/authdialog.h"
#include "finder/dialogs/ipsetdlg.h"
#include "testsupport.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

// Drives IPSetDlg through its widgets, found by object name, and checks what leaves through
// goodToSave, goodToSet, auth and CloseDlg. Test functions build a fresh dialog on the stack, and
// where signals matter the spies are attached before the click and read after it. Message boxes
// and the modal authentication dialog hold up the click that opens them, so the recorder, answerer
// or ModalDriver has to be in place before the button is pressed. goodToSet carries mask, gateway,
// address and method in that order, which the argument indexes below rely on.
class TestIpSetDlg : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls this before each test function and each data row. Q_INIT_RESOURCE makes sure
    // the quillby resources are registered, because a linker can leave them out when they come
    // from a static library.
    void init() { Q_INIT_RESOURCE(quillby); }
    void inputTable_data();
    void inputTable();
    void sameSubnetSendsAndCloses();
    void otherSubnetWarnsAfterSave_data();
    void otherSubnetWarnsAfterSave();
    void dhcpSendsZeroes();
    void setIpInfoMethods_data();
    void setIpInfoMethods();
    void resetWithCredentials();
    void resetWithEmptyPassword();
    void escapeClosesWithCloseDlg();
    void textsFit();
};

namespace {

// Method "1" selects the static setting, so the three fields are enabled and OK has to validate
// them. A case about DHCP must switch over after this call.
void fill(IPSetDlg &dlg, const QString &ip, const QString &mask, const QString &gateway)
{
    dlg.setIpInfo(QStringLiteral("1"), ip, mask, gateway);
}

} // namespace

void TestIpSetDlg::inputTable_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("gateway");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("plain") << "192.168.1.10"
                           << "255.255.255.0"
                           << "192.168.1.1" << true;
    QTest::newRow("mask all ones") << "192.168.1.10"
                                   << "255.255.255.255"
                                   << "192.168.1.1" << false;
    // The one bits resume after a zero octet, so no prefix length describes this mask.
    QTest::newRow("mask with a hole") << "192.168.1.10"
                                      << "255.0.255.0"
                                      << "192.168.1.1" << false;
    QTest::newRow("mask zero") << "192.168.1.10"
                               << "0.0.0.0"
                               << "10.9.8.7" << true;
    QTest::newRow("multicast ip") << "224.0.0.1"
                                  << "255.0.0.0"
                                  << "224.0.0.2" << false;
    QTest::newRow("ip zero first") << "0.1.2.3"
                                   << "255.0.0.0"
                                   << "0.1.2.1" << false;
    // Upper edge of the accepted first octets: 223 passes, while 224, where multicast begins, is
    // refused in the row above.
    QTest::newRow("highest ip") << "223.255.255.254"
                                << "255.255.255.0"
                                << "223.255.255.1" << true;
    QTest::newRow("leading zero") << "10.0.0.01"
                                  << "255.0.0.0"
                                  << "10.0.0.1" << true;
    QTest::newRow("gateway multicast") << "10.0.0.5"
                                       << "255.0.0.0"
                                       << "239.1.1.1" << false;
    QTest::newRow("empty") << ""
                           << ""
                           << "" << false;
}

// Refused input shows "Please enter valid data." and emits nothing; accepted input is saved and sent.
void TestIpSetDlg::inputTable()
{
    QFETCH(QString, ip);
    QFETCH(QString, mask);
    QFETCH(QString, gateway);
    QFETCH(bool, accepted);
    // The static checks must agree with the row before the dialog is tried, so a wrong predicate
    // shows up apart from a wrong reaction to OK. One refused part is enough to make the whole row
    // false.
    QCOMPARE(IPSetDlg::isAddress(ip) && IPSetDlg::isNetmask(mask) && IPSetDlg::isAddress(gateway), accepted);

    vtest::BoxRecorder boxes(QMessageBox::Ok);
    IPSetDlg dlg;
    fill(dlg, ip, mask, gateway);
    // The spies start after the fields are filled, so their counts belong to the click alone.
    QSignalSpy save(&dlg, &IPSetDlg::goodToSave);
    QSignalSpy set(&dlg, &IPSetDlg::goodToSet);
    dlg.show();
    vtest::click(&dlg, "ipset_pbn_ok");
    if (accepted) {
        QCOMPARE(save.count(), 1);
        QCOMPARE(save.at(0).at(0).toString(), ip);
        QCOMPARE(set.count(), 1);
        QCOMPARE(set.at(0).at(3).toInt(), 1);
        // Only the error box is ruled out for accepted input; the absence of every box is checked
        // in sameSubnetSendsAndCloses.
        QVERIFY(!boxes.texts().contains(QStringLiteral("Error|Please enter valid data.")));
    } else {
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Error|Please enter valid data.")});
        QCOMPARE(save.count(), 0);
        QCOMPARE(set.count(), 0);
        QVERIFY(dlg.isVisible());
    }
}

void TestIpSetDlg::sameSubnetSendsAndCloses()
{
    vtest::BoxRecorder boxes;
    IPSetDlg dlg;
    fill(dlg, QStringLiteral("10.20.30.40"), QStringLiteral("255.255.0.0"), QStringLiteral("10.20.0.1"));
    QSignalSpy set(&dlg, &IPSetDlg::goodToSet);
    QSignalSpy closed(&dlg, &IPSetDlg::CloseDlg);
    dlg.show();
    vtest::click(&dlg, "ipset_pbn_ok");
    QCOMPARE(boxes.boxes().size(), 0);
    QCOMPARE(set.count(), 1);
    QCOMPARE(set.at(0).at(0).toByteArray(), QByteArray::fromHex("ffff0000"));
    QCOMPARE(set.at(0).at(1).toByteArray(), QByteArray::fromHex("0a140001"));
    QCOMPARE(set.at(0).at(2).toByteArray(), QByteArray::fromHex("0a141e28"));
    QCOMPARE(closed.count(), 1);
    QVERIFY(!dlg.isVisible());
}

void TestIpSetDlg::otherSubnetWarnsAfterSave_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("cancel") << int(QMessageBox::Cancel);
    QTest::newRow("ok") << int(QMessageBox::Ok);
}

// goodToSave leaves before the warning; Cancel keeps the dialog open without sending.
void TestIpSetDlg::otherSubnetWarnsAfterSave()
{
    QFETCH(int, answer);
    IPSetDlg dlg;
    fill(dlg, QStringLiteral("192.168.1.10"), QStringLiteral("255.255.255.0"), QStringLiteral("192.168.2.1"));
    QSignalSpy save(&dlg, &IPSetDlg::goodToSave);
    QSignalSpy set(&dlg, &IPSetDlg::goodToSet);
    // -1 means that no warning came up, which 0, a warning before the save, could not be told from
    // otherwise.
    int savesWhenWarned = -1;
    vtest::BoxRecorder boxes(answer);
    QString warned;
    // Reads the save count while the warning is still open. After the click the spies hold only
    // totals and no longer show which came first.
    setMessageBoxAnswerer([&](QMessageBox &box) {
        savesWhenWarned = save.count();
        warned = box.windowTitle() + QLatin1Char('|') + box.text();
        return answer;
    });
    dlg.show();
    vtest::click(&dlg, "ipset_pbn_ok");
    // The answerer holds references to locals, so it is cleared before they go out of scope. It
    // happens ahead of the checks because a failed QCOMPARE returns from the function at once.
    setMessageBoxAnswerer(nullptr);
    QCOMPARE(savesWhenWarned, 1);
    QVERIFY(warned.startsWith(QStringLiteral("Attention|The default gateway is not on the same network segment")));
    QCOMPARE(set.count(), answer == QMessageBox::Ok ? 1 : 0);
    QCOMPARE(dlg.isVisible(), answer != QMessageBox::Ok);
}

void TestIpSetDlg::dhcpSendsZeroes()
{
    IPSetDlg dlg;
    // None of these words is an address, so the later success shows that DHCP sends without
    // validating the static fields.
    fill(dlg, QStringLiteral("not"), QStringLiteral("an"), QStringLiteral("address"));
    QSignalSpy save(&dlg, &IPSetDlg::goodToSave);
    QSignalSpy set(&dlg, &IPSetDlg::goodToSet);
    dlg.show();
    vtest::click(&dlg, "rbn_dhcp");
    QVERIFY(!vtest::child<QLineEdit>(&dlg, "le_ip")->isEnabled());
    vtest::click(&dlg, "ipset_pbn_ok");
    QCOMPARE(save.count(), 0);
    QCOMPARE(set.count(), 1);
    const QByteArray zero(4, '\0');
    // The joined value fixes the total at twelve zero bytes; the next check fixes the first part
    // at four of them.
    QCOMPARE(set.at(0).at(0).toByteArray() + set.at(0).at(1).toByteArray() + set.at(0).at(2).toByteArray(),
             QByteArray(12, '\0'));
    QCOMPARE(set.at(0).at(0).toByteArray(), zero);
    QCOMPARE(set.at(0).at(3).toInt(), 2);
    QVERIFY(!dlg.isVisible());
}

// "1" selects static and "2" DHCP, while an empty or unknown method keeps the choice made before.
// That is why each row names an earlier method as well.
void TestIpSetDlg::setIpInfoMethods_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("method");
    QTest::addColumn<bool>("dhcp");
    QTest::addColumn<bool>("fieldsEnabled");
    QTest::newRow("1 after 2") << "2"
                               << "1" << false << true;
    QTest::newRow("2 after 1") << "1"
                               << "2" << true << false;
    QTest::newRow("empty after 2") << "2"
                                   << "" << true << false;
    QTest::newRow("empty after 1") << "1"
                                   << "" << false << true;
    QTest::newRow("other after 2") << "2"
                                   << "7" << true << false;
}

void TestIpSetDlg::setIpInfoMethods()
{
    QFETCH(QString, before);
    QFETCH(QString, method);
    QFETCH(bool, dhcp);
    QFETCH(bool, fieldsEnabled);
    IPSetDlg dlg;
    dlg.setIpInfo(before, QStringLiteral("10.0.0.2"), QStringLiteral("255.0.0.0"), QStringLiteral("10.0.0.1"));
    // The address differs from the first call, so the text check below proves that the fields are
    // refreshed even when the method is kept or is DHCP.
    dlg.setIpInfo(method, QStringLiteral("10.0.0.3"), QStringLiteral("255.0.0.0"), QStringLiteral("10.0.0.1"));
    QCOMPARE(vtest::child<QRadioButton>(&dlg, "rbn_dhcp")->isChecked(), dhcp);
    QCOMPARE(vtest::child<QRadioButton>(&dlg, "rbn_static")->isChecked(), !dhcp);
    QCOMPARE(vtest::child<QLineEdit>(&dlg, "le_mask")->isEnabled(), fieldsEnabled);
    QCOMPARE(dlg.ipMethod(), dhcp ? 2 : 1);
    auto *ip = vtest::child<QLineEdit>(&dlg, "le_ip");
    QCOMPARE(ip->inputMask(), QStringLiteral("000.000.000.000"));
    QCOMPARE(ip->text(), QStringLiteral("10.0.0.3"));
}

// OK in the authentication dialog: the dialog closes first, then the reset leaves and the IP dialog
// closes too; the fields are empty for the next use.
void TestIpSetDlg::resetWithCredentials()
{
    vtest::BoxRecorder boxes;
    IPSetDlg dlg;
    QSignalSpy auth(&dlg, &IPSetDlg::auth);
    QSignalSpy closed(&dlg, &IPSetDlg::CloseDlg);
    // Starts as true, so the check below fails if the handler never runs.
    bool authVisibleWhenEmitted = true;
    connect(&dlg, &IPSetDlg::auth, this, [&] { authVisibleWhenEmitted = dlg.authentication()->isVisible(); });
    dlg.show();
    vtest::ModalDriver<authDialog> driver([](authDialog *a) {
        // The leading space here and the inner space in the password must reach auth unchanged, so
        // neither field may be trimmed.
        vtest::setText(a, "lineEdit", QStringLiteral(" admin"));
        vtest::setText(a, "lineEdit_2", QStringLiteral("pa ss"));
        vtest::child<QDialogButtonBox>(a, "buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
    vtest::click(&dlg, "ipset_pbn_ok_2");
    QVERIFY(driver.driven);
    QCOMPARE(auth.count(), 1);
    QCOMPARE(auth.at(0).at(0).toString(), QStringLiteral(" admin"));
    QCOMPARE(auth.at(0).at(1).toString(), QStringLiteral("pa ss"));
    QVERIFY(!authVisibleWhenEmitted);
    QCOMPARE(closed.count(), 1);
    QVERIFY(!dlg.isVisible());
    QVERIFY(vtest::child<QLineEdit>(dlg.authentication(), "lineEdit")->text().isEmpty());
    QVERIFY(vtest::child<QLineEdit>(dlg.authentication(), "lineEdit_2")->text().isEmpty());
    QCOMPARE(boxes.boxes().size(), 0);
}

void TestIpSetDlg::resetWithEmptyPassword()
{
    IPSetDlg dlg;
    QSignalSpy auth(&dlg, &IPSetDlg::auth);
    // Starts as true, so the test also fails when no warning appears at all.
    bool authVisibleAtWarning = true;
    vtest::BoxRecorder boxes;
    setMessageBoxAnswerer([&](QMessageBox &) {
        authVisibleAtWarning = dlg.authentication()->isVisible();
        return int(QMessageBox::Ok);
    });
    dlg.show();
    vtest::ModalDriver<authDialog> driver([](authDialog *a) {
        vtest::setText(a, "lineEdit", QStringLiteral("admin"));
        vtest::child<QDialogButtonBox>(a, "buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
    vtest::click(&dlg, "ipset_pbn_ok_2");
    setMessageBoxAnswerer(nullptr);
    // Needed because the absence of auth would also hold if the authentication dialog had never
    // opened.
    QVERIFY(driver.driven);
    QVERIFY(!authVisibleAtWarning);
    QCOMPARE(auth.count(), 0);
    QVERIFY(dlg.isVisible());
}

void TestIpSetDlg::escapeClosesWithCloseDlg()
{
    IPSetDlg dlg;
    QSignalSpy closed(&dlg, &IPSetDlg::CloseDlg);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QTest::keyClick(&dlg, Qt::Key_Escape);
    QCOMPARE(closed.count(), 1);
    QVERIFY(!dlg.isVisible());
    // The same dialog is shown a second time, so the count of two proves both that it can be
    // reused and that Cancel announces the close just as Escape does.
    dlg.show();
    vtest::click(&dlg, "pbn_cancel");
    QCOMPARE(closed.count(), 2);
}

void TestIpSetDlg::textsFit()
{
    IPSetDlg dlg;
    dlg.show();
    QCOMPARE(vtest::cutTexts(&dlg), QStringList());
    QCOMPARE(vtest::cutTexts(dlg.authentication()), QStringList());
}

VARDELLO_TEST_MAIN(TestIpSetDlg)
#include "tst_ipsetdlg.moc"
