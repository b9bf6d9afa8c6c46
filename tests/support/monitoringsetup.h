#pragma once
// The program as the end-to-end monitoring tests run it: a fresh data folder, the real modules of the
// build, SNMP v2c settings pointing at a private snmpd on loopback, and a 1 s poll period. Header only:
// it needs the program's state, which snmptestagent does not link.

#include "core/state/globa.h"
#include "testsupport.h"

#include <QFile>

#include <memory>

namespace snmptest {

// Makes Globa for a fresh data folder and sets the SNMP settings for an agent on 127.0.0.1:`port`.
inline std::unique_ptr<Globa> monitoringGloba(quint16 port, quint16 trapPort)
{
    qputenv("VARDELLO_MODULE_DIR", QFile::encodeName(vtest::binDir() + QStringLiteral("/modules")));
    vtest::freshAppData();
    Globa::initPaths();
    auto globa = std::make_unique<Globa>();
    Globa::snmpSettings.version = 2;
    Globa::snmpSettings.retry = 0;
    Globa::snmpSettings.timeout = 1;
    Globa::snmpSettings.port = port;
    Globa::snmpSettings.trapPort = trapPort;
    Globa::snmpSettings.community = QStringLiteral("kestra");
    Globa::sysParam.sys3 = 1;
    Globa::curUserName = QStringLiteral("admin");
    Globa::curUserPower = 3;
    return globa;
}

} // namespace snmptest
