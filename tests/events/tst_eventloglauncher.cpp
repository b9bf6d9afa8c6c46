// The main window's Event Log action opens the browser modally over the log that start-up indexed.

#include "boxtest.h"
#include "core/state/globa.h"
#include "eventlogfixture.h"
#include "events/eventlogdialog.h"
#include "mainwindow/mainwindow.h"
#include "storetest.h"
#include "testsupport.h"

#include <QAction>
#include <QLabel>
#include <QtTest>

#include <memory>

class TestEventLogLauncher : public QObject
{
    Q_OBJECT

private slots:
    void opensModally()
    {
        Q_INIT_RESOURCE(vardello);
        Globa::initPaths();
        // A log from before the index: start-up adds it beside the schema.
        eventlogtest::writeEvents(Globa::eventDbPath, {{"2024-01-01 00:00:00", "10.0.0.1", "3"}});
        auto globa = std::make_unique<Globa>();
        QCOMPARE(eventlogtest::pyRows(Globa::eventDbPath, "SELECT name FROM sqlite_master WHERE type = 'index'"),
                 QStringList{"Events_logtime"});

        Globa::curUserName = QStringLiteral("alice");
        Globa::curUserPower = 3;
        Globa::curUserAuthority = Globa::authorityNames.value(3);
        MainWindow w;
        QAction *action = w.findChild<QAction *>(QStringLiteral("eventLogAction"));
        QVERIFY(action);
        bool modal = false;
        QWidget *parent = &w;
        QString firstRow;
        vtest::ModalDriver<EventLogDialog> driver([&](EventLogDialog *d) {
            modal = d->isModal();
            parent = d->parentWidget();
            firstRow = vtest::child<QLabel>(d, "page_label")->text();
            d->close();
        });
        action->trigger();
        QVERIFY(driver.driven);
        QVERIFY(modal);
        QCOMPARE(parent, nullptr);
        QCOMPARE(firstRow, QStringLiteral("Page 1 of 1"));
        QVERIFY(!QFileInfo::exists(Globa::tmpDbPath)); // the browser is gone with its working copy
        vtest::BoxRecorder boxes(QMessageBox::Yes);
        w.close();
    }
};

VARDELLO_TEST_MAIN(TestEventLogLauncher)
#include "tst_eventloglauncher.moc"
