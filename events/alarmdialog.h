#pragma once

#include "core/state/alarmtask.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QPaintEvent;
class QPushButton;

// The frameless pop-up in the bottom-right corner of the desktop: one alarm as text and an "OK" button
// that reports the alarm shown. Hiding it is the presenter's decision.
class AlarmDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AlarmDialog(QWidget *parent = nullptr);

    // Keeps the task and shows its IP, time and alarm name.
    void SetAlarm(ALARMTASK task);
    void SetText(QStringList lines);
    void ClearText();

    QString shownText() const { return text; }
    ALARMTASK shownTask() const { return task; }

signals:
    void finished(ALARMTASK task);

public slots:
    void OnBtnExitClick(bool checked);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString text;
    QPushButton *okButton;
    ALARMTASK task;
};
