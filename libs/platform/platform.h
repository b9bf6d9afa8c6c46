#pragma once
// Operating-system services the programs need, in their Linux form.

#include <QString>

namespace platform {

// Machine-wide application-data folder, without a trailing slash:
// $VARDELLO_APPDATA when set, else /var/lib when writable, else the user's generic data location.
QString appDataDir();

// Single instance per data folder: an exclusive advisory lock on "<folder>/<name>.lock", a file only
// this user may open (0600), so no other local user can hold the lock. `folder` is the program's
// owner-only data folder. The first caller keeps the lock until the process ends (the kernel drops it
// then); a later caller gets false.
bool acquireSingleInstance(const QString &folder, const QString &name);

// Start with the desktop session: an XDG autostart entry "<name>.desktop" under
// $XDG_CONFIG_HOME/autostart (default ~/.config/autostart).
QString autoStartEntryPath(const QString &name);
// The entry's Exec value (quoted and escaped as desktop entries want it): the program, started with
// this process's data folder when $VARDELLO_APPDATA names one.
QString autoStartCommand(const QString &exePath);
bool setAutoStart(const QString &name, const QString &exePath, bool on);

// Starts or stops a system service. Only the services the programs know have a Linux counterpart;
// for the others the request is logged and reported as done.
bool controlService(const QString &serviceName, bool start);

} // namespace platform
