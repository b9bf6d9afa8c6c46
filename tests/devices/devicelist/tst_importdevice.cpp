// The device import against workbooks written by openpyxl and device databases written by Python's
// sqlite3 (tests/devices/devicelist/make_import_files.py), with the real device manager and area tree.
#include "databasehold.h"
#include "devmgr_fixture.h"

#include "core/state/inputlimit.h"
#include "devices/devicelist/areastore.h"
#include "devices/devicelist/deviceinfodialog.h"
#include "devices/devicelist/devicemanager.h"
#include "devices/devicelist/importdevicethread.h"
#include "devices/monitoring/zodarovudeviv.h"
#include "logrecorder.h"
#include "mainwindow/areamanagewidget.h"
#include "nametable.h"
#include "sqlitetool.h"
#include "zqutil/outputmessage.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMutex>
#include <QProcess>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using vtest::queryRows;

namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");
const QString kScript = QStringLiteral(VARDELLO_SOURCE_DIR "/tests/devices/devicelist/make_import_files.py");
const QString kRefused = QStringLiteral("Please select right file");
// A log line that texts of the import files would start if they were written as they stand.
const char kForged[] = "2026-01-01 00:00:00.000 [info] forged by the file";

// What the box adds to its text when rows were not taken; the log folder is the data folder's of the
// moment, or `folder` for one to fill in later.
QString notTaken(int rows, const QString &folder = Globa::dataDir + QStringLiteral("Real/log/"))
{
    return QStringLiteral("\n%1 rows not taken: the log in %2 tells why.").arg(rows).arg(folder);
}
const QString kLogFolder = QStringLiteral("{log folder}");

// Every device as "ip|name|mibCode|batNum|full area name", in id order.
QStringList storedDevices()
{
    const QMap<int, QString> paths = Globa::getAreaPath();
    QStringList result;
    for (const QStringList &row : queryRows(Globa::areaDevDbPath,
                                       QStringLiteral("SELECT ip,name,mibCode,batNum,aid FROM Devices ORDER BY id")))
        result << QStringList{row.at(0), row.at(1), row.at(2), row.at(3), paths.value(row.at(4).toInt())}.join(
            QLatin1Char('|'));
    return result;
}

QStringList areaRows()
{
    QStringList result;
    for (const QStringList &row :
         queryRows(Globa::areaDevDbPath, QStringLiteral("SELECT id,pid,name FROM Areas ORDER BY id")))
        result << row.join(QLatin1Char('|'));
    return result;
}

// What the sqlite3 program prints for the statements, read-only.
QString sqlite3Output(const QString &path, const QString &sql)
{
    const vtest::Sqlite3Run run = vtest::sqlite3(path, sql, {QStringLiteral("-readonly")});
    return run.ok ? QString::fromUtf8(run.out) : QStringLiteral("sqlite3 failed: ") + QString::fromUtf8(run.err);
}

// The rows of both tables.
QString contentOf(const QString &path)
{
    return sqlite3Output(path, QStringLiteral("SELECT * FROM Areas ORDER BY id; SELECT * FROM Devices ORDER BY id;"));
}

// Every schema entry, as sqlite3 reads it from sqlite_master.
QString schemaOf(const QString &path)
{
    return sqlite3Output(path, QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name;"));
}

// The schema of a device database made at a first start.
QString ourSchema()
{
    const QString fresh = Globa::dataDir + QStringLiteral("fresh_area_device.db");
    QFile::remove(fresh);
    Globa::runScript(fresh, Globa::areaDeviceSchema());
    const QString schema = schemaOf(fresh);
    QFile::remove(fresh);
    return schema;
}

QStringList leftovers()
{
    return QDir(Globa::dataDir).entryList({QStringLiteral("*.import*"), QStringLiteral("*.part")}, QDir::Files);
}

// Every file of the data folder but the device database and the copy an import keeps of it.
QMap<QString, QByteArray> otherDataFiles()
{
    QMap<QString, QByteArray> files = vtest::folderHashes(Globa::dataDir);
    files.remove(QStringLiteral("area_device.db"));
    files.remove(QStringLiteral("area_device.db.bak"));
    return files;
}

enum AddressRoad { AddDialog, RangeDialog, SearchQueue, Workbook, Database, StoredList };

// The names of the files created in a folder (not below it) while the object lives.
class CreatedFiles
{
public:
    explicit CreatedFiles(const QString &folder)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0)
            ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_CREATE | IN_MOVED_TO);
    }
    ~CreatedFiles()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool watching() const { return m_fd >= 0; }
    QStringList names() const
    {
        QStringList result;
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                return result;
            for (ssize_t at = 0; at < n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                if (event->len)
                    result << QFile::decodeName(event->name);
                at += ssize_t(sizeof(inotify_event)) + event->len;
            }
        }
    }

private:
    int m_fd;
};

// A file of `size` bytes whose first bytes are `head` and the rest a hole.
QString sparseFile(const QString &path, const QByteArray &head, qint64 size)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(head) != head.size() || !f.resize(size))
        return QString();
    return path;
}

// Holds the import thread where it reaches each point in turn ("area:<name>" when it made that area,
// "device:<ip>" when it stored that device) until the test lets it go on, so the test acts between two
// steps of the import, without timing luck.
class ImportGate : public QObject
{
public:
    explicit ImportGate(const QStringList &points)
        : m_points(points)
    {
        connect(
            &AreaStore::instance(), &AreaStore::areaAdded, this,
            [this](int, int, const QString &name) { reached(QStringLiteral("area:") + name); }, Qt::DirectConnection);
        connect(
            &DeviceStore::instance(), &DeviceStore::deviceAdded, this,
            [this](int id) {
                if (const auto rec = Globa::getDev(id))
                    reached(QStringLiteral("device:") + rec->ip.get());
            },
            Qt::DirectConnection);
    }
    ~ImportGate() override
    {
        disconnect(&AreaStore::instance(), nullptr, this, nullptr);
        disconnect(&DeviceStore::instance(), nullptr, this, nullptr);
        m_go.release(m_points.size());
    }
    // Waits until the import holds at the next point.
    bool held() { return m_held.tryAcquire(1, 60000); }
    void goOn() { m_go.release(); }

private:
    void reached(const QString &point)
    {
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            return;
        {
            QMutexLocker lock(&m_mutex);
            if (m_next >= m_points.size() || m_points.at(m_next) != point)
                return;
            ++m_next;
        }
        m_held.release();
        m_go.acquire();
    }

    const QStringList m_points;
    QMutex m_mutex;
    int m_next = 0;
    QSemaphore m_held;
    QSemaphore m_go;
};

// Devices stored under an area id that has no row.
int devicesWithoutArea()
{
    return devtest::scalarInt(Globa::areaDevDbPath,
                              QStringLiteral("SELECT COUNT(*) FROM Devices WHERE aid NOT IN (SELECT id FROM Areas)"));
}

} // namespace

class TestImportDevice : public QObject
{
    Q_OBJECT

    QString m_files;
    std::unique_ptr<DeviceManager> manager;
    std::unique_ptr<areaManageWidget> tree;
    std::unique_ptr<ImportDeviceThread> importer;

    QString file(const QString &name) const { return m_files + QLatin1Char('/') + name; }

    // Runs one import to its end and hands back what it reported.
    QList<QVariantList> runImport(const QString &path)
    {
        QSignalSpy spy(importer.get(), &ImportDeviceThread::toNoticeImportResult);
        importer->setFilePath(path);
        importer->start(QThread::InheritPriority);
        if (!importer->wait(240000))
            qFatal("import did not end");
        QCoreApplication::processEvents();
        QList<QVariantList> results;
        for (const QVariantList &r : spy)
            results << r;
        return results;
    }

    static QList<QVariantList> result(int code, const QString &text) { return {{code, text}}; }

private slots:
    void initTestCase()
    {
        m_files = vtest::tempRoot() + QStringLiteral("/importfiles");
        QProcess p;
        p.start(kPython, {kScript, m_files});
        QVERIFY2(p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
                 qPrintable(QStringLiteral("the import files need /usr/bin/python3 with python3-openpyxl: ")
                            + QString::fromLocal8Bit(p.readAllStandardError())));
    }

    void init()
    {
        devtest::freshData();
        manager = std::make_unique<DeviceManager>();
        tree = std::make_unique<areaManageWidget>();
        connect(manager.get(), &DeviceManager::signalUpdateTree, tree.get(), &areaManageWidget::UpdateTree,
                Qt::QueuedConnection);
        importer = std::make_unique<ImportDeviceThread>();
    }

    void cleanup()
    {
        importer.reset();
        manager.reset();
        tree.reset();
        Globa::clearDevs();
        Globa::clearAreas();
    }

    void workbooks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("devices");

        const QStringList three{"192.168.1.10|UPS one|0108|1|Ostrel", "192.168.1.11|UPS two|0106|4|Ostrel.Floor1.Room2",
                                "192.168.1.12|192.168.1.12|0107|6|Ostrel.Floor1"};
        QTest::newRow("export column order") << "ordered.xlsx" << "Total import 3 device!" << three;
        QTest::newRow("columns in another order") << "shuffled.xlsx" << "Total import 3 device!" << three;
        QTest::newRow("ip column only") << "ip_only.xlsx" << "Total import 2 device!"
                                        << QStringList{"10.9.0.1|10.9.0.1|0108|1|Ostrel", "10.9.0.2|10.9.0.2|0108|1|Ostrel"};
        QTest::newRow("a header twice names the later column")
            << "header_twice.xlsx" << "Total import 1 device!" << QStringList{"10.9.0.7|10.9.0.7|0108|1|Ostrel"};
        QTest::newRow("empty ip in row 2") << "empty_row2.xlsx"
                                           << "Total import 0 device!" + notTaken(1, kLogFolder) << QStringList();
        QTest::newRow("addresses outside the pattern skipped")
            << "skip_rows.xlsx"
            << "Total import 2 device!" + notTaken(7, kLogFolder)
            << QStringList{"192.168.1.7|spaced|0108|1|Ostrel", "10.0.0.1|zeros|0108|1|Ostrel"};
        QTest::newRow("battery rule") << "battery.xlsx" << "Total import 9 device!"
                                      << QStringList{"10.2.0.1|10.2.0.1|0106|6|Ostrel", "10.2.0.2|10.2.0.2|0106|6|Ostrel",
                                                     "10.2.0.3|10.2.0.3|0107|6|Ostrel", "10.2.0.4|10.2.0.4|0111|6|Ostrel",
                                                     "10.2.0.5|10.2.0.5|0106|4|Ostrel", "10.2.0.6|10.2.0.6|0108|1|Ostrel",
                                                     "10.2.0.7|10.2.0.7|0108|1|Ostrel", "10.2.0.8|10.2.0.8|0106|5|Ostrel",
                                                     "10.2.0.9|10.2.0.9|0108|1|Ostrel"};
        QTest::newRow("battery code without battery column")
            << "battery_no_column.xlsx" << "Total import 2 device!"
            << QStringList{"10.3.0.1|10.3.0.1|0106|1|Ostrel", "10.3.0.2|10.3.0.2|0108|1|Ostrel"};
        QTest::newRow("same ip twice: added, then changed")
            << "duplicates.xlsx" << "Total import 3 device!"
            << QStringList{"10.4.0.1|second name|0106|3|Ostrel.Floor9", "10.4.0.2|other|0108|1|Ostrel"};
        QTest::newRow("inline strings, numbers, booleans")
            << "inline.xlsx" << "Total import 2 device!"
            << QStringList{"10.6.0.1|inline & name|0111|3|Ostrel.Floor7", "10.6.0.2|true|0108|1|Ostrel"};
        QTest::newRow("names past the bound refuse their rows")
            << "long_names.xlsx"
            << "Total import 2 device!" + notTaken(2, kLogFolder)
            << QStringList{"10.5.1.1|" + QString(InputLimit::MaxNameLength, QLatin1Char('N')) + "|0108|1|Ostrel",
                           "10.5.1.4|after them|0108|1|Ostrel"};
        QTest::newRow("area paths") << "areas.xlsx" << "Total import 9 device!"
                                    << QStringList{"10.1.0.1|a|0108|1|Ostrel.Floor1.Room2",
                                                   "10.1.0.2|b|0108|1|Ostrel.Floor1.Room3",
                                                   "10.1.0.3|c|0108|1|Ostrel.Floor1.Room2",
                                                   "10.1.0.4|d|0108|1|Ostrel.Floor1.Room2",
                                                   "10.1.0.5|e|0108|1|Ostrel",
                                                   "10.1.0.6|f|0108|1|Ostrel",
                                                   "10.1.0.7|g|0108|1|Ostrel",
                                                   "10.1.0.8|h|0108|1|Ostrel",
                                                   "10.1.0.9|i|0108|1|Ostrel.Floor1 Space.Room_4"};
    }
    void workbooks()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QStringList, devices);
        text.replace(kLogFolder, Globa::dataDir + QStringLiteral("Real/log/"));
        vtest::BoxRecorder recorder(vtest::BoxRecorder::DefaultButton);
        QSignalSpy updated(&zodarovUdeviv, &ZodarovUdeviv::toUpdateDev);

        QCOMPARE(runImport(file(name)), result(0, text));

        QCOMPARE(storedDevices(), devices);
        QCOMPARE(devtest::tableAndMapDiffer(), QString());
        QCOMPARE(recorder.texts(), QStringList());
        QCOMPARE(recorder.offGuiThread.load(), 0);
        QCOMPARE(updated.count(), name == QLatin1String("duplicates.xlsx") ? 3 : devices.size());
    }

    // Each missing level is made once, from the top; a second run of the same file makes none and
    // changes the devices it finds instead of adding them again.
    void areasMadeOnce()
    {
        QCOMPARE(runImport(file(QStringLiteral("areas.xlsx"))), result(0, QStringLiteral("Total import 9 device!")));
        const QStringList areas = areaRows();
        QCOMPARE(areas, (QStringList{"1|0|Ostrel", "2|1|Floor1", "3|2|Room2", "4|2|Room3", "5|1|Floor1 Space",
                                     "6|5|Room_4"}));
        QCOMPARE(Globa::getAreaPath().size(), 6);
        QStringList items;
        for (QTreeWidgetItemIterator it(tree->tree()); *it; ++it)
            if ((*it)->text(1) == QLatin1String("Area"))
                items << (*it)->text(2) + QLatin1Char('|') + ((*it)->parent() ? (*it)->parent()->text(2) : QStringLiteral("0"))
                             + QLatin1Char('|') + (*it)->text(0);
        items.sort();
        QStringList expected = areas;
        expected.sort();
        QCOMPARE(items, expected);

        const QStringList devices = storedDevices();
        QCOMPARE(runImport(file(QStringLiteral("areas.xlsx"))), result(0, QStringLiteral("Total import 9 device!")));
        QCOMPARE(areaRows(), areas);
        QCOMPARE(storedDevices(), devices);
    }

    void awkwardNames()
    {
        QCOMPARE(runImport(file(QStringLiteral("awkward_names.xlsx"))), result(0, QStringLiteral("Total import 4 device!")));
        QFile longName(file(QStringLiteral("awkward_long_name.txt")));
        QVERIFY(longName.open(QIODevice::ReadOnly));
        QStringList names;
        for (const QStringList &row : queryRows(Globa::areaDevDbPath, QStringLiteral("SELECT name FROM Devices ORDER BY id")))
            names << row.at(0);
        QCOMPARE(names, (QStringList{"O'Brien \"quoted\"; DROP TABLE Devices; --", QString::fromUtf8(longName.readAll()),
                                     "12345", "Ünïcødé ✓"}));
        QCOMPARE(devtest::tableAndMapDiffer(), QString());
    }

    // 10 000 rows: the first 1000 become devices, the rest meet the limit; the text counts the devices.
    void tenThousandRows()
    {
        vtest::BoxRecorder recorder(vtest::BoxRecorder::DefaultButton);
        QCOMPARE(runImport(file(QStringLiteral("rows10k.xlsx"))),
                 result(0, QStringLiteral("Total import 1000 device!") + notTaken(9000)));
        QCOMPARE(devtest::deviceRows(), 1000);
        QCOMPARE(devtest::tableAndMapDiffer(), QString());
        QCOMPARE(areaRows().size(), 11);
        QCOMPARE(recorder.texts(), QStringList());
    }

    // The workbook the device export writes (sheet "Device", the five headers, the protocol description,
    // the full area name and a numeric battery cell) comes back as the same devices.
    void exportedWorkbookReadsBack()
    {
        const QString floor = tree->addArea(QStringLiteral("Ostrel.Floor 2"));
        QVERIFY(!floor.isEmpty());
        QCOMPARE(manager->addDeviceRecord("10.10.0.1", "first 'one'", "1", "0106", 8), 0);
        QCOMPARE(manager->addDeviceRecord("10.10.0.2", "second", floor, "0108", 1), 0);
        QCOMPARE(manager->addDeviceRecord("10.10.0.3", "third", floor, "0111", 65535), 0);
        const QStringList before = storedDevices();

        const QString path = vtest::tempRoot() + QStringLiteral("/export.xlsx");
        {
            const QMap<int, QString> paths = Globa::getAreaPath();
            QList<QVariantList> devices;
            QReadLocker lock(&Globa::devLock);
            for (const auto &rec : qAsConst(Globa::devMap))
                devices << QVariantList{rec->ip.get(), rec->name.get(), Globa::protocolMap.value(rec->mibCode),
                                        paths.value(rec->aid), int(rec->batNum)};
            lock.unlock();
            QVERIFY(devtest::writeDeviceWorkbook(path, devices));
        }
        MyDatabase(Globa::areaDevDbPath).exeSQL(QStringLiteral("DELETE FROM Devices"));
        manager->loadDevices();

        QCOMPARE(runImport(path), result(0, QStringLiteral("Total import 3 device!")));
        QCOMPARE(storedDevices(), before);
        QCOMPARE(areaRows().size(), 2);
    }

    void refusedFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason"); // the log's, when the row names it
        for (const char *name :
             {"chartsheet.xlsx",     "ip_column6.xlsx",  "upper.DB",     "not_sqlite.db",    "empty.db",
              "truncated.db",        "no_devices.db",    "no_areas.db",  "other_devices.db", "missing_column.db",
              "too_many.db",         "dotdot_ip.db",     "path_ip.db",   "network_ip.db",    "spaced_ip.db",
              "null_ip.db",          "duplicate_ip.db",  "text_area.db", "devices_view.db",  "long_device_name.db",
              "mega_device_name.db", "long_area_name.db"})
            QTest::newRow(name) << QString::fromLatin1(name) << QString();
        // Names that would show other than they read, or not at all.
        for (const char *name : {"emoji_device_name.db", "nul_device_name.db", "bidi_device_name.db",
                                 "invisible_device_name.db", "bidi_area_name.db"})
            QTest::newRow(name) << QString::fromLatin1(name) << QString();
        QTest::newRow("name stored as a BLOB") << "blob_device_name.db"
                                               << "device 5: name holds the control character U+0000";
        QTest::newRow("area name stored as a BLOB") << "blob_area_name.db"
                                                    << "area 7: name holds the control character U+0000";
        QTest::newRow("the root area in a cycle") << "root_in_cycle.db"
                                                  << "its root area 1 lies below no top-level area";
        QTest::newRow("an address that would reorder the line") << "bidi_ip.db"
                                                                << "device 5: address \"10.0.0.1U+202E\" refused";
        QTest::newRow("not a zip") << "not_a_zip.xlsx"
                                   << "not a zip file";
        QTest::newRow("no sheet Device") << "no_device_sheet.xlsx"
                                         << "no worksheet \"Device\"";
        QTest::newRow("a part past the bound") << "zip_bomb.xlsx"
                                               << "xl/worksheets/sheet1.xml inflates to more than 67108864 bytes";
        QTest::newRow("a document type declaration") << "dtd.xlsx"
                                                     << "xl/worksheets/sheet1.xml, line 1: a document type declaration";
        QTest::newRow("half a surrogate pair") << "surrogate.xlsx"
                                               << "xl/worksheets/sheet1.xml, line 1: ";
        QTest::newRow("another suffix") << "upper.XLSX"
                                        << "its name ends neither in .db nor in .xlsx";
    }
    // A refused file leaves the device database byte for byte as it was, and the device list too. The box
    // adds to its text why, and one log line names the file and the same reason.
    void refusedFiles()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        QCOMPARE(manager->addDeviceRecord("10.11.0.1", "kept", "1", "0108", 1), 0);
        QCOMPARE(manager->addDeviceRecord("10.11.0.2", "kept too", "1", "0106", 2), 0);
        const QByteArray hash = vtest::fileHash(Globa::areaDevDbPath);
        const QStringList before = storedDevices();
        QSignalSpy loaded(&zodarovUdeviv, &ZodarovUdeviv::toLoadGlobalDev);
        vtest::LogRecorder log(false);

        const QList<QVariantList> results = runImport(file(name));
        QCOMPARE(results.size(), 1);
        QCOMPARE(results.first().first().toInt(), 1);
        const QStringList box = results.first().last().toString().split(QLatin1Char('\n'));
        QCOMPARE(box.size(), 2);
        QCOMPARE(box.first(), kRefused);
        const QString prefix = QStringLiteral("device import refused %1: ").arg(file(name));
        const QStringList lines = log.matching(QStringLiteral("device import refused"));
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().startsWith(prefix), qPrintable(lines.first()));
        const QString logged = lines.first().mid(prefix.size());
        QVERIFY2(logged.startsWith(reason), qPrintable(logged));
        // In English the box tells the operator what the log tells; the workbook reader's own words come
        // after what they mean to the operator.
        if (logged.contains(QLatin1String(".xml")) || logged == QLatin1String("not a zip file"))
            QCOMPARE(box.last(), QStringLiteral("The file is no workbook that can be read: ") + logged);
        else
            QCOMPARE(box.last().toLower(), logged.toLower());

        QCOMPARE(vtest::fileHash(Globa::areaDevDbPath), hash);
        QVERIFY(!QFile::exists(Globa::areaDevDbPath + QStringLiteral(".bak")));
        QCOMPARE(leftovers(), QStringList());
        QCOMPARE(storedDevices(), before);
        QCOMPARE(devtest::tableAndMapDiffer(), QString());
        QCOMPARE(loaded.count(), 0);
    }

    // What the file or its name chooses (a part name from the file's relationships, SQLite's verdict
    // naming the file's column, the file name) reaches the box and the log with its line feeds and
    // direction controls as codes: the log file holds no line of the file's making.
    void fileChosenTextsStayInTheirLine_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("named"); // what the box's second line holds, escaped
        const QString forged = QString::fromLatin1(kForged);
        QTest::newRow("a part named with a line feed")
            << "part_line_feed.xlsx"
            << "part.xlsx" << 1
            << "The file is no workbook that can be read: xl/worksheets/sheet1.xmlU+000A" + forged + " is missing";
        QTest::newRow("SQLite's verdict naming a column with a line feed")
            << "verdict_line_feed.db"
            << "verdict.db" << 1 << "Damaged: NULL value in Devices.xU+000A" + forged;
        QTest::newRow("a refused workbook named with a line feed")
            << "not_a_zip.xlsx"
            << "list\n" + forged + ".xlsx" << 1 << "The file is no workbook that can be read: not a zip file";
        QTest::newRow("a refused database named with a line feed")
            << "no_devices.db"
            << "db\u202E\n" + forged + ".db" << 1 << "No table Devices";
        QTest::newRow("a workbook named with a line feed, rows left out")
            << "left_out.xlsx"
            << "rows\r\n" + forged + ".xlsx" << 0 << "5 rows not taken";
        QTest::newRow("a database named with a line feed, imported") << "good.db"
                                                                     << "good\n" + forged + ".db" << 0 << "";
    }
    void fileChosenTextsStayInTheirLine()
    {
        QFETCH(QString, source);
        QFETCH(QString, chosen);
        QFETCH(int, code);
        QFETCH(QString, named);
        const QString folder = vtest::tempRoot() + QStringLiteral("/chosen");
        QDir().mkpath(folder);
        const QString path = folder + QLatin1Char('/') + chosen;
        QFile::remove(path);
        QVERIFY(QFile::copy(file(source), path));
        const auto removeChosen = qScopeGuard([&path] { QFile::remove(path); });
        const QString logFile = zq::logFilePath();
        QVERIFY(!logFile.isEmpty());
        QFile::remove(logFile);
        const QtMessageHandler previous = qInstallMessageHandler(zq::outputMessage);
        const auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });
        QStringList messages;
        {
            vtest::LogRecorder log;
            const QList<QVariantList> results = runImport(path);
            messages = log.matching(QStringLiteral("device "));
            QCOMPARE(results.size(), 1);
            QCOMPARE(results.first().first().toInt(), code);
            const QStringList box = results.first().last().toString().split(QLatin1Char('\n'));
            QCOMPARE(box.size(), named.isEmpty() ? 1 : 2);
            if (!named.isEmpty())
                QVERIFY2(box.last().startsWith(named), qPrintable(box.last()));
        }
        QVERIFY(!messages.isEmpty());
        for (const QString &message : messages) {
            for (const QChar c : message)
                QVERIFY2(c.category() != QChar::Other_Control && c.category() != QChar::Other_Format,
                         qPrintable(message));
            if (chosen.contains(QLatin1Char('\n')) || named.contains(QLatin1String(kForged)))
                QVERIFY2(message.contains(QStringLiteral("U+000A") + QLatin1String(kForged)), qPrintable(message));
        }
        const QStringList lines
            = QString::fromUtf8(vtest::readFile(logFile)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(!lines.isEmpty());
        for (const QString &line : lines)
            QVERIFY2(!line.startsWith(QLatin1String(kForged)), qPrintable(line));
    }

    void databaseFile()
    {
        QCOMPARE(manager->addDeviceRecord("10.12.0.1", "replaced", "1", "0108", 1), 0);
        const QByteArray previous = vtest::fileHash(Globa::areaDevDbPath);
        QSignalSpy loaded(&zodarovUdeviv, &ZodarovUdeviv::toLoadGlobalDev);

        QCOMPARE(runImport(file(QStringLiteral("good.db"))), result(0, QStringLiteral("Import finished!")));

        QCOMPARE(contentOf(Globa::areaDevDbPath), contentOf(file(QStringLiteral("good.db"))));
        QCOMPARE(schemaOf(Globa::areaDevDbPath), ourSchema());
        QCOMPARE(vtest::fileHash(Globa::areaDevDbPath + QStringLiteral(".bak")), previous);
        QCOMPARE(leftovers(), QStringList());
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(devtest::tableAndMapDiffer(), QString());
        const auto rec = Globa::getDev(3);
        QVERIFY(rec);
        QCOMPARE((QStringList{rec->ip, rec->name, rec->loca, rec->admin, rec->mibCode}),
                 (QStringList{"172.16.0.3", "it's three", "rack 1", "ops", "0106"}));
        QCOMPARE((QList<int>{rec->aid, rec->px, rec->py, rec->batNum}), (QList<int>{1, 5, 6, 4}));
        QCOMPARE(Globa::getDev(9)->batNum.load(), 1);
        QVERIFY(!Globa::getDevByIp(QStringLiteral("10.12.0.1")));

        // What the main window does on success: the tree shows the imported areas and devices.
        QVERIFY(tree->loadFromSQL());
        tree->loadDevToArea();
        QCOMPARE(Globa::getAreaPath().value(7), QStringLiteral("Ostrel.Hall 'B'"));
        int deviceItems = 0;
        for (QTreeWidgetItemIterator it(tree->tree()); *it; ++it)
            deviceItems += (*it)->text(1) == QLatin1String("Dev");
        QCOMPARE(deviceItems, 3);

        // Adds go on in the imported file, after its highest id.
        QCOMPARE(manager->addDeviceRecord("10.12.0.2", "new", "7", "0108", 1), 0);
        QVERIFY(Globa::getDevByIp(QStringLiteral("10.12.0.2"))->id > 12);
    }

    // A file carrying a trigger, a view, an index and a foreign table brings its rows only: the next add
    // leaves every address as it was, and sqlite3 finds nothing of the file's schema.
    void databaseFileBringsRowsOnly()
    {
        const QString source = file(QStringLiteral("carries_code.db"));
        QCOMPARE(runImport(source), result(0, QStringLiteral("Import finished!")));

        QCOMPARE(contentOf(Globa::areaDevDbPath), contentOf(source));
        QCOMPARE(schemaOf(Globa::areaDevDbPath), ourSchema());
        QCOMPARE(leftovers(), QStringList());
        QCOMPARE(manager->addDeviceRecord("10.14.0.1", "after", "1", "0108", 1), 0);
        QCOMPARE(queryRows(Globa::areaDevDbPath, QStringLiteral("SELECT ip FROM Devices ORDER BY id")),
                 (QList<QStringList>{{"172.16.0.3"}, {"172.16.0.9"}, {"172.16.0.12"}, {"10.14.0.1"}}));
        QCOMPARE(QFileInfo(Globa::areaDevDbPath).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    }

    // Exactly the device limit is taken.
    void databaseFileAtTheLimit()
    {
        QCOMPARE(runImport(file(QStringLiteral("limit.db"))), result(0, QStringLiteral("Import finished!")));
        QCOMPARE(Globa::devCount(), 1000);
        QCOMPARE(devtest::tableAndMapDiffer(), QString());
    }

    void olderDatabaseFileGetsBatteryColumn()
    {
        QCOMPARE(runImport(file(QStringLiteral("old_no_batnum.db"))), result(0, QStringLiteral("Import finished!")));
        QVERIFY(MyDatabase(Globa::areaDevDbPath).getTableColumns(QStringLiteral("Devices")).contains(QStringLiteral("batNum")));
        QCOMPARE(storedDevices(), QStringList{"172.16.1.4|old|0108||Ostrel"});
        QCOMPARE(Globa::getDev(4)->batNum.load(), 1);
    }

    // A database in WAL mode brings the rows its "-wal" holds, as every reader of the file sees them. The
    // chosen files are only read, and the other files of the data folder stay as they were.
    void walDatabase()
    {
        const QString source = file(QStringLiteral("wal.db"));
        const QByteArray main = vtest::fileHash(source);
        const QByteArray wal = vtest::fileHash(source + QStringLiteral("-wal"));
        const auto others = otherDataFiles();

        QCOMPARE(runImport(source), result(0, QStringLiteral("Import finished!")));

        QVERIFY(tree->loadFromSQL());
        QCOMPARE(storedDevices(),
                 (QStringList{"172.16.2.1|wal 0|0108|1|Ostrel", "172.16.2.2|wal 1|0108|1|Ostrel.Hall 'B'",
                              "172.16.2.3|wal 2|0108|1|Ostrel", "172.16.2.4|wal 3|0108|1|Ostrel.Hall 'B'",
                              "172.16.2.5|wal 4|0108|1|Ostrel"}));
        QCOMPARE(Globa::devCount(), 5);
        QCOMPARE(devtest::tableAndMapDiffer(), QString());
        QCOMPARE(schemaOf(Globa::areaDevDbPath), ourSchema());
        QCOMPARE(vtest::fileHash(source), main);
        QCOMPARE(vtest::fileHash(source + QStringLiteral("-wal")), wal);
        QVERIFY(!QFile::exists(source + QStringLiteral("-shm")));
        QCOMPARE(leftovers(), QStringList());
        QCOMPARE(otherDataFiles(), others);
    }

    // What the chosen file shows before a byte of it is copied refuses it: nothing is made in the data
    // folder, nothing in it changes.
    void refusedBeforeCopy_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("2 GB of zeros") << "zeros.db"
                                       << "Not an SQLite database";
        QTest::newRow("2 GB behind an SQLite header") << "sparse.db"
                                                      << "2147483648 bytes, more than 67108864";
        QTest::newRow("a -wal of 100 MB") << "big_wal.db"
                                          << "bytes with its -wal, more than 67108864";
        QTest::newRow("a write to it interrupted") << "interrupted.db"
                                                   << "A write to it was interrupted (its -journal is pending)";
    }
    void refusedBeforeCopy()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        const QString folder = vtest::tempRoot() + QStringLiteral("/chosen");
        QDir().mkpath(folder);
        const QString path = folder + QLatin1Char('/') + name;
        const QByteArray good = vtest::readFile(file(QStringLiteral("good.db")));
        if (name == QLatin1String("zeros.db")) {
            QVERIFY(!sparseFile(path, QByteArray(), 2LL << 30).isEmpty());
        } else if (name == QLatin1String("sparse.db")) {
            QVERIFY(!sparseFile(path, good, 2LL << 30).isEmpty());
        } else if (name == QLatin1String("big_wal.db")) {
            QVERIFY(!sparseFile(path, good, good.size()).isEmpty());
            QVERIFY(!sparseFile(path + QStringLiteral("-wal"), QByteArray(), 100LL << 20).isEmpty());
        } else {
            QVERIFY(QFile::copy(file(name), path));
            QVERIFY(QFile::copy(file(name) + QStringLiteral("-journal"), path + QStringLiteral("-journal")));
        }
        QCOMPARE(manager->addDeviceRecord("10.15.0.1", "kept", "1", "0108", 1), 0);
        const auto before = vtest::folderHashes(Globa::dataDir);
        CreatedFiles created(Globa::dataDir);
        QVERIFY(created.watching());

        const QList<QVariantList> results = runImport(path);
        QCOMPARE(results.size(), 1);
        QCOMPARE(results.first().first().toInt(), 1);
        const QString text = results.first().last().toString();
        QVERIFY2(text.startsWith(kRefused + QLatin1Char('\n')) && text.endsWith(reason), qPrintable(text));

        QCOMPARE(created.names(), QStringList());
        QCOMPARE(vtest::folderHashes(Globa::dataDir), before);
        QCOMPARE(devtest::tableAndMapDiffer(), QString());
        for (const char *suffix : {"", "-wal", "-journal"})
            QFile::remove(path + QLatin1String(suffix));
    }

    // Names at the bound come in whole; it counts characters, so 64 characters outside the basic plane
    // (128 UTF-16 units) are at it too.
    void namesAtTheBound()
    {
        QCOMPARE(runImport(file(QStringLiteral("bound_names.db"))), result(0, QStringLiteral("Import finished!")));
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80").repeated(InputLimit::MaxNameLength);
        QCOMPARE(Globa::getDev(5)->name.get(), QString(InputLimit::MaxNameLength, QLatin1Char('N')));
        QCOMPARE(Globa::getDev(6)->name.get(), emoji);
        QCOMPARE(
            areaRows(),
            (QStringList{"1|0|Ostrel", "7|1|" + QString(InputLimit::MaxNameLength, QLatin1Char('A')), "8|1|" + emoji}));
    }

    // Rows whose names are too long in characters, or would show other than they read (control and
    // direction characters) or not at all, are refused and counted in the log; an area path with such
    // a part sends its device to the root area and makes no area.
    void unsafeNamesInWorkbook()
    {
        vtest::LogRecorder log(false);
        QCOMPARE(runImport(file(QStringLiteral("unsafe_names.xlsx"))),
                 result(0, QStringLiteral("Total import 6 device!") + notTaken(8)));
        const QStringList taken = QString::fromUtf8(vtest::readFile(file(QStringLiteral("unsafe_names_taken.txt"))))
                                      .split(QLatin1Char('\n'));
        QCOMPARE(taken.size(), 4);
        QCOMPARE(
            storedDevices(),
            (QStringList{"10.5.2.1|" + taken.at(0) + "|0108|1|Ostrel", "10.5.2.2|" + taken.at(1) + "|0108|1|Ostrel",
                         "10.5.2.9|" + taken.at(2) + "|0108|1|Ostrel", "10.5.2.11|" + taken.at(3) + "|0108|1|Ostrel",
                         "10.5.2.12|bidi area|0108|1|Ostrel", "10.5.2.13|after them|0108|1|Ostrel"}));
        QCOMPARE(areaRows(), QStringList{"1|0|Ostrel"});
        const QString path = file(QStringLiteral("unsafe_names.xlsx"));
        // One line per cause, in the order the causes first came: each character at fault is a cause,
        // every length past the bound one.
        const QString prefix = QStringLiteral("device import of %1: ").arg(path);
        QCOMPARE(log.matching(prefix),
                 (QStringList{
                     prefix + "2 rows refused for their names (first row 4: name of 65 characters, more than 64)",
                     prefix + "1 rows refused for their names (first row 5: name holds the direction control U+202E)",
                     prefix + "1 rows refused for their names (first row 6: name holds the control character U+0009)",
                     prefix + "1 rows refused for their names (first row 7: name holds the control character U+000A)",
                     prefix + "2 rows refused for their names (first row 8: name has no visible character)",
                     prefix + "1 rows refused for their names (first row 9: name holds the direction control U+2067)",
                     prefix
                         + "1 rows put in the root area, their area refused (first row 13: area name holds the "
                           "direction control U+202E)"}));
    }

    // A chosen file that is no regular file (a FIFO, a link to a device that never ends, a folder) is
    // refused at once with the import's failure, so the busy cursor goes; nothing waits on it.
    void notRegularFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO .db") << "fifo.db"
                                  << "fifo";
        QTest::newRow("FIFO .xlsx") << "fifo.xlsx"
                                    << "fifo";
        QTest::newRow("link to /dev/zero .db") << "zero.db"
                                               << "zero";
        QTest::newRow("link to /dev/zero .xlsx") << "zero.xlsx"
                                                 << "zero";
        QTest::newRow("folder .db") << "folder.db"
                                    << "folder";
        QTest::newRow("folder without suffix") << "folder"
                                               << "folder";
    }
    void notRegularFiles()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        const QString folder = vtest::tempRoot() + QStringLiteral("/chosen");
        QDir().mkpath(folder);
        const QString path = folder + QLatin1Char('/') + name;
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == QLatin1String("zero"))
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        else
            QVERIFY(QDir().mkpath(path));
        const auto removeChosen = qScopeGuard([&] {
            if (!QFile::remove(path))
                QDir(path).removeRecursively();
        });
        QCOMPARE(manager->addDeviceRecord("10.16.0.1", "kept", "1", "0108", 1), 0);
        const auto before = vtest::folderHashes(Globa::dataDir);
        QSignalSpy spy(importer.get(), &ImportDeviceThread::toNoticeImportResult);
        vtest::LogRecorder log(false);

        importer->setFilePath(path);
        importer->start();
        if (!importer->wait(10000)) {
            // A reader stuck in the FIFO's open is let go before the failure.
            const int writer = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
            importer->stop();
            QFAIL("the import waited on the chosen file");
        }
        QCoreApplication::processEvents();

        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0), (QVariantList{1, kRefused + QStringLiteral("\nNot a regular file")}));
        QCOMPARE(log.matching(QStringLiteral("device import refused")).size(), 1);
        QCOMPARE(vtest::folderHashes(Globa::dataDir), before);
        QCOMPARE(devtest::tableAndMapDiffer(), QString());
    }

    // A journal beside the device database (another program writing to it, or a write it left) keeps
    // the file in place, and the box and the log say why.
    void journalBesideDatabaseBlocksSwap_data()
    {
        QTest::addColumn<bool>("writing");
        QTest::newRow("left beside it") << false;
        QTest::newRow("another program writing") << true;
    }
    void journalBesideDatabaseBlocksSwap()
    {
        QFETCH(bool, writing);
        const QByteArray hash = vtest::fileHash(Globa::areaDevDbPath);
        QFile journal(Globa::areaDevDbPath + QStringLiteral("-journal"));
        std::unique_ptr<vtest::DatabaseHold> hold;
        if (writing) {
            hold = std::make_unique<vtest::DatabaseHold>(Globa::areaDevDbPath, vtest::DatabaseHold::Writing);
            QVERIFY(hold->held());
            QVERIFY(journal.exists());
        } else {
            QVERIFY(journal.open(QIODevice::WriteOnly));
            journal.close();
        }
        vtest::LogRecorder log(false);
        const QString path = file(QStringLiteral("good.db"));
        QCOMPARE(runImport(path),
                 result(1,
                        QStringLiteral("Import failed!\nAnother program is writing to the device database (its "
                                       "-journal is there)")));
        QCOMPARE(log.matching(QStringLiteral("device import of %1 failed: another program is writing to the device "
                                             "database (its -journal is there)")
                                  .arg(path))
                     .size(),
                 1);
        if (hold)
            hold->release();
        QFile::remove(journal.fileName());
        QCOMPARE(vtest::fileHash(Globa::areaDevDbPath), hash);
        QCOMPARE(leftovers(), QStringList());
    }

    void nothingToDo()
    {
        QSignalSpy spy(importer.get(), &ImportDeviceThread::toNoticeImportResult);
        for (const QString &path : {QString(), file(QStringLiteral("missing.xlsx"))}) {
            importer->setFilePath(path);
            importer->start();
            QVERIFY(importer->wait(10000));
        }
        // A stopped importer does nothing until it is given a file again.
        importer->setFilePath(file(QStringLiteral("ordered.xlsx")));
        importer->stop();
        importer->start();
        QVERIFY(importer->wait(10000));
        QCoreApplication::processEvents();
        QCOMPARE(spy.count(), 0);
        QCOMPARE(devtest::deviceRows(), 0);
    }

    // A name stored as a BLOB is read as the text it holds and taken when the rule takes that.
    void blobNameTaken()
    {
        QCOMPARE(runImport(file(QStringLiteral("blob_clean_name.db"))), result(0, QStringLiteral("Import finished!")));
        QCOMPARE(Globa::getDev(5)->name.get(), QStringLiteral("UPS blob"));
    }

    // A device or area name, a device's location and administrator are taken from the bytes the file
    // stores, as text or as a BLOB: bytes that are not UTF-8 refuse the file with the row and the bytes,
    // where SQLite and Qt would read them as U+FFFD.
    void storedNameBytes_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("storage");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("refusal"); // empty when the name is taken
        const struct {
            const char *form;
            QByteArray bytes;
            const char *named;
        } forms[] = {
            {"a byte no UTF-8 has", QByteArray("UPS \xFF"), "FF"},
            {"an over-long slash", QByteArray("UPS \xC0\xAF"), "C0 AF"},
            {"an over-long three-byte form", QByteArray("\xE0\x80\xAF UPS"), "E0 80 AF"},
            {"an encoded surrogate", QByteArray("UPS \xED\xA0\x80"), "ED A0 80"},
            {"a code past U+10FFFF", QByteArray("UPS \xF4\x90\x80\x80"), "F4 90 80 80"},
            {"a sequence cut short", QByteArray("UPS \xE2\x82"), "E2 82"},
            {"a stray continuation byte", QByteArray("UPS \x80 one"), "80"},
            {"UTF-8 of two, three and four bytes", QByteArray("\xC3\x9Cn\xC3\xAF \xE2\x9C\x93 \xF0\x9F\x98\x80"), ""},
        };
        const struct {
            const char *table, *column, *row, *field;
        } texts[] = {{"Devices", "name", "Device 3: ", "name"},
                     {"Devices", "loca", "Device 3: ", "location"},
                     {"Devices", "admin", "Device 3: ", "administrator"},
                     {"Areas", "name", "Area 7: ", "name"}};
        for (const auto &t : texts)
            for (const char *storage : {"TEXT", "BLOB"})
                for (const auto &f : forms)
                    QTest::addRow("%s %s %s, %s", t.table, t.column, storage, f.form)
                        << t.table << t.column << storage << f.bytes
                        << (*f.named ? QStringLiteral("%1%2 holds bytes that are not UTF-8 (%3)")
                                           .arg(QLatin1String(t.row), QLatin1String(t.field), QLatin1String(f.named))
                                     : QString());
    }
    void storedNameBytes()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, storage);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, refusal);
        const QString database = vtest::tempRoot() + QStringLiteral("/bytes.db");
        QFile::remove(database);
        QVERIFY(QFile::copy(file(QStringLiteral("good.db")), database));
        QVERIFY(QFile::setPermissions(database, QFile::ReadOwner | QFile::WriteOwner));
        const int id = table == QLatin1String("Devices") ? 3 : 7;
        QString stored;
        QVERIFY(vtest::withDatabase(database, [&](QSqlDatabase &db) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("UPDATE %1 SET %2 = CAST(? AS %3) WHERE id = ?").arg(table, column, storage));
            q.addBindValue(bytes);
            q.addBindValue(id);
            q.exec();
            q.exec(
                QStringLiteral("SELECT typeof(%1) || ' ' || hex(%1) FROM %2 WHERE id = %3").arg(column, table).arg(id));
            if (q.next())
                stored = q.value(0).toString();
        }));
        QCOMPARE(stored, storage.toLower() + QLatin1Char(' ') + QString::fromLatin1(bytes.toHex().toUpper()));
        QCOMPARE(manager->addDeviceRecord("10.17.0.1", "kept", "1", "0108", 1), 0);
        const QByteArray hash = vtest::fileHash(Globa::areaDevDbPath);
        vtest::LogRecorder log(false);

        const QList<QVariantList> results = runImport(database);
        if (refusal.isEmpty()) {
            QCOMPARE(results, result(0, QStringLiteral("Import finished!")));
            if (column != QLatin1String("name"))
                QCOMPARE(vtest::sqlite3(Globa::areaDevDbPath,
                                        QStringLiteral("SELECT hex(%1) FROM Devices WHERE id = 3;").arg(column))
                             .out.trimmed(),
                         bytes.toHex().toUpper());
            else if (table == QLatin1String("Devices"))
                QCOMPARE(Globa::getDev(3)->name.get(), QString::fromUtf8(bytes));
            else
                QVERIFY(areaRows().contains(QStringLiteral("7|1|") + QString::fromUtf8(bytes)));
            return;
        }
        QCOMPARE(results, result(1, kRefused + QLatin1Char('\n') + refusal));
        QCOMPARE(log.matching(QStringLiteral("device import refused")),
                 QStringList{QStringLiteral("device import refused %1: ").arg(database) + refusal.at(0).toLower()
                             + refusal.mid(1)});
        QCOMPARE(vtest::fileHash(Globa::areaDevDbPath), hash);
        QCOMPARE(devtest::tableAndMapDiffer(), QString());
    }

    // A file whose texts are stored as UTF-16 is read as SQLite reads it.
    void utf16DatabaseTaken()
    {
        QCOMPARE(runImport(file(QStringLiteral("utf16.db"))), result(0, QStringLiteral("Import finished!")));
        QVERIFY(tree->loadFromSQL());
        QCOMPARE(storedDevices(),
                 (QStringList{"172.16.0.3|it's three|0106|4|Ostrel",
                              "10.0.0.5|Ünïcødé ✓ \U0001F600|0108|1|Ostrel.Hall 'B'"}));
    }

    // Every row left out or moved is logged, one line per reason with its count and first row; the box
    // counts the rows not taken and says where to read why.
    void rowsLeftOut()
    {
        vtest::LogRecorder log(false);
        vtest::BoxRecorder recorder(vtest::BoxRecorder::DefaultButton);
        const QString path = file(QStringLiteral("left_out.xlsx"));
        QCOMPARE(runImport(path), result(0, QStringLiteral("Total import 2 device!") + notTaken(5)));
        QCOMPARE(storedDevices(), (QStringList{"10.30.0.1|taken|0108|1|Ostrel", "10.30.0.3|moved|0108|1|Ostrel"}));
        const QString prefix = QStringLiteral("device import of %1: ").arg(path);
        QCOMPARE(log.matching(prefix),
                 (QStringList{prefix + "2 rows refused for their addresses (first row 3)",
                              prefix
                                  + "1 rows refused for their names (first row 4: name holds the direction "
                                    "control U+202E)",
                              prefix + "2 rows not read, below the end of the list at row 7 (first row 8)",
                              prefix
                                  + "1 rows put in the root area, their area refused (first row 6: area name "
                                    "\"Bad-Part\" not taken by the area name rule)"}));
        QCOMPARE(recorder.texts(), QStringList());
    }

    // 100 000 rows: the limit takes 1000 devices and the rest are told, in the box and in one log line.
    void hundredThousandRows()
    {
        vtest::LogRecorder log(false);
        const QString path = file(QStringLiteral("rows100k.xlsx"));
        QCOMPARE(runImport(path), result(0, QStringLiteral("Total import 1000 device!") + notTaken(99000)));
        QCOMPARE(Globa::devCount(), 1000);
        QCOMPARE(devtest::tableAndMapDiffer(), QString());
        QCOMPARE(log.matching(QStringLiteral("device import of")),
                 QStringList{QStringLiteral("device import of %1: 99000 rows over the limit of 1000 devices (first "
                                            "row 1002)")
                                 .arg(path)});
    }

    // Every name of the table, as a device and as an area name, through a workbook row and a device
    // database: taken whole, or refused as the name dialogs refuse it.
    void nameRuleThroughImport_data() { vtest::addNameRows(); }
    void nameRuleThroughImport()
    {
        QFETCH(QString, name);
        QFETCH(bool, taken);
        vtest::LogRecorder log(false);
        const QString workbook = vtest::tempRoot() + QStringLiteral("/names.xlsx");
        QVERIFY(devtest::writeDeviceWorkbook(
            workbook,
            {{"10.20.0.1", name, "UPS-MIB", "", 1}, {"10.20.0.2", "in the area", "UPS-MIB", "Ostrel." + name, 1}}));
        QCOMPARE(runImport(workbook),
                 result(0,
                        taken ? QStringLiteral("Total import 2 device!")
                              : QStringLiteral("Total import 1 device!") + notTaken(1)));
        if (taken) {
            QCOMPARE(
                storedDevices(),
                (QStringList{"10.20.0.1|" + name + "|0108|1|Ostrel", "10.20.0.2|in the area|0108|1|Ostrel." + name}));
            QCOMPARE(log.matching(QStringLiteral("device import of")), QStringList());
        } else {
            QCOMPARE(storedDevices(), QStringList{"10.20.0.2|in the area|0108|1|Ostrel"});
            QCOMPARE(log.matching(QStringLiteral("rows refused for their names (first row 2: name ")).size(), 1);
            QCOMPARE(log.matching(QStringLiteral("rows put in the root area, their area refused (first row 3: area "
                                                 "name "))
                         .size(),
                     1);
        }

        const QString database = vtest::tempRoot() + QStringLiteral("/names.db");
        QFile::remove(database);
        QVERIFY(QFile::copy(file(QStringLiteral("good.db")), database));
        QVERIFY(vtest::withDatabase(database, [&name](QSqlDatabase &db) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("UPDATE Devices SET name = ? WHERE id = 3"));
            q.addBindValue(name);
            q.exec();
        }));
        const QList<QVariantList> results = runImport(database);
        if (taken) {
            QCOMPARE(results, result(0, QStringLiteral("Import finished!")));
            QCOMPARE(Globa::getDev(3)->name.get(), name);
        } else {
            QCOMPARE(results.size(), 1);
            QVERIFY2(results.first().last().toString().startsWith(kRefused + QStringLiteral("\nDevice 3: name ")),
                     qPrintable(results.first().last().toString()));
            QVERIFY(!Globa::getDevByIp(QStringLiteral("172.16.0.3")));
        }
    }

    // The operator deletes an area from the tree while a workbook import fills it, the import held at an
    // exact step. An area that holds a device or an area the import stored stays, also before the tree
    // shows what is in it; an area deleted before its first device sends the devices to the root area,
    // and the box says so. No device is left under an area the tree does not show.
    void areaDeletedWhileTheImportFillsIt_data()
    {
        QTest::addColumn<QString>("area");
        QTest::addColumn<QStringList>("points");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        const QString refused = QStringLiteral("Warning|Please make sure this area is empty.");
        QTest::newRow("deleted before its first device")
            << "Ostrel.Floor1" << QStringList{"area:Floor1"} << QString()
            << "\n3 devices put in the root area: their area was deleted during the import."
            << "Ostrel";
        QTest::newRow("holding a device the tree does not show yet")
            << "Ostrel.Floor1" << QStringList{"area:Floor1", "device:10.40.0.1"} << refused << QString()
            << "Ostrel.Floor1";
        QTest::newRow("holding an area the tree does not show yet")
            << "Ostrel.Floor1.Room2" << QStringList{"area:Floor1", "area:Room2"} << refused << QString()
            << "Ostrel.Floor1.Room2";
    }
    void areaDeletedWhileTheImportFillsIt()
    {
        QFETCH(QString, area);
        QFETCH(QStringList, points);
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, stored);
        const QString path = vtest::tempRoot() + QStringLiteral("/filling.xlsx");
        QVERIFY(devtest::writeDeviceWorkbook(path,
                                             {{"10.40.0.1", "one", "UPS-MIB", area, 1},
                                              {"10.40.0.2", "two", "UPS-MIB", area, 1},
                                              {"10.40.0.3", "three", "UPS-MIB", area, 1}}));
        vtest::LogRecorder log(false);
        vtest::BoxRecorder boxes(vtest::BoxRecorder::DefaultButton);
        QSignalSpy spy(importer.get(), &ImportDeviceThread::toNoticeImportResult);
        ImportGate gate(points);
        importer->setFilePath(path);
        importer->start();

        // Held where it made Floor1: the tree shows the area, and the import goes on to the last point.
        QVERIFY(gate.held());
        QCoreApplication::processEvents();
        QTreeWidgetItem *floor = tree->getAreaByFullName(QStringLiteral("Ostrel.Floor1"));
        QVERIFY(floor);
        for (int i = 1; i < points.size(); ++i) {
            gate.goOn();
            QVERIFY(gate.held());
        }
        // The operator's delete, with the tree as far as it got.
        QCOMPARE(floor->childCount(), 0);
        tree->tree()->setCurrentItem(floor);
        tree->onMenuTriggered(tree->findChild<QAction *>(QStringLiteral("deleteAreaAction")));
        QCOMPARE(boxes.texts().join(QLatin1Char(';')), box);
        gate.goOn();
        QVERIFY(importer->wait(60000));
        QCoreApplication::processEvents();

        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0), (QVariantList{0, QStringLiteral("Total import 3 device!") + text}));
        QCOMPARE(devicesWithoutArea(), 0);
        QCOMPARE(storedDevices(),
                 (QStringList{"10.40.0.1|one|0108|1|" + stored, "10.40.0.2|two|0108|1|" + stored,
                              "10.40.0.3|three|0108|1|" + stored}));
        QCOMPARE(devtest::tableAndMapDiffer(), QString());
        QCOMPARE(log.matching(QStringLiteral("their area deleted during the import")).size(), text.isEmpty() ? 0 : 1);
        // What the window does with the result: every device has its item in the tree.
        QVERIFY(tree->loadFromSQL());
        tree->loadDevToArea();
        int items = 0;
        for (QTreeWidgetItemIterator it(tree->tree()); *it; ++it)
            items += (*it)->text(1) == QLatin1String("Dev");
        QCOMPARE(items, 3);
    }

    // Another program holds the device database while a workbook's first row names a new area: that row
    // cannot make the area, but once the database is free the later rows of the path make it and go in,
    // and the box counts the rows put elsewhere.
    void newAreaTriedAgainAfterABusyDatabase()
    {
        const QString path = vtest::tempRoot() + QStringLiteral("/busy_area.xlsx");
        QVERIFY(devtest::writeDeviceWorkbook(path,
                                             {{"10.41.0.1", "one", "UPS-MIB", "Ostrel.Floor2", 1},
                                              {"10.41.0.2", "two", "UPS-MIB", "Ostrel.Floor2", 1},
                                              {"10.41.0.3", "three", "UPS-MIB", "Ostrel.Floor2", 1}}));
        vtest::LogRecorder log(false);
        vtest::DatabaseHold hold(Globa::areaDevDbPath, vtest::DatabaseHold::Writing);
        QVERIFY(hold.held());
        QSignalSpy spy(importer.get(), &ImportDeviceThread::toNoticeImportResult);
        importer->setFilePath(path);
        importer->start();
        // The first area insert gives up after its 5 s busy wait; the second program ends its write
        // before the rows after it.
        QTest::qWait(7500);
        hold.release();
        QVERIFY(importer->wait(60000));
        QCoreApplication::processEvents();

        const QStringList stored = storedDevices();
        // Row 2 gave up the area; whether its device went into the root area or waited too long
        // depends on the moment the lock ended.
        const bool firstIn = !stored.isEmpty() && stored.at(0).startsWith(QLatin1String("10.41.0.1|"));
        const QStringList later{"10.41.0.2|two|0108|1|Ostrel.Floor2", "10.41.0.3|three|0108|1|Ostrel.Floor2"};
        QCOMPARE(stored, firstIn ? QStringList{"10.41.0.1|one|0108|1|Ostrel"} + later : later);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0),
                 (QVariantList{0,
                               firstIn ? QStringLiteral("Total import 3 device!\n1 devices put in the root area: "
                                                        "their area could not be made.")
                                       : QStringLiteral("Total import 2 device!") + notTaken(1)}));
        QCOMPARE(log.matching(QStringLiteral("the area could not be made: another program holds the device database"))
                     .size(),
                 firstIn ? 1 : 0);
        QCOMPARE(devtest::tableAndMapDiffer(), QString());
    }

    // A device database whose devices stand in areas the tree would not show (no such area, a parent
    // chain that ends nowhere or goes round) brings them into the root area, and the box says so; the
    // devices of shown areas stay where they are.
    void databaseDevicesWithoutShownArea()
    {
        vtest::LogRecorder log(false);
        const QString path = file(QStringLiteral("areas_not_shown.db"));
        QCOMPARE(runImport(path),
                 result(0,
                        QStringLiteral("Import finished!\n3 devices put in the root area: the file holds no area the "
                                       "tree can show for them.")));
        QVERIFY(tree->loadFromSQL());
        QCOMPARE(storedDevices(),
                 (QStringList{"172.16.5.1|in hall|0108|1|Ostrel.Hall", "172.16.5.2|no area|0108|1|Ostrel",
                              "172.16.5.3|orphan area|0108|1|Ostrel", "172.16.5.4|cycle|0108|1|Ostrel"}));
        QCOMPARE(devicesWithoutArea(), 0);
        QCOMPARE(log.matching(QStringLiteral("device import of")),
                 QStringList{QStringLiteral("device import of %1: 3 devices put in the root area, their area not "
                                            "shown (first device 2)")
                                 .arg(path)});
    }

    // A full list (1000 devices) still takes the rows of addresses it holds: they change their devices
    // and count, and only a row that would add a device is over the limit.
    void fullListTakesItsOwnAddresses()
    {
        QVERIFY(vtest::withDatabase(Globa::areaDevDbPath, [](QSqlDatabase &db) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("BEGIN"));
            q.prepare(QStringLiteral("INSERT INTO Devices(aid,px,py,ip,name,loca,admin,mibCode,batNum) "
                                     "VALUES(1,0,0,?,?,'','','0108',1)"));
            for (int i = 0; i < DeviceStore::MaxDevices; ++i) {
                q.addBindValue(QStringLiteral("10.50.%1.%2").arg(i / 200).arg(i % 200 + 1));
                q.addBindValue(QStringLiteral("listed %1").arg(i));
                q.exec();
            }
            q.exec(QStringLiteral("COMMIT"));
        }));
        manager->loadDevices();
        QCOMPARE(Globa::devCount(), DeviceStore::MaxDevices);
        vtest::LogRecorder log(false);
        const QString path = vtest::tempRoot() + QStringLiteral("/full.xlsx");
        QVERIFY(devtest::writeDeviceWorkbook(path,
                                             {{"10.50.0.1", "first renamed", "UPS-MIB", "Ostrel.Floor1", 1},
                                              {"10.60.0.1", "one too many", "UPS-MIB", "Ostrel.Floor2", 1},
                                              {"10.50.4.200", "last renamed", "HF UPS", "", 3}}));
        QCOMPARE(runImport(path), result(0, QStringLiteral("Total import 2 device!") + notTaken(1)));
        QCOMPARE(Globa::devCount(), DeviceStore::MaxDevices);
        QVERIFY(!Globa::getDevByIp(QStringLiteral("10.60.0.1")));
        const QStringList devices = storedDevices();
        QCOMPARE(devices.first(), QStringLiteral("10.50.0.1|first renamed|0108|1|Ostrel.Floor1"));
        QCOMPARE(devices.last(), QStringLiteral("10.50.4.200|last renamed|0111|3|Ostrel"));
        QCOMPARE(devices.at(1), QStringLiteral("10.50.0.2|listed 1|0108|1|Ostrel"));
        // The row over the limit made no area.
        QCOMPARE(areaRows(), (QStringList{"1|0|Ostrel", "2|1|Floor1"}));
        QCOMPARE(devtest::tableAndMapDiffer(), QString());
        QCOMPARE(
            log.matching(QStringLiteral("device import of")),
            QStringList{
                QStringLiteral("device import of %1: 1 rows over the limit of 1000 devices (first row 3)").arg(path)});
    }

    // Stopping a database import before the swap leaves the current file as it was; stopping a workbook
    // import ends it before the next row. Neither reports, and table and map stay in step.
    // Every road that takes an address, with a listed UPS at 127.0.98.8: another spelling of it is that
    // device (its record, live state and standing alarms carried), every address is stored, matched and
    // polled in plain decimal, and the log tells each rewrite. "{file}" stands for the imported file.
    void oneAddressWhateverItsSpelling_data()
    {
        QTest::addColumn<int>("road");
        QTest::addColumn<QStringList>("given");
        QTest::addColumn<QStringList>("stored"); // "id|ip" in id order
        QTest::addColumn<QStringList>("logged");
        QTest::addColumn<QStringList>("boxes");
        const QStringList none;
        const QString taken = QStringLiteral("address \"%1\" taken as %2");
        QTest::newRow("Add Device") << int(AddDialog) << QStringList{"127.0.98.08"} << QStringList{"1|127.0.98.8"}
                                    << QStringList{"Device Info: " + taken.arg("127.0.98.08", "127.0.98.8")}
                                    << QStringList{"Vardello|Device exist!"};
        QTest::newRow("Add Device, a new address")
            << int(AddDialog) << QStringList{"127.0.98.09"} << QStringList{"1|127.0.98.8", "2|127.0.98.9"}
            << QStringList{"Device Info: " + taken.arg("127.0.98.09", "127.0.98.9")} << none;
        QTest::newRow("range add") << int(RangeDialog) << QStringList{"127.0.98.07"}
                                   << QStringList{"1|127.0.98.8", "2|127.0.98.7", "3|127.0.98.9"}
                                   << QStringList{"Device Info: " + taken.arg("127.0.98.07", "127.0.98.7")}
                                   << QStringList{"Adding Devices|Added Devices: 2 successful, 1 existed"};
        QTest::newRow("search queue") << int(SearchQueue) << QStringList{"127.0.98.08", "127.0.98.09"}
                                      << QStringList{"1|127.0.98.8", "2|127.0.98.9"}
                                      << QStringList{"add device: " + taken.arg("127.0.98.08", "127.0.98.8"),
                                                     "add device: " + taken.arg("127.0.98.09", "127.0.98.9")}
                                      << none;
        QTest::newRow("workbook")
            << int(Workbook) << QStringList{"127.0.98.08", "127.0.98.09"} << QStringList{"1|127.0.98.8", "2|127.0.98.9"}
            << QStringList{"device import of {file}: 2 addresses taken in their plain form (first "
                           "row 2: \"127.0.98.08\" as 127.0.98.8)"}
            << none;
        QTest::newRow("device database under new ids")
            << int(Database) << QStringList{"127.0.98.08", "127.0.98.09"} << QStringList{"7|127.0.98.8", "8|127.0.98.9"}
            << QStringList{"device import of {file}: 2 addresses taken in their plain form (first device 7: "
                           "\"127.0.98.08\" as 127.0.98.8)"}
            << none;
        QTest::newRow("device database with both spellings")
            << int(Database) << QStringList{"127.0.98.8", "127.0.98.08"} << QStringList{"1|127.0.98.8"}
            << QStringList{"device import refused {file}: device 8: address 127.0.98.8 twice"} << none;
        QTest::newRow("list stored by an older build")
            << int(StoredList) << QStringList{"127.0.98.08", "127.0.98.09"}
            << QStringList{"1|127.0.98.8", "3|127.0.98.9"}
            << QStringList{"device list: device 2 at \"127.0.98.08\" removed, device 1 holds 127.0.98.8",
                           "device list: device 3 address \"127.0.98.09\" stored as 127.0.98.9"}
            << none;
    }
    void oneAddressWhateverItsSpelling()
    {
        QFETCH(int, road);
        QFETCH(QStringList, given);
        QFETCH(QStringList, stored);
        QFETCH(QStringList, logged);
        QFETCH(QStringList, boxes);
        const QString listed = QStringLiteral("127.0.98.8");
        QCOMPARE(manager->addDeviceRecord(listed, "listed", "1", "0108", 1), 0);
        const std::shared_ptr<_UPS> record = Globa::getDevByIp(listed);
        QVERIFY(record);
        vtest::LogRecorder log(false);
        vtest::BoxRecorder recorder(vtest::BoxRecorder::DefaultButton);
        QString path;
        switch (road) {
        case AddDialog:
        case RangeDialog:
            vtest::onNextModal<DeviceInfoDialog>([&given, road](DeviceInfoDialog *d) {
                vtest::child<QLineEdit>(d, "le_ip")->setText(given.first());
                vtest::child<QLineEdit>(d, "le_name")->setText(QStringLiteral("typed"));
                vtest::child<QSpinBox>(d, "sb_add")->setValue(road == RangeDialog ? 3 : 1);
                vtest::child<QPushButton>(d, "pbn_ok")->click();
            });
            manager->AddDev(1);
            break;
        case SearchQueue:
            for (const QString &ip : given)
                manager->enqueueDevice(ip);
            QTRY_VERIFY(!Globa::batchAdding);
            break;
        case Workbook:
            path = vtest::tempRoot() + QStringLiteral("/spellings.xlsx");
            QVERIFY(devtest::writeDeviceWorkbook(
                path, {{given.at(0), "a", "UPS-MIB", "", 1}, {given.at(1), "b", "UPS-MIB", "", 1}}));
            QCOMPARE(runImport(path).size(), 1);
            break;
        case Database: {
            path = vtest::tempRoot() + QStringLiteral("/spellings.db");
            QFile::remove(path);
            Globa::runScript(path, Globa::areaDeviceSchema());
            MyDatabase db(path);
            for (int i = 0; i < given.size(); ++i)
                QCOMPARE(db.exeSQL(QStringLiteral("INSERT INTO Devices(id,aid,px,py,ip,name,loca,admin,mibCode,batNum) "
                                                  "VALUES(?,1,0,0,?,'n','','','0108',1)"),
                                   {7 + i, given.at(i)}),
                         1);
            db.close();
            QCOMPARE(runImport(path).size(), 1);
            break;
        }
        case StoredList: {
            MyDatabase db(Globa::areaDevDbPath);
            for (int i = 0; i < given.size(); ++i)
                QCOMPARE(db.exeSQL(QStringLiteral("INSERT INTO Devices(id,aid,px,py,ip,name,loca,admin,mibCode,batNum) "
                                                  "VALUES(?,1,0,0,?,'n','','','0108',1)"),
                                   {2 + i, given.at(i)}),
                         1);
            db.close();
            manager->loadDevices();
            break;
        }
        }

        QStringList rows;
        for (const QStringList &row :
             queryRows(Globa::areaDevDbPath, QStringLiteral("SELECT id,ip FROM Devices ORDER BY id")))
            rows << row.join(QLatin1Char('|'));
        QCOMPARE(rows, stored);
        QCOMPARE(devtest::tableAndMapDiffer(), QString());
        QCOMPARE(Globa::getDevByIp(listed).get(), record.get());
        for (const QString &line : logged)
            QCOMPARE(log.matching(QString(line).replace(QLatin1String("{file}"), path)).size(), 1);
        QCOMPARE(recorder.texts(), boxes);
    }

    void stopDuringImport()
    {
        QCOMPARE(manager->addDeviceRecord("10.13.0.1", "kept", "1", "0108", 1), 0);
        const QByteArray hash = vtest::fileHash(Globa::areaDevDbPath);
        QSignalSpy spy(importer.get(), &ImportDeviceThread::toNoticeImportResult);

        importer->setFilePath(file(QStringLiteral("big.db")));
        importer->start();
        importer->stop();
        QVERIFY(importer->isFinished());
        QCoreApplication::processEvents();
        QCOMPARE(spy.count(), 0);
        QCOMPARE(vtest::fileHash(Globa::areaDevDbPath), hash);
        QCOMPARE(leftovers(), QStringList());
        QCOMPARE(devtest::tableAndMapDiffer(), QString());

        importer->setFilePath(file(QStringLiteral("rows10k.xlsx")));
        importer->start();
        QTRY_VERIFY_WITH_TIMEOUT(Globa::devCount() >= 20, 60000);
        importer->stop();
        QCoreApplication::processEvents();
        QCOMPARE(spy.count(), 0);
        QVERIFY(Globa::devCount() < 1000);
        QCOMPARE(devtest::tableAndMapDiffer(), QString());

        // After a stop a new start without a new file ends at once.
        importer->start();
        QVERIFY(importer->wait(10000));
        QCoreApplication::processEvents();
        QCOMPARE(spy.count(), 0);
    }
};

VARDELLO_TEST_MAIN(TestImportDevice)
#include "tst_importdevice.moc"
