#include "registry.h"
#include "platform.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace platform {

QString Registry::storePath()
{
    return appDataDir() + QStringLiteral("/Brenmoor/registry.ini");
}

static QString settingsKey(const QString &key, const QString &name)
{
    QString path = key;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path + QLatin1Char('/') + name;
}

QVariant Registry::value(const QString &key, const QString &name, const QVariant &defaultValue)
{
    QSettings s(storePath(), QSettings::IniFormat);
    return s.value(settingsKey(key, name), defaultValue);
}

void Registry::setValue(const QString &key, const QString &name, const QVariant &value)
{
    QDir().mkpath(QFileInfo(storePath()).absolutePath());
    QSettings s(storePath(), QSettings::IniFormat);
    s.setValue(settingsKey(key, name), value);
    s.sync();
}

void Registry::remove(const QString &key, const QString &name)
{
    QSettings s(storePath(), QSettings::IniFormat);
    s.remove(settingsKey(key, name));
    s.sync();
}

bool Registry::contains(const QString &key, const QString &name)
{
    QSettings s(storePath(), QSettings::IniFormat);
    return s.contains(settingsKey(key, name));
}

} // namespace platform
