#pragma once
// A service manager over the platform store that counts what the capture-driver set-up asks of it, and
// can refuse to open, with the store's service entries seeded and read apart from it; shared by the
// driver service tests of both programs and of the shared piece.

#include "platform/registry.h"
#include "platform/servicemanager.h"

#include <QTest>

namespace vtest {

class CountingServiceManager : public platform::StoreServiceManager
{
public:
    explicit CountingServiceManager(bool builtIn)
        : StoreServiceManager(builtIn)
    {
    }
    bool open() override { return allowed && StoreServiceManager::open(); }
    bool createKernelDriverService(const QString &n, const QString &d, const QString &p) override
    {
        ++creates;
        return StoreServiceManager::createKernelDriverService(n, d, p);
    }
    bool interrogate(const QString &n, State *s, int *e) override
    {
        ++interrogations;
        return StoreServiceManager::interrogate(n, s, e);
    }
    bool stop(const QString &n) override
    {
        ++stops;
        return StoreServiceManager::stop(n);
    }
    bool start(const QString &n) override
    {
        ++starts;
        return StoreServiceManager::start(n);
    }
    bool allowed = true;
    int creates = 0, interrogations = 0, stops = 0, starts = 0;
};

// A kernel-driver service `name` for `binary` in `state` (`stuck`: it never leaves a pending state), as an
// earlier run would have left it.
inline void seedService(const QString &name, const QString &binary, platform::ServiceManager::State state,
                        bool stuck = false)
{
    platform::StoreServiceManager seed(false);
    QVERIFY(seed.createKernelDriverService(name, name, binary));
    platform::Registry::setValue(platform::StoreServiceManager::serviceKey(name), "State", int(state));
    platform::Registry::setValue(platform::StoreServiceManager::serviceKey(name), "Stuck", stuck);
}

// The state the store holds for service `name`; -1 without one.
inline int serviceState(const QString &name)
{
    return platform::Registry::value(platform::StoreServiceManager::serviceKey(name), "State", -1).toInt();
}

} // namespace vtest
