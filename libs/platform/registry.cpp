#include "registry.h"
#include "platform.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// True when the mode had to be narrowed.
bool narrowMode(int fd, mode_t mode)
{
    struct stat st;
    return ::fstat(fd, &st) == 0 && (st.st_mode & 07777 & ~mode) != 0 && ::fchmod(fd, st.st_mode & mode) == 0;
}

// The console, often root, acts on what the store holds: its folder and file are owner-only whatever
// the umask, like the data folder. Links in their place are not followed.
QString preparedStorePath()
{
    const QString path = Registry::storePath();
    const QString folder = QFileInfo(path).absolutePath();
    QDir().mkpath(folder);
    int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // The folder is usually made wider by mkpath: narrowing it is routine, not worth a line.
    if (fd >= 0) {
        narrowMode(fd, 0700);
        ::close(fd);
    }
    fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        if (narrowMode(fd, 0600))
            qInfo().noquote() << QStringLiteral("registry store: %1 made owner-only").arg(path);
        ::close(fd);
    }
    return path;
}

} // namespace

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
    QSettings s(preparedStorePath(), QSettings::IniFormat);
    return s.value(settingsKey(key, name), defaultValue);
}

void Registry::setValue(const QString &key, const QString &name, const QVariant &value)
{
    QSettings s(preparedStorePath(), QSettings::IniFormat);
    s.setValue(settingsKey(key, name), value);
    s.sync();
}

void Registry::remove(const QString &key, const QString &name)
{
    QSettings s(preparedStorePath(), QSettings::IniFormat);
    s.remove(settingsKey(key, name));
    s.sync();
}

bool Registry::contains(const QString &key, const QString &name)
{
    QSettings s(preparedStorePath(), QSettings::IniFormat);
    return s.contains(settingsKey(key, name));
}

bool Registry::keyExists(const QString &key)
{
    QSettings s(preparedStorePath(), QSettings::IniFormat);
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
    QSettings s(preparedStorePath(), QSettings::IniFormat);
    s.setValue(settingsKey(key, keyMarker), true);
    s.sync();
    return s.status() == QSettings::NoError;
}

} // namespace platform
