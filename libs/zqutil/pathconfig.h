#pragma once

#include <QString>

// The folders this library works in: its base folder (handed over once at start, created when missing),
// where it keeps its key and its log, and the folder of the monitor plug-ins.
class PathConfig
{
public:
    static void initPath(const QString &basePath);
    // The base folder, ending with "/"; empty before initPath.
    static QString getPath();
    // The plug-in folder: $VARDELLO_MODULE_DIR when set, else "modules" beside the executable.
    static QString getModuleDir();
    // Where the log files go: the base folder's "log/".
    static QString getLogDir();
};
