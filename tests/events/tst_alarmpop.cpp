// The pop-up presenter against its real window, offscreen: geometry, colours and text from grabbed
// pictures, the OK flow and the order in which alarms come and go.

#include "alarmtasks.h"
#include "core/state/globa.h"
#include "events/alarmdialog.h"
#include "events/alarmpophandle.h"
#include "testsupport.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The default time is the same for each call, so a test can build an equal alarm again with the
// same arguments when it wants to remove one it showed earlier.
ALARMTASK alarm(int eventId, int devId, const QString &ip, const QString &time = "2026-03-04 05:06:07")
{
    return vtest::alarmTask(eventId, devId, ip, QDateTime::fromString(time, QStringLiteral("yyyy-MM-dd hh:mm:ss")));
}

// Builds the five lines the window should show: IP, time, a blank line, the heading and the event
// name. All values go into one arg() call, which fills them in a single pass, so a percent sign in
// one value can't catch the next.
QString expectedText(const ALARMTASK &task, const QString &name)
{
    return QStringLiteral("IP: %1\nTime: %2\n\nEvent Description: \n%3")
        .arg(task.ip, task.time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), name);
}

// Compares channel by channel and leaves room for rounding in the blending: with a slack of 3, 49
// and 52 match but 49 and 53 do not.
bool near(QColor a, QColor b, int slack = 3)
{
    return qAbs(a.red() - b.red()) <= slack && qAbs(a.green() - b.green()) <= slack
        && qAbs(a.blue() - b.blue()) <= slack;
}

QString describe(QColor c)
{
    return QStringLiteral("(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

} // namespace

// The presenter is a single shared instance that pop() creates on demand and cleanup() destroys,
// so each test starts with an empty list and no window. The tests put alarms in, take them out
// through the presenter's calls or the OK button, and compare the number of entries with what the
// one window shows. The entry added last is on screen; when it goes, the one before it comes back.
class TestAlarmPop : public QObject
{
    Q_OBJECT

    static AlarmPopHandle *pop() { return AlarmPopHandle::GetInstance(); }
    // Null until an alarm has been shown, so tests call ShowAlarm() before they look at the window
    // through this or shownIp().
    static AlarmDialog *window() { return AlarmPopHandle::GetInstance()->window(); }

    // Pixel checks use the returned image itself, so they don't depend on the PNG that is saved
    // beside it.
    static QImage shot(const QString &name)
    {
        const QImage image = window()->grab().toImage();
        const QString dir = vtest::shotDir(QStringLiteral("alarmpop"));
        image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
        return image;
    }

    static void clickOk()
    {
        // Searched without a name, so this relies on OK being the window's push button. The window
        // must exist already.
        auto *ok = window()->findChild<QPushButton *>();
        QVERIFY(ok);
        QTest::mouseClick(ok, Qt::LeftButton);
    }

    static QString shownIp() { return window()->shownTask().ip; }

private slots:
    // Loaded once before all tests, because outOfTableIds_data() and the expected texts read the
    // names from this table.
    void initTestCase() { Globa::initAlarmNames(); }

    // Runs after each test function and each data row, so no alarm or window is carried into the
    // next one.
    void cleanup() { AlarmPopHandle::DestroyInstance(); }

    // Calls on a fresh instance make no window; destroying twice is harmless.
    void freshInstance()
    {
        pop()->RemoveAlarm(alarm(1, 1, QStringLiteral("10.0.0.1")));
        pop()->ClearAlarm();
        // An OK reported for an alarm that isn't listed must be as harmless as removing one or
        // clearing an empty list.
        pop()->OnDialogExit(alarm(1, 1, QStringLiteral("10.0.0.1")));
        QVERIFY(!window());
        QCOMPARE(pop()->alarmCount(), 0);
        AlarmPopHandle::DestroyInstance();
        AlarmPopHandle::DestroyInstance();
        // window() creates a new presenter here, after both were destroyed; the check is that the
        // new one comes without a window.
        QVERIFY(!window());
    }

    // Flags, size, corner position, the OK button and the painted panel, border and text.
    void windowLooks()
    {
        const ALARMTASK task = alarm(1, 7, QStringLiteral("192.168.10.21"));
        pop()->ShowAlarm(task);
        AlarmDialog *w = window();
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->objectName(), QStringLiteral("AlarmDialog"));
        QCOMPARE(w->size(), QSize(320, 170));
        // Minimum and maximum equal the size, which keeps the window from being resized by the
        // user or by long texts.
        QCOMPARE(w->minimumSize(), QSize(320, 170));
        QCOMPARE(w->maximumSize(), QSize(320, 170));
        QVERIFY(w->windowFlags().testFlag(Qt::Tool));
        QVERIFY(w->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(w->windowTitle().isEmpty());
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        // The bottom right corner of the usable screen area: with 800 by 600 available the window
        // would sit at (480, 430).
        QCOMPARE(w->pos(), QPoint(available.width() - 320, available.height() - 170));
        auto *ok = w->findChild<QPushButton *>();
        QVERIFY(ok);
        QCOMPARE(ok->geometry(), QRect(250, 130, 50, 20));
        QCOMPARE(ok->text(), QStringLiteral("OK"));

        QCOMPARE(w->shownText(), expectedText(task, Globa::alarmNames.at(1)));
        QCOMPARE(w->shownText().split('\n').size(), 5);

        const QImage image = shot(QStringLiteral("alarm"));
        QCOMPARE(image.size(), QSize(320, 170));
        // The border is the translucent blue over the window's own background.
        const QColor back = w->palette().color(QPalette::Window);
        // The border is drawn with alpha 100 of 255, about 39 percent, so its final colour depends
        // on the palette. For a background red of 239 the sum is 239 * 0.608 + 92 * 0.392 =
        // 181.35, and adding 0.5 before the cut to int rounds it to 181.
        const double a = 100.0 / 255.0;
        const QColor border(int(back.red() * (1 - a) + 92 * a + 0.5), int(back.green() * (1 - a) + 155 * a + 0.5),
                            int(back.blue() * (1 - a) + 203 * a + 0.5));
        // These points lie within the outer five pixels and the next group lies just inside: (160,
        // 4) is still border, while (5, 5) is already panel.
        for (const QPoint &p : {QPoint(0, 0), QPoint(2, 85), QPoint(319, 169), QPoint(160, 4), QPoint(317, 60)})
            QVERIFY2(near(image.pixelColor(p), border),
                     qPrintable(describe(image.pixelColor(p)) + " against " + describe(border)));
        for (const QPoint &p : {QPoint(5, 5), QPoint(7, 160), QPoint(314, 6), QPoint(200, 20)})
            QVERIFY2(near(image.pixelColor(p), QColor(0x31, 0x67, 0x8F)), qPrintable(describe(image.pixelColor(p))));
        // White text inside the panel, left-aligned from x = 10, and none in the right-hand third above the
        // button, where the five short lines do not reach.
        int whiteLeft = 0;
        int whiteRight = 0;
        // Rows 10 to 124 stay clear of the border and of the button, which begins at y = 130. The
        // panel colour has a lightness of 96, so the limit of 200 picks out the text. Pixels up to
        // x = 240 count as left, the rest as right.
        for (int y = 10; y < 125; ++y)
            for (int x = 10; x < 310; ++x)
                if (image.pixelColor(x, y).lightness() > 200)
                    ++(x < 120 ? whiteLeft : (x > 240 ? whiteRight : whiteLeft));
        QVERIFY2(whiteLeft > 200, qPrintable(QString::number(whiteLeft)));
        QCOMPARE(whiteRight, 0);
    }

    // Ids 0 and 44 are the ends of the name table; 45 and -3 lie just outside it on either side.
    void outOfTableIds_data()
    {
        QTest::addColumn<int>("eventId");
        QTest::addColumn<QString>("name");
        QTest::newRow("first") << 0 << Globa::alarmNames.value(0);
        QTest::newRow("last") << 44 << Globa::alarmNames.value(44);
        QTest::newRow("one past") << 45 << "45";
        QTest::newRow("negative") << -3 << "-3";
        QTest::newRow("cleared id") << 203 << "203";
    }

    // An id outside the name table shows as its decimal number.
    void outOfTableIds()
    {
        QFETCH(int, eventId);
        QFETCH(QString, name);
        // value() gives an empty string for a missing entry, so this stops the test if the name
        // table isn't filled, before a blank name is compared.
        QVERIFY(!name.isEmpty());
        const ALARMTASK task = alarm(eventId, 1, QStringLiteral("10.0.0.1"));
        pop()->ShowAlarm(task);
        QCOMPARE(window()->shownText(), expectedText(task, name));
    }

    // A then B shows B; OK removes B, shows A again and reports B; OK on A hides the window.
    void okFlow()
    {
        // The spy is tied to the presenter that pop() has just created, which lives until
        // cleanup(), so it sees both OK clicks below.
        QSignalSpy canceled(pop(), SIGNAL(alarmPopCanceled(ALARMTASK)));
        const ALARMTASK a = alarm(1, 1, QStringLiteral("10.0.0.1"));
        const ALARMTASK b = alarm(2, 2, QStringLiteral("10.0.0.2"), "2026-03-04 06:00:00");
        pop()->ShowAlarm(a);
        pop()->ShowAlarm(b);
        QCOMPARE(shownIp(), b.ip);
        QCOMPARE(window()->shownText(), expectedText(b, Globa::alarmNames.at(2)));
        shot(QStringLiteral("second-alarm"));

        clickOk();
        QCOMPARE(canceled.size(), 1);
        // Event id, device id and IP are all compared, so the signal must carry the alarm that was
        // dismissed and not the one shown in its place.
        const ALARMTASK reported = canceled.at(0).at(0).value<ALARMTASK>();
        QCOMPARE(reported.eventId, b.eventId);
        QCOMPARE(reported.devId, b.devId);
        QCOMPARE(reported.ip, b.ip);
        QVERIFY(window()->isVisible());
        QCOMPARE(shownIp(), a.ip);
        QCOMPARE(window()->shownText(), expectedText(a, Globa::alarmNames.at(1)));

        clickOk();
        QCOMPARE(canceled.size(), 2);
        // The window is hidden and its text emptied, but it still exists: window() can be used
        // after the last OK.
        QVERIFY(!window()->isVisible());
        QCOMPARE(pop()->alarmCount(), 0);
        QVERIFY(window()->shownText().isEmpty());
    }

    void orderOfClears_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("shown"); // IP on screen after the steps, "-" when hidden
        QTest::addColumn<int>("left");
        // + shows, - removes, c clears, x: the device of that IP leaves; each alarm is a letter whose IP is
        // 10.0.0.<letter>.
        QTest::newRow("A B, remove B: A again") << "+a +b -b"
                                                << "10.0.0.a" << 1;
        QTest::newRow("A B, remove B then A: hidden") << "+a +b -b -a"
                                                      << "-" << 0;
        QTest::newRow("A B, remove A: B stays") << "+a +b -a"
                                                << "10.0.0.b" << 1;
        // An alarm that is already listed isn't added again, so one remove is enough to hide the
        // window in the next row.
        QTest::newRow("same alarm twice: one entry") << "+a +a"
                                                     << "10.0.0.a" << 1;
        QTest::newRow("same alarm twice, one remove: hidden") << "+a +a -a"
                                                              << "-" << 0;
        QTest::newRow("unknown remove: nothing") << "+a -z"
                                                 << "10.0.0.a" << 1;
        // Clearing hides the window but leaves both entries in the list, hence 2 left with nothing
        // on screen.
        QTest::newRow("clear keeps the list") << "+a +b c"
                                              << "-" << 2;
        // The three entries stay listed after the clear. Removing a leaves b and c, and the
        // removal brings the window back with c, the newer of the two.
        QTest::newRow("clear, later remove shows the newest old") << "+a +b +c c -a"
                                                                  << "10.0.0.c" << 2;
        QTest::newRow("clear, remove the newest") << "+a +b c -b"
                                                  << "10.0.0.a" << 1;
        QTest::newRow("three, remove the middle") << "+a +b +c -b"
                                                  << "10.0.0.c" << 2;
        QTest::newRow("A B, B's device leaves: A again") << "+a +b xb"
                                                         << "10.0.0.a" << 1;
        QTest::newRow("A B, A's device leaves: B stays") << "+a +b xa"
                                                         << "10.0.0.b" << 1;
        QTest::newRow("the only device leaves: hidden") << "+a xa"
                                                        << "-" << 0;
        // Unlike the single remove above, a device that leaves after a clear doesn't bring the
        // window back, although a is still listed.
        QTest::newRow("cleared, a device leaves: still hidden") << "+a +b c xb"
                                                                << "-" << 1;
        QTest::newRow("a device not listed leaves: nothing") << "+a xz"
                                                             << "10.0.0.a" << 1;
    }

    void orderOfClears()
    {
        QFETCH(QString, steps);
        QFETCH(QString, shown);
        QFETCH(int, left);
        for (const QString &step : steps.split(' ')) {
            // The last letter gives both the event id and the IP: "+b" is event 1 at 10.0.0.b. All
            // alarms share device id 3, so the x steps have to tell devices apart by IP. For a
            // lone "c" the task is built but not used.
            const ALARMTASK task = alarm(int(step.back().unicode()) - 'a', 3, QStringLiteral("10.0.0.") + step.back());
            if (step.startsWith('+'))
                pop()->ShowAlarm(task);
            else if (step.startsWith('-'))
                pop()->RemoveAlarm(task);
            else if (step.startsWith('x'))
                pop()->RemoveDeviceAlarms(task.devId, task.ip);
            else
                pop()->ClearAlarm();
        }
        QCOMPARE(pop()->alarmCount(), left);
        if (shown == "-") {
            // window() isn't null even for the hidden cases, because each list of steps begins
            // with "+a".
            QVERIFY(!window()->isVisible());
        } else {
            QVERIFY(window()->isVisible());
            QCOMPARE(shownIp(), shown);
        }
    }

    // The device id is part of the identity: the same event and IP from another device is another alarm.
    void deviceIdCounts()
    {
        pop()->ShowAlarm(alarm(1, 1, QStringLiteral("10.0.0.1")));
        pop()->ShowAlarm(alarm(1, 2, QStringLiteral("10.0.0.1")));
        QCOMPARE(pop()->alarmCount(), 2);
        // Device 3 has no alarm, so nothing goes although event and IP match both entries.
        pop()->RemoveAlarm(alarm(1, 3, QStringLiteral("10.0.0.1")));
        QCOMPARE(pop()->alarmCount(), 2);
        pop()->RemoveAlarm(alarm(1, 2, QStringLiteral("10.0.0.1")));
        QCOMPARE(pop()->alarmCount(), 1);
        QCOMPARE(window()->shownTask().devId, 1);
    }

    // A device that an imported list holds under another id keeps its alarms, in their order, under that
    // id: the clear of the new id takes them, and the window's OK dismisses the one it shows.
    void renumberedDeviceKeepsItsAlarms()
    {
        pop()->ShowAlarm(alarm(1, 3, QStringLiteral("10.0.0.1")));
        pop()->ShowAlarm(alarm(24, 3, QStringLiteral("10.0.0.1")));
        // This device already has id 7, the id the other one is about to get. From then on just
        // the IP separates them.
        pop()->ShowAlarm(alarm(1, 7, QStringLiteral("10.0.0.2")));
        pop()->ShowAlarm(alarm(2, 3, QStringLiteral("10.0.0.1")));
        pop()->RenumberDevice(3, 7, QStringLiteral("10.0.0.1"));
        // The window's own copy of the alarm must take the new id as well, or its OK would report
        // an alarm that is no longer listed.
        QCOMPARE(window()->shownTask().devId, 7);
        QCOMPARE(shownIp(), QStringLiteral("10.0.0.1"));
        QStringList listed;
        for (const ALARMTASK &task : pop()->listedAlarms())
            listed << QStringLiteral("%1/%2/%3").arg(task.eventId).arg(task.devId).arg(task.ip);
        QCOMPARE(listed, (QStringList{"1/7/10.0.0.1", "24/7/10.0.0.1", "1/7/10.0.0.2", "2/7/10.0.0.1"}));
        // Event 1 of device 7 is listed for both IPs. One entry goes and three stay, so the remove
        // has to compare the IP too.
        pop()->RemoveAlarm(alarm(1, 7, QStringLiteral("10.0.0.1")));
        QCOMPARE(pop()->alarmCount(), 3);
        clickOk();
        QCOMPARE(pop()->alarmCount(), 2);
        pop()->RemoveDeviceAlarms(7, QStringLiteral("10.0.0.1"));
        QCOMPARE(pop()->alarmCount(), 1);
        QCOMPARE(shownIp(), QStringLiteral("10.0.0.2"));
    }

    // Each TestAlarm adds an entry that needs its own OK; the test line replaces the alarm text.
    void repeatedTest()
    {
        const ALARMTASK a = alarm(4, 4, QStringLiteral("10.0.0.4"));
        pop()->ShowAlarm(a);
        pop()->TestAlarm();
        pop()->TestAlarm();
        // One alarm plus two test entries. Equal test entries are not merged, unlike a real alarm
        // shown twice.
        QCOMPARE(pop()->alarmCount(), 3);
        QVERIFY(window()->isVisible());
        QCOMPARE(window()->shownText(), QStringLiteral("Dialog alarm is working."));
        QVERIFY(window()->shownTask().ip.isEmpty());
        shot(QStringLiteral("test-entry"));

        clickOk();
        QCOMPARE(pop()->alarmCount(), 2);
        // The second test entry looks just like the first, so the count of 2 is what proves that
        // OK took one of them.
        QVERIFY(window()->isVisible());
        QVERIFY(window()->shownTask().ip.isEmpty());
        clickOk();
        QCOMPARE(pop()->alarmCount(), 1);
        QCOMPARE(shownIp(), a.ip);
        QCOMPARE(window()->shownText(), expectedText(a, Globa::alarmNames.at(4)));
        clickOk();
        QVERIFY(!window()->isVisible());
        QCOMPARE(pop()->alarmCount(), 0);
    }

    // Very long names and IPs: shown without a crash, the window keeps its size.
    void longTexts()
    {
        // The IP is part of the alarm's identity and of the shown text, so its 20000 characters
        // pass through the list, the layout and the comparison in RemoveAlarm().
        ALARMTASK task = alarm(3, 1, QString(20000, QLatin1Char('1')));
        task.name = QString(20000, QLatin1Char('n'));
        pop()->ShowAlarm(task);
        QVERIFY(window()->shownText().contains(task.ip));
        QCOMPARE(shot(QStringLiteral("long-ip")).size(), QSize(320, 170));
        pop()->RemoveAlarm(task);
        QVERIFY(!window()->isVisible());
    }

    // Destroying the presenter takes the window with it.
    void destroyDeletesWindow()
    {
        pop()->ShowAlarm(alarm(1, 1, QStringLiteral("10.0.0.1")));
        // A QPointer turns null when its object is deleted. It is checked right after the call,
        // without running the event loop, so the window must be deleted at once and not later.
        QPointer<AlarmDialog> w = window();
        QVERIFY(w);
        AlarmPopHandle::DestroyInstance();
        QVERIFY(w.isNull());
    }
};

VARDELLO_TEST_MAIN(TestAlarmPop)
#include "tst_alarmpop.moc"
