#pragma once
// The finder's FTP server under test: a server thread on a free port (or a chosen one) with its texts
// and progress values collected, and scripted control connections that read replies byte for byte.
// The server runs in its own thread, so the sessions here may block while they wait.

#include "finder/ftp/myminiftpthread.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QStringList>
#include <QTcpSocket>
#include <QVector>

#include <memory>

class FtpTestServer
{
public:
    FtpTestServer();
    ~FtpTestServer();

    // Starts on `port` (0: any free port) and waits for "Ftp Server Start"; false on an error text.
    bool start(const QString &root, quint16 port = 0);
    void stop();
    quint16 port() const { return thread.port(); }

private:
    QObject m_receiver;

public:
    MyMiniFtpThread thread;
    QStringList responses;
    QStringList errors;
    QVector<int> progress;
    QStringList failures; // transferFailed texts
    QStringList addressTaken; // cardAddressTaken: address, space, hardware address
};

class FtpSession
{
public:
    // Connects (from `from` when given) and reads the greeting or refusal line.
    explicit FtpSession(quint16 port, const QHostAddress &server = QHostAddress::LocalHost,
                        const QHostAddress &from = QHostAddress());

    bool isConnected() const { return socket.state() == QAbstractSocket::ConnectedState; }
    void send(const QByteArray &bytes);
    // The next line with its CR LF; empty when none came in time.
    QByteArray line(int timeoutMs = 10000);
    // Sends the command with CR LF and returns the next line.
    QByteArray ask(const QByteArray &command);
    bool login();
    // PASV, then a data connection to the port it names (from `from` when given); null when none.
    std::unique_ptr<QTcpSocket> passive(QByteArray *reply = nullptr, const QHostAddress &from = QHostAddress());
    // Sends the command and reads the data connection to its end; returns the control lines up to the
    // final reply (the first that is not a 1xx preliminary one).
    QByteArray transfer(QTcpSocket *data, const QByteArray &command, QByteArray *dataBytes);
    // PASV, a data connection and the command over it: the control lines, empty without a connection.
    QByteArray passiveTransfer(const QByteArray &command, QByteArray *dataBytes);
    // True once the server has closed the control connection.
    bool waitClosed(int timeoutMs = 10000);
    // Bytes received and not yet taken as lines.
    QByteArray pending();

    QTcpSocket socket;
    QByteArray greeting;

private:
    QByteArray m_buffer;
};

namespace ftptest {
// Writes the file whole; false when it cannot.
bool writeFile(const QString &path, const QByteArray &content);
// Firmware-like content: bytes that do not repeat in short runs, so that a misplaced chunk shows.
QByteArray pattern(int size);
QByteArray sha256Hex(const QByteArray &data);
// Open descriptors of this process.
int openDescriptors();
} // namespace ftptest
