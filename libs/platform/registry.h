#pragma once
// A small machine-wide key/value store in place of the Windows registry. Keys are written as the
// registry paths the programs know ("HKEY_LOCAL_MACHINE\\SYSTEM\\..."); the store is one INI file
// under the application-data folder, so both programs and several processes can share it.

#include <QString>
#include <QVariant>

namespace platform {

class Registry
{
public:
    static QVariant value(const QString &key, const QString &name, const QVariant &defaultValue = QVariant());
    static void setValue(const QString &key, const QString &name, const QVariant &value);
    static void remove(const QString &key, const QString &name);
    static bool contains(const QString &key, const QString &name);

    // Opens a key, creating it when missing, as the registry does: *existed tells which. A created key
    // exists from then on even without values. False when the store cannot be written.
    static bool createKey(const QString &key, bool *existed = nullptr);
    static bool keyExists(const QString &key);

    // Path of the file behind the store.
    static QString storePath();
};

} // namespace platform
