#pragma once
// Conversion between the device records and the entities of the monitor framework: reports copied into
// a record, the host entity a unit is built from, and an SNMPv3 user as the settings map of a poller.

#include "core/records/snmpsettings.h"
#include "core/records/ups.h"
#include "zqpersist/entities.h"
#include "zqpersist/ipersist.h"

#include <QString>
#include <QVariantMap>

#include <memory>

// Copies one device's report list into its record, then sets the record's abnormal flag. Runs in the
// controller's thread.
void storeDevicePersist(PersistList list);

void copyHostToRecord(const EMonitorHost &host, _UPS &record);
void copyUpsInfoToRecord(const EUps &ups, _UPS &record);
void copySensorPresenceToRecord(const ETempHumi &sensor, _UPS &record);
void copyUpsDataToRecord(const UpsCurrentData &data, _UPS &record);
void copySensorDataToRecord(const TempHumiCurrentData &data, _UPS &record);

// Offline, UPS communication lost, any UPS alarm, or a present module that lost contact or is alarming.
bool isRecordAbnormal(std::shared_ptr<_UPS> record);

// A list holding one new EMonitorHost that describes the device to the monitor framework.
PersistList buildMonitorHost(const _UPS &record, const SnmpSettings &snmp);

// 1 "AuthNoPriv", 2 "AuthPriv", anything else empty.
QString authModeText(int authLevel);

// An SNMPv3 user as the poller takes it: user name, modes as text, passwords Base64-decoded to bytes,
// each keyed by its field's name.
QVariantMap namedVarsToMap(const EUsm &user);

// The sensor module number of a sub-device id (its last three characters), or 0 when outside 1..4.
int sensorModuleNumber(const QString &subDevId);
