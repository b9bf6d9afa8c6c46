#pragma once
// A service manager over the platform store that counts what the capture-driver set-up asks of it, and
// can refuse to open; shared by both programs' driver set-up tests.

#include "platform/servicemanager.h"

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

} // namespace vtest
