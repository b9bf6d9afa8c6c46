#include "events/alarmpophandle.h"

#include "events/alarmdialog.h"

AlarmPopHandle *AlarmPopHandle::instance = nullptr;

namespace {
// The test entry: an id no device sends and an empty IP keep it apart from every real alarm.
const int kTestEventId = -1;
const int kTestDevId = -1;
} // namespace

AlarmPopHandle::AlarmPopHandle(QObject *parent)
    : QObject(parent)
{
}

AlarmPopHandle::~AlarmPopHandle()
{
    delete dialog;
}

AlarmPopHandle *AlarmPopHandle::GetInstance()
{
    if (!instance)
        instance = new AlarmPopHandle(nullptr);
    return instance;
}

void AlarmPopHandle::DestroyInstance()
{
    delete instance;
    instance = nullptr;
}

void AlarmPopHandle::ensureDialog()
{
    if (dialog)
        return;
    dialog = new AlarmDialog(nullptr);
    connect(dialog, SIGNAL(finished(ALARMTASK)), this, SLOT(OnDialogExit(ALARMTASK)));
}

void AlarmPopHandle::ShowAlarm(ALARMTASK task)
{
    if (alarms.contains(task))
        return;
    ensureDialog();
    dialog->show();
    dialog->SetAlarm(task);
    alarms.append(task);
}

void AlarmPopHandle::RemoveAlarm(ALARMTASK task)
{
    if (!alarms.removeFirst(task))
        return;
    if (alarms.isEmpty()) {
        ClearAlarm();
        return;
    }
    dialog->SetAlarm(alarms.last());
    dialog->show();
}

void AlarmPopHandle::RenumberDevice(int fromId, int toId, const QString &ip)
{
    alarms.renumberDevice(fromId, toId, ip);
    if (!dialog)
        return;
    // The window's OK dismisses the alarm it shows by that alarm's ids.
    ALARMTASK shown = dialog->shownTask();
    if (shown.devId == fromId && shown.ip == ip) {
        shown.devId = toId;
        dialog->SetAlarm(shown);
    }
}

void AlarmPopHandle::RemoveDeviceAlarms(int devId, const QString &ip)
{
    if (alarms.removeDevice(devId, ip) == 0)
        return;
    if (alarms.isEmpty()) {
        ClearAlarm();
        return;
    }
    // A window the operator switched off stays off; a shown one moves on to the newest alarm left.
    if (dialog && dialog->isVisible())
        dialog->SetAlarm(alarms.last());
}

void AlarmPopHandle::ClearAlarm()
{
    if (!dialog)
        return;
    dialog->ClearText();
    dialog->hide();
}

void AlarmPopHandle::TestAlarm()
{
    ensureDialog();
    dialog->show();
    ALARMTASK test;
    test.eventId = kTestEventId;
    test.devId = kTestDevId;
    alarms.append(test);
    dialog->SetAlarm(test);
    dialog->SetText({QStringLiteral("Dialog alarm is working.")});
}

void AlarmPopHandle::OnDialogExit(ALARMTASK task)
{
    RemoveAlarm(task);
    emit alarmPopCanceled(task);
}
