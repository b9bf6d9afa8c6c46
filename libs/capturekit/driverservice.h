#pragma once
// The capture-driver service both programs register and start through the platform layer's registry
// store and service manager: the driver file below the program folder, the service key with its
// security descriptor, and the install and start sequences with their short settle polls.

#include <QByteArray>
#include <QString>

namespace capturekit {

// Whether this 32-bit program runs on a 64-bit system.
bool isWow64();
// The driver file shipped below the program folder, in the backslash form the service manager keeps.
QString driverPath(bool wow64);
// Self-relative security descriptor of the driver service (168 bytes).
QByteArray securityDescriptor();

// Opens or creates the service key `key` (a full registry path). A new key gets the six service values
// under `displayName` and a "Security" subkey with the descriptor; an existing one gets its "ImagePath"
// rewritten only when it no longer names `driverPath` (the program moved). False when the key cannot
// be opened or created.
bool registerServiceKey(const QString &key, const QString &displayName, const QString &driverPath);

// 0 when the service exists (or was created) and is settled, -1 on failure.
int installDriverService(const char *serviceName, const char *driverPath);
// 0 when the service runs, -1 on failure.
int startDriverService(const char *serviceName, const char *driverPath);

} // namespace capturekit
