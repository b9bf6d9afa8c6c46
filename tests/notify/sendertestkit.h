#pragma once
// What the SMS tests share: applying settings the way the program holds them, and collecting the
// sender's reports in the test's thread.

#include "core/state/globa.h"
#include "notify/smseditcopy.h"
#include "notify/smssendthread.h"

#include <QList>
#include <QObject>
#include <QReadLocker>
#include <QStringList>
#include <QTest>
#include <QWriteLocker>

namespace smstest {

struct Report {
    QString ip;
    QString name;
    QString phone;
    int eid = 0;
    int status = 0;
};

// Applied settings and the dialog's working copy, as after start-up.
inline void applySettings(const QString &port, int enable, const QList<QStringList> &phones,
                          const QString &testNumber = QStringLiteral("8613900000000"))
{
    {
        QWriteLocker lock(&Globa::smsLock);
        SMSSetting &s = Globa::smsSettings;
        s.enable = enable;
        s.portName = port;
        s.baudIndex = 0;
        s.testNumber = testNumber;
        s.phones = phones;
        s.modemStatus = 0;
        SMSSettingCopy::editCopy = SMSSetting();
    }
    SMSSettingCopy::loadSmsSettingCopy();
}

inline int modemStatus()
{
    return Globa::smsSettings.modemStatus;
}

// Collects signalSmsEvent in the thread that made it (the report crosses threads queued, as it does
// on its way to the log writer).
class ReportSink : public QObject
{
public:
    explicit ReportSink(SMSSendThread *sender)
    {
        connect(sender, &SMSSendThread::signalSmsEvent, this,
                [this](QString ip, QString name, QString phone, int eid, int status) {
                    reports.append(Report{ip, name, phone, eid, status});
                });
    }
    bool waitFor(int count, int timeoutMs)
    {
        return QTest::qWaitFor([&] { return reports.size() >= count; }, timeoutMs);
    }
    QList<Report> reports;
};

inline ALARMTASK task(int eventId, const QString &ip, const QString &name)
{
    ALARMTASK t;
    t.eventId = eventId;
    t.devId = 1;
    t.ip = ip;
    t.name = name;
    return t;
}

} // namespace smstest
