#pragma once
// Helpers shared by the start-up tests: a record of every message box the program shows (answered
// through the message-box seam) and of every log line.

#include "core/msgbox.h"

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QVector>

namespace stest {

struct Box {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
    int defaultButton = QMessageBox::NoButton;
};

// Answers every box with `answer` and keeps what it saw.
class BoxRecorder
{
public:
    explicit BoxRecorder(int answer = QMessageBox::Ok);
    ~BoxRecorder();
    void setAnswer(int answer) { m_answer = answer; }
    const QVector<Box> &boxes() const { return m_boxes; }
    void clear() { m_boxes.clear(); }

private:
    int m_answer;
    QVector<Box> m_boxes;
};

// Collects the log lines of this process while it lives (the lines still reach the previous handler).
class LogRecorder
{
public:
    LogRecorder();
    ~LogRecorder();
    QStringList lines() const;
    bool contains(const QString &text) const;
};

} // namespace stest
