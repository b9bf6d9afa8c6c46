/*
 * Registers the queued alarm type and tests event ids against two ranges.
 */
#include "core/state/alarmtask.h"

int registerAlarmTaskType()
{
    return qRegisterMetaType<ALARMTASK>("ALARMTASK");
}

bool isAlarmEventId(int eventId)
{
    constexpr int kAlarmCount = 45;
    constexpr int kClearedOffset = 200;
    // Both ranges are half-open: 44 and 244 pass, 45, 199 and 245 fail.
    return (eventId >= 0 && eventId < kAlarmCount)
        || (eventId >= kClearedOffset && eventId < kClearedOffset + kAlarmCount);
}
