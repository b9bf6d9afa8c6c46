// The main-window shell: menus and tool bar, authority, view switching and view modes, status bar and
// timers, tray icon, the about texts and quitting.

#include "boxtest.h"
#include "core/state/globa.h"
#include "events/alarmpophandle.h"
#include "events/alarmsoundhandle.h"
#include "logrecorder.h"
#include "mainwindow/areamanagewidget.h"
#include "mainwindow/areashowform.h"
#include "mainwindow/iconshowform.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/mapshowform.h"
#include "mainwindow/tableshowform.h"
#include "storetest.h"
#include "testsupport.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QWidgetAction>

#include <memory>

namespace {

// The slot is written without the code digit that Qt's SLOT() macro puts in front; menus() adds it
// before using the string.
struct Entry {
    const char *name; // null: a separator
    const char *text;
    const char *icon;
    const char *slot;
};

// One menu of the bar. The entries are in display order, separators included, because menus()
// compares them by position.
struct MenuSpec {
    const char *name;
    const char *title;
    QVector<Entry> entries;
};

// Built on the first call and shared by the menu tests and allActionNames(). The order of the
// menus is the order expected in the menu bar, so a new menu has to go in at its real place.
const QVector<MenuSpec> &menuSpecs()
{
    static const QVector<MenuSpec> specs = {
        {"systemMenu",
         "System(&S)",
         {{"systemSettingAction", "System Setting", ":/resfile/sys_setting.png", "SystemSetting()"},
          {"emailSettingAction", "Email Setting", ":/resfile/email_setting.png", "MailSetting()"},
          {"smsSettingAction", "SMS Setting", ":/resfile/sms_setting.png", "SMSSetting()"},
          {"exportSettingAction", "Export Setting", ":/resfile/sys_export.png", "ExpSetting()"},
          {"importSettingAction", "Import Setting", ":/resfile/sys_import.png", "ImpSetting()"},
          {"quitAction", "Quit", ":/resfile/exit.png", "close()"}}},
        {"deviceMenu",
         "Device(&D)",
         {{"launchDeviceAction", "Launch Device", ":/resfile/dev_lauch.png", "LauchDevice()"},
          {nullptr, nullptr, nullptr, nullptr},
          {"searchDeviceAction", "Search Device", ":/resfile/dev_search.png", "SearchDevice()"},
          {nullptr, nullptr, nullptr, nullptr},
          {"addDeviceAction", "Add Device", ":/resfile/dev_add.png", "AddDevice()"},
          {"updateDeviceAction", "Update Device", ":/resfile/dev_update.png", "UpdateDevice()"},
          {"deleteDeviceAction", "Delete Device", ":/resfile/dev_del.png", "DelDevice()"},
          {nullptr, nullptr, nullptr, nullptr},
          {"exportDeviceAction", "Export Device", ":/resfile/dev_export.png", "ExpDevice()"},
          {"importDeviceAction", "Import Device", ":/resfile/dev_import.png", "ImpDevice()"}}},
        {"eventMenu",
         "Event(&E)",
         {{"voiceConfirmAction", "Voice Confirm", ":/resfile/close_voice.png", "CloseVoice()"},
          {"eventConfirmAction", "Event Confirm", ":/resfile/event_confirm.png", "EventConfirm()"}}},
        {"userMenu",
         "User(&U)",
         {{"changePasswordAction", "Change Password", ":/resfile/user_chpsw.png", "ChangePsw()"},
          {"userManagerAction", "User Manager", ":/resfile/user_manager.png", "UserManager()"}}},
        {"logMenu",
         "Log(&L)",
         {{"smsLogAction", "SMS Log", ":/resfile/sms_log.png", "SMSLog()"},
          {"dataLogAction", "Data Log", ":/resfile/data_log.png", "DataLog()"},
          {"eventLogAction", "Event Log", ":/resfile/event_log.png", "EventLog()"}}},
        {"viewMenu",
         "View(&V)",
         {{"iconViewAction", "Icon    √", ":/resfile/show_icon.png", "IconView()"},
          {"tableViewAction", "Table", ":/resfile/show_detail.png", "SpecificView()"},
          {"mapViewAction", "Map", ":/resfile/show_map.png", "MapView()"},
          {"parentAreaAction", "Parent Area", ":/resfile/go_parent.png", "goToParentArea()"}}},
        {"aboutMenu", "About(&A)", {{"aboutAction", "About", ":/resfile/about.png", "AboutView()"}}},
    };
    return specs;
}

// Gathers the 25 named actions of the table and skips separators. The tree toggle is not in a
// menu, so it is missing here and authority() does not check it.
QStringList allActionNames()
{
    QStringList names;
    for (const MenuSpec &m : menuSpecs())
        for (const Entry &e : m.entries)
            if (e.name)
                names << QLatin1String(e.name);
    return names;
}

// Searches all descendants by object name. A missing action ends the whole run through qFatal, so
// callers can use the result without a null check.
QAction *action(MainWindow &w, const QString &name)
{
    QAction *a = w.findChild<QAction *>(name);
    if (!a)
        qFatal("missing action %s", qPrintable(name));
    return a;
}

// Unlike action(), this returns null when no such label exists.
QLabel *label(MainWindow &w, const char *name)
{
    return w.findChild<QLabel *>(QLatin1String(name));
}

} // namespace

// The tests share one Globa, created by the first slot instead of initTestCase(), since that slot
// also checks the state before a window exists. Qt Test runs the slots in the order they are
// declared, so their order matters.
class TestMainWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<Globa> globa;

    // Sets the user before building the window, because the start-up log line, the status bar
    // texts and the enabled actions are all checked against these values right after construction.
    // Power 1 is read only, 2 read and write, 3 administrator.
    static std::unique_ptr<MainWindow> makeWindow(int power = 3)
    {
        Globa::curUserName = QStringLiteral("alice");
        Globa::curUserPower = power;
        Globa::curUserAuthority = Globa::authorityNames.value(power);
        return std::make_unique<MainWindow>();
    }

private slots:
    // Runs first, in a process where nobody registered these yet.
    void registersQueuedTypes()
    {
        Q_INIT_RESOURCE(vardello);
        Globa::initPaths();
        globa = std::make_unique<Globa>();
        // These must still be unknown here, or the check after makeWindow() could not show that
        // building the window registers them.
        QCOMPARE(QMetaType::type("QByteArrayPtr"), int(QMetaType::UnknownType));
        QCOMPARE(QMetaType::type("ALARMTASK"), int(QMetaType::UnknownType));
        // Has to exist before the window, since the start line is logged while the window is being
        // built.
        vtest::LogRecorder log;
        auto w = makeWindow(2);
        for (const char *type : {"PersistList", "IDeviceUnitPtr", "QByteArrayPtr", "ALARMTASK"})
            QVERIFY2(QMetaType::type(type) != QMetaType::UnknownType, type);
        QVERIFY(log.contains(QStringLiteral("[alice][ReadWrite],program start")));
    }

    void init()
    {
        // Windows and tests change these statics, and they outlive each window. Resetting them
        // gives every test an empty selection, default parameters, a visible tree, English texts
        // and a run time of zero.
        Globa::initSelection();
        Globa::sysParam = SysParam();
        Globa::displayTree = 1;
        Globa::language = 0;
        Globa::runSeconds = 0;
    }

    void windowShape()
    {
        auto w = makeWindow();
        QCOMPARE(w->windowTitle(), QStringLiteral("Vardello   "));
        QCOMPARE(w->minimumSize(), QSize(1366, 768));
        QCOMPARE(w->contextMenuPolicy(), Qt::NoContextMenu);
        // The cast gives null for any other kind of central widget, so the next check also covers
        // the type.
        auto *h = qobject_cast<QSplitter *>(w->centralWidget());
        QVERIFY(h);
        QCOMPARE(h->orientation(), Qt::Horizontal);
        QCOMPARE(h->handleWidth(), 5);
        auto *v = w->findChild<QSplitter *>(QStringLiteral("vSplitter"));
        QVERIFY(v);
        QCOMPARE(v->orientation(), Qt::Vertical);
        QCOMPARE(v->handleWidth(), 1);
        // The vertical splitter must be a direct child of the horizontal one, not merely somewhere
        // below it.
        QCOMPARE(v->parentWidget(), h);
    }

    void menus_data()
    {
        QTest::addColumn<int>("index");
        // The index is passed instead of the spec, so the test reads the same shared table and
        // each menu gets its own result under its title.
        for (int i = 0; i < menuSpecs().size(); ++i)
            QTest::newRow(menuSpecs().at(i).title) << i;
    }
    void menus()
    {
        QFETCH(int, index);
        const MenuSpec &menuSpec = menuSpecs().at(index);
        auto w = makeWindow();
        const QList<QAction *> bar = w->menuBar()->actions();
        // Checked before at(index) is used, so a missing menu fails here and not as an index out
        // of range.
        QCOMPARE(bar.size(), menuSpecs().size());
        QMenu *menu = bar.at(index)->menu();
        QVERIFY(menu);
        QCOMPARE(menu->objectName(), QLatin1String(menuSpec.name));
        QCOMPARE(menu->title(), QLatin1String(menuSpec.title));
        const QList<QAction *> actions = menu->actions();
        // Separators count as actions, so the sizes agree only if the table lists them as well.
        // The check also keeps at(i) in range in the loop.
        QCOMPARE(actions.size(), menuSpec.entries.size());
        for (int i = 0; i < actions.size(); ++i) {
            const Entry &e = menuSpec.entries.at(i);
            QAction *a = actions.at(i);
            if (!e.name) {
                QVERIFY(a->isSeparator());
                continue;
            }
            QCOMPARE(a->objectName(), QLatin1String(e.name));
            QCOMPARE(a->text(), QString::fromUtf8(e.text));
            QVERIFY2(vtest::sameIcon(a->icon(), QLatin1String(e.icon)), e.name);
            QVERIFY(a->shortcut().isEmpty());
            // Connected to exactly the named slot (disconnecting succeeds only when the connection exists).
            const QByteArray slot = QByteArray("1") + e.slot;
            // This really removes the connection, which does no harm because the window belongs to
            // this one data row.
            QVERIFY2(QObject::disconnect(a, SIGNAL(triggered()), w.get(), slot.constData()), e.slot);
        }
    }

    void toolBar_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("displayTree");
        QTest::addColumn<QString>("logo");
        QTest::addColumn<QString>("toggleText");
        QTest::addColumn<QString>("toggleIcon");
        // Only language 1 has its own logo; 0 and 2 share the English one. The toggle names the
        // action it will perform, so a visible tree goes with "Hide Tree".
        QTest::newRow("english, tree shown") << 0 << 1 << ":/resfile/brenmoor_en.png" << "Hide Tree" << ":/resfile/sideCtrl.png";
        QTest::newRow("simplified, tree hidden") << 1 << 0 << ":/resfile/brenmoor_cn.png" << "Show Tree" << ":/resfile/sideCtrl2.png";
        QTest::newRow("traditional") << 2 << 1 << ":/resfile/brenmoor_en.png" << "Hide Tree" << ":/resfile/sideCtrl.png";
    }
    void toolBar()
    {
        QFETCH(int, language);
        QFETCH(int, displayTree);
        QFETCH(QString, logo);
        QFETCH(QString, toggleText);
        QFETCH(QString, toggleIcon);
        // Both values are set before the window is built, since the logo and the toggle are
        // checked without any later refresh.
        Globa::language = language;
        Globa::displayTree = displayTree;
        auto w = makeWindow();
        auto *bar = w->findChild<QToolBar *>(QStringLiteral("mainToolBar"));
        QVERIFY(bar);
        QCOMPARE(w->toolBarArea(bar), Qt::TopToolBarArea);
        QCOMPARE(bar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        QCOMPARE(bar->iconSize(), QSize(35, 35));
        const QList<QAction *> actions = bar->actions();
        // The logo is a widget placed on the bar, so it is reached through the default widget of a
        // QWidgetAction. value(0) gives null on an empty bar, which the next check catches.
        auto *logoAction = qobject_cast<QWidgetAction *>(actions.value(0));
        QVERIFY(logoAction);
        auto *logoLabel = qobject_cast<QLabel *>(logoAction->defaultWidget());
        QVERIFY(logoLabel);
        QCOMPARE(logoLabel->pixmap(Qt::ReturnByValue).toImage(), QPixmap(logo).toImage());
        QCOMPARE(logoLabel->styleSheet(), QStringLiteral("background-color: #397CBF;"));

        QStringList names;
        // Starts at 1 to pass over the logo. Each separator becomes "|", so one string comparison
        // covers the names, their order and the grouping.
        for (int i = 1; i < actions.size(); ++i)
            names << (actions.at(i)->isSeparator() ? QStringLiteral("|") : actions.at(i)->objectName());
        QCOMPARE(names.join(QLatin1Char(' ')),
                 QStringLiteral("treeToggleAction parentAreaAction | addDeviceAction updateDeviceAction "
                                "deleteDeviceAction voiceConfirmAction eventConfirmAction | smsLogAction "
                                "dataLogAction eventLogAction | emailSettingAction smsSettingAction "
                                "systemSettingAction | quitAction"));
        // The same action objects as the menus.
        QCOMPARE(actions.last(), action(*w, QStringLiteral("quitAction")));
        QAction *toggle = action(*w, QStringLiteral("treeToggleAction"));
        QCOMPARE(toggle->text(), toggleText);
        QVERIFY(vtest::sameIcon(toggle->icon(), toggleIcon));
    }

    void voiceAction_data()
    {
        QTest::addColumn<int>("sys9");
        QTest::addColumn<QString>("icon");
        QTest::newRow("sound on") << 1 << ":/resfile/voice.png";
        QTest::newRow("sound off") << 0 << ":/resfile/close_voice.png";
    }
    void voiceAction()
    {
        QFETCH(int, sys9);
        QFETCH(QString, icon);
        Globa::sysParam.sys9 = sys9;
        auto w = makeWindow();
        QAction *voice = action(*w, QStringLiteral("voiceConfirmAction"));
        // The action starts disabled with either setting of sys9; the setting only selects the
        // picture.
        QVERIFY(!voice->isEnabled());
        QVERIFY(vtest::sameIcon(voice->icon(), icon));
        // Muting keeps it disabled, unmuting brings back the sound picture.
        QMetaObject::invokeMethod(w.get(), "CloseVoice");
        QVERIFY(!voice->isEnabled());
        QVERIFY(AlarmSoundHandle::GetInstance()->IsMute());
        QMetaObject::invokeMethod(w.get(), "CloseVoice");
        QVERIFY(voice->isEnabled());
        QVERIFY(!AlarmSoundHandle::GetInstance()->IsMute());
        // After unmuting, the sound picture is expected in both rows, including the one that
        // started with the closed picture.
        QVERIFY(vtest::sameIcon(voice->icon(), QStringLiteral(":/resfile/voice.png")));
    }

    void authority_data()
    {
        QTest::addColumn<int>("power");
        QTest::addColumn<QStringList>("disabled");
        QTest::newRow("read only") << 1
                                   << QStringList{"emailSettingAction", "smsSettingAction", "exportSettingAction",
                                                  "importSettingAction", "searchDeviceAction", "addDeviceAction",
                                                  "updateDeviceAction", "deleteDeviceAction", "importDeviceAction",
                                                  "exportDeviceAction", "userManagerAction"};
        QTest::newRow("read write") << 2 << QStringList{"userManagerAction"};
        QTest::newRow("administrator") << 3 << QStringList();
    }
    void authority()
    {
        QFETCH(int, power);
        QFETCH(QStringList, disabled);
        auto w = makeWindow(power);
        // The window starts on the root area's view, where these are off for everyone.
        disabled << "launchDeviceAction" << "updateDeviceAction" << "parentAreaAction";
        for (const QString &name : allActionNames()) {
            // The voice action starts disabled for every user, so it is expected off without being
            // listed in each row.
            const bool expected = name != QLatin1String("voiceConfirmAction") && !disabled.contains(name);
            QVERIFY2(action(*w, name)->isEnabled() == expected, qPrintable(name));
        }
        // Switching to a device page keeps the read-only limits.
        if (power == 1) {
            // Mode 0 is the device page, where update and delete are on for users who may write.
            // For a read-only user the switch must not turn them on.
            w->ShowAreaOrDev(0);
            QVERIFY(!action(*w, QStringLiteral("updateDeviceAction"))->isEnabled());
            QVERIFY(!action(*w, QStringLiteral("deleteDeviceAction"))->isEnabled());
            QVERIFY(!action(*w, QStringLiteral("addDeviceAction"))->isEnabled());
        }
    }

    void showAreaOrDev_data()
    {
        QTest::addColumn<int>("power");
        QTest::addColumn<int>("areaId");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("enabled"); // launch, update, delete, parent area as 1/0
        QTest::newRow("area view at the root") << 3 << 1 << 1 << "0010";
        // Area 5 is below the root, so only the last digit differs from the row above: the parent
        // area action becomes available.
        QTest::newRow("area view below the root") << 3 << 5 << 1 << "0011";
        QTest::newRow("area view, read write") << 2 << 5 << 1 << "0011";
        QTest::newRow("area view, read only") << 1 << 5 << 1 << "0001";
        QTest::newRow("device page") << 3 << 1 << 0 << "1111";
        QTest::newRow("device page, read write") << 2 << 1 << 0 << "1111";
        // Launching and going to the parent area remain possible for a read-only user; update and
        // delete do not.
        QTest::newRow("device page, read only") << 1 << 1 << 0 << "1001";
        // Mode 7 is neither a device page nor an area view. The expected "0010" is the state the
        // window starts with.
        QTest::newRow("other mode changes nothing") << 3 << 1 << 7 << "0010";
    }
    void showAreaOrDev()
    {
        QFETCH(int, power);
        QFETCH(int, areaId);
        QFETCH(int, mode);
        QFETCH(QString, enabled);
        auto w = makeWindow(power);
        // Set after the window is built, because the window starts on the root area and makes that
        // the current one.
        Globa::curAreaId = areaId;
        w->ShowAreaOrDev(mode);
        const char *names[] = {"launchDeviceAction", "updateDeviceAction", "deleteDeviceAction", "parentAreaAction"};
        // Digit i of the expected string belongs to names[i], so the two must keep the same order.
        for (int i = 0; i < 4; ++i)
            QVERIFY2(action(*w, QLatin1String(names[i]))->isEnabled() == (enabled.at(i) == QLatin1Char('1')), names[i]);
    }

    void viewModes()
    {
        auto w = makeWindow();
        QAction *icon = action(*w, QStringLiteral("iconViewAction"));
        QAction *table = action(*w, QStringLiteral("tableViewAction"));
        QAction *map = action(*w, QStringLiteral("mapViewAction"));
        // Reads the three texts anew on each call, so one comparison shows both that the mark has
        // arrived on the new mode and that it has left the old one.
        const auto texts = [&] { return QStringList{icon->text(), table->text(), map->text()}; };
        QCOMPARE(texts(), QStringList({QStringLiteral("Icon    √"), QStringLiteral("Table"), QStringLiteral("Map")}));
        table->trigger();
        // The modes are 0 for icons, 1 for the table and 3 for the map. The numbers do not follow
        // the order of the menu entries.
        QCOMPARE(Globa::viewMode, 1);
        QCOMPARE(texts(), QStringList({QStringLiteral("Icon"), QStringLiteral("Table    √"), QStringLiteral("Map")}));
        map->trigger();
        QCOMPARE(Globa::viewMode, 3);
        QCOMPARE(texts(), QStringList({QStringLiteral("Icon"), QStringLiteral("Table"), QStringLiteral("Map    √")}));
        icon->trigger();
        QCOMPARE(Globa::viewMode, 0);
        QCOMPARE(texts(), QStringList({QStringLiteral("Icon    √"), QStringLiteral("Table"), QStringLiteral("Map")}));
    }

    // The root area on show at start, each View action rebuilding it, and Parent Area going up.
    void areaViewSwitching()
    {
        // Takes away any root record left by an earlier test, so that the window has to make its
        // own.
        Globa::clearAreas();
        auto w = makeWindow();
        auto *view = w->findChild<areaShowForm *>(QStringLiteral("areaView"));
        QVERIFY(view);
        QCOMPARE(view->currentAreaId(), 1);
        QCOMPARE(Globa::curAreaId, 1);
        // No root row: one is made in memory.
        QVERIFY(Globa::getArea(1));
        QCOMPARE(Globa::getArea(1)->name, QStringLiteral("Ostrel"));
        QVERIFY(qobject_cast<iconShowForm *>(view->currentView()));
        QWidget *before = view->currentView();
        action(*w, QStringLiteral("tableViewAction"))->trigger();
        QVERIFY(qobject_cast<tableShowForm *>(view->currentView()));
        action(*w, QStringLiteral("mapViewAction"))->trigger();
        QVERIFY(qobject_cast<MapShowForm *>(view->currentView()));
        // An unknown mode must leave no view at all instead of keeping the map. Choosing a valid
        // mode afterwards builds one again.
        Globa::viewMode = 7;
        view->displayInForm();
        QVERIFY(!view->currentView());
        action(*w, QStringLiteral("iconViewAction"))->trigger();
        QVERIFY(view->currentView() && view->currentView() != before);

        // The parent id of 1 is what Parent Area follows later in this test to get back to the
        // root.
        auto child = std::make_shared<AreaRecord>();
        child->id = 5;
        child->pid = 1;
        child->name = QStringLiteral("Floor 5");
        Globa::addArea(child);
        // The test sets the current area itself before loading it; going up must then change both
        // the view's area and this value back to 1.
        Globa::curAreaId = 5;
        view->loadArea(5);
        QCOMPARE(view->currentAreaId(), 5);
        QVERIFY(!view->isHidden());
        QVERIFY(action(*w, QStringLiteral("parentAreaAction"))->isEnabled());
        action(*w, QStringLiteral("parentAreaAction"))->trigger();
        QCOMPARE(view->currentAreaId(), 1);
        QCOMPARE(Globa::curAreaId, 1);
        QCOMPARE(Globa::curAreaName, QStringLiteral("Ostrel"));
        // A device opened from a view shows the device pages instead.
        w->ShowAreaOrDev(0);
        QVERIFY(view->isHidden());
        w->ShowAreaOrDev(1);
        QVERIFY(!view->isHidden());
        // The records in Globa outlive the window, so the extra area is taken out again for the
        // tests that follow.
        Globa::removeArea(5);
    }

    void runTime_data()
    {
        QTest::addColumn<unsigned>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("start") << 0u << "00:00:00";
        QTest::newRow("seconds") << 59u << "00:00:59";
        QTest::newRow("one minute") << 60u << "00:01:00";
        QTest::newRow("h m s") << 3661u << "01:01:01";
        // The day count appears only from 86400 seconds on; one second earlier the text still has
        // three parts.
        QTest::newRow("last second of a day") << 86399u << "23:59:59";
        QTest::newRow("one day") << 86400u << "1-00:00:00";
        QTest::newRow("day h m s") << 90061u << "1-01:01:01";
        // 14 days are 1209600 seconds and leave 24967, which is 6 hours, 56 minutes and 7 seconds.
        QTest::newRow("many days") << 1234567u << "14-06:56:07";
    }
    void runTime()
    {
        QFETCH(unsigned, seconds);
        QFETCH(QString, text);
        QCOMPARE(MainWindow::formatRunTime(seconds), text);
    }

    void statusBar()
    {
        auto w = makeWindow(2);
        QStatusBar *bar = w->statusBar();
        QVERIFY(!bar->isSizeGripEnabled());
        // Filled before the first tick.
        QCOMPARE(label(*w, "userLabel")->text(), QStringLiteral("User: alice "));
        QCOMPARE(label(*w, "authorityLabel")->text(), QStringLiteral("Authority: ReadWrite "));
        QCOMPARE(label(*w, "runTimeLabel")->text(), QStringLiteral("Run Time: 00:00:00 "));
        // The clock is matched by its shape only, since its value depends on when the test runs.
        // The trailing space is part of the text.
        QVERIFY(QRegularExpression(QStringLiteral("^System Time: \\d\\d:\\d\\d:\\d\\d $"))
                    .match(label(*w, "systemTimeLabel")->text())
                    .hasMatch());

        // The timers are found by object name. Each has to be running already, without the window
        // being shown.
        const struct {
            const char *name;
            int interval;
        } timers[] = {{"statusTimer", 200}, {"secondTimer", 1000}, {"refreshTimer", 1000}};
        for (const auto &t : timers) {
            auto *timer = w->findChild<QTimer *>(QLatin1String(t.name));
            QVERIFY(timer && timer->isActive());
            QCOMPARE(timer->interval(), t.interval);
        }

        // Changed after the window is built, so the new texts can only arrive through a timer. The
        // long limit below leaves room for a slow machine.
        Globa::curAreaName = QStringLiteral("Ostrel");
        Globa::devTotal = 5;
        Globa::devAbnormal = 2;
        // With -1 no device is selected, and the label must then stay empty even though a device
        // name is set.
        Globa::curDevId = -1;
        Globa::curDevName = QStringLiteral("hidden while nothing is selected");
        QTRY_COMPARE_WITH_TIMEOUT(label(*w, "areaLabel")->text(), QStringLiteral("Area: Ostrel "), 10000);
        // Only the area label is waited for. The next three are compared at once, so they have to
        // be filled in the same refresh.
        QCOMPARE(label(*w, "devTotalLabel")->text(), QStringLiteral("Devices Total: 5 "));
        QCOMPARE(label(*w, "abnormalLabel")->text(), QStringLiteral("Unnormal: 2 "));
        QCOMPARE(label(*w, "selectedLabel")->text(), QString());
        Globa::curDevId = 3;
        Globa::curDevName = QStringLiteral("ups-3");
        QTRY_COMPARE_WITH_TIMEOUT(label(*w, "selectedLabel")->text(), QStringLiteral("Selected: ups-3 "), 10000);
        // The run time counts on; a busy machine may show a later second than the first.
        const QRegularExpression runTime(QStringLiteral("^Run Time: 00:00:(\\d\\d) $"));
        // Without a match captured(1) is empty and converts to 0, so the wait goes on until a text
        // with at least one second appears.
        QTRY_VERIFY_WITH_TIMEOUT(runTime.match(label(*w, "runTimeLabel")->text()).captured(1).toInt() >= 1, 10000);
        // The label may lag behind the counter but must never run ahead of it.
        QVERIFY(runTime.match(label(*w, "runTimeLabel")->text()).captured(1).toInt() <= Globa::runSeconds);

        // Six labels on the left in order, time and run time on the right.
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // Starts below zero so that a first label at x = 0 still passes. Each later label has to
        // lie further right than the one before.
        int x = -1;
        for (const char *name : {"userLabel", "authorityLabel", "areaLabel", "devTotalLabel", "abnormalLabel",
                                 "selectedLabel", "systemTimeLabel", "runTimeLabel"}) {
            QLabel *l = label(*w, name);
            QCOMPARE(l->parentWidget() == bar || bar->isAncestorOf(l), true);
            QVERIFY2(l->x() > x, name);
            x = l->x();
        }
        // The run time label must end within 40 pixels of the bar's right edge, which shows that
        // it sits on the right and does not just follow the other labels.
        QVERIFY(label(*w, "runTimeLabel")->geometry().right() > bar->width() - 40);
    }

    void aboutTexts_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("filled");
        QTest::newRow("english") << 0 << true;
        QTest::newRow("simplified") << 1 << true;
        QTest::newRow("traditional") << 2 << true;
        // Runs after rows that filled the shared texts, so empty ones show that building a window
        // clears them for a language it does not know.
        QTest::newRow("unknown language") << 9 << false;
    }
    void aboutTexts()
    {
        QFETCH(int, language);
        QFETCH(bool, filled);
        Globa::language = language;
        auto w = makeWindow();
        // A reference to the static texts, read after the window has been built because that is
        // what loads them for the chosen language.
        const AboutTexts &t = Globa::aboutTexts;
        for (const QString &text : {t.company, t.address, t.tel, t.version, t.copyright, t.url})
            QCOMPARE(text.isEmpty(), !filled);
        if (filled) // a text with a comma stays one text
            QCOMPARE(t.address, QStringLiteral("12 Harbour Road, Ostrel"));
    }

    void trayIcon()
    {
        auto w = makeWindow();
        auto *tray = w->findChild<QSystemTrayIcon *>(QStringLiteral("trayIcon"));
        QVERIFY(tray);
        QVERIFY(tray->isVisible());
        QVERIFY(vtest::sameIcon(tray->icon(), QStringLiteral(":/resfile/program_logo.png")));
        const QList<QAction *> menu = tray->contextMenu()->actions();
        // The separator counts as an action, so three commands make four entries.
        QCOMPARE(menu.size(), 4);
        QCOMPARE(menu.at(0)->text(), QStringLiteral("Show"));
        QCOMPARE(menu.at(1)->text(), QStringLiteral("Hide"));
        QVERIFY(menu.at(2)->isSeparator());
        QCOMPARE(menu.at(3), action(*w, QStringLiteral("quitAction")));

        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        menu.at(1)->trigger();
        QVERIFY(!w->isVisible());
        // The signal is emitted directly, as a test cannot click the real tray. Only a double
        // click may bring the hidden window back; a single click and the context menu must leave
        // it hidden.
        emit tray->activated(QSystemTrayIcon::Trigger);
        QVERIFY(!w->isVisible());
        emit tray->activated(QSystemTrayIcon::Context);
        QVERIFY(!w->isVisible());
        emit tray->activated(QSystemTrayIcon::DoubleClick);
        QVERIFY(w->isVisible());
        // Hides the window once more, so that the Show entry is tested on a window that is not
        // visible.
        menu.at(1)->trigger();
        menu.at(0)->trigger();
        QVERIFY(w->isVisible());
    }

    void quitRefused()
    {
        // Writes the parameter file first, so there is a known content to compare with after the
        // refusals.
        Globa::SaveGlobaToFile();
        const QByteArray before = vtest::fileHash(Globa::paramPath);
        auto w = makeWindow();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        vtest::LogRecorder log;
        // Answers each message box with No and records it, so the quit attempts below do not
        // block.
        vtest::BoxRecorder boxes(QMessageBox::No);
        // Differs from the value just saved. If a refused quit still wrote the parameters, the
        // file hash would change.
        Globa::displayTree = 0;
        // The question is raised in two ways, by the action and by closing the window directly, so
        // two identical boxes are expected.
        action(*w, QStringLiteral("quitAction"))->trigger();
        QVERIFY(!w->close());
        QVERIFY(w->isVisible());
        QCOMPARE(boxes.boxes().size(), 2);
        for (const vtest::SeenBox &box : boxes.boxes()) {
            QCOMPARE(box.icon, QMessageBox::Information);
            QCOMPARE(box.title, QStringLiteral("Vardello"));
            QCOMPARE(box.text, QStringLiteral("Are you sure to quit?"));
            QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Yes | QMessageBox::No));
            QCOMPARE(box.defaultButton, int(QMessageBox::Yes));
        }
        QCOMPARE(vtest::fileHash(Globa::paramPath), before);
        QVERIFY(!log.contains(QStringLiteral("user quit")));
    }

    // The window's device manager is wired: a device found by the search lands in the table, the map
    // and (queued) the tree.
    void workersWired()
    {
        auto w = makeWindow();
        // Compared as a difference, because earlier tests or stored data may already have put
        // devices in the map.
        const int before = Globa::devCount();
        // The slot is called by name with the address as its only argument. It has to finish its
        // work before returning, since the map is checked on the next line.
        QMetaObject::invokeMethod(w.get(), "addDeviceFromSearch", Q_ARG(QString, QStringLiteral("10.9.8.7")));
        QCOMPARE(Globa::devCount(), before + 1);
        auto dev = Globa::getDevByIp(QStringLiteral("10.9.8.7"));
        QVERIFY(dev);
        // A device found by the search has no name yet, so its address serves as the name. It is
        // placed in area 1, the root.
        QCOMPARE(dev->name.get(), QStringLiteral("10.9.8.7"));
        QCOMPARE(dev->mibCode.get(), QStringLiteral("0108"));
        QCOMPARE(dev->aid.load(), 1);
        // Inside the lambda a failed check returns only from the lambda. It still marks the test
        // as failed.
        QVERIFY(vtest::withDatabase(Globa::areaDevDbPath, [&dev](QSqlDatabase &db) {
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("SELECT id, name, mibCode, batNum FROM Devices WHERE ip = '10.9.8.7'")));
            QVERIFY(q.next());
            // The row and the record in memory must carry the same id, or later updates would
            // address the wrong device.
            QCOMPARE(q.value(0).toInt(), dev->id.load());
            QCOMPARE(q.value(2).toString(), QStringLiteral("0108"));
            QCOMPARE(q.value(3).toInt(), 1);
        }));

        auto *tree = w->findChild<areaManageWidget *>();
        QVERIFY(tree);
        // The tree is updated through a queued call, so the check has to let the event loop run.
        // The search covers nested items and accepts the address as part of a longer text.
        QTRY_VERIFY(!tree->tree()->findItems(QStringLiteral("10.9.8.7"), Qt::MatchContains | Qt::MatchRecursive).isEmpty());
    }

    // The User, System and About actions open their dialogs modally.
    void dialogsOpen_data()
    {
        // The class is given by name, so the test needs none of the dialog headers.
        QTest::addColumn<QString>("actionName");
        QTest::addColumn<QString>("dialogClass");
        QTest::newRow("system setting") << "systemSettingAction" << "SystemSettingDialog";
        QTest::newRow("change password") << "changePasswordAction" << "UserPwdChangeDialog";
        QTest::newRow("user manager") << "userManagerAction" << "UserManagerDialog";
        QTest::newRow("about") << "aboutAction" << "AboutDialog";
    }
    void dialogsOpen()
    {
        QFETCH(QString, actionName);
        QFETCH(QString, dialogClass);
        auto w = makeWindow();
        QString seen;
        // Must be set up before the action is triggered, because a modal dialog blocks trigger()
        // until it is closed. The driver notes the class and closes the dialog, which lets the
        // test continue.
        vtest::ModalDriver<QWidget> driver([&seen](QWidget *modal) {
            seen = QString::fromLatin1(modal->metaObject()->className());
            modal->close();
        });
        action(*w, actionName)->trigger();
        // If no dialog opened, the string is still empty and the comparison fails.
        QCOMPARE(seen, dialogClass);
    }

    // Stays last: a confirmed quit destroys the two alarm presenters and empties the device map,
    // which the other tests should not find gone.
    void quitConfirmed()
    {
        Globa::SaveGlobaToFile();
        auto w = makeWindow();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // One device in the map, so that a count of 0 after quitting shows the map was cleared.
        auto dev = std::make_shared<_UPS>();
        dev->id = 4;
        Globa::addDev(dev);
        vtest::LogRecorder log;
        vtest::BoxRecorder boxes(QMessageBox::Yes);
        // Both values are set after the file was saved, so finding them in it later shows that
        // quitting wrote the parameters again.
        Globa::displayTree = 0;
        Globa::sysParam.sys2 = 17;
        // Quit ends the sound presenter, then the pop-up presenter.
        QStringList ended;
        // Connected before closing, since the presenters are destroyed during the quit. The
        // lambdas write to a local list, which is still alive when close() returns.
        connect(AlarmSoundHandle::GetInstance(), &QObject::destroyed, [&] { ended << "sound"; });
        connect(AlarmPopHandle::GetInstance(), &QObject::destroyed, [&] { ended << "pop-up"; });
        QVERIFY(w->close());
        // Comparing the whole list checks the order and also that each presenter ended exactly
        // once before close() returned.
        QCOMPARE(ended, QStringList({"sound", "pop-up"}));
        QVERIFY(!w->isVisible());
        QCOMPARE(boxes.boxes().size(), 1);
        QCOMPARE(Globa::devCount(), 0);
        // Reads the file afresh from disk instead of trusting the values in memory.
        QSettings ini(Globa::paramPath, QSettings::IniFormat);
        QCOMPARE(ini.value(QStringLiteral("display_tree")).toInt(), 0);
        QCOMPARE(ini.value(QStringLiteral("sys2")).toInt(), 17);
        QVERIFY(log.contains(QStringLiteral("user quit")));
    }
};

// The test class is defined in this source file, so the moc output with its meta-object code has
// to be included here as well.
VARDELLO_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
