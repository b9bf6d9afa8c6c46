// Settings export and import and the device-list export against real files in a temporary data folder:
// foreign and damaged settings files refused with the folder left byte for byte as it was, exports that
// never destroy the file they would replace, workbooks read back with openpyxl.

#include "core/state/common.h"
#include "core/state/globa.h"
#include "core/state/transfer.h"
#include "storetest.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QSqlQuery>
#include <QtTest>

#include <unistd.h>

namespace {

// Runs both helper scripts, the one that makes the settings files and the one that dumps
// workbooks, so openpyxl must be importable from this interpreter.
const QString kPython = QStringLiteral("/usr/bin/python3");

// A failed open reports the path and returns from this helper only; the calling test goes on.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    f.write(content);
}

// Returns the script's standard output, or a text starting with "python failed: " followed by its
// error output. There is no separate error flag, so callers have to check the prefix or use the
// result in a way that fails on such text.
QString runPython(const QStringList &args)
{
    QProcess p;
    p.start(kPython, args);
    // waitForFinished is false both when the program could not start and when it runs longer than
    // two minutes. The exit status is checked as well because a crashed script would also count as
    // finished.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("python failed: ") + QString::fromLocal8Bit(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The workbook as openpyxl reads it: sheet names, cells as [type, value] by coordinate, custom widths.
QJsonObject readWorkbook(const QString &path)
{
    // The failure text of runPython is not JSON and parses to an empty object, so a broken script
    // shows up as a mismatch in the test that compares the workbook.
    const QString out = runPython({QStringLiteral(VARDELLO_SOURCE_DIR "/tests/libs/xlsx/dump_workbook.py"), path});
    return QJsonDocument::fromJson(out.toUtf8()).object();
}

// Builds a record without registering it; the caller hands it to Globa::addDev. aid is the id of
// the device's area and need not exist, which the workbook test uses on purpose.
std::shared_ptr<_UPS> device(int id, int aid, const QString &ip, const QString &name, const QString &mib, int bat)
{
    auto rec = std::make_shared<_UPS>();
    rec->id = id;
    rec->aid = aid;
    rec->ip = ip;
    rec->name = name;
    rec->mibCode = mib;
    rec->batNum = bat;
    return rec;
}

// pid is the id of the parent area. The root is added with id 1 and pid 0, and other areas hang
// below it through their pid.
void addArea(int id, int pid, const QString &name)
{
    auto a = std::make_shared<AreaRecord>();
    a->id = id;
    a->pid = pid;
    a->name = name;
    Globa::addArea(a);
}

} // namespace

// Tests that touch the data folder start with installation(), which builds a new one around a live
// Globa; files to export to or import from are placed elsewhere through outside(). Most checks
// compare hashes of the whole folder before and after a call, so an unexpected extra or changed
// file fails the test too.
class TestTransfer : public QObject
{
    Q_OBJECT

    std::unique_ptr<Globa> globa;
    // Folder of prepared settings files, filled once in initTestCase and used only as a source by
    // the tests.
    QString m_files;

    // A data folder as an installation has it: settings, both recipient lists and the databases.
    void installation(bool withRecipients = true)
    {
        // The previous Globa is destroyed while its own folder is still current, so nothing it
        // does at the end can reach the new one.
        globa.reset();
        vtest::freshAppData();
        Globa::initPaths();
        Globa::emailSetting = EmailSetting();
        Globa::smsSettings = SMSSetting();
        // Must be false before the save below: while it is set, SaveGlobaToFile leaves param.ini
        // alone, as quitKeepsAnImportedSettingsFile shows.
        Globa::settingsImported = false;
        globa = std::make_unique<Globa>();
        // 23 serves as a marker. It differs from the default of 5 and from the 17 in good.ovcx, so
        // a test can tell whose settings are in the file.
        Globa::sysParam.sys2 = 23;
        Globa::SaveGlobaToFile();
        if (withRecipients) {
            Globa::emailSetting.receivers = {{QStringLiteral("ops@example.org"), QStringLiteral("1/2/5")}};
            Globa::smsSettings.phones = {{QStringLiteral("+4912345"), QStringLiteral("3")}};
            Globa::saveReceivers(1);
            Globa::saveReceivers(2);
        }
        // Whatever the construction of Globa put into the lists is dropped, so each test starts
        // with no devices and the root area alone.
        Globa::clearDevs();
        Globa::clearAreas();
        addArea(1, 0, ROOT_AREA_NAME);
    }

    // Gives a path beside the data folder and creates its parent. The folder is shared by all
    // tests of the run, so a file of that name may remain from an earlier one; callers for which
    // this matters remove it first.
    QString outside(const QString &name) const
    {
        const QString dir = vtest::tempRoot() + QStringLiteral("/outside");
        QDir().mkpath(dir);
        return dir + QLatin1Char('/') + name;
    }

private slots:
    void initTestCase()
    {
        m_files = vtest::tempRoot() + QStringLiteral("/settingsfiles");
        const QString out = runPython({QStringLiteral(VARDELLO_SOURCE_DIR "/tests/core/state/make_settings_files.py"),
                                       m_files});
        // When initTestCase fails, Qt Test skips the remaining tests, so none of them runs against
        // missing input files.
        QVERIFY2(!out.startsWith(QLatin1String("python failed")), qPrintable(out));
    }

    // Runs after each test and each data row, also after a failed one. A settingsImported left at
    // true would stop later saves, and leftover devices or areas would end up in the next export.
    void cleanup()
    {
        Globa::settingsImported = false;
        Globa::clearDevs();
        Globa::clearAreas();
    }

    void settingsRoundTrip_data()
    {
        QTest::addColumn<bool>("withRecipients");
        QTest::newRow("recipients saved") << true;
        // A fresh installation has no recipient files yet: they go out as empty entries.
        QTest::newRow("fresh installation") << false;
    }
    void settingsRoundTrip()
    {
        QFETCH(bool, withRecipients);
        installation(withRecipients);
        // The exact bytes are kept, since the import has to restore the files themselves and not
        // merely equivalent settings.
        const QByteArray param = vtest::readFile(Globa::paramPath);
        const QByteArray smtp = vtest::readFile(Globa::smtpUsersPath);
        const QByteArray sms = vtest::readFile(Globa::smsUsersPath);
        // An export only reads: the folder must have the same hashes after it.
        const auto before = vtest::folderHashes(Globa::dataDir);
        const QString target = outside(QStringLiteral("carry.ovcx"));
        // Both data rows use this path, so the file of the first row has to go before the second.
        QFile::remove(target);
        QCOMPARE(transfer::exportSettings(target), 0);
        QCOMPARE(vtest::folderHashes(Globa::dataDir), before);
        // param.ini can hold the mail password, so neither the group nor other users may read the
        // exported file.
        QCOMPARE(QFileInfo(target).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFileDevice::Permissions());

        // A new folder without recipient files, so the lists found after the import can only have
        // come from the exported file.
        installation(false);
        QCOMPARE(transfer::importSettings(target), 0);
        QCOMPARE(vtest::readFile(Globa::paramPath), param);
        QCOMPARE(vtest::readFile(Globa::smtpUsersPath), smtp);
        QCOMPARE(vtest::readFile(Globa::smsUsersPath), sms);
        // Comparing contents alone may not tell an empty file from a missing one. The import must
        // create the file even when the source installation had none.
        QVERIFY(QFileInfo::exists(Globa::smtpUsersPath));
        // The copy stays in the data folder, and nothing else is left behind.
        QCOMPARE(vtest::readFile(Globa::dataDir + QStringLiteral("carry.ovcx")), vtest::readFile(target));
        // Hidden is included so that a temporary file with a leading dot would be found too.
        QCOMPARE(QDir(Globa::dataDir).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden), QStringList());
    }

    void refusedSettingsFiles_data()
    {
        QTest::addColumn<QString>("name");
        // Each name stands for a file that make_settings_files.py writes; a new row here needs a
        // matching file there.
        for (const char *name : {"empty", "text", "truncated", "corrupt", "workbook", "userdb", "areadb", "cryptkey",
                                 "dotdot", "absolute", "backslash", "noparam", "duplicate", "noversion",
                                 "notsettings", "bigtogether"})
            QTest::newRow(name) << QString::fromLatin1(name) + QStringLiteral(".ovcx");
    }
    void refusedSettingsFiles()
    {
        QFETCH(QString, name);
        installation();
        // An older copy of that name stays as it was too.
        writeFile(Globa::dataDir + name, "older copy");
        // Taken after the older copy is written, so the comparison covers that copy along with the
        // settings and databases.
        const auto before = vtest::folderHashes(Globa::dataDir);
        // Zero means imported and a positive result means refused.
        QVERIFY(transfer::importSettings(m_files + QLatin1Char('/') + name) > 0);
        QCOMPARE(vtest::folderHashes(Globa::dataDir), before);
        // An archive entry whose name leads out of the data folder could land here, where the
        // folder hashes would not see it.
        QVERIFY(!QFileInfo::exists(vtest::tempRoot() + QStringLiteral("/param.ini")));
    }

    void importTakesExactlyTheChosenFile_data()
    {
        QTest::addColumn<bool>("chosenInDataFolder");
        QTest::newRow("older file of that name in the data folder") << false;
        QTest::newRow("chosen file lies in the data folder") << true;
    }
    // An import also leaves a copy of the chosen file in the data folder, so the name may already
    // be taken there, by an older file or by the chosen file itself. In both cases the content of
    // the chosen file must win.
    void importTakesExactlyTheChosenFile()
    {
        QFETCH(bool, chosenInDataFolder);
        installation();
        const QString good = m_files + QStringLiteral("/good.ovcx");
        QString chosen = outside(QStringLiteral("good.ovcx"));
        // QFile::copy does not overwrite, so an existing target would make the next line fail.
        QFile::remove(chosen);
        QVERIFY(QFile::copy(good, chosen));
        if (chosenInDataFolder) {
            chosen = Globa::dataDir + QStringLiteral("good.ovcx");
            QVERIFY(QFile::copy(good, chosen));
        } else {
            // An older, different settings file under the same name.
            installation(false);
            // The older file comes from a new installation and therefore carries sys2 = 23 and no
            // recipients.
            const QString older = outside(QStringLiteral("older.ovcx"));
            QFile::remove(older);
            QCOMPARE(transfer::exportSettings(older), 0);
            QVERIFY(QFile::copy(older, Globa::dataDir + QStringLiteral("good.ovcx")));
        }
        QCOMPARE(transfer::importSettings(chosen), 0);
        QSettings ini(Globa::paramPath, QSettings::IniFormat);
        // 17 comes from good.ovcx; 23 would mean that the older file in the data folder had been
        // read, or that nothing was imported.
        QCOMPARE(ini.value(QStringLiteral("sys2")).toInt(), 17);
        QCOMPARE(vtest::readFile(Globa::smsUsersPath), QByteArray("123::1\n"));
        QCOMPARE(vtest::readFile(Globa::dataDir + QStringLiteral("good.ovcx")), vtest::readFile(good));
    }

    // An export aimed at the data folder could overwrite the very files it reads, so each kind of
    // export has to refuse such a target, however the path is written.
    void exportsIntoTheDataFolderRefused()
    {
        installation();
        QVERIFY(transfer::exportDeviceDatabase(Globa::areaDevDbPath) == false);
        const auto before = vtest::folderHashes(Globa::dataDir);
        QVERIFY(transfer::exportSettings(Globa::paramPath) != 0);
        // The path takes a detour through a subfolder but ends at user.db in the data folder, so
        // the raw text of the path is not enough to judge it.
        QVERIFY(transfer::exportSettings(Globa::dataDir + QStringLiteral("Real/../user.db")) != 0);
        QVERIFY(!transfer::exportDeviceDatabase(Globa::areaDevDbPath));
        QVERIFY(!transfer::exportDeviceDatabase(Globa::dataDir + QStringLiteral("datalog/x.db")));
        QCOMPARE(transfer::exportDeviceWorkbook(Globa::paramPath, QStringLiteral("Device"), {}),
                 transfer::WorkbookNotSaved);
        // Through a link to the folder as well.
        const QString link = outside(QStringLiteral("datalink"));
        // Removes only a link left from before; QFile::link fails when the name is taken.
        QFile::remove(link);
        // dataDir ends in a slash, which cleanPath takes off for the link target.
        QVERIFY(QFile::link(QDir::cleanPath(Globa::dataDir), link));
        QVERIFY(transfer::exportSettings(link + QStringLiteral("/smsusers.txt")) != 0);
        QCOMPARE(vtest::folderHashes(Globa::dataDir), before);
    }

    // Only the last path part decides: the dot in "/a.b/x" is no suffix, so ".ovcx" is added. A
    // trailing dot counts as no suffix and is not doubled, giving "x.db". A different suffix typed
    // by the user is kept.
    void suffixes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("result");
        QTest::newRow("none") << "/a/x" << "db" << "/a/x.db";
        QTest::newRow("other kept") << "/a/x.txt" << "ovcx" << "/a/x.txt";
        QTest::newRow("dot in folder") << "/a.b/x" << "ovcx" << "/a.b/x.ovcx";
        QTest::newRow("trailing dot") << "/a/x." << "db" << "/a/x.db";
    }
    void suffixes()
    {
        QFETCH(QString, name);
        QFETCH(QString, suffix);
        QFETCH(QString, result);
        QCOMPARE(transfer::withDefaultSuffix(name, suffix), result);
    }

    void databaseSnapshot()
    {
        installation();
        // The row is written straight into the database file, so the export has to take it from
        // there and not from the device list in memory. Bound values carry the quotes without any
        // escaping.
        QVERIFY(vtest::withDatabase(Globa::areaDevDbPath, [](QSqlDatabase &db) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("INSERT INTO Devices(ip,name,aid,mibCode,batNum) VALUES(?,?,1,'0108',1)"));
            q.addBindValue(QStringLiteral("10.1.1.1"));
            q.addBindValue(QStringLiteral("it's \"quoted\""));
            q.exec();
        }));
        const QString target = outside(QStringLiteral("devices.db"));
        // In contrast to the failed exports below, a successful one must replace what was at the
        // target.
        writeFile(target, "an older export");
        QVERIFY(transfer::exportDeviceDatabase(target));
        QCOMPARE(vtest::queryRows(target, QStringLiteral("SELECT ip,name FROM Devices")),
                 (QList<QStringList>{{QStringLiteral("10.1.1.1"), QStringLiteral("it's \"quoted\"")}}));
        QCOMPARE(vtest::queryRows(target, QStringLiteral("SELECT id,name FROM Areas")),
                 (QList<QStringList>{{QStringLiteral("1"), ROOT_AREA_NAME}}));
        QCOMPARE(QDir(QFileInfo(target).absolutePath()).entryList({QStringLiteral("*.part")}, QDir::Files),
                 QStringList());
    }

    void failedExportsKeepTheOldFile_data()
    {
        QTest::addColumn<int>("kind"); // 0 database, 1 workbook, 2 settings
        QTest::newRow("database") << 0;
        QTest::newRow("workbook") << 1;
        QTest::newRow("settings") << 2;
    }
    void failedExportsKeepTheOldFile()
    {
        QFETCH(int, kind);
        installation();
        // Makes the data too large for the small file system below: each name has 200 characters
        // of three UTF-8 bytes, so 50 names come to 30,000 bytes before compression.
        for (int i = 1; i <= 50; ++i)
            Globa::addDev(device(i, 1, QStringLiteral("10.0.0.%1").arg(i), QString(200, QChar(0x4e2d)), "0108", 1));
        // Brings three return conventions to one meaning, true for success: a bool, the
        // WorkbookSaved code and a zero.
        const auto exportTo = [kind](const QString &target) {
            if (kind == 0)
                return transfer::exportDeviceDatabase(target);
            if (kind == 1)
                return transfer::exportDeviceWorkbook(target, QStringLiteral("Device"), {QStringLiteral("Device IP")})
                       == transfer::WorkbookSaved;
            return transfer::exportSettings(target) == 0;
        };
        const auto before = vtest::folderHashes(Globa::dataDir);

        // Onto a folder's name, and into a folder that does not exist.
        const QString folder = outside(QStringLiteral("afolder"));
        QDir().mkpath(folder);
        QVERIFY(!exportTo(folder));
        QVERIFY(QFileInfo(folder).isDir());
        QVERIFY(!exportTo(outside(QStringLiteral("missing/x.bin"))));

        // A full file system and a read-only one, each holding an older export.
        const QString mnt = outside(QStringLiteral("small%1").arg(kind));
        QDir().mkpath(mnt);
        // The mount is tried only when running as root. The two checks above do not need it and
        // have already run when the test is skipped here.
        if (::geteuid() != 0 || QProcess::execute(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=16k", "tmpfs", mnt}) != 0)
            VTEST_SKIP("mounting a small file system needs root");
        const QString old = mnt + QStringLiteral("/export.bin");
        writeFile(old, "older export");
        // With 4 KiB pages the 16 KiB file system has four: the filler takes three and the older
        // export the fourth, so there is no room for a new file.
        const QByteArray filler(12 * 1024, 'f');
        writeFile(mnt + QStringLiteral("/filler"), filler);
        // Results are only collected while the file system is mounted. A failing QVERIFY returns
        // at once and would skip the umount below, so all checks come after it.
        const bool fullFailed = !exportTo(old);
        const QByteArray afterFull = vtest::readFile(old);
        QProcess::execute(QStringLiteral("mount"), {"-o", "remount,ro", mnt});
        const bool readOnlyFailed = !exportTo(old);
        const QByteArray afterReadOnly = vtest::readFile(old);
        // Must list just the two files put there, so a temporary file left by either failed export
        // is noticed.
        const QStringList left = QDir(mnt).entryList(QDir::Files | QDir::Hidden);
        QProcess::execute(QStringLiteral("umount"), {mnt});
        QVERIFY(fullFailed);
        QVERIFY(readOnlyFailed);
        QCOMPARE(afterFull, QByteArray("older export"));
        QCOMPARE(afterReadOnly, QByteArray("older export"));
        QCOMPARE(left, (QStringList{QStringLiteral("export.bin"), QStringLiteral("filler")}));
        QCOMPARE(vtest::folderHashes(Globa::dataDir), before);
    }

    void workbook()
    {
        installation();
        // Supplies the names for the Mib column: 0106 and 0108 are known in it, while 0999 is used
        // below as an unknown code.
        Globa::protocolMap = devtest::protocols();
        // A renamed root and areas ten levels deep.
        Globa::getArea(1)->name = QStringLiteral("HQ");
        // Each area has the previous one as its parent, so L11 sits ten levels below the root.
        for (int i = 2; i <= 11; ++i)
            addArea(i, i - 1, QStringLiteral("L%1").arg(i));
        // Added in the order 7, 3, 5, so that ascending rows show real sorting. Device 5 points to
        // area 42, which does not exist.
        Globa::addDev(device(7, 11, QStringLiteral("10.0.0.7"), QStringLiteral("=1+1"), QStringLiteral("0106"), 4));
        Globa::addDev(device(3, 1, QStringLiteral("10.0.0.3"), QStringLiteral("\"q\" 'q' 中文"), QStringLiteral("0999"), 1));
        Globa::addDev(device(5, 42, QStringLiteral("10.0.0.5"), QString(200, QLatin1Char('n')), QStringLiteral("0108"), 1));
        // Compared after the export, because a lookup that inserts missing keys would add an entry
        // for 0999.
        const auto protocolsBefore = Globa::protocolMap;
        const QStringList header{"Device IP", "Device Name", "Mib", "Full Area Name", "Battery Number"};
        const QString target = outside(QStringLiteral("devices.xlsx"));
        QCOMPARE(transfer::exportDeviceWorkbook(target, QStringLiteral("Device"), header), transfer::WorkbookSaved);
        QCOMPARE(Globa::protocolMap, protocolsBefore);

        const QJsonObject wb = readWorkbook(target);
        QCOMPARE(wb.value("sheets").toArray(), QJsonArray({"Device"}));
        // The writer adds a spreadsheet's padding to the widths; D and E keep the default.
        QCOMPARE(wb.value("widths").toObject().value("Device").toObject(),
                 QJsonObject({{"A", 20.7109375}, {"B", 20.7109375}, {"C", 40.7109375}}));
        // The expected area path starts at the renamed root and runs "HQ.L2.L3" up to L11, eleven
        // names joined by dots.
        QStringList deep{QStringLiteral("HQ")};
        for (int i = 2; i <= 11; ++i)
            deep << QStringLiteral("L%1").arg(i);
        // Ascending id; text cells stay text, also "=1+1"; unknown codes and areas give empty cells.
        const QJsonObject expected{
            {"A1", QJsonArray({"str", "Device IP"})}, {"B1", QJsonArray({"str", "Device Name"})},
            {"C1", QJsonArray({"str", "Mib"})}, {"D1", QJsonArray({"str", "Full Area Name"})},
            {"E1", QJsonArray({"str", "Battery Number"})},
            {"A2", QJsonArray({"str", "10.0.0.3"})}, {"B2", QJsonArray({"str", QStringLiteral("\"q\" 'q' 中文")})},
            {"D2", QJsonArray({"str", "HQ"})}, {"E2", QJsonArray({"int", 1})},
            {"A3", QJsonArray({"str", "10.0.0.5"})}, {"B3", QJsonArray({"str", QString(200, QLatin1Char('n'))})},
            {"C3", QJsonArray({"str", "UPS-MIB"})}, {"E3", QJsonArray({"int", 1})},
            {"A4", QJsonArray({"str", "10.0.0.7"})}, {"B4", QJsonArray({"str", "=1+1"})},
            {"C4", QJsonArray({"str", "Three-phase UPS"})}, {"D4", QJsonArray({"str", deep.join('.')})},
            {"E4", QJsonArray({"int", 4})}};
        // Compares the whole sheet, so cells that should be empty must be absent: C2 for the
        // unknown code 0999 and D3 for the missing area 42.
        QCOMPARE(wb.value("cells").toObject().value("Device").toObject(), expected);

        // No devices: the header alone.
        Globa::clearDevs();
        // Written over the previous workbook; the old device rows must be gone.
        QCOMPARE(transfer::exportDeviceWorkbook(target, QStringLiteral("Device"), header), transfer::WorkbookSaved);
        QCOMPARE(readWorkbook(target).value("cells").toObject().value("Device").toObject().keys(),
                 (QStringList{"A1", "B1", "C1", "D1", "E1"}));
        // A sheet name a workbook cannot hold: nothing is written.
        QFile::remove(target);
        // A slash is not allowed in a sheet name. The old file was removed first, so that a file
        // found afterwards could only come from this call.
        QCOMPARE(transfer::exportDeviceWorkbook(target, QStringLiteral("a/b"), header), transfer::WorkbookNoSheet);
        QVERIFY(!QFileInfo::exists(target));
    }

    void areaPathsFollowTheRootName_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("result");
        QTest::newRow("default root, relative") << ROOT_AREA_NAME << "A.B" << "Ostrel.A.B";
        QTest::newRow("default root, full") << ROOT_AREA_NAME << "Ostrel.A" << "Ostrel.A";
        QTest::newRow("renamed root, full") << "HQ" << "HQ.A..B" << "HQ.A.B";
        QTest::newRow("renamed root, relative") << "HQ" << "A" << "HQ.A";
        QTest::newRow("renamed root, empty") << "HQ" << "" << "HQ";
        QTest::newRow("renamed root alone") << "HQ" << "HQ" << "HQ";
        QTest::newRow("old name under renamed root") << "HQ" << "Ostrel.A" << "HQ.Ostrel.A";
    }
    // The root's current name is put in front unless the path already starts with it, and empty
    // parts are dropped, so "HQ.A..B" becomes "HQ.A.B". Once the root is renamed, the default name
    // is an ordinary area name and is kept below the new root. Only the root exists here, so the
    // other parts need not name real areas.
    void areaPathsFollowTheRootName()
    {
        QFETCH(QString, root);
        QFETCH(QString, path);
        QFETCH(QString, result);
        Globa::clearAreas();
        addArea(1, 0, root);
        QCOMPARE(Globa::normalizeAreaPath(path), result);
    }

    void quitKeepsAnImportedSettingsFile()
    {
        installation();
        QCOMPARE(transfer::importSettings(m_files + QStringLiteral("/good.ovcx")), 0);
        const QByteArray imported = vtest::readFile(Globa::paramPath);
        // Set by hand to put Globa in the state after an import: the file holds the new settings
        // while memory still has the old ones, and an ordinary save would write the old ones back.
        Globa::settingsImported = true;
        // Memory now says 99 and the file 17, so a save that went through would change the bytes
        // compared below.
        Globa::sysParam.sys2 = 99;
        Globa::SaveGlobaToFile();
        QCOMPARE(vtest::readFile(Globa::paramPath), imported);
        // A settings dialog accepted afterwards saves, and so does every later save.
        Globa::saveAcceptedSettings();
        // The accepted save writes the 99 and clears the flag, which is what lets later ordinary
        // saves through again.
        QCOMPARE(QSettings(Globa::paramPath, QSettings::IniFormat).value(QStringLiteral("sys2")).toInt(), 99);
        QVERIFY(!Globa::settingsImported);
    }
};

VARDELLO_TEST_MAIN(TestTransfer)
#include "tst_transfer.moc"
