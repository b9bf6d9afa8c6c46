/*
 * Groups the SNMP values into a plain struct that copies and compares by value.
 */
#pragma once

#include <QString>

// SNMP access used when device units are built.
struct SnmpSettings {
    int version = 0;
    int retry = 0;
    int timeout = 0;
    int port = 0;
    int trapPort = 0;
    QString community;
    QString usmUser;
    int authLevel = 0; // 0 noAuthNoPriv, 1 authNoPriv, 2 authPriv
    QString engineName;
    QString engineId;

    // Covers each field above. A new field must be added here too, or settings that differ only in
    // it count as equal.
    bool operator==(const SnmpSettings &o) const
    {
        return version == o.version && retry == o.retry && timeout == o.timeout && port == o.port
            && trapPort == o.trapPort && community == o.community && usmUser == o.usmUser
            && authLevel == o.authLevel && engineName == o.engineName && engineId == o.engineId;
    }
    bool operator!=(const SnmpSettings &o) const { return !(*this == o); }
};
