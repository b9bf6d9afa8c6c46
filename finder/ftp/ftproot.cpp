#include "ftproot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>

namespace {

// The path with every link, "." and ".." resolved; empty when any part of it cannot be resolved.
// QFileInfo::canonicalFilePath gives the path back unresolved on errors other than a missing file (a
// name too long, a file used as a folder), which would pass a prefix check.
QString resolved(const QString &path)
{
    char *real = ::realpath(QFile::encodeName(path).constData(), nullptr);
    if (!real)
        return QString();
    const QString result = QFile::decodeName(real);
    std::free(real);
    return result;
}

} // namespace

FtpRoot::FtpRoot(const QString &folder)
{
    if (refusal(folder).isEmpty())
        m_path = resolved(folder);
}

QString FtpRoot::refusal(const QString &folder)
{
    // An empty folder name would serve the working directory, relative names the file system root.
    if (folder.trimmed().isEmpty())
        return QStringLiteral("no folder chosen");
    const QFileInfo info(folder);
    if (!info.exists() || resolved(folder).isEmpty())
        return QStringLiteral("folder %1 does not exist").arg(folder);
    if (!info.isDir())
        return QStringLiteral("%1 is not a folder").arg(folder);
    if (QDir(resolved(folder)).isRoot())
        return QStringLiteral("folder %1 would expose the whole file system").arg(folder);
    return QString();
}

QString FtpRoot::joined(const QString &currentDir, const QString &argument) const
{
    // A name with a "/" counts from the root, any other from the current directory. A relative name
    // with a "/" gets its separator, or it would name a sibling of the root.
    if (argument.contains(QLatin1Char('/')))
        return argument.startsWith(QLatin1Char('/')) ? m_path + argument : m_path + QLatin1Char('/') + argument;
    return m_path + currentDir + QLatin1Char('/') + argument;
}

bool FtpRoot::contains(const QString &canonical) const
{
    return !m_path.isEmpty() && !canonical.isEmpty()
        && (canonical == m_path || canonical.startsWith(m_path + QLatin1Char('/')));
}

QString FtpRoot::existing(const QString &currentDir, const QString &argument) const
{
    if (!isUsable())
        return QString();
    const QString canonical = resolved(joined(currentDir, argument));
    return contains(canonical) ? canonical : QString();
}

QString FtpRoot::writable(const QString &currentDir, const QString &argument) const
{
    if (!isUsable())
        return QString();
    const QFileInfo target(joined(currentDir, argument));
    if (target.exists() || target.isSymLink()) {
        // Links are followed to where they point: that place must be a file inside the root.
        const QString canonical = resolved(target.filePath());
        return contains(canonical) && QFileInfo(canonical).isFile() ? canonical : QString();
    }
    const QString name = target.fileName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    const QString folder = resolved(target.path());
    if (!contains(folder) || !QFileInfo(folder).isDir())
        return QString();
    return folder + QLatin1Char('/') + name;
}

bool FtpRoot::changeDir(const QString &currentDir, const QString &argument, QString *newDir) const
{
    if (!isUsable())
        return false;
    const QString target = argument.contains(QLatin1Char('/')) ? argument : currentDir + QLatin1Char('/') + argument;
    const QString path = target.startsWith(QLatin1Char('/')) ? m_path + target : m_path + QLatin1Char('/') + target;
    const QString canonical = resolved(path);
    if (!contains(canonical) || !QFileInfo(canonical).isDir())
        return false;
    *newDir = canonical.mid(m_path.size());
    return true;
}

bool FtpRoot::parentDir(const QString &currentDir, QString *newDir) const
{
    if (!isUsable())
        return false;
    const QString folder = resolved(m_path + currentDir);
    if (!contains(folder) || !QFileInfo(folder).isDir() || folder == m_path)
        return false;
    const QString parent = resolved(folder + QStringLiteral("/.."));
    if (!contains(parent))
        return false;
    *newDir = parent.mid(m_path.size());
    return true;
}
