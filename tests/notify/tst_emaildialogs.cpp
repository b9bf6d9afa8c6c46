// The e-mail settings and recipient dialogs: forms, input rules (a table of addresses that both dialogs
// take or refuse alike), the in-place recipient edits, and the test-mail road against the real SMTP server.

#include "mailtestkit.h"

#include "boxtest.h"
#include "notify/emailsettingdialog.h"
#include "notify/receiverdlg.h"
#include "notify/sendemail.h"
#include "smtp/smtpclient.h"
#include "storetest.h"
#include "testsupport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QReadLocker>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace mailtest;
using smtptest::SmtpTestServer;

namespace {

// Widgets are found by object name and type, so renaming one in a form, or changing its class,
// breaks the tests that ask for it.
QLineEdit *edit(QWidget *d, const char *name)
{
    return vtest::child<QLineEdit>(d, name);
}

QListWidget *list(QWidget *d)
{
    return vtest::child<QListWidget>(d, "listWidget");
}

// Gives the positions of the ticked boxes in ascending order. They are the same numbers a
// recipient's code string holds: boxes 0, 3 and 24 stand for "0/3/24".
QList<int> ticked(const ReceiverDlg &d)
{
    QList<int> out;
    for (int i = 0; i < d.checkBoxes().size(); ++i)
        if (d.checkBoxes().at(i)->isChecked())
            out << i;
    return out;
}

// Returns a copy made under the read lock. The lock is released when the function returns, so a
// test compares its snapshot without holding up code that wants to write.
EmailSetting current()
{
    QReadLocker lock(&Globa::emailLock);
    return Globa::emailSetting;
}

// Replaces only the recipients and leaves the rest of the settings alone. Each entry is an address
// followed by its box positions joined with '/'. Call it before building the dialog that is to
// show them.
void setReceivers(const QList<QStringList> &receivers)
{
    QWriteLocker lock(&Globa::emailLock);
    Globa::emailSetting.receivers = receivers;
}

// Adds a recipient through the Add button and its dialog.
void addThroughDialog(EmailSettingDialog &d, const QString &address, const QList<int> &boxes)
{
    // The driver has to exist before Add is clicked: the recipient dialog is modal, so the click
    // returns only once that dialog is closed, and the lambda must run in between.
    vtest::ModalDriver<ReceiverDlg> driver([&](ReceiverDlg *r) {
        edit(r, "lineEdit")->setText(address);
        for (int b : boxes)
            r->checkBoxes().at(b)->setChecked(true);
        vtest::click(r, "pushButton");
    });
    vtest::click(&d, "pushButton_add");
    // A failing QVERIFY leaves only this helper. The calling test goes on and then fails at its
    // next check of the recipients.
    QVERIFY(driver.driven);
}

} // namespace

// The slots share one set of global settings, which the dialogs read when they are built and write
// when something is applied. Each test therefore prepares the settings first, builds the dialog
// next, and reads the result through current().
class TstEmailDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The names must be loaded before a recipient dialog is built; formsAsBuilt() later
        // expects 45 boxes there, as many as there are names.
        Globa::initAlarmNames();
        QCOMPARE(Globa::alarmNames.size(), 45);
    }

    void init()
    {
        applySettings("127.0.0.1", 25, {}, false);
    }

    void formsAsBuilt()
    {
        // Everything is switched on here so that the form has to show each setting: the checks
        // below want the user name field enabled and the SSL box ticked, which the plain settings
        // from init() would not give.
        applySettings("smtp.example.org", 587, {{"ops@example.org", "1"}}, true, true, true);
        EmailSettingDialog d;
        vtest::checkFixedDialog(&d, "Email Setting");
        vtest::keepShot(&d, "emailsettingdialog");
        QVERIFY(vtest::child<QCheckBox>(&d, "cb_enable")->isChecked());
        QCOMPARE(edit(&d, "lineEdit_SEmailAddress")->text(), kSender);
        QCOMPARE(edit(&d, "lineEdit_Password")->echoMode(), QLineEdit::Password);
        QCOMPARE(edit(&d, "lineEdit_Password")->text(), kPassword);
        QVERIFY(edit(&d, "lineEdit_UserName")->isEnabled());
        QCOMPARE(edit(&d, "lineEdit_OutPort")->text(), QStringLiteral("587"));
        QVERIFY(vtest::child<QCheckBox>(&d, "checkBox_OutSSL")->isChecked());
        QCOMPARE(list(&d)->count(), 1);
        // With NoContextMenu a line edit doesn't open its built-in menu with copy and paste.
        for (const char *name : {"lineEdit_SEmailAddress", "lineEdit_UserName", "lineEdit_Password", "lineEdit_OutSev",
                                 "lineEdit_OutPort"})
            QCOMPARE(edit(&d, name)->contextMenuPolicy(), Qt::NoContextMenu);

        // Built without loadReceiver(), as for adding: no address and no box ticked, even though a
        // recipient is stored at this point.
        ReceiverDlg r;
        vtest::checkFixedDialog(&r, "");
        vtest::keepShot(&r, "receiverdlg");
        QCOMPARE(r.checkBoxes().size(), 45);
        QCOMPARE(edit(&r, "lineEdit")->text(), QString());
        QCOMPARE(ticked(r), QList<int>());
    }

    void disabledFormState()
    {
        // Mail is off and the list is empty after init(). The server group is greyed, but the
        // recipients' group stays usable; Edit and Delete are off because there is nothing to act
        // on.
        EmailSettingDialog d;
        QVERIFY(!vtest::child<QWidget>(&d, "groupBox")->isEnabled());
        QVERIFY(vtest::child<QWidget>(&d, "groupBox_2")->isEnabled());
        QVERIFY(!vtest::child<QPushButton>(&d, "pushButton_edit")->isEnabled());
        QVERIFY(!vtest::child<QPushButton>(&d, "pushButton_del")->isEnabled());
        QVERIFY(!edit(&d, "lineEdit_UserName")->isEnabled());
        // setChecked() emits toggled() but not clicked(), so the group has to follow the state of
        // the box and not just a mouse click.
        vtest::child<QCheckBox>(&d, "cb_enable")->setChecked(true);
        QVERIFY(vtest::child<QWidget>(&d, "groupBox")->isEnabled());
    }

    void applyRules_data()
    {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("box"); // "" = applied
        // Recorded boxes read "title|text", and these two have an empty title. The texts are
        // compared letter for letter, so a change in the dialog's wording must be made here too.
        const QString badMail = "|Invaild email formart.", badPort = "|Port number is invaild.";
        QTest::newRow("port 1") << kSender << "1" << "";
        QTest::newRow("port 65535") << kSender << "65535" << "";
        QTest::newRow("port 0") << kSender << "0" << badPort;
        // The value 8 would be in range; it is the leading zero that gets the port refused.
        QTest::newRow("port 08") << kSender << "08" << badPort;
        QTest::newRow("port 65536") << kSender << "65536" << badPort;
        QTest::newRow("port six digits") << kSender << "100000" << badPort;
        // The blank is not trimmed away: the text must be the number and nothing else.
        QTest::newRow("port with blank") << kSender << " 25" << badPort;
        QTest::newRow("port empty") << kSender << "" << badPort;
        // Both fields are wrong, yet just one box is expected, the one about the address. Swapping
        // the two checks would show up here.
        QTest::newRow("sender checked first") << "bad" << "0" << badMail;
    }
    void applyRules()
    {
        QFETCH(QString, sender);
        QFETCH(QString, port);
        QFETCH(QString, box);
        EmailSettingDialog d;
        vtest::child<QCheckBox>(&d, "cb_enable")->setChecked(true);
        edit(&d, "lineEdit_SEmailAddress")->setText(sender);
        edit(&d, "lineEdit_OutSev")->setText("mail.example.org");
        edit(&d, "lineEdit_OutPort")->setText(port);
        vtest::BoxRecorder boxes;
        // The return value is 0 when the settings were applied and 1 when they were refused.
        QCOMPARE(d.applyEmailSettings(), box.isEmpty() ? 0 : 1);
        QCOMPARE(boxes.texts(), box.isEmpty() ? QStringList() : QStringList{box});
        if (!box.isEmpty()) {
            QCOMPARE(boxes.boxes().first().icon, QMessageBox::NoIcon);
            QCOMPARE(boxes.boxes().first().parent, nullptr);
        }
        const EmailSetting s = current();
        QCOMPARE(s.enable, box.isEmpty());
        QCOMPARE(s.host, box.isEmpty() ? QStringLiteral("mail.example.org") : QStringLiteral("127.0.0.1"));
    }

    // Senders and recipients follow one address pattern.
    void addressTable_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("org") << "a@example.org" << true;
        QTest::newRow("dotted") << "first.last@mail.example.org" << true;
        QTest::newRow("hyphens") << "duty-desk@plant-7.example.org" << true;
        QTest::newRow("two-letter") << "ops@plant.de" << true;
        QTest::newRow("country below a name") << "ops@plant.co.uk" << true;
        QTest::newRow("info") << "duty@plant.info" << true;
        QTest::newRow("email") << "ops@example.email" << true;
        QTest::newRow("museum") << "curator@art.museum" << true;
        QTest::newRow("technology") << "ops@plant.technology" << true;
        // This row and the next two fix the length of the last part: 2 to 63 letters pass, 1 and
        // 64 do not.
        QTest::newRow("63 letters") << "ops@plant." + QString(63, 'x') << true;
        QTest::newRow("64 letters") << "ops@plant." + QString(64, 'x') << false;
        QTest::newRow("one letter") << "ops@plant.x" << false;
        // Letters outside the Latin alphabet count as letters, in a two-letter ending as well as
        // in the nine-letter one below.
        QTest::newRow("two-letter non-latin") << QString::fromUtf8("ops@plant.\u0440\u0444") << true;
        QTest::newRow("long non-latin")
            << QString::fromUtf8("ops@plant.\u0438\u0441\u043f\u044b\u0442\u0430\u043d\u0438\u0435") << true;
        // Digits are taken in a short ending but not in a long one: "123" passes, while "info1"
        // with its five characters is refused.
        QTest::newRow("three digits") << "ops@plant.123" << true;
        QTest::newRow("long name with a digit") << "ops@plant.info1" << false;
        QTest::newRow("long name with underscore") << "ops@plant.in_fo" << false;
        QTest::newRow("trailing dot") << "ops@plant.info." << false;
        QTest::newRow("two dots") << "ops@plant..info" << false;
        QTest::newRow("no dot after @") << "ops@info" << false;
        QTest::newRow("no @") << "plant.info" << false;
        QTest::newRow("blank") << "duty desk@plant.info" << false;
        QTest::newRow("plus") << "a+b@example.org" << false;
        QTest::newRow("display name") << "Ops <a@example.org>" << false;
        // Such a text must not get through: in a mail header, what follows the line break would be
        // read as a header line of its own.
        QTest::newRow("line break") << "a@example.info\r\nBcc: b@example.org" << false;
        // In a regular expression, $ also matches just before a final line feed, so a pattern that
        // relies on it alone would accept this row.
        QTest::newRow("trailing line feed") << "a@example.info\n" << false;
        QTest::newRow("empty") << "" << false;
    }
    void addressTable()
    {
        QFETCH(QString, address);
        QFETCH(bool, accepted);
        const QStringList refused{QStringLiteral("|Invaild email formart.")};

        EmailSettingDialog d;
        vtest::child<QCheckBox>(&d, "cb_enable")->setChecked(true);
        edit(&d, "lineEdit_SEmailAddress")->setText(address);
        // Server and port are filled with valid values, so the address alone decides whether the
        // settings are applied.
        edit(&d, "lineEdit_OutSev")->setText("mail.example.org");
        edit(&d, "lineEdit_OutPort")->setText("25");
        {
            // The inner block ends this recorder before the one for the recipient dialog starts,
            // so the boxes of the two dialogs are not mixed.
            vtest::BoxRecorder boxes;
            QCOMPARE(d.applyEmailSettings(), accepted ? 0 : 1);
            QCOMPARE(boxes.texts(), accepted ? QStringList() : refused);
        }
        QCOMPARE(current().sender, accepted ? address : kSender);

        ReceiverDlg r;
        // An accepted address leaves the dialog through this signal. No recipients are stored
        // here, so a refusal can't come from the check for duplicates.
        QSignalSpy spy(&r, &ReceiverDlg::receiverSetting);
        edit(&r, "lineEdit")->setText(address);
        vtest::BoxRecorder boxes;
        vtest::click(&r, "pushButton");
        QCOMPARE(boxes.texts(), accepted ? QStringList() : refused);
        QCOMPARE(spy.count(), accepted ? 1 : 0);
        // The condition is needed: after a refusal the spy is empty and first() would have nothing
        // to return.
        if (accepted)
            QCOMPARE(spy.first().at(0).toString(), address);
    }

    void disabledOkStoresOnlyTheSwitch()
    {
        // Mail starts switched on, unlike in init(), so that storing the switch makes a visible
        // difference.
        applySettings("127.0.0.1", 25, {}, true);
        EmailSettingDialog d;
        vtest::child<QCheckBox>(&d, "cb_enable")->setChecked(false);
        edit(&d, "lineEdit_OutSev")->setText("other.example.org");
        // This port would be refused if it were looked at. No box appears and OK still accepts,
        // which shows that the fields are not checked while mail is off.
        edit(&d, "lineEdit_OutPort")->setText("junk");
        vtest::BoxRecorder boxes;
        vtest::click(&d, "pbn_ok");
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(boxes.texts().isEmpty());
        QCOMPARE(current().enable, false);
        QCOMPARE(current().host, QStringLiteral("127.0.0.1"));
    }

    void authClickSurvivesCancel()
    {
        EmailSettingDialog d;
        vtest::child<QCheckBox>(&d, "cb_enable")->setChecked(true);
        vtest::click(&d, "checkBox_auth");
        QVERIFY(edit(&d, "lineEdit_UserName")->isEnabled());
        vtest::click(&d, "pbn_cancel");
        QCOMPARE(d.result(), int(QDialog::Rejected));
        // The click on the box stores the flag at once, without waiting for OK, and Cancel does
        // not take it back.
        QCOMPARE(current().authRequired, true);
    }

    void recipientsAddEditDeleteKeptOnCancel()
    {
        EmailSettingDialog d;
        // Each change to the recipients is stored as it is made. The checks read the global
        // settings while the dialog is still open, and the Cancel at the end undoes nothing.
        addThroughDialog(d, "ops@example.org", {0, 3, 24});
        addThroughDialog(d, "Ops@example.org", {}); // case differs: another recipient
        QVERIFY(vtest::child<QPushButton>(&d, "pushButton_edit")->isEnabled());
        QCOMPARE(current().receivers, (QList<QStringList>{{"ops@example.org", "0/3/24"}, {"Ops@example.org", ""}}));

        {
            vtest::BoxRecorder boxes;
            addThroughDialog(d, "ops@example.org", {1}); // duplicate: refused, dialog left open then closed
            QCOMPARE(boxes.texts(), QStringList{"|Email address existed."});
        }
        QCOMPARE(current().receivers.size(), 2);

        // Edit the first: it loads its boxes, keeps its own address, lands in the same row.
        list(&d)->setCurrentRow(0);
        // The ticked boxes are carried out of the lambda and compared later, because a QCOMPARE
        // failing inside it would leave only the lambda.
        QList<int> seen;
        vtest::ModalDriver<ReceiverDlg> editing([&](ReceiverDlg *r) {
            seen = ticked(*r);
            edit(r, "lineEdit")->setText("desk@example.org");
            // With box 3 cleared, "0/3/24" becomes "0/24".
            r->checkBoxes().at(3)->setChecked(false);
            vtest::click(r, "pushButton");
        });
        vtest::click(&d, "pushButton_edit");
        QVERIFY(editing.driven);
        QCOMPARE(seen, (QList<int>{0, 3, 24}));
        QCOMPARE(list(&d)->item(0)->text(), QStringLiteral("desk@example.org"));
        // Saving an edit clears the selection, so a row must be selected again before the next
        // Edit or Delete.
        QCOMPARE(list(&d)->currentRow(), -1);
        QCOMPARE(current().receivers.first(), (QStringList{"desk@example.org", "0/24"}));

        // Delete: Cancel keeps, OK removes.
        list(&d)->setCurrentRow(1);
        {
            // The argument is the answer given to the box. After Cancel the row stays selected,
            // which is why the second Delete below needs no new selection.
            vtest::BoxRecorder boxes(QMessageBox::Cancel);
            vtest::click(&d, "pushButton_del");
            QCOMPARE(boxes.texts(), QStringList{"|Confirm to delete Ops@example.org?"});
        }
        QCOMPARE(current().receivers.size(), 2);
        {
            vtest::BoxRecorder boxes(QMessageBox::Ok);
            vtest::click(&d, "pushButton_del");
        }
        QCOMPARE(current().receivers, (QList<QStringList>{{"desk@example.org", "0/24"}}));
        list(&d)->setCurrentRow(0);
        {
            vtest::BoxRecorder boxes(QMessageBox::Ok);
            vtest::click(&d, "pushButton_del");
        }
        // Deleting the last recipient turns both buttons off again; the next one added turns them
        // back on.
        QVERIFY(!vtest::child<QPushButton>(&d, "pushButton_edit")->isEnabled());
        QVERIFY(!vtest::child<QPushButton>(&d, "pushButton_del")->isEnabled());

        addThroughDialog(d, "again@example.org", {5});
        QVERIFY(vtest::child<QPushButton>(&d, "pushButton_del")->isEnabled());
        vtest::click(&d, "pbn_cancel");
        QCOMPARE(current().receivers, (QList<QStringList>{{"again@example.org", "5"}}));
    }

    void noRowSelected()
    {
        setReceivers({{"a@example.org", "1"}});
        // A new dialog has no current row even when it lists a recipient, so all three buttons
        // have nothing to work on.
        EmailSettingDialog d;
        vtest::BoxRecorder boxes;
        for (const char *button : {"pushButton_edit", "pushButton_del", "pushButton_test"})
            vtest::click(&d, button);
        // One box per button, with the same title and text each time.
        QCOMPARE(boxes.texts(), QVector<QString>(3, "Attention|Please select a recipient first").toList());
        QCOMPARE(boxes.boxes().first().icon, QMessageBox::Critical);
    }

    void fiftyRecipients()
    {
        QList<QStringList> many;
        for (int i = 0; i < 50; ++i)
            many << QStringList{QStringLiteral("user%1@example.org").arg(i), "1"};
        setReceivers(many);
        EmailSettingDialog d;
        {
            vtest::BoxRecorder boxes;
            // This driver is there to catch a recipient dialog that must not open. The wait after
            // the click is longer than the 500 given here, so one that opened late would still be
            // noticed.
            vtest::ModalDriver<ReceiverDlg> none([](ReceiverDlg *) {}, 500);
            vtest::click(&d, "pushButton_add");
            QTest::qWait(600);
            QVERIFY(!none.driven);
            QCOMPARE(boxes.texts(), QStringList{"Warning|Program do not support more then recipients"});
        }
        // Row 49 is the last of the 50. With it gone there are 49, and adding one more must work
        // again, so the limit stops the 51st recipient and not the 50th.
        list(&d)->setCurrentRow(49);
        {
            vtest::BoxRecorder boxes(QMessageBox::Ok);
            vtest::click(&d, "pushButton_del");
        }
        addThroughDialog(d, "fifty@example.org", {2});
        QCOMPARE(current().receivers.size(), 50);
    }

    void receiverLoading_data()
    {
        QTest::addColumn<QString>("codes");
        QTest::addColumn<QList<int>>("boxes");
        QTest::newRow("0/3/24") << "0/3/24" << QList<int>{0, 3, 24};
        QTest::newRow("empty") << "" << QList<int>{};
        // toInt() gives 0 for an empty text, so without a check of its own the gap in "3//5" would
        // tick box 0.
        QTest::newRow("empty piece selects nothing") << "3//5" << QList<int>{3, 5};
        // Pieces that name no box are passed over and the rest still loads: "x" is no number, 99
        // and -1 lie outside 0 to 44, and 7 is ticked.
        QTest::newRow("foreign pieces") << "x/99/-1/7" << QList<int>{7};
    }
    void receiverLoading()
    {
        QFETCH(QString, codes);
        QFETCH(QList<int>, boxes);
        setReceivers({{"other@example.org", "1"}, {"ops@example.org", codes}});
        ReceiverDlg r;
        // The argument is the position in the stored recipients. Loading the second one shows that
        // the index is used, and leaves the first as a foreign address for the duplicate check
        // below.
        r.loadReceiver(1);
        QCOMPARE(edit(&r, "lineEdit")->text(), QStringLiteral("ops@example.org"));
        QCOMPARE(ticked(r), boxes);

        // Kept address accepted; another recipient's refused; nothing ticked gives "".
        QSignalSpy spy(&r, &ReceiverDlg::receiverSetting);
        vtest::BoxRecorder recorder;
        edit(&r, "lineEdit")->setText("other@example.org");
        vtest::click(&r, "pushButton");
        QCOMPARE(recorder.texts(), QStringList{"|Email address existed."});
        QCOMPARE(spy.count(), 0);
        edit(&r, "lineEdit")->setText("ops@example.org");
        vtest::click(&r, "pbn_unselall");
        vtest::click(&r, "pushButton");
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first(), (QList<QVariant>{"ops@example.org", ""}));
    }

    void receiverAddressRules()
    {
        ReceiverDlg r;
        QSignalSpy spy(&r, &ReceiverDlg::receiverSetting);
        vtest::BoxRecorder boxes;
        // The same dialog object takes all four bad texts in turn, each giving its own box and no
        // signal, and then still accepts a good address.
        for (const QString &bad : QStringList{"Ops <ops@example.org>", "", "a@b", "x\n@example.org"}) {
            edit(&r, "lineEdit")->setText(bad);
            vtest::click(&r, "pushButton");
        }
        QCOMPARE(boxes.texts(), QVector<QString>(4, "|Invaild email formart.").toList());
        QCOMPARE(spy.count(), 0);
        vtest::click(&r, "pbn_selall");
        QCOMPARE(ticked(r).size(), 45);
        edit(&r, "lineEdit")->setText("a@example.org");
        vtest::click(&r, "pushButton");
        QCOMPARE(spy.count(), 1);
        // Exactly 45 pieces also means there is no '/' at the end of the codes, which would make
        // split() return a 46th, empty one.
        QCOMPARE(spy.first().at(1).toString().split('/').size(), 45);
    }

    // The test-mail road: confirm, apply, send, the result box.
    void testMail()
    {
        SmtpTestServer server(vtest::tempRoot() + "/smtp");
        QVERIFY(server.makeCertificates());
        QVERIFY(server.start(SmtpTestServer::Plain));
        // The stored port is 25, not the test server's, so the mail can arrive only if the port
        // typed into the form was applied first. The second, empty recipient is for the row
        // without a text further down.
        applySettings("127.0.0.1", 25, {{"ops@example.org", "1"}, {"", ""}}, false);
        EmailSettingDialog d;
        vtest::child<QCheckBox>(&d, "cb_enable")->setChecked(true);
        edit(&d, "lineEdit_SEmailAddress")->setText(kSender);
        edit(&d, "lineEdit_OutSev")->setText("127.0.0.1");
        edit(&d, "lineEdit_OutPort")->setText(QString::number(server.port()));
        list(&d)->setCurrentRow(0);

        {
            // Cancel at the question ends the whole run: no second box follows, and mail is still
            // off afterwards.
            vtest::BoxRecorder boxes(QMessageBox::Cancel);
            vtest::click(&d, "pushButton_test");
            QCOMPARE(boxes.texts(), QStringList{"|Save and apply SMTP setting to system?"});
        }
        QCOMPARE(current().enable, false);
        {
            // Ok answers both boxes. The result is already there when the click returns, so the
            // sending has finished by then and the server can be checked without waiting.
            vtest::BoxRecorder boxes(QMessageBox::Ok);
            vtest::click(&d, "pushButton_test");
            QCOMPARE(boxes.texts(), (QStringList{"|Save and apply SMTP setting to system?",
                                                 "Email|The email was succesfully sent."}));
            QCOMPARE(boxes.boxes().last().icon, QMessageBox::NoIcon);
            QCOMPARE(boxes.boxes().last().buttonTexts, QStringList{"OK"});
        }
        QCOMPARE(current().enable, true);
        QCOMPARE(current().port, QString::number(server.port()));
        QCOMPARE(server.messages().size(), 1);
        // The test mail goes to the selected row and not to the whole list.
        QCOMPARE(strings(readMail(server.messages().first())["rcpt_tos"]), QStringList{"ops@example.org"});

        // A row with an empty text.
        list(&d)->setCurrentRow(1);
        {
            // The question about saving comes first even here; the missing address is reported
            // after it.
            vtest::BoxRecorder boxes(QMessageBox::Ok);
            vtest::click(&d, "pushButton_test");
            QCOMPARE(boxes.texts(), (QStringList{"|Save and apply SMTP setting to system?", "Vardello|Please config user"}));
        }
        // Nothing listening.
        server.stop();
        list(&d)->setCurrentRow(0);
        {
            vtest::BoxRecorder boxes(QMessageBox::Ok);
            vtest::click(&d, "pushButton_test");
            // Only the last box is compared, since the question about saving comes before it as in
            // the other runs.
            QCOMPARE(boxes.texts().last(), QStringLiteral("Email|Mail sending failed: Connection Failed."));
        }
        // Still the one mail from the successful run: neither the empty row nor the failed
        // connection has added another.
        QCOMPARE(server.messages().size(), 1);
    }
};

VARDELLO_TEST_MAIN(TstEmailDialogs)
#include "tst_emaildialogs.moc"
