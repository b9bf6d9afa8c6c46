// The main window's settings export and import and device-list export as an operator meets them: file
// dialogs, suffixes, the question about a file the dialog never asked about, the messages, the quit after
// an import, and the landed device import reading the exports back into a fresh data folder.

#include "areaworld.h"
#include "core/state/common.h"
#include "core/state/globa.h"
#include "core/state/transfer.h"
#include "devices/devicelist/deviceinfodialog.h"
#include "devices/devicelist/devicemanager.h"
#include "devices/devicelist/devicestore.h"
#include "devices/devicelist/importdevicethread.h"
#include "devmgr_fixture.h"
#include "dialogs/systemsettingdialog.h"
#include "logbrowsertest.h"
#include "logrecorder.h"
#include "mainwindow/areamanagewidget.h"
#include "mainwindow/areashowform.h"
#include "mainwindow/iconshowform.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/qcustlabel.h"
#include "nametable.h"
#include "panels/showform.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QtTest>

namespace {

// Expected entries of BoxRecorder::texts(), which gives a message box as its title and its text
// joined by a bar.
const QString kFinished = QStringLiteral("Vardello|Export finished!");
const QString kFailed = QStringLiteral("Warning|Export failed!");

// Gives a path in an exports folder under the temporary root and creates that folder on the way.
// The exports go here because a target in the data folder is refused. The tests remove or
// overwrite a target before they use it, since a file left by an earlier row would bring up the
// replace question.
QString outside(const QString &name)
{
    const QString dir = vtest::tempRoot() + QStringLiteral("/exports");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

// Arms the answer for the next file dialog. It must be called before the slot that opens the
// dialog, because that slot does not return until the dialog is closed. One call answers one
// dialog, so a test that exports twice arms it twice.
void answerFileDialog(const QString &path)
{
    vtest::onNextModal<QFileDialog>(logbrowsertest::saveAs(path, nullptr));
}

// Replaces the content of a file. A file that cannot be opened ends the whole run through qFatal,
// as the checks after it would mean nothing. The QFile closes when the function returns, so the
// bytes are on disk before the caller goes on.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    f.write(content);
}

void runSql(const QString &db, const QStringList &statements)
{
    vtest::withDatabase(db, [&statements](QSqlDatabase &d) {
        for (const QString &s : statements)
            QSqlQuery(d).exec(s);
    });
}

// A device list over a renamed root: areas two levels deep, three devices of three codes.
void sourceDevices(const QString &rootName)
{
    // Area 3 lies in area 2 and area 2 in the root, so "UPS two" belongs to root.Floor1.Room2 and
    // tests a path of three names. The name "=cmd|x" starts like a spreadsheet formula and has to
    // come back from a workbook as plain text.
    runSql(Globa::areaDevDbPath,
           {QStringLiteral("UPDATE Areas SET name='%1' WHERE id=1").arg(rootName),
            "INSERT INTO Areas(id,pid,name,map,px,py) VALUES(2,1,'Floor1','',0,0)",
            "INSERT INTO Areas(id,pid,name,map,px,py) VALUES(3,2,'Room2','',0,0)",
            "INSERT INTO Devices(ip,name,aid,mibCode,batNum) VALUES('192.168.1.10','UPS one',1,'0108',1)",
            "INSERT INTO Devices(ip,name,aid,mibCode,batNum) VALUES('192.168.1.11','UPS two',3,'0106',4)",
            "INSERT INTO Devices(ip,name,aid,mibCode,batNum) VALUES('192.168.1.12','=cmd|x',2,'0107',6)"});
}

// Every device as "ip|name|mibCode|batNum|full area name", by IP.
QStringList storedDevices()
{
    QMap<int, QString> paths;
    const auto areas = vtest::queryRows(Globa::areaDevDbPath, QStringLiteral("SELECT id,pid,name FROM Areas"));
    QMap<int, QPair<int, QString>> byId;
    for (const QStringList &a : areas)
        byId.insert(a.at(0).toInt(), {a.at(1).toInt(), a.at(2)});
    QStringList result;
    for (const QStringList &row : vtest::queryRows(
             Globa::areaDevDbPath, QStringLiteral("SELECT ip,name,mibCode,batNum,aid FROM Devices ORDER BY ip"))) {
        QStringList names;
        // Climbs from the device's area to its parent until an id is not in the table, putting
        // each name in front: Room2, then Floor1.Room2, then HQ.Floor1.Room2. The limit of 20
        // names ends the walk if the parents form a loop.
        for (int id = row.at(4).toInt(); byId.contains(id) && names.size() < 20; id = byId.value(id).first)
            names.prepend(byId.value(id).second);
        result << (row.mid(0, 4) + QStringList{names.join(QLatin1Char('.'))}).join(QLatin1Char('|'));
    }
    return result;
}

} // namespace

// Each test that drives the window starts from fresh(), builds the window after its data is in
// place, arms the dialog answers and then calls the window's slots directly. The settings, the
// selection and the device list are static members of Globa, so they outlast a window and a test;
// fresh() and cleanup() keep one test from leaking into the next.
class TestTransferWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<Globa> globa;

    // The user's name, power and authority are set before the window is constructed, so the
    // constructor already sees a signed-in user. The events it posted are handled before the
    // window is handed to the test.
    static std::unique_ptr<MainWindow> makeWindow()
    {
        Globa::curUserName = QStringLiteral("alice");
        Globa::curUserPower = 3;
        Globa::curUserAuthority = Globa::authorityNames.value(3);
        auto w = std::make_unique<MainWindow>();
        QCoreApplication::processEvents();
        return w;
    }

    // Starts a data folder anew and brings the state in memory in line with it. The import flag,
    // the selection and the view mode are reset before SaveGlobaToFile(), so the file is written
    // from a known state and not from what the last test left.
    static void fresh()
    {
        devtest::freshData();
        Globa::settingsImported = false;
        Globa::initSelection();
        Globa::viewMode = 0;
        Globa::SaveGlobaToFile();
        // As the first start leaves it: the settings file carries its version.
        Globa::upgradeDatabase();
    }

    // Runs one import with the landed import thread against a tree of a fresh data folder.
    static int importInto(const QString &path)
    {
        // Returns the code of the first import result, or -1 if the thread ended without reporting
        // one; the callers expect 0. The importer is declared after the manager and the tree, so
        // it is destroyed before them.
        DeviceManager manager;
        areaManageWidget tree;
        QObject::connect(&manager, &DeviceManager::signalUpdateTree, &tree, &areaManageWidget::UpdateTree,
                         Qt::QueuedConnection);
        ImportDeviceThread importer;
        QSignalSpy spy(&importer, &ImportDeviceThread::toNoticeImportResult);
        importer.setFilePath(path);
        importer.start(QThread::InheritPriority);
        // The tree update is a queued connection and needs this thread's event loop. A plain
        // wait() would hold it up, so the wait is cut into 10 ms slices with events handled in
        // between.
        while (!importer.wait(10))
            QCoreApplication::processEvents();
        // Handles what was posted between the last slice and the end of the thread, before the
        // result is read.
        QCoreApplication::processEvents();
        const int code = spy.isEmpty() ? -1 : spy.first().at(0).toInt();
        importer.stop();
        return code;
    }

private slots:
    void initTestCase()
    {
        Q_INIT_RESOURCE(vardello);
        Globa::initPaths();
        globa = std::make_unique<Globa>();
    }

    // Qt Test runs this after every test function and data row, also after one that failed. An
    // import flag set by a test that stopped halfway therefore does not reach the next one.
    void cleanup()
    {
        Globa::settingsImported = false;
        Globa::clearDevs();
        Globa::clearAreas();
    }

    void exportSettingsAsksAboutAnAppendedName()
    {
        fresh();
        auto w = makeWindow();
        const QString chosen = outside(QStringLiteral("console"));
        const QString target = chosen + QStringLiteral(".ovcx");
        // With the target gone, the first export has nothing to ask about. The single "finished"
        // box below proves that, as a question would be a second entry.
        QFile::remove(target);
        vtest::BoxRecorder boxes(QMessageBox::No);
        vtest::LogRecorder log;
        answerFileDialog(chosen);
        w->ExpSetting();
        QCOMPARE(boxes.texts(), QStringList{kFinished});
        QVERIFY(log.contains(QStringLiteral("Export setting finished")));
        QVERIFY(QFileInfo(target).isFile());

        // The same name again: the dialog asked about "console", not "console.ovcx".
        writeFile(target, "older export");
        boxes.clear();
        answerFileDialog(chosen);
        w->ExpSetting();
        // The question is the one box shown: after the answer No there is neither a success nor a
        // failure message, because the export was given up and did not fail.
        QCOMPARE(boxes.texts(),
                 QStringList{QStringLiteral("Vardello|console.ovcx already exists.\nDo you want to replace it?")});
        // No is the default button, so pressing Enter without reading keeps the older file.
        QCOMPARE(boxes.boxes().first().defaultButton, int(QMessageBox::No));
        QCOMPARE(vtest::readFile(target), QByteArray("older export"));
        boxes.clear();
        boxes.setAnswer(QMessageBox::Yes);
        answerFileDialog(chosen);
        w->ExpSetting();
        // After Yes the list holds the question first and the result second, hence last().
        QCOMPARE(boxes.texts().last(), kFinished);
        // "PK" opens a zip archive, so the text "older export" has really been replaced.
        QVERIFY(vtest::readFile(target).startsWith("PK"));

        // Another suffix is kept; a target in the data folder is refused.
        boxes.clear();
        answerFileDialog(outside(QStringLiteral("console.bak")));
        w->ExpSetting();
        QVERIFY(QFileInfo(outside(QStringLiteral("console.bak"))).isFile());
        const QByteArray param = vtest::readFile(Globa::paramPath);
        answerFileDialog(Globa::paramPath);
        w->ExpSetting();
        // The first entry belongs to console.bak, the second to the attempt to export over the
        // settings file. The content read beforehand shows that the refused export did not touch
        // that file.
        QCOMPARE(boxes.texts(), (QStringList{kFinished, kFailed}));
        QCOMPARE(vtest::readFile(Globa::paramPath), param);
    }

    void importSettingsAndQuit()
    {
        // Settings of another installation.
        fresh();
        // The value 17 marks the settings that are carried over and 5, further down, those of the
        // receiving side. Without that difference the comparison after the import could pass
        // although nothing was imported.
        Globa::sysParam.sys2 = 17;
        Globa::SaveGlobaToFile();
        const QString carried = outside(QStringLiteral("other.ovcx"));
        QFile::remove(carried);
        QCOMPARE(transfer::exportSettings(carried), 0);
        const QByteArray imported = vtest::readFile(Globa::paramPath);

        fresh();
        Globa::sysParam.sys2 = 5;
        Globa::SaveGlobaToFile();
        auto w = makeWindow();
        vtest::BoxRecorder boxes(QMessageBox::Yes);
        // The suffix is compared as written; a damaged file is refused.
        const QString capitals = outside(QStringLiteral("other.OVCX"));
        QFile::remove(capitals);
        QVERIFY(QFile::copy(carried, capitals));
        answerFileDialog(capitals);
        w->ImpSetting();
        const QString damaged = outside(QStringLiteral("damaged.ovcx"));
        // The first 40 bytes keep the start of the archive but lose the directory that a zip file
        // holds at its end. The suffix is right, so this file gets past the suffix check and fails
        // on its content, which brings the other message.
        writeFile(damaged, vtest::readFile(carried).left(40));
        answerFileDialog(damaged);
        w->ImpSetting();
        answerFileDialog(carried);
        w->ImpSetting();
        // One message for each attempt, in order: capital suffix, damaged file, good file. The
        // good file comes last to show that the two refusals do not get in the way of a later
        // import.
        QCOMPARE(boxes.texts(), (QStringList{"Warning|Please select right file",
                                             "Warning|Import failed, please select right file",
                                             "Vardello|Import successed, please restart the program."}));
        QCOMPARE(vtest::readFile(Globa::paramPath), imported);

        // The quit leaves the imported file for the next start.
        vtest::LogRecorder log;
        QVERIFY(w->close());
        QVERIFY(log.contains(QStringLiteral("user quit")));
        // Closing the window must not write settings over the imported file; a save at this point
        // would lose the import before the next start could read it. The comparison is made byte
        // for byte.
        QCOMPARE(vtest::readFile(Globa::paramPath), imported);
    }

    void settingsDialogAfterAnImportSaves()
    {
        fresh();
        const QString carried = outside(QStringLiteral("mine.ovcx"));
        QFile::remove(carried);
        QCOMPARE(transfer::exportSettings(carried), 0);
        auto w = makeWindow();
        vtest::BoxRecorder boxes(QMessageBox::Yes);
        answerFileDialog(carried);
        w->ImpSetting();
        // The import has raised the flag that protects the file at the quit. Confirming the
        // settings dialog afterwards is a deliberate save, so it has to write the file and lower
        // the flag again.
        QVERIFY(Globa::settingsImported);
        Globa::sysParam.sys2 = 44;
        // Set up before SystemSetting() is called, since that call blocks in the dialog until the
        // handler has clicked OK.
        vtest::onNextModal<SystemSettingDialog>(
            [](SystemSettingDialog *d) { vtest::child<QAbstractButton>(d, "pbn_ok")->click(); });
        w->SystemSetting();
        QVERIFY(!Globa::settingsImported);
        // Reads the file through a new QSettings object, so 44 is the value that was saved and not
        // just the one in memory.
        QCOMPARE(QSettings(Globa::paramPath, QSettings::IniFormat).value(QStringLiteral("sys2")).toInt(), 44);
    }

    // The rows give the name chosen, the file expected and its first bytes. A name without a
    // suffix gets ".db", and exactly ".db" means a database. The other suffixes tried, "DB" in
    // capitals among them, are kept as written and give a workbook.
    void exportDevices_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("magic");
        QTest::newRow("no suffix") << "list" << "list.db" << QByteArray("SQLite format 3");
        QTest::newRow("database") << "list.db" << "list.db" << QByteArray("SQLite format 3");
        QTest::newRow("workbook") << "list.xlsx" << "list.xlsx" << QByteArray("PK");
        QTest::newRow("other suffix") << "list.txt" << "list.txt" << QByteArray("PK");
        QTest::newRow("capital DB") << "list.DB" << "list.DB" << QByteArray("PK");
    }
    void exportDevices()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QFETCH(QByteArray, magic);
        fresh();
        sourceDevices(ROOT_AREA_NAME);
        auto w = makeWindow();
        // Two rows write list.db, so the second would meet the file of the first and get a replace
        // question.
        QFile::remove(outside(written));
        vtest::BoxRecorder boxes;
        vtest::LogRecorder log;
        answerFileDialog(outside(chosen));
        w->ExpDevice();
        QCOMPARE(boxes.texts(), QStringList{kFinished});
        QVERIFY(vtest::readFile(outside(written)).startsWith(magic));
        // The log line belongs to the database export: it must be there when the magic is that of
        // SQLite and must be absent when it is "PK".
        QCOMPARE(log.contains(QStringLiteral("Export dev finished")), magic != "PK");
    }

    void failedDeviceExports()
    {
        fresh();
        sourceDevices(ROOT_AREA_NAME);
        auto w = makeWindow();
        vtest::BoxRecorder boxes;
        // Onto a folder's name (the replace question answered yes), onto the program's own database, and
        // without a source.
        QDir().mkpath(outside(QStringLiteral("afolder.db")));
        boxes.setAnswer(QMessageBox::Yes);
        answerFileDialog(outside(QStringLiteral("afolder")));
        w->ExpDevice();
        QVERIFY(QFileInfo(outside(QStringLiteral("afolder.db"))).isDir());
        // Two boxes: the question, as "afolder" became "afolder.db", which exists, and then the
        // failure. The folder itself has to survive the Yes.
        QCOMPARE(boxes.texts().size(), 2);
        QVERIFY(boxes.texts().value(0).contains(QStringLiteral("afolder.db already exists")));
        QCOMPARE(boxes.texts().value(1), kFailed);
        boxes.clear();
        const QByteArray own = vtest::readFile(Globa::areaDevDbPath);
        answerFileDialog(Globa::areaDevDbPath);
        w->ExpDevice();
        // A workbook beside the settings file is a new name and would overwrite nothing, but it
        // lies in the data folder and is refused all the same.
        answerFileDialog(Globa::paramPath + QStringLiteral(".xlsx"));
        w->ExpDevice();
        QCOMPARE(vtest::readFile(Globa::areaDevDbPath), own);
        // Takes the source away for one export. It is put back before the boxes are checked, so a
        // failed comparison does not leave the database under the other name.
        QVERIFY(QFile::rename(Globa::areaDevDbPath, Globa::areaDevDbPath + QStringLiteral(".away")));
        answerFileDialog(outside(QStringLiteral("nosource.db")));
        w->ExpDevice();
        QVERIFY(QFile::rename(Globa::areaDevDbPath + QStringLiteral(".away"), Globa::areaDevDbPath));
        QCOMPARE(boxes.texts(), (QStringList{kFailed, kFailed, kFailed}));
        // A failed export must not leave an empty or partial file that looks like a good one.
        QVERIFY(!QFileInfo::exists(outside(QStringLiteral("nosource.db"))));
    }

    void exportsImportBack_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("root");
        QTest::newRow("database") << "back.db" << ROOT_AREA_NAME;
        QTest::newRow("workbook") << "back.xlsx" << ROOT_AREA_NAME;
        QTest::newRow("database, root renamed") << "renamed.db" << "HQ";
        QTest::newRow("workbook, root renamed") << "renamed.xlsx" << "HQ";
    }
    void exportsImportBack()
    {
        QFETCH(QString, file);
        QFETCH(QString, root);
        fresh();
        sourceDevices(root);
        QStringList expected;
        {
            // The window lives in this inner block so that it is gone before fresh() replaces the
            // data folder it works on.
            auto w = makeWindow();
            // The controller empties the protocol table when it finds no plug-ins; the tests' table follows.
            QTRY_VERIFY_WITH_TIMEOUT(Globa::protocolMap.isEmpty(), 20000);
            // Leaves the event loop another 100 ms, so that work still pending from the start is
            // done before the table is filled again.
            QTest::qWait(100);
            Globa::protocolMap = devtest::protocols();
            expected = storedDevices();
            QCOMPARE(expected.size(), 3);
            vtest::BoxRecorder boxes;
            QFile::remove(outside(file));
            answerFileDialog(outside(file));
            w->ExpDevice();
            QCOMPARE(boxes.texts(), QStringList{kFinished});
        }
        // A fresh installation: a workbook names areas by the root's name, which the operator gave there too.
        fresh();
        runSql(Globa::areaDevDbPath, {QStringLiteral("UPDATE Areas SET name='%1' WHERE id=1").arg(root)});
        QCOMPARE(importInto(outside(file)), 0);
        QCOMPARE(storedDevices(), expected);
    }

    // Names typed into Add Device, in areas of the same names, come back whole through Export Device
    // and Import Device, as a database and as a workbook, and an independent reader finds them in the
    // workbook as typed. A name the dialog refuses never reaches the list.
    void typedNamesComeBack_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("database") << "names.db";
        QTest::newRow("workbook") << "names.xlsx";
    }
    void typedNamesComeBack()
    {
        QFETCH(QString, file);
        fresh();
        QStringList expected;
        QStringList typed;
        {
            auto w = makeWindow();
            QTRY_VERIFY_WITH_TIMEOUT(Globa::protocolMap.isEmpty(), 20000);
            QTest::qWait(100);
            Globa::protocolMap = devtest::protocols();
            auto *tree = w->findChild<areaManageWidget *>();
            QVERIFY(tree);
            vtest::BoxRecorder boxes;
            int n = 0;
            for (const vtest::NameCase &c : vtest::nameCases()) {
                const QString ip = QStringLiteral("10.50.0.%1").arg(++n);
                // An accepted name is used twice, for an area under the root and for the device in
                // it, so it is also tested as part of an area path. A refused name goes into the
                // root, whose id is 1.
                const QString area = c.taken ? tree->addArea(ROOT_AREA_NAME + QLatin1Char('.') + c.name) : "1";
                QVERIFY2(!area.isEmpty(), qPrintable(c.tag));
                Globa::curAreaId = area.toInt();
                boxes.clear();
                vtest::onNextModal<DeviceInfoDialog>([&](DeviceInfoDialog *d) {
                    vtest::setText(d, "le_ip", ip);
                    vtest::child<QLineEdit>(d, "le_name")->setText(c.name);
                    vtest::click(d, "pbn_ok");
                });
                w->AddDevice();
                // An accepted name brings no box and a device in the list; a refused one brings
                // exactly its refusal and no device.
                QCOMPARE(boxes.texts(),
                         c.taken ? QStringList() : QStringList{"Device Info|" + vtest::nameRefusal(c.name)});
                QCOMPARE(bool(Globa::getDevByIp(ip)), c.taken);
                if (c.taken)
                    typed << c.name;
            }
            expected = storedDevices();
            QCOMPARE(expected.size(), typed.size());
            QFile::remove(outside(file));
            answerFileDialog(outside(file));
            boxes.clear();
            w->ExpDevice();
            QCOMPARE(boxes.texts(), QStringList{kFinished});
        }
        if (file.endsWith(QLatin1String(".xlsx"))) {
            QProcess dump;
            dump.start(QStringLiteral("/usr/bin/python3"),
                       {QStringLiteral(VARDELLO_SOURCE_DIR "/tests/libs/xlsx/dump_workbook.py"), outside(file)});
            QVERIFY(dump.waitForFinished(60000));
            QCOMPARE(dump.exitCode(), 0);
            const QJsonObject cells = QJsonDocument::fromJson(dump.readAllStandardOutput())
                                          .object()
                                          .value(QStringLiteral("cells"))
                                          .toObject()
                                          .value(QStringLiteral("Device"))
                                          .toObject();
            QStringList read;
            // Data starts in row 2 and the names are in column B, so three names are read from B2
            // to B4. The text is the second element of a cell's array. A missing cell reads as an
            // empty string and makes the comparison fail.
            for (int row = 2; row < typed.size() + 2; ++row)
                read << cells.value(QStringLiteral("B%1").arg(row)).toArray().at(1).toString();
            QCOMPARE(read, typed);
        }
        fresh();
        QCOMPARE(importInto(outside(file)), 0);
        QCOMPARE(storedDevices(), expected);
    }

    // The device on show when an import ends: held at its address under another id, taken away, or
    // renamed by a workbook. The window shows the area again and the status bar names no device; the
    // device opened again from the tree is named as the import left it.
    void importLeavesNoStaleSelection_data()
    {
        // The file name also selects how the file is made in the test below. An empty "after"
        // means that the import removes the device. The space at the end belongs to the label's
        // text.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("after");
        QTest::newRow("device database, another id") << "other-id.db"
                                                     << "Selected: new 192.168.1.11 ";
        QTest::newRow("device database without it") << "without.db" << QString();
        QTest::newRow("workbook") << "renames.xlsx"
                                  << "Selected: renamed by a workbook ";
    }
    void importLeavesNoStaleSelection()
    {
        QFETCH(QString, file);
        QFETCH(QString, after);
        fresh();
        sourceDevices(ROOT_AREA_NAME);
        const QString path = outside(file);
        QFile::remove(path);
        if (file.endsWith(QLatin1String(".xlsx"))) {
            QVERIFY(devtest::writeDeviceWorkbook(path, {{"192.168.1.11", "renamed by a workbook", "", "", 1}}));
        } else {
            QVERIFY(QFile::copy(Globa::areaDevDbPath, path));
            runSql(path,
                   {file == QLatin1String("other-id.db") ? "UPDATE Devices SET id = id + 10, name = 'new '||ip"
                                                         : "DELETE FROM Devices WHERE ip = '192.168.1.11'"});
        }

        auto w = makeWindow();
        w->show();
        auto *tree = w->findChild<areaManageWidget *>();
        auto *page = w->findChild<ShowForm *>();
        auto *label = w->findChild<QLabel *>(QStringLiteral("selectedLabel"));
        QVERIFY(tree && page && label);
        const int id = Globa::getDevByIp(QStringLiteral("192.168.1.11"))->id;
        // The tree is filled through events, so the item may not be there yet when the window has
        // been built.
        QTRY_VERIFY(vtest::treeItem(tree, QStringLiteral("Dev"), id));
        tree->on_treeWidget_itemClicked(vtest::treeItem(tree, QStringLiteral("Dev"), id), 0);
        QTRY_COMPARE(label->text(), QStringLiteral("Selected: UPS two "));
        QVERIFY(page->isVisible());

        vtest::BoxRecorder boxes;
        answerFileDialog(path);
        w->ImpDevice();
        // The import goes on after ImpDevice() has returned; the message box marks its end.
        QTRY_VERIFY_WITH_TIMEOUT(!boxes.texts().isEmpty(), 60000);
        QCOMPARE(Globa::curDevId, -1);
        QTRY_COMPARE(label->text(), QString());
        QVERIFY(!page->isVisible());
        w->grab().save(vtest::shotDir(QStringLiteral("transferwindow"))
                       + QStringLiteral("/selection-after-%1.png").arg(QFileInfo(file).baseName()));

        // The device is looked up by address again, because the id taken before the import may no
        // longer be valid. Without a device there is nothing to open, and the row ends here.
        const auto device = Globa::getDevByIp(QStringLiteral("192.168.1.11"));
        QCOMPARE(bool(device), !after.isEmpty());
        if (!device)
            return;
        QTRY_VERIFY(vtest::treeItem(tree, QStringLiteral("Dev"), device->id));
        tree->on_treeWidget_itemClicked(vtest::treeItem(tree, QStringLiteral("Dev"), device->id), 0);
        QTRY_COMPARE(label->text(), after);
        QVERIFY(page->isVisible());
    }

    // A reload of the list that no longer holds the device on show, with no import result after it (a
    // database import stopped at the quit): the device is no longer selected and the area comes back.
    void reloadWithoutTheDeviceOnShow()
    {
        fresh();
        sourceDevices(ROOT_AREA_NAME);
        auto w = makeWindow();
        w->show();
        auto *tree = w->findChild<areaManageWidget *>();
        auto *page = w->findChild<ShowForm *>();
        auto *label = w->findChild<QLabel *>(QStringLiteral("selectedLabel"));
        const int id = Globa::getDevByIp(QStringLiteral("192.168.1.11"))->id;
        QTRY_VERIFY(vtest::treeItem(tree, QStringLiteral("Dev"), id));
        tree->on_treeWidget_itemClicked(vtest::treeItem(tree, QStringLiteral("Dev"), id), 0);
        QTRY_COMPARE(label->text(), QStringLiteral("Selected: UPS two "));

        // Removes the row straight from the database, so the list in memory still holds the device
        // until loadDevices() reads the table again. The reload alone has to clear the selection.
        runSql(Globa::areaDevDbPath, {"DELETE FROM Devices WHERE ip = '192.168.1.11'"});
        QVERIFY(DeviceStore::instance().loadDevices());
        QTRY_COMPARE(Globa::curDevId, -1);
        QTRY_COMPARE(label->text(), QString());
        QVERIFY(!page->isVisible());
    }

    void deviceImportReloadsTheCurrentArea()
    {
        fresh();
        sourceDevices(ROOT_AREA_NAME);
        // The file to import: Floor1 and Room2 gone, every device in the root under a new name.
        const QString file = outside(QStringLiteral("reload.db"));
        QFile::remove(file);
        QVERIFY(QFile::copy(Globa::areaDevDbPath, file));
        runSql(file, {"DELETE FROM Areas WHERE id>1", "UPDATE Devices SET aid=1, name='new '||ip"});

        auto w = makeWindow();
        auto *host = w->findChild<areaShowForm *>(QStringLiteral("areaView"));
        QVERIFY(host);
        // Puts the window in Floor1, an area that the imported file does not have. After the
        // import the current area must fall back to the root, in Globa and in the view alike.
        Globa::curAreaId = 2;
        Globa::curAreaName = QStringLiteral("Floor1");
        host->loadArea(2);
        QCOMPARE(host->currentAreaId(), 2);

        vtest::BoxRecorder boxes;
        answerFileDialog(file);
        w->ImpDevice();
        QTRY_VERIFY_WITH_TIMEOUT(!boxes.texts().isEmpty(), 60000);
        QCOMPARE(boxes.texts(), QStringList{"Vardello|Import finished!"});
        QCOMPARE(Globa::curAreaId, 1);
        QCOMPARE(Globa::curAreaName, ROOT_AREA_NAME);
        QCOMPARE(host->currentAreaId(), 1);
        // fresh() set the view mode to 0, and the test expects the icon view for it; with another
        // view the cast gives null and the check stops the test.
        auto *icons = qobject_cast<iconShowForm *>(host->currentView());
        QVERIFY(icons);
        QStringList names;
        for (QCustLabel *l : icons->iconLabels())
            if (l->type == QLatin1String("Dev"))
                names << l->name;
        // Sorted because the order of the labels is not part of what is tested. Three names in the
        // root show that the devices of the lost areas were drawn there too.
        names.sort();
        QCOMPARE(names, (QStringList{"new 192.168.1.10", "new 192.168.1.11", "new 192.168.1.12"}));
    }
};

// The moc output is included after this line because a class with Q_OBJECT is declared in this
// source file and not in a header.
VARDELLO_TEST_MAIN(TestTransferWindow)
#include "tst_transferwindow.moc"
