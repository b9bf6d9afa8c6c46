#pragma once
// Carrying the console to another machine: the settings file "*.ovcx", the device database copy and the
// device workbook. Every file is written beside its target and renamed into place, so a failed export
// never destroys the file it would have replaced, and nothing is written into the data folder by an
// export.

#include <QString>
#include <QStringList>

namespace transfer {

// Bound of a settings file's inflated entries together: a few recipient lists and one settings file.
constexpr qint64 kSettingsInflatedMax = 4ll << 20;

// The name with "." + suffix appended when it has none (a name ending in "." counts as having none).
QString withDefaultSuffix(const QString &name, const QString &suffix);

// True for the data folder itself and everything below it, symbolic links and ".." resolved.
bool insideDataFolder(const QString &path);

// Merges "param.ini", "smtpusers.txt" and "smsusers.txt" into target; a missing recipient list goes out
// as an empty entry. 0 = success.
int exportSettings(const QString &target);

// Restores the three settings files from the chosen file, all or none, after a copy of it is kept in the
// data folder. Only those three names are taken, "param.ini" must be present and hold the "version" key
// of a stored settings file, and the entries together stay under kSettingsInflatedMax. 0 = success;
// above 0: refused, and the data folder is left exactly as it was.
int importSettings(const QString &chosen);

// A consistent snapshot of "area_device.db" (SQLite's backup) at target. False when the source is
// missing, the target lies in the data folder or any step fails.
bool exportDeviceDatabase(const QString &target);

enum WorkbookResult { WorkbookSaved = 0, WorkbookNoSheet = 1, WorkbookNotSaved = 2 };

// The device list as a workbook: one sheet of that name, the five header texts in row 1, one row per
// device in ascending id (IP, name, protocol description of the MIB code, full area name, battery number).
WorkbookResult exportDeviceWorkbook(const QString &target, const QString &sheetName, const QStringList &header);

} // namespace transfer
