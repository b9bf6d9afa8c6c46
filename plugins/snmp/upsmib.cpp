/*
 * Turns one poll of a UPS agent into host, UPS, reading and sensor entities, plus the alarm state
 * of each sub-device. A constant table, built on first use, gives each polled object its OID,
 * accepted range, scale and destination. Raw answers pass through acceptValue(), which drops what
 * does not fit the object, and buildReport() then pairs values with objects purely by position, so
 * the values must be in table order. A reading that was not obtained stays unset, and an alarm
 * that cannot be judged is frozen, rather than counting as zero. A poll without an answer goes to
 * buildOfflineReport() instead.
 */
#include "upsmib.h"

#include "zqface/deviceunit.h"
#include "zqpersist/entities.h"

#include <QStringList>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace snmpmod {

namespace {

const char *const upsMib = "1.3.6.1.2.1.33";
const char *const sensorEntry = "1.3.6.1.3.8272.1.1.1";

OidVector upsOid(const char *tail)
{
    return parseOid((QByteArray(upsMib) + '.' + tail).constData());
}

// Held in 64 bits so that signed and unsigned 32-bit limits can share one range check without
// wrapping.
constexpr qint64 int32Min = -2147483647LL - 1;
constexpr qint64 int32Max = 2147483647LL;
constexpr qint64 uint32Max = 4294967295LL;

// The position in this list is the key that ties a polled value to its object, so entries may move
// only if the values are still gathered by walking this same list.
std::vector<PolledObject> makePolledObjects()
{
    std::vector<PolledObject> list;
    auto add = [&list](PolledObject::Kind kind, int index, OidVector oid, double scale, int column, qint64 min,
                       qint64 max, bool cell) {
        list.push_back(PolledObject{kind, index, column, scale, std::move(oid), min, max, cell});
    };
    const char *system[] = {"1.3.6.1.2.1.1.1.0", "1.3.6.1.2.1.1.4.0", "1.3.6.1.2.1.1.6.0"};
    // Text objects pass 0 for both limits because acceptValue() tests ranges for numbers only.
    for (int i = 0; i < 3; ++i)
        add(PolledObject::SystemText, i, parseOid(system[i]), 1, 0, 0, 0, false);
    for (int i = 0; i < 4; ++i)
        add(PolledObject::IdentText, i, upsOid(QByteArray("1.1." + QByteArray::number(i + 1) + ".0").constData()), 1,
            0, 0, 0, false);

    // Scalars: value slot, object, scale to the record's unit (the MIB gives 0.1 Hz, 0.1 V DC and 0.1 A),
    // and the object's range.
    struct Scalar {
        int slot;
        const char *tail;
        double scale;
        qint64 min;
        qint64 max;
    };
    // The gaps in the slot numbers (9 to 20, 24 to 35, 38 to 46) belong to the per-phase columns
    // below. Line counts stop at 3 because each column has three slots; a count of 4 is refused,
    // and buildReport() then derives the count from the rows.
    const Scalar scalars[] = {
        {0, "1.2.1.0", 1, 1, 4},              // upsBatteryStatus
        {1, "1.2.2.0", 1, 0, int32Max},       // upsSecondsOnBattery
        {2, "1.2.3.0", 1, 1, int32Max},       // upsEstimatedMinutesRemaining (PositiveInteger)
        {3, "1.2.4.0", 1, 0, 100},            // upsEstimatedChargeRemaining, percent
        {4, "1.2.5.0", 0.1, 0, int32Max},     // upsBatteryVoltage, 0.1 V DC
        {5, "1.2.6.0", 0.1, int32Min, int32Max}, // upsBatteryCurrent, 0.1 A DC
        {6, "1.2.7.0", 1, int32Min, int32Max}, // upsBatteryTemperature, degrees Celsius
        {7, "1.3.1.0", 1, 0, uint32Max},      // upsInputLineBads
        {8, "1.3.2.0", 1, 0, 3},              // upsInputNumLines
        {21, "1.4.1.0", 1, 1, 7},             // upsOutputSource
        {22, "1.4.2.0", 0.1, 0, int32Max},    // upsOutputFrequency, 0.1 Hz
        {23, "1.4.3.0", 1, 0, 3},             // upsOutputNumLines
        {36, "1.5.1.0", 0.1, 0, int32Max},    // upsBypassFrequency, 0.1 Hz
        {37, "1.5.2.0", 1, 0, 3},             // upsBypassNumLines
        {52, "1.9.1.0", 1, 0, int32Max},      // upsConfigInputVoltage, nominal input voltage
        {54, "1.9.3.0", 1, 0, int32Max},      // upsConfigOutputVoltage, rated output voltage
        {55, "1.9.4.0", 0.1, 0, int32Max},    // upsConfigOutputFreq, rated output frequency, 0.1 Hz
        {56, "1.9.5.0", 1, 0, int32Max},      // upsConfigOutputVA
        {57, "1.9.6.0", 1, 0, int32Max},      // upsConfigOutputPower, W
    };
    for (const Scalar &s : scalars)
        add(PolledObject::UpsSlot, s.slot, upsOid(s.tail), s.scale, 0, s.min, s.max, false);

    // Per-phase columns, lines 1..3: first slot of the three, column OID, scale, range.
    const Scalar columns[] = {
        {9, "1.3.3.1.3", 1, 0, int32Max},    // upsInputVoltage, V
        {12, "1.3.3.1.4", 0.1, 0, int32Max}, // upsInputCurrent, 0.1 A
        {15, "1.3.3.1.2", 0.1, 0, int32Max}, // upsInputFrequency, 0.1 Hz
        {18, "1.3.3.1.5", 1, 0, int32Max},   // upsInputTruePower, W
        {24, "1.4.4.1.2", 1, 0, int32Max},   // upsOutputVoltage, V
        {27, "1.4.4.1.3", 0.1, 0, int32Max}, // upsOutputCurrent, 0.1 A
        {30, "1.4.4.1.4", 1, 0, int32Max},   // upsOutputPower, W
        {33, "1.4.4.1.5", 1, 0, 200},        // upsOutputPercentLoad
        {38, "1.5.3.1.2", 1, 0, int32Max},   // upsBypassVoltage, V
        {41, "1.5.3.1.3", 0.1, 0, int32Max}, // upsBypassCurrent, 0.1 A
        {44, "1.5.3.1.4", 1, 0, int32Max},   // upsBypassPower, W
    };
    for (const Scalar &c : columns) {
        for (int line = 1; line <= 3; ++line) {
            OidVector oid = upsOid(c.tail);
            oid.push_back(static_cast<unsigned long>(line));
            add(PolledObject::UpsSlot, c.slot + line - 1, oid, c.scale, 0, c.min, c.max, true);
        }
    }
    // This count takes no value slot; reading it still shows buildReport() that the agent serves
    // UPS objects.
    add(PolledObject::AlarmsPresent, 0, upsOid("1.6.1.0"), 1, 0, 0, uint32Max, false);

    // Relies on the SensorColumn values running without gaps from 2 to 9.
    for (int column = SensorPresent; column <= SensorHumiLow; ++column) {
        qint64 min = 0;
        qint64 max = 1; // present, and the four alarms: 0 or 1
        if (column == SensorComm) {
            min = 1;
            max = 2;
        } else if (column == SensorTemperature) {
            // Tenths of a degree, which may be negative: -55 stands for -5.5.
            min = int32Min;
            max = int32Max;
        } else if (column == SensorHumidity) {
            // Tenths of a percent, so 1000 is 100.0 %.
            max = 1000;
        }
        // The column comes before the module in the OID, so the temperature of module 2 ends in
        // .4.2.
        for (int module = 1; module <= sensorModules; ++module) {
            OidVector oid = parseOid(sensorEntry);
            oid.push_back(static_cast<unsigned long>(column));
            oid.push_back(static_cast<unsigned long>(module));
            const double scale = (column == SensorTemperature || column == SensorHumidity) ? 0.1 : 1.0;
            add(PolledObject::Sensor, module, oid, scale, column, min, max, true);
        }
    }
    return list;
}

// Whether a slot of this kind can hold the value without wrapping or meaning "no value".
bool slotHolds(zq::ValueSlot::Kind kind, double value)
{
    // Infinity and NaN have no integer form and are refused for the float slots too.
    if (!std::isfinite(value))
        return false;
    switch (kind) {
    case zq::ValueSlot::Int16:
        // The upper bound is exclusive because the largest number of the type is not a usable
        // reading: 32766 fits, 32767 does not. The other integer kinds follow the same rule.
        return value >= -32768 && value < 32767;
    case zq::ValueSlot::Int32:
        return value >= static_cast<double>(int32Min) && value < static_cast<double>(int32Max);
    case zq::ValueSlot::Byte:
        return value >= -128 && value < 127;
    case zq::ValueSlot::Float:
        return std::fabs(value) < static_cast<double>(FLT_MAX);
    }
    return false;
}

QString subDevId(const QString &devId, int type, int number)
{
    return IDeviceUnit::makeSubDevId(devId, type, number);
}

// A new host entity carrying the unit's access settings, to be filled with what the agent said.
std::shared_ptr<EMonitorHost> hostCopy(const QString &devId, const PersistPtr &host)
{
    // Works on a fresh entity, so the caller's host is left unchanged. A null host, or an entity
    // of another type, yields a copy with only the key set here.
    auto copy = std::make_shared<EMonitorHost>();
    if (const auto *h = host ? dynamic_cast<const EMonitorHost *>(host->self()) : nullptr) {
        const QList<INamedVar *> &from = h->fields();
        const QList<INamedVar *> &to = copy->fields();
        // Fields are matched by position, which holds because both sides are EMonitorHost.
        for (int i = 0; i < from.size() && i < to.size(); ++i)
            to.at(i)->fromVariant(from.at(i)->toVariant());
    }
    // Set after the copy loop, which would otherwise overwrite these fields. The three texts are
    // emptied so that old ones do not pass for this poll's answer; buildReport() fills in those
    // the agent gave.
    copy->hostKey = devId;
    copy->sysDescr = QString();
    copy->sysContact = QString();
    copy->sysLocation = QString();
    return copy;
}

} // namespace

// Built once, on the first call, and constant afterwards, so indexes and references into it stay
// valid while the process runs.
const std::vector<PolledObject> &polledObjects()
{
    static const std::vector<PolledObject> list = makePolledObjects();
    return list;
}

OidVector otherInstanceForm(const PolledObject &object)
{
    OidVector oid = object.oid;
    if (object.cell)
        oid.push_back(0);
    else if (!oid.empty() && oid.back() == 0)
        oid.pop_back();
    return oid;
}

// Numbers stay raw here; scaling is left to buildReport(). A refused answer comes back with
// present false: a battery status of 5, for instance, lies outside 1..4 and counts as not read.
PolledValue acceptValue(const PolledObject &object, const AgentValue &value)
{
    PolledValue v;
    switch (object.kind) {
    case PolledObject::SystemText:
    case PolledObject::IdentText:
        if (value.kind == AgentValue::Text) {
            v.present = true;
            v.text = value.text;
        }
        break;
    case PolledObject::UpsSlot:
    case PolledObject::AlarmsPresent:
    case PolledObject::Sensor:
        v.present = acceptNumber(value, object.min, object.max, &v.number);
        break;
    }
    return v;
}

const OidVector &alarmDescrColumn()
{
    static const OidVector oid = upsOid("1.6.2.1.2");
    return oid;
}

// An alarm value is this arc plus the code, so code 20 is 1.3.6.1.2.1.33.1.6.3.20.
const OidVector &wellKnownAlarms()
{
    static const OidVector oid = upsOid("1.6.3");
    return oid;
}

const OidVector &upsTrapArc()
{
    static const OidVector oid = upsOid("2");
    return oid;
}

bool isUpsTrapOid(const OidVector &trapOid)
{
    const OidVector &arc = upsTrapArc();
    if (!oidStartsWith(trapOid, arc))
        return false;
    // Cannot wrap below zero, since the prefix test has shown that the trap OID is at least as
    // long as the arc.
    const size_t rest = trapOid.size() - arc.size();
    // upsTraps.N (SMIv2) or upsTraps.0.N (the SNMPv1 trap translated by RFC 3584).
    return (rest == 1 && trapOid.back() != 0) || (rest == 2 && trapOid[arc.size()] == 0);
}

// Carries the host alone, without readings or alarm sets, so it says nothing about the state of
// any sub-device.
PersistList buildOfflineReport(const QString &devId, const PersistPtr &host)
{
    auto h = hostCopy(devId, host);
    h->status = QStringLiteral("02");
    return PersistList{h};
}

// The order matters: values are sorted into slots first, then missing phase counts are derived
// from the filled slots, and only then is the communication state judged, as it needs to know
// whether any UPS object was read.
Report buildReport(const QString &devId, const PersistPtr &host, const PollData &data)
{
    Report report;
    const std::vector<PolledObject> &objects = polledObjects();

    auto h = hostCopy(devId, host);
    h->status = QStringLiteral("01");
    auto ups = std::make_shared<EUps>();
    ups->subDevId = subDevId(devId, IDeviceUnit::UpsDevice, 1);
    auto upsData = std::make_shared<UpsCurrentData>();
    upsData->subDevId = ups->subDevId.value();

    bool anyUps = false;
    bool anyIdent = false;
    // Sensor table values by module (1..4) and column.
    PolledValue sensor[sensorModules + 1][SensorHumiLow + 1];
    bool anySensor = false;

    // If fewer values than objects are handed in, the remaining objects count as not read.
    for (size_t i = 0; i < objects.size() && i < data.values.size(); ++i) {
        const PolledObject &o = objects[i];
        const PolledValue &v = data.values[i];
        if (!v.present)
            continue;
        switch (o.kind) {
        case PolledObject::SystemText: {
            // The order of these pointers must match the system OIDs in makePolledObjects(), as
            // the object's index selects the field.
            NamedVar<QString> *texts[] = {&h->sysDescr, &h->sysContact, &h->sysLocation};
            *texts[o.index] = v.text;
            break;
        }
        case PolledObject::IdentText: {
            NamedVar<QString> *texts[] = {&ups->manufacturer, &ups->model, &ups->upsSoftwareVersion,
                                          &ups->agentSoftwareVersion};
            *texts[o.index] = v.text;
            anyIdent = true;
            break;
        }
        case PolledObject::UpsSlot: {
            // An output frequency of 500 with scale 0.1 becomes 50.0.
            const double value = static_cast<double>(v.number) * o.scale;
            if (slotHolds(UpsData::slotKind(o.index), value))
                upsData->slot(o.index).set(value);
            // Set even when the slot could not hold the value: the agent did answer, so the UPS is
            // not taken for silent.
            anyUps = true;
            break;
        }
        case PolledObject::AlarmsPresent:
            anyUps = true;
            break;
        case PolledObject::Sensor:
            // The array has one spare row and spare columns so that the MIB's own module and
            // column numbers serve as indexes.
            sensor[o.index][o.column] = v;
            anySensor = true;
            break;
        }
    }

    // An agent that leaves out a phase count but serves the table rows: count the lines it serves.
    const struct {
        int countSlot;
        int firstSlot;
        int lastSlot;
    } phaseGroups[] = {{8, 9, 20}, {23, 24, 35}, {37, 38, 46}};
    // Each group consists of runs of three slots, one per line, so the remainder gives the line:
    // slot 13 in the group starting at 9 is (13 - 9) % 3 + 1 = 2. The highest line with a value
    // becomes the count; with none, the count stays unset.
    for (const auto &g : phaseGroups) {
        if (upsData->slot(g.countSlot).hasValue())
            continue;
        int lines = 0;
        for (int slot = g.firstSlot; slot <= g.lastSlot; ++slot)
            if (upsData->slot(slot).hasValue())
                lines = std::max(lines, (slot - g.firstSlot) % 3 + 1);
        if (lines > 0)
            upsData->slot(g.countSlot).set(lines);
    }

    // The UPS entity follows only if an identification text was read; otherwise it would carry
    // nothing but blank texts.
    report.entities << h;
    if (anyIdent)
        report.entities << ups;

    // The communication byte: the UPS is out of touch when the agent says so (well-known alarm 20) or
    // when the agent serves no UPS object at all.
    const bool commLost = !(anyUps || anyIdent) || (data.alarmsRead && data.activeAlarms.contains(upsCommLostCode));
    // With the alarm table unread the communication state is unknown: the byte says nothing then.
    if (commLost || !data.alarmsFailed)
        upsData->slot(UpsData::commSlot).set(commLost ? 1 : 0);
    // An unread table leaves the alarm slots unset, since 0 would claim that the alarm is off.
    if (data.alarmsRead) {
        for (int code = 1; code <= upsAlarmCodes; ++code) {
            if (code == upsCommLostCode)
                continue;
            // Code 20 has its own communication slot, so the codes after it move down by one: 19
            // goes to firstAlarmSlot + 18 and 21 to firstAlarmSlot + 19.
            const int slot = code < upsCommLostCode ? UpsData::firstAlarmSlot + code - 1
                                                    : UpsData::firstAlarmSlot + code - 2;
            upsData->slot(slot).set(data.activeAlarms.contains(code) ? 1 : 0);
        }
    }
    // Reported even if no UPS object was read, because it then carries the communication byte set
    // to 1.
    report.entities << upsData;

    SubDeviceAlarms upsAlarms;
    upsAlarms.subDevId = ups->subDevId.value();
    upsAlarms.known = data.alarmsRead;
    // Codes still listed in the table stay in this set even when they are frozen below.
    upsAlarms.active = data.activeAlarms;
    upsAlarms.maxCode = upsAlarmCodes;
    if (upsAlarms.active.contains(upsCommLostCode)) {
        // Without the UPS the agent's other alarms are stale: keep them as they are until it is back.
        for (int code = 1; code <= upsAlarmCodes; ++code)
            if (code != upsCommLostCode)
                upsAlarms.frozen.insert(code);
    }
    report.alarms << upsAlarms;

    // An agent that serves no sensor cell gets no sensor entities and no sensor alarm sets.
    if (anySensor) {
        for (int m = 1; m <= sensorModules; ++m) {
            const PolledValue *row = sensor[m];
            // Without the presence cell it is unknown whether the module exists, so its other
            // cells are passed over as well.
            if (!row[SensorPresent].present)
                continue;
            const bool present = row[SensorPresent].number == 1;
            const QString id = subDevId(devId, IDeviceUnit::SensorDevice, m);
            // Sent for absent modules too, with present 0, while readings follow only for a module
            // that is there.
            auto presence = std::make_shared<ETempHumi>();
            presence->subDevId = id;
            presence->present = present ? 1 : 0;
            report.entities << presence;

            SubDeviceAlarms alarms;
            alarms.subDevId = id;
            // For an absent module nothing is added to the active or frozen sets, so all five of
            // its codes are reported as known and inactive.
            alarms.known = true;
            alarms.maxCode = sensorLostCode;
            if (present) {
                auto readings = std::make_shared<TempHumiCurrentData>();
                readings->subDevId = id;
                // An unread communication cell does not count as lost; it freezes the lost code
                // further down.
                const bool lost = row[SensorComm].present && row[SensorComm].number != 1;
                if (row[SensorComm].present)
                    readings->comm.set(lost ? 1 : 0);
                if (row[SensorTemperature].present)
                    readings->temperature.set(static_cast<double>(row[SensorTemperature].number) * 0.1);
                if (row[SensorHumidity].present)
                    readings->humidity.set(static_cast<double>(row[SensorHumidity].number) * 0.1);
                // Relies on the four alarm columns being consecutive: k = 1 is column 7,
                // SensorTempLow, stored in alarm[1] and reported as code 2.
                for (int k = 0; k < 4; ++k) {
                    const PolledValue &a = row[SensorTempHigh + k];
                    if (a.present)
                        readings->alarm[static_cast<size_t>(k)].set(a.number == 1 ? 1 : 0);
                    else
                        alarms.frozen.insert(k + 1); // unread is not cleared
                    if (a.present && a.number == 1 && !lost)
                        alarms.active.insert(k + 1);
                }
                if (lost) {
                    alarms.active.insert(sensorLostCode);
                    // Replaces whatever the loop froze: with the module lost, none of its four
                    // limit alarms can be judged, whether their cells were read or not.
                    alarms.frozen = QSet<int>{1, 2, 3, 4};
                } else if (!row[SensorComm].present) {
                    alarms.frozen.insert(sensorLostCode);
                }
                report.entities << readings;
            }
            report.alarms << alarms;
        }
    }
    return report;
}

} // namespace snmpmod
