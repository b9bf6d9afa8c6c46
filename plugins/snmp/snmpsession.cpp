/*
 * Turns a host's stored settings and a table of SNMPv3 users into open net-snmp session handles,
 * and sets up the library once per process. AgentConfig::fromHost brings the settings into range,
 * checkSecurity decides whether they can be used, and openSession builds the session from them,
 * deriving the SNMPv3 keys from the passwords. Engine id probing is switched off, so for SNMPv3
 * the caller first gets the agent's engine id through openDiscoverySession and then passes it to
 * openSession. The localised SNMPv3 users live in net-snmp's own list, shared by the whole
 * process.
 */
#include "snmpsession.h"

#include "zqpersist/entities.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QtDebug>

#include <cstring>
#include <memory>
#include <mutex>

namespace snmpmod {

// The mode names are trimmed and upper-cased because authProtocol and privProtocol compare them
// exactly: " hmac-sha " becomes "HMAC-SHA". A missing key leaves its field empty.
UsmUser UsmUser::fromMap(const QVariantMap &map)
{
    UsmUser u;
    u.name = map.value(QStringLiteral("USM_NO")).toString();
    u.authMode = map.value(QStringLiteral("AUTH_MODE")).toString().trimmed().toUpper();
    u.authPass = map.value(QStringLiteral("USM_PASS")).toByteArray();
    u.privMode = map.value(QStringLiteral("KEY_MODE")).toString().trimmed().toUpper();
    u.privPass = map.value(QStringLiteral("KEY_PASS")).toByteArray();
    // Stored passwords may carry the zero padding of a fixed-size field.
    for (QByteArray *p : {&u.authPass, &u.privPass}) {
        // The cut is at the first zero byte, so "secret12" padded to 16 bytes gets its size of 8
        // back. The length checks and the key derivation both go by size(), and leftover padding
        // would give a different key.
        const int zero = p->indexOf('\0');
        if (zero >= 0)
            p->truncate(zero);
    }
    return u;
}

QString plainIpv4(const QString &ip)
{
    const QStringList octets = ip.split(QLatin1Char('.'));
    if (octets.size() != 4)
        return ip;
    QStringList plain;
    for (const QString &octet : octets) {
        int value = 0;
        for (const QChar c : octet) {
            const int digit = c.isDigit() ? c.digitValue() : -1;
            // The length test sits inside the loop so that value cannot pass 999, however long the
            // octet is.
            if (digit < 0 || octet.size() > 3)
                return ip;
            value = value * 10 + digit;
        }
        if (octet.isEmpty() || value > 255)
            return ip;
        plain << QString::number(value);
    }
    return plain.join(QLatin1Char('.'));
}

// The ip and port arguments win over the host's stored ones; an empty ip or port 0 means "not
// given". With a null host, or one that is not an EMonitorHost, only the arguments and the limits
// at the end apply.
AgentConfig AgentConfig::fromHost(const PersistPtr &host, const QString &ip, quint16 port)
{
    AgentConfig c;
    c.ip = ip;
    c.port = port ? port : 161;
    if (const auto *h = host ? dynamic_cast<const EMonitorHost *>(host->self()) : nullptr) {
        if (c.ip.isEmpty())
            c.ip = h->ip;
        // The port is already 161 here if none was given, so a stored 1161 replaces it and a
        // stored 0 leaves it alone.
        if (!port && h->snmpPort.value())
            c.port = h->snmpPort;
        c.version = h->snmpVersion;
        c.retries = h->retry;
        c.timeoutSeconds = h->timeout;
        c.trapPort = h->trapPort;
        c.community = h->community;
        c.usmUser = h->usmUser;
        const QString mode = h->authMode.value().trimmed().toLower();
        // The level is kept as a number so that it can be compared: from 1 up authentication is
        // needed, at 2 privacy as well. An empty or unknown mode gives 0.
        c.securityLevel = mode == QLatin1String("authpriv") ? 2 : mode == QLatin1String("authnopriv") ? 1 : 0;
        c.contextName = h->engineName;
    }
    c.ip = plainIpv4(c.ip);
    // Settings never loaded give zeros: fall back to the usual defaults rather than to no waiting at all.
    if (c.version < 1 || c.version > 3)
        c.version = 2;
    if (c.timeoutSeconds < 1)
        c.timeoutSeconds = 1;
    // A silent agent holds a request for the time-out times one send plus the retries, so these
    // limits cap it at 60 s x 11 = 660 s.
    c.timeoutSeconds = qMin(c.timeoutSeconds, 60);
    c.retries = qBound(0, c.retries, 10);
    return c;
}

namespace {

// Serves for privacy protocols too. The pointer leads to net-snmp's own constant arrays, so
// nothing is freed; len counts sub-identifiers, not bytes.
struct AuthChoice {
    const oid *proto;
    size_t len;
};

// On false, *out is left as it was, so a caller that ignores the result must have checked the mode
// before.
bool authProtocol(const QString &mode, AuthChoice *out)
{
    if (mode == QLatin1String("HMAC-MD5")) {
        *out = {usmHMACMD5AuthProtocol, OID_LENGTH(usmHMACMD5AuthProtocol)};
        return true;
    }
    if (mode == QLatin1String("HMAC-SHA")) {
        *out = {usmHMACSHA1AuthProtocol, OID_LENGTH(usmHMACSHA1AuthProtocol)};
        return true;
    }
    return false;
}

bool privProtocol(const QString &mode, AuthChoice *out)
{
    if (mode == QLatin1String("DES")) {
        *out = {usmDESPrivProtocol, OID_LENGTH(usmDESPrivProtocol)};
        return true;
    }
    if (mode == QLatin1String("AES128") || mode == QLatin1String("AES")) {
        *out = {usmAESPrivProtocol, OID_LENGTH(usmAESPrivProtocol)};
        return true;
    }
    // net-snmp's AES-192/256 follow the Blumenthal key extension draft.
    if (mode == QLatin1String("AES192")) {
        *out = {usmAES192PrivProtocol, OID_LENGTH(usmAES192PrivProtocol)};
        return true;
    }
    if (mode == QLatin1String("AES256")) {
        *out = {usmAES256PrivProtocol, OID_LENGTH(usmAES256PrivProtocol)};
        return true;
    }
    return false; // IDEA, 3DES: net-snmp has no such privacy protocol
}

int logToQt(int, int, void *serverarg, void *)
{
    const auto *m = static_cast<const snmp_log_message *>(serverarg);
    if (!m || !m->msg)
        return 0;
    const QString text = QString::fromLocal8Bit(m->msg).trimmed();
    if (text.isEmpty())
        return 0;
    // Syslog priorities grow as they get less urgent: LOG_ERR (3) and LOG_WARNING (4) become
    // warnings, LOG_NOTICE (5) and above debug output.
    if (m->priority <= LOG_WARNING)
        qWarning().noquote() << "net-snmp:" << text;
    else
        qDebug().noquote() << "net-snmp:" << text;
    return 0;
}

} // namespace

// Returns an empty string when a session can be opened, otherwise the reason for the user.
// openSession relies on this having passed: it looks up the user and the protocols again without
// testing the results.
QString checkSecurity(const AgentConfig &cfg, const UsmUsers &users)
{
    if (cfg.version != 3) {
        if (cfg.community.isEmpty())
            return QStringLiteral("no community configured");
        return QString();
    }
    if (cfg.usmUser.isEmpty())
        return QStringLiteral("SNMPv3 without a user name");
    // Level 0 uses no keys, so the user need not be in the table.
    if (cfg.securityLevel == 0)
        return QString();
    const auto it = users.constFind(cfg.usmUser);
    if (it == users.constEnd())
        return QStringLiteral("SNMPv3 user \"%1\" is not in the user table").arg(cfg.usmUser);
    const UsmUser &u = it.value();
    AuthChoice choice{};
    if (!authProtocol(u.authMode, &choice))
        return QStringLiteral("SNMPv3 user \"%1\" has no usable authentication (\"%2\") for the configured level")
            .arg(u.name, u.authMode);
    // generate_Ku refuses shorter passwords; testing here gives a message that names the user and
    // the limit.
    if (u.authPass.size() < USM_LENGTH_P_MIN)
        return QStringLiteral("SNMPv3 user \"%1\": authentication password shorter than %2 characters")
            .arg(u.name)
            .arg(USM_LENGTH_P_MIN);
    if (cfg.securityLevel < 2)
        return QString();
    if (u.privMode == QLatin1String("NONE") || u.privMode.isEmpty())
        return QStringLiteral("SNMPv3 user \"%1\" has no privacy protocol but the settings ask for privacy")
            .arg(u.name);
    if (!privProtocol(u.privMode, &choice))
        return QStringLiteral("SNMPv3 user \"%1\": privacy protocol \"%2\" is not supported; nothing is sent")
            .arg(u.name, u.privMode);
    if (u.privPass.size() < USM_LENGTH_P_MIN)
        return QStringLiteral("SNMPv3 user \"%1\": privacy password shorter than %2 characters")
            .arg(u.name)
            .arg(USM_LENGTH_P_MIN);
    return QString();
}

namespace {

// The session only points into *peer, so the caller must keep that buffer alive and unchanged
// until the session is open. net-snmp counts the time-out in microseconds: 5 seconds become
// 5000000.
void fillPeer(netsnmp_session *s, const AgentConfig &cfg, QByteArray *peer)
{
    *peer = QStringLiteral("udp:%1:%2").arg(cfg.ip).arg(cfg.port).toLatin1();
    s->peername = peer->data();
    s->retries = cfg.retries;
    s->timeout = static_cast<long>(cfg.timeoutSeconds) * 1000000L;
}

void *openOrError(netsnmp_session *s, QString *error)
{
    void *sessp = snmp_sess_open(s);
    if (!sessp && error) {
        int cerr = 0;
        int serr = 0;
        char *msg = nullptr;
        // snmp_error allocates the message, hence the SNMP_FREE once it has been copied.
        snmp_error(s, &cerr, &serr, &msg);
        *error = QString::fromLocal8Bit(msg ? msg : "cannot open session");
        SNMP_FREE(msg);
    }
    return sessp;
}

} // namespace

// Returns null and fills error, if given, when the settings are refused, a key cannot be derived
// or net-snmp fails to open the session. engineId matters only for version 3.
void *openSession(const AgentConfig &cfg, const UsmUsers &users, const QByteArray &engineId, QString *error)
{
    const QString refusal = checkSecurity(cfg, users);
    if (!refusal.isEmpty()) {
        if (error)
            *error = refusal;
        return nullptr;
    }
    netsnmp_session s;
    snmp_sess_init(&s);
    QByteArray peer;
    fillPeer(&s, cfg, &peer);
    // The session structure holds raw, non-const pointers into these local copies, so they must
    // live until openOrError returns; net-snmp makes its own copies while opening.
    QByteArray community = cfg.community.toUtf8();
    QByteArray secName = cfg.usmUser.toUtf8();
    QByteArray context = cfg.contextName.toUtf8();
    QByteArray engine = engineId;
    if (cfg.version != 3) {
        s.version = cfg.version == 1 ? SNMP_VERSION_1 : SNMP_VERSION_2c;
        s.community = reinterpret_cast<u_char *>(community.data());
        s.community_len = static_cast<size_t>(community.size());
        return openOrError(&s, error);
    }
    s.version = SNMP_VERSION_3;
    s.flags |= SNMP_FLAGS_DONT_PROBE; // the engine id was found beforehand, without blocking
    s.securityName = secName.data();
    s.securityNameLen = static_cast<size_t>(secName.size());
    if (!context.isEmpty()) {
        s.contextName = context.data();
        s.contextNameLen = static_cast<size_t>(context.size());
    }
    // The same engine id serves as security and context engine: the agent is asked about its own
    // objects, not as a proxy for another.
    s.securityEngineID = reinterpret_cast<u_char *>(engine.data());
    s.securityEngineIDLen = static_cast<size_t>(engine.size());
    s.contextEngineID = reinterpret_cast<u_char *>(engine.data());
    s.contextEngineIDLen = static_cast<size_t>(engine.size());
    s.securityLevel = cfg.securityLevel == 2 ? SNMP_SEC_LEVEL_AUTHPRIV
                      : cfg.securityLevel == 1 ? SNMP_SEC_LEVEL_AUTHNOPRIV
                                               : SNMP_SEC_LEVEL_NOAUTH;
    if (cfg.securityLevel >= 1) {
        const UsmUser &u = users.value(cfg.usmUser);
        AuthChoice auth{};
        authProtocol(u.authMode, &auth);
        s.securityAuthProto = const_cast<oid *>(auth.proto);
        s.securityAuthProtoLen = auth.len;
        // The length goes in as the buffer's capacity and comes back as the key's real size, for
        // example 16 bytes for MD5 or 20 for SHA-1, so it must be set before each generate_Ku
        // call.
        s.securityAuthKeyLen = USM_AUTH_KU_LEN;
        QByteArray pass = u.authPass;
        if (generate_Ku(s.securityAuthProto, static_cast<u_int>(s.securityAuthProtoLen),
                        reinterpret_cast<u_char *>(pass.data()), static_cast<size_t>(pass.size()), s.securityAuthKey,
                        &s.securityAuthKeyLen)
            != SNMPERR_SUCCESS) {
            if (error)
                *error = QStringLiteral("cannot derive the authentication key of user \"%1\"").arg(u.name);
            return nullptr;
        }
        if (cfg.securityLevel == 2) {
            AuthChoice priv{};
            privProtocol(u.privMode, &priv);
            s.securityPrivProto = const_cast<oid *>(priv.proto);
            s.securityPrivProtoLen = priv.len;
            s.securityPrivKeyLen = USM_PRIV_KU_LEN;
            QByteArray privPass = u.privPass;
            // The privacy key is also derived with the authentication protocol's hash, as the
            // user-based security model defines it; the privacy protocol only decides how the key
            // is used later.
            if (generate_Ku(s.securityAuthProto, static_cast<u_int>(s.securityAuthProtoLen),
                            reinterpret_cast<u_char *>(privPass.data()), static_cast<size_t>(privPass.size()),
                            s.securityPrivKey, &s.securityPrivKeyLen)
                != SNMPERR_SUCCESS) {
                if (error)
                    *error = QStringLiteral("cannot derive the privacy key of user \"%1\"").arg(u.name);
                return nullptr;
            }
        }
    }
    // Keys localised earlier for this user at this engine may be stale (a changed password).
    forgetLocalizedUser(engineId, cfg.usmUser);
    // Opening enters the user with the new keys into net-snmp's list, so the old entry has to be
    // gone by now.
    return openOrError(&s, error);
}

// Opens a session with an empty user and no engine id. An SNMPv3 agent answers such a request with
// a report that carries its engine id, so neither the user table nor checkSecurity is needed.
void *openDiscoverySession(const AgentConfig &cfg, QString *error)
{
    netsnmp_session s;
    snmp_sess_init(&s);
    QByteArray peer;
    fillPeer(&s, cfg, &peer);
    char empty[] = "";
    s.version = SNMP_VERSION_3;
    s.flags |= SNMP_FLAGS_DONT_PROBE;
    s.securityLevel = SNMP_SEC_LEVEL_NOAUTH;
    s.securityName = empty;
    s.securityNameLen = 0;
    return openOrError(&s, error);
}

void forgetLocalizedUser(const QByteArray &engineId, const QString &user)
{
    const QByteArray name = user.toUtf8();
    if (struct usmUser *u = usm_get_user(reinterpret_cast<const u_char *>(engineId.constData()),
                                         static_cast<size_t>(engineId.size()), name.constData())) {
        // Unlink first, then free: the other way round the list would still point to released
        // memory. An unknown user is simply skipped.
        usm_remove_user(u);
        usm_free_user(u);
    }
}

// Only the first call has an effect, and its workDir counts; callers arriving meanwhile wait until
// it is done. The options, the persistent folder and the log callback are set before init_snmp,
// which already makes use of them.
void initNetSnmp(const QString &workDir)
{
    static std::once_flag once;
    std::call_once(once, [&workDir] {
        // Deterministic behaviour whatever the machine's snmp.conf says, no MIB parsing (OIDs are numeric
        // here) and nothing written to net-snmp's persistent folder.
        netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_READ_CONFIGS, 1);
        netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_PERSIST_STATE, 1);
        netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_LOAD, 1);
        netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_SAVE, 1);
        netsnmp_config_remember(strdup("mibs :"));
        // net-snmp still creates folders (certificate indexes) in its persistent folder at start; keep
        // them in a folder of our own instead of the machine's net-snmp folder. The host's folder has a
        // fixed name and is emptied here, so runs that end without cleaning up leave nothing behind;
        // without one, a throwaway folder removed at exit.
        QString persistentDir;
        // Emptying a link would empty the folder it leads to: the link goes, and a folder of our own takes
        // its place (or, when it stays, the throwaway folder below serves).
        const QString own = QDir::cleanPath(workDir);
        bool ownFolder = !workDir.isEmpty();
        // The link test needs the cleaned path: with a trailing slash the system would follow the
        // link and look at the folder behind it.
        if (ownFolder && QFileInfo(own).isSymLink()) {
            ownFolder = QFile::remove(own);
            qWarning().noquote() << (ownFolder ? QStringLiteral("SNMPModule: %1 was a link; the link is removed, not "
                                                                "what it leads to")
                                               : QStringLiteral("SNMPModule: %1 is a link that cannot be removed"))
                                        .arg(own);
        }
        if (ownFolder) {
            QDir dir(own);
            // Failing to empty the folder is only reported; mkpath succeeds on an existing folder,
            // so it is still used.
            if (dir.exists() && !dir.removeRecursively())
                qWarning().noquote() << QStringLiteral("SNMPModule: cannot empty %1").arg(own);
            if (QDir().mkpath(own)) {
                QFile::setPermissions(own, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                persistentDir = own;
            }
        }
        // Static because QTemporaryDir deletes its folder when destroyed; a local object would
        // take the folder away before init_snmp runs.
        static std::unique_ptr<QTemporaryDir> throwaway;
        if (persistentDir.isEmpty()) {
            throwaway = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/SNMPModule-XXXXXX"));
            if (throwaway->isValid())
                persistentDir = throwaway->path();
        }
        if (!persistentDir.isEmpty())
            netsnmp_ds_set_string(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_PERSISTENT_DIR,
                                  QFile::encodeName(persistentDir).constData());
        // Registered before init_snmp so that messages logged during its start reach Qt's log as
        // well.
        snmp_register_callback(SNMP_CALLBACK_LIBRARY, SNMP_CALLBACK_LOGGING, logToQt, nullptr);
        snmp_enable_calllog();
        init_snmp("SNMPModule");
    });
}

} // namespace snmpmod
