// The account dialogs on a real "user.db": listing, adding, deleting and changing passwords.

#include "core/state/common.h"
#include "dialogs/userinfodialog.h"
#include "dialogs/usermanagerdialog.h"
#include "dialogs/userpwdchangedialog.h"
#include "usertestkit.h"

#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegExpValidator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>

#include "zqutil/mycrypt.h"

namespace {

// Drives the account dialogs through their own widgets and then checks three things: the message
// boxes they raised, the dialog result, and the rows left in the Users table. Rows are read back
// and decrypted over a separate connection, so a dialog's own view of the data is not taken as
// proof. Raw inserts supply accounts that the dialogs would refuse to create. The tables of rows
// feed the test slot of the same name, and each row starts from a fresh installation. Dialogs
// opened by a manager button are modal, so the code that fills them in has to be set up before the
// click.
struct StoredUser {
    QString name;
    // Real levels start at 0, so -1 marks a record that was not found.
    int power = -1;
    // Account and password share one string joined by a colon, for example "bob:x" for account bob
    // with password x.
    QString credential; // decrypted
    // The value that setUserId() and Globa::curUserId are given in the tests below.
    int rowid = -1;
};

// Reads "user.db" through a connection of its own, apart from the code under test.
QList<StoredUser> storedUsers()
{
    QList<StoredUser> users;
    // Rows are copied into plain structs inside the callback, so nothing returned depends on the
    // connection or the query.
    vtest::withDatabase(Globa::userDbPath, [&users](QSqlDatabase &db) {
        QSqlQuery q(db);
        // Ordering by rowid keeps the result stable between calls. If the query fails, next()
        // returns false and the list stays empty.
        q.exec(QStringLiteral("SELECT name, power, psw, rowid FROM Users ORDER BY rowid"));
        while (q.next())
            users << StoredUser{q.value(0).toString(), q.value(1).toInt(),
                                MyCrypt::Decrypt(q.value(2).toString(), QString(), 1), q.value(3).toInt()};
    });
    return users;
}

// Compares names case-sensitively, so "admin" and "Admin" are different accounts. A missing name
// gives a default StoredUser, and deleteUser() relies on its empty name to tell that a row is
// gone.
StoredUser storedUser(const QString &name)
{
    for (const StoredUser &u : storedUsers())
        if (u.name == name)
            return u;
    return StoredUser();
}

// Adds a row as the file could hold it, past every dialog check.
void insertRaw(const QString &name, const QString &credential, int power)
{
    QVERIFY(vtest::withDatabase(Globa::userDbPath, [&](QSqlDatabase &db) {
        QSqlQuery q(db);
        QVERIFY(q.prepare(QStringLiteral("INSERT INTO Users(name, psw, power) VALUES(?, ?, ?)")));
        q.addBindValue(name);
        // The trailing arguments must stay the same as those of Decrypt in storedUsers(),
        // otherwise the credential checks would not read back what was inserted here.
        q.addBindValue(MyCrypt::Encrypt(credential, QString(), 1));
        q.addBindValue(power);
        QVERIFY(q.exec());
    }));
}

// Returns what the user sees, account and authority text in table order, to be compared with the
// stored rows. Both columns of a row must hold an item, because item() returns null for an unset
// cell.
QList<QStringList> listedRows(UserManagerDialog &dialog)
{
    auto *table = dialog.findChild<QTableWidget *>(QStringLiteral("tablew_userlist"));
    QList<QStringList> rows;
    for (int r = 0; r < table->rowCount(); ++r)
        rows << QStringList{table->item(r, 0)->text(), table->item(r, 1)->text()};
    return rows;
}

// Makes the matching row current, as a mouse click would. A name that is not listed leaves the
// current cell alone, which is how the "nothing selected" row of deleteUser_data() works with an
// empty name.
void selectAccount(UserManagerDialog &dialog, const QString &name)
{
    auto *table = dialog.findChild<QTableWidget *>(QStringLiteral("tablew_userlist"));
    for (int r = 0; r < table->rowCount(); ++r)
        if (table->item(r, 0)->text() == name)
            table->setCurrentCell(r, 0);
}

// Types like a user would: through the typing filter and the length limit.
void type(QWidget *dialog, const char *name, const QString &text)
{
    auto *edit = vtest::child<QLineEdit>(dialog, name);
    // Key clicks insert into the existing text, so the field is emptied first. setText() would not
    // do here, since it does not hold the text back at the validator.
    edit->clear();
    QTest::keyClicks(edit, text);
}

// Must match the dialog's wording exactly, as it is compared in full. The same message is also
// expected for a password that is too long, see the 32 character row in addUser_data().
const QString passwordMessage = QStringLiteral("Password cannot contain \" ' \\ and /");

} // namespace

// Qt Test runs the private slots in order. A slot whose name ends in _data only builds rows, and
// the slot without that ending runs once per row, fetching the columns by name and type.
class TestUserAccounts : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test slot and each data row, so accounts added or deleted by one case
    // cannot change the counts another case expects.
    void init() { utk::freshInstallation(3); }

    void managerOnFreshInstallation()
    {
        UserManagerDialog dialog(nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("User Manager"));
        QVERIFY(dialog.isWindow());
        QVERIFY(dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(dialog.windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint));
        QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowMinMaxButtonsHint));
        QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
        QCOMPARE(dialog.size(), QSize(400, 300));
        // Equal minimum and maximum sizes are what keep the window from being resized.
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        // A fresh installation holds exactly one account. The counts in the later tests build on
        // this, for example the five rows in deleteUser().
        QCOMPARE(listedRows(dialog), (QList<QStringList>{{"admin", "Administrator"}}));

        auto *table = dialog.findChild<QTableWidget *>(QStringLiteral("tablew_userlist"));
        QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("Account"));
        QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("Authority"));
        QCOMPARE(table->columnWidth(0), 160);
        QCOMPARE(table->columnWidth(1), 160);
        QVERIFY(table->verticalHeader()->isHidden());
        QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(table->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(table->selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(table->contextMenuPolicy(), Qt::NoContextMenu);
        QCOMPARE(table->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }

    void addUserForm()
    {
        UserInfoDialog dialog(nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Add User"));
        QCOMPARE(dialog.size(), QSize(303, 167));
        auto *power = dialog.findChild<QComboBox *>(QStringLiteral("ccb_power"));
        QCOMPARE(power->count(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(power->itemText(i), Globa::authorityNames.at(i));
            // The item data has to equal the index, because addUser() selects a level by index and
            // expects that same number in the power column.
            QCOMPARE(power->itemData(i).toInt(), i);
        }
        QCOMPARE(power->currentIndex(), 0);
        for (const char *name : {"le_account", "le_psw"}) {
            auto *edit = vtest::child<QLineEdit>(&dialog, name);
            QCOMPARE(edit->maxLength(), 32);
            QCOMPARE(edit->contextMenuPolicy(), Qt::NoContextMenu);
        }
        QCOMPARE(vtest::child<QLineEdit>(&dialog, "le_psw")->echoMode(), QLineEdit::Password);
        // The typing filter lets only letters, digits and _ @ # $ % ^ & * through.
        type(&dialog, "le_account", QStringLiteral("o'ne il-x@#$%^&*_9/"));
        // Refused characters are dropped one at a time while the rest of the text still arrives:
        // the quote, the blank, the hyphen and the slash are missing here, and everything typed
        // after them is kept.
        QCOMPARE(vtest::child<QLineEdit>(&dialog, "le_account")->text(), QStringLiteral("oneilx@#$%^&*_9"));
    }

    void addUser_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("boxTitle");
        QTest::addColumn<QString>("boxText"); // empty: the account is added
        QTest::addColumn<QString>("focus");

        const QString wrongPattern =
            QStringLiteral("Account name is in wrong pattern, only letter, number and '_' allowed.");
        // Level -1 means the combo box is not touched, so the account gets the preselected entry,
        // level 0.
        QTest::newRow("preselected level None") << "op" << "pw" << -1 << "" << "" << "";
        QTest::newRow("ReadOnly") << "viewer" << "pw1" << 1 << "" << "" << "";
        QTest::newRow("ReadWrite") << "writer" << "pw2" << 2 << "" << "" << "";
        QTest::newRow("31 letters") << QString(31, 'a') << "x" << 1 << "" << "" << "";
        // The field takes 32 characters, but the check on OK accepts at most 31. Both sides of the
        // limit are covered, here for the account and further down for the password.
        QTest::newRow("32 letters") << QString(32, 'a') << "x" << 1 << "" << wrongPattern << "le_account";
        // The typing filter lets the at sign through, so only the stricter check on OK refuses
        // this name.
        QTest::newRow("at sign") << "ab@cd" << "x" << 1 << "" << wrongPattern << "le_account";
        QTest::newRow("empty account") << "" << "x" << 1 << "" << "Please input account name!" << "le_account";
        QTest::newRow("empty password") << "nopass" << "" << 1 << "" << "" << "";
        QTest::newRow("31 char password") << "longpass" << QString(31, 'p') << 1 << "" << "" << "";
        QTest::newRow("32 char password") << "longpass" << QString(32, 'p') << 1 << "" << passwordMessage << "le_psw";
        // The only refusal here that carries a box title; its empty focus column means that the
        // focus is not checked.
        QTest::newRow("existing name") << "admin" << "x" << 1 << PRODUCT_NAME << "This account already exist" << "";
        QTest::newRow("other letter case") << "Admin" << "x" << 1 << "" << "" << "";
        QTest::newRow("underscore and digits") << "ops_2" << "P@ss#1" << 2 << "" << "" << "";
    }
    void addUser()
    {
        QFETCH(QString, account);
        QFETCH(QString, password);
        QFETCH(int, level);
        QFETCH(QString, boxTitle);
        QFETCH(QString, boxText);
        QFETCH(QString, focus);

        // Has to exist before the click, because pressing OK may raise a message box that nobody
        // is there to answer.
        vtest::BoxRecorder boxes;
        const int before = storedUsers().size();
        UserInfoDialog dialog(nullptr);
        type(&dialog, "le_account", account);
        type(&dialog, "le_psw", password);
        if (level >= 0)
            dialog.findChild<QComboBox *>(QStringLiteral("ccb_power"))->setCurrentIndex(level);
        vtest::click(&dialog, "pbn_ok");

        if (boxText.isEmpty()) {
            QVERIFY2(boxes.boxes().isEmpty(), qPrintable(boxes.boxes().value(0).text));
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(storedUsers().size(), before + 1);
            const StoredUser u = storedUser(account);
            // Maps the -1 of the untouched combo box to the stored level 0, while 1 and 2 stay as
            // they are.
            QCOMPARE(u.power, qMax(level, 0));
            QCOMPARE(u.credential, account + QLatin1Char(':') + password);
        } else {
            QCOMPARE(boxes.boxes().size(), 1);
            QCOMPARE(boxes.boxes().at(0).icon, QMessageBox::Critical);
            QCOMPARE(boxes.boxes().at(0).title, boxTitle);
            QCOMPARE(boxes.boxes().at(0).text, boxText);
            QCOMPARE(boxes.boxes().at(0).buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
            // Rejected is also the result of a dialog that has not been finished yet, so this
            // shows that OK did not accept the input, not that the dialog closed.
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            QCOMPARE(storedUsers().size(), before);
            if (!focus.isEmpty())
                QCOMPARE(dialog.focusWidget()->objectName(), focus);
        }
    }

    void addUserThroughManager()
    {
        vtest::BoxRecorder boxes;
        UserManagerDialog manager(nullptr);
        // The driver must be in place before the click on pbn_adduser, since the modal dialog
        // holds up that click until it is closed.
        vtest::ModalDriver<UserInfoDialog> driver([](UserInfoDialog *d) {
            type(d, "le_account", QStringLiteral("night_shift"));
            type(d, "le_psw", QStringLiteral("moon"));
            d->findChild<QComboBox *>(QStringLiteral("ccb_power"))->setCurrentIndex(1);
            vtest::click(d, "pbn_ok");
        });
        // Announced before the click that causes it. Qt Test fails the case if the message does
        // not appear, so this also checks the log text and the level name.
        QTest::ignoreMessage(QtDebugMsg, "add user [night_shift] auth[ReadOnly]");
        vtest::click(&manager, "pbn_adduser");
        QVERIFY(driver.driven);
        QCOMPARE(listedRows(manager),
                 (QList<QStringList>{{"admin", "Administrator"}, {"night_shift", "ReadOnly"}}));

        // Cancel adds nothing and leaves the list as it was.
        vtest::ModalDriver<UserInfoDialog> cancel([](UserInfoDialog *d) {
            type(d, "le_account", QStringLiteral("never"));
            vtest::click(d, "pbn_cancel");
        });
        vtest::click(&manager, "pbn_adduser");
        QVERIFY(cancel.driven);
        QCOMPARE(listedRows(manager).size(), 2);
        QCOMPARE(storedUsers().size(), 2);
        QVERIFY(boxes.boxes().isEmpty());
    }

    void deleteUser_data()
    {
        QTest::addColumn<QString>("select");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("boxText");
        QTest::addColumn<bool>("deleted");

        const QString confirm = QStringLiteral("Delete will not be restored\n          Continue?");
        // Yes is supplied even though it must not matter: the protected account gets a refusal
        // instead of the question. The next row shows that the protection applies to the exact
        // spelling only.
        QTest::newRow("admin is protected") << "admin" << int(QMessageBox::Yes) << "'admin' can't be deleted" << false;
        QTest::newRow("Admin in other case") << "Admin" << int(QMessageBox::Yes) << confirm << true;
        QTest::newRow("answer No") << "bob" << int(QMessageBox::No) << confirm << false;
        QTest::newRow("answer Yes") << "bob" << int(QMessageBox::Yes) << confirm << true;
        QTest::newRow("the logged-in account") << "carol" << int(QMessageBox::Yes) << confirm << true;
        QTest::newRow("name with a quote from the file") << "o'neil" << int(QMessageBox::Yes) << confirm << true;
        QTest::newRow("nothing selected") << "" << int(QMessageBox::Yes) << "" << false;
    }
    void deleteUser()
    {
        QFETCH(QString, select);
        QFETCH(int, answer);
        QFETCH(QString, boxText);
        QFETCH(bool, deleted);

        insertRaw(QStringLiteral("Admin"), QStringLiteral("Admin:x"), 1);
        insertRaw(QStringLiteral("bob"), QStringLiteral("bob:x"), 2);
        insertRaw(QStringLiteral("carol"), QStringLiteral("carol:x"), 2);
        // The typing filter drops quotes, so such a name can only come from the file. Deleting it
        // shows that the quote does not break the lookup of the row.
        insertRaw(QStringLiteral("o'neil"), QStringLiteral("o'neil:x"), 1);
        Globa::curUserId = storedUser(QStringLiteral("carol")).rowid;
        Globa::curUserName = QStringLiteral("carol");

        vtest::BoxRecorder boxes(answer);
        UserManagerDialog manager(nullptr);
        // Four inserted accounts plus the installed admin make five; a successful delete leaves
        // four.
        QCOMPARE(listedRows(manager).size(), 5);
        selectAccount(manager, select);
        vtest::click(&manager, "pbn_deluser");

        if (boxText.isEmpty()) {
            QVERIFY(boxes.boxes().isEmpty());
        } else {
            QCOMPARE(boxes.boxes().size(), 1);
            const vtest::SeenBox &box = boxes.boxes().at(0);
            QCOMPARE(box.icon, QMessageBox::Critical);
            QCOMPARE(box.title, PRODUCT_NAME);
            QCOMPARE(box.text, boxText);
            // The refusal for admin is not a question, so the Yes and No buttons are checked only
            // for the confirmation box.
            if (select != QLatin1String("admin")) {
                QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
                QCOMPARE(box.defaultButton, int(QMessageBox::Yes));
            }
        }
        const int expected = deleted ? 4 : 5;
        QCOMPARE(storedUsers().size(), expected);
        QCOMPARE(listedRows(manager).size(), expected);
        QVERIFY(!storedUser(QStringLiteral("admin")).name.isEmpty());
        if (deleted)
            QVERIFY(storedUser(select).name.isEmpty());
        // The logged-in user stays logged in whatever happened to the row.
        QCOMPARE(Globa::curUserName, QStringLiteral("carol"));
    }

    void changePassword_data()
    {
        QTest::addColumn<QString>("oldPassword");
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("boxText");
        QTest::addColumn<QString>("stored"); // password part afterwards

        const QString mismatch = QStringLiteral("The passwords you typed do not match.");
        const QString wrongOld = QStringLiteral("The old password you typed is not correct!");
        const QString done = QStringLiteral("Modify password successed.");
        QTest::newRow("changed") << "Secret1" << "n3w" << "n3w" << done << "n3w";
        // Both faults are present at once, the old password is wrong and the new ones differ.
        // Expecting the mismatch text fixes the order of the two checks.
        QTest::newRow("mismatch before wrong old") << "nope" << "a" << "b" << mismatch << "Secret1";
        QTest::newRow("wrong old") << "nope" << "a" << "a" << wrongOld << "Secret1";
        QTest::newRow("old compared with case") << "secret1" << "a" << "a" << wrongOld << "Secret1";
        QTest::newRow("empty new password") << "Secret1" << "" << "" << done << "";
        // The colon also separates account and password in the stored text, so colons inside the
        // password must survive: the row ends up as "dave:a b:c::d".
        QTest::newRow("colons and blanks") << "Secret1" << "a b:c::d" << "a b:c::d" << done << "a b:c::d";
        QTest::newRow("leading blank kept") << "Secret1" << " pw " << " pw " << done << " pw ";
        QTest::newRow("slash refused") << "Secret1" << "a/b" << "a/b" << passwordMessage << "Secret1";
        QTest::newRow("quote refused") << "Secret1" << "it's" << "it's" << passwordMessage << "Secret1";
        // Both new password fields cut the 40 typed characters to 31, so they still match and the
        // shortened password is stored without a complaint.
        QTest::newRow("typing stops at 31") << "Secret1" << QString(40, 'z') << QString(40, 'z') << done
                                            << QString(31, 'z');
    }
    void changePassword()
    {
        QFETCH(QString, oldPassword);
        QFETCH(QString, newPassword);
        QFETCH(QString, confirmation);
        QFETCH(QString, boxText);
        QFETCH(QString, stored);

        insertRaw(QStringLiteral("dave"), QStringLiteral("dave:Secret1"), 2);
        Globa::sysParam.sys5 = QStringLiteral("dave");
        Globa::SaveGlobaToFile();
        // Taken after the save, so the later comparison reveals any change the dialog makes to the
        // file's content.
        const QByteArray paramBefore = vtest::fileHash(Globa::paramPath);

        vtest::BoxRecorder boxes;
        UserPwdChangeDialog dialog(nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Modify Password"));
        QCOMPARE(dialog.size(), QSize(331, 170));
        dialog.setUserId(storedUser(QStringLiteral("dave")).rowid);
        type(&dialog, "le_oldpsw", oldPassword);
        type(&dialog, "le_newpsw", newPassword);
        type(&dialog, "le_newpswconfirm", confirmation);
        vtest::click(&dialog, "pbn_ok");

        QCOMPARE(boxes.boxes().size(), 1);
        QCOMPARE(boxes.boxes().at(0).title, PRODUCT_NAME);
        QCOMPARE(boxes.boxes().at(0).text, boxText);
        // The outcome is derived from the expected text, so this literal must stay equal to the
        // success message in changePassword_data().
        const bool accepted = boxText == QLatin1String("Modify password successed.");
        QCOMPARE(boxes.boxes().at(0).icon, accepted ? QMessageBox::Information : QMessageBox::Critical);
        QCOMPARE(dialog.result(), int(accepted ? QDialog::Accepted : QDialog::Rejected));
        if (boxText == passwordMessage)
            QCOMPARE(dialog.focusWidget()->objectName(), QStringLiteral("le_newpsw"));
        // For the refused rows the stored column repeats "Secret1", which makes this a check that
        // the row was left unchanged.
        QCOMPARE(storedUser(QStringLiteral("dave")).credential, QStringLiteral("dave:") + stored);
        // Automatic-login settings and the settings file are not touched.
        QCOMPARE(vtest::fileHash(Globa::paramPath), paramBefore);
        QCOMPARE(Globa::sysParam.sys5, QStringLiteral("dave"));
    }

    void changePasswordEdgeRows_data()
    {
        QTest::addColumn<int>("userId"); // 0: the row below
        QTest::addColumn<QString>("credential");
        QTest::addColumn<bool>("wrongOldBox");

        // The old password typed later is right for this credential, so the refusal can only come
        // from the missing id. It is silent: no box, and the dialog is not accepted.
        QTest::newRow("user id never set") << -1 << "eve:pw" << false;
        QTest::newRow("no such row") << 999 << "eve:pw" << false;
        QTest::newRow("stored text without colon") << 0 << "evepw" << true;
        // The part after the colon matches the typed "pw", yet the change is refused, so the
        // account part of the stored text has to match the row's name too.
        QTest::newRow("stored account differs") << 0 << "mallory:pw" << true;
    }
    void changePasswordEdgeRows()
    {
        QFETCH(int, userId);
        QFETCH(QString, credential);
        QFETCH(bool, wrongOldBox);

        insertRaw(QStringLiteral("eve"), credential, 1);
        vtest::BoxRecorder boxes;
        UserPwdChangeDialog dialog(nullptr);
        // -1 skips setUserId() altogether, 0 is replaced by the rowid of the row just inserted,
        // and any other value such as 999 is passed on as it is.
        if (userId != -1)
            dialog.setUserId(userId == 0 ? storedUser(QStringLiteral("eve")).rowid : userId);
        type(&dialog, "le_oldpsw", QStringLiteral("pw"));
        type(&dialog, "le_newpsw", QStringLiteral("x"));
        type(&dialog, "le_newpswconfirm", QStringLiteral("x"));
        vtest::click(&dialog, "pbn_ok");
        QCOMPARE(boxes.boxes().size(), wrongOldBox ? 1 : 0);
        if (wrongOldBox)
            QCOMPARE(boxes.boxes().at(0).text, QStringLiteral("The old password you typed is not correct!"));
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(storedUser(QStringLiteral("eve")).credential, credential);
    }

    void changePasswordFromManager()
    {
        insertRaw(QStringLiteral("frank"), QStringLiteral("frank:old"), 1);
        insertRaw(QStringLiteral("o'hara"), QStringLiteral("o'hara:old"), 1);
        vtest::BoxRecorder boxes;
        UserManagerDialog manager(nullptr);

        // Nothing selected: no dialog.
        {
            // Clears the current cell explicitly, so the test does not depend on what the manager
            // selects when it opens.
            manager.findChild<QTableWidget *>(QStringLiteral("tablew_userlist"))->setCurrentCell(-1, -1);
            vtest::ModalDriver<UserPwdChangeDialog> none([](UserPwdChangeDialog *) {});
            vtest::click(&manager, "pbn_changepsw");
            QVERIFY(!none.driven);
        }

        // The administrator still needs the account's old password.
        for (const QString &name : {QStringLiteral("frank"), QStringLiteral("o'hara")}) {
            // Drops the boxes of the previous account, so that the count of one below refers to
            // this account's wrong attempt alone.
            boxes.clear();
            selectAccount(manager, name);
            const auto answer = [](const QString &oldPassword) {
                // The old password is captured by value, because the returned function runs later,
                // when the parameter of the outer call no longer exists.
                return [oldPassword](UserPwdChangeDialog *d) {
                    type(d, "le_oldpsw", oldPassword);
                    type(d, "le_newpsw", QStringLiteral("new1"));
                    type(d, "le_newpswconfirm", QStringLiteral("new1"));
                    vtest::click(d, "pbn_ok");
                };
            };
            {
                vtest::ModalDriver<UserPwdChangeDialog> wrong(answer(QStringLiteral("guess")));
                vtest::click(&manager, "pbn_changepsw");
                QVERIFY(wrong.driven);
            }
            QCOMPARE(boxes.boxes().size(), 1);
            QCOMPARE(boxes.boxes().at(0).text, QStringLiteral("The old password you typed is not correct!"));
            {
                vtest::ModalDriver<UserPwdChangeDialog> right(answer(QStringLiteral("old")));
                vtest::click(&manager, "pbn_changepsw");
                QVERIFY(right.driven);
            }
            // Reaching the new password after the failed guess also shows that the refusal left
            // the account usable. The quoted name must end up in its own row just like the plain
            // one.
            QCOMPARE(storedUser(name).credential, name + QStringLiteral(":new1"));
        }
        // Changing other accounts must leave the administrator's own row as it was installed.
        QCOMPARE(storedUser(QStringLiteral("admin")).credential, QStringLiteral("admin:jzjsh"));
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the moc output has to be included below it, where
// the class is already defined.
VARDELLO_TEST_MAIN(TestUserAccounts)
#include "tst_useraccounts.moc"
