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

static QString settingsGroup(const QString &key)
{
    QString path = key;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

static QString settingsKey(const QString &key, const QString &name)
{
    return settingsGroup(key) + QLatin1Char('/') + name;
}

// An INI file keeps no empty group, so a created key holds this marker value.
static const QString keyMarker = QStringLiteral("_key");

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

bool Registry::keyExists(const QString &key)
{
    QSettings s(storePath(), QSettings::IniFormat);
    s.beginGroup(settingsGroup(key));
    return !s.childKeys().isEmpty() || !s.childGroups().isEmpty();
}

bool Registry::createKey(const QString &key, bool *existed)
{
    const bool was = keyExists(key);
    if (existed)
        *existed = was;
    if (was)
        return true;
    QDir().mkpath(QFileInfo(storePath()).absolutePath());
    QSettings s(storePath(), QSettings::IniFormat);
    s.setValue(settingsKey(key, keyMarker), true);
    s.sync();
    return s.status() == QSettings::NoError;
}

} // namespace platform
