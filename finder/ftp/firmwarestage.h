#pragma once
// The folder a firmware update serves: a private folder (owner-only) in the application-data folder that
// holds nothing but a copy of the chosen file under the name the card fetches. Nothing else of the disk
// is served, no other local user can put another file in its place, and a copy that a run killed in the
// middle left behind is cleared by the next one; the folder of the chosen file is never written.

#include <QString>

namespace FirmwareStage {

// "<application-data folder>/Brenmoor/Quillby/firmware".
QString folder();
// Empties the folder and copies the file into it as `name`; the copy's path, or empty with *error.
QString prepare(const QString &file, const QString &name, QString *error);
// Removes the folder and what it holds.
void clear();

} // namespace FirmwareStage
