#pragma once
// The start of a whole-program monitoring test: the real module folder, a fresh data folder, the process
// state, SNMPv2c settings that poll a private agent on loopback every second, and the administrator
// logged in.

#include "core/state/globa.h"
#include "snmpdrunner.h"
#include "testsupport.h"

#include <QFile>
#include <QObject>
#include <QtTest>

#include <memory>

namespace vtest {

// Returns the process state object; startMonitoredAgent fills in the port the settings poll.
inline std::unique_ptr<Globa> startMonitoringState()
{
    qputenv("VARDELLO_MODULE_DIR", QFile::encodeName(binDir() + QStringLiteral("/modules")));
    freshAppData();
    Globa::initPaths();
    auto globa = std::make_unique<Globa>();
    Globa::snmpSettings.version = 2;
    Globa::snmpSettings.retry = 0;
    Globa::snmpSettings.timeout = 1;
    // The plug-in binds the trap port itself, where 0 would mean none: a port free now.
    Globa::snmpSettings.trapPort = snmptest::freeUdpPort();
    Globa::snmpSettings.community = QStringLiteral("kestra");
    Globa::sysParam.sys3 = 1;
    Globa::curUserName = QStringLiteral("admin");
    Globa::curUserPower = 3;
    return globa;
}

// Starts the agent serving `state` on a port it binds, and points the settings' polling at that port;
// true once it answers.
inline bool startMonitoredAgent(snmptest::SnmpdRunner &agent, const snmptest::AgentState &state)
{
    agent.writeState(state);
    if (!agent.start({QStringLiteral("127.0.0.1:0")}))
        return false;
    Globa::snmpSettings.port = agent.port();
    return Globa::snmpSettings.port != 0;
}

// Adds the device at `ip` as the network search adds it to the main window; true once it is online and
// its agent answers.
inline bool addPolledDevice(QObject *window, const QString &ip, int timeoutMs)
{
    QMetaObject::invokeMethod(window, "addDeviceFromSearch", Q_ARG(QString, ip));
    const auto device = Globa::getDevByIp(ip);
    return device
        && QTest::qWaitFor([&] { return device->online.load() == 1 && device->upsCommOk.load() == 1; }, timeoutMs);
}

} // namespace vtest
