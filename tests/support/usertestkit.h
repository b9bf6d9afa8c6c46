#pragma once
// What the account and settings tests share: a fresh data folder with its databases (the box recorder,
// modal drivers and widget look-ups come from boxtest.h).

#include "boxtest.h"
#include "core/state/globa.h"
#include "storetest.h"
#include "testsupport.h"

#include <QtTest>

namespace utk {

// A new data folder with the program's databases and the default administrator; settings at their
// defaults and the given user logged in.
inline void freshInstallation(int power = 3)
{
    vtest::freshAppData();
    Globa::initPaths();
    Globa::sysParam = SysParam();
    Globa::snmpSettings = SnmpSettings();
    { Globa globa; }
    Globa::curUserPower = power;
}

} // namespace utk
