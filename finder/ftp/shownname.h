#pragma once
// Names from outside as the finder shows them: a name a client sent, a local file name.

#include <QString>

// The name with control characters (line ends included), format characters (bidirectional controls
// among them) and backslashes escaped, so that no name can begin a line of its own or turn the text
// around, and cut after `length` characters with "…" (32 fit a line of the update window's log).
QString ftpShownName(const QString &name, int length = 32);
