// The alarm road end to end: the main window loads the real SNMP module, which polls a private snmpd; an
// alarm added at the agent reaches the live list and the event log, is confirmed through the Event
// Confirm launcher and leaves the list when it clears; a frozen agent is reported lost and found again.

#include "boxtest.h"
#include "core/state/globa.h"
#include "events/eventconfirmdialog.h"
#include "events/eventform.h"
#include "eventtestkit.h"
#include "mainwindow/mainwindow.h"
#include "monitorfixture.h"
#include "snmpdrunner.h"
#include "storetest.h"
#include "testsupport.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace snmptest;

namespace {
const QString kIp = QStringLiteral("127.0.0.1");
}

class TestEventRoad : public QObject
{
    Q_OBJECT

    QTemporaryDir agentDir;
    std::unique_ptr<SnmpdRunner> agent;
    std::unique_ptr<Globa> globa;
    std::unique_ptr<MainWindow> window;
    EventForm *form = nullptr;
    AgentState quiet;

    // Event ids of the list's rows of the agent's IP, top first.
    QStringList listed() const
    {
        QStringList ids;
        for (int row = 0; row < form->table()->rowCount(); ++row)
            if (form->table()->item(row, 2)->text() == kIp)
                ids << form->table()->item(row, 4)->text();
        return ids;
    }

private slots:
    void initTestCase()
    {
        Q_INIT_RESOURCE(vardello);
        globa = vtest::startMonitoringState();

        agent = std::make_unique<SnmpdRunner>(agentDir.path());
        quiet = fullUpsState();
        QVERIFY2(vtest::startMonitoredAgent(*agent, quiet), qPrintable(agent->log()));

        window = std::make_unique<MainWindow>();
        window->show();
        form = window->findChild<EventForm *>();
        QVERIFY(form);
        QVERIFY(vtest::addPolledDevice(window.get(), kIp, 15000));
    }

    void cleanupTestCase()
    {
        window.reset();
        agent.reset();
    }

    void alarmRaisedConfirmedAndCleared()
    {
        AgentState alarming = quiet;
        addAlarm(alarming, 1, 3); // battery low capacity: id 2
        agent->writeState(alarming);
        QTRY_COMPARE_WITH_TIMEOUT(listed(), QStringList{QStringLiteral("2")}, 15000);
        QCOMPARE(form->table()->item(0, 2)->text(), kIp);
        QCOMPARE(form->table()->item(0, 3)->text(), Globa::alarmNames.at(2));
        QTRY_COMPARE_WITH_TIMEOUT(eventtest::eventIds(), QStringList{QStringLiteral("2")}, 10000);
        QCOMPARE(eventtest::eventRows().at(0).section(QLatin1Char('|'), 1, 2),
                 QStringLiteral("127.0.0.1|%1").arg(0x7f000001u));
        QVERIFY(window->grab().save(vtest::shotDir(QStringLiteral("events")) + QStringLiteral("/road-alarm.png")));

        bool driven = false;
        vtest::onNextModal<EventConfirmDialog>([&](EventConfirmDialog *dialog) {
            auto *table = dialog->findChild<QTableWidget *>();
            if (table->rowCount() == 1)
                qobject_cast<QCheckBox *>(table->cellWidget(0, 5))->setChecked(true);
            for (QPushButton *b : dialog->findChildren<QPushButton *>())
                if (b->text() == QLatin1String("Confirm"))
                    b->click();
            driven = true;
        });
        QMetaObject::invokeMethod(window.get(), "EventConfirm");
        QVERIFY(driven);
        QCOMPARE(form->table()->item(0, 5)->text(), QStringLiteral("1"));

        agent->writeState(quiet);
        QTRY_VERIFY_WITH_TIMEOUT(listed().isEmpty(), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(eventtest::eventIds(), (QStringList{"2", "202"}), 10000);
    }

    void frozenAgentIsLostAndFound()
    {
        AgentState alarming = quiet;
        addAlarm(alarming, 1, 8); // output overload: id 7
        agent->writeState(alarming);
        QTRY_COMPARE_WITH_TIMEOUT(listed(), QStringList{QStringLiteral("7")}, 15000);

        agent->pause();
        // The lost notice clears the IP's rows and raises 24 alone.
        QTRY_COMPARE_WITH_TIMEOUT(listed(), QStringList{QStringLiteral("24")}, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(eventtest::eventIds().contains(QStringLiteral("24")), 10000);
        QCOMPARE(Globa::getDevByIp(kIp)->connState.load(), 0);

        agent->writeState(quiet);
        agent->resume();
        QTRY_VERIFY_WITH_TIMEOUT(eventtest::eventIds().contains(QStringLiteral("224")), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(listed().isEmpty(), 15000);
        QCOMPARE(Globa::getDevByIp(kIp)->connState.load(), 1);
        const QStringList ids = eventtest::eventIds();
        QCOMPARE(ids.mid(ids.indexOf(QStringLiteral("7"))), (QStringList{"7", "24", "224"}));
    }
};

VARDELLO_TEST_MAIN(TestEventRoad)
#include "tst_eventroad.moc"
