#pragma once
// The folder an FTP client is confined to. Every name a client gives is joined to the root as the
// commands join it, then resolved canonically (symbolic links followed, "." and ".." applied) and
// refused when the result is not the root or below it. The current directory is kept in the same
// canonical form: "" for the root itself, else "/" and the path below the root.

#include <QString>

class FtpRoot
{
public:
    FtpRoot() = default;
    // Takes the canonical form of the folder; the root is unusable when the folder is empty, missing,
    // not a folder, or the file system's own root.
    explicit FtpRoot(const QString &folder);

    bool isUsable() const { return !m_path.isEmpty(); }
    // Why the folder cannot be served (empty when it can).
    static QString refusal(const QString &folder);
    const QString &path() const { return m_path; }

    // The existing file or folder a file command names, canonical; empty when nothing is there or it
    // lies outside the root.
    QString existing(const QString &currentDir, const QString &argument) const;
    // Where an upload may write: an existing file inside the root, or a new name in an existing folder
    // inside the root. Empty for anything else, links pointing out (or nowhere) included.
    QString writable(const QString &currentDir, const QString &argument) const;
    // The current directory a CWD argument leads to; false when it is no folder inside the root.
    bool changeDir(const QString &currentDir, const QString &argument, QString *newDir) const;
    // The current directory's parent; false when that folder is gone or the parent is outside.
    bool parentDir(const QString &currentDir, QString *newDir) const;

private:
    QString joined(const QString &currentDir, const QString &argument) const;
    bool contains(const QString &canonical) const;

    QString m_path;
};
