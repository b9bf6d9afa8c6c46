// The no-sleep request: a logind "idle" block inhibitor taken over a private system bus from the logind
// stand-in, held until released; without a system bus or without logind, one log line and no inhibitor.

#include "logrecorder.h"
#include "platform/idleinhibitor.h"
#include "systembuslab.h"
#include "testsupport.h"

#include <QCoreApplication>

class TestIdleInhibitor : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { platform::releaseIdleInhibit(); }

    void heldUntilReleased()
    {
        vtest::SystemBusLab bus(vtest::tempRoot() + QStringLiteral("/held"));
        QVERIFY(bus.start());
        QVERIFY(bus.startLogind());
        vtest::LogRecorder log;

        QVERIFY(platform::inhibitIdle(QStringLiteral("Vardello"), QStringLiteral("monitoring")));
        QVERIFY(platform::idleInhibitHeld());
        QVERIFY(bus.waitForEvents(QStringLiteral("inhibit"), 1));
        const QList<QJsonObject> calls = bus.events(QStringLiteral("inhibit"));
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().value(QStringLiteral("what")).toString(), QStringLiteral("idle"));
        QCOMPARE(calls.first().value(QStringLiteral("who")).toString(), QStringLiteral("Vardello"));
        QCOMPARE(calls.first().value(QStringLiteral("why")).toString(), QStringLiteral("monitoring"));
        QCOMPARE(calls.first().value(QStringLiteral("mode")).toString(), QStringLiteral("block"));
        QCOMPARE(calls.first().value(QStringLiteral("pid")).toInt(), int(QCoreApplication::applicationPid()));
        QVERIFY(log.lines().isEmpty());

        // The descriptor stays open after the bus connection that carried the call is gone, and a
        // second request keeps the one inhibitor rather than taking another.
        QCOMPARE(bus.inhibitors().size(), 1);
        QVERIFY(platform::inhibitIdle(QStringLiteral("Vardello"), QStringLiteral("monitoring")));
        QCOMPARE(bus.events(QStringLiteral("inhibit")).size(), 1);
        QCOMPARE(bus.inhibitors().size(), 1);
        QCOMPARE(bus.inhibitors().first().who, QStringLiteral("Vardello"));

        platform::releaseIdleInhibit();
        QVERIFY(!platform::idleInhibitHeld());
        QVERIFY(bus.inhibitors().isEmpty());
        QVERIFY(bus.waitForEvents(QStringLiteral("released"), 1));
        QCOMPARE(bus.events().size(), 3); // ready, inhibit, released

        // Released twice changes nothing; taken again, a fresh inhibitor.
        platform::releaseIdleInhibit();
        QVERIFY(platform::inhibitIdle(QStringLiteral("Vardello"), QStringLiteral("monitoring")));
        QCOMPARE(bus.inhibitors().size(), 1);
    }

    void withoutLogindOneLogLine_data() { vtest::addNoLogindRows(); }
    void withoutLogindOneLogLine()
    {
        QFETCH(bool, withBus);
        QFETCH(QString, reason);
        vtest::SystemBusLab bus(vtest::tempRoot() + QStringLiteral("/nologind"));
        if (withBus)
            QVERIFY(bus.start());
        vtest::LogRecorder log(false);
        QVERIFY(!platform::inhibitIdle(QStringLiteral("Vardello"), QStringLiteral("monitoring")));
        QVERIFY(!platform::idleInhibitHeld());
        QCOMPARE(log.lines().size(), 1);
        QVERIFY2(log.lines().first().startsWith(QStringLiteral("no-sleep request not made: ") + reason),
                 qPrintable(log.lines().first()));
        platform::releaseIdleInhibit();
    }
};

VARDELLO_TEST_MAIN(TestIdleInhibitor)
#include "tst_idleinhibitor.moc"
