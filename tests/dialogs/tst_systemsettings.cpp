// The system settings dialog: its pages, the rights rules, the apply sequence with its signals, the
// SNMPv3 user choice and the listening test.

#include "core/state/common.h"
#include "devices/monitoring/zodarovudeviv.h"
#include "dialogs/myinputdialog.h"
#include "dialogs/snmpparamform.h"
#include "dialogs/sysparamform.h"
#include "dialogs/systemsettingdialog.h"
#include "dialogs/userinfodialog.h"
#include "dialogs/usermanagerdialog.h"
#include "dialogs/userpwdchangedialog.h"
#include "dialogs/v3usermanagerdialog.h"
#include "events/alarmsoundhandle.h"
#include "platform/platform.h"
#include "platform/registry.h"
#include "usertestkit.h"
#include "usmtable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

#include "zqutil/mycrypt.h"

namespace {

// Registry key whose "Enabled" value stands for the time service here. The tests set it before the
// dialog opens and read it back after OK.
const QString ntpKey =
    QStringLiteral("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\W32Time\\TimeProviders\\NtpServer");

// Widgets are looked up by object name from the dialog itself, so a caller need not know which of
// the two pages holds them.
template <typename W>
W *pageChild(SystemSettingDialog &dialog, const char *name)
{
    return vtest::child<W>(&dialog, name);
}

// Index 0 is the System page and index 1 the Protocol page, the order that dialogShape checks.
QWidget *dialogPage(SystemSettingDialog &d, int index)
{
    return d.findChild<QTabWidget *>(QStringLiteral("tabW_param"))->widget(index);
}

QComboBox *combo(SystemSettingDialog &d, const char *name)
{
    return pageChild<QComboBox>(d, name);
}

// The snmp keys of param.ini as the file holds them.
QMap<QString, QString> storedSnmpKeys()
{
    // A new QSettings object is made on each call, so a map taken before OK can be compared with
    // one taken after it. A missing key reads as an empty string, so the map does not tell an
    // absent key from an empty value.
    QSettings ini(Globa::paramPath, QSettings::IniFormat);
    QMap<QString, QString> keys;
    for (int i = 1; i <= 9; ++i)
        keys.insert(QStringLiteral("snmp%1").arg(i), ini.value(QStringLiteral("snmp%1").arg(i)).toString());
    return keys;
}

// Records the hub's signals in order, with the version that param.ini held when each came.
struct HubRecorder {
    // Entries read "poll:file=2" or "load:file=3": the signal, then the version found in the file
    // at that moment. One list for both signals keeps their relative order.
    QStringList events;
    QList<int> pollPeriods;
    // Kept for the destructor: the lambdas capture this, while the hub is a global object that
    // outlives the recorder.
    QList<QMetaObject::Connection> connections;
    // The lambdas are connected without a context object, so they run directly inside the emit.
    // The version they read is therefore the state of the file at the moment of the signal, not
    // some later one.
    HubRecorder()
    {
        const auto fileVersion = [] {
            // Existence is tested first so that a missing file gives "none", while a file without
            // the key would give an empty version.
            return QFile::exists(Globa::paramPath)
                       ? QSettings(Globa::paramPath, QSettings::IniFormat).value(QStringLiteral("snmp1")).toString()
                       : QStringLiteral("none");
        };
        connections << QObject::connect(&zodarovUdeviv, &ZodarovUdeviv::toUpdatePollConfig, [this, fileVersion](int s) {
            events << QStringLiteral("poll:file=%1").arg(fileVersion());
            pollPeriods << s;
        });
        connections << QObject::connect(&zodarovUdeviv, &ZodarovUdeviv::toLoadGlobalDev, [this, fileVersion] {
            events << QStringLiteral("load:file=%1").arg(fileVersion());
        });
    }
    // Without this, a signal sent in a later test would write into a recorder that no longer
    // exists.
    ~HubRecorder()
    {
        for (const auto &c : connections)
            QObject::disconnect(c);
    }
    // Matches by prefix, so "load" counts the rebuilds whatever file version was recorded with
    // them.
    int count(const QString &prefix) const
    {
        int n = 0;
        for (const QString &e : events)
            n += e.startsWith(prefix);
        return n;
    }
};

void clickOk(SystemSettingDialog &dialog)
{
    vtest::click(&dialog, "pbn_ok");
}

} // namespace

class TestSystemSettings : public QObject
{
    Q_OBJECT

    // A fresh installation whose param.ini holds `snmp` and whose E_USM holds three users.
    void prepare(int power)
    {
        utk::freshInstallation(power);
        // An entry left by an earlier test would upset the checks in systemPage and
        // systemSwitchesOnlyOnChange, which rely on there being none at the start.
        QFile::remove(platform::autoStartEntryPath(PRODUCT_NAME));
        // The three users differ in their passwords so that they offer one, two and three security
        // levels. The order counts too: "noPass" is the first user, the one the page falls back to
        // in storedUserMissing, and configUsmUsers compares the whole list.
        utk::insertUsm({"noPass", "NONE", "", "NONE", ""});
        utk::insertUsm({"authOnly", "HMAC-MD5", utk::b64("authpass1"), "NONE", ""});
        utk::insertUsm({"both", "HMAC-SHA", utk::b64("authpass2"), "AES128", utk::b64("privpass2")});
    }

private slots:
    // Qt Test calls init before each test function and again before each data row, so changes to
    // the global settings in one row do not reach the next. Power 3 may edit both pages;
    // readOnlyUser calls prepare again with a lower one.
    void init() { prepare(3); }

    void dialogShape()
    {
        SystemSettingDialog dialog(nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("System Setting"));
        QCOMPARE(dialog.size(), QSize(400, 506));
        // Equal minimum and maximum sizes mean that the dialog cannot be resized.
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        auto *tabs = pageChild<QTabWidget>(dialog, "tabW_param");
        QCOMPARE(tabs->geometry(), QRect(10, 20, 371, 431));
        QCOMPARE(tabs->count(), 2);
        QCOMPARE(tabs->tabText(0), QStringLiteral("System"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("Protocol"));
        QCOMPARE(tabs->currentIndex(), 0);
        // The tab pages must be the very objects that the dialog exposes as sysForm and snmpForm,
        // since other tests attach signal spies to the one and check the enabled state of the
        // other.
        QCOMPARE(tabs->widget(0), static_cast<QWidget *>(dialog.sysForm));
        QCOMPARE(tabs->widget(1), static_cast<QWidget *>(dialog.snmpForm));
        QCOMPARE(pageChild<QPushButton>(dialog, "pbn_ok")->geometry(), QRect(200, 460, 75, 23));
        QCOMPARE(pageChild<QPushButton>(dialog, "pbn_cancle")->geometry(), QRect(310, 460, 75, 23));
        QCOMPARE(vtest::comboTexts(combo(dialog, "cbb_display_sys")), (QStringList{"IP", "Name"}));
        QCOMPARE(vtest::comboTexts(combo(dialog, "cbb_version_snmp")), (QStringList{"V1", "V2", "V3"}));
        auto *save = pageChild<QSpinBox>(dialog, "sb_savespan_sys");
        auto *poll = pageChild<QSpinBox>(dialog, "sb_pollspan_sys");
        // QPoint merely serves as a pair of numbers here, so one comparison covers minimum and
        // maximum.
        QCOMPARE(QPoint(save->minimum(), save->maximum()), QPoint(2, 1440));
        QCOMPARE(QPoint(poll->minimum(), poll->maximum()), QPoint(5, 120));
        auto *retry = pageChild<QSpinBox>(dialog, "sb_retry_snmp");
        auto *timeout = pageChild<QSpinBox>(dialog, "sb_timeout_snmp");
        QCOMPARE(QPoint(retry->minimum(), retry->maximum()), QPoint(1, 10));
        QCOMPARE(QPoint(timeout->minimum(), timeout->maximum()), QPoint(1, 10000));
    }

    void okWithNothingChanged_data()
    {
        QTest::addColumn<bool>("emptyTable");
        QTest::newRow("fresh installation") << true;
        QTest::newRow("stored user in the table") << false;
    }
    // OK on an untouched dialog must still send the poll period and write the file, but must not
    // rebuild the device units.
    void okWithNothingChanged()
    {
        QFETCH(bool, emptyTable);
        // The stored user must be one the page can show, or OK alone would count as a change. An
        // empty table matches the empty user of a fresh installation. With users in the table, an
        // empty or unknown name would be replaced by "noPass", so "authOnly" is stored first.
        if (emptyTable)
            utk::clearUsm();
        else
            Globa::snmpSettings.usmUser = QStringLiteral("authOnly");
        HubRecorder hub;
        SystemSettingDialog dialog(nullptr);
        QSignalSpy displayChange(dialog.sysForm, &sysParamForm::signalDisplayChange);
        const SnmpSettings before = Globa::snmpSettings;
        // With the file gone, "poll:file=none" proves that the signal came before the write, and
        // the file's existence afterwards proves that OK wrote it.
        QFile::remove(Globa::paramPath);
        clickOk(dialog);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(hub.events, QStringList{"poll:file=none"});
        // The period goes out even though it is unchanged, here the 5 of a fresh installation.
        QCOMPARE(hub.pollPeriods, QList<int>{5});
        QCOMPARE(displayChange.count(), 0);
        QVERIFY(Globa::snmpSettings == before);
        // The settings file is written all the same.
        QVERIFY(QFile::exists(Globa::paramPath));
        QCOMPARE(storedSnmpKeys().value("snmp6"), QStringLiteral("kestra"));
    }

    void cancelStoresNothing()
    {
        HubRecorder hub;
        SystemSettingDialog dialog(nullptr);
        // Values on both pages are changed, so that a cancel which stored either page would show
        // up below.
        pageChild<QSpinBox>(dialog, "sb_pollspan_sys")->setValue(60);
        combo(dialog, "cbb_version_snmp")->setCurrentIndex(2);
        pageChild<QCheckBox>(dialog, "cb_autologin_sys")->setChecked(true);
        // Removed so that any write during the cancel would leave a file behind.
        QFile::remove(Globa::paramPath);
        vtest::click(&dialog, "pbn_cancle");
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(hub.events.isEmpty());
        // These are the values from before the edits: poll period 5, auto login off and version 2.
        QCOMPARE(Globa::sysParam.sys3, 5);
        QCOMPARE(Globa::sysParam.sys4, 0);
        QCOMPARE(Globa::snmpSettings.version, 2);
        QVERIFY(!QFile::exists(Globa::paramPath));
    }

    // Each SNMP field changed alone rebuilds the device units once; the poll period always goes out
    // first, before the file is written; the rebuild comes after the file holds the new settings.
    void applySequence_data()
    {
        // "field" names the one control to change, and "reload" tells whether a load signal is
        // expected after the poll signal.
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("reload");
        for (const char *f : {"version", "retry", "timeout", "port", "trapPort", "community", "usmUser", "authLevel",
                              "engineName", "engineId"})
            QTest::newRow(f) << QString::fromLatin1(f) << true;
        QTest::newRow("poll period only") << "poll" << false;
        QTest::newRow("save period only") << "save" << false;
    }
    void applySequence()
    {
        QFETCH(QString, field);
        QFETCH(bool, reload);
        // User "both" offers three levels, so the "authLevel" row can choose index 2. Starting
        // from level 1 makes that row (2), the "usmUser" row (0) and an untouched level (1) three
        // different results.
        Globa::snmpSettings.usmUser = QStringLiteral("both");
        Globa::snmpSettings.authLevel = 1;
        // Saved before the dialog opens, so the file starts from the same settings as memory and
        // the recorder finds version 2 at the poll signal.
        Globa::SaveGlobaToFile();

        HubRecorder hub;
        SystemSettingDialog dialog(nullptr);
        const auto edit = [&dialog](const char *name, const QString &text) { vtest::setText(&dialog, name, text); };
        // Each branch sets a value that differs from the starting one and lies within the
        // control's limits, for example retry from 3 to 7, where 1 to 10 is allowed.
        if (field == "version")
            combo(dialog, "cbb_version_snmp")->setCurrentIndex(2);
        else if (field == "retry")
            pageChild<QSpinBox>(dialog, "sb_retry_snmp")->setValue(7);
        else if (field == "timeout")
            pageChild<QSpinBox>(dialog, "sb_timeout_snmp")->setValue(30);
        else if (field == "port")
            edit("le_port_snmp", QStringLiteral("1161"));
        else if (field == "trapPort")
            edit("le_trapport_snmp", QStringLiteral("1162"));
        else if (field == "community")
            edit("le_v1v2com_snmp", QStringLiteral("secret"));
        else if (field == "usmUser")
            combo(dialog, "cbb_usmuser_snmp")->setCurrentText(QStringLiteral("authOnly"));
        else if (field == "authLevel")
            combo(dialog, "cbb_authlevel_snmp")->setCurrentIndex(2);
        else if (field == "engineName")
            edit("le_enginename_snmp", QStringLiteral("eng"));
        else if (field == "engineId")
            edit("le_engineid_snmp", QStringLiteral("0x80001f88"));
        else if (field == "poll")
            pageChild<QSpinBox>(dialog, "sb_pollspan_sys")->setValue(60);
        else if (field == "save")
            pageChild<QSpinBox>(dialog, "sb_savespan_sys")->setValue(30);
        clickOk(dialog);

        // Index 2 in the combo box is "V3", saved as 3. In the "version" row the expected list is
        // thus "poll:file=2", then "load:file=3": the first signal still sees the old file, the
        // second sees the new one. In the other rows both see 2.
        const QString newVersion = field == "version" ? QStringLiteral("3") : QStringLiteral("2");
        QStringList expected{QStringLiteral("poll:file=2")};
        if (reload)
            expected << QStringLiteral("load:file=%1").arg(newVersion);
        // Comparing the whole list checks the order and also that neither signal comes twice.
        QCOMPARE(hub.events, expected);
        QCOMPARE(hub.pollPeriods, QList<int>{field == "poll" ? 60 : 5});
        QCOMPARE(Globa::sysParam.sys3, field == "poll" ? 60 : 5);
        QCOMPARE(Globa::sysParam.sys2, field == "save" ? 30 : 5);

        // Every field is compared in every row, so an edit that spilled over into a neighbouring
        // field would fail as well.
        const SnmpSettings &s = Globa::snmpSettings;
        QCOMPARE(s.version, field == "version" ? 3 : 2);
        QCOMPARE(s.retry, field == "retry" ? 7 : 3);
        QCOMPARE(s.timeout, field == "timeout" ? 30 : 3);
        QCOMPARE(s.port, field == "port" ? 1161 : 161);
        QCOMPARE(s.trapPort, field == "trapPort" ? 1162 : 162);
        QCOMPARE(s.community, field == "community" ? QStringLiteral("secret") : QStringLiteral("kestra"));
        QCOMPARE(s.usmUser, field == "usmUser" ? QStringLiteral("authOnly") : QStringLiteral("both"));
        // Choosing another user offers that user's levels afresh, from the first.
        QCOMPARE(s.authLevel, field == "authLevel" ? 2 : field == "usmUser" ? 0 : 1);
        QCOMPARE(s.engineName, field == "engineName" ? QStringLiteral("eng") : QString());
        QCOMPARE(s.engineId, field == "engineId" ? QStringLiteral("0x80001f88") : QString());
        // The file must agree with memory after OK; the user and the engine id stand in for the
        // rest.
        QCOMPARE(storedSnmpKeys().value("snmp8"), s.usmUser);
        QCOMPARE(storedSnmpKeys().value("snmp9"), s.engineId);
    }

    void systemPage()
    {
        // The time service starts as on, both in the settings and in the registry, so clearing its
        // box is a real change and the 0 read back must come from OK.
        Globa::sysParam.sys8 = 1;
        platform::Registry::setValue(ntpKey, QStringLiteral("Enabled"), 1);
        SystemSettingDialog dialog(nullptr);
        QSignalSpy displayChange(dialog.sysForm, &sysParamForm::signalDisplayChange);
        combo(dialog, "cbb_display_sys")->setCurrentIndex(1);
        // 1440 is the upper end of the range and must be stored unclipped.
        pageChild<QSpinBox>(dialog, "sb_savespan_sys")->setValue(1440);
        pageChild<QCheckBox>(dialog, "cb_autologin_sys")->setChecked(true);
        pageChild<QCheckBox>(dialog, "cb_runsystemup_sys")->setChecked(true);
        pageChild<QCheckBox>(dialog, "cb_timeserver_sys")->setChecked(false);
        pageChild<QCheckBox>(dialog, "cb_voicealarm_sys")->setChecked(true);
        pageChild<QCheckBox>(dialog, "cb_dialogalarm_sys")->setChecked(true);
        clickOk(dialog);

        // The display mode went from "IP" to "Name", which announces itself once, however many
        // other fields changed in the same OK.
        QCOMPARE(displayChange.count(), 1);
        const SysParam &p = Globa::sysParam;
        QCOMPARE(p.sys1, 1);
        QCOMPARE(p.sys2, 1440);
        QCOMPARE(p.sys4, 1);
        QCOMPARE(p.sys7, 1);
        QCOMPARE(p.sys8, 0);
        QCOMPARE(p.sys9, 1);
        QCOMPARE(p.sys10, 1);
        // prepare removed the entry, so it can only have been made by this OK.
        QVERIFY(QFile::exists(platform::autoStartEntryPath(PRODUCT_NAME)));
        QCOMPARE(platform::Registry::value(ntpKey, QStringLiteral("Enabled")).toInt(), 0);
        // Read back from the file, since the checks above looked at memory alone.
        QSettings ini(Globa::paramPath, QSettings::IniFormat);
        for (const char *key : {"sys1", "sys4", "sys7", "sys9", "sys10"})
            QCOMPARE(ini.value(QLatin1String(key)).toInt(), 1);
        QCOMPARE(ini.value("sys8").toInt(), 0);
    }

    // The autostart entry and the time service are switched only when their state changes, so an
    // unchanged page leaves what was done outside the program alone.
    void systemSwitchesOnlyOnChange()
    {
        // Settings and system are made to disagree on purpose: sys7 says autostart while prepare
        // removed the entry, and sys8 says on while the registry holds 0. An OK that applied the
        // boxes regardless would create the entry and write 1.
        Globa::sysParam.sys7 = 1;
        Globa::sysParam.sys8 = 5; // any non-zero value is "on"
        platform::Registry::setValue(ntpKey, QStringLiteral("Enabled"), 0);
        SystemSettingDialog dialog(nullptr);
        QVERIFY(pageChild<QCheckBox>(dialog, "cb_runsystemup_sys")->isChecked());
        QVERIFY(pageChild<QCheckBox>(dialog, "cb_timeserver_sys")->isChecked());
        clickOk(dialog);
        QVERIFY(!QFile::exists(platform::autoStartEntryPath(PRODUCT_NAME)));
        QCOMPARE(platform::Registry::value(ntpKey, QStringLiteral("Enabled")).toInt(), 0);
        QCOMPARE(Globa::sysParam.sys7, 1);
        // The 5 survives: an unchanged box does not reduce the stored value to 1.
        QCOMPARE(Globa::sysParam.sys8, 5);
    }

    // A user below ReadWrite changes only "Auto Login"; the disabled Protocol page shows the stored
    // settings as they are, even where the editing limits could not, and its OK rewrites none of them.
    void readOnlyUser_data()
    {
        QTest::addColumn<int>("power");
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("retry");
        QTest::addColumn<int>("timeout");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("community");
        QTest::addColumn<QString>("usmUser");
        QTest::addColumn<int>("authLevel");
        QTest::addColumn<QString>("shownVersion");

        // Powers 1 and 0 are both below the right to edit. The first two rows hold ordinary
        // settings; each later one holds something that an editable page would replace, clip or
        // refuse.
        QTest::newRow("ReadOnly, plain settings") << 1 << 3 << 3 << 3 << 161 << "kestra" << "both" << 2 << "V3";
        QTest::newRow("None, plain settings") << 0 << 1 << 2 << 5 << 161 << "kestra" << "" << 0 << "V1";
        QTest::newRow("user no longer in the table") << 1 << 3 << 3 << 3 << 161 << "kestra" << "gone" << 1 << "V3";
        QTest::newRow("level the user's passwords do not allow") << 1 << 3 << 3 << 3 << 161 << "kestra" << "noPass"
                                                                  << 2 << "V3";
        QTest::newRow("no user stored while the table has some") << 1 << 3 << 3 << 3 << 161 << "kestra" << "" << 0
                                                                 << "V3";
        // Version 7 matches no entry of the combo box, so the disabled page shows an empty text.
        // On the editable page such a version is shown and saved as V1, see versionGroups.
        QTest::newRow("version outside 1 to 3") << 1 << 7 << 3 << 3 << 161 << "kestra" << "both" << 0 << "";
        QTest::newRow("retry and timeout beyond the spin boxes") << 1 << 2 << 0 << 20000 << 161 << "kestra" << "both"
                                                                 << 0 << "V2";
        QTest::newRow("port 0 and a long community") << 1 << 2 << 3 << 3 << 0
                                                     << "a-community-longer-than-thirty-two-characters" << "both" << 0
                                                     << "V2";
    }
    void readOnlyUser()
    {
        QFETCH(int, power);
        QFETCH(int, version);
        QFETCH(int, retry);
        QFETCH(int, timeout);
        QFETCH(int, port);
        QFETCH(QString, community);
        QFETCH(QString, usmUser);
        QFETCH(int, authLevel);
        QFETCH(QString, shownVersion);

        // init has already prepared an installation with power 3; this replaces it with one for
        // the row's power. It must come before the settings below, which it would otherwise reset.
        prepare(power);
        SnmpSettings &s = Globa::snmpSettings;
        s.version = version;
        s.retry = retry;
        s.timeout = timeout;
        s.port = port;
        s.community = community;
        s.usmUser = usmUser;
        s.authLevel = authLevel;
        s.engineName = QStringLiteral("engine");
        s.engineId = QStringLiteral("0x8000");
        Globa::sysParam.sys9 = 1;
        Globa::SaveGlobaToFile();
        // s is a reference to the global settings, so a real copy is needed to compare with after
        // OK.
        const SnmpSettings before = s;
        const SysParam sysBefore = Globa::sysParam;
        const QMap<QString, QString> fileBefore = storedSnmpKeys();

        HubRecorder hub;
        SystemSettingDialog dialog(nullptr);
        // System page: only "Auto Login" is open.
        for (const char *name : {"cbb_display_sys", "sb_savespan_sys", "sb_pollspan_sys", "cb_runsystemup_sys",
                                 "cb_timeserver_sys", "cb_voicealarm_sys", "cb_dialogalarm_sys", "pbn_listentest"})
            QVERIFY2(!pageChild<QWidget>(dialog, name)->isEnabled(), name);
        QVERIFY(pageChild<QCheckBox>(dialog, "cb_autologin_sys")->isEnabled());
        QVERIFY(!dialog.snmpForm->isEnabled());
        // A disabled parent disables its children in Qt, so this loop also makes sure that no
        // control stays reachable through a page of its own.
        for (const char *name : {"cbb_version_snmp", "sb_retry_snmp", "sb_timeout_snmp", "le_port_snmp",
                                 "le_trapport_snmp", "le_v1v2com_snmp", "cbb_usmuser_snmp", "cbb_authlevel_snmp",
                                 "le_enginename_snmp", "le_engineid_snmp", "pbn_configus_snmp"})
            QVERIFY2(!pageChild<QWidget>(dialog, name)->isEnabled(), name);

        // The Protocol page shows what is stored.
        QCOMPARE(combo(dialog, "cbb_version_snmp")->currentText(), shownVersion);
        // Retry 0 and timeout 20000 lie outside the limits 1 to 10 and 1 to 10000 that dialogShape
        // finds for an editing user. Under those limits the boxes would show 1 and 10000, so the
        // disabled page has to hold wider ones.
        QCOMPARE(pageChild<QSpinBox>(dialog, "sb_retry_snmp")->value(), retry);
        QCOMPARE(pageChild<QSpinBox>(dialog, "sb_timeout_snmp")->value(), timeout);
        QCOMPARE(pageChild<QLineEdit>(dialog, "le_port_snmp")->text(), QString::number(port));
        QCOMPARE(pageChild<QLineEdit>(dialog, "le_v1v2com_snmp")->text(), community);
        QCOMPARE(combo(dialog, "cbb_usmuser_snmp")->currentText(), usmUser);
        // Holds even for "noPass" with level 2, although that user is offered a single level on
        // the editable page.
        QCOMPARE(combo(dialog, "cbb_authlevel_snmp")->currentIndex(), authLevel);
        QCOMPARE(pageChild<QLineEdit>(dialog, "le_enginename_snmp")->text(), QStringLiteral("engine"));
        QCOMPARE(pageChild<QLineEdit>(dialog, "le_engineid_snmp")->text(), QStringLiteral("0x8000"));

        // The one open control is changed, so OK has something to store while the rest must stay
        // as it was.
        pageChild<QCheckBox>(dialog, "cb_autologin_sys")->setChecked(true);
        clickOk(dialog);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(Globa::sysParam.sys4, 1);
        QCOMPARE(Globa::sysParam.sys9, sysBefore.sys9);
        QCOMPARE(Globa::sysParam.sys3, sysBefore.sys3);
        QVERIFY(Globa::snmpSettings == before);
        QCOMPARE(storedSnmpKeys(), fileBefore);
        // The poll signal goes out for this user too, but no load signal follows, as the SNMP
        // settings did not change.
        QCOMPARE(hub.events, QStringList{"poll:file=" + QString::number(version)});
        QCOMPARE(QSettings(Globa::paramPath, QSettings::IniFormat).value("sys4").toInt(), 1);
    }

    void versionGroups_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("shownIndex");
        QTest::addColumn<int>("saved");
        QTest::newRow("1") << 1 << 0 << 1;
        QTest::newRow("2") << 2 << 1 << 2;
        QTest::newRow("3") << 3 << 2 << 3;
        QTest::newRow("outside, shown and saved as V1") << 9 << 0 << 1;
    }
    void versionGroups()
    {
        QFETCH(int, stored);
        QFETCH(int, shownIndex);
        QFETCH(int, saved);
        Globa::snmpSettings.version = stored;
        SystemSettingDialog dialog(nullptr);
        auto *version = combo(dialog, "cbb_version_snmp");
        auto *v1v2 = pageChild<QGroupBox>(dialog, "gb_v1v2");
        auto *v3 = pageChild<QGroupBox>(dialog, "gb_v3");
        QCOMPARE(version->currentIndex(), shownIndex);
        // The first index is the one already shown, which triggers no change signal, so that pass
        // checks the state the dialog was built with. The passes after it go from V3 to V1, V1 to
        // V2 and V2 to V3.
        for (int index : {shownIndex, 2, 0, 1, 2}) {
            version->setCurrentIndex(index);
            const bool isV3 = index == 2;
            // The dialog is not shown in this test, so isVisible would be false for both groups.
            // isHidden tells whether the group itself was hidden.
            QCOMPARE(v3->isHidden(), !isV3);
            QCOMPARE(v3->isEnabled(), isV3);
            QCOMPARE(v1v2->isHidden(), isV3);
            QCOMPARE(v1v2->isEnabled(), !isV3);
        }
        // Back to the first choice, so that OK saves what the page offered on opening. A stored 9
        // shows index 0 and is saved as 1.
        version->setCurrentIndex(shownIndex);
        clickOk(dialog);
        QCOMPARE(Globa::snmpSettings.version, saved);
    }

    void levelOffer_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QStringList>("levels");
        const QStringList all{"noAuthnoPriv", "authNoPriv", "authPriv"};
        QTest::newRow("no passwords") << "noPass" << QStringList{"noAuthnoPriv"};
        QTest::newRow("authentication password only") << "authOnly" << QStringList{"noAuthnoPriv", "authNoPriv"};
        QTest::newRow("both passwords") << "both" << all;
        // A privacy password alone opens all three levels, the middle one included, although this
        // user has no authentication password.
        QTest::newRow("privacy password only") << "keyOnly" << all;
    }
    void levelOffer()
    {
        QFETCH(QString, user);
        QFETCH(QStringList, levels);
        // Added here and not in prepare, because other tests compare the full list of users or
        // count its rows.
        utk::insertUsm({"keyOnly", "NONE", "", "DES", utk::b64("k")});
        Globa::snmpSettings.usmUser = user;
        Globa::snmpSettings.authLevel = 2;
        SystemSettingDialog dialog(nullptr);
        QCOMPARE(combo(dialog, "cbb_usmuser_snmp")->currentText(), user);
        QCOMPARE(vtest::comboTexts(combo(dialog, "cbb_authlevel_snmp")), levels);
        // The stored level shows only where it is offered; else the first level shows and is saved.
        const int shown = levels.size() > 2 ? 2 : 0;
        QCOMPARE(combo(dialog, "cbb_authlevel_snmp")->currentIndex(), shown);
        clickOk(dialog);
        QCOMPARE(Globa::snmpSettings.authLevel, shown);
    }

    void storedUserMissing_data()
    {
        QTest::addColumn<bool>("emptyTable");
        QTest::newRow("first user of the table") << false;
        QTest::newRow("empty table") << true;
    }
    // A stored name that the table lacks is replaced on the page, and OK saves the replacement
    // although nobody touched the field.
    void storedUserMissing()
    {
        QFETCH(bool, emptyTable);
        if (emptyTable)
            utk::clearUsm();
        Globa::snmpSettings.usmUser = QStringLiteral("gone");
        HubRecorder hub;
        SystemSettingDialog dialog(nullptr);
        const QString shown = emptyTable ? QString() : QStringLiteral("noPass");
        QCOMPARE(combo(dialog, "cbb_usmuser_snmp")->currentText(), shown);
        clickOk(dialog);
        QCOMPARE(Globa::snmpSettings.usmUser, shown);
        // The replaced user counts as a changed setting, so the device units are rebuilt once.
        QCOMPARE(hub.count("load"), 1);
    }

    void typingLimits_data()
    {
        // "typed" is sent key by key, "shown" is what the field then holds, and "stored" is the
        // value after OK. The last two differ where a text can stand in the field without being a
        // valid port.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stored");
        QTest::newRow("community drops blank and hyphen") << "le_v1v2com_snmp" << "pub lic-1" << "public1" << "public1";
        QTest::newRow("community stops at 32") << "le_v1v2com_snmp" << QString(40, 'c') << QString(32, 'c')
                                               << QString(32, 'c');
        // 65536 and 0 can stand in the field while typing but are no port: the stored port stays.
        QTest::newRow("port 65536 keeps the stored port") << "le_port_snmp" << "65536" << "65536" << "161";
        // Six digits are typed and the field takes five, leaving 70000. That is above 65535, so
        // the stored 161 stays.
        QTest::newRow("port 70000 refused") << "le_port_snmp" << "700000" << "70000" << "161";
        QTest::newRow("port letters refused") << "le_port_snmp" << "16a1" << "161" << "161";
        QTest::newRow("port 0 keeps the stored port") << "le_port_snmp" << "0" << "0" << "161";
        QTest::newRow("empty port keeps the stored port") << "le_port_snmp" << "" << "" << "161";
        // The highest valid port is accepted, which together with the 65536 row fixes the limit
        // exactly.
        QTest::newRow("trap port 65535") << "le_trapport_snmp" << "65535" << "65535" << "65535";
        QTest::newRow("empty trap port keeps the stored one") << "le_trapport_snmp" << "" << "" << "162";
    }
    void typingLimits()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        SystemSettingDialog dialog(nullptr);
        auto *edit = pageChild<QLineEdit>(dialog, field.toLatin1().constData());
        // The field opens with the stored value; without clearing it the keys would be added to
        // that text.
        edit->clear();
        // Real key events are needed here, because QLineEdit::setText does not consult the
        // validator and would let refused characters in.
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), shown);
        clickOk(dialog);
        const SnmpSettings &s = Globa::snmpSettings;
        const QString value = field == "le_v1v2com_snmp" ? s.community
                              : field == "le_port_snmp" ? QString::number(s.port)
                                                        : QString::number(s.trapPort);
        QCOMPARE(value, stored);
    }

    // The user table opens on the stored user; afterwards the page lists the table afresh and selects
    // the stored user again, not the one the page showed before.
    void configUsmUsers()
    {
        Globa::snmpSettings.usmUser = QStringLiteral("authOnly");
        SystemSettingDialog dialog(nullptr);
        // The user table belongs to SNMPv3: its button is reachable once "V3" is chosen.
        QVERIFY(!pageChild<QPushButton>(dialog, "pbn_configus_snmp")->isEnabledTo(dialog.snmpForm));
        combo(dialog, "cbb_version_snmp")->setCurrentIndex(2);
        auto *users = combo(dialog, "cbb_usmuser_snmp");
        // The page now shows "both" while "authOnly" is stored, so the checks below can tell which
        // of the two is used.
        users->setCurrentText(QStringLiteral("both"));

        QString shownInTable;
        // The driver must exist before the click, since the click returns only after the modal
        // dialog has closed. The same holds for the inner driver, which answers the name prompt
        // while the user table is open.
        vtest::ModalDriver<V3UserManagerDialog> table([&shownInTable](V3UserManagerDialog *d) {
            shownInTable = d->findChild<QComboBox *>(QStringLiteral("cbb_users"))->currentText();
            vtest::ModalDriver<MyInputDialog> input([](MyInputDialog *in) {
                vtest::setText(in, "le_value", QStringLiteral("fresh"));
                vtest::click(in, "pbn_ok");
            });
            vtest::click(d, "pbn_adduser");
            // Closing the user table by rejecting it does not take back the user just added.
            d->reject();
        });
        vtest::click(&dialog, "pbn_configus_snmp");
        // Without this check, a dialog that did not open would show up merely as an empty name in
        // the next comparison.
        QVERIFY(table.driven);
        QCOMPARE(shownInTable, QStringLiteral("authOnly"));
        QCOMPARE(vtest::comboTexts(users), (QStringList{"noPass", "authOnly", "both", "fresh"}));
        // The choice of "both" was not saved, so it is dropped when the list is filled again.
        QCOMPARE(users->currentText(), QStringLiteral("authOnly"));
        // The table changed at once; cancelling the settings keeps the new user.
        vtest::click(&dialog, "pbn_cancle");
        // Three users from prepare and the added one.
        QCOMPARE(utk::usmRows().size(), 4);
        QCOMPARE(utk::usmRows().last().name, QStringLiteral("fresh"));
    }

    void listeningTest_data()
    {
        vtest::addLanguageFolderRows();
    }
    void listeningTest()
    {
        QFETCH(int, language);
        QFETCH(QString, folder);
        Globa::language = language;
        Globa::sysParam.sys9 = 0; // the test plays whatever the voice-alarm setting
        SystemSettingDialog dialog(nullptr);
        vtest::click(&dialog, "pbn_listentest");

        const QString expected = vtest::binDir() + QStringLiteral("/sound/%1/upsevent_test.wav").arg(folder);
        // Checked before the player, so that a missing sound file is reported with its path and
        // not as a playback error.
        QVERIFY2(QFile::exists(expected), qPrintable(expected));
        // The handler is a singleton, so this is the same player that the button has just started.
        const QMediaPlayer &player = AlarmSoundHandle::GetInstance()->mediaPlayer();
        QCOMPARE(player.media().request().url(), QUrl::fromLocalFile(expected));
        QCOMPARE(player.volume(), 100);
        QVERIFY(AlarmSoundHandle::GetInstance()->isTesting());
        // The chime is well under a second; the player reaches its end and the test is over.
        QTRY_VERIFY_WITH_TIMEOUT(player.mediaStatus() == QMediaPlayer::EndOfMedia
                                     || player.error() != QMediaPlayer::NoError,
                                 10000);
        QCOMPARE(player.error(), QMediaPlayer::NoError);
        // Polled, because the test flag may be cleared a little later than the player reports the
        // end.
        QTRY_VERIFY(!AlarmSoundHandle::GetInstance()->isTesting());
        // The language is global, and the account test below compares English texts.
        Globa::language = 0;
    }

    // An administrator adds a ReadOnly account; that operator meets disabled settings but for "Auto
    // Login", and changes the account's own password.
    void readOnlyAccountJourney()
    {
        // Created before the first dialog, so the single box expected at the end counts for the
        // whole journey: adding the account and saving the settings must not show one.
        vtest::BoxRecorder boxes;
        {
            UserManagerDialog manager(nullptr);
            vtest::ModalDriver<UserInfoDialog> add([](UserInfoDialog *d) {
                QTest::keyClicks(vtest::child<QLineEdit>(d, "le_account"), QStringLiteral("operator"));
                QTest::keyClicks(vtest::child<QLineEdit>(d, "le_psw"), QStringLiteral("op1"));
                d->findChild<QComboBox *>(QStringLiteral("ccb_power"))->setCurrentText(QStringLiteral("ReadOnly"));
                vtest::click(d, "pbn_ok");
            });
            vtest::click(&manager, "pbn_adduser");
            QVERIFY(add.driven);
            auto *table = manager.findChild<QTableWidget *>(QStringLiteral("tablew_userlist"));
            // The installation comes with one account, so the new one is in row 1.
            QCOMPARE(table->rowCount(), 2);
            QCOMPARE(table->item(1, 0)->text(), QStringLiteral("operator"));
            QCOMPARE(table->item(1, 1)->text(), QStringLiteral("ReadOnly"));
        }

        // What the login finds for the account.
        int rowid = -1;
        // Returns the decrypted text, a slash and the power, for example "operator:op1/1": the
        // encrypted column holds name and password joined by a colon. It also sets rowid as a side
        // effect. Without a matching account the result is empty and rowid keeps its value.
        const auto credentialOf = [&rowid] {
            QString credential;
            vtest::withDatabase(Globa::userDbPath, [&](QSqlDatabase &db) {
                QSqlQuery q(db);
                q.exec(QStringLiteral("SELECT rowid, psw, power FROM Users WHERE name = 'operator'"));
                if (q.next()) {
                    rowid = q.value(0).toInt();
                    credential = MyCrypt::Decrypt(q.value(1).toString(), QString(), 1) + QLatin1Char('/')
                        + q.value(2).toString();
                }
            });
            return credential;
        };
        // Must run before rowid is used below, since this call fills it in.
        QCOMPARE(credentialOf(), QStringLiteral("operator:op1/1"));
        // Setting these three globals takes the place of a login; from here on the dialogs see the
        // operator with power 1.
        Globa::curUserId = rowid;
        Globa::curUserName = QStringLiteral("operator");
        Globa::curUserPower = 1;

        HubRecorder hub;
        {
            SystemSettingDialog settings(nullptr);
            QVERIFY(!dialogPage(settings, 1)->isEnabled());
            QVERIFY(!pageChild<QSpinBox>(settings, "sb_pollspan_sys")->isEnabled());
            auto *autoLogin = pageChild<QCheckBox>(settings, "cb_autologin_sys");
            QVERIFY(autoLogin->isEnabled());
            // A mouse click is used because setChecked would also work on a disabled box. The
            // point lies near the left edge, on the box itself, as the middle of a wide widget can
            // fall outside the part that reacts.
            QTest::mouseClick(autoLogin, Qt::LeftButton, {}, QPoint(5, autoLogin->height() / 2));
            QVERIFY(autoLogin->isChecked());
            clickOk(settings);
        }
        QCOMPARE(Globa::sysParam.sys4, 1);
        // The disabled Protocol page must not cause a rebuild; the poll signal is not counted
        // here.
        QCOMPARE(hub.count("load"), 0);

        UserPwdChangeDialog change(nullptr);
        // The dialog has to know whose password to change before OK is clicked.
        change.setUserId(Globa::curUserId);
        QTest::keyClicks(vtest::child<QLineEdit>(&change, "le_oldpsw"), QStringLiteral("op1"));
        // The space is deliberate: the new password must be stored with it, as the last comparison
        // shows.
        QTest::keyClicks(vtest::child<QLineEdit>(&change, "le_newpsw"), QStringLiteral("night watch"));
        QTest::keyClicks(vtest::child<QLineEdit>(&change, "le_newpswconfirm"), QStringLiteral("night watch"));
        vtest::click(&change, "pbn_ok");
        QCOMPARE(change.result(), int(QDialog::Accepted));
        QCOMPARE(boxes.boxes().size(), 1);
        QCOMPARE(boxes.boxes().at(0).text, QStringLiteral("Modify password successed."));
        // The password part alone has changed; the account's name and power are as before.
        QCOMPARE(credentialOf(), QStringLiteral("operator:night watch/1"));
    }

    // Runs once after the last test function, so the sound handler and its player are destroyed
    // before the test run returns.
    void cleanupTestCase() { AlarmSoundHandle::DestroyInstance(); }
};

// The moc output is included after this line because the Q_OBJECT class is defined in a source
// file and not in a header.
VARDELLO_TEST_MAIN(TestSystemSettings)
#include "tst_systemsettings.moc"
