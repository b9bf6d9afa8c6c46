// The main window's Data Log action opens the browser modally, without a parent, on the first device.

#include "boxtest.h"
#include "core/state/globa.h"
#include "datalogfixture.h"
#include "devices/devicelist/devicestore.h"
#include "events/datalogdialog.h"
#include "mainwindow/mainwindow.h"
#include "mainwindowkit.h"
#include "storetest.h"
#include "testsupport.h"

#include <QAction>
#include <QLabel>
#include <QtTest>

#include <memory>

// The action blocks while the browser is open, so everything about the dialog is read inside the
// driver's callback and compared after trigger() has returned.
class TestDataLogLauncher : public QObject
{
    Q_OBJECT

private slots:
    void opensModally()
    {
        const auto globa = globalsForMainWindow();
        MainWindow w;
        Globa::addDev(eventlogtest::device(900, "10.9.0.1", "launcher UPS"));
        // Rows from long ago appear without a query, which shows that the first view ignores the
        // date fields.
        datalogtest::writeRows(DeviceStore::historyFilePath("10.9.0.1"), {"2024-01-01 00:00:00", "2024-01-01 00:05:00"});

        QAction *action = w.findChild<QAction *>(QStringLiteral("dataLogAction"));
        QVERIFY(action);
        bool modal = false;
        // Starts as the main window, so that a null below can only have been read from the dialog.
        QWidget *parent = &w;
        QString pageLabel;
        QString device;
        vtest::ModalDriver<DataLogDialog> driver([&](DataLogDialog *d) {
            modal = d->isModal();
            parent = d->parentWidget();
            pageLabel = vtest::child<QLabel>(d, "page_label")->text();
            device = d->currentDevice();
            // Ends the modal loop. Without it trigger() would not return.
            d->close();
        });
        action->trigger();
        QVERIFY(driver.driven);
        QVERIFY(modal);
        QCOMPARE(parent, nullptr);
        QCOMPARE(device, QStringLiteral("10.9.0.1"));
        QCOMPARE(pageLabel, QStringLiteral("Page 1 of 1"));
        QVERIFY(!QFileInfo::exists(Globa::tmpDbPath)); // the browser is gone with its working copy
        QVERIFY(!Globa::dataLogHeaderState.isEmpty());
        // Answers Yes to a question the main window may ask on closing, which would otherwise
        // block the test.
        vtest::BoxRecorder boxes(QMessageBox::Yes);
        w.close();
    }
};

VARDELLO_TEST_MAIN(TestDataLogLauncher)
#include "tst_dataloglauncher.moc"
