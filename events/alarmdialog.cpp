/*
 * Draws one alarm as white text on a fixed 320 x 170 panel and hands that alarm back when the
 * button is clicked. SetAlarm keeps a copy of the task and composes the lines, SetText joins them
 * and asks for a repaint, and paintEvent draws whatever text is held at that moment. Task and text
 * are separate: SetText alone changes what is read, not what OnBtnExitClick reports.
 */
#include "events/alarmdialog.h"

#include "core/state/globa.h"

#include <QColor>
#include <QGuiApplication>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

AlarmDialog::AlarmDialog(QWidget *parent)
    : QDialog(parent)
    , okButton(nullptr)
{
    setObjectName(QStringLiteral("AlarmDialog"));
    setFixedSize(320, 170);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // Only the size of the available area counts, not its origin.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        // An available area of 1920 x 1040 puts the top left corner at (1600, 870).
        move(available.width() - width(), available.height() - height());
    }
    okButton = new QPushButton(this);
    okButton->setGeometry(width() - 70, height() - 40, 50, 20);
    okButton->setText(tr("OK"));
    connect(okButton, SIGNAL(clicked(bool)), this, SLOT(OnBtnExitClick(bool)));
}

void AlarmDialog::SetAlarm(ALARMTASK shown)
{
    task.eventId = shown.eventId;
    task.devId = shown.devId;
    task.ip = shown.ip;
    task.time = shown.time;
    // Ids come from devices and files: only a valid index names the alarm.
    const QString name = shown.eventId >= 0 && shown.eventId < Globa::alarmNames.size()
        ? Globa::alarmNames.at(shown.eventId)
        : QString::number(shown.eventId);
    SetText({tr("IP") + QStringLiteral(": ") + shown.ip,
             tr("Time") + QStringLiteral(": ") + shown.time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
             tr("\nEvent Description") + QStringLiteral(": \n") + name});
}

void AlarmDialog::SetText(QStringList lines)
{
    text = lines.join(QLatin1Char('\n'));
    update();
}

void AlarmDialog::ClearText()
{
    // No repaint is requested, so a window left visible can keep the old text until its next paint
    // event.
    text.clear();
}

void AlarmDialog::OnBtnExitClick(bool)
{
    emit finished(ALARMTASK(task));
}

void AlarmDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(92, 155, 203, 100));
    painter.fillRect(rect().adjusted(5, 5, -5, -5), QColor(QStringLiteral("#31678F")));
    painter.setPen(Qt::white);
    painter.drawText(rect().adjusted(10, 10, -10, -10), Qt::AlignLeft | Qt::AlignVCenter, text);
}
