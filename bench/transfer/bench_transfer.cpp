// Times the device-list export (workbook and database snapshot) of a full device list and the settings
// export and import, in a temporary data folder with the program's own files.
// Usage: bench_transfer [devices] [passes]
#include "core/state/globa.h"
#include "core/state/transfer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// Stores the same areas and devices twice, first in the database file and then in Globa's lists in
// memory. Ids, names, addresses and area numbers must be built alike in both halves, or file and
// memory would describe different devices.
void fillDevices(int count)
{
    {
        // The inner block makes db and q go out of scope before removeDatabase(), which requires
        // that nothing uses the connection any more.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
        db.setDatabaseName(Globa::areaDevDbPath);
        db.open();
        // One transaction for all rows; otherwise SQLite would commit each insert separately,
        // which is far slower for a long list.
        db.transaction();
        QSqlQuery q(db);
        // Each area is the child of the one before it, so the tree is a single chain eleven levels
        // deep and full area names get long. Area 1, the top, is not inserted here.
        for (int a = 2; a <= 11; ++a) {
            q.prepare(QStringLiteral("INSERT INTO Areas(id,pid,name,map,px,py) VALUES(?,?,?,'',0,0)"));
            q.addBindValue(a);
            q.addBindValue(a - 1);
            q.addBindValue(QStringLiteral("Level%1").arg(a));
            q.exec();
        }
        for (int i = 1; i <= count; ++i) {
            q.prepare(QStringLiteral("INSERT INTO Devices(id,ip,name,aid,mibCode,batNum) VALUES(?,?,?,?,'0106',4)"));
            q.addBindValue(i);
            q.addBindValue(QStringLiteral("10.%1.%2.%3").arg(i / 65536).arg((i / 256) % 256).arg(i % 256 + 1));
            q.addBindValue(QStringLiteral("UPS number %1").arg(i));
            // Spreads the devices over areas 1 to 11: device 10 goes to area 11 and device 11 to
            // area 1.
            q.addBindValue(1 + i % 11);
            q.exec();
        }
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
    for (int a = 1; a <= 11; ++a) {
        auto rec = std::make_shared<AreaRecord>();
        rec->id = a;
        rec->pid = a - 1;
        rec->name = a == 1 ? QStringLiteral("Ostrel") : QStringLiteral("Level%1").arg(a);
        Globa::addArea(rec);
    }
    for (int i = 1; i <= count; ++i) {
        auto rec = std::make_shared<_UPS>();
        rec->id = i;
        rec->aid = 1 + i % 11;
        rec->ip = QStringLiteral("10.%1.%2.%3").arg(i / 65536).arg((i / 256) % 256).arg(i % 256 + 1);
        rec->name = QStringLiteral("UPS number %1").arg(i);
        rec->mibCode = QStringLiteral("0106");
        rec->batNum = 4;
        Globa::addDev(rec);
    }
    Globa::protocolMap = {{QStringLiteral("0106"), QStringLiteral("Three-phase UPS")}};
}

// Times each pass on its own and prints median, minimum and maximum. At least one pass is
// required, since an empty list has no first or last value.
void timeIt(QTextStream &out, const QString &what, int passes, const std::function<bool()> &pass)
{
    QVector<double> ms;
    bool ok = true;
    for (int i = 0; i < passes; ++i) {
        QElapsedTimer t;
        t.start();
        // pass() stands on the left so that it still runs after an earlier failure; the other way
        // round, && would skip it and record a time close to 0.
        ok = pass() && ok;
        ms << t.nsecsElapsed() / 1e6;
    }
    std::sort(ms.begin(), ms.end());
    out << QStringLiteral("%1: median %2 ms, min %3 ms, max %4 ms over %5 passes%6\n")
               .arg(what, -34)
               .arg(ms.at(ms.size() / 2), 0, 'f', 1)
               .arg(ms.first(), 0, 'f', 1)
               .arg(ms.last(), 0, 'f', 1)
               .arg(passes)
               .arg(ok ? QString() : QStringLiteral(" (FAILED)"));
    out.flush();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int devices = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    const int passes = argc > 2 ? std::max(1, atoi(argv[2])) : 10;
    QTemporaryDir root;
    // Both variables must be set before Globa::initPaths(), so that data and settings stay in the
    // temporary folder.
    qputenv("VARDELLO_APPDATA", QFile::encodeName(root.path() + QStringLiteral("/data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.path() + QStringLiteral("/config")));
    Globa::initPaths();
    Globa globa;
    // The inserts need existing tables, and the folder starts out empty, so the Globa setup above
    // has to come first.
    fillDevices(devices);
    const QString out = root.path() + QStringLiteral("/out/");
    QDir().mkpath(out);

    QTextStream cout(stdout);
    cout << devices << " devices\n";
    // Each pass writes to the same path, so from the second pass on the export meets an existing
    // file.
    timeIt(cout, QStringLiteral("device export, workbook"), passes, [&] {
        return transfer::exportDeviceWorkbook(out + QStringLiteral("devices.xlsx"), QStringLiteral("Device"),
                                              {"Device IP", "Device Name", "Mib", "Full Area Name", "Battery Number"})
               == transfer::WorkbookSaved;
    });
    timeIt(cout, QStringLiteral("device export, database snapshot"), passes,
           [&] { return transfer::exportDeviceDatabase(out + QStringLiteral("devices.db")); });
    timeIt(cout, QStringLiteral("settings export"), passes,
           [&] { return transfer::exportSettings(out + QStringLiteral("settings.ovcx")) == 0; });
    // Reads the file left by the settings export above, so the two must stay in this order.
    timeIt(cout, QStringLiteral("settings import"), passes,
           [&] { return transfer::importSettings(out + QStringLiteral("settings.ovcx")) == 0; });
    cout << "workbook " << QFileInfo(out + QStringLiteral("devices.xlsx")).size() << " bytes, database "
         << QFileInfo(out + QStringLiteral("devices.db")).size() << " bytes\n";
    return 0;
}
