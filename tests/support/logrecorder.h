#pragma once
// Collects the log lines of this process while it lives. Recorders nest: a line reaches the innermost
// one first and, unless that one keeps it to itself, the outer ones and the handler that was there before.

#include <QString>
#include <QStringList>

#include <QtGlobal>

namespace vtest {

class LogRecorder
{
public:
    // With `passOn` false the lines stop here (nothing is printed for them).
    explicit LogRecorder(bool passOn = true);
    ~LogRecorder();
    LogRecorder(const LogRecorder &) = delete;
    LogRecorder &operator=(const LogRecorder &) = delete;

    QStringList lines() const;
    bool contains(const QString &text) const;
    // The lines that contain `text`.
    QStringList matching(const QString &text) const;
    void clear();

private:
    static void record(QtMsgType type, const QMessageLogContext &context, const QString &message);

    bool m_passOn;
    QStringList m_lines;
    LogRecorder *m_outer;
    QtMessageHandler m_previousHandler;
};

} // namespace vtest
