// The login dialog: its form, every result of the credential check, automatic login, and the buttons.

#include "boxtest.h"
#include "core/state/globa.h"
#include "core/state/mydatabase.h"
#include "dialogs/logindialog.h"
#include "storetest.h"
#include "testsupport.h"
#include "zqutil/mycrypt.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTranslator>

#include <memory>

using vtest::child;

namespace {

// Shown for an unknown account, an unusable stored text, a differing stored account and a wrong
// password alike; only the return code tells them apart.
const QString wrongText = QStringLiteral("Account or password wrong!");

// Reads the settings file through its own QSettings, so a test sees what was saved and not the
// values held in Globa::sysParam.
QVariant iniValue(const QString &key)
{
    QSettings ini(Globa::paramPath, QSettings::IniFormat);
    return ini.value(key);
}

// The account is bound as a parameter, so the quote in "qu'ote" needs no escaping. The rowid is
// what a successful login puts into Globa::curUserId.
int rowIdOf(const QString &account)
{
    MyDatabase db(Globa::userDbPath);
    QString id;
    db.getScalar(QStringLiteral("SELECT rowid FROM Users WHERE name=?;"), id, {account});
    return id.toInt();
}

} // namespace

class TestLogin : public QObject
{
    Q_OBJECT

    std::unique_ptr<Globa> globa;

    // Stores the password text exactly as given, so callers can insert a sealed text or a
    // deliberately unusable one. A failing QVERIFY leaves only this helper; the calling function
    // carries on and the test framework records the failure.
    static void addUser(const QString &name, const QString &storedPsw, int power)
    {
        MyDatabase db(Globa::userDbPath);
        QVERIFY(db.exeSQL(QStringLiteral("INSERT INTO Users(name,psw,power) VALUES(?,?,?);"),
                          {name, storedPsw, power}) == 1);
    }
    // The second and third arguments have to match the Decrypt calls in checkLogin and
    // loginButton, which read back what the dialog sealed.
    static QString sealed(const QString &plain) { return MyCrypt::Encrypt(plain, QString(), 1); }

    // A login leaves its user and credentials in static members of Globa. Tests that expect
    // curUserId -1 or an empty user name hold only if these are reset first.
    static void resetUser()
    {
        Globa::initSelection();
        Globa::sysParam = SysParam();
    }

private slots:
    // The paths are set first because addUser opens Globa::userDbPath, and the Globa object is
    // created before any row is inserted. The "admin" account is not inserted here, yet many rows
    // log in with it, so it has to exist in the database by then.
    void initTestCase()
    {
        Q_INIT_RESOURCE(vardello);
        Q_INIT_RESOURCE(vardello_lang);
        Globa::initPaths();
        globa = std::make_unique<Globa>();
        // The sealed text holds account and password joined by a colon, and the power is a
        // separate column. "reader:r1" with power 1 is thus a user who logs in with "r1" and may
        // only read.
        addUser(QStringLiteral("reader"), sealed(QStringLiteral("reader:r1")), 1);
        addUser(QStringLiteral("writer"), sealed(QStringLiteral("writer:w2")), 2);
        // The powers 0 and -1 carry correct credentials, so these logins can fail on authority
        // alone.
        addUser(QStringLiteral("zero"), sealed(QStringLiteral("zero:z0")), 0);
        addUser(QStringLiteral("minus"), sealed(QStringLiteral("minus:m1")), -1);
        // These three break the stored text in different ways: one has no colon, one names another
        // account, and one was not sealed at all.
        addUser(QStringLiteral("nocolon"), sealed(QStringLiteral("nocolonpass")), 3);
        addUser(QStringLiteral("alias"), sealed(QStringLiteral("someone:pw")), 3);
        addUser(QStringLiteral("garbage"), QStringLiteral("not a sealed text"), 3);
        // The text is split at its first colon: "colon:pa:ss" gives the account "colon" and the
        // password "pa:ss".
        addUser(QStringLiteral("colon"), sealed(QStringLiteral("colon:pa:ss")), 3);
        addUser(QStringLiteral("qu'ote"), sealed(QStringLiteral("qu'ote:q")), 2);
    }

    // Runs before each data row as well, so no row sees the login of the one before it.
    void init() { resetUser(); }

    void form()
    {
        LoginDialog dlg;
        QCOMPARE(dlg.objectName(), QStringLiteral("LoginDialog"));
        QCOMPARE(dlg.size(), QSize(444, 218));
        // Minimum and maximum equal the size, which keeps the dialog from being resized.
        QCOMPARE(dlg.minimumSize(), QSize(444, 218));
        QCOMPARE(dlg.maximumSize(), QSize(444, 218));
        // The three trailing blanks belong to the title and must survive edits to the form.
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Vardello   "));
        // Qt adds the title and system-menu hints a close button needs; nothing else may come in.
        QCOMPARE(dlg.windowFlags() & ~Qt::WindowType_Mask & ~(Qt::WindowTitleHint | Qt::WindowSystemMenuHint),
                 Qt::WindowFlags(Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint));

        const struct {
            const char *name;
            QRect geometry;
        } widgets[] = {
            {"label_3", {10, 10, 411, 31}},     {"label_5", {30, 50, 101, 101}},
            {"line", {140, 50, 20, 101}},       {"label", {163, 50, 61, 21}},
            {"label_2", {163, 80, 61, 21}},     {"le_account", {240, 50, 181, 21}},
            {"le_psw", {240, 80, 181, 21}},     {"cb_autologin", {240, 110, 121, 21}},
            {"pbn_login", {240, 140, 81, 31}},  {"pbn_exit", {340, 140, 81, 31}},
        };
        // Widgets are looked up by object name, so renaming one in the form breaks this table as
        // well as the lookups in the other tests.
        for (const auto &w : widgets)
            QCOMPARE(child<QWidget>(&dlg, w.name)->geometry(), w.geometry);

        auto *title = child<QLabel>(&dlg, "label_3");
        QCOMPARE(title->text(), QStringLiteral("Welcome To Use Vardello"));
        QVERIFY(title->font().bold());
        QCOMPARE(title->font().pointSize(), 10);
        // Only the position bits are compared, since a label's alignment can carry further flags.
        QCOMPARE(title->alignment() & (Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask),
                 Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        auto *logo = child<QLabel>(&dlg, "label_5");
        // ReturnByValue picks the overload that returns a pixmap; the older one without an
        // argument returns a pointer.
        QVERIFY(!logo->pixmap(Qt::ReturnByValue).isNull());
        QVERIFY(logo->hasScaledContents());
        QCOMPARE(logo->alignment(), Qt::Alignment(Qt::AlignCenter));
        auto *line = child<QFrame>(&dlg, "line");
        QCOMPARE(line->frameShape(), QFrame::VLine);
        QCOMPARE(line->frameShadow(), QFrame::Sunken);
        for (const char *name : {"label", "label_2"}) {
            auto *l = child<QLabel>(&dlg, name);
            QVERIFY(l->font().bold());
            QVERIFY(l->alignment() & Qt::AlignRight);
        }
        QCOMPARE(child<QLabel>(&dlg, "label")->text(), QStringLiteral("Account"));
        QCOMPARE(child<QLabel>(&dlg, "label_2")->text(), QStringLiteral("Password"));

        auto *account = child<QLineEdit>(&dlg, "le_account");
        auto *psw = child<QLineEdit>(&dlg, "le_psw");
        QVERIFY(account->text().isEmpty());
        QVERIFY(psw->text().isEmpty());
        QCOMPARE(account->contextMenuPolicy(), Qt::NoContextMenu);
        QCOMPARE(psw->contextMenuPolicy(), Qt::NoContextMenu);
        QCOMPARE(psw->echoMode(), QLineEdit::Password);
        QCOMPARE(psw->maxLength(), 31);
        // Forty typed characters end up as 31, so the limit applies to real key input. It is also
        // the longest text InputLimit::isValidText accepts.
        QTest::keyClicks(psw, QString(40, QLatin1Char('p')));
        QCOMPARE(psw->text().size(), 31);

        QCOMPARE(child<QCheckBox>(&dlg, "cb_autologin")->text(), QStringLiteral("Automatic login"));
        QVERIFY(!child<QCheckBox>(&dlg, "cb_autologin")->isChecked());
        QCOMPARE(child<QPushButton>(&dlg, "pbn_login")->text(), QStringLiteral("Login"));
        QCOMPARE(child<QPushButton>(&dlg, "pbn_exit")->text(), QStringLiteral("Exit"));

        QStringList order;
        QWidget *w = account;
        // The focus chain is a ring that also contains labels and the dialog itself. The walk
        // starts at the account field, notes only widgets reachable by Tab and stops when it is
        // back at the start, so order holds the Tab sequence.
        do {
            if (w->focusPolicy() & Qt::TabFocus)
                order << w->objectName();
            w = w->nextInFocusChain();
        } while (w != account);
        QCOMPARE(order, QStringList({QStringLiteral("le_account"), QStringLiteral("le_psw"),
                                     QStringLiteral("cb_autologin"), QStringLiteral("pbn_login"),
                                     QStringLiteral("pbn_exit")}));
    }

    // The codes follow the stage that failed: 3 no such account, 4 stored text unreadable or
    // without a colon, 5 stored account differs or no authority, 6 wrong password, and 0 for
    // success. Code 2, a failed query, has its own test.
    void checkLogin_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("boxText");
        QTest::newRow("default administrator") << "admin" << "jzjsh" << 0 << QString();
        QTest::newRow("read only") << "reader" << "r1" << 0 << QString();
        QTest::newRow("read write") << "writer" << "w2" << 0 << QString();
        QTest::newRow("password holding a colon") << "colon" << "pa:ss" << 0 << QString();
        QTest::newRow("stored account with a quote") << "qu'ote" << "q" << 0 << QString();
        QTest::newRow("wrong password") << "admin" << "jzjsh2" << 6 << wrongText;
        QTest::newRow("password case") << "admin" << "JZJSH" << 6 << wrongText;
        QTest::newRow("empty password") << "admin" << "" << 6 << wrongText;
        QTest::newRow("unknown account") << "nobody" << "x" << 3 << wrongText;
        // Accounts are compared with case, so "Admin" is unknown and gives 3 rather than a
        // password error.
        QTest::newRow("account case") << "Admin" << "jzjsh" << 3 << wrongText;
        QTest::newRow("account with a quote") << "o'neil" << "x" << 3 << wrongText;
        // The whole text is taken as a name and matches no row, so the result is the same as for
        // any unknown account.
        QTest::newRow("statement text as account") << "admin' OR '1'='1" << "jzjsh" << 3 << wrongText;
        QTest::newRow("stored text without colon") << "nocolon" << "nocolonpass" << 4 << wrongText;
        QTest::newRow("unreadable stored text") << "garbage" << "x" << 4 << wrongText;
        // The password "pw" is the stored one, but the sealed text names "someone", so the row was
        // not made for this account and gives 5.
        QTest::newRow("stored account differs") << "alias" << "pw" << 5 << wrongText;
        QTest::newRow("power 0") << "zero" << "z0" << 5 << QStringLiteral("You have none authority");
        QTest::newRow("negative power") << "minus" << "m1" << 5 << QStringLiteral("You have none authority");
        // Gives 6 and not 5: the password is checked before the power, so the missing authority is
        // reported only to someone who knows the password.
        QTest::newRow("power 0, wrong password") << "zero" << "zz" << 6 << wrongText;
    }
    void checkLogin()
    {
        QFETCH(QString, account);
        QFETCH(QString, password);
        QFETCH(int, code);
        QFETCH(QString, boxText);
        vtest::BoxRecorder boxes;
        LoginDialog dlg;
        QCOMPARE(dlg.checkLogin(account, password), code);
        if (boxText.isEmpty()) {
            QVERIFY(boxes.boxes().isEmpty());
        } else {
            QCOMPARE(boxes.boxes().size(), 1);
            const vtest::SeenBox &box = boxes.boxes().first();
            QCOMPARE(box.icon, QMessageBox::Critical);
            QCOMPARE(box.title, QStringLiteral("Vardello"));
            QCOMPARE(box.text, boxText);
            QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
            QCOMPARE(box.defaultButton, int(QMessageBox::NoButton));
        }
        // A refused login must leave no trace in the shared state. The expected values are those
        // set by init() before the row.
        if (code != 0) {
            QCOMPARE(Globa::curUserId, -1);
            QVERIFY(Globa::curUserName.isEmpty());
            QVERIFY(Globa::sysParam.sys5.isEmpty());
            return;
        }
        QCOMPARE(Globa::curUserName, account);
        QCOMPARE(Globa::curUserId, rowIdOf(account));
        // The range is checked first because the next line uses the power as an index into
        // authorityNames.
        QVERIFY(Globa::curUserPower >= 1 && Globa::curUserPower <= 3);
        QCOMPARE(Globa::curUserAuthority, Globa::authorityNames.at(Globa::curUserPower));
        QCOMPARE(Globa::sysParam.sys5, account);
        // sys5 and sys6 keep account and password for a later automatic login. The password is
        // sealed on its own here, without the "account:" prefix used in the Users table.
        QCOMPARE(MyCrypt::Decrypt(Globa::sysParam.sys6, QString(), 1), password);
    }

    void authorityNames()
    {
        // Saving first gives the hash below a file that matches the current settings.
        Globa::SaveGlobaToFile();
        const QByteArray iniBefore = vtest::fileHash(Globa::paramPath);
        LoginDialog dlg;
        const struct {
            const char *account, *password;
            int power;
            const char *authority;
        } users[] = {{"reader", "r1", 1, "ReadOnly"}, {"writer", "w2", 2, "ReadWrite"}, {"admin", "jzjsh", 3, "Administrator"}};
        // One dialog checks three users in a row, so each success has to replace the power and
        // authority of the user before.
        for (const auto &u : users) {
            QCOMPARE(dlg.checkLogin(QLatin1String(u.account), QLatin1String(u.password)), 0);
            QCOMPARE(Globa::curUserPower, u.power);
            QCOMPARE(Globa::curUserAuthority, QLatin1String(u.authority));
        }
        // The check itself does not write "param.ini".
        QCOMPARE(vtest::fileHash(Globa::paramPath), iniBefore);
    }

    // A user database that cannot answer gives 2 and no box, also for the automatic login.
    void failedQuery()
    {
        const QString saved = Globa::userDbPath;
        const QString broken = vtest::tempRoot() + QStringLiteral("/no-users.db");
        {
            // The block closes this connection before the dialog opens the same file. The database
            // is valid but has no Users table, so the query itself fails instead of finding no
            // row.
            MyDatabase db(broken);
            db.exeSQL(QStringLiteral("CREATE TABLE Other(x INTEGER);"));
        }
        Globa::userDbPath = broken;
        vtest::BoxRecorder boxes;
        LoginDialog dlg;
        const int code = dlg.checkLogin(QStringLiteral("admin"), QStringLiteral("jzjsh"));
        // Automatic login is switched on in memory only after the direct check, with credentials
        // that would be right in the real database.
        Globa::sysParam.sys4 = 1;
        Globa::sysParam.sys5 = QStringLiteral("admin");
        Globa::sysParam.sys6 = sealed(QStringLiteral("jzjsh"));
        // Here 2 would mean that automatic login is off, so the failed query comes back as 1 like
        // other failures.
        const int autoCode = dlg.autoLogin();
        // Restored before the first comparison: a failing QCOMPARE returns at once, and later
        // tests would then run against the broken database.
        Globa::userDbPath = saved;
        QCOMPARE(code, 2);
        QCOMPARE(autoCode, 1);
        QVERIFY(boxes.boxes().isEmpty());
        // Even a database that could not answer switches automatic login off in the file.
        QCOMPARE(iniValue(QStringLiteral("sys4")).toInt(), 0);
    }

    // The codes differ from those of checkLogin: 0 logged in, 1 tried and failed, 2 not switched
    // on.
    void autoLogin_data()
    {
        QTest::addColumn<int>("sys4");
        QTest::addColumn<QString>("sys5");
        QTest::addColumn<QString>("sys6");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("boxText");
        const QString none = QStringLiteral("You have none authority");
        QTest::newRow("off") << 0 << "admin" << sealed(QStringLiteral("jzjsh")) << 2 << QString();
        // Only the value 1 switches it on. A 2 is treated as off and is left in the file
        // unchanged, which the default branch of the test checks.
        QTest::newRow("other value is off") << 2 << "admin" << sealed(QStringLiteral("jzjsh")) << 2 << QString();
        QTest::newRow("stored credentials match") << 1 << "admin" << sealed(QStringLiteral("jzjsh")) << 0 << QString();
        QTest::newRow("password changed since") << 1 << "admin" << sealed(QStringLiteral("old")) << 1 << wrongText;
        QTest::newRow("account gone") << 1 << "ghost" << sealed(QStringLiteral("jzjsh")) << 1 << wrongText;
        // The stored password cannot be unsealed, and the user sees the same message as for a
        // wrong one.
        QTest::newRow("stored password unreadable") << 1 << "admin" << "tampered" << 1 << wrongText;
        QTest::newRow("no authority any more") << 1 << "zero" << sealed(QStringLiteral("z0")) << 1 << none;
    }
    void autoLogin()
    {
        QFETCH(int, sys4);
        QFETCH(QString, sys5);
        QFETCH(QString, sys6);
        QFETCH(int, code);
        QFETCH(QString, boxText);
        Globa::sysParam.sys4 = sys4;
        Globa::sysParam.sys5 = sys5;
        Globa::sysParam.sys6 = sys6;
        // The file has to hold the row's values beforehand, otherwise the later reads could not
        // tell a changed sys4 from one that was never saved.
        Globa::SaveGlobaToFile();
        vtest::BoxRecorder boxes;
        LoginDialog dlg;
        QCOMPARE(dlg.autoLogin(), code);
        QCOMPARE(boxes.boxes().size(), boxText.isEmpty() ? 0 : 1);
        if (!boxText.isEmpty())
            QCOMPARE(boxes.boxes().first().text, boxText);
        auto *tick = child<QCheckBox>(&dlg, "cb_autologin");
        switch (code) {
        case 0:
            // The dialog is accepted without having been shown, so a caller can go by the return
            // code and need not run it.
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
            QVERIFY(tick->isChecked());
            QCOMPARE(Globa::curUserName, sys5);
            QCOMPARE(iniValue(QStringLiteral("sys4")).toInt(), 1);
            break;
        case 1:
            // Switched off, in memory and in the file, and the dialog opens unticked.
            QCOMPARE(dlg.result(), int(QDialog::Rejected));
            QVERIFY(!tick->isChecked());
            QCOMPARE(Globa::sysParam.sys4, 0);
            QCOMPARE(iniValue(QStringLiteral("sys4")).toInt(), 0);
            // Only the switch is cleared; the account name remains in the file.
            QCOMPARE(iniValue(QStringLiteral("sys5")).toString(), sys5);
            break;
        default:
            QVERIFY(!tick->isChecked());
            QCOMPARE(iniValue(QStringLiteral("sys4")).toInt(), sys4);
            QVERIFY(Globa::curUserName.isEmpty());
        }
    }

    // The tick matters only together with a successful login: the rows that are ticked but refused
    // expect the file to stay as it was.
    void loginButton_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("tick");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("boxText");
        // Both inputs are trimmed, so "  admin \t" logs in as "admin" and " jzjsh  " as "jzjsh".
        QTest::newRow("blanks around both, ticked") << "  admin \t" << " jzjsh  " << true << true << QString();
        QTest::newRow("not ticked") << "admin" << "jzjsh" << false << true << QString();
        QTest::newRow("wrong password") << "admin" << "nope" << true << false << wrongText;
        QTest::newRow("no account") << "" << "jzjsh" << false << false << QStringLiteral("Please input account!");
        // An account of blanks is empty after trimming and is refused with the same request for
        // input as a missing one.
        QTest::newRow("blank account") << "   " << "jzjsh" << true << false << QStringLiteral("Please input account!");
        QTest::newRow("no authority") << "zero" << "z0" << true << false << QStringLiteral("You have none authority");
    }
    void loginButton()
    {
        QFETCH(QString, account);
        QFETCH(QString, password);
        QFETCH(bool, tick);
        QFETCH(bool, accepted);
        QFETCH(QString, boxText);
        Globa::SaveGlobaToFile();
        // The hash is taken before the dialog exists, so a write during its construction would
        // also be noticed.
        const QByteArray iniBefore = vtest::fileHash(Globa::paramPath);

        vtest::BoxRecorder boxes;
        LoginDialog dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // Set directly, because a typed Tab, which one row contains, would move the focus instead
        // of entering the field.
        child<QLineEdit>(&dlg, "le_account")->setText(account);
        QTest::keyClicks(child<QLineEdit>(&dlg, "le_psw"), password);
        child<QCheckBox>(&dlg, "cb_autologin")->setChecked(tick);
        QTest::mouseClick(child<QPushButton>(&dlg, "pbn_login"), Qt::LeftButton);

        QCOMPARE(dlg.result() == QDialog::Accepted, accepted);
        // A dialog that has not finished reports Rejected too, so only its visibility shows that a
        // refused login keeps it open for another try.
        QCOMPARE(dlg.isVisible(), !accepted);
        if (boxText.isEmpty()) {
            QVERIFY(boxes.boxes().isEmpty());
        } else {
            QCOMPARE(boxes.boxes().size(), 1);
            QCOMPARE(boxes.boxes().first().text, boxText);
            QCOMPARE(boxes.boxes().first().title, QStringLiteral("Vardello"));
        }
        if (accepted && tick) {
            // Written at once, so the next start logs in by itself.
            QCOMPARE(iniValue(QStringLiteral("sys4")).toInt(), 1);
            QCOMPARE(iniValue(QStringLiteral("sys5")).toString(), account.trimmed());
            QCOMPARE(MyCrypt::Decrypt(iniValue(QStringLiteral("sys6")).toString(), QString(), 1), password.trimmed());
        } else {
            // Covers the refused logins and the accepted one without a tick: in both cases the
            // file stays the same byte for byte.
            QCOMPARE(vtest::fileHash(Globa::paramPath), iniBefore);
        }
    }

    void exitButton()
    {
        vtest::BoxRecorder boxes;
        LoginDialog dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // Valid credentials are entered on purpose: the empty user name at the end then proves
        // that Exit did not attempt a login.
        child<QLineEdit>(&dlg, "le_account")->setText(QStringLiteral("admin"));
        child<QLineEdit>(&dlg, "le_psw")->setText(QStringLiteral("jzjsh"));
        QTest::mouseClick(child<QPushButton>(&dlg, "pbn_exit"), Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        // Rejected is also the initial result, so this check is what shows that the button closed
        // the dialog.
        QVERIFY(!dlg.isVisible());
        QVERIFY(boxes.boxes().isEmpty());
        QVERIFY(Globa::curUserName.isEmpty());
    }

    // Both translations load from the resources and reach the dialog's texts.
    void translations_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("wrong");
        QTest::newRow("simplified") << ":/language/lang_cn.qm" << QStringLiteral("登录") << QStringLiteral("账号或密码错误！");
        QTest::newRow("traditional") << ":/language/lang_cn_tw.qm" << QStringLiteral("登入") << QStringLiteral("帳號或密碼錯誤！");
    }
    void translations()
    {
        QFETCH(QString, file);
        QFETCH(QString, login);
        QFETCH(QString, wrong);
        QTranslator translator;
        QVERIFY(translator.load(file));
        // Installed before the dialog is built, so that the texts set during construction are
        // already looked up in it. The translator lives on the stack and leaves the application
        // when the function ends.
        QVERIFY(QCoreApplication::installTranslator(&translator));
        vtest::BoxRecorder boxes;
        LoginDialog dlg;
        QCOMPARE(child<QPushButton>(&dlg, "pbn_login")->text(), login);
        // The wrong password is there to bring up a message box, whose text is looked up at the
        // time of the call and not when the form is built.
        dlg.checkLogin(QStringLiteral("admin"), QStringLiteral("bad"));
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(boxes.boxes().size(), 1);
        QCOMPARE(boxes.boxes().first().text, wrong);
        // The window title is the same under both translations, trailing blanks included.
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Vardello   "));
    }
};

VARDELLO_TEST_MAIN(TestLogin)
#include "tst_login.moc"
