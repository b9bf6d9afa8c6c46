#pragma once
// Alarm occurrences for the presenter tests and the alarm benchmark.

#include "core/state/alarmtask.h"

#include <QDateTime>
#include <QString>

namespace vtest {

// An alarm of a device; the name follows the IP, the time is now unless given.
inline ALARMTASK alarmTask(int eventId, int devId, const QString &ip, const QDateTime &time = QDateTime())
{
    ALARMTASK task;
    task.eventId = eventId;
    task.devId = devId;
    task.ip = ip;
    task.name = QStringLiteral("UPS ") + ip;
    task.time = time.isValid() ? time : QDateTime::currentDateTime();
    return task;
}

} // namespace vtest
