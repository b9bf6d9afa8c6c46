// The confirmed quit of the main window while the test plug-in streams device events to every worker, a
// device import runs and an alarm mail stalls at a server that took its data and never answers: the import
// stops between rows and never reports, the mail is abandoned with its failure in the SMTP log, the plug-ins
// stop before the event intake, so every event the plug-in reported is in Events, in order; "param.ini" is
// written and "user quit" logged; the views go with the workers. A refused quit changes nothing.

#include "../notify/mailtestkit.h"
#include "boxtest.h"
#include "core/state/globa.h"
#include "devices/monitoring/maincontrollor.h"
#include "eventstream.h"
#include "logbrowsertest.h"
#include "logrecorder.h"
#include "mainwindow/areamanagewidget.h"
#include "mainwindow/areashowform.h"
#include "mainwindow/mainwindow.h"
#include "panels/showform.h"
#include "sqlitetool.h"
#include "storetest.h"
#include "testsupport.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPointer>
#include <QProcess>
#include <QSettings>
#include <QtTest>

#include <memory>

namespace {

const int kDevices = 4;
const int kImportRows = 1000;

// A workbook as the device export writes it, with kImportRows new devices in the root area.
bool writeImportWorkbook(const QString &path)
{
    QList<QVariantList> devices;
    for (int i = 0; i < kImportRows; ++i)
        devices << QVariantList{QStringLiteral("10.20.%1.%2").arg(i / 250).arg(i % 250 + 1),
                                QStringLiteral("imported %1").arg(i)};
    return devtest::writeDeviceWorkbook(path, devices);
}

} // namespace

class TestQuit : public QObject
{
    Q_OBJECT

    std::unique_ptr<Globa> globa;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<smtptest::SmtpTestServer> smtp;
    QString stream;

    static bool smtpLogHolds(const QString &pattern)
    {
        return !vtest::sqlite3(Globa::smtpLogDbPath,
                               QStringLiteral("SELECT 1 FROM Logs WHERE logevent LIKE '%1';").arg(pattern))
                    .out.isEmpty();
    }

private slots:
    void initTestCase()
    {
        Q_INIT_RESOURCE(vardello);
        const QString modules = vtest::tempRoot() + QStringLiteral("/modules");
        QDir().mkpath(modules);
        QVERIFY(QFile::copy(QStringLiteral(TEST_SNMP_PLUGIN),
                            modules + QStringLiteral("/snmp") + MainControllor::moduleFileFilter().mid(1)));
        qputenv("VARDELLO_MODULE_DIR", QFile::encodeName(modules));
        stream = vtest::tempRoot() + QStringLiteral("/stream.txt");
        qputenv("VARDELLO_TEST_EVENTS", "3");
        qputenv("VARDELLO_TEST_EVENT_FILE", QFile::encodeName(stream));

        vtest::freshAppData();
        Globa::initPaths();
        globa = std::make_unique<Globa>();
        Globa::sysParam.sys3 = 1;
        Globa::sysParam.sys9 = 1;
        Globa::sysParam.sys10 = 1;
        Globa::curUserName = QStringLiteral("admin");
        Globa::curUserPower = 3;
        smtp = std::make_unique<smtptest::SmtpTestServer>(vtest::tempRoot() + QStringLiteral("/smtp"));
        QVERIFY(smtp->start(smtptest::SmtpTestServer::StallData));
        QStringList everyCode;
        for (int code = 0; code < Globa::alarmNames.size(); ++code)
            everyCode << QString::number(code);
        mailtest::applySettings(QStringLiteral("127.0.0.1"), smtp->port(),
                                {{QStringLiteral("ops@example.org"), everyCode.join(QLatin1Char('/'))}});
        window = std::make_unique<MainWindow>();
        window->show();
        for (int n = 1; n <= kDevices; ++n)
            QMetaObject::invokeMethod(window.get(), "addDeviceFromSearch",
                                      Q_ARG(QString, QStringLiteral("10.9.0.%1").arg(n)));
        QTRY_VERIFY_WITH_TIMEOUT(vtest::fileLines(stream).size() >= 24, 30000);
    }

    void refusedQuitChangesNothing()
    {
        vtest::BoxRecorder boxes(QMessageBox::No);
        QVERIFY(!window->close());
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Vardello|Are you sure to quit?")});
        QVERIFY(window->isVisible());
        // The workers go on: new events keep arriving in the log.
        const int rows = vtest::eidsInEventLog().size();
        QTRY_VERIFY_WITH_TIMEOUT(vtest::eidsInEventLog().size() > rows + 6, 20000);
        QVERIFY(QFile::exists(Globa::paramPath));
    }

    void quitWhileStreaming()
    {
        // Yes to the quit question.
        vtest::BoxRecorder boxes(QMessageBox::Yes);
        QPointer<areaManageWidget> tree = window->findChild<areaManageWidget *>();
        QPointer<areaShowForm> areaView = window->findChild<areaShowForm *>();
        QPointer<ShowForm> pages = window->findChild<ShowForm *>();
        QVERIFY(tree && areaView && pages);
        Globa::sysParam.sys2 = 7; // only in memory: the quit writes it
        QVERIFY(QFile::remove(Globa::paramPath));

        // An import well under way when the quit comes.
        const QString workbook = vtest::tempRoot() + QStringLiteral("/import.xlsx");
        QVERIFY(writeImportWorkbook(workbook));
        vtest::onNextModal<QFileDialog>(logbrowsertest::saveAs(workbook, nullptr));
        window->ImpDevice();
        QTRY_VERIFY_WITH_TIMEOUT(Globa::devCount() >= kDevices + 20, 60000);

        // The first alarm mail has handed its data to the server, which never answers it.
        QTRY_VERIFY_WITH_TIMEOUT(smtpLogHolds(QStringLiteral("C: DATA")), 30000);

        vtest::LogRecorder log;
        QVERIFY(window->close());
        QVERIFY(smtpLogHolds(QStringLiteral("%failed: abandoned at quit")));
        // The import ended between rows: no result box, fewer devices than the workbook holds, and the
        // device file sound.
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Vardello|Are you sure to quit?")});
        const int stored = devtest::deviceRows();
        QVERIFY2(stored >= kDevices + 20 && stored < kDevices + kImportRows, qPrintable(QString::number(stored)));
        QCOMPARE(vtest::sqlite3(Globa::areaDevDbPath, QStringLiteral("PRAGMA integrity_check;")).out.trimmed(),
                 QByteArray("ok"));

        QVERIFY(log.contains(QStringLiteral("user quit")));
        QVERIFY(!log.contains(QStringLiteral("rows could not be written")));
        const QStringList sent = vtest::fileLines(stream);
        QCOMPARE(vtest::eidsInEventLog(), vtest::eidsOfStream(sent));
        // Nothing reports after the quit.
        QTest::qWait(1500);
        QCOMPARE(vtest::fileLines(stream).size(), sent.size());
        QCOMPARE(QSettings(Globa::paramPath, QSettings::IniFormat).value(QStringLiteral("sys2")).toInt(), 7);
        QVERIFY(!tree && !areaView && !pages);
        window.reset();
    }
};

VARDELLO_TEST_MAIN(TestQuit)
#include "tst_quit.moc"
