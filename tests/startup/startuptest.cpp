#include "startuptest.h"

#include <QPushButton>
#include <QMutex>
#include <QMutexLocker>

namespace stest {

namespace {
QMutex logMutex;
QStringList logLines;
QtMessageHandler previousHandler = nullptr;

void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        QMutexLocker lock(&logMutex);
        logLines << message;
    }
    if (previousHandler)
        previousHandler(type, context, message);
}
} // namespace

BoxRecorder::BoxRecorder(int answer) : m_answer(answer)
{
    setMessageBoxAnswerer([this](QMessageBox &box) {
        Box b;
        b.icon = box.icon();
        b.title = box.windowTitle();
        b.text = box.text();
        b.buttons = box.standardButtons();
        b.defaultButton = box.defaultButton() ? box.standardButton(box.defaultButton()) : 0;
        m_boxes << b;
        return m_answer;
    });
}

BoxRecorder::~BoxRecorder()
{
    setMessageBoxAnswerer(nullptr);
}

LogRecorder::LogRecorder()
{
    QMutexLocker lock(&logMutex);
    logLines.clear();
    previousHandler = qInstallMessageHandler(recordMessage);
}

LogRecorder::~LogRecorder()
{
    qInstallMessageHandler(previousHandler);
    QMutexLocker lock(&logMutex);
    previousHandler = nullptr;
}

QStringList LogRecorder::lines() const
{
    QMutexLocker lock(&logMutex);
    return logLines;
}

bool LogRecorder::contains(const QString &text) const
{
    const QStringList all = lines();
    for (const QString &line : all)
        if (line.contains(text))
            return true;
    return false;
}

} // namespace stest
