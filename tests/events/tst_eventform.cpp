// The live alarm list and the event confirm dialog, offscreen: rows raised, cancelled and cleared, the
// index beside the rows against a plain walk of the table, and the confirm flow through the main
// window's launcher with screenshots.

#include "boxtest.h"
#include "core/state/globa.h"
#include "events/eventconfirmdialog.h"
#include "events/eventform.h"
#include "mainwindow/mainwindow.h"
#include "storetest.h"
#include "testsupport.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTableWidget>
#include <QtTest>

#include <memory>

namespace {

// Builds an event for a given IP and id with a fixed time and device id, so two calls with the
// same arguments are equal. The time shows up in the first column as 2026-05-06 07:08:09; a test
// that needs another time changes it on the returned copy.
ALARMTASK task(const QString &ip, int eventId, const QString &name = QStringLiteral("UPS-1"))
{
    ALARMTASK t;
    t.ip = ip;
    t.eventId = eventId;
    t.name = name;
    t.devId = 1;
    t.time = QDateTime(QDate(2026, 5, 6), QTime(7, 8, 9));
    return t;
}

QStringList rowTexts(const QTableWidget *table, int row)
{
    QStringList texts;
    for (int c = 0; c < table->columnCount(); ++c)
        texts << (table->item(row, c) ? table->item(row, c)->text() : QStringLiteral("<none>"));
    return texts;
}

// The first row of the IP with the id (-1 any), by walking the table as a reader would.
int walkFind(const QTableWidget *table, const QString &ip, int eventId)
{
    // Walks from the top, so with several matches the topmost row wins; findRow is held to the
    // same choice.
    for (int row = 0; row < table->rowCount(); ++row) {
        // Reads the cell without a null check, so each row must have items in columns 2 and 4.
        if (table->item(row, 2)->text() != ip)
            continue;
        // Column 4 is hidden from the user but still holds the event id as text, which makes it
        // usable as a key.
        if (eventId == -1 || table->item(row, 4)->text().toInt() == eventId)
            return row;
    }
    // As an argument -1 means any id, as a result it means no such row.
    return -1;
}

QString shotPath(const QString &name)
{
    return vtest::shotDir(QStringLiteral("events")) + QLatin1Char('/') + name;
}

} // namespace

// Each test builds its own form or window, so rows never carry over from one test to the next. The
// Globa object and the static slice length are shared: the first lives for the whole run, and the
// test that changes the second sets it back. In the slot that takes events, a second argument of 1
// raises a row and 2 cancels it.
class TestEventForm : public QObject
{
    Q_OBJECT

    std::unique_ptr<Globa> globa;

private slots:
    void initTestCase()
    {
        // Registers the resources by hand, which Qt needs when they are linked in from a static
        // library.
        Q_INIT_RESOURCE(vardello);
        registerAlarmTaskType();
        Globa::initPaths();
        globa = std::make_unique<Globa>();
    }

    void construction()
    {
        EventForm form;
        QCOMPARE(form.objectName(), QStringLiteral("EventForm"));
        QCOMPARE(form.size(), QSize(588, 207));
        QCOMPARE(form.windowTitle(), QStringLiteral("Form"));
        QVERIFY(form.findChild<QGridLayout *>(QStringLiteral("gridLayout")));
        auto *table = vtest::child<QTableWidget>(&form, "evnet_alarm_table");
        QCOMPARE(table, form.table());
        QCOMPARE(table->columnCount(), 6);
        QStringList titles;
        for (int c = 0; c < 6; ++c)
            titles << table->horizontalHeaderItem(c)->text();
        QCOMPARE(titles, (QStringList{"Occurred Time", "Device Name", "IP", "Event Description", "eid", "Confirm"}));
        // The hidden columns carry data, not decoration: column 4 keeps the event id and column 5
        // the confirm flag, "0" or "1". Other tests read both through their items.
        QVERIFY(table->isColumnHidden(4) && table->isColumnHidden(5));
        QVERIFY(!table->isColumnHidden(3));
        QVERIFY(!table->verticalHeader()->isVisible());
        QCOMPARE(table->verticalHeader()->defaultSectionSize(), 25);
        QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(table->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(table->textElideMode(), Qt::ElideMiddle);
        QCOMPARE(table->contextMenuPolicy(), Qt::NoContextMenu);
        QCOMPARE(table->horizontalHeader()->sectionResizeMode(0), QHeaderView::Stretch);
    }

    void raiseCancelClear()
    {
        EventForm form;
        const QString ip = QStringLiteral("10.0.0.7");
        form.slots_from_eventthread_for_Refreshevent(task(ip, 5), 1);
        // The same IP and id again, one minute later. The raise must not add a second row, and the
        // row keeps the first time, 07:08:09 and not 07:09:09.
        ALARMTASK later = task(ip, 5);
        later.time = later.time.addSecs(60);
        form.slots_from_eventthread_for_Refreshevent(later, 1);
        QCOMPARE(form.table()->rowCount(), 1);
        QCOMPARE(rowTexts(form.table(), 0),
                 (QStringList{"2026-05-06 07:08:09", "UPS-1", ip, Globa::alarmNames.at(5), "5", "0"}));
        // A cancel carries no row number; the row is found by its IP and id.
        form.slots_from_eventthread_for_Refreshevent(task(ip, 5), 2);
        QCOMPARE(form.table()->rowCount(), 0);
        // Cancelling a pair that has no row is harmless.
        form.slots_from_eventthread_for_Refreshevent(task(ip, 5), 2);
        QCOMPARE(form.table()->rowCount(), 0);

        for (int id : {0, 1, 24})
            form.slots_from_eventthread_for_Refreshevent(task(ip, id), 1);
        // Id 1 already stands for the other IP. It still gets its own row, because a row is
        // identified by the pair and not by the id alone.
        form.slots_from_eventthread_for_Refreshevent(task(QStringLiteral("10.0.0.8"), 1), 1);
        QCOMPARE(form.table()->item(0, 2)->text(), QStringLiteral("10.0.0.8"));
        QCOMPARE(form.table()->item(1, 4)->text(), QStringLiteral("24"));
        // Takes out all three rows of this IP in one call and leaves the other IP alone.
        form.ClearAlarm(ip);
        QCOMPARE(form.table()->rowCount(), 1);
        QCOMPARE(form.table()->item(0, 2)->text(), QStringLiteral("10.0.0.8"));
        form.ClearAlarm(QStringLiteral("10.9.9.9"));
        QCOMPARE(form.table()->rowCount(), 1);
    }

    // Ids 0 and 44 are the two ends of the name list. Outside it the number itself is shown,
    // including 244: the event log translates that as a cancel of 44, the live list does not.
    void descriptionOutsideNames_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("description");
        QTest::newRow("0") << 0 << Globa::alarmNames.at(0);
        QTest::newRow("44") << 44 << Globa::alarmNames.at(44);
        QTest::newRow("45") << 45 << "45";
        QTest::newRow("-3") << -3 << "-3";
        QTest::newRow("244") << 244 << "244";
    }

    void descriptionOutsideNames()
    {
        QFETCH(int, id);
        QFETCH(QString, description);
        EventForm form;
        form.slots_from_eventthread_for_Refreshevent(task(QStringLiteral("10.0.0.1"), id), 1);
        QCOMPARE(form.table()->item(0, 3)->text(), description);
    }

    // Thousands of random raises, cancels and clears: the list keeps one row per pair, newest first, and
    // every look-up agrees with a walk of the table.
    void indexAgreesWithTheRows()
    {
        EventForm form;
        // A plain list that repeats each operation the simple way and serves as the reference for
        // the table.
        QList<QPair<QString, int>> expected; // top first
        // The fixed seed makes a failing step come back on the next run.
        QRandomGenerator random(1234);
        for (int step = 0; step < 4000; ++step) {
            // The upper bound is excluded, so there are IPs 1 to 5 and ids 0 to 11, 60 pairs in
            // all. With 4000 steps, repeated raises and cancels of absent pairs come up often.
            const QString ip = QStringLiteral("10.0.0.%1").arg(random.bounded(1, 6));
            const int id = random.bounded(0, 12);
            // Of the 20 values, 0 clears, 1 to 8 cancel and 9 to 19 raise. Raises are slightly
            // ahead, so the table does not stay empty.
            const int op = random.bounded(0, 20);
            if (op == 0) {
                form.ClearAlarm(ip);
                // Goes backwards so that a removal does not shift the entries still to be looked
                // at.
                for (int i = expected.size() - 1; i >= 0; --i)
                    if (expected.at(i).first == ip)
                        expected.removeAt(i);
            } else if (op < 9) {
                form.slots_from_eventthread_for_Refreshevent(task(ip, id), 2);
                expected.removeAll(qMakePair(ip, id));
            } else {
                form.slots_from_eventthread_for_Refreshevent(task(ip, id), 1);
                // A pair already in the list keeps its place; a repeated raise does not move it to
                // the top.
                if (!expected.contains(qMakePair(ip, id)))
                    expected.prepend(qMakePair(ip, id));
            }
            QCOMPARE(form.table()->rowCount(), expected.size());
            const QString probeIp = QStringLiteral("10.0.0.%1").arg(random.bounded(1, 6));
            // Runs from -1 to 11, so the look-up by IP alone is probed along with exact pairs.
            const int probeId = random.bounded(-1, 12);
            QCOMPARE(form.findRow(probeIp, probeId), walkFind(form.table(), probeIp, probeId));
        }
        // The steps above check the count and one look-up each; the complete order is compared
        // here, once.
        for (int row = 0; row < expected.size(); ++row) {
            QCOMPARE(form.table()->item(row, 2)->text(), expected.at(row).first);
            QCOMPARE(form.table()->item(row, 4)->text().toInt(), expected.at(row).second);
        }
    }

    // A storm outruns the slice of GUI time: changes wait, the event loop applies them in the order they
    // came, clears included, and a reader sees them all at once.
    void stormAppliedInOrder()
    {
        EventForm form;
        // A static member, so the value holds for each form until it is set back below.
        EventForm::sliceMicroseconds = 0; // every change waits for the event loop
        for (int i = 0; i < 3000; ++i)
            form.slots_from_eventthread_for_Refreshevent(task(QStringLiteral("10.1.%1.1").arg(i / 40), i % 40), 1);
        QCOMPARE(form.waitingChanges(), 3000);
        // The event loop has not run yet, so the 3000 raises are still waiting when the next three
        // changes arrive.
        EventForm::sliceMicroseconds = 8000;
        // Must take its turn behind the waiting raises. Applied at once it would find an empty
        // table, and the 40 rows of this IP would appear afterwards.
        form.ClearAlarm(QStringLiteral("10.1.0.1"));
        // Comes after the clear and so has to survive it, as the newest row.
        form.slots_from_eventthread_for_Refreshevent(task(QStringLiteral("10.1.0.1"), 7), 1);
        form.slots_from_eventthread_for_Refreshevent(task(QStringLiteral("10.1.1.1"), 3), 2);
        QTRY_COMPARE(form.waitingChanges(), 0);
        // 3000 raised, 40 cleared, one raised again and one cancelled leave 2960.
        QCOMPARE(form.table()->rowCount(), 3000 - 40 + 1 - 1);
        QCOMPARE(form.table()->item(0, 2)->text(), QStringLiteral("10.1.0.1"));
        QCOMPARE(form.table()->item(0, 4)->text(), QStringLiteral("7"));
        QCOMPARE(form.findRow(QStringLiteral("10.1.1.1"), 3), -1);
        // Below the late raise stands the last IP of the storm, so the order of arrival was kept.
        QCOMPARE(form.table()->item(1, 2)->text(), QStringLiteral("10.1.74.1"));

        // Readers do not wait for the event loop.
        for (int i = 0; i < 3000; ++i)
            form.slots_from_eventthread_for_Refreshevent(task(QStringLiteral("10.2.%1.1").arg(i / 40), i % 40), 2);
        // The cancels before this name IPs without rows, so they change nothing in the table. The
        // clear must still take effect before the look-up answers.
        form.ClearAlarm(QStringLiteral("10.1.0.1"));
        // The look-up applies whatever still waits before it answers, so the count is 0 right
        // afterwards without a turn of the event loop.
        QCOMPARE(form.findRow(QStringLiteral("10.1.0.1"), 7), -1);
        QCOMPARE(form.waitingChanges(), 0);
    }

    void unconfirmedRows()
    {
        EventForm form;
        QVERIFY(!form.hasUnconfirmedEvent());
        form.slots_from_eventthread_for_Refreshevent(task(QStringLiteral("10.0.0.1"), 3), 1);
        form.slots_from_eventthread_for_Refreshevent(task(QStringLiteral("10.0.0.2"), 4), 1);
        QVERIFY(form.hasUnconfirmedEvent());
        QQueue<TABLE_DATA> confirm;
        // Just the IP and the event id are filled in; these two are enough to find the row.
        confirm.append({QString(), QString(), QStringLiteral("10.0.0.1"), QString(), QStringLiteral("3"), QString()});
        form.confirm_tb(confirm);
        // One of the two rows is confirmed, and a single open row is enough for true.
        QVERIFY(form.hasUnconfirmedEvent());
        confirm.clear();
        confirm.append({QString(), QString(), QStringLiteral("10.0.0.2"), QString(), QStringLiteral("4"), QString()});
        // Not a row: nothing happens.
        confirm.append({QString(), QString(), QStringLiteral("10.0.0.2"), QString(), QStringLiteral("04"), QString()});
        // A known id on an IP without a row is skipped as well.
        confirm.append({QString(), QString(), QStringLiteral("10.0.0.9"), QString(), QStringLiteral("4"), QString()});
        form.confirm_tb(confirm);
        QVERIFY(!form.hasUnconfirmedEvent());
        // Confirming marks a row and keeps it, unlike a cancel, which removes it.
        QCOMPARE(form.table()->rowCount(), 2);
    }

    void dialogLayout()
    {
        EventConfirmDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Event Confirm"));
        QCOMPARE(dialog.size(), QSize(735, 396));
        QVERIFY(dialog.windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(dialog.windowFlags() & Qt::MSWindowsFixedSizeDialogHint);
        // The hint combines the minimize and maximize bits, so neither may be set.
        QVERIFY(!(dialog.windowFlags() & Qt::WindowMinMaxButtonsHint));
        auto *table = dialog.findChild<QTableWidget *>();
        QStringList titles;
        for (int c = 0; c < 6; ++c)
            titles << table->horizontalHeaderItem(c)->text();
        QCOMPARE(titles,
                 (QStringList{"Date/Time", "Device Name", "Source IP", "Event Description", "Event ID", "Confirm"}));
        QVERIFY(table->isColumnHidden(4));
        QVERIFY(table->columnWidth(0) >= 150);
        // A hidden column counts as 0, so the visible columns share 700 of the dialog's 735
        // pixels.
        int total = 0;
        for (int c = 0; c < 6; ++c)
            total += table->isColumnHidden(c) ? 0 : table->columnWidth(c);
        QCOMPARE(total, 700);
        const auto buttons = dialog.findChildren<QPushButton *>();
        QCOMPARE(buttons.size(), 2);
        // The button positions checked below are settled by the layout once the dialog is shown.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Tells the buttons apart by their text, so the test does not depend on the order in which
        // they were created.
        QPushButton *confirm = buttons.at(0)->text() == QLatin1String("Confirm") ? buttons.at(0) : buttons.at(1);
        QPushButton *cancel = confirm == buttons.at(0) ? buttons.at(1) : buttons.at(0);
        QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
        QVERIFY(confirm->geometry().right() < cancel->geometry().left());
        // The right edge must lie beyond 735 - 40 = 695, which means the buttons sit at the right.
        QVERIFY(cancel->geometry().right() > dialog.width() - 40);
        QCOMPARE(dialog.findChild<QLabel *>()->text(), QStringLiteral("Event Confirmation"));
    }

    // Three rows, one confirmed before: it shows checked and disabled; ticking one more and pressing
    // Confirm sends both in row order and marks both; the third stays unconfirmed. Cancel sends nothing.
    void confirmThroughTheLauncher()
    {
        Globa::curUserName = QStringLiteral("admin");
        Globa::curUserPower = 3;
        MainWindow window;
        window.show();
        auto *form = window.findChild<EventForm *>();
        QVERIFY(form);
        form->slots_from_eventthread_for_Refreshevent(task(QStringLiteral("10.0.0.1"), 2, QStringLiteral("north")), 1);
        form->slots_from_eventthread_for_Refreshevent(task(QStringLiteral("10.0.0.2"), 24, QStringLiteral("south")), 1);
        form->slots_from_eventthread_for_Refreshevent(task(QStringLiteral("10.0.0.3"), 30, QStringLiteral("east")), 1);
        QQueue<TABLE_DATA> earlier;
        earlier.append({QString(), QString(), QStringLiteral("10.0.0.1"), QString(), QStringLiteral("2"), QString()});
        form->confirm_tb(earlier);
        QVERIFY(window.grab().save(shotPath(QStringLiteral("mainwindow-alarms.png"))));

        // Cancel first.
        QStringList voiced;
        bool driven = false;
        // The handler has to be in place before EventConfirm is invoked, because that call returns
        // after the modal dialog has closed. The flag proves that a dialog was really opened and
        // driven.
        vtest::onNextModal<EventConfirmDialog>([&](EventConfirmDialog *dialog) {
            connect(dialog, &EventConfirmDialog::singal_to_voiceConfirm,
                    [&](ALARMTASK t) { voiced << QStringLiteral("%1/%2").arg(t.ip).arg(t.eventId); });
            auto boxes = dialog->findChildren<QCheckBox *>();
            // Ticks a box before cancelling, so there is a choice that must be thrown away.
            boxes.at(0)->setChecked(true);
            for (QPushButton *b : dialog->findChildren<QPushButton *>())
                if (b->text() == QLatin1String("Cancel"))
                    b->click();
            driven = true;
        });
        QMetaObject::invokeMethod(&window, "EventConfirm");
        QVERIFY(driven);
        QVERIFY(voiced.isEmpty());
        QCOMPARE(form->table()->item(0, 5)->text(), QStringLiteral("0"));

        driven = false;
        vtest::onNextModal<EventConfirmDialog>([&](EventConfirmDialog *dialog) {
            connect(dialog, &EventConfirmDialog::singal_to_voiceConfirm,
                    [&](ALARMTASK t) { voiced << QStringLiteral("%1/%2/%3").arg(t.ip).arg(t.eventId).arg(t.name); });
            auto *table = dialog->findChild<QTableWidget *>();
            QCOMPARE(table->rowCount(), 3);
            QCOMPARE(table->item(0, 2)->text(), QStringLiteral("10.0.0.3"));
            auto *first = qobject_cast<QCheckBox *>(table->cellWidget(0, 5));
            auto *second = qobject_cast<QCheckBox *>(table->cellWidget(1, 5));
            auto *third = qobject_cast<QCheckBox *>(table->cellWidget(2, 5));
            // A failed check leaves just the lambda, not the test; driven then stays false.
            QVERIFY(first && second && third);
            QVERIFY(!first->isChecked() && first->isEnabled());
            QVERIFY(third->isChecked() && !third->isEnabled());
            second->setChecked(true);
            // Taken before the click, while the dialog is still open with the new tick visible.
            dialog->grab().save(shotPath(QStringLiteral("eventconfirmdialog.png")));
            for (QPushButton *b : dialog->findChildren<QPushButton *>())
                if (b->text() == QLatin1String("Confirm"))
                    b->click();
            driven = true;
        });
        QMetaObject::invokeMethod(&window, "EventConfirm");
        QVERIFY(driven);
        QCOMPARE(voiced, (QStringList{"10.0.0.2/24/south", "10.0.0.1/2/north"}));
        QCOMPARE(form->table()->item(0, 5)->text(), QStringLiteral("0"));
        QCOMPARE(form->table()->item(1, 5)->text(), QStringLiteral("1"));
        QCOMPARE(form->table()->item(2, 5)->text(), QStringLiteral("1"));
        QVERIFY(form->hasUnconfirmedEvent());
    }
};

VARDELLO_TEST_MAIN(TestEventForm)
#include "tst_eventform.moc"
