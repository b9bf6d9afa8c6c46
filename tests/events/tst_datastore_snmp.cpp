// Samples of a real device: the main window polls a private snmpd through the SNMP module, and a data
// store pass writes the agent's values into the device's history file; a frozen agent gets no row.
// Frequencies, which the agent gives in tenths of a hertz, keep their tenth on the Real Data page, in
// the samples and in the data log browser and its export, beside rows stored in whole hertz.
#include "areaworld.h"
#include "boxtest.h"
#include "core/state/globa.h"
#include "datastorepass.h"
#include "events/datalogdialog.h"
#include "events/datastorethread.h"
#include "logbrowsertest.h"
#include "mainwindow/areamanagewidget.h"
#include "mainwindow/mainwindow.h"
#include "monitorfixture.h"
#include "panels/showform.h"
#include "snmpdrunner.h"
#include "sqlitetool.h"
#include "storetest.h"

#include <QDate>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <memory>

using namespace snmptest;

namespace {

const QString kIp = QStringLiteral("127.0.0.1");

// Returns the number of rows the pass wrote, or -1 when it did not finish. Keeping the two apart
// matters to frozenAgentGetsNoRow, where 0 must mean a completed pass that wrote nothing.
int passWritten(dataStoreThread &store)
{
    const vtest::PassResult pass = vtest::runDataStorePass(store);
    return pass.finished ? pass.written : -1;
}

// The column list goes into the SQL as it stands, so expressions such as count(*) and typeof()
// work too. Ordering by rowid gives insertion order, so last() is the row added last, whatever its
// timestamp says.
QList<QStringList> history(const QString &columns)
{
    return vtest::queryRows(Globa::dataLogDir + kIp + QStringLiteral(".db"),
                            QStringLiteral("SELECT %1 FROM Data ORDER BY rowid").arg(columns));
}

} // namespace

// The slots run in declaration order and share one agent, one window and one history file, so row
// counts carry over: agentValuesStored leaves 1 row, frozenAgentGetsNoRow makes it 2, and
// frequenciesToTheTenth adds one by hand and one by a pass. Polling through the window fills the
// device record; a test waits for the record or the page to change before it runs a pass.
class TestDataStoreSnmp : public QObject
{
    Q_OBJECT

    QTemporaryDir agentDir;
    // Kept as a member because frequenciesToTheTenth changes three entries and hands the full
    // state back to the agent.
    AgentState state = fullUpsState();
    std::unique_ptr<SnmpdRunner> agent;
    std::unique_ptr<Globa> globa;
    std::unique_ptr<MainWindow> window;

    // Looks the record up on each call, so the QTRY waits read its current fields. The result must
    // be checked once after adding the device, before anything dereferences it.
    static std::shared_ptr<_UPS> device() { return Globa::getDevByIp(kIp); }

private slots:
    void initTestCase()
    {
        Q_INIT_RESOURCE(vardello);
        globa = vtest::startMonitoringState();

        agent = std::make_unique<SnmpdRunner>(agentDir.path());
        QVERIFY2(vtest::startMonitoredAgent(*agent, state), qPrintable(agent->log()));

        window = std::make_unique<MainWindow>();
        // Called by name through the meta-object. Window and test share a thread, so the slot has
        // run by the time device() is checked; a name that no longer matches shows up as that
        // check failing.
        QMetaObject::invokeMethod(window.get(), "addDeviceFromSearch", Q_ARG(QString, kIp));
        QVERIFY(device());
        // The communication flag alone would not show that the three input phases have been read,
        // and the first test compares per-phase values.
        QTRY_VERIFY_WITH_TIMEOUT(device()->upsCommOk.load() == 1 && device()->inputPhases.load() == 3, 15000);
    }

    void cleanupTestCase()
    {
        window.reset();
        agent.reset();
    }

    void agentValuesStored()
    {
        dataStoreThread store;
        QCOMPARE(passWritten(store), 1);
        // In the result, indexes 0 to 6 are the electrical columns and 7 to 10 the four temphumi
        // columns, which are compared separately below.
        const auto rows = history(QStringLiteral("inputnum,inputvol,inputfreq,outputnum,battvol,battcurr,battstat,"
                                                 "temphumi1,temphumi2,temphumi3,temphumi4"));
        QCOMPARE(rows.size(), 1);
        const QStringList row = rows.first();
        QCOMPARE(
            row.mid(0, 7),
            (QStringList{QStringLiteral("3"), QStringLiteral("230/231/232"), QStringLiteral("50.0/50.1/50.2"),
                         QStringLiteral("3"), QStringLiteral("54.5"), QStringLiteral("-1.2"), QStringLiteral("2")}));
        // Module 1 talks, module 2 is absent, 3 and 4 are not served.
        QVERIFY2(row.at(7) != QStringLiteral("0/0"), qPrintable(row.at(7)));
        QCOMPARE(row.mid(8), (QStringList{QStringLiteral("0/0"), QStringLiteral("0/0"), QStringLiteral("0/0")}));
    }

    void frozenAgentGetsNoRow()
    {
        dataStoreThread store;
        agent->pause();
        // The pass may start only after polling has noticed the silence; while the flag is still
        // 1, the device would count as communicating.
        QTRY_COMPARE_WITH_TIMEOUT(device()->upsCommOk.load(), 0, 15000);
        QCOMPARE(passWritten(store), 0);
        // Still the single row from agentValuesStored.
        QCOMPARE(history(QStringLiteral("count(*)")).value(0).value(0), QStringLiteral("1"));
        agent->resume();
        QTRY_COMPARE_WITH_TIMEOUT(device()->upsCommOk.load(), 1, 15000);
        QCOMPARE(passWritten(store), 1);
        QCOMPARE(history(QStringLiteral("count(*)")).value(0).value(0), QStringLiteral("2"));
    }

    void frequenciesToTheTenth()
    {
        const QString file = Globa::dataLogDir + kIp + QStringLiteral(".db");
        // The date puts this row behind the pass's row in time and later serves to find it in the
        // browser.
        const QString yesterday = QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
        // A row in whole hertz, as the history files already hold them.
        QVERIFY(vtest::sqlite3(file,
                               QStringLiteral("INSERT INTO Data VALUES('%1 12:00:00',1,'230','50.0',1,'220',"
                                              "'59.0','42',1,'225','49.0','54.5','-1.2','27','2','0/0',"
                                              "'0/0','0/0','0/0');")
                                   .arg(yesterday))
                    .ok);

        const QString mib = QStringLiteral("1.3.6.1.2.1.33.1.");
        state[mib + QStringLiteral("4.2.0")] = {QStringLiteral("integer"), QStringLiteral("599")}; // output
        state[mib + QStringLiteral("5.1.0")] = {QStringLiteral("integer"), QStringLiteral("499")}; // bypass
        // Only the first input line changes: 599 tenths become 59.9 while the other two stay at
        // 50.1 and 50.2. Dropping the tenth would give 59, and rounding would give 60, so either
        // loss is visible.
        state[mib + QStringLiteral("3.3.1.2.1")] = {QStringLiteral("integer"), QStringLiteral("599")};
        agent->writeState(state);

        // The operator opens the device from the tree and reads the Real Data page.
        auto *tree = window->findChild<areaManageWidget *>();
        QVERIFY(tree);
        QTreeWidgetItem *item = vtest::treeItem(tree, QStringLiteral("Dev"), device()->id);
        QVERIFY(item);
        tree->on_treeWidget_itemClicked(item, 0);
        auto *page = window->findChild<ShowForm *>();
        QVERIFY(page);
        QCOMPARE(vtest::child<QTabWidget>(page, "tabw_devinfo")->currentIndex(), 0);
        const auto shown = [page](const char *label) { return vtest::child<QLabel>(page, label)->text(); };
        // The first wait allows for a new poll, the next two only for the remaining labels.
        // Together they also ensure the new values have arrived before the store pass below.
        QTRY_COMPARE_WITH_TIMEOUT(shown("lb_output_frequency"), QStringLiteral("59.9 Hz"), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(shown("lb_bypass_frequency"), QStringLiteral("49.9 Hz"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(shown("lb_input_frequency"), QStringLiteral("59.9/50.1/50.2 Hz"), 5000);
        const QString shots = vtest::shotDir(QStringLiteral("frequencies"));
        window->resize(1200, 800);
        window->grab().save(shots + QStringLiteral("/real-data.png"));

        dataStoreThread store;
        QCOMPARE(passWritten(store), 1);
        const QString frequencies = QStringLiteral("inputfreq,outputfreq,bypassfreq");
        QCOMPARE(history(frequencies).last(), (QStringList{"59.9/50.1/50.2", "59.9", "49.9"}));
        // With numeric affinity SQLite would turn '59.9' into a real; the text type shows the
        // value is kept as written.
        QCOMPARE(history(QStringLiteral("typeof(outputfreq),typeof(bypassfreq)")).last(),
                 (QStringList{"text", "text"}));

        // The data log browser lists the new row first and the whole-hertz row as stored.
        DataLogDialog log;
        // Picks the time and the input, output and bypass frequencies from a row joined with '|'.
        // A missing cell becomes an empty string, so a short row fails the comparison instead of
        // indexing out of range.
        const auto row = [&log](int r) {
            const QStringList cells = logbrowsertest::tableRow(&log, r).split(QLatin1Char('|'));
            return QStringList{cells.value(0), cells.value(2), cells.value(4), cells.value(7)};
        };
        QCOMPARE(row(0).mid(1), (QStringList{"59.9/50.1/50.2", "59.9", "49.9"}));
        int old = -1;
        for (int r = 0; r < vtest::child<QTableWidget>(&log, "log_table")->rowCount(); ++r)
            if (row(r).at(0).startsWith(yesterday))
                old = r;
        // Rejects both -1, not found, and 0, which is the new row's place.
        QVERIFY(old > 0);
        QCOMPARE(row(old).mid(1), (QStringList{"50.0", "59.0", "49.0"}));

        const QString csvPath = vtest::tempRoot() + QStringLiteral("/frequencies.csv");
        QFile::remove(csvPath);
        // Must exist before the click: the export opens a modal file dialog, and the click does
        // not return until that is answered.
        vtest::ModalDriver<QFileDialog> save(logbrowsertest::saveAs(csvPath, nullptr));
        vtest::BoxRecorder boxes;
        vtest::click(&log, "export_PB");
        QVERIFY(save.driven);
        const QList<QStringList> csv = logbrowsertest::readCsv(csvPath);
        QVERIFY(csv.size() > 2);
        QCOMPARE((QStringList{csv.at(1).at(2), csv.at(1).at(4), csv.at(1).at(7)}),
                 (QStringList{"59.9/50.1/50.2", "59.9", "49.9"}));
    }
};

VARDELLO_TEST_MAIN(TestDataStoreSnmp)
#include "tst_datastore_snmp.moc"
