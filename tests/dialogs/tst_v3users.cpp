// The SNMPv3 user table: E_USM rows through the dialog and what it announces to the SNMP module.

#include "core/state/common.h"
#include "devices/monitoring/zodarovudeviv.h"
#include "dialogs/myinputdialog.h"
#include "dialogs/v3usermanagerdialog.h"
#include "usertestkit.h"
#include "usmtable.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QRegExpValidator>
#include <QSignalSpy>

namespace {

using utk::UsmRow;

// The tests find the dialog's widgets by object name through this helper and edit(), so a name
// changed in the form has to be changed in the strings used here too.
QComboBox *combo(QWidget *d, const char *name)
{
    return vtest::child<QComboBox>(d, name);
}

QLineEdit *edit(QWidget *d, const char *name)
{
    return vtest::child<QLineEdit>(d, name);
}

// What the SNMP module is handed for a user, as the controller builds it from a stored row: names and
// modes as text, passwords as the bytes behind their Base64.
QVariantMap moduleMap(const UsmRow &row)
{
    return QVariantMap{{"USM_NO", row.name},
                       {"AUTH_MODE", row.authMode},
                       {"USM_PASS", QByteArray::fromBase64(row.authPass.toLatin1())},
                       {"KEY_MODE", row.keyMode},
                       {"KEY_PASS", QByteArray::fromBase64(row.keyPass.toLatin1())}};
}

// Which of the four fields are enabled: authpsw, privpsw, auth, priv.
QString enabledFields(QWidget *d)
{
    // One digit per field in the order of the list below, so "1011" reads: authentication password
    // on, privacy password off, both mode choices on.
    QString s;
    for (const char *name : {"le_authpsw", "le_privpsw", "cbb_auth", "cbb_priv"})
        s += vtest::child<QWidget>(d, name)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

// Drives the Add User button and the input dialog it brings up. A failed check in here or in the
// lambda leaves just that function, as Qt Test macros do, so callers still check the rows and
// announcements themselves.
void addThroughInput(V3UserManagerDialog &dialog, const QString &name, bool accept = true)
{
    // The driver stands ready before the click, and driven is checked after it, so a button that
    // brings up no input dialog fails the test.
    vtest::ModalDriver<MyInputDialog> input([name, accept](MyInputDialog *in) {
        QCOMPARE(in->windowTitle(), QStringLiteral("Add User Dialog"));
        vtest::setText(in, "le_value", name);
        vtest::click(in, accept ? "pbn_ok" : "pbn_cancel");
    });
    vtest::click(&dialog, "pbn_adduser");
    QVERIFY(input.driven);
}

} // namespace

// Each test starts from the three rows of init(), works a real dialog through its widgets, and
// then compares three things: what the widgets show, what the user table holds, and what the spy
// on toConfigGuest caught. A refused or cancelled action must leave both the table and the spy
// untouched.
class TestV3Users : public QObject
{
    Q_OBJECT

    std::unique_ptr<QSignalSpy> guest;

    // Compares the caught signals, in order, with pairs of operation number and user row. The
    // tests expect 0 when a user is added or stored and 1 when one is deleted.
    void checkAnnounced(const QList<QPair<int, UsmRow>> &expected)
    {
        QCOMPARE(guest->count(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            const QList<QVariant> args = guest->at(i);
            QCOMPARE(args.at(0).toString(), SNMP_MODULE_NAME);
            QCOMPARE(args.at(1).toInt(), expected.at(i).first);
            // The row goes through moduleMap() first, so passwords are compared as decoded bytes
            // although the table keeps them as Base64.
            QCOMPARE(args.at(2).toMap(), moduleMap(expected.at(i).second));
        }
        // Emptied at the end so that the next call in the same test counts from zero;
        // deleteUsers() relies on this for its one-by-one checks.
        guest->clear();
    }

private slots:
    // Qt Test runs this before each test function and again before each data row, so a row changed
    // by one case is back for the next.
    void init()
    {
        utk::freshInstallation(3);
        // The three users cover the cases the dialog tells apart: authentication without privacy,
        // both, and neither.
        utk::insertUsm({"alpha", "HMAC-MD5", utk::b64("alphaAuth1"), "NONE", ""});
        utk::insertUsm({"beta", "HMAC-SHA", utk::b64("betaAuth2"), "AES128", utk::b64("betaPriv2")});
        utk::insertUsm({"gamma", "NONE", "", "NONE", ""});
        // Spied on after the rows are in, so the counts cover just what the test itself sets off.
        guest = std::make_unique<QSignalSpy>(&zodarovUdeviv, &ZodarovUdeviv::toConfigGuest);
    }
    void cleanup() { guest.reset(); }

    void form()
    {
        V3UserManagerDialog dialog(nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("USM User"));
        QCOMPARE(dialog.size(), QSize(380, 246));
        // Equal minimum and maximum sizes mean that the user can't resize the dialog.
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        QCOMPARE(vtest::comboTexts(combo(&dialog, "cbb_users")), (QStringList{"alpha", "beta", "gamma"}));
        QCOMPARE(vtest::comboTexts(combo(&dialog, "cbb_auth")), (QStringList{"NONE", "HMAC-MD5", "HMAC-SHA"}));
        QCOMPARE(vtest::comboTexts(combo(&dialog, "cbb_priv")),
                 (QStringList{"NONE", "DES", "AES128", "IDEA", "AES192", "AES256", "3DES"}));
        // The data behind an entry equals its position, which ties the numbers used in choices()
        // and okWrites() to the names listed above: 2 in cbb_auth is HMAC-SHA, 5 in cbb_priv is
        // AES256.
        for (const char *name : {"cbb_auth", "cbb_priv"})
            for (int i = 0; i < combo(&dialog, name)->count(); ++i)
                QCOMPARE(combo(&dialog, name)->itemData(i).toInt(), i);
        QVERIFY(edit(&dialog, "le_authpsw")->validator());
        // This compares pointers: both password fields share one validator object.
        QCOMPARE(edit(&dialog, "le_authpsw")->validator(), edit(&dialog, "le_privpsw")->validator());
        for (const char *name : {"le_authpsw", "le_privpsw"}) {
            QCOMPARE(edit(&dialog, name)->echoMode(), QLineEdit::Password);
            QCOMPARE(edit(&dialog, name)->maxLength(), 32);
            // Only ASCII letters and digits, at most 32 of them.
            edit(&dialog, name)->clear();
            // Typed key by key, because setText() would bypass the validator. The blank and - _ +
            // / are refused, which leaves the 5 characters abcd9; of the 40 x only 27 still fit,
            // as 5 + 27 = 32.
            QTest::keyClicks(edit(&dialog, name), QStringLiteral("ab c-d_+/9") + QString(40, 'x'));
            QCOMPARE(edit(&dialog, name)->text(), QStringLiteral("abcd9") + QString(27, 'x'));
        }
        QCOMPARE(guest->count(), 0);
    }

    // The expected values repeat the rows of init() with the passwords in clear, so the test also
    // proves that the dialog decodes the stored Base64.
    void showUser_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("auth");
        QTest::addColumn<QString>("priv");
        QTest::addColumn<QString>("authPassword");
        QTest::addColumn<QString>("privPassword");
        QTest::addColumn<QString>("enabled");
        QTest::newRow("MD5 without privacy") << "alpha" << "HMAC-MD5" << "NONE" << "alphaAuth1" << "" << "1011";
        QTest::newRow("SHA with AES128") << "beta" << "HMAC-SHA" << "AES128" << "betaAuth2" << "betaPriv2" << "1111";
        QTest::newRow("no authentication") << "gamma" << "NONE" << "NONE" << "" << "" << "0010";
    }
    void showUser()
    {
        QFETCH(QString, name);
        QFETCH(QString, auth);
        QFETCH(QString, priv);
        QFETCH(QString, authPassword);
        QFETCH(QString, privPassword);
        QFETCH(QString, enabled);
        V3UserManagerDialog dialog(nullptr);
        dialog.showUser(name);
        QCOMPARE(combo(&dialog, "cbb_users")->currentText(), name);
        QCOMPARE(combo(&dialog, "cbb_auth")->currentText(), auth);
        QCOMPARE(combo(&dialog, "cbb_priv")->currentText(), priv);
        QCOMPARE(edit(&dialog, "le_authpsw")->text(), authPassword);
        QCOMPARE(edit(&dialog, "le_privpsw")->text(), privPassword);
        QCOMPARE(enabledFields(&dialog), enabled);

        // The same through the user choice.
        V3UserManagerDialog chosen(nullptr);
        vtest::choose(combo(&chosen, "cbb_users"), combo(&chosen, "cbb_users")->findText(name));
        QCOMPARE(edit(&chosen, "le_authpsw")->text(), authPassword);
        QCOMPARE(enabledFields(&chosen), enabled);

        // An unknown user disables the fields.
        dialog.showUser(QStringLiteral("nobody"));
        QCOMPARE(enabledFields(&dialog), QStringLiteral("0000"));
        QCOMPARE(guest->count(), 0);
    }

    void choices()
    {
        // beta has both modes set, so the walk starts with all four fields enabled.
        V3UserManagerDialog dialog(nullptr);
        dialog.showUser(QStringLiteral("beta"));
        auto *auth = combo(&dialog, "cbb_auth");
        auto *priv = combo(&dialog, "cbb_priv");
        // Authentication off: the privacy part goes off, the password field keeps its state.
        vtest::choose(auth, 0);
        QCOMPARE(enabledFields(&dialog), QStringLiteral("1010"));
        // Set directly, since the privacy choice is disabled at this point. With it at NONE,
        // turning authentication on again brings back the choice but not the privacy password:
        // 1011 rather than 1111.
        priv->setCurrentIndex(0);
        vtest::choose(auth, 1);
        QCOMPARE(enabledFields(&dialog), QStringLiteral("1011"));
        vtest::choose(priv, 5);
        QCOMPARE(enabledFields(&dialog), QStringLiteral("1111"));
        vtest::choose(priv, 0);
        QCOMPARE(enabledFields(&dialog), QStringLiteral("1011"));

        // Reset clears the choices and passwords only; nothing is stored or announced.
        vtest::choose(priv, 2);
        vtest::click(&dialog, "pbn_reset");
        QCOMPARE(auth->currentIndex(), 0);
        QCOMPARE(priv->currentIndex(), 0);
        QVERIFY(edit(&dialog, "le_authpsw")->text().isEmpty());
        QVERIFY(edit(&dialog, "le_privpsw")->text().isEmpty());
        // Both choices now read NONE, yet the fields stay as enabled as before the click. Choosing
        // NONE by hand would have switched some of them off, as the steps above show.
        QCOMPARE(enabledFields(&dialog), QStringLiteral("1111"));
        // beta is still the second row. A stored user moves to the end of the table, so its place
        // also shows that nothing was written.
        QCOMPARE(utk::usmRows().at(1),
                 (UsmRow{"beta", "HMAC-SHA", utk::b64("betaAuth2"), "AES128", utk::b64("betaPriv2")}));
        QCOMPARE(guest->count(), 0);
    }

    void addUser_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("new name") << "delta" << QStringList{"delta", "alpha", "beta", "gamma"};
        // Adding a known name replaces its row: beta loses its modes and passwords, moves to the
        // front of the list and leaves the number of users at 3.
        QTest::newRow("existing name is reset") << "beta" << QStringList{"beta", "alpha", "gamma"};
        QTest::newRow("any text") << "a name with blanks 'and' quotes, longer than thirty-two characters"
                                  << QStringList{"a name with blanks 'and' quotes, longer than thirty-two characters",
                                                 "alpha", "beta", "gamma"};
    }
    void addUser()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, listed);
        V3UserManagerDialog dialog(nullptr);
        addThroughInput(dialog, name);

        const UsmRow added{name, "NONE", "", "NONE", ""};
        QList<UsmRow> rows = utk::usmRows();
        // Exactly one row may carry the name; a second beta beside the old one would fail here.
        QCOMPARE(int(std::count_if(rows.begin(), rows.end(), [&name](const UsmRow &r) { return r.name == name; })), 1);
        // The new row is last in the table, while the dialog lists the new user first and selects
        // it. The two orders differ on purpose of neither check: each is compared on its own.
        QCOMPARE(rows.last(), added);
        QCOMPARE(rows.size(), name == "beta" ? 3 : 4);
        checkAnnounced({{0, added}});
        QCOMPARE(vtest::comboTexts(combo(&dialog, "cbb_users")), listed);
        QCOMPARE(combo(&dialog, "cbb_users")->currentIndex(), 0);
        // With authentication at NONE just the authentication choice is enabled, the same state as
        // for gamma in showUser().
        QCOMPARE(enabledFields(&dialog), QStringLiteral("0010"));
    }

    // Two ways to add nothing: a usable name that is cancelled, and an empty name that is
    // confirmed.
    void addNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accept");
        QTest::newRow("cancelled") << "zeta" << false;
        QTest::newRow("empty name") << "" << true;
    }
    void addNothing()
    {
        QFETCH(QString, name);
        QFETCH(bool, accept);
        V3UserManagerDialog dialog(nullptr);
        addThroughInput(dialog, name, accept);
        QCOMPARE(utk::usmRows().size(), 3);
        QCOMPARE(guest->count(), 0);
        QCOMPARE(combo(&dialog, "cbb_users")->count(), 3);
    }

    void okWrites_data()
    {
        QTest::addColumn<int>("auth");
        QTest::addColumn<QString>("authPassword");
        QTest::addColumn<int>("priv");
        QTest::addColumn<QString>("privPassword");
        QTest::addColumn<UsmRow>("stored");

        // Authentication needs a password. Without one the mode falls back to NONE, and the
        // privacy mode 3 and its password "p" are dropped with it.
        QTest::newRow("MD5 without password stores NONE") << 1 << "" << 3 << "p" << UsmRow{"alpha", "NONE", "", "NONE", ""};
        // Privacy is treated differently: the mode AES128 is stored even though its password is
        // empty.
        QTest::newRow("SHA, AES128 without privacy password")
            << 2 << "s3cret" << 2 << "" << UsmRow{"alpha", "HMAC-SHA", utk::b64("s3cret"), "AES128", ""};
        QTest::newRow("SHA with AES256") << 2 << "A1b2C3" << 5 << "Z9y8"
                                         << UsmRow{"alpha", "HMAC-SHA", utk::b64("A1b2C3"), "AES256", utk::b64("Z9y8")};
        QTest::newRow("MD5 with DES") << 1 << "m" << 1 << "d" << UsmRow{"alpha", "HMAC-MD5", utk::b64("m"), "DES", utk::b64("d")};
        QTest::newRow("authentication NONE drops both passwords")
            << 0 << "typed" << 6 << "typed" << UsmRow{"alpha", "NONE", "", "NONE", ""};
        // The longest password the fields accept. Its 32 bytes become 44 characters of Base64, so
        // the stored text is longer than the field's own limit.
        QTest::newRow("32 character passwords") << 1 << QString(32, 'Q') << 4 << QString(32, 'q')
                                                << UsmRow{"alpha", "HMAC-MD5", QString::fromLatin1(QByteArray(32, 'Q').toBase64()),
                                                          "AES192", QString::fromLatin1(QByteArray(32, 'q').toBase64())};
    }
    void okWrites()
    {
        QFETCH(int, auth);
        QFETCH(QString, authPassword);
        QFETCH(int, priv);
        QFETCH(QString, privPassword);
        QFETCH(UsmRow, stored);

        V3UserManagerDialog dialog(nullptr);
        dialog.showUser(QStringLiteral("alpha"));
        // Authentication is chosen first because it decides whether the privacy choice below is
        // enabled.
        vtest::choose(combo(&dialog, "cbb_auth"), auth);
        // Without authentication the privacy choice is disabled; what it shows is not stored then.
        if (combo(&dialog, "cbb_priv")->isEnabled())
            vtest::choose(combo(&dialog, "cbb_priv"), priv);
        else
            combo(&dialog, "cbb_priv")->setCurrentIndex(priv);
        // setText() also fills a disabled field, which is how the "typed" passwords get into the
        // dialog when authentication is NONE.
        edit(&dialog, "le_authpsw")->setText(authPassword);
        edit(&dialog, "le_privpsw")->setText(privPassword);
        vtest::click(&dialog, "pbn_ok");

        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const QList<UsmRow> rows = utk::usmRows();
        // Still three rows and the stored one last: alpha's old row was replaced, not joined by a
        // second.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.last(), stored);
        checkAnnounced({{0, stored}});

        // Shown again, a password reads exactly as typed.
        if (stored.authMode != QLatin1String("NONE")) {
            V3UserManagerDialog again(nullptr);
            again.showUser(QStringLiteral("alpha"));
            QCOMPARE(edit(&again, "le_authpsw")->text(), authPassword);
            QCOMPARE(edit(&again, "le_privpsw")->text(), stored.keyPass.isEmpty() ? QString() : privPassword);
        }
    }

    void okWithEmptyList()
    {
        // Emptied before the dialog is built, so no user is selected when OK is clicked. The
        // dialog still closes as accepted, but writes and announces nothing.
        utk::clearUsm();
        V3UserManagerDialog dialog(nullptr);
        vtest::click(&dialog, "pbn_ok");
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(guest->count(), 0);
        QVERIFY(utk::usmRows().isEmpty());
    }

    void deleteUsers()
    {
        V3UserManagerDialog dialog(nullptr);
        dialog.showUser(QStringLiteral("beta"));
        vtest::click(&dialog, "pbn_deluser");
        // A deletion carries just the name; modes and passwords are announced empty.
        checkAnnounced({{1, UsmRow{"beta", "", "", "", ""}}});
        QCOMPARE(vtest::comboTexts(combo(&dialog, "cbb_users")), (QStringList{"alpha", "gamma"}));
        // After a deletion the first remaining user is selected and its fields are loaded, so the
        // next click on delete takes alpha without another choice.
        QCOMPARE(combo(&dialog, "cbb_users")->currentText(), QStringLiteral("alpha"));
        QCOMPARE(edit(&dialog, "le_authpsw")->text(), QStringLiteral("alphaAuth1"));
        QCOMPARE(utk::usmRows().size(), 2);

        vtest::click(&dialog, "pbn_deluser");
        checkAnnounced({{1, UsmRow{"alpha", "", "", "", ""}}});
        vtest::click(&dialog, "pbn_deluser");
        // The last one: the list is empty, one announcement, the fields keep what they showed.
        checkAnnounced({{1, UsmRow{"gamma", "", "", "", ""}}});
        QCOMPARE(combo(&dialog, "cbb_users")->count(), 0);
        QVERIFY(utk::usmRows().isEmpty());

        // With the list empty the table is untouched but the module still hears of it.
        utk::insertUsm({"keep", "NONE", "", "NONE", ""});
        vtest::click(&dialog, "pbn_deluser");
        checkAnnounced({{1, UsmRow{"", "", "", "", ""}}});
        QCOMPARE(utk::usmRows().size(), 1);
    }
};

VARDELLO_TEST_MAIN(TestV3Users)
#include "tst_v3users.moc"
