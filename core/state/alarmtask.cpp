#include "core/state/alarmtask.h"

int registerAlarmTaskType()
{
    return qRegisterMetaType<ALARMTASK>("ALARMTASK");
}
