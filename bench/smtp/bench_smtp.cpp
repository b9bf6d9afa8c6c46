// One SmtpClient sending alarm-sized mails one after another to the local test server, the way the
// mail thread does (connect, optional login, send, quit for every mail), over plain TCP and over
// STARTTLS with a login. Then how long a target without a port takes to be refused, and one mail against
// a server that never greets and one that stalls after the data, with the default time limits.
#include "smtp/emailaddress.h"
#include "smtp/mimehtml.h"
#include "smtp/mimemessage.h"
#include "smtp/smtpclient.h"
#include "smtptestserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

using smtptest::SmtpTestServer;

namespace {

constexpr int mailsPerRun = 200;

bool sendOne(SmtpClient &client, bool login, int n)
{
    EmailAddress sender(QStringLiteral("alarm@vardello.test"));
    EmailAddress ops(QStringLiteral("ops@example.test"), QStringLiteral("Ops Desk"));
    MimeHtml html;
    html.setHtml(QStringLiteral("Hi,<br />System alarm detected.<br />  at 192.168.1.%1 <br />  Alarm Describe: "
                                "Input bad.")
                     .arg(n % 250));
    MimeMessage message(true);
    message.setSender(&sender);
    message.addRecipient(&ops);
    message.setSubject(QStringLiteral("Device [192.168.1.%1] alarm detected.").arg(n % 250));
    message.addPart(&html);
    if (!client.connectToHost(login))
        return false;
    if (login && !client.login(QStringLiteral("alarm"), QStringLiteral("secret"), SmtpClient::AuthLogin))
        return false;
    if (!client.sendMail(message))
        return false;
    client.quit();
    return true;
}

void run(SmtpTestServer &server, SmtpTestServer::Mode mode, SmtpClient::ConnectionType type, bool login,
         const char *label)
{
    if (!server.start(mode)) {
        std::printf("%-40s server did not start\n", label);
        return;
    }
    server.clearSpool();
    SmtpClient client(QStringLiteral("127.0.0.1"), server.port(), type);
    QElapsedTimer t;
    t.start();
    int ok = 0;
    for (int i = 0; i < mailsPerRun; ++i)
        ok += sendOne(client, login, i) ? 1 : 0;
    const double secs = t.elapsed() / 1000.0;
    // Let the server finish writing the last file.
    for (int i = 0; i < 50 && server.messages().size() < ok; ++i)
        QThread::msleep(20);
    std::printf("%-40s %4d/%d sent, %4d stored, %7.1f mails/s, %6.2f ms per mail\n", label, ok, mailsPerRun,
                int(server.messages().size()), ok / secs, 1000.0 * secs / mailsPerRun);
    server.stop();
}

void dead(SmtpTestServer &server, SmtpTestServer::Mode mode, const char *label)
{
    if (!server.start(mode)) {
        std::printf("%-40s server did not start\n", label);
        return;
    }
    SmtpClient client(QStringLiteral("127.0.0.1"), server.port(), SmtpClient::TcpConnection);
    QElapsedTimer t;
    t.start();
    const bool sent = sendOne(client, false, 1);
    std::printf("%-40s %s after %6lld ms (limits: connect %d ms, mail %d ms)\n", label, sent ? "sent" : "failed",
                static_cast<long long>(t.elapsed()), SmtpClient::DefaultConnectTimeoutMs,
                SmtpClient::DefaultExchangeTimeoutMs);
    server.stop();
}

// A target the settings cannot reach (no port number) is refused before any network exchange.
void unusable()
{
    SmtpClient client(QStringLiteral("127.0.0.1"), 0, SmtpClient::TcpConnection);
    QElapsedTimer t;
    t.start();
    const bool connected = client.connectToHost(false);
    std::printf("%-40s %s after %6.2f ms (old test bound 1000 ms)\n", "no port number in the settings",
                connected ? "CONNECTED" : "refused", t.nsecsElapsed() / 1e6);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    SmtpTestServer server(dir.path());
    server.setAccount(QStringLiteral("alarm"), QStringLiteral("secret"));
    if (!server.makeCertificates()) {
        std::printf("openssl could not make the certificates\n");
        return 1;
    }
    qputenv(SmtpClient::caFileVariable(), server.caFile().toLocal8Bit());
    run(server, SmtpTestServer::Plain, SmtpClient::TcpConnection, false, "plain TCP, no login");
    run(server, SmtpTestServer::AuthStartTls, SmtpClient::SslConnection, true, "STARTTLS verified, LOGIN");
    run(server, SmtpTestServer::AuthStartTls, SmtpClient::TcpConnection, true, "STARTTLS unverified (box off), LOGIN");
    run(server, SmtpTestServer::Auth, SmtpClient::TcpConnection, true, "plain TCP, LOGIN");
    unusable();
    if (argc > 1 && QByteArray(argv[1]) == "--fast")
        return 0;
    dead(server, SmtpTestServer::Silent, "server never greets");
    dead(server, SmtpTestServer::StallData, "server stalls after the data");
    return 0;
}
