// SendEmail and emailThread against a real SMTP server on loopback (tools/smtpserver), each stored
// message read back with Python's email package.

#include "mailtestkit.h"
#include "sendertestkit.h"

#include "logrecorder.h"
#include "notify/emailthread.h"
#include "notify/logwriterthread.h"
#include "notify/sendemail.h"
#include "smtp/emailaddress.h"
#include "smtp/smtpclient.h"
#include "sqlitetool.h"
#include "storetest.h"
#include "testsupport.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QtTest>

#include <memory>

using smtptest::SmtpTestServer;
using namespace mailtest;

namespace {

enum { Nothing = -1 }; // no server listening; other values are SmtpTestServer::Mode

// failures matches these by substring and case, so none may be contained in another or one log
// line would count twice. "Mail sending failed: Connection Failed." counts once, because the colon
// keeps it from matching the third entry.
const QStringList kFailureTexts = {"Connection Failed.", "Authentification Failed.", "Mail sending failed.",
                                   "Email configuration fault.", "Receiver email address is NULL"};

ALARMTASK task(int eventId, const QString &ip = QStringLiteral("192.168.1.20"),
               const QString &name = QStringLiteral("UPS-A"))
{
    return smstest::task(eventId, ip, name);
}

// Info lines of this Part's failure texts.
QStringList failures(const vtest::LogRecorder &log)
{
    // Returns the bare texts in log order, so a test can compare the whole list: an empty list
    // means no failure was logged, and a list of one also rules out a second failure line.
    QStringList out;
    for (const QString &line : log.lines())
        for (const QString &text : kFailureTexts)
            if (line.contains(text))
                out << text;
    return out;
}

// Limits how long a case against a silent or stalled server can take. The limits are set on the
// client of this one sender, so each new SendEmail needs its own call before it sends.
void shortTimeouts(SendEmail &mail)
{
    mail.smtpClient()->setConnectTimeout(2000);
    mail.smtpClient()->setExchangeTimeout(5000);
}

} // namespace

// A sending case puts the server into a mode, writes the global settings, sends through SendEmail
// or emailThread, and then compares what was logged, what was relayed and what the server stored.
// The server object, its spool and Globa::emailSetting are shared by all cases, so a case that
// sends sets them up again first and does not build on the case before it.
class TstEmail : public QObject
{
    Q_OBJECT

    QString m_folder;
    // Exists from initTestCase to cleanupTestCase. The helpers below dereference it without a
    // check.
    std::unique_ptr<SmtpTestServer> m_server;
    // Supplies the port for cases in which no server runs, where the connection attempt has to
    // fail.
    smtptest::RefusingPort m_refusing;

    // Stopping comes before clearing, so the previous server cannot store a mail in the emptied
    // spool. For Nothing the server stays stopped and the spool stays empty, which is why such
    // cases can still expect messages() to count 0.
    bool startServer(int mode)
    {
        m_server->stop();
        m_server->clearSpool();
        if (mode == Nothing)
            return true;
        return m_server->start(static_cast<SmtpTestServer::Mode>(mode));
    }
    // Depends on the state startServer left behind, so it has to be read after that call.
    quint16 port() const { return m_server->running() ? m_server->port() : m_refusing.port(); }

    // Whether every login and every stored mail went over TLS; the server offering STARTTLS means it must
    // have, ticked box or not.
    void checkTls(bool expected)
    {
        // Passes when nothing was stored and nobody logged in, so callers check the message count
        // separately. QVERIFY2 leaves just this helper on failure; the caller has to look at
        // currentTestFailed to stop as well.
        for (const QString &eml : m_server->messages())
            QVERIFY2(readMail(eml)["tls"].toBool() == expected, qPrintable(eml));
        for (const QJsonValue &l : m_server->logins())
            QVERIFY2(l.toObject()["tls"].toBool() == expected, "a login went in clear");
    }

private slots:
    void initTestCase()
    {
        registerAlarmTaskType();
        Globa::initAlarmNames();
        // The cases below rely on this size: composedTexts_data takes entries 0, 2 and 3 with
        // at(), and uses 77 as an id past the last index, 44.
        QCOMPARE(Globa::alarmNames.size(), 45);
        m_folder = vtest::tempRoot() + "/smtp";
        m_server = std::make_unique<SmtpTestServer>(m_folder);
        m_server->setAccount(kUser, kPassword);
        QVERIFY(m_server->makeCertificates());
        // The client takes its trusted authority from this variable, so the certificates must
        // exist first. Without it, a connection with the TLS box ticked is refused, as
        // untrustedCertificate shows.
        qputenv(SmtpClient::caFileVariable(), m_server->caFile().toLocal8Bit());
    }

    void cleanupTestCase() { m_server.reset(); }

    void parseAddress_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("name");
        QTest::newRow("bare") << "ops@example.test" << "ops@example.test" << "";
        QTest::newRow("name keeps its blank") << "Ops Desk <ops@example.test>" << "ops@example.test" << "Ops Desk ";
        QTest::newRow("brackets only") << "<ops@example.test>" << "ops@example.test" << "";
        QTest::newRow("no closing bracket") << "Ops <ops@example.test" << "ops@example.test" << "Ops ";
        QTest::newRow("empty brackets") << "<>" << "" << "";
        QTest::newRow("closing before opening") << "a>b <c@d.test" << "c@d.test" << "a>b ";
        QTest::newRow("text after the brackets dropped") << "X <x@d.test> tail" << "x@d.test" << "X ";
    }
    void parseAddress()
    {
        QFETCH(QString, text);
        // The parser returns a bare pointer that the caller has to delete.
        std::unique_ptr<EmailAddress> a(SendEmail::parseEmailAddress(text));
        QFETCH(QString, address);
        QFETCH(QString, name);
        QCOMPARE(a->getAddress(), address);
        QCOMPARE(a->getName(), name);
    }

    void composedTexts_data()
    {
        QTest::addColumn<int>("eventId");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("body");
        // An id from 200 up means that alarm id minus 200 has cleared: 203 takes name 3 and 200
        // takes name 0, both with the cancel wording. An id below that is a raised alarm and
        // indexes the names directly.
        const QString a2 = Globa::alarmNames.at(2), a3 = Globa::alarmNames.at(3), a0 = Globa::alarmNames.at(0);
        QTest::newRow("raised, named") << 2 << "UPS-A"
                                       << "Hi,<br />System alarm detected.<br />  at 192.168.1.20 <br />  [UPS-A]Alarm Describe: " + a2 + ".";
        QTest::newRow("203 cleared") << 203 << "UPS-A"
                                     << "Hi,<br />System alarm cancel.<br />  at 192.168.1.20 <br />  [UPS-A]Alarm Describe: " + a3 + ".";
        QTest::newRow("200 cleared code 0") << 200 << ""
                                            << "Hi,<br />System alarm cancel.<br />  at 192.168.1.20 <br />  Alarm Describe: " + a0 + ".";
        // The bracketed name is left out when it is empty or merely repeats the address.
        QTest::newRow("name equals ip") << 2 << "192.168.1.20"
                                        << "Hi,<br />System alarm detected.<br />  at 192.168.1.20 <br />  Alarm Describe: " + a2 + ".";
        // The body is HTML, so the device name is escaped before it goes in; the line breaks of
        // the template itself stay as markup.
        QTest::newRow("markup in the name") << 2 << "<b>\"x\"&</b>"
                                            << "Hi,<br />System alarm detected.<br />  at 192.168.1.20 <br />  [&lt;b&gt;&quot;x&quot;&amp;&lt;/b&gt;]Alarm Describe: " + a2 + ".";
        // 77 has no entry among the 45 names. The mail is still composed, with an empty
        // description before the full stop.
        QTest::newRow("id without a name") << 77 << "UPS-A"
                                           << "Hi,<br />System alarm detected.<br />  at 192.168.1.20 <br />  [UPS-A]Alarm Describe: .";
    }
    void composedTexts()
    {
        QFETCH(int, eventId);
        QFETCH(QString, name);
        QFETCH(QString, body);
        QCOMPARE(SendEmail::alarmBody(task(eventId, "192.168.1.20", name)), body);
        // The subject does not depend on the kind of event: 203 gives "alarm detected" just as 2
        // does, although its body speaks of a cancel.
        QCOMPARE(SendEmail::alarmSubject(task(eventId)), QStringLiteral("Device [192.168.1.20] alarm detected."));
    }

    // Server mode x settings: the log text of the alarm mail and the box of the test mail.
    void outcomes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("ssl");
        QTest::addColumn<bool>("auth");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("portText"); // "" = the server's port
        QTest::addColumn<QString>("logText");  // "" = sent
        QTest::addColumn<QString>("box");
        const QString ok = "The email was succesfully sent.";
        // The box names the stage for connection and login failures, after the prefix "Mail
        // sending failed: ". A failure in the mail exchange itself has the same text in the log
        // and in the box.
        const QString conn = "Connection Failed.", authF = "Authentification Failed.", sendF = "Mail sending failed.";
        const QString boxConn = "Mail sending failed: Connection Failed.", boxAuth = "Mail sending failed: Authentification Failed.";
        const int plain = SmtpTestServer::Plain, starttls = SmtpTestServer::StartTls, authm = SmtpTestServer::Auth;
        QTest::newRow("plain") << plain << false << false << kPassword << "" << "" << ok;
        // A ticked box demands TLS. Against a server that does not offer it the connection counts
        // as failed, and the mail is not sent in clear.
        QTest::newRow("plain, box ticked: no TLS offered") << plain << true << false << kPassword << "" << conn << boxConn;
        QTest::newRow("starttls, box ticked") << starttls << true << false << kPassword << "" << "" << ok;
        // TLS is used whenever the server offers it, so this row succeeds and checkTls still
        // expects an encrypted mail.
        QTest::newRow("starttls, box not ticked") << starttls << false << false << kPassword << "" << "" << ok;
        QTest::newRow("login, right password") << authm << false << true << kPassword << "" << "" << ok;
        QTest::newRow("login, wrong password") << authm << false << true << "wrong" << "" << authF << boxAuth;
        QTest::newRow("login off, server demands one") << authm << false << false << kPassword << "" << sendF << sendF;
        // With login switched on, a server that offers none is an authentication failure; the mail
        // does not go out without a login.
        QTest::newRow("login on, none offered") << plain << false << true << kPassword << "" << authF << boxAuth;
        QTest::newRow("auth over starttls") << int(SmtpTestServer::AuthStartTls) << true << true << kPassword << "" << "" << ok;
        QTest::newRow("refuses RCPT") << int(SmtpTestServer::RefuseRcpt) << false << false << kPassword << "" << sendF << sendF;
        QTest::newRow("refuses DATA") << int(SmtpTestServer::RefuseData) << false << false << kPassword << "" << sendF << sendF;
        QTest::newRow("drops in DATA") << int(SmtpTestServer::DropData) << false << false << kPassword << "" << sendF << sendF;
        QTest::newRow("nothing listening") << int(Nothing) << false << false << kPassword << "" << conn << boxConn;
        QTest::newRow("never greets") << int(SmtpTestServer::Silent) << false << false << kPassword << "" << conn << boxConn;
        QTest::newRow("port no number") << plain << false << false << kPassword << "smtp" << conn << boxConn;
        QTest::newRow("port 0") << plain << false << false << kPassword << "0" << conn << boxConn;
    }
    void outcomes()
    {
        QFETCH(int, mode);
        QFETCH(bool, ssl);
        QFETCH(bool, auth);
        QFETCH(QString, password);
        QFETCH(QString, portText);
        QFETCH(QString, logText);
        QFETCH(QString, box);
        QVERIFY(startServer(mode));
        // The receiver's code "4" matches the alarm task(4) sent below. With another code nothing
        // would be sent, and every failure row would see an empty log.
        applySettings("127.0.0.1", port(), {{"Ops <ops@example.test>", "4"}}, true, ssl, auth, password);
        if (!portText.isEmpty()) {
            // applySettings takes a numeric port, so a text such as "smtp" has to be written
            // afterwards. Its own lock is released by then; taking the lock again while it was
            // held would deadlock.
            QWriteLocker lock(&Globa::emailLock);
            Globa::emailSetting.port = portText;
        }
        // True makes the sender relay the SMTP dialogue through the signal. The test mail further
        // down uses false and must relay nothing.
        SendEmail mail(true);
        shortTimeouts(mail);
        QStringList dialogue;
        connect(&mail, &SendEmail::signalRealSmtpData, [&](const QString &line) { dialogue << line; });

        {
            // The recorder lives for one send, so the lines of the alarm mail and those of the
            // test mail are judged apart.
            vtest::LogRecorder log(false);
            mail.sendAlarmMail(task(4));
            QCOMPARE(failures(log), logText.isEmpty() ? QStringList() : QStringList{logText});
        }
        // With no server, a server that never greets or an unusable port there may be no exchange
        // to relay, so a dialogue is demanded just in the remaining cases. It also keeps the
        // search for secrets below from passing on an empty text.
        if (mode != Nothing && mode != SmtpTestServer::Silent && portText.isEmpty())
            QVERIFY(!dialogue.isEmpty());
        const QString all = dialogue.join('\n');
        for (const QString &form : secretForms(kUser, password))
            QVERIFY2(!all.contains(form), qPrintable("relayed dialogue holds " + form));
        // Exactly one, so a mail delivered twice fails here too.
        QCOMPARE(m_server->messages().size(), logText.isEmpty() ? 1 : 0);
        // Follows what the server offers and not the ssl setting: "starttls, box not ticked" gives
        // true, "plain, box ticked" gives false.
        const bool tlsOffered = mode == SmtpTestServer::StartTls || mode == SmtpTestServer::AuthStartTls;
        checkTls(tlsOffered);
        if (QTest::currentTestFailed())
            return;

        // The test mail: the box, the same log text, and nothing relayed.
        m_server->clearSpool();
        SendEmail test(false);
        shortTimeouts(test);
        QStringList boxes, relayed;
        connect(&test, &SendEmail::signalRealSmtpData, [&](const QString &line) { relayed << line; });
        {
            vtest::LogRecorder log(false);
            test.sendTestMail("tester@example.test", [&](const QString &text) { boxes << text; });
            QCOMPARE(failures(log), logText.isEmpty() ? QStringList() : QStringList{logText});
        }
        // The test mail reports exactly once whether it succeeds or fails, while the log stays
        // free of failure texts on success.
        QCOMPARE(boxes, QStringList{box});
        QVERIFY(relayed.isEmpty());
        QCOMPARE(m_server->messages().size(), logText.isEmpty() ? 1 : 0);
        checkTls(tlsOffered);
        if (QTest::currentTestFailed())
            return;
        if (logText.isEmpty()) {
            const QJsonObject m = readMail(m_server->messages().first());
            QCOMPARE(strings(m["rcpt_tos"]), QStringList{"tester@example.test"});
            QCOMPARE(m["subject"].toString(), QStringLiteral("A simple email message"));
            QCOMPARE(m["html"].toString().trimmed(), QStringLiteral("Hi,<br />This is a simple email message.<br />"));
        }
    }

    // A certificate nobody vouches for: the unticked box promises nothing, so the mail goes; the ticked
    // box refuses the connection.
    void untrustedCertificate()
    {
        QVERIFY(startServer(SmtpTestServer::StartTls));
        qunsetenv(SmtpClient::caFileVariable());
        // With false the mail must arrive, and checkTls still expects it encrypted: the
        // certificate goes unverified, but TLS is not skipped. With true the same certificate ends
        // the attempt before anything is stored.
        for (const bool ssl : {false, true}) {
            m_server->clearSpool();
            applySettings("127.0.0.1", port(), {{"ops@example.test", "4"}}, true, ssl);
            SendEmail mail(false);
            shortTimeouts(mail);
            vtest::LogRecorder log(false);
            mail.sendAlarmMail(task(4));
            QCOMPARE(failures(log), ssl ? QStringList{"Connection Failed."} : QStringList());
            QCOMPARE(m_server->messages().size(), ssl ? 0 : 1);
            checkTls(true);
            if (QTest::currentTestFailed())
                return;
        }
        // The environment belongs to the whole process, so the variable is put back for the tests
        // that follow.
        qputenv(SmtpClient::caFileVariable(), m_server->caFile().toLocal8Bit());
    }

    // A server whose replies carry ESC/OSC sequences, BEL, C1 controls, U+2028/U+2029 and bare line
    // feeds: the mail goes, and the SMTP log holds each reply line as one row, every control and line
    // breaking character written as its code, no row beginning where the server's line feed put it.
    void hostileRepliesStoredAsOneRowEach()
    {
        devtest::freshData();
        QVERIFY(startServer(SmtpTestServer::HostileReplies));
        applySettings("127.0.0.1", port(), {{"ops@example.test", "4"}});
        {
            // Declared before the sender, so it outlives it. Both are gone when the block ends,
            // before the database is read.
            SmtpLogThread writer;
            SendEmail mail(true);
            shortTimeouts(mail);
            connect(&mail, &SendEmail::signalRealSmtpData, &writer, &SmtpLogThread::addTransaction);
            vtest::LogRecorder log(false);
            mail.sendAlarmMail(task(4));
            QCOMPARE(failures(log), QStringList());
        }
        QCOMPARE(m_server->messages().size(), 1);
        // The rowid order keeps the rows in the order they were inserted, which the comparison of
        // three neighbouring rows at the end depends on.
        const vtest::Sqlite3Run read
            = vtest::sqlite3(Globa::smtpLogDbPath, "SELECT logevent FROM Logs ORDER BY rowid;", {"-json"});
        QVERIFY2(read.ok, read.err.constData());
        QStringList stored;
        for (const QJsonValue &row : QJsonDocument::fromJson(read.out).array())
            stored << row.toObject()["logevent"].toString();
        const QString fake = QStringLiteral("[2026-12-15 11:11:11.111] [warning] FAKE-line");
        for (const QString &row : qAsConst(stored)) {
            // The control category covers both C0 and C1 codes. U+2028 and U+2029 are not in it
            // and have categories of their own, hence the two further conditions.
            for (const QChar c : row)
                QVERIFY2(c.category() != QChar::Other_Control && c.category() != QChar::Separator_Line
                             && c.category() != QChar::Separator_Paragraph,
                         qPrintable(QStringLiteral("U+%1 stored raw in: %2").arg(c.unicode(), 4, 16).arg(row)));
            // The fake line may appear inside a reply row. A row that begins with it would mean
            // that the server's line feed had split the entry in two.
            QVERIFY2(!row.contains(fake) || row.startsWith("S: 250-"), qPrintable(row));
        }
        QVERIFY2(stored.contains("S: 220 smtp.test U+001B]0;ownedU+0007U+001B[2JU+001B[31mreadyU+009B0m"),
                 qPrintable(stored.join('\n')));
        // The rows of one "250 OK": the line cut by a bare line feed, the one cut by two, the final line.
        const QString cut = "S: 250-U+001B[1;31mALERTU+0007U+2028secondU+2029thirdU+000A" + fake;
        const int at = stored.indexOf(cut);
        QVERIFY2(at >= 0, qPrintable(stored.join('\n')));
        // The first row keeps its line feed as U+000A with the fake text right behind it. The
        // second, whose text poses as another reply, ends in two written line feeds. The genuine
        // last line then follows as a row of its own.
        QCOMPARE(stored.mid(at, 3), (QStringList{cut, "S: 250-S: " + fake + "U+000AU+000A", "S: 250 OK"}));
    }

    void alarmMailAsRead()
    {
        QVERIFY(startServer(SmtpTestServer::Plain));
        // Event 203 is looked up as code 3. "3/3" matches but adds its receiver once, "1/3" and
        // "3//x" match on one piece despite the others, and "0/5" and the empty text do not match.
        // Four receivers remain, and they share a single mail.
        applySettings("127.0.0.1", port(),
                      {{"Ops Desk <ops@example.test>", "3/3"},
                       {"other@example.test", "0/5"},
                       {"none@example.test", ""},
                       {"张三 <zhang@example.test>", "3"},
                       {"\"Q\" Name <q@example.test>", "1/3"},
                       {"zero@example.test", "3//x"}});
        SendEmail mail(false);
        shortTimeouts(mail);
        vtest::LogRecorder log(false);
        mail.sendAlarmMail(task(203, "192.168.1.20", "UPS <A>"));
        QCOMPARE(failures(log), QStringList());
        QCOMPARE(m_server->messages().size(), 1);
        const QJsonObject m = readMail(m_server->messages().first());
        QCOMPARE(m["mail_from"].toString(), kSender);
        QCOMPARE(strings(m["rcpt_tos"]),
                 (QStringList{"ops@example.test", "zhang@example.test", "q@example.test", "zero@example.test"}));
        // readMail gives an address as name, bar, address, so a leading bar means that there is no
        // display name.
        QCOMPARE(strings(m["from"]), QStringList{"|" + kSender});
        // Names keep the blank before the bracket, as parsed.
        QCOMPARE(strings(m["to"]), (QStringList{"Ops Desk |ops@example.test", "张三 |zhang@example.test",
                                                "\"Q\" Name |q@example.test", "|zero@example.test"}));
        QCOMPARE(m["subject"].toString(), QStringLiteral("Device [192.168.1.20] alarm detected."));
        QCOMPARE(m["html"].toString().trimmed(), SendEmail::alarmBody(task(203, "192.168.1.20", "UPS <A>")));
        QVERIFY(m["html"].toString().contains("[UPS &lt;A&gt;]"));
        QVERIFY(m["defects"].toArray().isEmpty());
    }

    void nothingSentNothingLogged_data()
    {
        QTest::addColumn<bool>("enable");
        QTest::addColumn<QString>("codes");
        QTest::addColumn<int>("eventId");
        QTest::newRow("e-mail disabled") << false << "4" << 4;
        QTest::newRow("nobody has the code") << true << "3/5" << 4;
        // Converted to a number, an empty code would give 0 and match alarm 0. It must count as no
        // code at all.
        QTest::newRow("empty codes, alarm 0") << true << "" << 0;
        // 200 is alarm 0 cleared, and the text splits into "3", "", "5" and "". The empty pieces
        // must not match it either.
        QTest::newRow("empty pieces, alarm 0") << true << "3//5/" << 200;
        QTest::newRow("out of range id") << true << "4" << 460;
    }
    void nothingSentNothingLogged()
    {
        QFETCH(bool, enable);
        QFETCH(QString, codes);
        QFETCH(int, eventId);
        QVERIFY(startServer(SmtpTestServer::Plain));
        applySettings("127.0.0.1", port(), {{"ops@example.test", codes}}, enable);
        // Relaying is on so that an empty dialogue says something: the sender did not even begin
        // an exchange. Skipping a mail in these cases is normal and leaves no failure in the log.
        SendEmail mail(true);
        QStringList dialogue;
        connect(&mail, &SendEmail::signalRealSmtpData, [&](const QString &line) { dialogue << line; });
        vtest::LogRecorder log(false);
        mail.sendAlarmMail(task(eventId));
        QCOMPARE(failures(log), QStringList());
        QVERIFY(dialogue.isEmpty());
        QCOMPARE(m_server->messages().size(), 0);
    }

    void configurationFaults()
    {
        QVERIFY(startServer(Nothing));
        struct Row {
            QString sender, host;
            QList<QStringList> receivers;
            QString log;
        };
        // An empty sender, an empty host and an empty receiver list, one fault to a row. The alarm
        // mail has a text of its own for the missing receivers; the test mail further down reports
        // the general configuration fault for all three, even though its recipient is passed in.
        const QList<Row> rows = {{"", "127.0.0.1", {{"a@b.test", "4"}}, "Email configuration fault."},
                                 {kSender, "", {{"a@b.test", "4"}}, "Email configuration fault."},
                                 {kSender, "127.0.0.1", {}, "Receiver email address is NULL"}};
        for (const Row &row : rows) {
            // Applied switched off, because applySettings fills in kSender. The sender is replaced
            // and the switch turned on together under one lock.
            applySettings(row.host, 25, row.receivers, false);
            {
                QWriteLocker lock(&Globa::emailLock);
                Globa::emailSetting.sender = row.sender;
                Globa::emailSetting.enable = true;
            }
            SendEmail mail(false);
            {
                vtest::LogRecorder log(false);
                mail.sendAlarmMail(task(4));
                QCOMPARE(failures(log), QStringList{row.log});
            }
            // The test mail does not look at the switch, and the box comes before the log line.
            {
                QWriteLocker lock(&Globa::emailLock);
                Globa::emailSetting.enable = false;
            }
            vtest::LogRecorder log(false);
            QStringList boxes;
            // Comparing inside the callback proves the order: no failure has been logged yet when
            // the box text arrives. A failed QCOMPARE leaves just the lambda, so boxes stays empty
            // and the check after the call fails as well.
            mail.sendTestMail("t@example.test", [&](const QString &text) {
                QCOMPARE(failures(log), QStringList());
                boxes << text;
            });
            QCOMPARE(boxes, QStringList{"Checkup your email configuration please."});
            QCOMPARE(failures(log), QStringList{"Email configuration fault."});
        }
    }

    void badInputInjectsNothing()
    {
        QVERIFY(startServer(SmtpTestServer::Plain));
        // Three receivers are unfit: a line break in the address, a line break in the name, and an
        // empty address. They are dropped one by one, and the mail still goes to the fourth.
        applySettings("127.0.0.1", port(),
                      {{"evil@example.test\r\nBcc: spy@example.test", "4"},
                       {"Eve\n <eve@example.test>", "4"},
                       {"<>", "4"},
                       {"good@example.test", "4"}});
        SendEmail mail(false);
        shortTimeouts(mail);
        {
            vtest::LogRecorder log(false);
            mail.sendAlarmMail(task(4, "10.0.0.1\r\nX-Evil: 1", "<script>x</script>"));
            // A subject unfit for a header stops the mail: one line, nothing sent.
            QCOMPARE(failures(log), QStringList{"Mail sending failed."});
        }
        QCOMPARE(m_server->messages().size(), 0);
        {
            vtest::LogRecorder log(false);
            // The same sender and receivers as before, but an address without a line break. That
            // shows the first attempt was stopped by the subject, which carries the ip, and not by
            // the receivers.
            mail.sendAlarmMail(task(4, "10.0.0.1", "<script>x</script>"));
            QCOMPARE(failures(log), QStringList());
        }
        QCOMPARE(m_server->messages().size(), 1);
        const QJsonObject m = readMail(m_server->messages().first());
        QCOMPARE(strings(m["rcpt_tos"]), QStringList{"good@example.test"});
        QVERIFY(!strings(m["headers"]).contains("Bcc"));
        QVERIFY(!m["html"].toString().contains("<script>"));

        // A sender address with a line break: one line, nothing sent.
        m_server->clearSpool();
        {
            QWriteLocker lock(&Globa::emailLock);
            // Unlike a bad receiver, a bad sender cannot be left out, so the whole mail fails.
            Globa::emailSetting.sender = "alarm@vardello.test\r\nBcc: spy@example.test";
        }
        vtest::LogRecorder log(false);
        mail.sendAlarmMail(task(4));
        QCOMPARE(failures(log), QStringList{"Mail sending failed."});
        QCOMPARE(m_server->messages().size(), 0);
    }

    void threadMailsInOrderAndRelaysInOwnerThread()
    {
        QVERIFY(startServer(SmtpTestServer::Auth));
        // The codes cover all three alarms, since 202 is looked up as 2. Login is on so that the
        // dialogue has credentials to keep out.
        applySettings("127.0.0.1", port(), {{"ops@example.test", "1/2/3"}}, true, false, true);
        QStringList dialogue;
        bool otherThread = false;
        {
            emailThread mailer;
            // Connected without a receiver object, the lambda runs in whichever thread emits. The
            // comparison thus tells where emailThread raises its signal, not where a queued call
            // would have landed.
            connect(&mailer, &emailThread::signalRealSmtpData, [&](const QString &line) {
                dialogue << line;
                otherThread = otherThread || QThread::currentThread() != qApp->thread();
            });
            mailer.start(QThread::InheritPriority);
            mailer.pushAlarm(task(1, "10.0.0.1", ""));
            mailer.pushAlarm(task(202, "10.0.0.2", ""));
            mailer.pushAlarm(task(3, "10.0.0.3", ""));
            QVERIFY(QTest::qWaitFor([&] { return m_server->messages().size() == 3; }, 30000));
            // A mail can be on the server before its last lines have been relayed, so the event
            // loop runs a little longer before the mailer is destroyed.
            QTest::qWait(200);
        }
        QVERIFY(!otherThread);
        QVERIFY(!dialogue.isEmpty());
        for (const QString &form : secretForms(kUser, kPassword))
            QVERIFY(!dialogue.join('\n').contains(form));
        const QStringList files = m_server->messages();
        const QStringList ips = {"10.0.0.1", "10.0.0.2", "10.0.0.3"};
        // The three files are expected in the order the alarms were pushed, each recognised by the
        // ip in its subject. The user recorded with the mail shows that it was sent after a login.
        for (int i = 0; i < 3; ++i) {
            const QJsonObject m = readMail(files.at(i));
            QCOMPARE(m["subject"].toString(), "Device [" + ips.at(i) + "] alarm detected.");
            QCOMPARE(m["user"].toString(), kUser);
        }
        QVERIFY(readMail(files.at(1))["html"].toString().contains("System alarm cancel."));
    }

    void stopWhileIdleIsImmediate()
    {
        auto mailer = std::make_unique<emailThread>();
        mailer->start(QThread::InheritPriority);
        // Gives the thread time to reach its idle wait, so that the stop meets a sleeping mailer
        // and not one still starting.
        QTest::qWait(100);
        QElapsedTimer clock;
        clock.start();
        mailer.reset();
        // The idle mailer waits without a time-out: a stop that did not wake it would never end.
        QVERIFY2(clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
    }

    void stopAbandonsTheMailInProgress_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("stalledAt");
        QTest::addColumn<QString>("failure");
        // stalledAt is the dialogue line that shows the mail has reached the point where the
        // server hangs. A server that never greets still accepts the connection, so "* Connected"
        // is that point and the failure counts as one of connecting.
        QTest::newRow("server never greets") << int(SmtpTestServer::Silent) << "* Connected"
                                             << "Connection Failed.";
        QTest::newRow("server stalls after DATA") << int(SmtpTestServer::StallData) << "C: DATA"
                                                  << "Mail sending failed.";
    }

    // Stop while a mail hangs on its server: that mail is given up at once, well before its time-outs,
    // with its failure in the dialogue and the log; the alarms queued behind it are dropped unsent.
    void stopAbandonsTheMailInProgress()
    {
        QFETCH(int, mode);
        QFETCH(QString, stalledAt);
        QFETCH(QString, failure);
        QVERIFY(startServer(mode));
        applySettings("127.0.0.1", port(), {{"ops@example.test", "4"}});
        vtest::LogRecorder log(false);
        QStringList dialogue;
        // Declared after log and dialogue, so that a check failing early destroys the mailer
        // first, while the list its lambda writes to still exists.
        auto mailer = std::make_unique<emailThread>();
        connect(mailer.get(), &emailThread::signalRealSmtpData, [&](const QString &line) { dialogue << line; });
        mailer->start(QThread::InheritPriority);
        for (int i = 0; i < 5; ++i)
            mailer->pushAlarm(task(4));
        // Five alarms were pushed, so four in the queue means that the mailer has taken one and is
        // working on it.
        QVERIFY(QTest::qWaitFor([&] { return mailer->queued() == 4; }, 5000));
        // Waits until that mail really hangs. A stop before this point would test a different
        // stage from the one the row names.
        QVERIFY(QTest::qWaitFor([&] { return !dialogue.filter(stalledAt).isEmpty(); }, 10000));
        QElapsedTimer clock;
        clock.start();
        mailer->stopRunning();
        // Half the default connect time-out: a stop that merely waited for that time-out to run
        // out would fail here.
        QVERIFY2(clock.elapsed() < SmtpClient::DefaultConnectTimeoutMs / 2,
                 qPrintable(QString::number(clock.elapsed())));
        // The last dialogue lines are still queued for the mailer in this thread, and no event
        // loop runs before the next check, so they are delivered by hand. This has to happen while
        // the mailer exists.
        QCoreApplication::sendPostedEvents(mailer.get(), QEvent::MetaCall);
        QVERIFY2(!dialogue.filter("failed: abandoned at quit").isEmpty(), qPrintable(dialogue.join('\n')));
        mailer.reset();
        // One failure for the mail in progress. The four alarms dropped from the queue add no
        // lines of their own.
        QCOMPARE(failures(log), QStringList{failure});
        QCOMPARE(m_server->messages().size(), 0);
    }
};

VARDELLO_TEST_MAIN(TstEmail)
#include "tst_email.moc"
