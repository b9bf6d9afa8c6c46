#pragma once
// What the plug-in reads from an agent and how it becomes the framework's entities: the UPS-MIB
// (RFC 1628), the agent's system group and the sensor table of VARDELLO-SENSOR-MIB (beside this file).
// OIDs stay numeric: no MIB files are loaded at run time.

#include "upsreply.h"
#include "zqpersist/ipersist.h"

#include <QList>
#include <QSet>
#include <QString>

#include <vector>

namespace snmpmod {

// One object fetched by GET on every poll.
struct PolledObject {
    enum Kind {
        SystemText,    // index: 0 sysDescr, 1 sysContact, 2 sysLocation
        IdentText,     // index: 0 manufacturer, 1 model, 2 UPS software, 3 agent software
        UpsSlot,       // index: value slot of UpsCurrentData, value multiplied by scale
        AlarmsPresent, // upsAlarmsPresent
        Sensor,        // index: module 1..4, column: sensor table column
    };
    Kind kind;
    int index;
    int column;
    double scale;
    OidVector oid;
    // The object's range in its MIB; a number outside it means "unknown" to the agent.
    qint64 min;
    qint64 max;
    // A table cell (else a scalar): decides the other instance form some agents serve.
    bool cell;
};

// The instance form that sloppy agents use instead: a scalar without its ".0", a table cell with an
// extra ".0".
OidVector otherInstanceForm(const PolledObject &object);

// One value as the agent gave it (numbers as integers, OCTET STRINGs as text, OIDs as OIDs).
struct PolledValue {
    bool present = false;
    qint64 number = 0;
    QString text;
    OidVector objid;
};

// The value a polled object takes from an answer: present only when the type and range fit the object.
PolledValue acceptValue(const PolledObject &object, const AgentValue &value);

// Columns of the sensor table (vsSensorEntry).
enum SensorColumn {
    SensorPresent = 2,
    SensorComm = 3,
    SensorTemperature = 4,
    SensorHumidity = 5,
    SensorTempHigh = 6,
    SensorTempLow = 7,
    SensorHumiHigh = 8,
    SensorHumiLow = 9,
};
constexpr int sensorModules = 4;

const std::vector<PolledObject> &polledObjects();

// upsAlarmDescr, the column walked for the active alarms; its values are OIDs.
const OidVector &alarmDescrColumn();
// upsWellKnownAlarms: upsAlarmDescr values under it name the alarm codes 1..24.
const OidVector &wellKnownAlarms();
constexpr int upsAlarmCodes = 24;
// Code of the alarm "communications with the UPS lost".
constexpr int upsCommLostCode = 20;
// Sensor module event code for "module lost".
constexpr int sensorLostCode = 5;

// The UPS-MIB trap arc (upsTraps); traps are recognised in both the .2.N and .2.0.N forms.
const OidVector &upsTrapArc();
bool isUpsTrapOid(const OidVector &trapOid);

// What one poll read: a value per polled object (same order as polledObjects()) and the alarm walk.
struct PollData {
    std::vector<PolledValue> values;
    bool alarmsRead = false;     // the alarm table was walked to its end
    bool alarmsFailed = false;   // the agent has alarms, but they could not all be read this time
    QSet<int> activeAlarms;      // well-known alarm codes 1..24 present in the table
    int otherAlarms = 0;         // rows naming alarms outside the well-known list
};

// Active alarm codes of one sub-device after a poll, with whether they could be read.
struct SubDeviceAlarms {
    QString subDevId;
    bool known = false;
    QSet<int> active;
    // Codes whose state cannot be judged now (kept as they are), e.g. everything but 20 while the UPS
    // does not talk to the agent.
    QSet<int> frozen;
    int maxCode = 0;
};

struct Report {
    PersistList entities;
    QList<SubDeviceAlarms> alarms;
};

// Builds the entities of one answered poll. `host` is the unit's host entity (an EMonitorHost).
Report buildReport(const QString &devId, const PersistPtr &host, const PollData &data);
// The entities of a poll that got no answer: the host marked offline.
PersistList buildOfflineReport(const QString &devId, const PersistPtr &host);

} // namespace snmpmod
