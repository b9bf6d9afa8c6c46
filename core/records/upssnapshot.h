#pragma once
// One consistent reading of a device record: every field copied once under the record's report lock,
// so the pages format a single report and never a mix of two.

#include "core/records/ups.h"

#include <QString>
#include <QtGlobal>

struct SensorSnapshot {
    quint8 comm = 0xFF;
    quint8 present = 0;
    int alarm[4] = {};
    float temperature = 0;
    float humidity = 0;
};

struct UpsSnapshot {
    int id = 0;
    int upsCommOk = 0;
    int abnormal = 0;
    int online = 0;
    QString ip;
    QString name;
    QString mibCode;
    int alarm[24] = {};
    QString admin;
    QString agentInfo;
    QString loca;
    QString upsInfo[4]; // model, manufacturer, UPS software version, agent software version
    int batteryStatus = 0;
    int secondsOnBattery = 0;
    int minutesRemaining = 0;
    float chargeRemaining = 0;
    float battVoltage = 0;
    float battCurrent = 0;
    float battTemp = 0;
    int inputLineBads = 0;
    int inputPhases = 0;
    float inputFrequency[3] = {};
    float inputVoltage[3] = {};
    float inputCurrent[3] = {};
    float inputPower[3] = {};
    int outputSource = 0;
    float outputFreq = 0;
    int outputPhases = 0;
    float outputVoltage[3] = {};
    float outputCurrent[3] = {};
    float outputPower[3] = {};
    float outputLoad[3] = {};
    float bypassFreq = 0;
    int bypassPhases = 0;
    float bypassVoltage[3] = {};
    float bypassCurrent[3] = {};
    float bypassPower[3] = {};
    float infoVoltage = 0;
    float infoFrequency = 0;
    SensorSnapshot module[4];
};

UpsSnapshot snapshotUps(const _UPS &record);
