#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Password encryption and the merged settings file.
//
// Encrypt/Decrypt use AES-256-GCM with a fresh random nonce per call. With an empty key the cipher key is
// this installation's own random key, kept in the base folder of PathConfig with owner-only permissions
// and created on first use; a non-empty key text is hashed into the cipher key. The output is Base64
// (nonce, cipher text, tag), so it never holds a quote. Decrypt gives an empty text for anything that
// does not authenticate. The mode argument is kept for callers; every mode uses the same scheme.
class MyCrypt
{
public:
    static QString Encrypt(const QString &text, const QString &key, int mode);
    static QString Decrypt(const QString &text, const QString &key, int mode);

    // Writes the listed files (by their file names) into one zip archive at target. 0 = success.
    // A file of `optionalFiles` that does not exist goes in as an empty entry; any other missing or
    // unreadable file fails. The archive is written beside the target and renamed into place, so a
    // failure leaves an older target untouched; a target that is one of the files is refused.
    static int MergeFile(const QString &target, const QStringList &files, const QStringList &optionalFiles = {});

    // What an archive may hold for UnMergeFile to restore it.
    struct UnMergeRules {
        QStringList names;              // the entries allowed; empty: any plain file name
        QStringList required;           // entries that must be present
        qint64 maxTotal = 64ll << 20;   // bound of the inflated size of all entries together
        // Looks at each entry, written to a temporary file beside its target, before anything is replaced.
        std::function<bool(const QString &name, const QString &stagedPath)> accept;
    };

    // Restores each file of such an archive into the folder that holds the archive, all or none: every
    // entry is checked and written beside its target first, then all are renamed into place.
    // 0 = success, above 0 = failure (1 not an archive or empty, 2 damaged, 3 an entry that is not allowed
    // or too large, 4 a required entry missing or refused by the check, 5 a write error).
    static int UnMergeFile(const QString &path);
    static int UnMergeFile(const QString &path, const UnMergeRules &rules);

    // Path of the installation key file (empty before PathConfig::initPath).
    static QString keyFilePath();
    // Size of that file.
    static constexpr int KeyLength = 32;
    // Whether a missing key file may be made (on by default). Off where stored texts already depend on
    // a key that went missing: a new one would make them unreadable for good.
    static void setKeyCreation(bool allowed);
};
