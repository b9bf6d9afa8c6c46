/*
 * Copies the entities of one device report into the live _UPS record, and builds the host entity
 * and the SNMP user map from stored settings. storeDevicePersist takes the record from the first
 * entity that leads to one, locks it for the rest of the list, hands each entity to the copy
 * function of its type and then works out the abnormal flag anew. Tables tie numbered value slots
 * to record fields. A slot without a value leaves its field alone, so a partial report keeps the
 * earlier readings.
 */
#include "devices/monitoring/devicepersist.h"

#include "core/state/globa.h"
#include "zqface/deviceunit.h"

#include <QByteArray>
#include <QDebug>

#include <cmath>
#include <limits>
#include <mutex>
#include <typeinfo>

namespace {

using zq::ValueSlot;

// A slot holding its "no value" sentinel leaves the field as it is.
void copySlot(const ValueSlot &slot, std::atomic<float> &field)
{
    if (slot.hasValue())
        field = slot.toFloat();
}

void copySlot(const ValueSlot &slot, std::atomic<int> &field)
{
    if (!slot.hasValue())
        return;
    if (slot.kind() != ValueSlot::Float) {
        field = slot.toInt();
        return;
    }
    // A float truncated toward zero; NaN or a value no int can hold would be undefined, so it counts as
    // no value.
    const double v = std::trunc(slot.value());
    // A double holds both int limits exactly, so the comparison has no rounding at the edges. 12.9
    // is stored as 12 and -0.5 as 0.
    if (std::isfinite(v) && v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
        field = static_cast<int>(v);
}

// Where the value slots of a UPS report go (slot 4, the battery voltage, has a rule of its own).
template <typename T>
struct ScalarTarget {
    // A slot number tied to a member of _UPS; copyUpsDataToRecord walks the tables, so a further
    // single value needs only a row.
    int slot;
    std::atomic<T> _UPS::*field;
};

const ScalarTarget<int> intTargets[] = {
    {0, &_UPS::batteryStatus}, {1, &_UPS::secondsOnBattery}, {2, &_UPS::minutesRemaining}, {7, &_UPS::inputLineBads},
    {8, &_UPS::inputPhases},   {21, &_UPS::outputSource},    {23, &_UPS::outputPhases},    {37, &_UPS::bypassPhases},
};

// The output and bypass frequencies keep their tenths: agents report them in 0.1 Hz.
const ScalarTarget<float> floatTargets[] = {
    {3, &_UPS::chargeRemaining}, {5, &_UPS::battCurrent}, {6, &_UPS::battTemp},     {22, &_UPS::outputFreq},
    {36, &_UPS::bypassFreq},     {52, &_UPS::upsValue52}, {54, &_UPS::infoVoltage}, {55, &_UPS::infoFrequency},
};

// Per-phase values: three slots in a row from the first.
struct PhaseTarget {
    // The member pointer names an array of exactly three, so a field of another length does not
    // compile. With 9 as the first slot, slots 9, 10 and 11 fill elements 0, 1 and 2.
    int firstSlot;
    std::atomic<float> (_UPS::*field)[3];
};

// Each row takes up three slots, so first slots must lie at least three apart. The gaps, 21 to 23
// and 36 to 37, belong to the single values above.
const PhaseTarget phaseTargets[] = {
    {9, &_UPS::inputVoltage},   {12, &_UPS::inputCurrent},  {15, &_UPS::inputFrequency}, {18, &_UPS::inputPower},
    {24, &_UPS::outputVoltage}, {27, &_UPS::outputCurrent}, {30, &_UPS::outputPower},    {33, &_UPS::outputLoad},
    {38, &_UPS::bypassVoltage}, {41, &_UPS::bypassCurrent}, {44, &_UPS::bypassPower},
};

bool sixVoltBlockCode(const QString &mibCode)
{
    return mibCode == QLatin1String("0106") || mibCode == QLatin1String("0111") || mibCode == QLatin1String("0107");
}

enum class EntityKind { Other, Host, UpsInfo, SensorPresence, UpsData, SensorData };

// typeid compares the exact dynamic type: an object of a class derived from one of these would
// count as Other and be skipped. The unchecked casts elsewhere rely on this answer.
EntityKind kindOf(zq::IPersist &entity)
{
    const std::type_info &type = typeid(entity);
    if (type == typeid(EMonitorHost))
        return EntityKind::Host;
    if (type == typeid(EUps))
        return EntityKind::UpsInfo;
    if (type == typeid(ETempHumi))
        return EntityKind::SensorPresence;
    if (type == typeid(UpsCurrentData))
        return EntityKind::UpsData;
    if (type == typeid(TempHumiCurrentData))
        return EntityKind::SensorData;
    return EntityKind::Other;
}

// The kind must come from kindOf for this same entity, because the casts do not check it. Host and
// Other give an empty text.
QString subDevIdOf(zq::IPersist &entity, EntityKind kind)
{
    switch (kind) {
    case EntityKind::UpsInfo:
        return static_cast<EUps &>(entity).subDevId;
    case EntityKind::SensorPresence:
        return static_cast<ETempHumi &>(entity).subDevId;
    case EntityKind::UpsData:
        return static_cast<UpsCurrentData &>(entity).subDevId;
    case EntityKind::SensorData:
        return static_cast<TempHumiCurrentData &>(entity).subDevId;
    default:
        return QString();
    }
}

std::shared_ptr<_UPS> recordById(const QString &idText)
{
    bool ok = false;
    const int id = idText.toInt(&ok);
    // The flag is needed because a malformed text converts to 0, which would otherwise be looked
    // up as a device id.
    return ok ? Globa::getDev(id) : std::shared_ptr<_UPS>();
}

// An empty text in a report does not wipe out one that is already known.
void copyTextIfSet(const QString &text, SharedText &field)
{
    if (!text.isEmpty())
        field = text;
}

} // namespace

// The last three characters as a number from 1 to 4, else 0: "12003" gives 3, while "12005" and
// "03" give 0. Callers index the module array with the result minus one, so they must turn 0 away
// first.
int sensorModuleNumber(const QString &subDevId)
{
    if (subDevId.size() < 3)
        return 0;
    bool ok = false;
    const int m = subDevId.right(3).toInt(&ok);
    return ok && m >= 1 && m <= 4 ? m : 0;
}

void storeDevicePersist(PersistList list)
{
    std::shared_ptr<_UPS> record;
    // One report is written whole under the record's lock, so a snapshot never mixes two reports.
    std::unique_lock<std::mutex> reportLock;
    for (const PersistPtr &item : qAsConst(list)) {
        zq::IPersist *entity = item ? item->self() : nullptr;
        if (!entity)
            continue;
        const EntityKind kind = kindOf(*entity);
        if (kind == EntityKind::Other)
            continue;
        // The first entity that leads to a record decides for the whole list, and later ones are
        // not compared with it. A list must therefore hold the report of one device only.
        if (!record) {
            if (kind == EntityKind::Host) {
                const QString key = static_cast<EMonitorHost *>(entity)->hostKey;
                record = recordById(key);
                if (!record) {
                    qDebug().noquote() << "Null host!" << key;
                    continue;
                }
            } else {
                // A host carries the device id itself; the other kinds carry a sub-device id, from
                // which the device id is derived first.
                record = recordById(IDeviceUnit::getDevIDBySubDev(subDevIdOf(*entity, kind)));
                if (!record)
                    continue;
            }
            // The copy functions take no lock of their own and rely on this one. The lock is
            // declared after the record pointer and so is released before it, while the mutex
            // inside the record still exists.
            reportLock = std::unique_lock<std::mutex>(record->reportLock);
        }
        switch (kind) {
        case EntityKind::Host:
            copyHostToRecord(*static_cast<EMonitorHost *>(entity), *record);
            break;
        case EntityKind::UpsInfo:
            copyUpsInfoToRecord(*static_cast<EUps *>(entity), *record);
            break;
        case EntityKind::SensorPresence:
            copySensorPresenceToRecord(*static_cast<ETempHumi *>(entity), *record);
            break;
        case EntityKind::UpsData:
            copyUpsDataToRecord(*static_cast<UpsCurrentData *>(entity), *record);
            break;
        case EntityKind::SensorData:
            copySensorDataToRecord(*static_cast<TempHumiCurrentData *>(entity), *record);
            break;
        case EntityKind::Other:
            break;
        }
    }
    // Still under the report lock, and judged from the whole record, since an alarm from an
    // earlier report may still stand.
    if (record)
        record->abnormal = isRecordAbnormal(record) ? 1 : 0;
}

void copyHostToRecord(const EMonitorHost &host, _UPS &record)
{
    const QString status = host.status;
    // "02" marks the device offline and takes no texts. "01" brings back online alone; upsCommOk
    // returns only with a communication byte of 0 in copyUpsDataToRecord. Any other status leaves
    // both flags as they are but still takes the texts.
    if (status == QLatin1String("02")) {
        record.online = 0;
        record.upsCommOk = 0;
        return;
    }
    if (status == QLatin1String("01"))
        record.online = 1;
    copyTextIfSet(host.sysDescr, record.agentInfo);
    copyTextIfSet(host.sysContact, record.admin);
    copyTextIfSet(host.sysLocation, record.loca);
}

void copyUpsInfoToRecord(const EUps &ups, _UPS &record)
{
    // The array order is not the order of these lines: 0 is the model, 1 the manufacturer, 2 the
    // UPS software and 3 the agent software.
    copyTextIfSet(ups.manufacturer, record.upsInfo[1]);
    copyTextIfSet(ups.model, record.upsInfo[0]);
    copyTextIfSet(ups.upsSoftwareVersion, record.upsInfo[2]);
    copyTextIfSet(ups.agentSoftwareVersion, record.upsInfo[3]);
}

void copySensorPresenceToRecord(const ETempHumi &sensor, _UPS &record)
{
    const int m = sensorModuleNumber(sensor.subDevId);
    const int present = sensor.present;
    // 255 or more means "not known"; a negative value is no presence byte at all.
    if (m == 0 || present < 0 || present >= 255)
        return;
    record.module[m - 1].present = static_cast<quint8>(present);
}

void copyUpsDataToRecord(const UpsCurrentData &data, _UPS &record)
{
    // The byte is 0 while the UPS answers and 1 when it does not; alarm[19], code 20, mirrors it.
    // On 1 nothing more is copied, so the last readings stay. Without a value, or with another
    // one, both flags stay and the readings are still copied.
    const ValueSlot &comm = data.slot(UpsData::commSlot);
    if (comm.hasValue() && comm.toInt() == 0) {
        record.alarm[19] = 0;
        record.upsCommOk = 1;
    } else if (comm.hasValue() && comm.toInt() == 1) {
        record.alarm[19] = 1;
        record.upsCommOk = 0;
        return;
    }

    for (const ScalarTarget<int> &t : intTargets)
        copySlot(data.slot(t.slot), record.*t.field);
    for (const ScalarTarget<float> &t : floatTargets)
        copySlot(data.slot(t.slot), record.*t.field);
    for (const PhaseTarget &t : phaseTargets)
        for (int i = 0; i < 3; ++i)
            copySlot(data.slot(t.firstSlot + i), (record.*t.field)[i]);
    copySlot(data.slot(56), record.upsValues56[0]);
    copySlot(data.slot(57), record.upsValues56[1]);
    // Kept out of the tables because the scale depends on the record's mibCode. For the listed
    // codes a batNum of 20 and a slot value of 2.0 give 20 * 2.0 * 6.0 = 240; for others the value
    // is stored as reported.
    const ValueSlot &battVoltage = data.slot(4);
    if (battVoltage.hasValue()) {
        // These devices report the voltage of one 6 V block.
        if (sixVoltBlockCode(record.mibCode))
            record.battVoltage = static_cast<float>(record.batNum * battVoltage.value() * 6.0);
        else
            record.battVoltage = battVoltage.toFloat();
    }

    // Alarm bytes of codes 1..19, then 21..24; code 20 comes from the communication byte.
    for (int k = 0; k < 19; ++k)
        copySlot(data.slot(UpsData::firstAlarmSlot + k), record.alarm[k]);
    // The slots run on without a gap while the array skips index 19: the slot at offset 19 goes to
    // alarm[20], the one at offset 22 to alarm[23].
    for (int k = 0; k < 4; ++k)
        copySlot(data.slot(UpsData::firstAlarmSlot + 19 + k), record.alarm[20 + k]);
}

void copySensorDataToRecord(const TempHumiCurrentData &data, _UPS &record)
{
    const int m = sensorModuleNumber(data.subDevId);
    if (m == 0)
        return;
    SensorModule &module = record.module[m - 1];
    // The sense is turned round: a reported 0 is stored as 1, meaning the module answers, and a
    // reported 1 as 0. In the second case temperature, humidity and alarms keep their last values.
    if (data.comm.hasValue() && data.comm.toInt() == 0) {
        module.comm = 1;
    } else if (data.comm.hasValue() && data.comm.toInt() == 1) {
        module.comm = 0;
        return;
    }
    copySlot(data.temperature, module.temperature);
    copySlot(data.humidity, module.humidity);
    for (int k = 0; k < 4; ++k)
        copySlot(data.alarm[static_cast<size_t>(k)], module.alarm[k]);
}

bool isRecordAbnormal(std::shared_ptr<_UPS> record)
{
    if (!record)
        return false;
    const _UPS &r = *record;
    // Compared with 0 explicitly, so a flag holding some other value does not count as a fault.
    if (r.online == 0 || r.upsCommOk == 0)
        return true;
    for (const auto &a : r.alarm)
        if (a != 0)
            return true;
    for (const SensorModule &m : r.module) {
        // Only a module reported as present with exactly 1 can make the device abnormal; leftover
        // alarms of an absent one are ignored.
        if (m.present != 1)
            continue;
        // Read once, so both tests below judge the same value. A module whose value is neither 0
        // nor 1 is passed over together with its alarms.
        const quint8 comm = m.comm;
        if (comm == 0)
            return true;
        if (comm == 1)
            for (const auto &a : m.alarm)
                if (a != 0)
                    return true;
    }
    return false;
}

PersistList buildMonitorHost(const _UPS &record, const SnmpSettings &snmp)
{
    auto host = std::make_shared<EMonitorHost>();
    // Plain decimal text, since recordById turns the key of a host entity back into the id: 7
    // becomes "7" and is read as 7 again.
    host->hostKey = QStringLiteral("%0").arg(record.id.load());
    // This and the other quint16 casts keep the low 16 bits only, so the settings must already lie
    // between 0 and 65535.
    host->snmpPort = static_cast<quint16>(snmp.port);
    host->ip = record.ip.get();
    host->areaId = QStringLiteral("%0").arg(record.aid.load());
    host->snmpVersion = snmp.version;
    host->retry = static_cast<quint16>(snmp.retry);
    host->engineName = snmp.engineName;
    host->engineId = snmp.engineId;
    host->devCode = record.mibCode.get();
    host->timeout = static_cast<quint16>(snmp.timeout);
    host->trapPort = static_cast<quint16>(snmp.trapPort);
    host->community = snmp.community;
    host->authMode = authModeText(snmp.authLevel);
    host->usmUser = snmp.usmUser;
    return PersistList{host};
}

// Any level other than 1 or 2 gives an empty text, not a name for access without authentication.
QString authModeText(int authLevel)
{
    switch (authLevel) {
    case 1:
        return QStringLiteral("AuthNoPriv");
    case 2:
        return QStringLiteral("AuthPriv");
    default:
        return QString();
    }
}

QVariantMap namedVarsToMap(const EUsm &user)
{
    QVariantMap map;
    map.insert(user.USM_NO.getName(), user.USM_NO.value());
    map.insert(user.AUTH_MODE.getName(), user.AUTH_MODE.value());
    // Both passwords are held as Base64 text and go into the map as decoded bytes, while the other
    // entries stay text. Base64 is plain ASCII, so toLatin1() loses nothing.
    map.insert(user.USM_PASS.getName(), QByteArray::fromBase64(user.USM_PASS.value().toLatin1()));
    map.insert(user.KEY_MODE.getName(), user.KEY_MODE.value());
    map.insert(user.KEY_PASS.getName(), QByteArray::fromBase64(user.KEY_PASS.value().toLatin1()));
    return map;
}
