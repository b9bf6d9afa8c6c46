#pragma once
// The record of one monitored device: the stored fields of its Devices row and the live state the
// monitor plug-ins report. The controller thread writes the live part while the GUI and the workers read
// it, so numbers are atomics and texts are SharedText; readers take copies of what they show. A whole
// report is written under reportLock, and a reader that needs one consistent reading takes a snapshot
// under the same lock (core/records/upssnapshot.h).

#include "core/records/sharedtext.h"

#include <QtGlobal>

#include <atomic>
#include <mutex>

struct SensorModule {
    std::atomic<quint8> comm{0xFF};   // 0xFF not reported yet, 1 communicating, 0 lost
    std::atomic<quint8> present{0};   // 1 present
    std::atomic<int> alarm[4] = {};   // temperature over, temperature under, humidity over, humidity under
    std::atomic<float> temperature{0};
    std::atomic<float> humidity{0};
};

struct _UPS {
    std::atomic<int> id{0};
    std::atomic<int> aid{0};
    std::atomic<int> px{0};
    std::atomic<int> py{0};
    std::atomic<int> upsCommOk{0};
    std::atomic<int> abnormal{0};
    SharedText ip;
    SharedText name;
    SharedText mibCode;
    std::atomic<int> batNum{0};
    std::atomic<int> online{0};
    std::atomic<int> connState{-1};
    std::atomic<int> alarm[24] = {};
    SharedText admin;
    SharedText agentInfo;
    SharedText loca;
    SharedText upsInfo[4];
    std::atomic<int> batteryStatus{0};
    std::atomic<int> secondsOnBattery{0};
    std::atomic<int> minutesRemaining{0};
    std::atomic<float> chargeRemaining{0};
    std::atomic<float> battVoltage{0};
    std::atomic<float> battCurrent{0};
    std::atomic<float> battTemp{0};
    std::atomic<int> inputLineBads{0};
    std::atomic<int> inputPhases{0};
    std::atomic<float> inputFrequency[3] = {};
    std::atomic<float> inputVoltage[3] = {};
    std::atomic<float> inputCurrent[3] = {};
    std::atomic<float> inputPower[3] = {};
    std::atomic<int> outputSource{0};
    std::atomic<float> outputFreq{0};
    std::atomic<int> outputPhases{0};
    std::atomic<float> outputVoltage[3] = {};
    std::atomic<float> outputCurrent[3] = {};
    std::atomic<float> outputPower[3] = {};
    std::atomic<float> outputLoad[3] = {};
    std::atomic<float> bypassFreq{0};
    std::atomic<int> bypassPhases{0};
    std::atomic<float> bypassVoltage[3] = {};
    std::atomic<float> bypassCurrent[3] = {};
    std::atomic<float> bypassPower[3] = {};
    std::atomic<float> upsValue52{0};
    std::atomic<float> upsSpare{0};
    std::atomic<float> infoVoltage{0};
    std::atomic<float> infoFrequency{0};
    std::atomic<float> upsValues56[2] = {};
    std::atomic<quint32> upsSpare2[4] = {};
    SensorModule module[4];

    // Held while one report or a reset is written and while a snapshot is copied; nothing else.
    mutable std::mutex reportLock;
};
