#include "owneronly.h"

#include <QDebug>
#include <QDir>
#include <QFile>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace platform {

namespace {

// A default ACL of three entries: the owner keeps what the creator asked for, group and others get nothing.
bool setOwnerOnlyDefaultAcl(int dirFd)
{
    struct Entry {
        uint16_t tag;
        uint16_t perm;
        uint32_t id;
    };
    struct {
        uint32_t version;
        Entry entries[3];
    } acl = {2, {{0x01, 7, 0xFFFFFFFFu}, {0x04, 0, 0xFFFFFFFFu}, {0x20, 0, 0xFFFFFFFFu}}}; // user, group, other
    static_assert(sizeof(acl) == 4 + 3 * 8, "packed ACL layout");
    return ::fsetxattr(dirFd, "system.posix_acl_default", &acl, sizeof(acl), 0) == 0;
}

struct Walk {
    int tightened = 0;
    int failed = 0;
    bool aclMissing = false;
};

// Tightens one open folder and what it holds, without following symbolic links.
void tightenFolder(int fd, Walk &walk, int depth)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return;
    if ((st.st_mode & 07777) != 0700) {
        if (::fchmod(fd, 0700) == 0)
            ++walk.tightened;
        else
            ++walk.failed;
    }
    if (!setOwnerOnlyDefaultAcl(fd))
        walk.aclMissing = true;
    if (depth > 32)
        return;
    const int listFd = ::dup(fd);
    DIR *d = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!d) {
        if (listFd >= 0)
            ::close(listFd);
        return;
    }
    while (dirent *e = ::readdir(d)) {
        if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, ".."))
            continue;
        struct stat es {};
        if (::fstatat(fd, e->d_name, &es, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(es.st_mode)) {
            const int sub = ::openat(fd, e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub >= 0) {
                tightenFolder(sub, walk, depth + 1);
                ::close(sub);
            }
        } else if (S_ISREG(es.st_mode) && (es.st_mode & 077)) {
            // Through a descriptor opened without following links where the owner may read the file.
            const int f = ::openat(fd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            const bool done = f >= 0 ? ::fchmod(f, es.st_mode & 0700) == 0
                                     : ::fchmodat(fd, e->d_name, es.st_mode & 0700, 0) == 0;
            if (f >= 0)
                ::close(f);
            ++(done ? walk.tightened : walk.failed);
        }
    }
    ::closedir(d);
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The owner of a folder, when it is not the identity the checks run as.
QString otherOwner(const QByteArray &path)
{
    // setfsuid with an invalid id changes nothing and answers the identity file access is checked as.
    const uid_t me = static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1)));
    struct stat st = {};
    if (::stat(path.constData(), &st) != 0 || st.st_uid == me)
        return QString();
    const passwd *owner = ::getpwuid(st.st_uid);
    return owner ? QString::fromLocal8Bit(owner->pw_name) : QStringLiteral("user %1").arg(st.st_uid);
}

// The system's reason, with the folder that refused when it is not `dir` itself, and its owner when that
// is another user.
QString refusal(int error, const QByteArray &refusing, const QByteArray &dir)
{
    QString text = systemError(error);
    const QString owner = otherOwner(refusing);
    if (refusing != dir)
        text += QStringLiteral(" in %1").arg(QFile::decodeName(refusing));
    if (!owner.isEmpty())
        text += QStringLiteral(" (owned by %1)").arg(owner);
    return text;
}

QByteArray parentOf(const QByteArray &path)
{
    const int slash = path.lastIndexOf('/');
    return slash > 0 ? path.left(slash) : QByteArray("/");
}

// Creates the missing folders of `path` one level at a time, so the level that fails names the reason.
QString makeFolders(const QByteArray &path)
{
    int from = 1;
    while (from <= path.size()) {
        int slash = path.indexOf('/', from);
        if (slash < 0)
            slash = path.size();
        const QByteArray level = path.left(slash);
        struct stat st = {};
        if (::stat(level.constData(), &st) != 0) {
            const int error = errno;
            if (error != ENOENT)
                return refusal(error, parentOf(level), path);
            if (::mkdir(level.constData(), 0700) != 0 && errno != EEXIST)
                return QStringLiteral("cannot be made: ") + refusal(errno, parentOf(level), path);
        }
        from = slash + 1;
    }
    return QString();
}

// The first level of `path` below `within` that is a symbolic link, and where it leads; empty when none
// is (levels that do not exist yet are made as folders later).
QString linkBelow(const QByteArray &path, const QByteArray &within)
{
    if (!path.startsWith(within + '/'))
        return QString();
    for (int slash = within.size() + 1; slash <= path.size(); ++slash) {
        slash = path.indexOf('/', slash);
        if (slash < 0)
            slash = path.size();
        const QByteArray level = path.left(slash);
        struct stat st = {};
        if (::lstat(level.constData(), &st) != 0)
            return QString();
        if (S_ISLNK(st.st_mode)) {
            char target[4096];
            const ssize_t n = ::readlink(level.constData(), target, sizeof target);
            const QString text = QStringLiteral("a link to %1, not a folder of its own")
                                     .arg(n > 0 ? QFile::decodeName(QByteArray(target, int(n))) : QString());
            return level == path ? text : QFile::decodeName(level) + QStringLiteral(" is ") + text;
        }
    }
    return QString();
}

QByteArray cleanNative(const QString &dir)
{
    return QFile::encodeName(QDir::cleanPath(QDir(dir).absolutePath()));
}

} // namespace

QString folderProblem(const QString &dir, const QString &within)
{
    const QByteArray native = cleanNative(dir);
    if (!within.isEmpty()) {
        const QString link = linkBelow(native, cleanNative(within));
        if (!link.isEmpty())
            return link;
    }
    const QString unmade = makeFolders(native);
    if (!unmade.isEmpty())
        return unmade;
    struct stat st = {};
    if (::stat(native.constData(), &st) != 0)
        return refusal(errno, native, native);
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("not a folder");
    if (DIR *d = ::opendir(native.constData()))
        ::closedir(d);
    else
        return refusal(errno, native, native);
    // A file made, written and removed again: the one test that a read-only mount, an immutable folder,
    // every permission rule and a file system without a free block (inodes left) answer alike. One page,
    // as a database or log write needs at least.
    static std::atomic<int> probes{0};
    const QByteArray probe = native + "/.probe-" + QByteArray::number(::getpid()) + '-' + QByteArray::number(++probes);
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return refusal(errno, native, native);
    static const char page[4096] = {};
    ssize_t written = 0;
    do
        written = ::write(fd, page, sizeof page);
    while (written < 0 && errno == EINTR);
    int error = written < 0 ? errno : written < ssize_t(sizeof page) ? ENOSPC : 0;
    if (::close(fd) != 0 && !error)
        error = errno;
    ::unlink(probe.constData());
    return error ? refusal(error, native, native) : QString();
}

bool makeOwnerOnly(const QString &dir)
{
    const QString path = QDir::cleanPath(dir);
    if (!QDir().mkpath(path)) {
        qWarning().noquote() << QStringLiteral("Cannot create the folder %1").arg(path);
        return false;
    }
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        qWarning().noquote() << QStringLiteral("Cannot open the folder %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    Walk walk;
    tightenFolder(fd, walk, 0);
    ::close(fd);
    if (walk.tightened)
        qInfo().noquote() << QStringLiteral("Folder %1: %2 entries made owner-only").arg(path).arg(walk.tightened);
    if (walk.failed)
        qWarning().noquote() << QStringLiteral("Folder %1: %2 entries could not be made owner-only").arg(path).arg(walk.failed);
    if (walk.aclMissing) {
        // Without a default ACL the folder cannot decide the mode of new files: the umask must.
        const mode_t old = ::umask(077);
        ::umask(old | 077);
        qInfo().noquote() << QStringLiteral("Folder %1 takes no default ACL; files are created owner-only by umask").arg(path);
    }
    return walk.failed == 0;
}

} // namespace platform
