#include "events/eventform.h"

#include "core/state/globa.h"

#include <QGridLayout>
#include <QTableWidget>

EventForm::EventForm(QWidget *parent)
    : QWidget(parent)
    , evnet_alarm_table(new QTableWidget(0, 6, this))
{
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(evnet_alarm_table, 0, 0);
    evnet_alarm_table->setHorizontalHeaderLabels({QObject::tr("Occurred Time"), QObject::tr("Device Name"),
                                                  QObject::tr("IP"), QObject::tr("Event Description"),
                                                  QObject::tr("eid"), QObject::tr("Confirm")});
    evnet_alarm_table->setColumnHidden(eidColumn, true);
    evnet_alarm_table->setColumnHidden(confirmColumn, true);
}

EventForm::~EventForm() = default;

int EventForm::findRow(const QString &ip, int eventId) const
{
    for (int row = 0; row < evnet_alarm_table->rowCount(); ++row) {
        const QTableWidgetItem *ipItem = evnet_alarm_table->item(row, ipColumn);
        if (!ipItem || ipItem->text() != ip)
            continue;
        if (eventId == -1)
            return row;
        const QTableWidgetItem *eidItem = evnet_alarm_table->item(row, eidColumn);
        const QString eid = eidItem ? eidItem->text() : QString();
        if ((eid.isEmpty() ? -1 : eid.toInt()) == eventId)
            return row;
    }
    return -1;
}

void EventForm::slots_from_eventthread_for_Refreshevent(ALARMTASK task, int mode)
{
    const int row = findRow(task.ip, task.eventId);
    if (mode == 2) {
        if (row != -1)
            evnet_alarm_table->removeRow(row);
        return;
    }
    if (mode != 1 || row != -1)
        return;
    evnet_alarm_table->insertRow(0);
    const QString description =
        task.eventId >= 0 && task.eventId < Globa::alarmNames.size() ? Globa::alarmNames.at(task.eventId) : QString();
    const QStringList texts{task.time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), task.name, task.ip, description,
                            QString::number(task.eventId), QStringLiteral("0")};
    for (int c = 0; c < texts.size(); ++c)
        evnet_alarm_table->setItem(0, c, new QTableWidgetItem(texts.at(c)));
}

void EventForm::ClearAlarm(QString ip)
{
    for (int row = findRow(ip, -1); row != -1; row = findRow(ip, -1))
        evnet_alarm_table->removeRow(row);
}
