#pragma once
// Makes sure a packet-capture driver is there before the device search opens its adapters. Where the
// system's standard capture facility is present nothing is done; otherwise the program's own copy of
// the driver is registered as the kernel-driver service "zqnpf" and started. Nothing is reported: a
// failed set-up shows later as adapters that cannot be opened.

class MyPcapDriverInstall
{
public:
    MyPcapDriverInstall() = default;

    void Init_Driver();

    // Whether this 32-bit program runs on a 64-bit system.
    static bool isWow64();
    // 0 when the service exists (or was created) and is settled, -1 on failure.
    static int installDriverService(const char *serviceName, const char *driverPath);
    // 0 when the service runs, -1 on failure.
    static int startDriverService(const char *serviceName, const char *driverPath);
};
