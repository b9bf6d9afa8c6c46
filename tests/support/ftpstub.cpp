/*
 * Serves one fixed file to logged-in FTP clients over passive data connections, driven by socket
 * signals rather than by threads. A new control connection gets its own session state and a
 * handler that answers its commands line by line. A download takes USER, PASS, PASV and RETR in
 * that order; the client's data connection may arrive before or after RETR, and whichever comes
 * second starts the sending. The command log and the download count are shared by the sessions.
 */
#include "ftpstub.h"

#include <QPointer>
#include <QTcpSocket>

#include <memory>

FtpStub::FtpStub(const QByteArray &account, const QString &fileName, const QByteArray &content, QObject *parent)
    : QObject(parent), m_account(account), m_fileName(fileName), m_content(content)
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *control = m_server.nextPendingConnection())
            serve(control);
    });
}

bool FtpStub::listen(const QHostAddress &address, quint16 port)
{
    return m_server.listen(address, port);
}

void FtpStub::serve(QTcpSocket *control)
{
    struct Session {
        QByteArray user;
        bool loggedIn = false;
        QPointer<QTcpServer> passive;
        QPointer<QTcpSocket> data;
        bool sendWhenConnected = false;
    };
    // The lambdas below hold this by value, so the session lives as long as a connected handler
    // still refers to it.
    auto session = std::make_shared<Session>();
    auto reply = [control](const QByteArray &text) { control->write(text + "\r\n"); };

    auto sendFile = [this, session, reply] {
        session->data->write(m_content);
        session->data->disconnectFromHost();
        ++downloads;
        reply("226 Transfer complete.");
    };

    // The passive listener is a child of the control socket, so it is deleted along with it.
    connect(control, &QTcpSocket::disconnected, control, &QObject::deleteLater);
    connect(control, &QTcpSocket::readyRead, this, [=] {
        while (control->canReadLine()) {
            const QByteArray line = control->readLine().trimmed();
            commands << QString::fromUtf8(line);
            const int blank = line.indexOf(' ');
            const QByteArray verb = (blank < 0 ? line : line.left(blank)).toUpper();
            const QByteArray arg = blank < 0 ? QByteArray() : line.mid(blank + 1);
            if (verb == "USER") {
                session->user = arg;
                reply("331 Please specify the password.");
            } else if (verb == "PASS") {
                // The password must equal the account name. A failed attempt also ends an earlier
                // login on the same connection.
                session->loggedIn = session->user == m_account && arg == m_account;
                reply(session->loggedIn ? "230 Login successful." : "332 Need account for login.");
            } else if (verb == "QUIT") {
                reply("221 Goodbye.");
                control->disconnectFromHost();
            } else if (!session->loggedIn) {
                reply("530 Please login with USER and PASS.");
            } else if (verb == "PWD") {
                reply("257 \"/\" is the current directory");
            } else if (verb == "TYPE" || verb == "CWD") {
                reply("200 OK.");
            } else if (verb == "PASV") {
                // Deleting the old listener also deletes the data socket it owns, which turns the
                // guarded data pointer null. A later RETR then waits for the new connection
                // instead of writing to the socket of the previous transfer.
                delete session->passive;
                session->passive = new QTcpServer(control);
                session->passive->listen(control->localAddress(), 0);
                connect(session->passive, &QTcpServer::newConnection, control, [=] {
                    session->data = session->passive->nextPendingConnection();
                    if (session->sendWhenConnected) {
                        session->sendWhenConnected = false;
                        sendFile();
                    }
                });
                const quint32 ip = control->localAddress().toIPv4Address();
                const quint16 port = session->passive->serverPort();
                // The port is sent as high and low byte: 50000 becomes 195,80, since 195 * 256 +
                // 80 = 50000.
                reply(QStringLiteral("227 Entering Passive Mode (%1,%2,%3,%4,%5,%6).")
                          .arg(ip >> 24).arg((ip >> 16) & 0xFF).arg((ip >> 8) & 0xFF).arg(ip & 0xFF)
                          .arg(port >> 8).arg(port & 0xFF)
                          .toLatin1());
            } else if (verb == "SIZE") {
                reply(arg == m_fileName.toUtf8() ? "213 " + QByteArray::number(m_content.size()) : "550 No such file.");
            } else if (verb == "RETR") {
                if (arg != m_fileName.toUtf8() || !session->passive) {
                    reply("550 Failed to open file.");
                    continue;
                }
                reply("150 Opening BINARY mode data connection.");
                // Without a data socket yet, the flag leaves the sending to the newConnection
                // handler set up by PASV.
                if (session->data)
                    sendFile();
                else
                    session->sendWhenConnected = true;
            } else {
                reply("502 Command not implemented.");
            }
        }
    });
    reply("220 Ready.");
}
