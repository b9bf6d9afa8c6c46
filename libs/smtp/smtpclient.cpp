#include "smtpclient.h"

#include "emailaddress.h"
#include "mimemessage.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>
#include <QSysInfo>

#include <curl/curl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>

namespace {

std::once_flag curlInitOnce;

CURL *newHandle()
{
    std::call_once(curlInitOnce, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    return curl_easy_init();
}

// The name we give in EHLO: the machine's host name when it is a plain DNS name.
QByteArray ehloName()
{
    static const QRegularExpression dnsName(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9.-]{0,250}[A-Za-z0-9])?$"));
    const QString name = QSysInfo::machineHostName();
    return dnsName.match(name).hasMatch() ? name.toLatin1() : QByteArray("localhost");
}

size_t discardBody(char *, size_t size, size_t count, void *)
{
    return size * count;
}

bool isFinalReply(const QByteArray &line)
{
    return line.size() >= 3 && (line.size() == 3 || line.at(3) == ' ');
}

} // namespace

// State of the curl handle and of the exchange in progress.
struct SmtpClient::Session {
    CURL *curl = nullptr;
    char error[CURL_ERROR_SIZE] = {};

    // Dialogue as it runs.
    bool inAuth = false;       // between our AUTH command and the server's final answer
    bool authAccepted = false; // the server answered 235 to our AUTH
    bool ehloPending = false;  // reading the capability lines of an EHLO reply
    QStringList mechanisms;    // AUTH mechanisms of the last EHLO reply
    bool noopSent = false;
    bool noopAnswered = false;
    QByteArray partialIn;
    QByteArray replyRow; // a reply line cut by a bare line feed, waiting for its CR LF

    // Relays the held reply line, if any, as one row.
    void relayReply(SmtpClient *client);

    // Login kept for sendMail.
    QByteArray user;
    QByteArray password;
    QByteArray loginOptions;
    QList<QByteArray> secrets; // never relayed, whatever line they turn up in

    // Message data of sendMail.
    QByteArray payload;
    qint64 sent = 0;

    // Trust without a hashed system folder: system bundle plus the extra file, cached by that file's
    // name and age.
    QString caFile;
    QDateTime caStamp;
    QByteArray caBlob;

    // The sockets of the exchange, so that an abort from another thread can shut them: a server that
    // stalls then no longer holds the call blocked on it. Guarded by socketMutex, which abort also takes.
    QMutex socketMutex;
    QSet<curl_socket_t> sockets;

    static int onDebug(CURL *, curl_infotype type, char *data, size_t size, void *self);
    static size_t onRead(char *buffer, size_t size, size_t count, void *self);
    static curl_socket_t onOpenSocket(void *self, curlsocktype purpose, curl_sockaddr *address);
    static int onCloseSocket(void *self, curl_socket_t fd);
    static int onProgress(void *self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
};

SmtpClient::SmtpClient(const QString &host, int port, ConnectionType type, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_port(port)
    , m_type(type)
    , d(new Session)
{
}

SmtpClient::~SmtpClient()
{
    m_quiet = true;
    closeConnection();
}

void SmtpClient::relay(const QString &line)
{
    if (m_quiet)
        return;
    QString text = line;
    for (const QByteArray &s : qAsConst(d->secrets))
        text.replace(QString::fromUtf8(s), QStringLiteral("[hidden]"));
    emit toSQL(text);
}

void SmtpClient::Session::relayReply(SmtpClient *client)
{
    if (!replyRow.isEmpty())
        client->relay(QStringLiteral("S: ") + QString::fromUtf8(replyRow));
    replyRow.clear();
}

int SmtpClient::Session::onDebug(CURL *, curl_infotype type, char *data, size_t size, void *self)
{
    auto *client = static_cast<SmtpClient *>(self);
    Session *s = client->d.get();
    if (type != CURLINFO_HEADER_IN && type != CURLINFO_HEADER_OUT && type != CURLINFO_TEXT)
        return 0;
    QByteArray chunk(data, static_cast<int>(size));
    if (type == CURLINFO_HEADER_IN) {
        chunk.prepend(s->partialIn);
        s->partialIn.clear();
        if (!chunk.endsWith('\n')) {
            const int cut = chunk.lastIndexOf('\n') + 1;
            s->partialIn = chunk.mid(cut);
            chunk.truncate(cut);
        }
    }
    const QList<QByteArray> lines = chunk.split('\n');
    for (int at = 0; at < lines.size(); ++at) {
        QByteArray line = lines.at(at);
        const bool lineEnd = line.endsWith('\r');
        if (lineEnd)
            line.chop(1);
        if (line.isEmpty()) {
            // What follows the chunk's last line feed is no line.
            if (type == CURLINFO_HEADER_IN && !s->replyRow.isEmpty() && at + 1 < lines.size()) {
                s->replyRow += '\n';
                if (lineEnd)
                    s->relayReply(client);
            }
            continue;
        }
        if (type == CURLINFO_TEXT) {
            // TLS record tracing, certificate details and connection-cache bookkeeping are noise in a mail log.
            if (line.startsWith("TLSv") || line.startsWith(' ') || line.startsWith("ALPN")
                || line.startsWith("Found bundle"))
                continue;
            client->relay(QStringLiteral("* ") + QString::fromUtf8(line));
        } else if (type == CURLINFO_HEADER_OUT) {
            const QByteArray upper = line.toUpper();
            QByteArray shown = line;
            if (upper.startsWith("EHLO") || upper.startsWith("HELO")) {
                s->ehloPending = true;
                s->mechanisms.clear();
            } else if (upper.startsWith("AUTH ")) {
                s->inAuth = true;
                const QList<QByteArray> words = line.split(' ');
                shown = "AUTH " + words.value(1);
                if (words.size() > 2)
                    shown += " [hidden]";
            } else if (s->inAuth) {
                shown = "[hidden]";
            } else if (upper == "NOOP") {
                s->noopSent = true;
            }
            client->relay(QStringLiteral("C: ") + QString::fromUtf8(shown));
        } else {
            if (s->ehloPending && line.startsWith("250") && line.size() > 4) {
                const QByteArray cap = line.mid(4).trimmed();
                const QByteArray capUpper = cap.toUpper();
                if (capUpper.startsWith("AUTH ") || capUpper.startsWith("AUTH="))
                    for (const QByteArray &m : capUpper.mid(5).simplified().split(' '))
                        if (!m.isEmpty() && !s->mechanisms.contains(QString::fromLatin1(m)))
                            s->mechanisms << QString::fromLatin1(m);
            }
            if (isFinalReply(line)) {
                if (s->ehloPending)
                    s->ehloPending = false;
                if (s->inAuth && !line.startsWith("334")) {
                    s->inAuth = false;
                    s->authAccepted = line.startsWith("235");
                }
                if (s->noopSent)
                    s->noopAnswered = true;
            }
            // SMTP ends a line with CR LF: a bare line feed inside a reply continues its row, so the server
            // cannot start a row of its own making. A final reply line ends the row as it ends libcurl's
            // reading of the response.
            s->replyRow += s->replyRow.isEmpty() ? line : '\n' + line;
            if (lineEnd || isFinalReply(line))
                s->relayReply(client);
        }
    }
    return 0;
}

size_t SmtpClient::Session::onRead(char *buffer, size_t size, size_t count, void *self)
{
    auto *s = static_cast<Session *>(self);
    const qint64 room = static_cast<qint64>(size * count);
    const qint64 n = qMin(room, static_cast<qint64>(s->payload.size()) - s->sent);
    if (n <= 0)
        return 0;
    memcpy(buffer, s->payload.constData() + s->sent, static_cast<size_t>(n));
    s->sent += n;
    return static_cast<size_t>(n);
}

curl_socket_t SmtpClient::Session::onOpenSocket(void *self, curlsocktype, curl_sockaddr *address)
{
    auto *client = static_cast<SmtpClient *>(self);
    Session *s = client->d.get();
    QMutexLocker lock(&s->socketMutex);
    if (client->m_aborted)
        return CURL_SOCKET_BAD;
    const curl_socket_t fd = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (fd != CURL_SOCKET_BAD)
        s->sockets.insert(fd);
    return fd;
}

int SmtpClient::Session::onCloseSocket(void *self, curl_socket_t fd)
{
    Session *s = static_cast<SmtpClient *>(self)->d.get();
    QMutexLocker lock(&s->socketMutex);
    s->sockets.remove(fd);
    return ::close(fd);
}

// Also ends a wait that has no socket to shut yet (name resolution, a connect in progress).
int SmtpClient::Session::onProgress(void *self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<SmtpClient *>(self)->m_aborted ? 1 : 0;
}

void SmtpClient::abort()
{
    QMutexLocker lock(&d->socketMutex);
    m_aborted = true;
    for (const curl_socket_t fd : qAsConst(d->sockets))
        ::shutdown(fd, SHUT_RDWR);
}

// Adds the CA file named by the environment to the system's store. Where libcurl looks up the system's
// CAs in a hashed folder, the extra file simply takes the place of the bundle file, so a handshake
// parses one small file; otherwise both go in as one in-memory bundle.
void SmtpClient::trustExtraCa(void *handle, const QString &caFile)
{
    CURL *c = static_cast<CURL *>(handle);
    Session *s = d.get();
    const QFileInfo info(caFile);
    if (!info.isReadable()) {
        relay(QStringLiteral("* The CA file %1 cannot be read; only the system's store is trusted").arg(caFile));
        return;
    }
    char *folder = nullptr;
    curl_easy_getinfo(c, CURLINFO_CAPATH, &folder);
    if (folder && QFileInfo(QString::fromLocal8Bit(folder)).isDir()) {
        curl_easy_setopt(c, CURLOPT_CAINFO, QFile::encodeName(caFile).constData());
        return;
    }
    if (caFile != s->caFile || info.lastModified() != s->caStamp) {
        s->caFile = caFile;
        s->caStamp = info.lastModified();
        s->caBlob.clear();
        char *bundle = nullptr;
        curl_easy_getinfo(c, CURLINFO_CAINFO, &bundle);
        if (bundle) {
            QFile system(QString::fromLocal8Bit(bundle));
            if (system.open(QIODevice::ReadOnly))
                s->caBlob = system.readAll() + '\n';
        }
        QFile extra(caFile);
        if (extra.open(QIODevice::ReadOnly))
            s->caBlob += extra.readAll();
    }
    curl_blob blob{s->caBlob.data(), static_cast<size_t>(s->caBlob.size()), CURL_BLOB_COPY};
    curl_easy_setopt(c, CURLOPT_CAINFO_BLOB, &blob);
}

bool SmtpClient::validTarget()
{
    // The host goes into a URL: only what a name or an address literal holds.
    static const QRegularExpression hostChars(QStringLiteral("^[A-Za-z0-9._:\\[\\]-]+$"));
    if (m_host.isEmpty() || !hostChars.match(m_host).hasMatch()) {
        relay(QStringLiteral("* Refused: the server name is empty or holds characters a host name cannot have"));
        return false;
    }
    if (m_port < 1 || m_port > 65535) {
        relay(QStringLiteral("* Refused: port %1 is outside 1..65535").arg(m_port));
        return false;
    }
    return true;
}

void SmtpClient::closeConnection()
{
    if (d->curl) {
        // Closing the handle closes its connections, saying QUIT on those still open; that last
        // word goes out on curl's own closing handle, which reports nothing, so say it here.
        if (m_connected && !m_aborted)
            relay(QStringLiteral("* Closing the connection (QUIT)"));
        curl_easy_cleanup(d->curl);
        d->curl = nullptr;
    }
    d->partialIn.clear();
    d->replyRow.clear();
    d->inAuth = false;
    m_connected = false;
    m_loggedIn = false;
}

// Sets up and runs one transfer on the handle; the caller has set what is particular to it.
bool SmtpClient::perform(bool withLogin, const char *what)
{
    Session *s = d.get();
    CURL *c = s->curl;
    if (m_aborted) {
        relay(QStringLiteral("* %1 failed: abandoned at quit").arg(QLatin1String(what)));
        return false;
    }
    const bool implicitTls = m_type == SslConnection && m_port == 465;
    QByteArray host = m_host.toLatin1();
    if (host.contains(':') && !host.startsWith('['))
        host = '[' + host + ']';
    const QByteArray url
        = (implicitTls ? "smtps://" : "smtp://") + host + ':' + QByteArray::number(m_port) + '/' + ehloName();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, s->error);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, &Session::onDebug);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, this);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &discardBody);
    curl_easy_setopt(c, CURLOPT_OPENSOCKETFUNCTION, &Session::onOpenSocket);
    curl_easy_setopt(c, CURLOPT_OPENSOCKETDATA, this);
    curl_easy_setopt(c, CURLOPT_CLOSESOCKETFUNCTION, &Session::onCloseSocket);
    curl_easy_setopt(c, CURLOPT_CLOSESOCKETDATA, this);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &Session::onProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, this);
    // One budget for the whole mail: a server that stalls at every step still costs one time limit.
    if (!m_exchangeClock.isValid())
        m_exchangeClock.start();
    const qint64 left = m_exchangeTimeoutMs - m_exchangeClock.elapsed();
    if (left <= 0) {
        relay(QStringLiteral("* %1 not tried: the time limit of this mail is spent").arg(QLatin1String(what)));
        return false;
    }
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(qMin<qint64>(m_connectTimeoutMs, left)));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(left));
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>((left + 999) / 1000));

    if (m_type == SslConnection) {
        curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
        const QString caFile = qEnvironmentVariable(caFileVariable());
        if (!caFile.isEmpty())
            trustExtraCa(c, caFile);
    } else {
        // The plain setting promises no protection: take TLS when offered, whatever its certificate.
        curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 0L);
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 0L);
    }

    if (withLogin) {
        curl_easy_setopt(c, CURLOPT_USERNAME, s->user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, s->password.constData());
        curl_easy_setopt(c, CURLOPT_LOGIN_OPTIONS, s->loginOptions.constData());
    }

    s->error[0] = '\0';
    s->partialIn.clear();
    s->replyRow.clear();
    s->noopSent = s->noopAnswered = false;
    s->inAuth = s->authAccepted = false;
    const CURLcode rc = curl_easy_perform(c);
    s->relayReply(this);
    if (rc != CURLE_OK && m_aborted)
        relay(QStringLiteral("* %1 failed: abandoned at quit").arg(QLatin1String(what)));
    else if (rc != CURLE_OK)
        relay(QStringLiteral("* %1 failed: %2 (%3)")
                  .arg(QLatin1String(what), QString::fromUtf8(s->error[0] ? s->error : curl_easy_strerror(rc)))
                  .arg(static_cast<int>(rc)));
    return rc == CURLE_OK;
}

bool SmtpClient::connectToHost(bool loginFollows)
{
    closeConnection();
    m_exchangeClock.start();
    d->secrets.clear();
    d->mechanisms.clear();
    if (!validTarget())
        return false;
    d->curl = newHandle();
    if (!d->curl)
        return false;
    curl_easy_setopt(d->curl, CURLOPT_CUSTOMREQUEST, "NOOP");
    const bool ok = perform(false, "Connection");
    // A server that answers our NOOP with an error was still reached.
    m_connected = ok || (d->noopSent && d->noopAnswered);
    if (m_connected && loginFollows) {
        const QStringList mechanisms = d->mechanisms;
        closeConnection();
        d->mechanisms = mechanisms;
        m_connected = true;
    }
    return m_connected;
}

bool SmtpClient::login(const QString &user, const QString &password, AuthMethod method)
{
    if (!m_connected) {
        relay(QStringLiteral("* Login refused: not connected"));
        return false;
    }
    if (d->mechanisms.isEmpty()) {
        relay(QStringLiteral("* Login failed: the server offers no login"));
        return false;
    }
    const QString wanted = method == AuthPlain ? QStringLiteral("PLAIN") : QStringLiteral("LOGIN");
    const QStringList mechanisms = d->mechanisms;
    // The probe's connection carries no login; the login opens one of its own that sendMail reuses.
    closeConnection();
    d->mechanisms = mechanisms;
    m_connected = true;
    d->curl = newHandle();
    if (!d->curl)
        return false;
    d->user = user.toUtf8();
    d->password = password.toUtf8();
    d->loginOptions = "AUTH=" + (mechanisms.contains(wanted) ? wanted.toLatin1() : QByteArray("*"));
    d->secrets.clear();
    if (!d->password.isEmpty()) {
        d->secrets << d->password << d->password.toBase64()
                   << QByteArray(QByteArray(1, '\0') + d->user + '\0' + d->password).toBase64()
                   << QByteArray(d->user + '\0' + d->user + '\0' + d->password).toBase64();
    }
    curl_easy_setopt(d->curl, CURLOPT_CUSTOMREQUEST, "NOOP");
    const bool ok = perform(true, "Login") && d->authAccepted;
    if (!ok) {
        if (!d->authAccepted)
            relay(QStringLiteral("* Login failed: the server did not accept the login"));
        d->user.clear();
        d->password.clear();
    }
    m_loggedIn = ok;
    return ok;
}

bool SmtpClient::sendMail(MimeMessage &message)
{
    const QString problem = message.problem();
    if (!problem.isEmpty()) {
        relay(QStringLiteral("* Message refused: ") + problem);
        return false;
    }
    QStringList refused;
    const QList<EmailAddress *> recipients = message.usable(&refused);
    for (const QString &r : qAsConst(refused))
        relay(QStringLiteral("* ") + r);
    if (recipients.isEmpty()) {
        relay(QStringLiteral("* Message refused: no usable recipient"));
        return false;
    }
    if (!validTarget())
        return false;
    if (!d->curl) {
        d->curl = newHandle();
        if (!d->curl)
            return false;
        m_exchangeClock.start();
    }
    curl_easy_reset(d->curl);
    const QByteArray from = '<' + message.getSender()->getAddress().toLatin1() + '>';
    curl_slist *rcpt = nullptr;
    for (const EmailAddress *r : recipients)
        rcpt = curl_slist_append(rcpt, QByteArray('<' + r->getAddress().toLatin1() + '>').constData());
    d->payload = message.toMime(QDateTime::currentDateTime(), message.newMessageId());
    d->sent = 0;
    curl_easy_setopt(d->curl, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(d->curl, CURLOPT_MAIL_RCPT, rcpt);
    // One refused recipient must not cost the others their mail.
    curl_easy_setopt(d->curl, CURLOPT_MAIL_RCPT_ALLLOWFAILS, 1L);
    curl_easy_setopt(d->curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(d->curl, CURLOPT_READFUNCTION, &Session::onRead);
    curl_easy_setopt(d->curl, CURLOPT_READDATA, d.get());
    curl_easy_setopt(d->curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(d->payload.size()));
    const bool ok = perform(m_loggedIn, "Sending");
    curl_easy_setopt(d->curl, CURLOPT_MAIL_RCPT, static_cast<curl_slist *>(nullptr));
    curl_slist_free_all(rcpt);
    d->payload.clear();
    return ok;
}

void SmtpClient::quit()
{
    closeConnection();
    m_exchangeClock.invalidate();
    d->user.clear();
    d->password.clear();
}
