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

// Registers ALARMTASK for queued connections under its own name; safe to call more than once.
int registerAlarmTaskType();
