#pragma once
// SMTP client on libcurl. Each call blocks its caller for one bounded exchange with the server:
//   connectToHost  reaches the server (TCP, TLS as the connection type asks, greeting, EHLO);
//   login          logs in on a connection of its own, which sendMail then uses;
//   sendMail       sends one message (envelope from the message, data as composed by MimeMessage);
//   quit           ends the exchange (QUIT) and closes the connection.
// Each of the three returns false for its own failure class, so the caller can name the cause.
//
// Connection types: SslConnection verifies the server's certificate and uses implicit TLS on port
// 465, STARTTLS on any other port (a server without STARTTLS is refused). TcpConnection is plain TCP
// that still upgrades with STARTTLS when the server offers it, without verifying the certificate.
// Trust: the system's store plus the PEM file named by the environment variable VARDELLO_SMTP_CA_FILE.
//
// toSQL carries the dialogue, one line per emission ("C: " sent, "S: " received, "* " events);
// everything sent during an AUTH exchange is replaced by "[hidden]".

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class MimeMessage;

class SmtpClient : public QObject
{
    Q_OBJECT
public:
    enum ConnectionType { TcpConnection = 0, SslConnection = 1 };
    enum AuthMethod { AuthPlain = 0, AuthLogin = 1 };

    // Time limits: reaching the server (TCP, TLS, greeting, EHLO, STARTTLS), and the whole exchange
    // of one mail from connectToHost to the end of sendMail, login included.
    static constexpr int DefaultConnectTimeoutMs = 10000;
    static constexpr int DefaultExchangeTimeoutMs = 30000;

    explicit SmtpClient(const QString &host = QStringLiteral("localhost"), int port = 25,
                        ConnectionType type = TcpConnection, QObject *parent = nullptr);
    ~SmtpClient() override;

    void setHost(const QString &host) { m_host = host; }
    void setPort(int port) { m_port = port; }
    void setConnectionType(ConnectionType type) { m_type = type; }
    QString getHost() const { return m_host; }
    int getPort() const { return m_port; }
    ConnectionType getConnectionType() const { return m_type; }

    void setConnectTimeout(int ms) { m_connectTimeoutMs = ms; }
    void setExchangeTimeout(int ms) { m_exchangeTimeoutMs = ms; }

    // False when the server cannot be reached, does not greet, or TLS fails (or cannot be had on
    // an SslConnection). With loginFollows the probing connection is closed at once, since the
    // login opens its own; otherwise it stays open for sendMail.
    bool connectToHost(bool loginFollows = false);
    // False when the server refuses the login, offers none, or cannot be reached. The method is
    // used when the server offers it, else the best mechanism the server offers.
    bool login(const QString &user, const QString &password, AuthMethod method = AuthLogin);
    // False when the message is unfit to send (see MimeMessage::problem), or the server refuses the
    // sender, every recipient, or the data (a login the server demands included), or the exchange
    // breaks off. A recipient unfit for a header is left out; refused recipients are named in toSQL.
    bool sendMail(MimeMessage &message);
    void quit();
    // Gives up on the server, from any thread: the call blocked on it returns within moments, false,
    // with "<step> failed: abandoned at quit" in toSQL, and every later call fails the same way.
    void abort();
    bool isAborted() const { return m_aborted.load(); }

    static const char *caFileVariable() { return "VARDELLO_SMTP_CA_FILE"; }

signals:
    void toSQL(QString text);

private:
    struct Session;
    friend struct Session;

    bool validTarget();
    void trustExtraCa(void *handle, const QString &caFile);
    bool perform(bool withLogin, const char *what);
    void closeConnection();
    void relay(const QString &line);

    QString m_host;
    int m_port;
    ConnectionType m_type;
    int m_connectTimeoutMs = DefaultConnectTimeoutMs;
    int m_exchangeTimeoutMs = DefaultExchangeTimeoutMs;
    QElapsedTimer m_exchangeClock; // runs from connectToHost (or a sendMail without one)
    bool m_connected = false;
    bool m_loggedIn = false;
    bool m_quiet = false;
    std::atomic<bool> m_aborted{false};
    std::unique_ptr<Session> d;
};
