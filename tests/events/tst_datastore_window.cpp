// The main window's side of the data samples: the store made with the window takes the "sys2" period,
// the system settings dialog re-times it on OK, and quitting takes it down. Waits real minutes: the
// shortest periods there are.
#include "boxtest.h"
#include "core/state/globa.h"
#include "dialogs/systemsettingdialog.h"
#include "mainwindow/mainwindow.h"
#include "storetest.h"
#include "testsupport.h"

#include <QAction>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSpinBox>
#include <QTimer>

#include <memory>

namespace {

const QString kIp = QStringLiteral("10.7.0.1");

QString history()
{
    return Globa::dataLogDir + kIp + QStringLiteral(".db");
}

int historyRows()
{
    // Never opened before the store makes it: opening would create an empty file.
    if (!QFileInfo::exists(history()))
        return 0;
    const auto rows = vtest::queryRows(history(), QStringLiteral("SELECT count(*) FROM Data"));
    return rows.isEmpty() ? 0 : rows.first().value(0).toInt();
}

std::unique_ptr<MainWindow> makeWindow()
{
    Globa::curUserName = QStringLiteral("alice");
    Globa::curUserPower = 3;
    Globa::curUserAuthority = Globa::authorityNames.value(3);
    return std::make_unique<MainWindow>();
}

// A device whose UPS answers: the flags are set again every 200 ms, as the controller's reports would,
// since the controller resets the live part of records it loads.
std::unique_ptr<QTimer> addCommunicatingDevice()
{
    auto rec = devtest::makeRecord(900, kIp);
    rec->inputPhases = 1;
    rec->inputVoltage[0] = 220.5f;
    Globa::addDev(rec);
    auto reports = std::make_unique<QTimer>();
    QObject::connect(reports.get(), &QTimer::timeout, [rec] {
        rec->online = 1;
        rec->upsCommOk = 1;
    });
    reports->start(200);
    return reports;
}

// Milliseconds until the history file holds a row, or -1 after `limitMs`.
qint64 msUntilRow(qint64 limitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < limitMs) {
        if (historyRows() > 0)
            return clock.elapsed();
        QTest::qWait(500);
    }
    return -1;
}

// Closes the window through the quit question, answered Yes.
void quit(MainWindow &w)
{
    vtest::BoxRecorder boxes(QMessageBox::Yes);
    QVERIFY(w.close());
}

} // namespace

class TestDataStoreWindow : public QObject
{
    Q_OBJECT
    std::unique_ptr<Globa> globa;

private slots:
    void initTestCase()
    {
        Q_INIT_RESOURCE(vardello);
        Globa::initPaths();
        globa = std::make_unique<Globa>();
    }

    void init()
    {
        QFile::remove(history());
        Globa::clearDevs();
        Globa::sysParam = SysParam();
    }

    // "sys2" at 1: the first row comes one minute after the window is made, and none after quitting,
    // though a communicating device is there again when the next row would be due.
    void periodFromSettings()
    {
        Globa::sysParam.sys2 = 1;
        QElapsedTimer sinceWindow;
        sinceWindow.start();
        auto w = makeWindow();
        const auto reports = addCommunicatingDevice();
        const qint64 ms = msUntilRow(80000);
        QVERIFY2(ms > 55000, qPrintable(QString::number(ms)));
        QCOMPARE(historyRows(), 1);
        quit(*w);
        QCOMPARE(historyRows(), 1);
        // The quit clears the devices; one added again would get the store's next row if it outlived the
        // quit. The window itself stays until past that moment.
        const auto again = addCommunicatingDevice();
        while (sinceWindow.elapsed() < 130000) {
            QTest::qWait(500);
            QCOMPARE(historyRows(), 1);
        }
        w.reset();
        QCOMPARE(historyRows(), 1);
    }

    // "sys2" at 5 when the window is made, 2 (the dialog's least) after its OK: a row two minutes later.
    void periodFromDialog()
    {
        Globa::sysParam.sys2 = 5;
        auto w = makeWindow();
        const auto reports = addCommunicatingDevice();
        vtest::ModalDriver<SystemSettingDialog> driver([](SystemSettingDialog *dialog) {
            vtest::child<QSpinBox>(dialog, "sb_savespan_sys")->setValue(2);
            vtest::click(dialog, "pbn_ok");
        });
        w->findChild<QAction *>(QStringLiteral("systemSettingAction"))->trigger();
        QCOMPARE(Globa::sysParam.sys2, 2);
        const qint64 ms = msUntilRow(140000);
        QVERIFY2(ms > 115000, qPrintable(QString::number(ms)));
        quit(*w);
    }
};

VARDELLO_TEST_MAIN(TestDataStoreWindow)
#include "tst_datastore_window.moc"
