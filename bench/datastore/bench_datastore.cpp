// Times the passes of the data store over 1000 communicating devices: with no history files yet, with
// one row in each, and with 20 files at the row cap. While each pass runs, a 10 ms timer of the
// calling (GUI) thread measures how late its ticks come. Usage: bench_datastore [devices] [capped]
#include "core/state/globa.h"
#include "events/datastorethread.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <memory>

namespace {

QString ipOf(int i)
{
    return QStringLiteral("10.3.%1.%2").arg(i / 250).arg(i % 250 + 1);
}

// Registers records that already count as online and communicating, with readings filled in, so no
// polling is needed. Ids start at 1 while the address index starts at 0.
void addDevices(int count)
{
    for (int i = 0; i < count; ++i) {
        auto rec = std::make_shared<_UPS>();
        rec->id = i + 1;
        rec->ip = ipOf(i);
        rec->name = ipOf(i);
        rec->online = 1;
        rec->upsCommOk = 1;
        rec->inputPhases = 3;
        // The phases differ on purpose: input voltages become 220.5, 221.5 and 222.5 and loads 40,
        // 41 and 42, the same figures that makeFullFile() writes as text.
        for (int p = 0; p < 3; ++p) {
            rec->inputVoltage[p] = 220.5f + p;
            rec->inputFrequency[p] = 50.0f;
            rec->outputVoltage[p] = 230.0f;
            rec->outputLoad[p] = 40.0f + p;
            rec->bypassVoltage[p] = 221.0f;
        }
        rec->outputPhases = 3;
        rec->bypassPhases = 3;
        rec->outputFreq = 50;
        rec->bypassFreq = 50;
        rec->battVoltage = 54.2f;
        rec->module[0].comm = 1;
        rec->module[0].temperature = 23.5f;
        rec->module[0].humidity = 45.0f;
        Globa::addDev(rec);
    }
}

// One file of `rows` rows, made with SQL.
void makeFullFile(const QString &path, int rows)
{
    {
        // The connection and the query live in an inner block so that both are destroyed before
        // removeDatabase() below.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
        db.setDatabaseName(path);
        db.open();
        QSqlQuery q(db);
        // There is no IF NOT EXISTS, so the path must not already hold a Data table.
        q.exec(QStringLiteral("CREATE TABLE Data( logtime DATETIME,inputnum INTEGER,inputvol TEXT,inputfreq TEXT,"
                              "outputnum INTEGER,outputvol TEXT,outputfreq TEXT,outputload TEXT,bypassnum INTEGER,"
                              "bypassvol TEXT,bypassfreq TEXT,battvol TEXT,battcurr TEXT,batttemp TEXT,battstat TEXT,"
                              "temphumi1 TEXT,temphumi2 TEXT,temphumi3 TEXT,temphumi4 TEXT)"));
        // Counts x from 1 to `rows` and inserts the same constant row each time, timestamp
        // included. One statement means one transaction, which keeps 100000 rows quick to make.
        q.exec(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %1) "
                              "INSERT INTO Data SELECT '2026-01-01 00:00:00',3,'220.5/221.5/222.5','50.0/50.0/50.0',"
                              "3,'230/230/230','50.0','40/41/42',3,'221/221/221','50.0','54.2','0','0','2',"
                              "'23.5/45','0/0','0/0','0/0' FROM n")
                   .arg(rows));
        db.close();
    }
    // Qt warns that a connection is still in use if it is removed while a QSqlDatabase or
    // QSqlQuery refers to it.
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
}

// Result of one pass. The lateness starts at 0 and only grows, so early ticks never show as
// negative values.
struct Figures {
    qint64 passMs = 0;
    int written = 0;
    qint64 worstTickLateMs = 0;
};

// Starts one pass and runs an event loop until passFinished arrives. The same loop delivers the
// ticks, so anything that holds up this thread shows as a late tick.
Figures timePass(dataStoreThread &store)
{
    Figures f;
    QEventLoop loop;
    QElapsedTimer clock;
    QElapsedTimer sinceTick;
    QTimer ticker;
    // The default coarse timer may drift by about 5 %, which would blur the lateness being
    // measured.
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(10);
    // restart() returns the time since the previous tick and begins the next interval. A gap of 37
    // ms counts as 27 ms late; a gap of 9 ms gives -1 and is dropped by qMax.
    QObject::connect(&ticker, &QTimer::timeout,
                     [&] { f.worstTickLateMs = qMax(f.worstTickLateMs, sinceTick.restart() - 10); });
    // With the loop as context, the lambda runs in this thread even if the signal comes from
    // another one, so `f` needs no lock. The connection also ends with the loop, so a later pass
    // cannot reach these locals.
    QObject::connect(&store, &dataStoreThread::passFinished, &loop, [&](int written, int) {
        f.passMs = clock.elapsed();
        f.written = written;
        loop.quit();
    });
    ticker.start();
    sinceTick.start();
    clock.start();
    store.timeOut();
    loop.exec();
    return f;
}

// Shows the pass both whole and divided by the device count: 1500 ms over 1000 devices prints as
// 1.50 ms per device.
void print(QTextStream &out, const char *what, const Figures &f, int devices)
{
    out << QStringLiteral("%1: pass %2 ms, %3 ms per device, %4 rows written, GUI timer at most %5 ms late\n")
               .arg(QLatin1String(what))
               .arg(f.passMs)
               .arg(double(f.passMs) / devices, 0, 'f', 2)
               .arg(f.written)
               .arg(f.worstTickLateMs);
    out.flush();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int devices = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000;
    const int capped = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 20;
    QTemporaryDir root;
    // Set before initPaths() and before any device is added, so that the run works in its
    // temporary folder.
    qputenv("VARDELLO_APPDATA", QFile::encodeName(root.path()));
    Globa::initPaths();
    Globa::createTables();
    addDevices(devices);

    QTextStream out(stdout);
    out << devices << " communicating devices, " << capped << " files at the cap\n";
    // One store serves all four passes, and their order matters: the first meets no history files,
    // and the second meets those the first has written.
    dataStoreThread store;
    print(out, "fresh files", timePass(store), devices);
    print(out, "one row each", timePass(store), devices);

    QElapsedTimer making;
    making.start();
    const QString full = root.path() + QStringLiteral("/full.db");
    // The full file is built once and then copied, which is much cheaper than inserting 100000
    // rows for every capped device.
    makeFullFile(full, 100000);
    // Stops at the smaller of the two counts: 20 capped files with 5 devices makes 5.
    for (int i = 0; i < capped && i < devices; ++i) {
        const QString path = Globa::dataLogDir + ipOf(i) + QStringLiteral(".db");
        // QFile::copy() does not overwrite, so the file left by the earlier passes has to go
        // first.
        QFile::remove(path);
        QFile::copy(full, path);
    }
    out << "(capped files made in " << making.elapsed() << " ms)\n";
    print(out, "with capped files", timePass(store), devices);
    print(out, "again", timePass(store), devices);
    return 0;
}
