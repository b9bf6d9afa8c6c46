// The control page: which command and argument each radio button sends through the signal hub, the
// guard on every click (authority, selection, record, UPS link), the authority disabling and the
// minutes box that takes only 1 to 9999.
#include "devices/monitoring/zodarovudeviv.h"
#include "pagetest.h"
#include "panels/controlform.h"
#include "testsupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

namespace {

// Holds one emission of toHandleDevManage in typed form. The fields are filled by position from
// the signal's arguments, so their order has to stay device, command, argument list.
struct Sent {
    int devId;
    int command;
    QStringList args;
};

// Turns the spy's untyped argument lists into Sent values in the order of emission. It copies, so
// the spy keeps its calls and its size can still be compared afterwards.
QList<Sent> sent(const QSignalSpy &spy)
{
    QList<Sent> out;
    for (const QList<QVariant> &call : spy)
        out.append({call.at(0).toInt(), call.at(1).toInt(), call.at(2).toStringList()});
    return out;
}

// A click as a user makes it, even on a disabled button (the slot is called directly then).
void press(ControlForm &page, const char *button)
{
    auto *b = vtest::child<QPushButton>(&page, button);
    // click() does nothing on a disabled button, which would hide whether the slot itself refuses.
    // The slot is therefore called by its name, and that name is looked up at run time, so it must
    // match the page's slot exactly. Any button other than pbn_devtest_ok is taken to be the
    // shutdown one.
    if (b->isEnabled())
        b->click();
    else
        QMetaObject::invokeMethod(&page,
                                  b == vtest::child<QPushButton>(&page, "pbn_devtest_ok") ? "on_pbn_devtest_ok_clicked"
                                                                                          : "on_pbn_shut_ok_clicked");
}

} // namespace

// The tests share the global selection, authority and device records, as well as the signal hub.
// Qt Test calls init before and cleanup after each function and each data row, so a row starts
// from a known state and sets only what it needs.
class TestControl : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Q_INIT_RESOURCE(vardello); }
    void init()
    {
        // -1 means that no device is selected, and 2 is the lowest authority that may send. A test
        // that expects a command must therefore select a device itself.
        Globa::curDevId = -1;
        Globa::curUserPower = 2;
    }
    // Drops the records that liveUps registered, so that a device from one row can't make a lookup
    // succeed in the next.
    void cleanup() { Globa::clearDevs(); }

    void form()
    {
        ControlForm page;
        auto *sb = vtest::child<QSpinBox>(&page, "sb_shut");
        QCOMPARE(sb->value(), 60);
        QCOMPARE(sb->minimum(), 1);
        QCOMPARE(sb->maximum(), 9999);
        QCOMPARE(sb->singleStep(), 1);
        QCOMPARE(sb->contextMenuPolicy(), Qt::NoContextMenu);
        // With nothing checked at the start, an OK click has no command to pick. The end of
        // commands() relies on this for the untouched group.
        for (QRadioButton *r : page.findChildren<QRadioButton *>())
            QVERIFY(!r->isChecked());
        QCOMPARE(vtest::child<QLabel>(&page, "label_4")->text(), QStringLiteral("min"));
        vtest::saveShot(&page, "control", QSize(640, 300));
        // The texts are joined so that a failure prints the ones cut off; an empty result means
        // that all of them fit.
        QCOMPARE(vtest::cutTexts(&page).join(" | "), QString());
    }

    void commands_data()
    {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("command");
        QTest::addColumn<QStringList>("args");
        // The columns are radio button, OK button, minutes, command number and arguments. The
        // minutes are put in the box for each row, so the rows with an empty list also show that
        // their command ignores the box.
        QTest::newRow("self test") << "rbn_devtest_10s"
                                   << "pbn_devtest_ok" << 60 << 1 << QStringList();
        QTest::newRow("test to low") << "rbn_devtest_tolow"
                                     << "pbn_devtest_ok" << 60 << 2 << QStringList();
        QTest::newRow("cancel test") << "rbn_devtest_cancel"
                                     << "pbn_devtest_ok" << 60 << 7 << QStringList();
        QTest::newRow("shutdown") << "rbn_shut_ups"
                                  << "pbn_shut_ok" << 60 << 9 << QStringList();
        // This is the one command with an argument: the box's value as decimal text, so 60 becomes
        // "60". The next two rows repeat it at the ends of the range, 1 and 9999.
        QTest::newRow("shutdown for 60") << "rbn_shut_for"
                                         << "pbn_shut_ok" << 60 << 10 << QStringList{"60"};
        QTest::newRow("shutdown for 1") << "rbn_shut_for"
                                        << "pbn_shut_ok" << 1 << 10 << QStringList{"1"};
        QTest::newRow("shutdown for 9999") << "rbn_shut_for"
                                           << "pbn_shut_ok" << 9999 << 10 << QStringList{"9999"};
        QTest::newRow("wake up") << "rbn_shut_wakeup"
                                 << "pbn_shut_ok" << 60 << 6 << QStringList();
        QTest::newRow("restart") << "rbn_shut_restart"
                                 << "pbn_shut_ok" << 60 << 11 << QStringList();
    }
    void commands()
    {
        QFETCH(QString, radio);
        QFETCH(QString, button);
        QFETCH(int, minutes);
        QFETCH(int, command);
        QFETCH(QStringList, args);
        vtest::liveUps(12);
        ControlForm page;
        // The hub is a global object, so the spy catches the signal without access to the page's
        // internals. The count is read right after the clicks, so the signal has to be emitted
        // within the click.
        QSignalSpy spy(&zodarovUdeviv, &ZodarovUdeviv::toHandleDevManage);
        // The device is selected after the page was built, so the page must read the selection at
        // the click and not keep the one from its construction.
        Globa::curDevId = 12;
        vtest::child<QSpinBox>(&page, "sb_shut")->setValue(minutes);
        vtest::child<QRadioButton>(&page, qPrintable(radio))->click();
        press(page, qPrintable(button));
        // The second press shows that a sent command leaves the radio button checked: the same
        // command goes out again, giving two equal emissions.
        press(page, qPrintable(button));
        QCOMPARE(spy.size(), 2);
        for (const Sent &s : sent(spy)) {
            QCOMPARE(s.devId, 12);
            QCOMPARE(s.command, command);
            QCOMPARE(s.args, args);
        }
        // The other group's OK sends nothing: nothing is checked there.
        press(page, button == "pbn_shut_ok" ? "pbn_devtest_ok" : "pbn_shut_ok");
        QCOMPARE(spy.size(), 2);
    }

    // Within a group the radio buttons exclude each other; the two groups are independent.
    void groups()
    {
        vtest::liveUps(13);
        Globa::curDevId = 13;
        ControlForm page;
        QSignalSpy spy(&zodarovUdeviv, &ZodarovUdeviv::toHandleDevManage);
        vtest::child<QRadioButton>(&page, "rbn_devtest_cancel")->click();
        vtest::child<QRadioButton>(&page, "rbn_shut_restart")->click();
        // This click must clear rbn_devtest_cancel, which is in the same group, and leave
        // rbn_shut_restart in the other group checked.
        vtest::child<QRadioButton>(&page, "rbn_devtest_tolow")->click();
        QVERIFY(!vtest::child<QRadioButton>(&page, "rbn_devtest_cancel")->isChecked());
        QVERIFY(vtest::child<QRadioButton>(&page, "rbn_shut_restart")->isChecked());
        press(page, "pbn_devtest_ok");
        press(page, "pbn_shut_ok");
        QCOMPARE(spy.size(), 2);
        // The emissions follow the order of the presses: 2 for the test to low comes first, then
        // 11 for the restart.
        QCOMPARE(sent(spy)[0].command, 2);
        QCOMPARE(sent(spy)[1].command, 11);
    }

    void guard_data()
    {
        QTest::addColumn<int>("power");
        QTest::addColumn<int>("devId");
        QTest::addColumn<int>("commOk");
        QTest::addColumn<bool>("sends");
        QTest::newRow("read-write") << 2 << 14 << 1 << true;
        QTest::newRow("administrator") << 3 << 14 << 1 << true;
        QTest::newRow("read-only") << 1 << 14 << 1 << false;
        QTest::newRow("none") << 0 << 14 << 1 << false;
        // This row and the three after it use authority 3, so the buttons are enabled and only the
        // selection, the record or the link can stop the command. No record with the id 99 is
        // registered.
        QTest::newRow("no selection") << 3 << -1 << 1 << false;
        QTest::newRow("missing record") << 3 << 99 << 1 << false;
        QTest::newRow("ups lost") << 3 << 14 << 0 << false;
        // Only a link value of exactly 1 counts as communicating. A check for non-zero would let
        // this row through.
        QTest::newRow("ups link 2") << 3 << 14 << 2 << false;
    }
    void guard()
    {
        QFETCH(int, power);
        QFETCH(int, devId);
        QFETCH(int, commOk);
        QFETCH(bool, sends);
        vtest::liveUps(14)->upsCommOk = commOk;
        // Authority has to be set before the page is built, because the enabled states are
        // compared straight after construction with no refresh between.
        Globa::curUserPower = power;
        ControlForm page;
        const bool canWrite = power >= 2;
        QCOMPARE(vtest::child<QPushButton>(&page, "pbn_devtest_ok")->isEnabled(), canWrite);
        QCOMPARE(vtest::child<QPushButton>(&page, "pbn_shut_ok")->isEnabled(), canWrite);
        QCOMPARE(vtest::child<QSpinBox>(&page, "sb_shut")->isEnabled(), canWrite);
        // The radio buttons stay enabled for a read-only user too, which lets the clicks below
        // check one in each group whatever the authority.
        for (QRadioButton *r : page.findChildren<QRadioButton *>())
            QVERIFY(r->isEnabled());
        QSignalSpy spy(&zodarovUdeviv, &ZodarovUdeviv::toHandleDevManage);
        Globa::curDevId = devId;
        vtest::child<QRadioButton>(&page, "rbn_devtest_10s")->click();
        vtest::child<QRadioButton>(&page, "rbn_shut_for")->click();
        press(page, "pbn_devtest_ok");
        press(page, "pbn_shut_ok");
        // Two emissions are one per group. With authority 0 or 1 both OK buttons are disabled, so
        // press calls the slots directly and the zero proves the guard inside them.
        QCOMPARE(spy.size(), sends ? 2 : 0);
        // Authority is checked again on the click, whatever the buttons showed.
        if (sends) {
            // Authority drops while the page is open. press copes with the button being enabled or
            // disabled, and the count must stay at 2 either way.
            Globa::curUserPower = 1;
            press(page, "pbn_devtest_ok");
            QCOMPARE(spy.size(), 2);
        }
    }

    void minutesBox_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("value");
        QTest::newRow("5") << "5" << 5;
        QTest::newRow("9999") << "9999" << 9999;
        // 0 lies below the minimum, so on Enter the box goes back to its earlier value, 60.
        QTest::newRow("0") << "0" << 60;
        // The text is judged key by key: 1000 is within the range, the fifth digit would make
        // 10000 and is refused, so 1000 remains.
        QTest::newRow("10000") << "10000" << 1000;
        QTest::newRow("letters") << "abc" << 60;
        // The minus sign is refused and leaves the selected 60 in place; the 5 then replaces it.
        QTest::newRow("minus") << "-5" << 5;
    }
    void minutesBox()
    {
        QFETCH(QString, typed);
        QFETCH(int, value);
        ControlForm page;
        page.show();
        auto *sb = vtest::child<QSpinBox>(&page, "sb_shut");
        sb->setFocus();
        QLineEdit *edit = sb->findChild<QLineEdit *>();
        // Selecting the old text makes the first accepted key replace it. Without this the digits
        // would be added to the 60 already there.
        edit->selectAll();
        QTest::keyClicks(sb, typed);
        // Enter ends the editing, which is when an unfinished text such as 0 is corrected.
        QTest::keyClick(sb, Qt::Key_Enter);
        sb->clearFocus();
        QCOMPARE(sb->value(), value);
    }

    // A paste is judged as a whole: the leading 12 would be a valid number, but it must not be
    // taken out of the rest.
    void pastedTextRefused()
    {
        ControlForm page;
        page.show();
        auto *sb = vtest::child<QSpinBox>(&page, "sb_shut");
        sb->setFocus();
        QGuiApplication::clipboard()->setText(QStringLiteral("12; rm -rf"));
        QLineEdit *edit = sb->findChild<QLineEdit *>();
        edit->selectAll();
        QTest::keyClick(sb, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(sb, Qt::Key_Enter);
        QCOMPARE(sb->value(), 60);
        // The text is compared as well as the value, since the edit field could show the pasted
        // characters while the value is still 60.
        QCOMPARE(sb->text(), QStringLiteral("60"));
    }
};

VARDELLO_TEST_MAIN(TestControl)
#include "tst_control.moc"
