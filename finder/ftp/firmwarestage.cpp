#include "firmwarestage.h"

#include "platform/platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

bool makePrivateFolder(const QString &path)
{
    return QDir().mkpath(path) && QFile::setPermissions(path, kOwnerOnly);
}

} // namespace

namespace FirmwareStage {

QString folder()
{
    return platform::appDataDir() + QStringLiteral("/Brenmoor/Quillby/firmware");
}

QString prepare(const QString &file, const QString &name, QString *error)
{
    const QString stage = folder();
    clear();
    // The parent too: nobody else may swap the stage folder for one of their own.
    if (!makePrivateFolder(QFileInfo(stage).path()) || !makePrivateFolder(stage)) {
        *error = QStringLiteral("cannot make the folder %1").arg(stage);
        return QString();
    }
    const QString copy = stage + QLatin1Char('/') + name;
    QFile source(file);
    if (!source.copy(copy)) {
        *error = source.errorString();
        clear();
        return QString();
    }
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    return copy;
}

void clear()
{
    // Links inside are removed, never followed.
    QDir(folder()).removeRecursively();
}

} // namespace FirmwareStage
