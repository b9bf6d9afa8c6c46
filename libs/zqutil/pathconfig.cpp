/*
 * Keeps the base folder under a mutex, so threads may read it at the same time, and derives the
 * log folder from it.
 */
#include "pathconfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex pathMutex;
QString basePathValue;
}

void PathConfig::initPath(const QString &basePath)
{
    QString path = QDir::fromNativeSeparators(basePath);
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    if (!path.isEmpty())
        QDir().mkpath(path);
    QMutexLocker lock(&pathMutex);
    basePathValue = path;
}

QString PathConfig::getPath()
{
    QMutexLocker lock(&pathMutex);
    return basePathValue;
}

// The result has no trailing "/", unlike getPath and getLogDir: "/opt/mods/" in the variable gives
// "/opt/mods".
QString PathConfig::getModuleDir()
{
    const QByteArray env = qgetenv("VARDELLO_MODULE_DIR");
    if (!env.isEmpty())
        return QDir::cleanPath(QString::fromLocal8Bit(env));
    return QCoreApplication::applicationDirPath() + QStringLiteral("/modules");
}

QString PathConfig::getLogDir()
{
    const QString base = getPath();
    return base.isEmpty() ? QString() : base + QStringLiteral("log/");
}
