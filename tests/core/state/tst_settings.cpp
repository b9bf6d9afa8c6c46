/*
 * Checks how Globa's static settings survive the trip to and from disk, using real files in a data
 * folder that is renewed before each test. A test puts a param.ini or recipient file in place, or
 * fills the statics directly, calls a load or save, and compares the result with the statics, the
 * raw file or a fresh QSettings reader. Since the statics outlive a test function, resetting them
 * is part of the setup. Later tests cover the autostart entry and the time-server state, which is
 * read back through platform::Registry, with captured log lines showing how often work was done.
 */
#include "core/state/common.h"
#include "core/state/globa.h"
#include "logrecorder.h"
#include "platform/registry.h"
#include "testsupport.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QtTest>

#include <unistd.h>

namespace {


// Truncate replaces whatever an earlier step left at the path. The QFile closes when the helper
// returns, so the content is on disk before the caller starts a load. A failed QVERIFY marks the
// test as failed but returns from this helper only; the caller carries on.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

// These paths must match the ones setTimeServer writes. A read under a different spelling would
// not find the stored value.
const QString ntpKey = QStringLiteral("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\W32Time\\TimeProviders\\NtpServer");
const QString configKey = QStringLiteral("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\W32Time\\Config");
const QString clientKey = QStringLiteral("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\W32Time\\TimeProviders\\NtpClient");
const QString paramsKey = QStringLiteral("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\W32Time\\Parameters");

} // namespace

// Qt Test runs the private slots as tests in declaration order, with init() before each function
// and each data row. A slot ending in _data only fills the table for its namesake. The helpers
// above "private slots" are therefore not run as tests themselves.
class TestSettings : public QObject
{
    Q_OBJECT

    void freshFolder()
    {
        // The new folder comes first and initPaths second, so that paramPath and the recipient
        // paths point into the new folder and not at files of the previous test.
        vtest::freshAppData();
        Globa::initPaths();
        // The structs are static and would otherwise carry values from one test into the next.
        // displayTree and the header states are not assigned here, so a test that needs known
        // values there sets them or loads.
        Globa::smsSettings = SMSSetting();
        Globa::emailSetting = EmailSetting();
        Globa::snmpSettings = SnmpSettings();
        Globa::sysParam = SysParam();
    }

    // Holds the expected result of a load that finds no usable value. Several defaults are not
    // zero, for example 5 for sys2 and sys3 and 1 for sys8, so clearing the fields is not enough.
    // The first mismatch ends this helper and marks the calling test as failed.
    void checkDefaults()
    {
        QCOMPARE(Globa::sysParam.sys1, 0);
        QCOMPARE(Globa::sysParam.sys2, 5);
        QCOMPARE(Globa::sysParam.sys3, 5);
        QCOMPARE(Globa::sysParam.sys4, 0);
        QCOMPARE(Globa::sysParam.sys5, QString());
        QCOMPARE(Globa::sysParam.sys6, QString());
        QCOMPARE(Globa::sysParam.sys7, 0);
        QCOMPARE(Globa::sysParam.sys8, 1);
        QCOMPARE(Globa::sysParam.sys9, 0);
        QCOMPARE(Globa::sysParam.sys10, 0);
        QCOMPARE(Globa::displayTree, 1);
        QVERIFY(Globa::tableHeaderState.isEmpty());
        QVERIFY(Globa::dataLogHeaderState.isEmpty());
        QCOMPARE(Globa::smsSettings.enable, 0);
        QCOMPARE(Globa::smsSettings.portName, QString());
        QCOMPARE(Globa::smsSettings.baudIndex, 0);
        QCOMPARE(Globa::smsSettings.testNumber, QString());
        QCOMPARE(Globa::emailSetting.enable, false);
        QCOMPARE(Globa::emailSetting.authRequired, false);
        QCOMPARE(Globa::emailSetting.ssl, false);
        QCOMPARE(Globa::emailSetting.host, QString());
        // The mail port is held as text, unlike the SNMP ports below, which are numbers.
        QCOMPARE(Globa::emailSetting.port, QStringLiteral("25"));
        QCOMPARE(Globa::snmpSettings.version, 2);
        QCOMPARE(Globa::snmpSettings.retry, 3);
        QCOMPARE(Globa::snmpSettings.timeout, 3);
        QCOMPARE(Globa::snmpSettings.port, 161);
        QCOMPARE(Globa::snmpSettings.trapPort, 162);
        QCOMPARE(Globa::snmpSettings.community, QStringLiteral("kestra"));
        QCOMPARE(Globa::snmpSettings.authLevel, 0);
        QCOMPARE(Globa::snmpSettings.usmUser, QString());
    }

private slots:
    void init() { freshFolder(); }

    void missingFileGivesDefaults()
    {
        // Guards the precondition: with a file already present the test would exercise a different
        // path.
        QVERIFY(!QFileInfo::exists(Globa::paramPath));
        Globa::LoadGlobaFromFile();
        checkDefaults();
    }

    void garbledFileGivesDefaults_data()
    {
        QTest::addColumn<QByteArray>("content");
        QByteArray binary(2048, '\0');
        // 37 is odd, so multiplying by it modulo 256 reaches each byte value once per 256 steps;
        // 2048 bytes repeat that cycle eight times. For example, i = 7 gives 259 & 0xFF = 3. The
        // content thus includes zero bytes, line ends, brackets and equals signs.
        for (int i = 0; i < binary.size(); ++i)
            binary[i] = static_cast<char>((i * 37) & 0xFF);
        QTest::newRow("binary") << binary;
        // The section header is never closed and sys2 has no equals sign, so the line names a
        // known key without giving it a value; sys2 must still come out as 5.
        QTest::newRow("broken lines") << QByteArray("[[[\n=\n==x\n\xff\xfe\n[General\nsys2\n");
        // The file exists with length zero, which is a different case from the missing file above.
        QTest::newRow("empty") << QByteArray();
    }
    void garbledFileGivesDefaults()
    {
        QFETCH(QByteArray, content);
        writeFile(Globa::paramPath, content);
        Globa::LoadGlobaFromFile();
        checkDefaults();
    }

    void unreadableFileGivesDefaults()
    {
        // The stored 9 differs from the default 5, so a load that managed to read the file would
        // fail checkDefaults at sys2.
        writeFile(Globa::paramPath, "[General]\nsys2=9\n");
        // An empty permission set removes read access for the owner too.
        QFile::setPermissions(Globa::paramPath, QFileDevice::Permissions());
        // Root reads any file: the load runs as another user, for whom the file is unreadable.
        vtest::AsOtherUser other;
        // Either the switch to another user worked or the process was not root to begin with;
        // otherwise the permissions would not stop the read.
        QVERIFY(other.active() || ::geteuid() != 0);
        // Proves that opening really fails under the current user before the load is judged.
        QFile probe(Globa::paramPath);
        QVERIFY(!probe.open(QIODevice::ReadOnly));
        Globa::LoadGlobaFromFile();
        checkDefaults();
    }

    // Shows how stored text becomes typed values and what a save makes of them. The mail flags
    // treat a value other than zero as set: 7 and -1 load as true, 0 as false. sys8=0 must
    // override its default of 1, so a stored zero is not mistaken for a missing value.
    void valuesAndFlags()
    {
        writeFile(Globa::paramPath, "[General]\n"
                                    "sys2=abc\nsys3=30\nsys4=1\nsys5=op\nsys8=0\n"
                                    "smtp1=7\nsmtp2=0\nsmtp3=-1\nsmtp5=2525\n"
                                    "sms1=1\nsms3=\nsnmp1=3\nsnmp6=public\nsnmp9=8000abcd\n"
                                    "version=1.0.17.1110\n");
        Globa::LoadGlobaFromFile();
        QCOMPARE(Globa::sysParam.sys2, 5); // not a number takes the default
        QCOMPARE(Globa::sysParam.sys3, 30);
        QCOMPARE(Globa::sysParam.sys4, 1);
        QCOMPARE(Globa::sysParam.sys5, QStringLiteral("op"));
        QCOMPARE(Globa::sysParam.sys8, 0);
        QCOMPARE(Globa::emailSetting.enable, true);
        QCOMPARE(Globa::emailSetting.authRequired, false);
        QCOMPARE(Globa::emailSetting.ssl, true);
        QCOMPARE(Globa::emailSetting.port, QStringLiteral("2525"));
        QCOMPARE(Globa::smsSettings.enable, 1);
        // sms3 is present but empty, which gives index 0.
        QCOMPARE(Globa::smsSettings.baudIndex, 0);
        QCOMPARE(Globa::snmpSettings.version, 3);
        QCOMPARE(Globa::snmpSettings.community, QStringLiteral("public"));
        QCOMPARE(Globa::snmpSettings.engineId, QStringLiteral("8000abcd"));

        Globa::SaveGlobaToFile();
        // Opened after the save, so it reads the new file. Comparing as strings shows the exact
        // text written: the 7 and the -1 have both become "1". In INI format, keys of the
        // [General] section are read without a group prefix.
        QSettings ini(Globa::paramPath, QSettings::IniFormat);
        QCOMPARE(ini.value(QStringLiteral("smtp1")).toString(), QStringLiteral("1")); // flag written back as 1
        QCOMPARE(ini.value(QStringLiteral("smtp3")).toString(), QStringLiteral("1"));
        QCOMPARE(ini.value(QStringLiteral("smtp2")).toString(), QStringLiteral("0"));
        QCOMPARE(ini.value(QStringLiteral("snmp9")).toString(), QStringLiteral("8000abcd"));
        QCOMPARE(ini.value(QStringLiteral("version")).toString(), QStringLiteral("1.0.17.1110")); // kept
    }

    // A value the settings dialogs could not store takes its default, with one log line naming the key;
    // the bounds themselves are kept.
    void outOfRangeTakesDefault_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("loaded");
        QTest::addColumn<bool>("logged");
        // Rows come in pairs around a limit where possible. For sys2, 1440 is kept and 1441 falls
        // back to 5; for snmp4, 1 and 65535 are kept while 0 and 70000 give 161. Text that is no
        // number, such as "x" for snmp5, also takes the default and is logged.
        const struct {
            const char *key;
            const char *stored;
            int loaded;
            bool logged;
        } rows[] = {
            {"snmp4", "-1", 161, true},       {"snmp4", "70000", 161, true},    {"snmp4", "0", 161, true},
            {"snmp4", "1", 1, false},         {"snmp4", "65535", 65535, false}, {"snmp5", "65536", 162, true},
            {"snmp5", "x", 162, true},        {"sys3", "99999999", 5, true},    {"sys3", "4", 5, true},
            {"sys3", "120", 120, false},      {"sys3", "121", 5, true},         {"sys2", "1", 5, true},
            {"sys2", "1440", 1440, false},    {"sys2", "1441", 5, true},        {"snmp2", "0", 3, true},
            {"snmp2", "10", 10, false},       {"snmp3", "10001", 3, true},      {"snmp3", "10000", 10000, false},
            {"snmp1", "4", 2, true},          {"snmp1", "1", 1, false},         {"snmp7", "-1", 0, true},
            {"snmp7", "2", 2, false},
        };
        for (const auto &r : rows)
            QTest::addRow("%s=%s", r.key, r.stored) << QByteArray(r.key) << QByteArray(r.stored) << r.loaded << r.logged;
    }
    void outOfRangeTakesDefault()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, stored);
        QFETCH(int, loaded);
        QFETCH(bool, logged);
        // One key per file, for example "snmp4=70000" under [General], so that the other keys are
        // absent and must load without a log line.
        writeFile(Globa::paramPath, "[General]\n" + key + "=" + stored + "\n");
        vtest::LogRecorder log(false);
        Globa::LoadGlobaFromFile();
        // Maps each key used in the table to the field it loads into. value() returns 0 for a key
        // that is not listed, so a row for a new key also needs an entry here.
        const QMap<QByteArray, int> values{{"sys2", Globa::sysParam.sys2},         {"sys3", Globa::sysParam.sys3},
                                           {"snmp1", Globa::snmpSettings.version}, {"snmp2", Globa::snmpSettings.retry},
                                           {"snmp3", Globa::snmpSettings.timeout}, {"snmp4", Globa::snmpSettings.port},
                                           {"snmp5", Globa::snmpSettings.trapPort}, {"snmp7", Globa::snmpSettings.authLevel}};
        QCOMPARE(values.value(key), loaded);
        // The first count requires the line to name the key in quotes; the second counts every
        // "param.ini:" line, so a message about some other key fails the test as well.
        const QStringList lines = log.matching(QStringLiteral("param.ini: \"%1\"").arg(QString::fromLatin1(key)));
        QCOMPARE(lines.size(), logged ? 1 : 0);
        QCOMPARE(log.matching(QStringLiteral("param.ini:")).size(), logged ? 1 : 0);
    }

    // Fills fields with values unlike their defaults, saves, checks the file for every expected
    // key, then loads again and compares.
    void saveWritesEveryKeyAndLoadsBack()
    {
        Globa::sysParam.sys1 = 1;
        // The equals signs here, and the semicolon and space in the mail password below, have a
        // meaning in INI syntax and come back unchanged only if the writer quotes or escapes them.
        Globa::sysParam.sys6 = QStringLiteral("enc=ABC+/==");
        Globa::sysParam.sys10 = 1;
        Globa::displayTree = 0;
        // The length is given because the first byte is zero and would end a plain C string at
        // once. The ten bytes are 0x00, 0x01, the six letters, 0xFF and the literal's own closing
        // zero.
        Globa::tableHeaderState = QByteArray("\x00\x01header\xff", 10);
        Globa::smsSettings.portName = QStringLiteral("/dev/ttyUSB0");
        Globa::smsSettings.baudIndex = 4;
        Globa::emailSetting.host = QStringLiteral("smtp.example.org");
        Globa::emailSetting.password = QStringLiteral("p;a=s s");
        Globa::emailSetting.reserved = QStringLiteral("keep me");
        Globa::snmpSettings.version = 3;
        Globa::snmpSettings.usmUser = QStringLiteral("ops");
        // engineName lives in memory only; the search of the raw file below proves that its text
        // is not saved under any key.
        Globa::snmpSettings.engineName = QStringLiteral("memory only");
        Globa::SaveGlobaToFile();

        QSettings ini(Globa::paramPath, QSettings::IniFormat);
        // Builds 10 + 4 + 18 + 3 = 35 key names; smtp and snmp share a loop because both run from
        // 1 to 9.
        QStringList expected;
        for (int i = 1; i <= 10; ++i)
            expected << QStringLiteral("sys%1").arg(i);
        for (int i = 1; i <= 4; ++i)
            expected << QStringLiteral("sms%1").arg(i);
        for (int i = 1; i <= 9; ++i)
            expected << QStringLiteral("smtp%1").arg(i) << QStringLiteral("snmp%1").arg(i);
        expected << QStringLiteral("display_tree") << QStringLiteral("display_table") << QStringLiteral("display_dataLog");
        for (const QString &key : expected)
            QVERIFY2(ini.contains(key), qPrintable(key));
        // A save does not invent a version. Only one that was already in the file is carried over,
        // as valuesAndFlags checks.
        QVERIFY(!ini.contains(QStringLiteral("version")));
        QVERIFY(!vtest::readFile(Globa::paramPath).contains("memory only"));

        // The copy is needed because the next line wipes the original. After the reset displayTree
        // is 1, so finding 0 later shows that the load restored it.
        const SysParam saved = Globa::sysParam;
        Globa::sysParam = SysParam();
        Globa::displayTree = 1;
        Globa::tableHeaderState.clear();
        Globa::LoadGlobaFromFile();
        QCOMPARE(Globa::sysParam.sys1, 1);
        QCOMPARE(Globa::sysParam.sys6, saved.sys6);
        QCOMPARE(Globa::sysParam.sys10, 1);
        QCOMPARE(Globa::displayTree, 0);
        QCOMPARE(Globa::tableHeaderState, QByteArray("\x00\x01header\xff", 10));
        QCOMPARE(Globa::smsSettings.portName, QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(Globa::smsSettings.baudIndex, 4);
        QCOMPARE(Globa::emailSetting.password, QStringLiteral("p;a=s s"));
        QCOMPARE(Globa::emailSetting.reserved, QStringLiteral("keep me"));
        QCOMPARE(Globa::snmpSettings.usmUser, QStringLiteral("ops"));
    }

    // An entry is split at its first "::", so "a::b::c" gives "a" and "b::c". Either side may be
    // empty, but a line without the separator, blank lines included, is dropped. Kind 1 is the SMS
    // list and kind 2 the mail list.
    void recipientLines()
    {
        // Seven lines give five entries. The first ends in CR LF and must not keep the CR in its
        // codes; the last has no line end and still counts.
        writeFile(Globa::smsUsersPath, "8613333333333::1/2/5\r\n"
                                       "a::b::c\n"
                                       "no separator here\n"
                                       "\n"
                                       "::only codes\n"
                                       "empty codes::\n"
                                       "last line without end::24");
        Globa::loadReceivers(1);
        const QList<QStringList> expected{
            {QStringLiteral("8613333333333"), QStringLiteral("1/2/5")}, {QStringLiteral("a"), QStringLiteral("b::c")},
            {QString(), QStringLiteral("only codes")},                  {QStringLiteral("empty codes"), QString()},
            {QStringLiteral("last line without end"), QStringLiteral("24")}};
        QCOMPARE(Globa::smsSettings.phones, expected);
        QVERIFY(Globa::emailSetting.receivers.isEmpty());

        // Loading appends; saving writes one line per entry and skips short entries.
        Globa::loadReceivers(1);
        QCOMPARE(Globa::smsSettings.phones.size(), 10);
        // Back to the five known entries, plus one with a single field, which is skipped, and one
        // with three, of which only the first two are written: six lines in the file.
        Globa::smsSettings.phones = expected;
        Globa::smsSettings.phones.append(QStringList{QStringLiteral("short")});
        Globa::smsSettings.phones.append(
            QStringList{QStringLiteral("x@y.z"), QStringLiteral("0/3"), QStringLiteral("ignored")});
        Globa::saveReceivers(1);
        QCOMPARE(vtest::readFile(Globa::smsUsersPath), QByteArray("8613333333333::1/2/5\n"
                                                           "a::b::c\n"
                                                           "::only codes\n"
                                                           "empty codes::\n"
                                                           "last line without end::24\n"
                                                           "x@y.z::0/3\n"));

        Globa::emailSetting.receivers = {{QStringLiteral("Ops <ops@example.org>"), QStringLiteral("0/3/24")}};
        Globa::saveReceivers(2);
        // Cleared because a load appends; without this the entry would be there twice.
        Globa::emailSetting.receivers.clear();
        Globa::loadReceivers(2);
        QCOMPARE(Globa::emailSetting.receivers,
                 (QList<QStringList>{{QStringLiteral("Ops <ops@example.org>"), QStringLiteral("0/3/24")}}));

        Globa::loadReceivers(3); // unknown kind: nothing
        Globa::saveReceivers(0);
        QCOMPARE(Globa::emailSetting.receivers.size(), 1);
    }

    // init() has just made a new folder, so no mail recipient file exists. The load must treat
    // that as an empty list.
    void missingRecipientFileLeavesListEmpty()
    {
        Globa::loadReceivers(2);
        QVERIFY(Globa::emailSetting.receivers.isEmpty());
    }

    void autoStartEntry()
    {
        // Desktop sessions look for per-user autostart entries in this folder, so the test reads
        // the file itself instead of asking Globa.
        const QString entry = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + QStringLiteral("/autostart/Vardello.desktop");
        Globa::setAutoStart(true);
        // The program, with the data folder of this run.
        const QByteArray written = vtest::readFile(entry);
        QVERIFY(written.contains(QFile::encodeName(QCoreApplication::applicationFilePath())));
        QVERIFY2(written.contains("VARDELLO_APPDATA") && written.contains(qgetenv("VARDELLO_APPDATA")),
                 written.constData());
        // Switching off removes the entry altogether rather than marking it as disabled.
        Globa::setAutoStart(false);
        QVERIFY(!QFileInfo::exists(entry));
    }

    // Without chronyd the stored state decides: the service is switched (here: one log line, as nothing
    // answers) only when it differs, so a second start changes nothing.
    void timeServerWritesOnlyOnChange()
    {
        vtest::LogRecorder log(false);
        Globa::setTimeServer(true);
        // Counts are stored right after each call because the recorder keeps collecting; the
        // checks below compare the two moments.
        const int afterFirst = log.lines().size();
        Globa::setTimeServer(true);
        const int afterSecond = log.lines().size();

        // The four values are recorded as "on" although no chronyd answered. That record is what
        // lets the second call above stay silent.
        QCOMPARE(platform::Registry::value(ntpKey, QStringLiteral("Enabled")).toInt(), 1);
        QCOMPARE(platform::Registry::value(configKey, QStringLiteral("AnnounceFlags")).toInt(), 5);
        QCOMPARE(platform::Registry::value(clientKey, QStringLiteral("enable")).toInt(), 0);
        QCOMPARE(platform::Registry::value(paramsKey, QStringLiteral("Type")).toString(), QStringLiteral("NTP"));
        QCOMPARE(afterFirst, 1);
        QVERIFY(log.lines().first().startsWith(QStringLiteral("time server not switched on: no chronyd answers")));
        QCOMPARE(afterSecond, afterFirst);

        Globa::setTimeServer(false);
        QCOMPARE(platform::Registry::value(ntpKey, QStringLiteral("Enabled")).toInt(), 0);
        QCOMPARE(platform::Registry::value(configKey, QStringLiteral("AnnounceFlags")).toInt(), 10);
        QCOMPARE(platform::Registry::value(clientKey, QStringLiteral("enable")).toInt(), 1);
        QCOMPARE(platform::Registry::value(paramsKey, QStringLiteral("Type")).toString(), QStringLiteral("NoSync"));
    }

    // Two starts with "sys8" = 1 switch the time service once.
    void twoStartsSwitchOnce()
    {
        // The recorder must exist before the first Globa is built. Each Globa has its own block,
        // so the first is gone before the second starts, as in two program runs. No settings file
        // exists, so sys8 has its default of 1.
        vtest::LogRecorder log(false);
        { Globa first; }
        const int afterFirst = log.matching(QStringLiteral("time server not switched on")).size();
        { Globa second; }
        // The count covers both starts, so a second result of 1 means that the second start added
        // nothing.
        const int afterSecond = log.matching(QStringLiteral("time server not switched on")).size();
        QCOMPARE(afterFirst, 1);
        QCOMPARE(afterSecond, 1);
        QCOMPARE(platform::Registry::value(ntpKey, QStringLiteral("Enabled")).toInt(), 1);
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in a .cpp file; without
// it the meta-object code would be missing at link time.
VARDELLO_TEST_MAIN(TestSettings)
#include "tst_settings.moc"
