// The console keeps an idle machine awake: the main window takes a logind "idle" block inhibitor at start
// (a private system bus with the logind stand-in), holds it while it runs, through a refused quit and
// through the quit itself, and lets it go once the quit is done; without logind it starts all the same.

#include "boxtest.h"
#include "core/state/globa.h"
#include "events/alarmpophandle.h"
#include "logrecorder.h"
#include "mainwindow/mainwindow.h"
#include "mainwindowkit.h"
#include "systembuslab.h"
#include "testsupport.h"

#include <QCoreApplication>

#include <memory>

class TestNoSleep : public QObject
{
    Q_OBJECT

    std::unique_ptr<Globa> globa;

private slots:
    void initTestCase()
    {
        globa = globalsForMainWindow();
    }

    void heldUntilQuitIsDone()
    {
        vtest::SystemBusLab bus(vtest::tempRoot() + QStringLiteral("/bus"));
        QVERIFY(bus.start());
        QVERIFY(bus.startLogind());
        auto w = std::make_unique<MainWindow>();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));

        QVERIFY(bus.waitForEvents(QStringLiteral("inhibit"), 1));
        const QJsonObject call = bus.events(QStringLiteral("inhibit")).first();
        QCOMPARE(call.value(QStringLiteral("what")).toString(), QStringLiteral("idle"));
        QCOMPARE(call.value(QStringLiteral("who")).toString(), QStringLiteral("Vardello"));
        QCOMPARE(call.value(QStringLiteral("why")).toString(), QStringLiteral("monitoring"));
        QCOMPARE(call.value(QStringLiteral("mode")).toString(), QStringLiteral("block"));
        QCOMPARE(call.value(QStringLiteral("pid")).toInt(), int(QCoreApplication::applicationPid()));
        QCOMPARE(bus.inhibitors().size(), 1);

        {
            vtest::BoxRecorder boxes(QMessageBox::No);
            QVERIFY(!w->close());
        }
        QCOMPARE(bus.inhibitors().size(), 1);

        // Still held while the quit stops the workers and ends the presenters.
        int heldDuringQuit = -1;
        connect(AlarmPopHandle::GetInstance(), &QObject::destroyed, [&] { heldDuringQuit = bus.inhibitors().size(); });
        vtest::LogRecorder log;
        vtest::BoxRecorder boxes(QMessageBox::Yes);
        QVERIFY(w->close());
        QVERIFY(log.contains(QStringLiteral("user quit")));
        QCOMPARE(heldDuringQuit, 1);
        QVERIFY(bus.inhibitors().isEmpty());
        QVERIFY(bus.waitForEvents(QStringLiteral("released"), 1));
        QCOMPARE(bus.events(QStringLiteral("inhibit")).size(), 1);
    }

    void startsWithoutLogind_data() { vtest::addNoLogindRows(); }
    void startsWithoutLogind()
    {
        QFETCH(bool, withBus);
        QFETCH(QString, reason);
        vtest::SystemBusLab bus(vtest::tempRoot() + QStringLiteral("/nologind"));
        if (withBus)
            QVERIFY(bus.start());
        vtest::LogRecorder log;
        auto w = std::make_unique<MainWindow>();
        QCOMPARE(log.matching(QStringLiteral("no-sleep request not made")).size(), 1);
        QCOMPARE(log.matching(QStringLiteral("no-sleep request not made: ") + reason).size(), 1);
        QVERIFY(log.contains(QStringLiteral("[alice][Administrator],program start")));

        vtest::BoxRecorder boxes(QMessageBox::Yes);
        QVERIFY(w->close());
        QVERIFY(log.contains(QStringLiteral("user quit")));
        QCOMPARE(log.matching(QStringLiteral("no-sleep request")).size(), 1);
    }
};

VARDELLO_TEST_MAIN(TestNoSleep)
#include "tst_nosleep.moc"
