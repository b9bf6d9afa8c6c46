#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>

// One alarm occurrence, passed by value through queued signals. eventId: 0..44 raised, +200 cleared,
// 999 the SMS test message.
struct ALARMTASK {
    int eventId = 0;
    int devId = 0;
    QString ip;
    QString name;
    QDateTime time;
};
Q_DECLARE_METATYPE(ALARMTASK)

// True for the ids that name one of the 45 alarms: 0..44 raised, 200..244 cleared. Anything else never
// reaches a presenter or indexes the alarm names.
bool isAlarmEventId(int eventId);

// Registers ALARMTASK for queued connections under its own name; safe to call more than once.
int registerAlarmTaskType();
