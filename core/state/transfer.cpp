/*
 * Carries settings and the device list between the data folder and files the operator chooses.
 * Exports refuse a target inside the data folder, so they cannot overwrite the program's own
 * files. The settings import and the database export first fill a temporary file beside the final
 * name and rename it at the end; the settings export and the workbook are written to the target
 * directly. The import unpacks from its staged copy under rules that name the accepted files, and
 * only then gives that copy its lasting name.
 */
#include "core/state/transfer.h"

#include "core/state/globa.h"
#include "events/logbrowsercore.h"
#include "xlsx/xlsxdocument.h"
#include "zqutil/mycrypt.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryFile>

#include <cstdio>

namespace transfer {

namespace {

// A chosen settings file is read whole before anything is written; a real one is a few KiB.
constexpr qint64 kSettingsFileMax = 16ll << 20;

QString paramName()
{
    return QFileInfo(Globa::paramPath).fileName();
}

// The canonical form of a path that may not exist yet: its folder resolved, its own name kept.
QString resolved(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isSymLink())
        return info.canonicalFilePath();
    const QString folder = info.absoluteDir().canonicalPath();
    return folder.isEmpty() ? info.absoluteFilePath() : folder + QLatin1Char('/') + info.fileName();
}

// An empty, owner-only file beside target whose name nobody else uses; empty on failure.
QString tempBeside(const QString &target)
{
    QTemporaryFile tmp(target + QStringLiteral(".XXXXXX.part"));
    tmp.setAutoRemove(false);
    return tmp.open() ? tmp.fileName() : QString();
}

// On POSIX systems rename replaces an existing file in one step, where QFile::rename would refuse.
// It works only within one file system, which is why the temporary file is made in the target's
// own folder.
bool renameOver(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// QSettings reports no error for a missing or empty file either, so the "version" value is what
// shows that real settings were read.
bool readableSettings(const QString &path)
{
    QSettings ini(path, QSettings::IniFormat);
    return ini.status() == QSettings::NoError && !ini.value(QStringLiteral("version")).toString().isEmpty();
}

} // namespace

// The suffix comes without its dot: with "xlsx", both "list" and "list." become "list.xlsx", while
// "plan.v2" already has a suffix and stays as it is.
QString withDefaultSuffix(const QString &name, const QString &suffix)
{
    return QFileInfo(name).suffix().isEmpty() ? (name.endsWith(QLatin1Char('.')) ? name : name + QLatin1Char('.'))
                                                    + suffix
                                              : name;
}

bool insideDataFolder(const QString &path)
{
    QString data = QFileInfo(Globa::dataDir).canonicalFilePath();
    // A data folder that does not exist has no canonical path, so its cleaned spelling is compared
    // instead.
    if (data.isEmpty())
        data = QDir::cleanPath(Globa::dataDir);
    const QString p = resolved(path);
    // The added slash keeps a sibling apart: with data folder "/srv/data", "/srv/data2/a.ini" is
    // outside.
    return p == data || p.startsWith(data + QLatin1Char('/'));
}

int exportSettings(const QString &target)
{
    // 1 means refused before anything was written; otherwise the result is the one MergeFile
    // gives.
    if (insideDataFolder(target) || !QFileInfo(Globa::paramPath).isFile())
        return 1;
    return MyCrypt::MergeFile(target, {Globa::paramPath, Globa::smtpUsersPath, Globa::smsUsersPath},
                              {Globa::smtpUsersPath, Globa::smsUsersPath});
}

int importSettings(const QString &chosen)
{
    QFile in(chosen);
    // A file of exactly 16 MiB still passes. Up to here nothing has been written, so 1 leaves the
    // data folder untouched.
    if (!QFileInfo(chosen).isFile() || !in.open(QIODevice::ReadOnly) || in.size() > kSettingsFileMax)
        return 1;
    // Read once: what is split is exactly what the operator chose, also when a file of that name is
    // already in the data folder or the chosen file lies there itself.
    const QByteArray bytes = in.readAll();
    in.close();
    const QString copy = QDir(Globa::dataDir).filePath(QFileInfo(chosen).fileName());
    const QString staged = tempBeside(copy);
    if (staged.isEmpty())
        return 5;
    QFile out(staged);
    // The flush brings out a write error, such as a full disk, before the copy is unpacked.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size() || !out.flush()) {
        out.close();
        QFile::remove(staged);
        return 5;
    }
    out.close();

    MyCrypt::UnMergeRules rules;
    rules.names = QStringList{paramName(), QFileInfo(Globa::smtpUsersPath).fileName(),
                              QFileInfo(Globa::smsUsersPath).fileName()};
    rules.required = QStringList{paramName()};
    rules.maxTotal = kSettingsInflatedMax;
    // Only the parameter file has its content tested here; the two recipient lists pass this check
    // whatever they hold.
    rules.accept = [](const QString &name, const QString &path) {
        return name != paramName() || readableSettings(path);
    };
    const int rc = MyCrypt::UnMergeFile(staged, rules);
    // Only a positive result counts as failure, and the caller gets it unchanged once the staged
    // copy is gone.
    if (rc > 0) {
        QFile::remove(staged);
        return rc;
    }
    // The copy stays in the data folder; the settings are in place whether or not it lands.
    if (!renameOver(staged, copy)) {
        qWarning().noquote() << "settings import: the copy could not be kept as" << copy;
        QFile::remove(staged);
    }
    return 0;
}

bool exportDeviceDatabase(const QString &target)
{
    // The folder test comes early because a file cannot be renamed over a directory.
    if (insideDataFolder(target) || !QFileInfo(Globa::areaDevDbPath).isFile() || QFileInfo(target).isDir())
        return false;
    const QString staged = tempBeside(target);
    if (staged.isEmpty())
        return false;
    QString error;
    // The snapshot goes to the staged file, so a failure here leaves an earlier export at the
    // target as it was.
    if (!logbrowser::snapshotDatabase(Globa::areaDevDbPath, staged, &error)) {
        qWarning().noquote() << "device export:" << error;
        QFile::remove(staged);
        return false;
    }
    if (!renameOver(staged, target)) {
        QFile::remove(staged);
        return false;
    }
    return true;
}

WorkbookResult exportDeviceWorkbook(const QString &target, const QString &sheetName, const QStringList &header)
{
    QXlsx::Document doc;
    // addSheet fails on a name it cannot use, and the cast gives null for a sheet that is not a
    // worksheet; both end as WorkbookNoSheet.
    auto *sheet = doc.addSheet(sheetName) ? qobject_cast<QXlsx::Worksheet *>(doc.sheet(sheetName)) : nullptr;
    if (!sheet)
        return WorkbookNoSheet;
    if (insideDataFolder(target))
        return WorkbookNotSaved;
    const QXlsx::Format format;
    sheet->setColumnWidth(1, 2, 20);
    sheet->setColumnWidth(3, 3, 40);
    for (int c = 0; c < header.size(); ++c)
        sheet->write(1, c + 1, header.at(c), format);

    // The snapshot copies the map under its lock, so the sheet is written without holding it. The
    // shared pointers keep a device alive if it is removed meanwhile, but its fields are read as
    // they are when its row is written.
    const auto devices = Globa::devices().snapshot();
    const QMap<int, QString> areaNames = Globa::getAreaPath();
    const QMap<QString, QString> protocols = Globa::protocolMap;
    int row = 2;
    for (const auto &dev : devices) {
        if (!dev)
            continue;
        sheet->write(row, 1, dev->ip.get(), format);
        sheet->write(row, 2, dev->name.get(), format);
        // A code missing from the protocol map gives an empty text, as does an area id without a
        // path; the device still gets its row.
        sheet->write(row, 3, protocols.value(dev->mibCode.get()), format);
        sheet->write(row, 4, areaNames.value(dev->aid.load()), format);
        sheet->write(row, 5, dev->batNum.load(), format);
        // Advanced only for a written device, so a null record leaves no gap between rows.
        ++row;
    }
    return doc.saveAs(target) ? WorkbookSaved : WorkbookNotSaved;
}

} // namespace transfer
