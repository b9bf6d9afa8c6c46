#pragma once
// Texts and order of the device table's columns, kept apart from the widget so they can be checked
// and timed without a window.

#include "core/records/arearecord.h"
#include "core/records/ups.h"

#include <QList>
#include <QString>

#include <memory>

namespace DeviceTable {

constexpr int ColumnCount = 18;

QStringList columnTitles();

// A device communicates when its UPS flag is exactly 1, its agent is online when that flag is 1;
// any other value counts as not.
bool communicates(const _UPS &ups);
bool agentOnline(const _UPS &ups);

// Text of one cell of a device row (columns 1 to 17; column 0 is a picture).
QString cellText(const _UPS &ups, int column);

// -1, 0 or 1: a strict weak order for every column, so a sort never misbehaves on odd values.
int compareDevices(const _UPS &a, const _UPS &b, int column);
int compareAreas(const AreaRecord &a, const AreaRecord &b, int column);

// Sorts both lists for a column; descending reverses each comparison. Areas keep their order on
// columns other than 0 and 1.
void sortDevices(QList<std::shared_ptr<_UPS>> &devices, int column, bool descending);
void sortAreas(QList<std::shared_ptr<AreaRecord>> &areas, int column, bool descending);

} // namespace DeviceTable
