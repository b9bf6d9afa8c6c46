#pragma once
// A private SMTP server for tests: tools/smtpserver/smtpserver.py on a loopback port, with a CA and a
// server certificate made by openssl for this run. Messages it accepts land in its spool folder.

#include <QJsonArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace smtptest {

// A TCP port on 127.0.0.1 held without listening: every connection to it is refused for as long as the
// object lives, and no other program can take the port meanwhile.
class RefusingPort
{
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort &) = delete;
    RefusingPort &operator=(const RefusingPort &) = delete;
    quint16 port() const { return m_port; }

private:
    int m_fd = -1;
    quint16 m_port = 0;
};

class SmtpTestServer
{
public:
    // AuthStartTls: login required, offered over plain TCP and after STARTTLS alike.
    enum Mode {
        Plain,
        StartTls,
        Tls,
        Auth,
        AuthStartTls,
        RefuseRcpt,
        RefuseData,
        DropData,
        StallData,
        Silent,
        HostileReplies
    };

    // folder: where certificates, spool and the server's log go (created when missing).
    explicit SmtpTestServer(const QString &folder);
    ~SmtpTestServer();
    SmtpTestServer(const SmtpTestServer &) = delete;
    SmtpTestServer &operator=(const SmtpTestServer &) = delete;

    // Makes the CA and a server certificate for localhost, 127.0.0.1 and 127.0.0.2 (once per
    // folder); true when they exist.
    bool makeCertificates();
    QString caFile() const { return m_folder + "/ca.pem"; }

    // Account of the Auth mode; set before start().
    void setAccount(const QString &user, const QString &password);

    // Starts the server in `mode` on host:port (port 0: a free one the server picks); true once it
    // listens, with port() the port it listens on.
    bool start(Mode mode, const QString &host = QStringLiteral("127.0.0.1"), quint16 port = 0);
    // Stops it by its PID (SIGTERM, then SIGKILL after 5 s).
    void stop();
    bool running() const { return m_proc.state() == QProcess::Running; }
    qint64 pid() const { return m_proc.processId(); }
    quint16 port() const { return m_port; }
    QString host() const { return m_host; }

    QString spool() const { return m_folder + "/spool"; }
    // Stored messages (.eml paths), oldest first; each has its envelope beside it (.json).
    QStringList messages() const;
    // Empties the spool.
    void clearSpool();
    // What the server wrote to standard error.
    QString log() const;
    // Every login attempt since the spool was last emptied, in order: "user", "ok" and "tls" (whether the
    // session was encrypted when the login came).
    QJsonArray logins() const;

private:
    QString m_folder;
    QString m_user = QStringLiteral("alarm");
    QString m_password = QStringLiteral("secret");
    QString m_host;
    quint16 m_port = 0;
    QProcess m_proc;
};

} // namespace smtptest
