// The mail layer against a real SMTP server on loopback (tools/smtpserver on aiosmtpd), each stored
// message read back with Python's email package, independently of our composer.

#include "smtp/emailaddress.h"
#include "smtp/mimehtml.h"
#include "smtp/mimemessage.h"
#include "smtp/smtpclient.h"
#include "mailreading.h"
#include "smtptestserver.h"
#include "testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QThread>

#include <atomic>

using smtptest::readMail;
using smtptest::secretForms;
using smtptest::SmtpTestServer;
using smtptest::strings;

namespace {

const QString kUser = QStringLiteral("alarm");
// The non-ASCII letter makes the login depend on the encoding too: the rows with the right
// password pass only if client and server turn it into the same bytes before comparing.
const QString kPassword = QStringLiteral("S3cr3t-Pässword");
const QString kSender = QStringLiteral("alarm@vardello.test");

// NoLogin rows never call login() and go straight to the mail. WrongPassword rows do call it, so
// the server sees an attempt that it has to reject.
enum Login { NoLogin, RightPassword, WrongPassword };
// Shares one int column with SmtpTestServer::Mode in exchange_data(), so its value must not equal
// any of the server's modes.
enum Mode { Nothing = -1 }; // no server listening; other values are SmtpTestServer::Mode

// A client with short time limits whose dialogue is collected.
struct Client {
    SmtpClient smtp;
    QStringList dialogue;
    Client(const QString &host, int port, SmtpClient::ConnectionType type)
        : smtp(host, port, type)
    {
        // The rows with a server that stays silent or stalls can only end by running into a limit,
        // so these limits decide how long such a row takes.
        smtp.setConnectTimeout(2000);
        smtp.setExchangeTimeout(5000);
        // The connection has no context object, so the lambda runs directly in the emitting thread
        // and a line is in dialogue before the client goes on. It captures this, so a Client must
        // stay where it was constructed.
        QObject::connect(&smtp, &SmtpClient::toSQL, [this](const QString &line) { dialogue << line; });
    }
};

// The message the Part's alarm mail looks like.
struct AlarmMail {
    // The message gets pointers to sender, ops and html. They are declared before it, so they are
    // destroyed after it and the pointers stay valid for its whole life. The sender has no display
    // name, which exchange() checks as an empty name in From.
    EmailAddress sender{kSender};
    EmailAddress ops{QStringLiteral("ops@example.test"), QStringLiteral("Ops Desk")};
    MimeHtml html;
    MimeMessage message{true};
    QString subject = QStringLiteral("Device [192.168.1.20] alarm detected.");
    // The runs of two blanks are deliberate test material: exchange() compares the received HTML
    // with this text character by character, so a composer that folds or trims white space fails.
    QString body = QStringLiteral("Hi,<br />System alarm detected.<br />  at 192.168.1.20 [UPS-A]<br />  "
                                  "Alarm Describe: Input bad.");
    // Hands the message the addresses of its sibling members, so an AlarmMail must not be copied
    // or moved: the copy's message would still point into the first object. A test that changes
    // subject afterwards has to pass it to setSubject() again, as severalMails() does.
    AlarmMail()
    {
        message.setSender(&sender);
        message.addRecipient(&ops, MimeMessage::To);
        message.setSubject(subject);
        html.setHtml(body);
        message.addPart(&html);
    }
};

} // namespace

// Runs SmtpClient against one shared server object, which startServer() restarts on an empty spool
// so that message counts belong to a single test or row. The CA file reaches the client through an
// environment variable; this is state of the whole process, so tests that depend on it set or
// clear it before creating their clients. A typical test composes a message, connects, sends and
// quits, then waits for the stored file and checks what readMail() makes of it.
class TstSmtpClient : public QObject
{
    Q_OBJECT

private:
    QString m_folder;
    QScopedPointer<SmtpTestServer> m_server;
    // Supplies the port for the rows with mode Nothing, where there is no running server to ask
    // for one.
    smtptest::RefusingPort m_refusing;
    // Port 465 is the test's alone only in a network namespace of its own.
    bool m_ownNetwork = false;
    // The reason why the namespace could not be entered; exchange() shows it when it skips the
    // rows on port 465.
    QString m_noOwnNetwork;

    // Starts the server of a row on a fresh spool.
    bool startServer(int mode, const QString &host = QStringLiteral("127.0.0.1"), quint16 port = 0)
    {
        // Stop first, then clear: a server still running could store a late message in the emptied
        // spool, and the next row would count it as its own. Both steps also happen for Nothing,
        // so that those rows find no messages either.
        m_server->stop();
        m_server->clearSpool();
        if (mode == Nothing)
            return true;
        // With port 0 the number is not known beforehand, so callers read m_server->port() after
        // the start and not before.
        return m_server->start(static_cast<SmtpTestServer::Mode>(mode), host, port);
    }

    // The user is needed as well as the password because AUTH PLAIN encodes both in one string, so
    // the form the password takes there depends on the user. A failing QVERIFY2 returns only from
    // this helper: the test is marked as failed, but its caller runs on.
    void checkNoSecret(const QStringList &dialogue, const QString &user, const QString &password)
    {
        const QString all = dialogue.join('\n');
        for (const QString &form : secretForms(user, password))
            QVERIFY2(!all.contains(form), qPrintable("dialogue holds a password form: " + form));
    }

private slots:
    void initTestCase()
    {
        // First, while this is the only thread: the clients' threads follow it into the namespace.
        m_ownNetwork = vtest::enterOwnNetworkNamespace(&m_noOwnNetwork);
        // Failing to get the namespace is no error here, as only the rows on port 465 need it.
        // Failing to make the certificates is: when initTestCase() fails, Qt Test runs none of the
        // test functions.
        m_folder = vtest::tempRoot() + "/smtp";
        m_server.reset(new SmtpTestServer(m_folder));
        m_server->setAccount(kUser, kPassword);
        QVERIFY(m_server->makeCertificates());
    }

    // A failed check leaves its test function at once, before any qunsetenv() at its end, so the
    // variable is cleared here once more.
    void cleanupTestCase()
    {
        m_server.reset();
        qunsetenv(SmtpClient::caFileVariable());
    }

    // Server mode x client settings: what each call returns and whether the mail is stored.
    void exchange_data()
    {
        // The first seven columns are the setup, the last three the expected returns of
        // connectToHost(), login() and sendMail(). A false stops the steps after it, so a row with
        // connects false has false in the other two as well. For NoLogin rows logsIn is not
        // compared.
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("sslBox");
        QTest::addColumn<bool>("port465");
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("trustCa");
        QTest::addColumn<int>("login");
        QTest::addColumn<int>("method");
        QTest::addColumn<bool>("connects");
        QTest::addColumn<bool>("logsIn");
        QTest::addColumn<bool>("sends");

        // Qt Test wants the streamed type to match the column's type exactly, so enum values go in
        // as int here and exchange() casts them back.
        const int login = SmtpClient::AuthLogin, plain = SmtpClient::AuthPlain;
        // name, server mode, SSL box, port 465, host, CA trusted, login, method; then the three returns
        // clang-format off
        QTest::newRow("plain, box off") << int(SmtpTestServer::Plain) << false << false << "127.0.0.1" << false << int(NoLogin) << login << true << false << true;
        // With the box on, a server without STARTTLS must be refused already at connect. The row
        // above shows the same server accepted with the box off.
        QTest::newRow("plain, box on: no STARTTLS offered") << int(SmtpTestServer::Plain) << true << false << "127.0.0.1" << true << int(NoLogin) << login << false << false << false;
        // With the box off the certificate is not enforced, yet the session must still be
        // encrypted: tlsOffered is true for this mode and the stored message is checked against
        // it.
        QTest::newRow("starttls, box off, certificate not trusted") << int(SmtpTestServer::StartTls) << false << false << "127.0.0.1" << false << int(NoLogin) << login << true << false << true;
        QTest::newRow("starttls, box on, CA trusted") << int(SmtpTestServer::StartTls) << true << false << "127.0.0.1" << true << int(NoLogin) << login << true << false << true;
        QTest::newRow("starttls, box on, CA not trusted") << int(SmtpTestServer::StartTls) << true << false << "127.0.0.1" << false << int(NoLogin) << login << false << false << false;
        QTest::newRow("tls on 465, box on, CA trusted") << int(SmtpTestServer::Tls) << true << true << "127.0.0.2" << true << int(NoLogin) << login << true << false << true;
        QTest::newRow("tls on 465, box on, CA not trusted") << int(SmtpTestServer::Tls) << true << true << "127.0.0.2" << false << int(NoLogin) << login << false << false << false;
        // Port 465 alone does not start TLS; the box must be on too. Here the client waits for a
        // plain greeting while the server waits for a TLS handshake, so neither speaks first and
        // the connect has to fail.
        QTest::newRow("tls on 465, box off: plain TCP meets TLS") << int(SmtpTestServer::Tls) << false << true << "127.0.0.2" << true << int(NoLogin) << login << false << false << false;
        // On a port other than 465 the box means STARTTLS, which begins with a plain greeting.
        // This server expects a handshake instead, so it ends like the row above.
        QTest::newRow("tls on other port, box on: STARTTLS meets TLS") << int(SmtpTestServer::Tls) << true << false << "127.0.0.1" << true << int(NoLogin) << login << false << false << false;
        QTest::newRow("auth, right password, LOGIN") << int(SmtpTestServer::Auth) << false << false << "127.0.0.1" << false << int(RightPassword) << login << true << true << true;
        QTest::newRow("auth, right password, PLAIN") << int(SmtpTestServer::Auth) << false << false << "127.0.0.1" << false << int(RightPassword) << plain << true << true << true;
        // login() returns false and exchange() then leaves out sendMail(), so sends is false
        // because no mail was tried.
        QTest::newRow("auth, wrong password") << int(SmtpTestServer::Auth) << false << false << "127.0.0.1" << false << int(WrongPassword) << login << true << false << false;
        // Connecting succeeds, as the server asks for a login only when the mail itself begins;
        // the refusal must therefore show in the return of sendMail().
        QTest::newRow("auth, no login: 530") << int(SmtpTestServer::Auth) << false << false << "127.0.0.1" << false << int(NoLogin) << login << true << false << false;
        // The client must give up when the server offers no login, without sending the password
        // anyway: exchange() checks that the server recorded no attempt.
        QTest::newRow("plain, login on: no login offered") << int(SmtpTestServer::Plain) << false << false << "127.0.0.1" << false << int(RightPassword) << login << true << false << false;
        QTest::newRow("nothing listening") << int(Nothing) << false << false << "127.0.0.1" << false << int(NoLogin) << login << false << false << false;
        QTest::newRow("nothing listening, box on") << int(Nothing) << true << false << "127.0.0.1" << true << int(RightPassword) << login << false << false << false;
        // The TCP connection itself succeeds, so connectToHost() may return true only after the
        // server's greeting, not as soon as the socket is connected.
        QTest::newRow("never greets") << int(SmtpTestServer::Silent) << false << false << "127.0.0.1" << false << int(NoLogin) << login << false << false << false;
        QTest::newRow("never greets, box on, 465") << int(SmtpTestServer::Silent) << true << true << "127.0.0.2" << true << int(NoLogin) << login << false << false << false;
        QTest::newRow("auth over STARTTLS, box on, CA trusted") << int(SmtpTestServer::AuthStartTls) << true << false << "127.0.0.1" << true << int(RightPassword) << login << true << true << true;
        QTest::newRow("auth over STARTTLS, box off") << int(SmtpTestServer::AuthStartTls) << false << false << "127.0.0.1" << false << int(RightPassword) << plain << true << true << true;
        QTest::newRow("auth over STARTTLS, wrong password") << int(SmtpTestServer::AuthStartTls) << true << false << "127.0.0.1" << true << int(WrongPassword) << login << true << false << false;
        // The CA is trusted here, so only the host name can be the cause of the refusal. The next
        // row shows that the same mismatch is accepted with the box off.
        QTest::newRow("certificate names another host, box on") << int(SmtpTestServer::StartTls) << true << false << "127.0.0.3" << true << int(NoLogin) << login << false << false << false;
        QTest::newRow("certificate names another host, box off") << int(SmtpTestServer::StartTls) << false << false << "127.0.0.3" << false << int(NoLogin) << login << true << false << true;
        // All the data has gone out but the final reply does not come. Without that reply the mail
        // must not be reported as sent.
        QTest::newRow("stalls after the data") << int(SmtpTestServer::StallData) << false << false << "127.0.0.1" << false << int(NoLogin) << login << true << false << false;
        QTest::newRow("drops in the middle of DATA") << int(SmtpTestServer::DropData) << false << false << "127.0.0.1" << false << int(NoLogin) << login << true << false << false;
        // The mail has a single recipient, so its refusal leaves nobody to deliver to and
        // sendMail() fails. With another accepted recipient it succeeds, see
        // oneRecipientRefused().
        QTest::newRow("refuses RCPT") << int(SmtpTestServer::RefuseRcpt) << false << false << "127.0.0.1" << false << int(NoLogin) << login << true << false << false;
        QTest::newRow("refuses DATA") << int(SmtpTestServer::RefuseData) << false << false << "127.0.0.1" << false << int(NoLogin) << login << true << false << false;
        // clang-format on
    }

    void exchange()
    {
        QFETCH(int, mode);
        QFETCH(bool, sslBox);
        QFETCH(bool, port465);
        QFETCH(QString, host);
        QFETCH(bool, trustCa);
        QFETCH(int, login);
        QFETCH(int, method);
        QFETCH(bool, connects);
        QFETCH(bool, logsIn);
        QFETCH(bool, sends);

        // Implicit TLS is chosen by the port number, so those rows need 465 itself.
        if (port465 && !m_ownNetwork)
            VTEST_SKIP("port 465: " + m_noOwnNetwork);
        QVERIFY2(startServer(mode, host, port465 ? 465 : 0), qPrintable("server did not start: " + m_server->log()));
        const int port = mode == Nothing ? m_refusing.port() : m_server->port();
        // Whenever the server offers TLS the session must take it before a login or a mail, ticked box or
        // not: the unticked box still switches to STARTTLS.
        const bool tlsOffered
            = mode == SmtpTestServer::StartTls || mode == SmtpTestServer::AuthStartTls || mode == SmtpTestServer::Tls;
        // Both branches act, so that no row inherits the setting of the one before, and they do so
        // before the client exists, so that it holds whenever the client reads the variable.
        if (trustCa)
            qputenv(SmtpClient::caFileVariable(), m_server->caFile().toLocal8Bit());
        else
            qunsetenv(SmtpClient::caFileVariable());

        Client c(host, port, sslBox ? SmtpClient::SslConnection : SmtpClient::TcpConnection);
        AlarmMail mail;
        QElapsedTimer clock;
        clock.start();
        // The argument tells the client whether a login will follow, so it has to agree with the
        // condition for login() below.
        const bool connected = c.smtp.connectToHost(login != NoLogin);
        // Bounded: a dead or silent server costs the connect limit, not the system's minutes. The figure
        // itself is the benchmark's; here a busy machine gets room.
        QVERIFY2(clock.elapsed() < 60000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY2(connected == connects, qPrintable(c.dialogue.join('\n')));
        bool loggedIn = false, sent = false;
        if (connected && login != NoLogin) {
            loggedIn = c.smtp.login(kUser, login == WrongPassword ? QStringLiteral("wrong-Pässword") : kPassword,
                                    static_cast<SmtpClient::AuthMethod>(method));
            QVERIFY2(loggedIn == logsIn, qPrintable(c.dialogue.join('\n')));
        }
        // A mail is tried when no login was wanted or the login succeeded. After a failed login
        // the row ends without quit(), and the client's destructor has to deal with the open
        // connection.
        if (connected && (login == NoLogin || loggedIn)) {
            sent = c.smtp.sendMail(mail.message);
            QVERIFY2(sent == sends, qPrintable(c.dialogue.join('\n')));
            if (sent)
                c.smtp.quit();
        }
        // The whole mail stays within the exchange limit, however the server stalls.
        QVERIFY2(clock.elapsed() < 60000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!c.dialogue.isEmpty());
        checkNoSecret(c.dialogue, kUser, kPassword);
        // A rejected password is as secret as the right one, since it is often a near miss. Both
        // are searched for in every row, whichever was used.
        checkNoSecret(c.dialogue, kUser, QStringLiteral("wrong-Pässword"));

        if (connected && login != NoLogin && mode != Nothing) {
            const QJsonArray logins = m_server->logins();
            const bool offersLogin = mode == SmtpTestServer::Auth || mode == SmtpTestServer::AuthStartTls;
            // The server's list must include rejected attempts too, because the rows with a wrong
            // password expect it to be non-empty. For Plain it must be empty even though login()
            // was called.
            QCOMPARE(logins.isEmpty(), !offersLogin);
            for (const QJsonValue &l : logins)
                QVERIFY2(l.toObject().value("tls").toBool() == tlsOffered, "the login went in clear");
        }

        // The server stores a message once its data is complete; give it a moment after our QUIT.
        QTRY_COMPARE_WITH_TIMEOUT(m_server->messages().size(), sends ? 1 : 0, 3000);
        // When no mail is expected, the comparison above passes at once with 0 messages. The extra
        // wait gives a wrongly sent one time to appear before the count is checked again.
        if (!sends) {
            QTest::qWait(200);
            QCOMPARE(m_server->messages().size(), 0);
            return;
        }
        const QJsonObject m = readMail(m_server->messages().first());
        QCOMPARE(m.value("mail_from").toString(), kSender);
        QCOMPARE(strings(m.value("rcpt_tos")), QStringList{"ops@example.test"});
        // The server records the user of the session with the message, so this shows that the mail
        // travelled on the connection that was logged in.
        QCOMPARE(m.value("user").toString(), login == RightPassword ? kUser : QString());
        QCOMPARE(m.value("tls").toBool(), tlsOffered);
        QCOMPARE(m.value("subject").toString(), mail.subject);
        QCOMPARE(m.value("html").toString(), mail.body);
        // Address headers arrive as a list of pairs, each with the name at index 0 and the address
        // at index 1.
        const QJsonArray from = m.value("from").toArray().first().toArray();
        QCOMPARE(from.at(0).toString(), QString());
        QCOMPARE(from.at(1).toString(), kSender);
        const QJsonArray to = m.value("to").toArray().first().toArray();
        QCOMPARE(to.at(0).toString(), QStringLiteral("Ops Desk"));
        QCOMPARE(to.at(1).toString(), QStringLiteral("ops@example.test"));
    }

    // Names with quotes and Chinese, several recipients of each type, an HTML body with markup, a long
    // non-ASCII subject: all arrive as composed, in a well-formed message.
    void messageContent()
    {
        QVERIFY(startServer(SmtpTestServer::Plain));
        qunsetenv(SmtpClient::caFileVariable());
        EmailAddress sender(kSender);
        EmailAddress quoted(QStringLiteral("ops@example.test"), QStringLiteral("Ops \"Night\" Desk"));
        EmailAddress chinese(QStringLiteral("li@example.test"), QStringLiteral("李雷 值班"));
        // Equal to quoted in name and address but a separate object, so duplicates must be found
        // by content and not by pointer.
        EmailAddress again(QStringLiteral("ops@example.test"), QStringLiteral("Ops \"Night\" Desk"));
        // Backslash and comma both have a meaning in address headers: unquoted, the comma would
        // split this name into two recipients.
        EmailAddress cc(QStringLiteral("cc@example.test"), QStringLiteral("Back\\slash, Comma"));
        EmailAddress bcc(QStringLiteral("hidden@example.test"), QStringLiteral("Hidden"));
        const QString subject = QStringLiteral("设备 [192.168.1.20] 告警 — a subject long enough to need several "
                                               "encoded words and a folded header line");
        // Holds what mail transport tends to damage: a line with a lone dot, which ends DATA in
        // SMTP, a line starting with dots, a line starting with "From " and a mix of LF and CRLF.
        // All must come back unchanged, although the message on the wire may use CRLF only.
        QString body = QStringLiteral("<p>Hi,<br />UPS &lt;A&gt; \"quoted\" 'single' 中文 <b>bold</b></p>\n.\n"
                                      "..two dots\r\nFrom the start\n");
        // Adds about 6.7 kB of UTF-8 with characters of two and three bytes, so that many of them
        // fall near the line breaks of the transfer encoding.
        for (int i = 0; i < 200; ++i)
            body += QStringLiteral("<p>line %1 — Überspannung</p>\n").arg(i);
        MimeHtml html;
        html.setHtml(body);
        MimeMessage message(true);
        message.setSender(&sender);
        // Uses the default type, which must be To: the count of 3 below includes this recipient.
        message.addRecipient(&quoted);
        message.addRecipient(&chinese, MimeMessage::To);
        message.addRecipient(&again, MimeMessage::To);
        message.addRecipient(&cc, MimeMessage::Cc);
        message.addRecipient(&bcc, MimeMessage::Bcc);
        message.setSubject(subject);
        message.addPart(&html);
        // Duplicates are kept when added and dropped only on sending: 3 recipients here become 2
        // entries in the To header.
        QCOMPARE(message.getRecipients(MimeMessage::To).size(), 3);

        Client c(QStringLiteral("127.0.0.1"), m_server->port(), SmtpClient::TcpConnection);
        QVERIFY(c.smtp.connectToHost(false));
        QVERIFY2(c.smtp.sendMail(message), qPrintable(c.dialogue.join('\n')));
        c.smtp.quit();
        QTRY_COMPARE(m_server->messages().size(), 1);

        const QJsonObject m = readMail(m_server->messages().first());
        QCOMPARE(strings(m.value("rcpt_tos")),
                 (QStringList{"ops@example.test", "li@example.test", "cc@example.test", "hidden@example.test"}));
        const QJsonArray to = m.value("to").toArray();
        QCOMPARE(to.size(), 2);
        QCOMPARE(to.at(0).toArray().at(0).toString(), quoted.getName());
        QCOMPARE(to.at(0).toArray().at(1).toString(), quoted.getAddress());
        QCOMPARE(to.at(1).toArray().at(0).toString(), chinese.getName());
        QCOMPARE(to.at(1).toArray().at(1).toString(), chinese.getAddress());
        QCOMPARE(m.value("cc").toArray().at(0).toArray().at(0).toString(), cc.getName());
        const QStringList headers = strings(m.value("headers"));
        QVERIFY(!headers.contains("Bcc", Qt::CaseInsensitive));
        QVERIFY(headers.contains("Date") && headers.contains("Message-ID") && headers.contains("MIME-Version"));
        QCOMPARE(m.value("subject").toString(), subject);
        QCOMPARE(m.value("html").toString(), body);
        QCOMPARE(m.value("html_type").toString(), QStringLiteral("text/html"));
        QCOMPARE(m.value("html_charset").toString(), QStringLiteral("utf-8"));
        QVERIFY(m.value("crlf_only").toBool());
        // 78 characters, without the line end, is the length the Internet message format
        // recommends as a limit. The long subject keeps within it only when folded.
        QVERIFY(m.value("longest_line").toInt() <= 78);
        QVERIFY(m.value("date_parsed").toBool());
        // The ID is 32 lower-case hex digits followed by the domain of the sender's address.
        QVERIFY(m.value("message_id").toString().contains(QRegularExpression("^<[0-9a-f]{32}@vardello\\.test>$")));
        QCOMPARE(strings(m.value("defects")), QStringList());
    }

    // A CA file that cannot be read leaves the system's store alone in charge, and says so.
    void unreadableCaFile()
    {
        QVERIFY(startServer(SmtpTestServer::StartTls));
        qputenv(SmtpClient::caFileVariable(), QByteArray(qPrintable(m_folder + "/no-such-ca.pem")));
        Client c(QStringLiteral("127.0.0.1"), m_server->port(), SmtpClient::SslConnection);
        // The test CA is not in the system's store, so with the box on the connect must fail.
        // Success would mean that an unreadable file had switched the check off.
        QVERIFY(!c.smtp.connectToHost(false));
        QVERIFY(!c.dialogue.filter("cannot be read").isEmpty());
        qunsetenv(SmtpClient::caFileVariable());
    }

    // A recipient the server refuses does not cost the others their mail, and the refusal is relayed.
    void oneRecipientRefused()
    {
        QVERIFY(startServer(SmtpTestServer::Plain));
        AlarmMail mail;
        EmailAddress nobody(QStringLiteral("nobody@example.test"));
        mail.message.addRecipient(&nobody);
        Client c(QStringLiteral("127.0.0.1"), m_server->port(), SmtpClient::TcpConnection);
        QVERIFY(c.smtp.connectToHost(false));
        // sendMail() returns true as soon as one recipient is accepted, so a caller learns of the
        // refused one only from the dialogue.
        QVERIFY(c.smtp.sendMail(mail.message));
        c.smtp.quit();
        // Server replies are relayed with the prefix "S: " and client commands with "C: ", which
        // severalMails() relies on as well.
        QVERIFY(!c.dialogue.filter(QRegularExpression("^S: 550 ")).isEmpty());
        QTRY_COMPARE(m_server->messages().size(), 1);
        QCOMPARE(strings(readMail(m_server->messages().first()).value("rcpt_tos")), QStringList{"ops@example.test"});
    }

    // Clients in separate threads (the mail thread and a test mail) work at once on their own
    // connections; each relays its dialogue in its own thread.
    void concurrentClients()
    {
        QVERIFY(startServer(SmtpTestServer::AuthStartTls));
        // Set before the first thread starts and cleared after the last has ended, because the
        // environment is shared by all threads and must not change while they read it.
        qputenv(SmtpClient::caFileVariable(), m_server->caFile().toLocal8Bit());
        constexpr int kThreads = 4, kMails = 10;
        std::atomic<int> sent{0}, foreignEmits{0};
        QList<QThread *> threads;
        for (int t = 0; t < kThreads; ++t) {
            // t is captured by value because the loop changes it while the threads run. The rest
            // is captured by reference and stays alive, as this function waits for the threads
            // before it returns.
            threads << QThread::create([&, t] {
                // The client is created inside the thread, so that it belongs to it. Odd threads
                // tick the box and even ones do not; with this server both kinds end up on
                // STARTTLS.
                SmtpClient client(QStringLiteral("127.0.0.1"), m_server->port(),
                                  t % 2 ? SmtpClient::SslConnection : SmtpClient::TcpConnection);
                // Without a context object the lambda runs in whichever thread emits, so comparing
                // that thread with the client's own reveals an emit from elsewhere. Threads share
                // the counter, hence the atomic.
                QObject::connect(&client, &SmtpClient::toSQL, [&client, &foreignEmits](const QString &) {
                    if (QThread::currentThread() != client.thread())
                        ++foreignEmits;
                });
                for (int i = 0; i < kMails; ++i) {
                    AlarmMail mail;
                    // A failing step skips the ones after it and leaves the mail uncounted. The
                    // workers only count; the checks are made in the main thread after the wait,
                    // where a QVERIFY can end the test function.
                    if (client.connectToHost(true) && client.login(kUser, kPassword, SmtpClient::AuthLogin)
                        && client.sendMail(mail.message)) {
                        client.quit();
                        ++sent;
                    }
                }
            });
            threads.last()->start();
        }
        for (QThread *t : qAsConst(threads)) {
            QVERIFY(t->wait(120000));
            delete t;
        }
        qunsetenv(SmtpClient::caFileVariable());
        // 4 threads with 10 mails each make 40, expected both as successful sends and as stored
        // messages, so a mail that is lost or stored twice shows up.
        QCOMPARE(sent.load(), kThreads * kMails);
        QCOMPARE(foreignEmits.load(), 0);
        QTRY_COMPARE(m_server->messages().size(), kThreads * kMails);
    }

    // Without the multipart flag a lone part is the body itself.
    void singlePartBody()
    {
        QVERIFY(startServer(SmtpTestServer::Plain));
        AlarmMail mail;
        // Borrows the addresses and the HTML part of mail, which is declared first and so outlives
        // this message. The message inside mail is not sent.
        MimeMessage message(false);
        message.setSender(&mail.sender);
        message.addRecipient(&mail.ops);
        message.setSubject(mail.subject);
        message.addPart(&mail.html);
        Client c(QStringLiteral("127.0.0.1"), m_server->port(), SmtpClient::TcpConnection);
        QVERIFY(c.smtp.connectToHost(false));
        QVERIFY(c.smtp.sendMail(message));
        c.smtp.quit();
        QTRY_COMPARE(m_server->messages().size(), 1);
        // Looks at the stored bytes instead of the parsed result, to pin the exact header line.
        // The leading CRLF makes sure that it starts a line.
        QVERIFY(
            vtest::readFile(m_server->messages().first()).contains("\r\nContent-Type: text/html; charset=utf-8\r\n"));
        const QJsonObject m = readMail(m_server->messages().first());
        QCOMPARE(m.value("html").toString(), mail.body);
        QCOMPARE(strings(m.value("defects")), QStringList());
    }

    // Texts that would inject headers or break the envelope never reach the server.
    void badInput_data()
    {
        // addresses and names belong together by index and need the same length. A bad recipient
        // is dropped and the others still get the mail; a bad sender or subject stops the whole
        // mail, as does having no recipient left.
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<bool>("sends");
        QTest::addColumn<QStringList>("delivered");

        const QString subj = QStringLiteral("Device [10.0.0.1] alarm detected.");
        const QString good = QStringLiteral("good@example.test");
        const QString evil = QStringLiteral("\r\nBcc: evil@example.test");
        QTest::newRow("CR LF in a recipient address") << kSender << QStringList{"ops@example.test" + evil, good}
                                                      << QStringList{"", ""} << subj << true << QStringList{good};
        // The address itself is fine, but the line break in the name would start a header of its
        // own, so the recipient is dropped with it rather than sent under a cleaned name.
        QTest::newRow("LF in a display name")
            << kSender << QStringList{"ops@example.test", good} << QStringList{"Ops\nBcc: evil@example.test", ""}
            << subj << true << QStringList{good};
        QTest::newRow("only recipient has a line break")
            << kSender << QStringList{"ops@example.test\n"} << QStringList{""} << subj << false << QStringList();
        QTest::newRow("empty address (from <>)")
            << kSender << QStringList{""} << QStringList{""} << subj << false << QStringList();
        QTest::newRow("blank inside the address")
            << kSender << QStringList{"ops @example.test"} << QStringList{""} << subj << false << QStringList();
        QTest::newRow("angle bracket left in the address")
            << kSender << QStringList{"ops@example.test>"} << QStringList{""} << subj << false << QStringList();
        QTest::newRow("non-ASCII address") << kSender << QStringList{"李@example.test", good} << QStringList{"", ""}
                                           << subj << true << QStringList{good};
        QTest::newRow("sender with a line break")
            << kSender + evil << QStringList{good} << QStringList{""} << subj << false << QStringList();
        QTest::newRow("empty sender") << QString() << QStringList{good} << QStringList{""} << subj << false
                                      << QStringList();
        QTest::newRow("subject with a line break")
            << kSender << QStringList{good} << QStringList{""} << subj + evil << false << QStringList();
        // The counterpart to the bad rows: these characters are legal in a name, so it must arrive
        // unchanged and not be rejected or stripped.
        QTest::newRow("markup and quotes in the name")
            << kSender << QStringList{good} << QStringList{"<b>\"Ops\"</b> 'Desk'"} << subj << true
            << QStringList{good};
    }

    void badInput()
    {
        QFETCH(QString, sender);
        QFETCH(QStringList, addresses);
        QFETCH(QStringList, names);
        QFETCH(QString, subject);
        QFETCH(bool, sends);
        QFETCH(QStringList, delivered);

        QVERIFY(startServer(SmtpTestServer::Plain));
        EmailAddress from(sender);
        // The message keeps raw pointers. The shared pointers keep each address at a fixed place
        // while the list grows, and rcpts is declared before message, so the addresses outlive it.
        QList<QSharedPointer<EmailAddress>> rcpts;
        MimeHtml html(QStringLiteral("<p>body</p>"));
        MimeMessage message(true);
        message.setSender(&from);
        for (int i = 0; i < addresses.size(); ++i) {
            rcpts << QSharedPointer<EmailAddress>::create(addresses.at(i), names.at(i));
            message.addRecipient(rcpts.last().data());
        }
        message.setSubject(subject);
        message.addPart(&html);

        Client c(QStringLiteral("127.0.0.1"), m_server->port(), SmtpClient::TcpConnection);
        QVERIFY(c.smtp.connectToHost(false));
        QCOMPARE(c.smtp.sendMail(message), sends);
        // Called after a refused mail as well: rejecting the input must leave a client that can
        // still be closed in the normal way.
        c.smtp.quit();
        QTRY_COMPARE_WITH_TIMEOUT(m_server->messages().size(), sends ? 1 : 0, 3000);
        if (!sends)
            return;
        const QJsonObject m = readMail(m_server->messages().first());
        QCOMPARE(strings(m.value("rcpt_tos")), delivered);
        QVERIFY(!strings(m.value("headers")).contains("Bcc", Qt::CaseInsensitive));
        // A dropped recipient must be missing from the To header too, not only from the envelope.
        QCOMPARE(m.value("to").toArray().size(), delivered.size());
        if (!names.first().isEmpty() && delivered.first() == addresses.first())
            QCOMPARE(m.value("to").toArray().first().toArray().at(0).toString(), names.first());
        QCOMPARE(strings(m.value("defects")), QStringList());
    }

    // Targets that cannot be reached are refused at once, without a network exchange.
    void targets_data()
    {
        QTest::addColumn<QString>("host");
        // The port is an int all the way to the client, which has to check the range before
        // narrowing it: in 16 bits 65536 would become 0 and -25 would become 65511, a valid port.
        QTest::addColumn<int>("port");
        QTest::newRow("port 0 (no number in the settings)") << "127.0.0.1" << 0;
        QTest::newRow("port 65536") << "127.0.0.1" << 65536;
        QTest::newRow("negative port") << "127.0.0.1" << -25;
        QTest::newRow("empty host") << "" << 25;
        QTest::newRow("blank in the host") << "mail example.test" << 25;
        QTest::newRow("URL parts in the host") << "evil.test/x?y#z" << 25;
        QTest::newRow("user part in the host") << "user:pw@evil.test" << 25;
        // If such a host were put into a command or a log line unchecked, the text after the break
        // would stand as a line of its own.
        QTest::newRow("line break in the host") << "mail.test\r\nRCPT TO:<x@y>" << 25;
    }

    void targets()
    {
        QFETCH(QString, host);
        QFETCH(int, port);
        for (int type : {SmtpClient::TcpConnection, SmtpClient::SslConnection}) {
            Client c(host, port, static_cast<SmtpClient::ConnectionType>(type));
            QElapsedTimer clock;
            clock.start();
            QVERIFY(!c.smtp.connectToHost(false));
            // Refused at once, not waited out.
            QVERIFY(clock.elapsed() < SmtpClient::DefaultConnectTimeoutMs);
            // The refusal must also be reported through toSQL, not only by the return value.
            QVERIFY(!c.dialogue.isEmpty());
            AlarmMail mail;
            // After a failed connect both calls must simply return false; neither may try to
            // connect by itself.
            QVERIFY(!c.smtp.login(kUser, kPassword, SmtpClient::AuthLogin));
            QVERIFY(!c.smtp.sendMail(mail.message));
        }
    }

    // One client object serves mail after mail, as the mail thread's does: settings are set again,
    // each login is sent once and the authenticated connection carries the mail; a round that ends
    // without quit does not disturb the next.
    void severalMails()
    {
        QVERIFY(startServer(SmtpTestServer::Auth));
        qunsetenv(SmtpClient::caFileVariable());
        // All three settings are replaced in the loop before the first connect. With the box still
        // on, the connect would fail, as this server offers no TLS, so a setter without effect is
        // noticed.
        Client c(QStringLiteral("localhost"), 25, SmtpClient::SslConnection);
        for (int round = 0; round < 3; ++round) {
            // Emptied in each round, so that the count of AUTH lines below covers one login and
            // not the sum of all rounds.
            c.dialogue.clear();
            c.smtp.setHost(QStringLiteral("127.0.0.1"));
            c.smtp.setPort(m_server->port());
            c.smtp.setConnectionType(SmtpClient::TcpConnection);
            AlarmMail mail;
            mail.subject = QStringLiteral("round %1").arg(round);
            mail.message.setSubject(mail.subject);
            QVERIFY(c.smtp.connectToHost(true));
            QVERIFY(c.smtp.login(kUser, kPassword, SmtpClient::AuthLogin));
            QVERIFY2(c.smtp.sendMail(mail.message), qPrintable(c.dialogue.join('\n')));
            // Round 1 leaves its connection open, so connectToHost() in round 2 has to drop the
            // old session and begin a new one that can log in again.
            if (round != 1)
                c.smtp.quit();
            // Exactly one: two lines would mean that the login was repeated, for instance on a
            // second connection opened for the mail.
            QCOMPARE(c.dialogue.filter(QRegularExpression("^C: AUTH ")).size(), 1);
            checkNoSecret(c.dialogue, kUser, kPassword);
        }
        QTRY_COMPARE(m_server->messages().size(), 3);
        for (int round = 0; round < 3; ++round) {
            // Relies on messages() listing the files in the order of arrival, so that index and
            // round number agree.
            const QJsonObject m = readMail(m_server->messages().at(round));
            QCOMPARE(m.value("subject").toString(), QStringLiteral("round %1").arg(round));
            QCOMPARE(m.value("user").toString(), kUser);
        }
        // Without a connection there is nothing to log in to.
        SmtpClient fresh(QStringLiteral("127.0.0.1"), m_server->port());
        QVERIFY(!fresh.login(kUser, kPassword, SmtpClient::AuthLogin));
    }
};

VARDELLO_TEST_MAIN(TstSmtpClient)
#include "tst_smtpclient.moc"
