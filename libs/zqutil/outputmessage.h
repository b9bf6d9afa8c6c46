#pragma once

#include <QtGlobal>
#include <QString>

namespace zq {

// The one process-wide Qt message handler. Each line carries the time and the level and goes to stderr
// and, once PathConfig has a base folder, to "<log dir>/<application name>.log". The log file is rotated
// at logRotateBytes into ".1", ".2" (the oldest is dropped), so it never grows without bound.
void outputMessage(QtMsgType type, const QMessageLogContext &context, const QString &message);

constexpr qint64 logRotateBytes = 4 * 1024 * 1024;
constexpr int logKeptFiles = 3;

// One message is one line: a control character in it (a line feed in a box's text, a carriage return
// in a name from a file, an escape sequence from a peer) or a line or paragraph separator is written as
// its code, so no text can start a line of its own choosing. The handler writes every message so.
QString oneLine(const QString &message);

// The file the handler currently writes to (empty while there is no base folder).
QString logFilePath();

} // namespace zq
