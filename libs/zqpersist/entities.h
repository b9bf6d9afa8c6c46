#pragma once
// The entities the monitor framework reports and the program stores.

#include "ipersist.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <vector>

namespace zq {

// One value of a device report. Its kind fixes its width and its "no value" sentinel: a slot that the
// agent did not fill holds the sentinel. Values are kept at their width (16-bit and byte values signed).
class ValueSlot : public INamedVar
{
public:
    enum Kind { Int16, Int32, Float, Byte };

    ValueSlot(const QString &name, Kind kind) : INamedVar(name), m_kind(kind), m_value(sentinel(kind)) {}

    Kind kind() const { return m_kind; }
    // Stores the value cut to the slot's width (so 0xFFFF in a 16-bit slot reads back as -1).
    void set(double value);
    void clear() { m_value = sentinel(m_kind); }
    double value() const { return m_value; }
    int toInt() const { return static_cast<int>(m_value); }
    float toFloat() const { return static_cast<float>(m_value); }
    bool hasValue() const { return !(m_value == sentinel(m_kind)); }

    static double sentinel(Kind kind);

    QVariant toVariant() const override;
    void fromVariant(const QVariant &value) override;

private:
    Kind m_kind;
    double m_value;
};

// The host a unit is built from: the device's address and SNMP access, and what the agent reported
// about itself (status "01" online, "02" offline, and its three system texts).
class EMonitorHost : public IPersist
{
public:
    EMonitorHost();
    QString tableName() const override { return QStringLiteral("MONITOR_HOST"); }

    NamedVar<QString> hostKey{QStringLiteral("HOST_KEY")};
    NamedVar<quint16> snmpPort{QStringLiteral("SNMP_PORT")};
    NamedVar<QString> ip{QStringLiteral("HOST_IP")};
    NamedVar<QString> areaId{QStringLiteral("AREA_ID")};
    NamedVar<int> snmpVersion{QStringLiteral("SNMP_VERSION")};
    NamedVar<quint16> retry{QStringLiteral("RETRY")};
    NamedVar<QString> engineName{QStringLiteral("ENGINE_NAME")};
    NamedVar<QString> engineId{QStringLiteral("ENGINE_ID")};
    NamedVar<QString> devCode{QStringLiteral("DEV_CODE")};
    NamedVar<quint16> timeout{QStringLiteral("TIMEOUT")};
    NamedVar<quint16> trapPort{QStringLiteral("TRAP_PORT")};
    NamedVar<QString> community{QStringLiteral("COMMUNITY")};
    NamedVar<QString> authMode{QStringLiteral("AUTH_MODE")};
    NamedVar<QString> usmUser{QStringLiteral("USM_USER")};
    NamedVar<QString> status{QStringLiteral("STATUS")};
    NamedVar<QString> sysDescr{QStringLiteral("SYS_DESCR")};
    NamedVar<QString> sysContact{QStringLiteral("SYS_CONTACT")};
    NamedVar<QString> sysLocation{QStringLiteral("SYS_LOCATION")};
};

// UPS identity texts.
class EUps : public IPersist
{
public:
    EUps();
    QString tableName() const override { return QStringLiteral("UPS"); }

    NamedVar<QString> subDevId{QStringLiteral("SUB_DEV_ID")};
    NamedVar<QString> manufacturer{QStringLiteral("MANUFACTURER")};
    NamedVar<QString> model{QStringLiteral("MODEL")};
    NamedVar<QString> upsSoftwareVersion{QStringLiteral("UPS_SOFTWARE_VERSION")};
    NamedVar<QString> agentSoftwareVersion{QStringLiteral("AGENT_SOFTWARE_VERSION")};
};

// Presence of a temperature and humidity sensor module (255 or more: not known).
class ETempHumi : public IPersist
{
public:
    ETempHumi();
    QString tableName() const override { return QStringLiteral("TEMP_HUMI"); }

    NamedVar<QString> subDevId{QStringLiteral("SUB_DEV_ID")};
    NamedVar<int> present{QStringLiteral("PRESENT"), 255};
};

// UPS measurements as a row of value slots. Slot 59 is the communication byte (0 communicating, 1 lost),
// slots 60..82 the alarm bytes of the event codes 1..19 and 21..24.
class UpsData : public IPersist
{
public:
    static constexpr int slotCount = 83;
    static constexpr int commSlot = 59;
    static constexpr int firstAlarmSlot = 60;

    UpsData();
    QString tableName() const override { return QStringLiteral("UPS_DATA"); }

    NamedVar<QString> subDevId{QStringLiteral("SUB_DEV_ID")};

    ValueSlot &slot(int index) { return m_slots.at(static_cast<size_t>(index)); }
    const ValueSlot &slot(int index) const { return m_slots.at(static_cast<size_t>(index)); }

    static ValueSlot::Kind slotKind(int index);
    static QString slotName(int index);

private:
    std::vector<ValueSlot> m_slots;
};

class UpsCurrentData : public UpsData
{
public:
    QString tableName() const override { return QStringLiteral("UPS_CURRENT_DATA"); }
};

// Readings of one sensor module.
class TempHumiData : public IPersist
{
public:
    TempHumiData();
    QString tableName() const override { return QStringLiteral("TEMP_HUMI_DATA"); }

    NamedVar<QString> subDevId{QStringLiteral("SUB_DEV_ID")};
    ValueSlot comm{QStringLiteral("COMM"), ValueSlot::Byte};
    ValueSlot temperature{QStringLiteral("TEMPERATURE"), ValueSlot::Float};
    ValueSlot humidity{QStringLiteral("HUMIDITY"), ValueSlot::Float};
    // Temperature over, temperature under, humidity over, humidity under.
    std::array<ValueSlot, 4> alarm{{{QStringLiteral("ALARM1"), ValueSlot::Byte},
                                    {QStringLiteral("ALARM2"), ValueSlot::Byte},
                                    {QStringLiteral("ALARM3"), ValueSlot::Byte},
                                    {QStringLiteral("ALARM4"), ValueSlot::Byte}}};
};

class TempHumiCurrentData : public TempHumiData
{
public:
    QString tableName() const override { return QStringLiteral("TEMP_HUMI_CURRENT_DATA"); }
};

// One device event: state 2 means the condition cleared, anything else that it was raised.
class PreEventLog : public IPersist
{
public:
    PreEventLog();
    QString tableName() const override { return QStringLiteral("PRE_EVENT_LOG"); }

    NamedVar<QString> subDevId{QStringLiteral("SUB_DEV_ID")};
    NamedVar<QString> eventCode{QStringLiteral("EVENT_CODE")};
    NamedVar<int> state{QStringLiteral("STATE")};
    NamedVar<QDateTime> eventTime{QStringLiteral("EVENT_TIME")};
    // The address of the unit that saw the event. A reload may give the device another id, or its old id
    // to another device, while the event is on its way; the address still names the device. Not a column.
    NamedVar<QString> unitIp{QStringLiteral("UNIT_IP")};
};

// One SNMPv3 user of table E_USM; the passwords are kept as Base64 text.
class EUsm : public IPersist
{
public:
    EUsm();
    QString tableName() const override { return QStringLiteral("E_USM"); }

    NamedVar<int> USM_ID{QStringLiteral("USM_ID")};
    NamedVar<int> MONITOR_HOST_NO{QStringLiteral("MONITOR_HOST_NO")};
    NamedVar<QString> USM_NO{QStringLiteral("USM_NO")};
    NamedVar<QString> AUTH_MODE{QStringLiteral("AUTH_MODE")};
    NamedVar<QString> USM_PASS{QStringLiteral("USM_PASS")};
    NamedVar<QString> KEY_MODE{QStringLiteral("KEY_MODE")};
    NamedVar<QString> KEY_PASS{QStringLiteral("KEY_PASS")};
};

} // namespace zq

using zq::EMonitorHost;
using zq::ETempHumi;
using zq::EUps;
using zq::EUsm;
using zq::PreEventLog;
using zq::TempHumiCurrentData;
using zq::TempHumiData;
using zq::UpsCurrentData;
using zq::UpsData;
