#pragma once
// Keeps an idle machine awake while a program runs: a logind "idle" block inhibitor taken over the D-Bus
// system bus. The inhibitor lasts as long as the file descriptor logind hands back stays open, so it is
// held here, once per process, until released (or until the process ends and the kernel closes it).
// "idle" rather than "sleep": an idle machine stays up, yet a user's own suspend is not refused.

#include <QString>

namespace platform {

// Takes the inhibitor for `who`, giving `why`; true when it is held (also when it already was). Without a
// system bus or without logind one log line says so and false is returned: the caller goes on without it.
bool inhibitIdle(const QString &who, const QString &why);

// Closes the descriptor, which ends the inhibitor; nothing when none is held.
void releaseIdleInhibit();

bool idleInhibitHeld();

} // namespace platform
