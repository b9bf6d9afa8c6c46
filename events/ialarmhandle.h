#pragma once

#include "core/state/alarmtask.h"

// What the alarm dispatcher calls on every alarm presenter. Presenters are single instances destroyed
// through their own class, never through this interface, hence the protected non-virtual destructor.
class IAlarmHandle
{
public:
    virtual void ShowAlarm(ALARMTASK task) = 0;
    virtual void RemoveAlarm(ALARMTASK task) = 0;
    virtual void ClearAlarm() = 0;
    virtual void TestAlarm() = 0;

protected:
    ~IAlarmHandle() = default;
};
