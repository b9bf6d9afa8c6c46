/*
 * Runs smtpserver.py as a child process and reads its results from files under one folder: mails
 * and logins from the spool, error output from a log. start() ends any earlier server, makes
 * certificates when the mode uses TLS, and then reads the port from the script's "ready" line.
 * RefusingPort is independent of all this and holds a loopback port that turns connections away.
 */
#include "smtptestserver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace smtptest {

namespace {

// Running inside `folder` lets the callers pass bare names such as ca.key. Both output channels
// are merged so that the warning carries openssl's own error text. A program that cannot be
// started fails here too, as waitForFinished() then returns false.
bool runOpenssl(const QString &folder, const QStringList &args)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openssl"), args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning("openssl %s failed: %s", qPrintable(args.join(' ')), p.readAll().constData());
        return false;
    }
    return true;
}

const char *modeName(SmtpTestServer::Mode mode)
{
    switch (mode) {
    case SmtpTestServer::Plain:
        return "plain";
    case SmtpTestServer::StartTls:
        return "starttls";
    case SmtpTestServer::Tls:
        return "tls";
    // Both use the same script mode; what sets AuthStartTls apart is the --cert and --key that
    // start() adds for it.
    case SmtpTestServer::Auth:
    case SmtpTestServer::AuthStartTls:
        return "auth";
    case SmtpTestServer::RefuseRcpt:
        return "refuse-rcpt";
    case SmtpTestServer::RefuseData:
        return "refuse-data";
    case SmtpTestServer::DropData:
        return "drop-data";
    case SmtpTestServer::StallData:
        return "stall-data";
    case SmtpTestServer::Silent:
        return "silent";
    case SmtpTestServer::HostileReplies:
        return "hostile-replies";
    }
    return "plain";
}

} // namespace

RefusingPort::RefusingPort()
{
    // Bound but never listening: the kernel answers every connection with a reset.
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    // sin_port is still 0, so bind() takes a free port and getsockname() writes its number back
    // into `a`. The socket stays open as long as the object, which keeps the port from being given
    // to another program.
    if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0
        || ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&a), &length) != 0)
        qWarning("RefusingPort: %s", strerror(errno));
    else
        m_port = ntohs(a.sin_port);
}

RefusingPort::~RefusingPort()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

SmtpTestServer::SmtpTestServer(const QString &folder)
    : m_folder(folder)
{
    QDir().mkpath(m_folder + "/spool");
}

SmtpTestServer::~SmtpTestServer()
{
    stop();
}

// Three openssl runs, each needing the files of those before: a self-signed CA, a server key with
// its signing request, and the certificate the CA issues for that request. The first failure ends
// the chain. Later starts in the same folder reuse the finished pair.
bool SmtpTestServer::makeCertificates()
{
    if (QFile::exists(m_folder + "/server.pem") && QFile::exists(caFile()))
        return true;
    QFile ext(m_folder + "/server.ext");
    if (!ext.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A client that checks the host name accepts only these names, so a TLS server started on
    // another host needs an entry here.
    ext.write("basicConstraints=CA:FALSE\n"
              "keyUsage=critical,digitalSignature,keyEncipherment\n"
              "extendedKeyUsage=serverAuth\n"
              "subjectAltName=DNS:localhost,IP:127.0.0.1,IP:127.0.0.2\n");
    ext.close();
    // -nodes leaves the keys unencrypted, so nothing stops to ask for a passphrase.
    const QStringList ec = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
    return runOpenssl(m_folder,
                      QStringList{"req", "-x509"} + ec
                          + QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj",
                                        "/CN=Vardello Test CA", "-addext", "basicConstraints=critical,CA:TRUE",
                                        "-addext", "keyUsage=critical,keyCertSign,cRLSign"})
        && runOpenssl(m_folder,
                      QStringList{"req"} + ec
                          + QStringList{"-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=localhost"})
        && runOpenssl(m_folder,
                      {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
                       "-out", "server.pem", "-days", "2", "-extfile", "server.ext"});
}

// Takes effect at the next start(), because the account is handed over on the command line.
void SmtpTestServer::setAccount(const QString &user, const QString &password)
{
    m_user = user;
    m_password = password;
}

bool SmtpTestServer::start(Mode mode, const QString &host, quint16 port)
{
    stop();
    const bool tls = mode == StartTls || mode == Tls || mode == AuthStartTls;
    if (tls && !makeCertificates())
        return false;
    m_host = host;
    m_port = 0;
    QStringList args
        = {QStringLiteral(VARDELLO_SOURCE_DIR "/tools/smtpserver/smtpserver.py"), "--mode", modeName(mode), "--host",
           m_host, "--port", QString::number(port), "--spool", spool(), "--user", m_user, "--password", m_password,
           // A crashed test closes the pipe, and the server goes with it.
           "--exit-with-stdin"};
    if (tls)
        args << "--cert" << m_folder + "/server.pem"
             << "--key" << m_folder + "/server.key";
    // Appending keeps the output of earlier starts, so log() covers every run in this folder.
    m_proc.setStandardErrorFile(m_folder + "/server.log", QIODevice::Append);
    m_proc.start(QStringLiteral("/usr/bin/python3"), args);
    if (!m_proc.waitForStarted(5000))
        return false;
    QElapsedTimer t;
    t.start();
    QByteArray out;
    // Output can arrive in pieces, so it is collected, and the port is read only once its line is
    // complete: half of "ready 40123" would give a wrong number. With "ready 40123\n", `ready` is
    // 0 and `end` is 11, so mid(6, 5) yields "40123". The loop also ends early when the script
    // exits.
    while (t.elapsed() < 15000 && m_proc.state() == QProcess::Running) {
        m_proc.waitForReadyRead(200);
        out += m_proc.readAllStandardOutput();
        const int ready = out.indexOf("ready ");
        const int end = out.indexOf('\n', ready);
        if (ready >= 0 && end > ready) {
            m_port = quint16(out.mid(ready + 6, end - ready - 6).trimmed().toUInt());
            return m_port != 0;
        }
    }
    qWarning("SMTP test server did not start: %s", qPrintable(log()));
    stop();
    return false;
}

void SmtpTestServer::stop()
{
    if (m_proc.state() == QProcess::NotRunning)
        return;
    // Read before waiting, since QProcess forgets the id once the process has finished.
    const qint64 id = m_proc.processId();
    if (id > 0)
        ::kill(static_cast<pid_t>(id), SIGTERM);
    // The script gets five seconds to end by itself before SIGKILL; the second wait reaps it.
    if (!m_proc.waitForFinished(5000)) {
        if (id > 0)
            ::kill(static_cast<pid_t>(id), SIGKILL);
        m_proc.waitForFinished(5000);
    }
}

QStringList SmtpTestServer::messages() const
{
    QDir dir(spool());
    QStringList out;
    for (const QString &name : dir.entryList({"*.eml"}, QDir::Files, QDir::Name))
        out << dir.filePath(name);
    return out;
}

// This removes logins.jsonl as well, so logins() starts empty again along with messages().
void SmtpTestServer::clearSpool()
{
    QDir dir(spool());
    for (const QString &name : dir.entryList(QDir::Files))
        dir.remove(name);
}

QJsonArray SmtpTestServer::logins() const
{
    QFile f(spool() + "/logins.jsonl");
    QJsonArray out;
    if (!f.open(QIODevice::ReadOnly))
        return out;
    // The newline after the last record leaves an empty piece, which is skipped. A line that does
    // not parse still adds an empty object, so the array's size counts lines, not valid logins.
    for (const QByteArray &line : f.readAll().split('\n'))
        if (!line.trimmed().isEmpty())
            out.append(QJsonDocument::fromJson(line).object());
    return out;
}

QString SmtpTestServer::log() const
{
    QFile f(m_folder + "/server.log");
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace smtptest
