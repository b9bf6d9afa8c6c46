#pragma once
// The start of a whole-program monitoring test: the real module folder, a fresh data folder, the process
// state, SNMPv2c settings that poll a private agent on loopback every second, and the administrator
// logged in.

#include "core/state/globa.h"
#include "snmpdrunner.h"
#include "testsupport.h"

#include <QFile>

#include <memory>

namespace vtest {

// Returns the process state object; the agent is to listen on the returned settings' port.
inline std::unique_ptr<Globa> startMonitoringState()
{
    qputenv("VARDELLO_MODULE_DIR", QFile::encodeName(binDir() + QStringLiteral("/modules")));
    freshAppData();
    Globa::initPaths();
    auto globa = std::make_unique<Globa>();
    Globa::snmpSettings.version = 2;
    Globa::snmpSettings.retry = 0;
    Globa::snmpSettings.timeout = 1;
    Globa::snmpSettings.port = snmptest::freeUdpPort();
    Globa::snmpSettings.trapPort = snmptest::freeUdpPort();
    Globa::snmpSettings.community = QStringLiteral("kestra");
    Globa::sysParam.sys3 = 1;
    Globa::curUserName = QStringLiteral("admin");
    Globa::curUserPower = 3;
    return globa;
}

} // namespace vtest
