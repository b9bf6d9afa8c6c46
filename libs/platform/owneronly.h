#pragma once
// Keeping a folder private to the user the program runs as.

#include <QString>

namespace platform {

// Creates `dir` when missing and makes it and everything in it owner-only: folders 0700, files without
// any group or other bits (0644 becomes 0600). Entries that had wider modes are tightened with one log
// line. Files and folders created in it later are owner-only too, whatever the umask: the folders carry
// a default ACL granting nothing to group and others, or, on a file system without ACLs, the process's
// umask is narrowed to 077. Symbolic links are neither followed nor changed. False when `dir` cannot be
// created or made owner-only.
bool makeOwnerOnly(const QString &dir);

// Why `dir` cannot serve as one of the program's own folders: it cannot be made, is no folder, cannot
// be listed, or no file with data can be written in it (permissions, another owner, a read-only mount, a
// full file system). The reason is the system's, with the owner named when it is another user. With
// `within`, `dir` must also be a folder of its own below that folder: a level between them that is a
// symbolic link is refused and nothing is made through it. Empty when the folder is usable; a missing
// folder is created first. Checked with the calling thread's file-system identity.
QString folderProblem(const QString &dir, const QString &within = QString());

} // namespace platform
