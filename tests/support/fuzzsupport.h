#pragma once
// What every fuzz target here shares: the invariant check and the seed corpus written on request.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace fuzz {

inline void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// The folder named by FUZZ_SEED_DIR, created; empty when the variable is not set.
inline QString seedDir()
{
    const QString dir = QString::fromLocal8Bit(qgetenv("FUZZ_SEED_DIR"));
    if (!dir.isEmpty())
        QDir().mkpath(dir);
    return dir;
}

inline void writeSeed(const QString &dir, const char *name, const QByteArray &data)
{
    QFile f(dir + QLatin1Char('/') + QLatin1String(name));
    if (f.open(QIODevice::WriteOnly))
        f.write(data);
}

} // namespace fuzz
