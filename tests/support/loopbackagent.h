#pragma once
// The program set up to monitor a private snmpd on loopback: the real SNMP module, a fresh data folder
// with Globa, and SNMP settings (v2c, community "kestra", no retry, one-second time-out and polls) on
// a free port. Used by the tests that run the whole monitoring road.

#include "core/state/globa.h"
#include "snmpdrunner.h"
#include "testsupport.h"

#include <QFile>

#include <memory>

// Q_INIT_RESOURCE cannot stand inside a namespace.
inline void initVardelloResources()
{
    Q_INIT_RESOURCE(vardello);
}

namespace snmptest {

// Returns the Globa object of the run and the agent's port.
inline std::unique_ptr<Globa> prepareLoopbackMonitoring(quint16 &port)
{
    initVardelloResources();
    qputenv("VARDELLO_MODULE_DIR", QFile::encodeName(vtest::binDir() + QStringLiteral("/modules")));
    vtest::freshAppData();
    Globa::initPaths();
    auto globa = std::make_unique<Globa>();
    port = freeUdpPort();
    Globa::snmpSettings.version = 2;
    Globa::snmpSettings.retry = 0;
    Globa::snmpSettings.timeout = 1;
    Globa::snmpSettings.port = port;
    Globa::snmpSettings.trapPort = freeUdpPort();
    Globa::snmpSettings.community = QStringLiteral("kestra");
    Globa::sysParam.sys3 = 1;
    return globa;
}

} // namespace snmptest
