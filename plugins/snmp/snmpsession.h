#pragma once
// Opening net-snmp sessions for one agent: SNMP versions, communities and SNMPv3 users.

#include "zqpersist/ipersist.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariantMap>

namespace snmpmod {

// One SNMPv3 user as the user table hands it over (command 0 of configure): name, authentication mode
// "NONE"/"HMAC-MD5"/"HMAC-SHA" with its password, privacy mode "NONE"/"DES"/"AES128"/... with its password.
struct UsmUser {
    QString name;
    QString authMode;
    QByteArray authPass;
    QString privMode;
    QByteArray privPass;

    static UsmUser fromMap(const QVariantMap &map);
};
using UsmUsers = QHash<QString, UsmUser>;

// A dotted IPv4 address in plain decimal, "10.0.0.08" as "10.0.0.8": net-snmp reads an octet with a
// leading zero as octal ("08" as nothing, "010" as 8). Any other text comes back as it is.
QString plainIpv4(const QString &ip);

// How one agent is reached, taken from the unit's host entity.
struct AgentConfig {
    QString ip;
    quint16 port = 161;
    int version = 2; // 1, 2 (v2c) or 3
    int retries = 3;
    int timeoutSeconds = 3;
    quint16 trapPort = 0;
    QString community;
    QString usmUser;
    int securityLevel = 0; // 0 noAuthNoPriv, 1 authNoPriv, 2 authPriv
    QString contextName;

    static AgentConfig fromHost(const PersistPtr &host, const QString &ip, quint16 port);
    int timeoutMs() const { return timeoutSeconds * 1000; }
};

// Checks that net-snmp can reach the agent exactly as configured; otherwise the reason, to be logged.
// Nothing is ever downgraded: a level or protocol that cannot be served is refused, never sent in the clear.
QString checkSecurity(const AgentConfig &cfg, const UsmUsers &users);

// Opens a session for polling (engineId: the agent's discovered SNMPv3 engine id). Null with the reason
// in *error on failure. The session carries no callback; requests bring their own.
void *openSession(const AgentConfig &cfg, const UsmUsers &users, const QByteArray &engineId, QString *error);
// A session that asks an SNMPv3 agent for its engine id (an unauthenticated probe).
void *openDiscoverySession(const AgentConfig &cfg, QString *error);
// Forgets the keys localised for a user at an engine, so a changed password takes effect.
void forgetLocalizedUser(const QByteArray &engineId, const QString &user);

// Starts net-snmp once per process: no configuration files, no MIB files, no persistent state, and its
// log lines routed into Qt's. workDir: the folder net-snmp may write into, emptied here (the first call
// decides); empty for a throwaway folder.
void initNetSnmp(const QString &workDir = QString());

} // namespace snmpmod
