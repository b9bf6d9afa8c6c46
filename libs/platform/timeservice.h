#pragma once
// Serving time to the network, in its Linux form: chrony's NTP access switched at run time through
// chronyd's command socket with chronyc ("allow all" / "deny all"). chrony's own files are never
// edited, so what chronyd's configuration says comes back when chronyd restarts.

#include <QString>

namespace platform {

// chronyd's command socket: $VARDELLO_CHRONY_SOCKET when set, else chrony's own "/run/chrony/chronyd.sock".
QString chronySocketPath();

enum class NtpServing { Unknown, Allowed, Denied };

struct NtpCheck {
    NtpServing serving = NtpServing::Unknown; // Unknown: no chronyd answers on the command socket
    QString why;                              // when Unknown, the reason
};

// Whether chronyd lets every NTP client in.
NtpCheck checkNtpServing();

// Lets every NTP client in (on) or none (off), with one log line saying what chronyd answered. When
// `check` found no chronyd, nothing is run: the line says so. False when not switched.
bool setNtpServing(bool on, const NtpCheck &check);

} // namespace platform
