#pragma once
// Number and state texts of the device detail pages. Numbers go through QString::arg, which ignores the
// default locale, so a point is the decimal separator whatever the system language.

#include "core/records/upssnapshot.h"

#include <QString>

#include <optional>

namespace pagetext {

// A float widened to double, general format, six significant digits: 229.5 -> "229.5", 230.1f -> "230.1".
QString g6(float value);
// Fixed notation with one decimal: 49.96 -> "50.0".
QString f1(double value);
// A counter the record keeps as int but the device reports unsigned.
QString counter(int value);

// "%1 unit" from the first phase, or "%1/%2/%3 unit" when the group has three phases.
QString phases(const float (&values)[3], bool threePhase, const QString &unit);
QString phasesF1(const float (&values)[3], bool threePhase, const QString &unit);

// The coloured state word of the pages: red for active, lost, over or low, green for the rest.
QString redSpan(const QString &word);
QString greenSpan(const QString &word);

// The temperature unit of the text pages for a language index.
QString tempUnit(int language);

// One reading of the selected device's record; none when no device is selected or its record is gone.
std::optional<UpsSnapshot> selectedDevice();

} // namespace pagetext
