#pragma once
// Registers the capture driver shipped below the program folder as the kernel-driver service "npf" and
// starts it, at every start of the finder. Nothing is shown: a key that cannot be opened or created
// ends the set-up quietly, and a failed start is only logged.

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
