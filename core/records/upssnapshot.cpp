/*
 * Copies a live device record into a plain UpsSnapshot that can then be read without locks. Single
 * numbers convert from their atomics on assignment, arrays go through copyAll and texts through
 * get(). Each load is atomic only by itself, so the lock held across the whole run is what ties
 * the fields together.
 */
#include "core/records/upssnapshot.h"

#include <mutex>

namespace {

// T and N are deduced from both arrays, so a difference in length or element type fails to
// compile.
template <typename T, size_t N>
void copyAll(T (&to)[N], const std::atomic<T> (&from)[N])
{
    for (size_t i = 0; i < N; ++i)
        to[i] = from[i].load();
}

} // namespace

UpsSnapshot snapshotUps(const _UPS &r)
{
    UpsSnapshot s;
    // Not recursive: a caller that already holds reportLock must not call this function.
    std::lock_guard<std::mutex> lock(r.reportLock);
    // A field added to UpsSnapshot needs its own line below, or it keeps its default.
    s.id = r.id;
    s.upsCommOk = r.upsCommOk;
    s.abnormal = r.abnormal;
    s.online = r.online;
    // Takes the text's own lock inside reportLock; code that nests the two must keep this order to
    // avoid a deadlock.
    s.ip = r.ip.get();
    s.name = r.name.get();
    s.mibCode = r.mibCode.get();
    copyAll(s.alarm, r.alarm);
    s.admin = r.admin.get();
    s.agentInfo = r.agentInfo.get();
    s.loca = r.loca.get();
    for (int i = 0; i < 4; ++i)
        s.upsInfo[i] = r.upsInfo[i].get();
    s.batteryStatus = r.batteryStatus;
    s.secondsOnBattery = r.secondsOnBattery;
    s.minutesRemaining = r.minutesRemaining;
    s.chargeRemaining = r.chargeRemaining;
    s.battVoltage = r.battVoltage;
    s.battCurrent = r.battCurrent;
    s.battTemp = r.battTemp;
    s.inputLineBads = r.inputLineBads;
    s.inputPhases = r.inputPhases;
    copyAll(s.inputFrequency, r.inputFrequency);
    copyAll(s.inputVoltage, r.inputVoltage);
    copyAll(s.inputCurrent, r.inputCurrent);
    copyAll(s.inputPower, r.inputPower);
    s.outputSource = r.outputSource;
    s.outputFreq = r.outputFreq;
    s.outputPhases = r.outputPhases;
    copyAll(s.outputVoltage, r.outputVoltage);
    copyAll(s.outputCurrent, r.outputCurrent);
    copyAll(s.outputPower, r.outputPower);
    copyAll(s.outputLoad, r.outputLoad);
    s.bypassFreq = r.bypassFreq;
    s.bypassPhases = r.bypassPhases;
    copyAll(s.bypassVoltage, r.bypassVoltage);
    copyAll(s.bypassCurrent, r.bypassCurrent);
    copyAll(s.bypassPower, r.bypassPower);
    s.infoVoltage = r.infoVoltage;
    s.infoFrequency = r.infoFrequency;
    // Atomics cannot be copied as a whole struct, so each module goes field by field.
    for (int m = 0; m < 4; ++m) {
        const SensorModule &from = r.module[m];
        SensorSnapshot &to = s.module[m];
        to.comm = from.comm;
        to.present = from.present;
        copyAll(to.alarm, from.alarm);
        to.temperature = from.temperature;
        to.humidity = from.humidity;
    }
    return s;
}
