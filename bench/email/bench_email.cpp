// Alarm storm: 1000 raised alarms pushed at once from the GUI thread, one recipient subscribed, mailed to
// the local test server. Prints mails per second, the longest pushAlarm call and whether every mail
// arrived; then how long the mail thread takes to stop when idle, and with 1000 alarms queued and a
// server that never greets.

#include "core/state/globa.h"
#include "notify/emailthread.h"
#include "smtp/smtpclient.h"
#include "smtptestserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QWriteLocker>

#include <cstdio>
#include <memory>

using smtptest::SmtpTestServer;

namespace {

constexpr int kAlarms = 1000;

void applySettings(quint16 port)
{
    QWriteLocker lock(&Globa::emailLock);
    EmailSetting &s = Globa::emailSetting;
    s = EmailSetting();
    s.enable = true;
    s.sender = QStringLiteral("alarm@vardello.org");
    s.host = QStringLiteral("127.0.0.1");
    s.port = QString::number(port);
    s.receivers = {{QStringLiteral("ops@example.org"), QStringLiteral("4")}};
}

ALARMTASK alarm(int i)
{
    ALARMTASK t;
    t.eventId = 4;
    t.devId = i;
    t.ip = QStringLiteral("10.0.%1.%2").arg(i / 250).arg(i % 250 + 1);
    t.name = QStringLiteral("UPS-%1").arg(i);
    return t;
}

int spoolCount(const QString &spool)
{
    return QDir(spool).entryList({QStringLiteral("*.eml")}, QDir::Files).size();
}

// Pushes the storm and returns the longest single call in microseconds.
qint64 pushStorm(emailThread &mailer)
{
    qint64 longest = 0;
    QElapsedTimer call;
    for (int i = 0; i < kAlarms; ++i) {
        call.start();
        mailer.pushAlarm(alarm(i));
        longest = qMax(longest, call.nsecsElapsed() / 1000);
    }
    return longest;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // One debug line per mail would drown the figures.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    registerAlarmTaskType();
    Globa::initAlarmNames();
    QTemporaryDir folder;
    SmtpTestServer server(folder.path() + QStringLiteral("/smtp"));
    if (!server.makeCertificates() || !server.start(SmtpTestServer::Plain)) {
        std::fprintf(stderr, "the test SMTP server did not start\n");
        return 1;
    }
    applySettings(server.port());

    {
        emailThread mailer;
        int relayed = 0;
        QObject::connect(&mailer, &emailThread::signalRealSmtpData, [&relayed](const QString &) { ++relayed; });
        mailer.start(QThread::InheritPriority);
        QElapsedTimer clock;
        clock.start();
        const qint64 longestPush = pushStorm(mailer);
        const qint64 pushedMs = clock.elapsed();
        // Up to a minute per hundred mails before giving up.
        while (spoolCount(server.spool()) < kAlarms && clock.elapsed() < kAlarms * 600) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(20);
        }
        const qint64 ms = clock.elapsed();
        const int arrived = spoolCount(server.spool());
        QCoreApplication::processEvents();
        std::printf("storm: %d alarms pushed in %lld ms, longest pushAlarm %lld us\n", kAlarms,
                    static_cast<long long>(pushedMs), static_cast<long long>(longestPush));
        std::printf("storm: %d of %d mails arrived (%d lost) in %.2f s: %.1f mails/s; %d dialogue lines relayed\n",
                    arrived, kAlarms, kAlarms - arrived, ms / 1000.0, arrived * 1000.0 / qMax<qint64>(ms, 1),
                    relayed);
    }

    {
        auto idle = std::make_unique<emailThread>();
        idle->start(QThread::InheritPriority);
        QThread::msleep(100);
        QElapsedTimer clock;
        clock.start();
        idle.reset();
        std::printf("stop of the idle mail thread: %.2f ms (old test bound 1000 ms)\n", clock.nsecsElapsed() / 1e6);
    }

    server.stop();
    if (!server.start(SmtpTestServer::Silent)) {
        std::fprintf(stderr, "the silent server did not start\n");
        return 1;
    }
    applySettings(server.port());
    auto mailer = std::make_unique<emailThread>();
    mailer->start(QThread::InheritPriority);
    pushStorm(*mailer);
    while (mailer->queued() == kAlarms)
        QThread::msleep(5);
    QElapsedTimer clock;
    clock.start();
    mailer.reset();
    std::printf("shutdown with %d alarms queued and a server that never greets: %lld ms "
                "(connect time-out %d ms, exchange time-out %d ms)\n",
                kAlarms - 1, static_cast<long long>(clock.elapsed()), SmtpClient::DefaultConnectTimeoutMs,
                SmtpClient::DefaultExchangeTimeoutMs);
    return 0;
}
