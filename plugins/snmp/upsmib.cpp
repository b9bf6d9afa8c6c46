#include "upsmib.h"

#include "zqface/deviceunit.h"
#include "zqpersist/entities.h"

#include <QStringList>

#include <algorithm>

namespace snmpmod {

OidVector parseOid(const char *dotted)
{
    OidVector oid;
    const QStringList parts = QString::fromLatin1(dotted).split(QLatin1Char('.'), Qt::SkipEmptyParts);
    oid.reserve(static_cast<size_t>(parts.size()));
    for (const QString &p : parts)
        oid.push_back(p.toULong());
    return oid;
}

QString oidText(const OidVector &oid)
{
    QStringList parts;
    for (unsigned long arc : oid)
        parts << QString::number(arc);
    return parts.join(QLatin1Char('.'));
}

bool oidStartsWith(const OidVector &oid, const OidVector &prefix)
{
    return oid.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), oid.begin());
}

namespace {

const char *const upsMib = "1.3.6.1.2.1.33";
const char *const sensorEntry = "1.3.6.1.3.8272.1.1.1";

OidVector upsOid(const char *tail)
{
    return parseOid((QByteArray(upsMib) + '.' + tail).constData());
}

std::vector<PolledObject> makePolledObjects()
{
    std::vector<PolledObject> list;
    auto add = [&list](PolledObject::Kind kind, int index, OidVector oid, double scale = 1.0, int column = 0) {
        list.push_back(PolledObject{kind, index, column, scale, std::move(oid)});
    };
    const char *system[] = {"1.3.6.1.2.1.1.1.0", "1.3.6.1.2.1.1.4.0", "1.3.6.1.2.1.1.6.0"};
    for (int i = 0; i < 3; ++i)
        add(PolledObject::SystemText, i, parseOid(system[i]));
    for (int i = 0; i < 4; ++i)
        add(PolledObject::IdentText, i, upsOid(QByteArray("1.1." + QByteArray::number(i + 1) + ".0").constData()));

    // Scalars: value slot, object, scale to the record's unit (the MIB gives 0.1 Hz, 0.1 V DC and 0.1 A).
    struct Scalar {
        int slot;
        const char *tail;
        double scale;
    };
    const Scalar scalars[] = {
        {0, "1.2.1.0", 1},    // upsBatteryStatus
        {1, "1.2.2.0", 1},    // upsSecondsOnBattery
        {2, "1.2.3.0", 1},    // upsEstimatedMinutesRemaining
        {3, "1.2.4.0", 1},    // upsEstimatedChargeRemaining, percent
        {4, "1.2.5.0", 0.1},  // upsBatteryVoltage, 0.1 V DC
        {5, "1.2.6.0", 0.1},  // upsBatteryCurrent, 0.1 A DC
        {6, "1.2.7.0", 1},    // upsBatteryTemperature, degrees Celsius
        {7, "1.3.1.0", 1},    // upsInputLineBads
        {8, "1.3.2.0", 1},    // upsInputNumLines
        {21, "1.4.1.0", 1},   // upsOutputSource
        {22, "1.4.2.0", 0.1}, // upsOutputFrequency, 0.1 Hz
        {23, "1.4.3.0", 1},   // upsOutputNumLines
        {36, "1.5.1.0", 0.1}, // upsBypassFrequency, 0.1 Hz
        {37, "1.5.2.0", 1},   // upsBypassNumLines
        {52, "1.9.1.0", 1},   // upsConfigInputVoltage, nominal input voltage
        {54, "1.9.3.0", 1},   // upsConfigOutputVoltage, rated output voltage
        {55, "1.9.4.0", 0.1}, // upsConfigOutputFreq, rated output frequency, 0.1 Hz
        {56, "1.9.5.0", 1},   // upsConfigOutputVA
        {57, "1.9.6.0", 1},   // upsConfigOutputPower, W
    };
    for (const Scalar &s : scalars)
        add(PolledObject::UpsSlot, s.slot, upsOid(s.tail), s.scale);

    // Per-phase columns, lines 1..3: first slot of the three, column OID, scale.
    const Scalar columns[] = {
        {9, "1.3.3.1.3", 1},    // upsInputVoltage, V
        {12, "1.3.3.1.4", 0.1}, // upsInputCurrent, 0.1 A
        {15, "1.3.3.1.2", 0.1}, // upsInputFrequency, 0.1 Hz
        {18, "1.3.3.1.5", 1},   // upsInputTruePower, W
        {24, "1.4.4.1.2", 1},   // upsOutputVoltage, V
        {27, "1.4.4.1.3", 0.1}, // upsOutputCurrent, 0.1 A
        {30, "1.4.4.1.4", 1},   // upsOutputPower, W
        {33, "1.4.4.1.5", 1},   // upsOutputPercentLoad
        {38, "1.5.3.1.2", 1},   // upsBypassVoltage, V
        {41, "1.5.3.1.3", 0.1}, // upsBypassCurrent, 0.1 A
        {44, "1.5.3.1.4", 1},   // upsBypassPower, W
    };
    for (const Scalar &c : columns) {
        for (int line = 1; line <= 3; ++line) {
            OidVector oid = upsOid(c.tail);
            oid.push_back(static_cast<unsigned long>(line));
            add(PolledObject::UpsSlot, c.slot + line - 1, oid, c.scale);
        }
    }
    add(PolledObject::AlarmsPresent, 0, upsOid("1.6.1.0"));

    for (int column = SensorPresent; column <= SensorHumiLow; ++column) {
        for (int module = 1; module <= sensorModules; ++module) {
            OidVector oid = parseOid(sensorEntry);
            oid.push_back(static_cast<unsigned long>(column));
            oid.push_back(static_cast<unsigned long>(module));
            const double scale = (column == SensorTemperature || column == SensorHumidity) ? 0.1 : 1.0;
            add(PolledObject::Sensor, module, oid, scale, column);
        }
    }
    return list;
}

QString subDevId(const QString &devId, int type, int number)
{
    return IDeviceUnit::makeSubDevId(devId, type, number);
}

// A new host entity carrying the unit's access settings, to be filled with what the agent said.
std::shared_ptr<EMonitorHost> hostCopy(const QString &devId, const PersistPtr &host)
{
    auto copy = std::make_shared<EMonitorHost>();
    if (const auto *h = host ? dynamic_cast<const EMonitorHost *>(host->self()) : nullptr) {
        const QList<INamedVar *> &from = h->fields();
        const QList<INamedVar *> &to = copy->fields();
        for (int i = 0; i < from.size() && i < to.size(); ++i)
            to.at(i)->fromVariant(from.at(i)->toVariant());
    }
    copy->hostKey = devId;
    copy->sysDescr = QString();
    copy->sysContact = QString();
    copy->sysLocation = QString();
    return copy;
}

} // namespace

const std::vector<PolledObject> &polledObjects()
{
    static const std::vector<PolledObject> list = makePolledObjects();
    return list;
}

const OidVector &alarmDescrColumn()
{
    static const OidVector oid = upsOid("1.6.2.1.2");
    return oid;
}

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
    const size_t rest = trapOid.size() - arc.size();
    // upsTraps.N (SMIv2) or upsTraps.0.N (the SNMPv1 trap translated by RFC 3584).
    return (rest == 1 && trapOid.back() != 0) || (rest == 2 && trapOid[arc.size()] == 0);
}

PersistList buildOfflineReport(const QString &devId, const PersistPtr &host)
{
    auto h = hostCopy(devId, host);
    h->status = QStringLiteral("02");
    return PersistList{h};
}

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

    for (size_t i = 0; i < objects.size() && i < data.values.size(); ++i) {
        const PolledObject &o = objects[i];
        const PolledValue &v = data.values[i];
        if (!v.present)
            continue;
        switch (o.kind) {
        case PolledObject::SystemText: {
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
        case PolledObject::UpsSlot:
            upsData->slot(o.index).set(static_cast<double>(v.number) * o.scale);
            anyUps = true;
            break;
        case PolledObject::AlarmsPresent:
            anyUps = true;
            break;
        case PolledObject::Sensor:
            sensor[o.index][o.column] = v;
            anySensor = true;
            break;
        }
    }

    report.entities << h;
    if (anyIdent)
        report.entities << ups;

    // The communication byte: the UPS is out of touch when the agent says so (well-known alarm 20) or
    // when the agent serves no UPS object at all.
    const bool commLost = !(anyUps || anyIdent) || (data.alarmsRead && data.activeAlarms.contains(upsCommLostCode));
    upsData->slot(UpsData::commSlot).set(commLost ? 1 : 0);
    if (data.alarmsRead) {
        for (int code = 1; code <= upsAlarmCodes; ++code) {
            if (code == upsCommLostCode)
                continue;
            const int slot = code < upsCommLostCode ? UpsData::firstAlarmSlot + code - 1
                                                    : UpsData::firstAlarmSlot + code - 2;
            upsData->slot(slot).set(data.activeAlarms.contains(code) ? 1 : 0);
        }
    }
    report.entities << upsData;

    SubDeviceAlarms upsAlarms;
    upsAlarms.subDevId = ups->subDevId.value();
    upsAlarms.known = data.alarmsRead;
    upsAlarms.active = data.activeAlarms;
    upsAlarms.maxCode = upsAlarmCodes;
    if (upsAlarms.active.contains(upsCommLostCode)) {
        // Without the UPS the agent's other alarms are stale: keep them as they are until it is back.
        for (int code = 1; code <= upsAlarmCodes; ++code)
            if (code != upsCommLostCode)
                upsAlarms.frozen.insert(code);
    }
    report.alarms << upsAlarms;

    if (anySensor) {
        for (int m = 1; m <= sensorModules; ++m) {
            const PolledValue *row = sensor[m];
            if (!row[SensorPresent].present)
                continue;
            const bool present = row[SensorPresent].number == 1;
            const QString id = subDevId(devId, IDeviceUnit::SensorDevice, m);
            auto presence = std::make_shared<ETempHumi>();
            presence->subDevId = id;
            presence->present = present ? 1 : 0;
            report.entities << presence;

            SubDeviceAlarms alarms;
            alarms.subDevId = id;
            alarms.known = true;
            alarms.maxCode = sensorLostCode;
            if (present) {
                auto readings = std::make_shared<TempHumiCurrentData>();
                readings->subDevId = id;
                const bool lost = row[SensorComm].present && row[SensorComm].number != 1;
                readings->comm.set(lost ? 1 : 0);
                if (row[SensorTemperature].present)
                    readings->temperature.set(static_cast<double>(row[SensorTemperature].number) * 0.1);
                if (row[SensorHumidity].present)
                    readings->humidity.set(static_cast<double>(row[SensorHumidity].number) * 0.1);
                for (int k = 0; k < 4; ++k) {
                    const PolledValue &a = row[SensorTempHigh + k];
                    if (a.present)
                        readings->alarm[static_cast<size_t>(k)].set(a.number == 1 ? 1 : 0);
                    if (a.present && a.number == 1 && !lost)
                        alarms.active.insert(k + 1);
                }
                if (lost) {
                    alarms.active.insert(sensorLostCode);
                    alarms.frozen = QSet<int>{1, 2, 3, 4};
                }
                report.entities << readings;
            }
            report.alarms << alarms;
        }
    }
    return report;
}

} // namespace snmpmod
