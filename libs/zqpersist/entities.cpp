/*
 * Gives value slots their width and sentinel rules and has each entity's constructor register its
 * fields with IPersist. Registration order becomes the column order of the SELECT and INSERT
 * statements that the base class builds. UPS reports take their slots from one table, whose row
 * numbers are the slot indexes. The base class keeps raw pointers to the fields, so a registered
 * field must stay at its address while the entity lives.
 */
#include "entities.h"

#include <cfloat>
#include <cmath>

namespace zq {

double ValueSlot::sentinel(Kind kind)
{
    // Each sentinel is the top of its kind's range, so a real reading equal to it, such as 127 in
    // a Byte slot, counts as no value in hasValue().
    switch (kind) {
    case Int16:
        return 0x7FFF;
    case Int32:
        return 0x7FFFFFFF;
    case Float:
        return static_cast<double>(FLT_MAX);
    case Byte:
        return 0x7F;
    }
    return 0;
}

void ValueSlot::set(double value)
{
    switch (m_kind) {
    case Int16:
        // The fraction is cut first, then the low 16 bits are reread as signed: 40000 is stored as
        // 40000 - 65536 = -25536.
        m_value = static_cast<qint16>(static_cast<quint16>(static_cast<qint64>(value)));
        break;
    case Int32:
        m_value = static_cast<qint32>(static_cast<quint32>(static_cast<qint64>(value)));
        break;
    case Float:
        // The trip through float drops digits a float cannot hold, so value() and toFloat() agree.
        m_value = static_cast<double>(static_cast<float>(value));
        break;
    case Byte:
        m_value = static_cast<qint8>(static_cast<quint8>(static_cast<qint64>(value)));
        break;
    }
}

QVariant ValueSlot::toVariant() const
{
    // An unfilled slot does not become NULL: an Int16 slot is written as 32767 and, read back,
    // again counts as having no value.
    if (m_kind == Float)
        return QVariant(static_cast<float>(m_value));
    return QVariant(static_cast<int>(m_value));
}

void ValueSlot::fromVariant(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        clear();
    else
        set(value.toDouble());
}

EMonitorHost::EMonitorHost()
{
    // A field missing from this list would be left out of SELECT and INSERT and would not be
    // filled from a row.
    for (INamedVar *f : std::initializer_list<INamedVar *>{&hostKey, &snmpPort, &ip, &areaId, &snmpVersion, &retry,
                                                           &engineName, &engineId, &devCode, &timeout, &trapPort,
                                                           &community, &authMode, &usmUser, &status, &sysDescr,
                                                           &sysContact, &sysLocation})
        registerField(f);
}

EUps::EUps()
{
    for (INamedVar *f : std::initializer_list<INamedVar *>{&subDevId, &manufacturer, &model, &upsSoftwareVersion,
                                                           &agentSoftwareVersion})
        registerField(f);
}

ETempHumi::ETempHumi()
{
    registerField(&subDevId);
    registerField(&present);
}

namespace {

// The row number in the table below is the slot index, so an inserted row shifts all later slots:
// comm has to stay at row 59 and alarm1 at row 60. Event code 20 has no row, so alarm19 is slot 78
// and alarm21 is slot 79.
struct SlotInfo {
    const char *name;
    ValueSlot::Kind kind;
};

// Slot order of a UPS report; the names follow the device record fields they feed.
const SlotInfo upsSlotTable[UpsData::slotCount] = {
    {"batteryStatus", ValueSlot::Int16},      {"secondsOnBattery", ValueSlot::Int32},
    {"minutesRemaining", ValueSlot::Int32},   {"chargeRemaining", ValueSlot::Int16},
    {"battVoltage", ValueSlot::Float},        {"battCurrent", ValueSlot::Float},
    {"battTemp", ValueSlot::Float},           {"inputLineBads", ValueSlot::Int32},
    {"inputPhases", ValueSlot::Int16},        {"inputVoltage1", ValueSlot::Float},
    {"inputVoltage2", ValueSlot::Float},      {"inputVoltage3", ValueSlot::Float},
    {"inputCurrent1", ValueSlot::Float},      {"inputCurrent2", ValueSlot::Float},
    {"inputCurrent3", ValueSlot::Float},      {"inputFrequency1", ValueSlot::Float},
    {"inputFrequency2", ValueSlot::Float},    {"inputFrequency3", ValueSlot::Float},
    {"inputPower1", ValueSlot::Float},        {"inputPower2", ValueSlot::Float},
    {"inputPower3", ValueSlot::Float},        {"outputSource", ValueSlot::Int16},
    {"outputFreq", ValueSlot::Float},         {"outputPhases", ValueSlot::Int16},
    {"outputVoltage1", ValueSlot::Float},     {"outputVoltage2", ValueSlot::Float},
    {"outputVoltage3", ValueSlot::Float},     {"outputCurrent1", ValueSlot::Float},
    {"outputCurrent2", ValueSlot::Float},     {"outputCurrent3", ValueSlot::Float},
    {"outputPower1", ValueSlot::Float},       {"outputPower2", ValueSlot::Float},
    {"outputPower3", ValueSlot::Float},       {"outputLoad1", ValueSlot::Float},
    {"outputLoad2", ValueSlot::Float},        {"outputLoad3", ValueSlot::Float},
    {"bypassFreq", ValueSlot::Float},         {"bypassPhases", ValueSlot::Int16},
    {"bypassVoltage1", ValueSlot::Float},     {"bypassVoltage2", ValueSlot::Float},
    {"bypassVoltage3", ValueSlot::Float},     {"bypassCurrent1", ValueSlot::Float},
    {"bypassCurrent2", ValueSlot::Float},     {"bypassCurrent3", ValueSlot::Float},
    {"bypassPower1", ValueSlot::Float},       {"bypassPower2", ValueSlot::Float},
    {"bypassPower3", ValueSlot::Float},       {"reserved47", ValueSlot::Float},
    {"reserved48", ValueSlot::Float},         {"reserved49", ValueSlot::Float},
    {"reserved50", ValueSlot::Float},         {"reserved51", ValueSlot::Float},
    {"upsValue52", ValueSlot::Float},         {"reserved53", ValueSlot::Float},
    {"infoVoltage", ValueSlot::Float},        {"infoFrequency", ValueSlot::Float},
    {"upsValue56", ValueSlot::Float},         {"upsValue57", ValueSlot::Float},
    {"reserved58", ValueSlot::Float},         {"comm", ValueSlot::Byte},
    {"alarm1", ValueSlot::Byte},              {"alarm2", ValueSlot::Byte},
    {"alarm3", ValueSlot::Byte},              {"alarm4", ValueSlot::Byte},
    {"alarm5", ValueSlot::Byte},              {"alarm6", ValueSlot::Byte},
    {"alarm7", ValueSlot::Byte},              {"alarm8", ValueSlot::Byte},
    {"alarm9", ValueSlot::Byte},              {"alarm10", ValueSlot::Byte},
    {"alarm11", ValueSlot::Byte},             {"alarm12", ValueSlot::Byte},
    {"alarm13", ValueSlot::Byte},             {"alarm14", ValueSlot::Byte},
    {"alarm15", ValueSlot::Byte},             {"alarm16", ValueSlot::Byte},
    {"alarm17", ValueSlot::Byte},             {"alarm18", ValueSlot::Byte},
    {"alarm19", ValueSlot::Byte},             {"alarm21", ValueSlot::Byte},
    {"alarm22", ValueSlot::Byte},             {"alarm23", ValueSlot::Byte},
    {"alarm24", ValueSlot::Byte},
};

} // namespace

ValueSlot::Kind UpsData::slotKind(int index)
{
    // No range check here, unlike slot(): index must lie between 0 and slotCount - 1.
    return upsSlotTable[index].kind;
}

QString UpsData::slotName(int index)
{
    // Built once and shared: a report is made for every device on every poll.
    static const std::vector<QString> names = [] {
        // C++ runs this initialiser once, even if several threads make their first report
        // together.
        std::vector<QString> list;
        for (const auto &entry : upsSlotTable)
            list.push_back(QString::fromLatin1(entry.name));
        return list;
    }();
    return names[static_cast<size_t>(index)];
}

UpsData::UpsData()
{
    registerField(&subDevId);
    m_slots.reserve(slotCount);
    // Slots start at their sentinels, so those a poll does not set read as having no value.
    for (int i = 0; i < slotCount; ++i)
        m_slots.emplace_back(slotName(i), slotKind(i));
    // Slots are registered only once the vector is full, because registerField() keeps their
    // addresses; growing the vector later could move them and leave the base class with dangling
    // pointers.
    for (ValueSlot &s : m_slots)
        registerField(&s);
}

TempHumiData::TempHumiData()
{
    registerField(&subDevId);
    registerField(&comm);
    registerField(&temperature);
    registerField(&humidity);
    for (ValueSlot &a : alarm)
        registerField(&a);
}

PreEventLog::PreEventLog()
{
    // Leaving unitIp unregistered is what keeps it out of the SELECT and INSERT.
    registerField(&subDevId);
    registerField(&eventCode);
    registerField(&state);
    registerField(&eventTime);
}

EUsm::EUsm()
{
    for (INamedVar *f : std::initializer_list<INamedVar *>{&USM_ID, &MONITOR_HOST_NO, &USM_NO, &AUTH_MODE, &USM_PASS,
                                                           &KEY_MODE, &KEY_PASS})
        registerField(f);
    // With USM_ID at 0 or less, insertToDB() omits the column and stores the new id here; a
    // positive value is inserted as given.
    setAutoKey(&USM_ID);
}

} // namespace zq
