/*
 * Turns device records into the cell texts of a table and into a row order for it. One function
 * formats a cell, another compares two devices by the same column number, and the sort functions
 * wrap the comparisons in a stable sort. Column numbers are plain literals in several switches, so
 * a new or moved column has to be changed in the titles, the texts and the comparison together.
 * Values that depend on the agent or the unit are used only after a check that it is reachable.
 */
#include "core/state/devicetable.h"

#include "core/state/globa.h"
#include "core/state/inputlimit.h"

#include <QCoreApplication>
#include <QHostAddress>

#include <algorithm>
#include <cmath>

namespace DeviceTable {

namespace {

// The table view's texts are translated in its context; each literal below names that context for
// lupdate (a plain tr() here would be filed under this namespace, which no lookup uses).
QString text(const char *source)
{
    return QCoreApplication::translate("tableShowForm", source);
}

QString alarmName(int index)
{
    // value() gives an empty string for an index outside the list, so a short or unfilled name
    // list yields blank text.
    return Globa::alarmNames.value(index);
}

QString num(float value)
{
    // The 'g' format drops trailing zeros and the noise of widening to double: a float of 230.1
    // prints as 230.1 and 50 as 50.
    return QString("%1").arg(double(value), 0, 'g', -1);
}

QString freq(float value)
{
    // Keeps one decimal, so 50 prints as 50.0.
    return QString("%1").arg(double(value), 0, 'f', 1);
}

// Only a count of 1 gives the short form; other counts, 0 and 2 included, print three values such
// as "230/231/229 V". The array must therefore hold at least three.
QString phases(const std::atomic<float> *values, int count, const QString &unit,
               QString (*format)(float) = num)
{
    if (count == 1)
        return QString("%1 %2").arg(format(values[0]), unit);
    return QString("%1/%2/%3 %4").arg(format(values[0]), format(values[1]), format(values[2]), unit);
}

// The parameter hides the text() function above, so "N/A" stays a plain literal here. It replaces
// the stored text while the agent is offline.
QString agentText(const _UPS &ups, const SharedText &text)
{
    return agentOnline(ups) ? text.get() : QStringLiteral("N/A");
}

// Gives -1, 0 or 1 by comparing, not subtracting, so large ints cannot overflow. Both arguments
// must deduce to one type, and atomics must be passed as loaded values because they cannot be
// copied.
template <typename T>
int cmp(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// NaN sorts before every number so the order stays total.
int cmpFloat(float a, float b)
{
    const bool na = std::isnan(a), nb = std::isnan(b);
    // The negation maps NaN to 0 and a number to 1: NaN against 5 becomes cmp(0, 1) = -1, and two
    // NaNs are equal. With a bare < a NaN would equal every number, which breaks the ordering a
    // sort relies on.
    if (na || nb)
        return cmp(int(!na), int(!nb));
    return cmp(a, b);
}

// Reduces the result to -1, 0 or 1. The comparison is case-sensitive and goes by character code,
// so "UPS 10" comes before "UPS 9".
int cmpText(const QString &a, const QString &b)
{
    const int c = QString::compare(a, b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

quint32 ipNumber(const _UPS &ups)
{
    bool ok = false;
    const quint32 value = QHostAddress(ups.ip.get()).toIPv4Address(&ok);
    return ok ? value : 0;
}

bool singleValue(const _UPS &ups, int column)
{
    if (ups.outputPhases == 1)
        return true;
    if (column == 14) {
        const QString mib = ups.mibCode.get();
        return mib == QLatin1String("0106") || mib == QLatin1String("0111");
    }
    return false;
}

// The pointer leads into the live record, so it is valid only as long as the caller keeps that
// record.
const std::atomic<float> *phaseValues(const _UPS &ups, int column)
{
    switch (column) {
    case 12: return ups.outputLoad;
    case 13: return ups.inputVoltage;
    case 14: return ups.outputVoltage;
    // Serves column 16, the one other column compareDevices sends here.
    default: return ups.inputFrequency;
    }
}

// One value first, as for single-phase devices; a device with three values then orders after a
// single-valued one of the same first value and by its second and third values among its kind.
int comparePhases(const _UPS &a, const _UPS &b, int column)
{
    const std::atomic<float> *va = phaseValues(a, column), *vb = phaseValues(b, column);
    if (int c = cmpFloat(va[0], vb[0]))
        return c;
    const bool sa = singleValue(a, column), sb = singleValue(b, column);
    // Negated so that a single value ranks as 0: 230 against 230/228/231 gives cmp(0, 1) = -1. Two
    // single values with equal first readings stay equal, and their unused slots are not looked
    // at.
    if (sa || sb)
        return cmp(int(!sa), int(!sb));
    for (int i = 1; i < 3; ++i)
        if (int c = cmpFloat(va[i], vb[i]))
            return c;
    return 0;
}

// Weights 4, 2 and 1 give each combination its own rank from 0 to 7. Alarm 0 alone (4) outranks
// alarms 2 and 3 together (3). These are the alarms that column 10 lists in cellText.
int batteryWeight(const _UPS &ups)
{
    return 4 * (ups.alarm[0] != 0) + 2 * (ups.alarm[2] != 0) + (ups.alarm[3] != 0);
}

} // namespace

// The position in the array is the column number, from 0 for State to 17 for Output Frequency.
// QT_TRANSLATE_NOOP only marks the literals; the lookup happens on each call, so the titles follow
// a change of translator.
QStringList columnTitles()
{
    static const char *const titles[] = {QT_TRANSLATE_NOOP("tableShowForm", "State"),
                                         QT_TRANSLATE_NOOP("tableShowForm", "Device IP"),
                                         QT_TRANSLATE_NOOP("tableShowForm", "Device Name"),
                                         QT_TRANSLATE_NOOP("tableShowForm", "Agent Name"),
                                         QT_TRANSLATE_NOOP("tableShowForm", "Location"),
                                         QT_TRANSLATE_NOOP("tableShowForm", "Administrator"),
                                         QT_TRANSLATE_NOOP("tableShowForm", "Communication State"),
                                         QT_TRANSLATE_NOOP("tableShowForm", "Work State"),
                                         QT_TRANSLATE_NOOP("tableShowForm", "Battery Temperature"),
                                         QT_TRANSLATE_NOOP("tableShowForm", "Battery Capacity"),
                                         QT_TRANSLATE_NOOP("tableShowForm", "Battery State"),
                                         QT_TRANSLATE_NOOP("tableShowForm", "Utility"),
                                         QT_TRANSLATE_NOOP("tableShowForm", "Load"),
                                         QT_TRANSLATE_NOOP("tableShowForm", "Input Voltage"),
                                         QT_TRANSLATE_NOOP("tableShowForm", "Output Voltage"),
                                         QT_TRANSLATE_NOOP("tableShowForm", "Battery Voltage"),
                                         QT_TRANSLATE_NOOP("tableShowForm", "Input Frequency"),
                                         QT_TRANSLATE_NOOP("tableShowForm", "Output Frequency")};
    QStringList result;
    for (const char *title : titles)
        result << text(title);
    return result;
}

// Exactly 1 counts; any other value means no communication.
bool communicates(const _UPS &ups)
{
    return ups.upsCommOk == 1;
}

bool agentOnline(const _UPS &ups)
{
    return ups.online == 1;
}

// The order of the checks matters: columns 1 to 5 show without regard to the unit's communication,
// column 6 reports on it, and the rest need it. Column 0 and numbers out of range give an empty
// string.
QString cellText(const _UPS &ups, int column)
{
    switch (column) {
    case 1: return ups.ip.get();
    case 2: return InputLimit::shownName(ups.name.get());
    case 3: return InputLimit::shownName(agentText(ups, ups.agentInfo));
    case 4: return InputLimit::shownName(agentText(ups, ups.loca));
    case 5: return InputLimit::shownName(agentText(ups, ups.admin));
    case 6:
        if (communicates(ups))
            return text(QT_TRANSLATE_NOOP("tableShowForm", "Normal"));
        // The agent answers but its unit does not: name 19. The agent itself is offline: name 24.
        return alarmName(agentOnline(ups) ? 19 : 24);
    default: break;
    }
    // Must come before the communication check, or column 0 would show "N/A" for a lost unit.
    if (column < 7 || column >= ColumnCount)
        return QString();
    if (!communicates(ups))
        return QStringLiteral("N/A");
    switch (column) {
    case 7: {
        static const char *const modes[]
            = {QT_TRANSLATE_NOOP("tableShowForm", "none"),    QT_TRANSLATE_NOOP("tableShowForm", "other"),
               QT_TRANSLATE_NOOP("tableShowForm", "none"),    QT_TRANSLATE_NOOP("tableShowForm", "normal"),
               QT_TRANSLATE_NOOP("tableShowForm", "bypass"),  QT_TRANSLATE_NOOP("tableShowForm", "battery"),
               QT_TRANSLATE_NOOP("tableShowForm", "booster"), QT_TRANSLATE_NOOP("tableShowForm", "reducer")};
        // Read once into a local, because the atomic could change between the range check and the
        // indexing. A value outside 0..7, such as 9, falls back to entry 0, "none".
        const int mode = ups.outputSource;
        return text(modes[mode >= 0 && mode <= 7 ? mode : 0]);
    }
    case 8: return QString("%1 ℃").arg(QString::number(double(ups.battTemp), 'g', 6));
    case 9: return QString("%1 ").arg(QString::number(double(ups.chargeRemaining), 'g', 6)) + "%";
    case 10: {
        QStringList set;
        for (int index : {0, 2, 3})
            if (ups.alarm[index] != 0)
                set << alarmName(index);
        // Several alarms at once are joined with "/"; none set reads as normal.
        return set.isEmpty() ? text(QT_TRANSLATE_NOOP("tableShowForm", "Normal")) : set.join("/");
    }
    case 11:
        return ups.alarm[5] == 0 ? text(QT_TRANSLATE_NOOP("tableShowForm", "Normal"))
                                 : text(QT_TRANSLATE_NOOP("tableShowForm", "Abnormal"));
    case 12: return phases(ups.outputLoad, ups.outputPhases, "%");
    case 13: return phases(ups.inputVoltage, ups.inputPhases, "V");
    case 14: return phases(ups.outputVoltage, ups.outputPhases, "V");
    case 15: return QString("%1 V").arg(num(ups.battVoltage));
    case 16: {
        const QString mib = ups.mibCode.get();
        const bool one = ups.outputPhases == 1 || mib == QLatin1String("0106") || mib == QLatin1String("0111");
        return phases(ups.inputFrequency, one ? 1 : 3, "Hz", freq);
    }
    case 17: return QString("%1 Hz").arg(freq(ups.outputFreq));
    default: return QString();
    }
}

// Compares in layers: address and name first, which need no connection, then agent state, agent
// texts, unit communication and last the measured value. Each layer returns as soon as it decides.
// A result of 0 leaves the two devices in their earlier order when sorting.
int compareDevices(const _UPS &a, const _UPS &b, int column)
{
    if (column == 1)
        return cmp(ipNumber(a), ipNumber(b));
    if (column == 2)
        return cmpText(a.name.get(), b.name.get());
    // false sorts before true, so offline devices come first in ascending order and last in
    // descending order.
    if (int c = cmp(agentOnline(a), agentOnline(b)))
        return c;
    // Both sides have the same state by now, so testing a is enough; two offline devices are equal
    // and their old texts are ignored.
    if (!agentOnline(a))
        return 0;
    switch (column) {
    case 3: return cmpText(a.agentInfo.get(), b.agentInfo.get());
    case 4: return cmpText(a.loca.get(), b.loca.get());
    case 5: return cmpText(a.admin.get(), b.admin.get());
    default: break;
    }
    if (int c = cmp(communicates(a), communicates(b)))
        return c;
    // Again a speaks for both: readings of units that do not communicate are not compared.
    if (!communicates(a))
        return 0;
    switch (column) {
    case 0: return cmp(a.abnormal.load(), b.abnormal.load());
    // Two units that reach this point both communicate and show the same text, so the name orders
    // them.
    case 6: return cmpText(a.name.get(), b.name.get());
    case 7: return cmp(a.outputSource.load(), b.outputSource.load());
    // cmpFloat is not a template, so the atomics convert to float by themselves and need no
    // load().
    case 8: return cmpFloat(a.battTemp, b.battTemp);
    case 9: return cmpFloat(a.chargeRemaining, b.chargeRemaining);
    case 10: return cmp(batteryWeight(a), batteryWeight(b));
    case 11: return cmp(a.alarm[5].load(), b.alarm[5].load());
    case 12:
    case 13:
    case 14:
    case 16: return comparePhases(a, b, column);
    case 15: return cmpFloat(a.battVoltage, b.battVoltage);
    case 17: return cmpFloat(a.outputFreq, b.outputFreq);
    default: return 0;
    }
}

// Only columns 0 and 1 have an order for areas; any other column makes all areas equal.
int compareAreas(const AreaRecord &a, const AreaRecord &b, int column)
{
    if (column == 0)
        return cmp(a.abnormal.load(), b.abnormal.load());
    if (column == 1)
        return cmpText(a.name, b.name);
    return 0;
}

// Stable, so sorting by name and then by another column keeps names in order within equal values.
// The list must not hold null pointers, since both are dereferenced.
void sortDevices(QList<std::shared_ptr<_UPS>> &devices, int column, bool descending)
{
    std::stable_sort(devices.begin(), devices.end(),
                     [column, descending](const std::shared_ptr<_UPS> &a, const std::shared_ptr<_UPS> &b) {
                         const int c = compareDevices(*a, *b, column);
                         // Descending flips the test instead of reversing the finished list, so
                         // ties keep their order in both directions. Equal items give false either
                         // way, as std::stable_sort requires.
                         return descending ? c > 0 : c < 0;
                     });
}

void sortAreas(QList<std::shared_ptr<AreaRecord>> &areas, int column, bool descending)
{
    // For the remaining columns the list keeps its order, and the sort is skipped.
    if (column != 0 && column != 1)
        return;
    std::stable_sort(areas.begin(), areas.end(),
                     [column, descending](const std::shared_ptr<AreaRecord> &a,
                                          const std::shared_ptr<AreaRecord> &b) {
                         const int c = compareAreas(*a, *b, column);
                         return descending ? c > 0 : c < 0;
                     });
}

} // namespace DeviceTable
