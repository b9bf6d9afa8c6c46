#include "platform.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

QString appDataDir()
{
    const QByteArray env = qgetenv("VARDELLO_APPDATA");
    if (!env.isEmpty())
        return QDir::cleanPath(QString::fromLocal8Bit(env));
    if (::access("/var/lib", W_OK) == 0)
        return QStringLiteral("/var/lib");
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

bool acquireSingleInstance(const QString &folder, const QString &name)
{
    QDir().mkpath(folder);
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(name + QStringLiteral(".lock")));
    // Never through a link planted in its place.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        // Without a lock file we cannot tell; refusing to start would lock the operator out.
        qWarning() << "single instance: cannot open lock file" << path;
        return true;
    }
    struct stat st;
    if (::fstat(fd, &st) == 0 && (st.st_mode & 077) != 0 && ::fchmod(fd, 0600) == 0)
        qInfo() << "single instance: lock file made owner-only" << path;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    // The descriptor stays open on purpose: the lock lives as long as this process.
    return true;
}

static QString autoStartDir()
{
    QString base = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/autostart");
}

QString autoStartEntryPath(const QString &name)
{
    return autoStartDir() + QLatin1Char('/') + name + QStringLiteral(".desktop");
}

// One argument of an Exec key in double quotes, where ", `, $ and \ take a backslash.
static QString execArgument(const QString &argument)
{
    QString quoted(QLatin1Char('"'));
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    return quoted + QLatin1Char('"');
}

// The Exec value as the file holds it: a literal % doubled (else it reads as a field code), then the
// escapes of every string value, so a backslash of the quoting is written twice.
static QString execValue(const QStringList &arguments)
{
    QStringList quoted;
    for (const QString &argument : arguments)
        quoted << execArgument(argument);
    QString value = quoted.join(QLatin1Char(' ')).replace(QLatin1Char('%'), QStringLiteral("%%"));
    // Backslashes first, so the escapes added after keep their single backslash.
    return value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('\n'), QStringLiteral("\\n"))
        .replace(QLatin1Char('\t'), QStringLiteral("\\t"))
        .replace(QLatin1Char('\r'), QStringLiteral("\\r"));
}

QString autoStartCommand(const QString &exePath)
{
    if (qEnvironmentVariableIsEmpty("VARDELLO_APPDATA"))
        return execValue({exePath});
    // The session starts the program without this environment: the entry carries the data folder. A
    // shell sets it, since env would take a program path holding "=" for one more assignment.
    return execValue({QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                      QStringLiteral("export VARDELLO_APPDATA=\"$1\"; exec \"$2\""), QFileInfo(exePath).fileName(),
                      QFileInfo(appDataDir()).absoluteFilePath(), exePath});
}

bool setAutoStart(const QString &name, const QString &exePath, bool on)
{
    const QString path = autoStartEntryPath(name);
    if (!on)
        return !QFileInfo::exists(path) || QFile::remove(path);

    QDir().mkpath(autoStartDir());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=%1\n"
                                         "Exec=%2\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(name, autoStartCommand(exePath));
    file.write(entry.toUtf8());
    return file.commit();
}

bool controlService(const QString &serviceName, bool start)
{
    qInfo().noquote() << QStringLiteral("service \"%1\": %2 requested; no such service to control on this system")
                             .arg(serviceName, start ? QStringLiteral("start") : QStringLiteral("stop"));
    return true;
}

} // namespace platform
