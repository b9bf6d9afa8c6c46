#pragma once

#include "events/alarmlist.h"
#include "events/ialarmhandle.h"

#include <QObject>

class AlarmDialog;

// The pop-up alarm presenter, one instance for the program, used in the GUI thread only. Its window
// shows the newest alarm not yet dismissed; "OK" dismisses that one.
class AlarmPopHandle : public QObject, public IAlarmHandle
{
    Q_OBJECT
public:
    static AlarmPopHandle *GetInstance();
    static void DestroyInstance();

    // For tests and the benchmark; null until first needed.
    AlarmDialog *window() const { return dialog; }
    QVector<ALARMTASK> listedAlarms() const { return alarms.toVector(); }
    int alarmCount() const { return alarms.size(); }

signals:
    void alarmPopCanceled(ALARMTASK task);

public slots:
    void ShowAlarm(ALARMTASK task) override;
    void RemoveAlarm(ALARMTASK task) override;
    void ClearAlarm() override;
    void TestAlarm() override;
    void OnDialogExit(ALARMTASK task);
    // Withdraws every alarm of a device that left the list; the window hides with the last one.
    void RemoveDeviceAlarms(int devId, const QString &ip);
    // A device the list holds at its address under another id: its alarms stand on under that id.
    void RenumberDevice(int fromId, int toId, const QString &ip);

private:
    explicit AlarmPopHandle(QObject *parent = nullptr);
    ~AlarmPopHandle() override;

    void ensureDialog();

    AlarmList alarms;
    AlarmDialog *dialog = nullptr;

    static AlarmPopHandle *instance;
};
