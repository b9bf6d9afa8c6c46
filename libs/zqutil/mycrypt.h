#pragma once

#include <QString>
#include <QStringList>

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
    static int MergeFile(const QString &target, const QStringList &files);
    // Restores each file of such an archive into the folder that holds the archive.
    // 0 = success, above 0 = failure (not an archive, an entry that would leave the folder, a write error).
    static int UnMergeFile(const QString &path);

    // Path of the installation key file (empty before PathConfig::initPath).
    static QString keyFilePath();
    // Size of that file.
    static constexpr int KeyLength = 32;
    // Whether a missing key file may be made (on by default). Off where stored texts already depend on
    // a key that went missing: a new one would make them unreadable for good.
    static void setKeyCreation(bool allowed);
};
