/*
 * Registers ALARMTASK with Qt's meta-type system and returns its type id.
 */
#include "alarmtask.h"

int registerAlarmTaskType()
{
    return qRegisterMetaType<ALARMTASK>("ALARMTASK");
}
