#include "mainwindow/mainwindow.h"

#include "core/state/common.h"
#include "core/state/globa.h"
#include "core/state/inputlimit.h"
#include "core/state/transfer.h"
#include "devices/devicelist/devicemanager.h"
#include "devices/devicelist/devicestore.h"
#include "devices/monitoring/maincontrollor.h"
#include "devices/monitoring/zodarovudeviv.h"
#include "devices/search/mypcapdriverinstall.h"
#include "devices/search/netfinder.h"
#include "dialogs/aboutdialog.h"
#include "dialogs/sysparamform.h"
#include "dialogs/systemsettingdialog.h"
#include "dialogs/usermanagerdialog.h"
#include "dialogs/userpwdchangedialog.h"
#include "events/alarmpophandle.h"
#include "events/alarmsoundhandle.h"
#include "events/datastorethread.h"
#include "msgboxes/msgbox.h"

#include "events/eventconfirmdialog.h"
#include "events/eventform.h"
#include "events/datalogdialog.h"
#include "events/eventlogdialog.h"
#include "events/eventthread.h"
#include "mainwindow/areamanagewidget.h"
#include "mainwindow/areashowform.h"
#include "notify/emailsettingdialog.h"
#include "notify/emailthread.h"
#include "notify/logwriterthread.h"
#include "notify/smslogdialog.h"
#include "notify/smssendthread.h"
#include "notify/smssettingdialog.h"
#include "panels/showform.h"
#include "platform/idleinhibitor.h"
#include "ui_mainwindow.h"
#include "zqface/zqface.h"
#include "zqpersist/ipersist.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDebug>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTime>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// A cleared condition carries the raised alarm's id plus this.
constexpr int kClearedIdOffset = 200;
// A quit on a session end that takes longer than this ends the process anyway.
constexpr int kQuitBoundMs = 30000;
// The most an area or device name takes in the status bar, in pixels.
constexpr int kStatusNameWidth = 240;
// How long a quit waits for the senders once told to give up; they end within moments.
constexpr int kSenderStopMs = 2000;

QString quitOverdueText()
{
    return QStringLiteral("quit not done after %1 s; ended with %2 event rows not written to eventlog.db")
        .arg(kQuitBoundMs / 1000)
        .arg(EventThread::unwrittenRows());
}
} // namespace

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent), ui(new Ui_MainWindow)
{
    ui->setupUi(this);
    setWindowTitle(PRODUCT_NAME + QStringLiteral("   "));
    setMinimumWidth(1366);
    setMinimumHeight(768);

    qRegisterMetaType<PersistList>("PersistList");
    qRegisterMetaType<IDeviceUnitPtr>("IDeviceUnitPtr");
    qRegisterMetaType<QByteArrayPtr>("QByteArrayPtr");

    readINIFile();
    registerAlarmTaskType();
    createMenus();
    createToolBar();
    createCentralWidget();
    createStatusBar();
    createTrayIcon();
    createTimers();
    createWorkers();
    applyAuthority();
    Globa::batchAdding = false;
    connect(&importThread, SIGNAL(toNoticeImportResult(int,QString)), this, SLOT(onNoticeImportResult(int,QString)),
            Qt::QueuedConnection);
    // The machine must not sleep while the console watches; without logind start-up goes on.
    platform::inhibitIdle(PRODUCT_NAME, QStringLiteral("monitoring"));
    MyPcapDriverInstall().Init_Driver();
    // The controller starts only once every connection exists.
    emit zodarovUdeviv.toInitCtrllor();

    qInfo().noquote() << QStringLiteral("[%1][%2],program start").arg(Globa::curUserName, Globa::curUserAuthority);
}

MainWindow::~MainWindow()
{
    // Normally done by the confirmed quit; a window destroyed without it must not leave threads running.
    importThread.stop();
    stopController();
    stopEventIntake();
    deleteWorker(dataStore);
    deleteWorker(eventThread);
    deleteWorker(deviceManager);
    stopSendersAndWriters();
    delete ui;
    m_quitWatchdog.disarm();
}

// ---- construction -----------------------------------------------------------------------------------

void MainWindow::readINIFile()
{
    Globa::aboutTexts = AboutDialog::readAboutTexts(Globa::language);
}

void MainWindow::registerAlarmTaskType()
{
    deviceManager = nullptr;
    eventThread = nullptr;
    eventThreadHost = nullptr;
    controller = nullptr;
    controllerHost = nullptr;
    mailThread = nullptr;
    smtpLogThread = nullptr;
    smsThread = nullptr;
    smsLogThread = nullptr;
    dataStore = nullptr;
    areaTree = nullptr;
    areaView = nullptr;
    showForm = nullptr;
    eventForm = nullptr;
    voiceMuted = false;
    qRegisterMetaType<ALARMTASK>("ALARMTASK");
}

void MainWindow::createMenus()
{
    const auto add = [this](QMenu *menu, const char *name, const QString &text, const char *icon, const char *slot) {
        QAction *action = new QAction(QIcon(QLatin1String(icon)), text, this);
        action->setObjectName(QLatin1String(name));
        menu->addAction(action);
        connect(action, SIGNAL(triggered()), this, slot);
        return action;
    };
    const auto menu = [this](const char *name, const QString &title) {
        QMenu *m = ui->menuBar->addMenu(title);
        m->setObjectName(QLatin1String(name));
        return m;
    };

    systemMenu = menu("systemMenu", tr("System(&S)"));
    systemSettingAction = add(systemMenu, "systemSettingAction", tr("System Setting"), ":/resfile/sys_setting.png",
                              SLOT(SystemSetting()));
    emailSettingAction = add(systemMenu, "emailSettingAction", tr("Email Setting"), ":/resfile/email_setting.png",
                             SLOT(MailSetting()));
    smsSettingAction = add(systemMenu, "smsSettingAction", tr("SMS Setting"), ":/resfile/sms_setting.png",
                           SLOT(SMSSetting()));
    exportSettingAction = add(systemMenu, "exportSettingAction", tr("Export Setting"), ":/resfile/sys_export.png",
                              SLOT(ExpSetting()));
    importSettingAction = add(systemMenu, "importSettingAction", tr("Import Setting"), ":/resfile/sys_import.png",
                              SLOT(ImpSetting()));
    quitAction = add(systemMenu, "quitAction", tr("Quit"), ":/resfile/exit.png", SLOT(close()));

    deviceMenu = menu("deviceMenu", tr("Device(&D)"));
    launchDeviceAction = add(deviceMenu, "launchDeviceAction", tr("Launch Device"), ":/resfile/dev_lauch.png",
                             SLOT(LauchDevice()));
    deviceMenu->addSeparator();
    searchDeviceAction = add(deviceMenu, "searchDeviceAction", tr("Search Device"), ":/resfile/dev_search.png",
                             SLOT(SearchDevice()));
    deviceMenu->addSeparator();
    addDeviceAction = add(deviceMenu, "addDeviceAction", tr("Add Device"), ":/resfile/dev_add.png", SLOT(AddDevice()));
    updateDeviceAction = add(deviceMenu, "updateDeviceAction", tr("Update Device"), ":/resfile/dev_update.png",
                             SLOT(UpdateDevice()));
    deleteDeviceAction = add(deviceMenu, "deleteDeviceAction", tr("Delete Device"), ":/resfile/dev_del.png",
                             SLOT(DelDevice()));
    deviceMenu->addSeparator();
    exportDeviceAction = add(deviceMenu, "exportDeviceAction", tr("Export Device"), ":/resfile/dev_export.png",
                             SLOT(ExpDevice()));
    importDeviceAction = add(deviceMenu, "importDeviceAction", tr("Import Device"), ":/resfile/dev_import.png",
                             SLOT(ImpDevice()));

    eventMenu = menu("eventMenu", tr("Event(&E)"));
    const char *voiceIcon = Globa::sysParam.sys9 == 1 ? ":/resfile/voice.png" : ":/resfile/close_voice.png";
    voiceConfirmAction = add(eventMenu, "voiceConfirmAction", tr("Voice Confirm"), voiceIcon, SLOT(CloseVoice()));
    m_voiceIconPath = QString::fromLatin1(voiceIcon);
    voiceConfirmAction->setEnabled(false);
    eventConfirmAction = add(eventMenu, "eventConfirmAction", tr("Event Confirm"), ":/resfile/event_confirm.png",
                             SLOT(EventConfirm()));

    userMenu = menu("userMenu", tr("User(&U)"));
    changePasswordAction = add(userMenu, "changePasswordAction", tr("Change Password"), ":/resfile/user_chpsw.png",
                               SLOT(ChangePsw()));
    userManagerAction = add(userMenu, "userManagerAction", tr("User Manager"), ":/resfile/user_manager.png",
                            SLOT(UserManager()));

    logMenu = menu("logMenu", tr("Log(&L)"));
    smsLogAction = add(logMenu, "smsLogAction", tr("SMS Log"), ":/resfile/sms_log.png", SLOT(SMSLog()));
    dataLogAction = add(logMenu, "dataLogAction", tr("Data Log"), ":/resfile/data_log.png", SLOT(DataLog()));
    eventLogAction = add(logMenu, "eventLogAction", tr("Event Log"), ":/resfile/event_log.png", SLOT(EventLog()));

    viewMenu = menu("viewMenu", tr("View(&V)"));
    iconViewAction = add(viewMenu, "iconViewAction", tr("Icon"), ":/resfile/show_icon.png", SLOT(IconView()));
    tableViewAction = add(viewMenu, "tableViewAction", tr("Table"), ":/resfile/show_detail.png", SLOT(SpecificView()));
    mapViewAction = add(viewMenu, "mapViewAction", tr("Map"), ":/resfile/show_map.png", SLOT(MapView()));
    parentAreaAction = add(viewMenu, "parentAreaAction", tr("Parent Area"), ":/resfile/go_parent.png",
                           SLOT(goToParentArea()));
    setViewMenuTexts();

    aboutMenu = menu("aboutMenu", tr("About(&A)"));
    aboutAction = add(aboutMenu, "aboutAction", tr("About"), ":/resfile/about.png", SLOT(AboutView()));
}

void MainWindow::setViewMenuTexts()
{
    const struct {
        QAction *action;
        int mode;
        QString text;
    } views[] = {
        {iconViewAction, 0, tr("Icon")},
        {tableViewAction, 1, tr("Table")},
        {mapViewAction, 3, tr("Map")},
    };
    for (const auto &v : views)
        v.action->setText(v.mode == Globa::viewMode ? v.text + QStringLiteral("    ") + CHECK_MARK : v.text);
}

void MainWindow::createToolBar()
{
    QToolBar *bar = ui->mainToolBar;
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(35, 35));
    setContextMenuPolicy(Qt::NoContextMenu);

    QLabel *logo = new QLabel(bar);
    logo->setObjectName(QStringLiteral("logoLabel"));
    logo->setPixmap(QPixmap::fromImage(QImage(Globa::language == 1 ? QStringLiteral(":/resfile/brenmoor_cn.png")
                                                                    : QStringLiteral(":/resfile/brenmoor_en.png"))));
    logo->setStyleSheet(QStringLiteral("background-color: #397CBF;"));
    bar->addWidget(logo);

    treeToggleAction = new QAction(this);
    treeToggleAction->setObjectName(QStringLiteral("treeToggleAction"));
    if (Globa::displayTree != 0) {
        treeToggleAction->setIcon(QIcon(QStringLiteral(":/resfile/sideCtrl.png")));
        treeToggleAction->setText(tr("Hide Tree"));
    } else {
        treeToggleAction->setIcon(QIcon(QStringLiteral(":/resfile/sideCtrl2.png")));
        treeToggleAction->setText(tr("Show Tree"));
    }
    connect(treeToggleAction, SIGNAL(triggered()), this, SLOT(dispOrHideTree()));
    connect(&zodarovUdeviv, SIGNAL(toHideOrShowTree()), this, SLOT(dispOrHideTree()));

    bar->addAction(treeToggleAction);
    bar->addAction(parentAreaAction);
    bar->addSeparator();
    bar->addAction(addDeviceAction);
    bar->addAction(updateDeviceAction);
    bar->addAction(deleteDeviceAction);
    bar->addAction(voiceConfirmAction);
    bar->addAction(eventConfirmAction);
    bar->addSeparator();
    bar->addAction(smsLogAction);
    bar->addAction(dataLogAction);
    bar->addAction(eventLogAction);
    bar->addSeparator();
    bar->addAction(emailSettingAction);
    bar->addAction(smsSettingAction);
    bar->addAction(systemSettingAction);
    bar->addSeparator();
    bar->addAction(quitAction);
}

void MainWindow::createCentralWidget()
{
    QSplitter *hSplitter = new QSplitter(Qt::Horizontal, this);
    hSplitter->setObjectName(QStringLiteral("hSplitter"));
    hSplitter->setHandleWidth(5);
    QSplitter *vSplitter = new QSplitter(Qt::Vertical, hSplitter);
    vSplitter->setObjectName(QStringLiteral("vSplitter"));
    vSplitter->setHandleWidth(1);

    areaTree = new areaManageWidget(hSplitter);
    areaTree->setObjectName(QStringLiteral("areaTree"));
    hSplitter->addWidget(areaTree);
    connect(areaTree, SIGNAL(signalShowAreaOrDev(int)), this, SLOT(ShowAreaOrDev(int)));
    hSplitter->addWidget(vSplitter);
    hSplitter->setStretchFactor(hSplitter->indexOf(vSplitter), 1);

    // Holds the device page host and the area view, one of them visible at a time.
    QWidget *container = new QWidget(vSplitter);
    container->setObjectName(QStringLiteral("viewContainer"));
    QVBoxLayout *layout = new QVBoxLayout(container);
    layout->setAlignment(Qt::AlignCenter);
    areaView = new areaShowForm();
    areaView->setObjectName(QStringLiteral("areaView"));
    showForm = new ShowForm();
    showForm->hide();
    layout->addWidget(showForm, 0);
    layout->addWidget(areaView, 0);
    connect(areaTree, SIGNAL(signalShowArea(int)), areaView, SLOT(loadArea(int)));
    connect(areaTree, SIGNAL(signalAreaChanged(int)), areaView, SLOT(refreshArea(int)));
    connect(areaTree, SIGNAL(signalUpdateIcon(QString,int,int)), areaView, SIGNAL(signalUpdateIcon(QString,int,int)));
    connect(areaView, SIGNAL(updatePos(QString,int,int,int)), areaTree, SLOT(updatePosToDB(QString,int,int,int)));
    connect(areaTree, SIGNAL(signalShowAreaOrDev(int)), this, SLOT(ShowAreaOrDev(int)), Qt::UniqueConnection);
    vSplitter->addWidget(container);
    eventForm = new EventForm(vSplitter);
    vSplitter->addWidget(eventForm);
    vSplitter->setStretchFactor(0, 1);

    setCentralWidget(hSplitter);
    areaTree->setVisible(Globa::displayTree != 0);
}

void MainWindow::createStatusBar()
{
    QStatusBar *bar = ui->statusBar;
    bar->setSizeGripEnabled(false);
    const auto label = [bar](const char *name) {
        QLabel *l = new QLabel(bar);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    userLabel = label("userLabel");
    authorityLabel = label("authorityLabel");
    areaLabel = label("areaLabel");
    devTotalLabel = label("devTotalLabel");
    abnormalLabel = label("abnormalLabel");
    selectedLabel = label("selectedLabel");
    systemTimeLabel = label("systemTimeLabel");
    runTimeLabel = label("runTimeLabel");
    for (QLabel *l : {userLabel, authorityLabel, areaLabel, devTotalLabel, abnormalLabel, selectedLabel})
        bar->addWidget(l);
    bar->addPermanentWidget(systemTimeLabel);
    bar->addPermanentWidget(runTimeLabel);
}

void MainWindow::createTrayIcon()
{
    hideAction = new QAction(tr("Hide"), this);
    hideAction->setObjectName(QStringLiteral("hideAction"));
    connect(hideAction, SIGNAL(triggered()), this, SLOT(hide()));
    showAction = new QAction(tr("Show"), this);
    showAction->setObjectName(QStringLiteral("showAction"));
    connect(showAction, SIGNAL(triggered()), this, SLOT(show()));

    trayMenu = new QMenu(this);
    trayMenu->setObjectName(QStringLiteral("trayMenu"));
    trayMenu->addAction(showAction);
    trayMenu->addAction(hideAction);
    trayMenu->addSeparator();
    trayMenu->addAction(quitAction);

    trayIcon = new QSystemTrayIcon(this);
    trayIcon->setObjectName(QStringLiteral("trayIcon"));
    trayIcon->setContextMenu(trayMenu);
    trayIcon->setIcon(QIcon(QStringLiteral(":/resfile/program_logo.png")));
    connect(trayIcon, SIGNAL(activated(QSystemTrayIcon::ActivationReason)), this,
            SLOT(trayIconActivated(QSystemTrayIcon::ActivationReason)));
    // Without a tray (no desktop panel) the icon shows up once one appears; the window works the same.
    trayIcon->setVisible(true);
}

void MainWindow::createTimers()
{
    const auto timer = [this](const char *name, int ms, const char *slot) {
        QTimer *t = new QTimer(this);
        t->setObjectName(QLatin1String(name));
        t->setInterval(ms);
        connect(t, SIGNAL(timeout()), this, slot);
        t->start();
        return t;
    };
    statusTimer = timer("statusTimer", 200, SLOT(StatusTimerOut()));
    secondTimer = timer("secondTimer", 1000, SLOT(SecondTimerOut()));
    refreshTimer = timer("refreshTimer", 1000, SLOT(SecondRefreshTimerOut()));
    SecondRefreshTimerOut();
}

void MainWindow::applyAuthority()
{
    QList<QAction *> disabled;
    if (Globa::curUserPower == 1)
        disabled = {emailSettingAction, smsSettingAction,   exportSettingAction, importSettingAction,
                    searchDeviceAction, addDeviceAction,    updateDeviceAction,  deleteDeviceAction,
                    importDeviceAction, exportDeviceAction, userManagerAction};
    else if (Globa::curUserPower == 2)
        disabled = {userManagerAction};
    for (QAction *a : qAsConst(disabled))
        a->setEnabled(false);
}

// ---- status bar and timers ---------------------------------------------------------------------------

QString MainWindow::formatRunTime(unsigned seconds)
{
    const unsigned days = seconds >= 86400 ? seconds / 86400 : 0;
    unsigned rest = seconds - 86400 * days;
    const unsigned hours = rest >= 3600 ? rest / 3600 : 0;
    rest -= 3600 * hours;
    const unsigned minutes = rest >= 60 ? rest / 60 : 0;
    rest -= 60 * minutes;
    const QString hms = QStringLiteral("%1:%2:%3")
                            .arg(hours, 2, 10, QLatin1Char('0'))
                            .arg(minutes, 2, 10, QLatin1Char('0'))
                            .arg(rest, 2, 10, QLatin1Char('0'));
    return days > 0 ? QStringLiteral("%1-%2").arg(days).arg(hms) : hms;
}

void MainWindow::StatusTimerOut()
{
    // Long names of wide letters would push the clock out of the status bar: past a width they are elided.
    const QFontMetrics metrics(areaLabel->font());
    const auto fitted = [&metrics](const QString &name) {
        return metrics.elidedText(InputLimit::shownName(name), Qt::ElideRight, kStatusNameWidth);
    };
    areaLabel->setText(tr("Area: %1 ").arg(fitted(Globa::curAreaName)));
    devTotalLabel->setText(tr("Devices Total: %1 ").arg(Globa::devTotal));
    abnormalLabel->setText(tr("Unnormal: %1 ").arg(Globa::devAbnormal));
    selectedLabel->setText(Globa::curDevId == -1 ? QString() : tr("Selected: %1 ").arg(fitted(Globa::curDevName)));
}

void MainWindow::SecondTimerOut()
{
    ++Globa::runSeconds;
}

void MainWindow::SecondRefreshTimerOut()
{
    userLabel->setText(tr("User: %1 ").arg(Globa::curUserName));
    authorityLabel->setText(tr("Authority: %1 ").arg(Globa::curUserAuthority));
    systemTimeLabel->setText(tr("System Time: %1 ").arg(QTime::currentTime().toString()));
    runTimeLabel->setText(tr("Run Time: %1 ").arg(formatRunTime(static_cast<unsigned>(Globa::runSeconds))));
}

void MainWindow::trayIconActivated(QSystemTrayIcon::ActivationReason reason)
{
    if (reason == QSystemTrayIcon::DoubleClick)
        show();
}

// ---- views -------------------------------------------------------------------------------------------

void MainWindow::ShowAreaOrDev(int mode)
{
    if (mode != 0 && mode != 1)
        return;
    const bool canWrite = Globa::curUserPower >= 2;
    // The area view and the device page host are shown and hidden here once they exist.
    if (showForm)
        showForm->setVisible(mode == 0);
    if (areaView)
        areaView->setVisible(mode == 1 || !showForm);
    if (mode == 1) {
        launchDeviceAction->setEnabled(false);
        updateDeviceAction->setEnabled(false);
        deleteDeviceAction->setEnabled(canWrite);
        parentAreaAction->setEnabled(Globa::curAreaId != 1);
    } else {
        launchDeviceAction->setEnabled(true);
        updateDeviceAction->setEnabled(canWrite);
        deleteDeviceAction->setEnabled(canWrite);
        parentAreaAction->setEnabled(true);
    }
}

void MainWindow::IconView()
{
    Globa::viewMode = 0;
    setViewMenuTexts();
    rebuildAreaView();
}

void MainWindow::SpecificView()
{
    Globa::viewMode = 1;
    setViewMenuTexts();
    rebuildAreaView();
}

void MainWindow::MapView()
{
    Globa::viewMode = 3;
    setViewMenuTexts();
    rebuildAreaView();
}

void MainWindow::rebuildAreaView()
{
    if (areaView) {
        areaView->loadNodeIntoArea();
        areaView->displayInForm();
    }
    if (showForm && showForm->isVisible())
        goToParentArea();
}

void MainWindow::goToParentArea()
{
    std::shared_ptr<AreaRecord> target;
    if (showForm && showForm->isVisible()) {
        // From the device pages: the device's own area.
        if (const auto dev = Globa::getDev(Globa::curDevId))
            target = Globa::getArea(dev->aid);
    } else if (const auto area = Globa::getArea(Globa::curAreaId)) {
        target = Globa::getArea(area->pid);
    }
    if (!target || !areaView)
        return;
    Globa::curDevId = -1;
    Globa::curDevName.clear();
    Globa::curAreaId = target->id;
    Globa::curAreaName = target->name;
    areaView->loadArea(target->id);
}

void MainWindow::dispOrHideTree()
{
    if (!areaTree)
        return;
    // The window may not be shown yet: the tree's own flag says whether it is meant to be visible.
    const bool show = areaTree->isHidden();
    Globa::displayTree = show ? 1 : 0;
    areaTree->setVisible(show);
    if (show) {
        treeToggleAction->setIcon(QIcon(QStringLiteral(":/resfile/sideCtrl.png")));
        treeToggleAction->setText(tr("Hide Tree"));
    } else {
        treeToggleAction->setIcon(QIcon(QStringLiteral(":/resfile/sideCtrl2.png")));
        treeToggleAction->setText(tr("Show Tree"));
    }
}

// ---- voice action ------------------------------------------------------------------------------------

void MainWindow::disableVoiceAction()
{
    voiceConfirmAction->setEnabled(false);
}

void MainWindow::setVoiceAction(bool on)
{
    if (!on) {
        disableVoiceAction();
        return;
    }
    setVoiceIcon(QStringLiteral(":/resfile/voice.png"));
    voiceConfirmAction->setEnabled(true);
}

// A new icon has the menus and the tool bar read and measure the picture again; in an alarm storm every
// raise would pay for that, so the icon is only set when it changes.
void MainWindow::setVoiceIcon(const QString &path)
{
    if (path == m_voiceIconPath)
        return;
    m_voiceIconPath = path;
    voiceConfirmAction->setIcon(QIcon(path));
}

void MainWindow::CloseVoice()
{
    if (!voiceMuted) {
        AlarmSoundHandle::GetInstance()->SetMute(true);
        voiceMuted = true;
        disableVoiceAction();
    } else {
        AlarmSoundHandle::GetInstance()->SetMute(false);
        voiceMuted = false;
        setVoiceAction(true);
    }
}

// ---- launchers whose dialogs and workers join later ----------------------------------------------------

void MainWindow::addDeviceFromSearch(QString ip)
{
    if (deviceManager)
        deviceManager->addDeviceRecord(ip, ip, QStringLiteral("1"), DEFAULT_MIB_CODE, 1);
}

void MainWindow::onNoticeImportResult(int code, QString text)
{
    setCursor(Qt::ArrowCursor);
    if (code != 0) {
        msgCritical(this, PRODUCT_NAME, text, QMessageBox::Ok);
        return;
    }
    if (areaTree) {
        areaTree->loadFromSQL();
        areaTree->loadDevToArea();
    }
    // The area view still holds the records from before the import: show the current area again, or
    // the root area when the import took the current one away.
    if (areaView) {
        // The area view comes back, so no device page is on show and no device stays selected: the status
        // bar would go on naming one, maybe one the import replaced or took away.
        Globa::curDevId = -1;
        Globa::curDevName.clear();
        std::shared_ptr<AreaRecord> area = Globa::getArea(Globa::curAreaId);
        if (!area)
            area = Globa::getArea(1);
        Globa::curAreaId = area ? area->id : 1;
        Globa::curAreaName = area ? area->name : ROOT_AREA_NAME;
        areaView->loadArea(Globa::curAreaId);
    }
    msgInformation(this, PRODUCT_NAME, text, QMessageBox::Ok);
}

void MainWindow::SystemSetting()
{
    SystemSettingDialog dialog(nullptr);
    // The tree follows a change of the device label setting made in the dialog.
    QList<QMetaObject::Connection> displayLinks;
    if (areaTree)
        displayLinks << connect(dialog.sysForm, SIGNAL(signalDisplayChange()), areaTree, SLOT(loadDevToArea()));
    if (areaTree && areaView)
        displayLinks << connect(dialog.sysForm, SIGNAL(signalDisplayChange()), areaView, SIGNAL(changeDevDisplay()));
    if (dialog.exec() == QDialog::Accepted) {
        if (dataStore)
            dataStore->timerChange(Globa::sysParam.sys2);
        if (Globa::sysParam.sys9 == 1) {
            setVoiceIcon(QStringLiteral(":/resfile/voice.png"));
            // Only an alarm still waiting for its confirmation gives the action something to silence.
            if (eventForm && eventForm->hasUnconfirmedEvent())
                voiceConfirmAction->setEnabled(true);
            voiceMuted = false;
            AlarmSoundHandle::GetInstance()->SetMute(false);
        } else {
            setVoiceIcon(QStringLiteral(":/resfile/close_voice.png"));
            voiceConfirmAction->setEnabled(false);
            voiceMuted = true;
            AlarmSoundHandle::GetInstance()->SetMute(true);
        }
        if (Globa::sysParam.sys10 == 0)
            AlarmPopHandle::GetInstance()->ClearAlarm();
        qDebug() << "system setting accept";
    }
    for (const QMetaObject::Connection &link : qAsConst(displayLinks))
        disconnect(link);
}

void MainWindow::MailSetting()
{
    EmailSettingDialog dialog(nullptr);
    if (dialog.exec() == QDialog::Accepted) {
        Globa::saveAcceptedSettings();
        Globa::saveReceivers(2);
        qDebug() << "mail setting accept";
    }
}

// ---- SMS notification (sender wiring and settings dialog) ----
void MainWindow::SMSSetting()
{
    SMSSettingDialog dialog(nullptr);
    if (smsThread) {
        connect(&dialog, SIGNAL(signalcomchanged()), smsThread, SLOT(Reconfig()));
        connect(&dialog, SIGNAL(signalSMStest(ALARMTASK)), smsThread, SLOT(addTransaction(ALARMTASK)),
                Qt::QueuedConnection);
    }
    if (dialog.exec() == QDialog::Accepted) {
        Globa::saveAcceptedSettings();
        Globa::saveReceivers(1);
        qDebug() << "sms setting accept";
    } else {
        SMSSettingDialog::loadSmsSettingCopy();
    }
    // Either way the sender compares its port with the working copy again.
    emit SMSset_change();
}
// ---- end of SMS notification ----

bool MainWindow::mayReplaceAppended(const QString &chosen, const QString &target)
{
    // The save dialog asked about the name it was given, not about the one with the suffix appended.
    if (target == chosen || !QFileInfo::exists(target))
        return true;
    return msgWarning(this, PRODUCT_NAME,
                      tr("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(target).fileName()),
                      QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

void MainWindow::ExpSetting()
{
    const QString chosen = QFileDialog::getSaveFileName(this, PRODUCT_NAME, QString(), tr("Config file(*.ovcx);"));
    if (chosen.isEmpty())
        return;
    const QString target = transfer::withDefaultSuffix(chosen, QStringLiteral("ovcx"));
    if (!mayReplaceAppended(chosen, target))
        return;
    if (transfer::exportSettings(target) == 0)
        msgInformation(this, PRODUCT_NAME, tr("Export finished!"), QMessageBox::Ok);
    else
        msgCritical(this, tr("Warning"), tr("Export failed!"), QMessageBox::Ok);
    qDebug() << "Export setting finished";
}

void MainWindow::ImpSetting()
{
    const QString path =
        QFileDialog::getOpenFileName(this, tr("Open File"), QString(), QStringLiteral("Config file(*.ovcx);"));
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix() != QLatin1String("ovcx")) {
        msgCritical(this, tr("Warning"), tr("Please select right file"), QMessageBox::Ok);
        return;
    }
    if (transfer::importSettings(path) <= 0) {
        // The running settings must not be written over the imported file before the restart.
        Globa::settingsImported = true;
        msgInformation(this, PRODUCT_NAME, tr("Import successed, please restart the program."), QMessageBox::Ok);
    } else {
        msgCritical(this, tr("Warning"), tr("Import failed, please select right file"), QMessageBox::Ok);
    }
}

void MainWindow::SearchDevice()
{
    // Each search has a dialog of its own, which deletes itself when the search is over.
    NetFinder *finder = new NetFinder(deviceManager);
    connect(finder, SIGNAL(addDevice(QString)), this, SLOT(addDeviceFromSearch(QString)));
    finder->doSearch();
    finder->show();
}

void MainWindow::AddDevice()
{
    if (deviceManager)
        deviceManager->AddDev();
}

void MainWindow::UpdateDevice()
{
    if (deviceManager)
        deviceManager->ChangeDev();
}

void MainWindow::DelDevice()
{
    if (deviceManager)
        deviceManager->DeleteDev();
}

void MainWindow::LauchDevice()
{
    if (deviceManager)
        deviceManager->LaunchDev();
}

void MainWindow::ImpDevice()
{
    if (importThread.isRunning()) {
        msgWarning(this, PRODUCT_NAME, tr("Please wait until last importing job finished!"), QMessageBox::Ok);
        return;
    }
    const QString path = QFileDialog::getOpenFileName(this, tr("Open File"), QString(),
                                                      QStringLiteral("Database (*.db);;Excel (*.xlsx)"));
    if (path.isEmpty())
        return;
    setCursor(Qt::WaitCursor);
    importThread.setFilePath(path);
    importThread.start(QThread::InheritPriority);
}

void MainWindow::ExpDevice()
{
    const QString chosen = QFileDialog::getSaveFileName(this, PRODUCT_NAME, QString(),
                                                        QStringLiteral("Database (*.db);;Excel (*.xlsx)"));
    if (chosen.isEmpty())
        return;
    const QString target = transfer::withDefaultSuffix(chosen, QStringLiteral("db"));
    if (!mayReplaceAppended(chosen, target))
        return;
    bool saved = false;
    if (target.endsWith(QLatin1String(".db"))) {
        saved = transfer::exportDeviceDatabase(target);
        qDebug() << "Export dev finished";
    } else {
        const QStringList header{tr("Device IP"), tr("Device Name"), tr("Mib"), tr("Full Area Name"),
                                 tr("Battery Number")};
        saved = transfer::exportDeviceWorkbook(target, tr("Device"), header) == transfer::WorkbookSaved;
    }
    if (saved)
        msgInformation(this, PRODUCT_NAME, tr("Export finished!"), QMessageBox::Ok);
    else
        msgCritical(this, tr("Warning"), tr("Export failed!"), QMessageBox::Ok);
}

void MainWindow::EventConfirm()
{
    EventConfirmDialog dialog(nullptr);
    if (eventForm) {
        connect(eventForm, SIGNAL(singal_to_eventconfirm(QQueue<TABLE_DATA>)), &dialog,
                SLOT(slot_from_eventform(QQueue<TABLE_DATA>)));
        connect(&dialog, SIGNAL(singal_to_eventconfirm(QQueue<TABLE_DATA>)), eventForm,
                SLOT(confirm_tb(QQueue<TABLE_DATA>)));
        connect(&dialog, SIGNAL(singal_to_voiceConfirm(ALARMTASK)), this, SLOT(voiceConfirmed(ALARMTASK)));
        eventForm->sendEventsToConfirm();
    }
    dialog.exec();
    if (eventForm)
        disconnect(eventForm, SIGNAL(singal_to_eventconfirm(QQueue<TABLE_DATA>)), &dialog,
                   SLOT(slot_from_eventform(QQueue<TABLE_DATA>)));
}

void MainWindow::ChangePsw()
{
    UserPwdChangeDialog dialog(nullptr);
    dialog.setUserId(Globa::curUserId);
    dialog.exec();
    qDebug() << "Change password";
}

void MainWindow::UserManager()
{
    UserManagerDialog dialog(nullptr);
    dialog.exec();
}

void MainWindow::SMSLog()
{
    SMSLogDialog dialog(nullptr);
    dialog.exec();
}

void MainWindow::DataLog()
{
    DataLogDialog dialog(nullptr);
    dialog.exec();
}

void MainWindow::EventLog()
{
    EventLogDialog dialog(nullptr);
    dialog.exec();
}

void MainWindow::AboutView()
{
    AboutDialog dialog(nullptr);
    dialog.exec();
}

void MainWindow::ManagerAlarm(ALARMTASK task)
{
    // An id that names no alarm would index past the 45 names in every presenter and sender.
    if (!isAlarmEventId(task.eventId)) {
        qWarning().noquote() << QStringLiteral("alarm of %1 dropped: event id %2 names no alarm")
                                    .arg(task.ip)
                                    .arg(task.eventId);
        return;
    }
    // The senders take raised and cleared alarms alike and filter by their own settings.
    if (smsThread)
        smsThread->addTransaction(task);
    if (mailThread)
        mailThread->pushAlarm(task);
    // The presenters are gone with the window, and must not come back for an alarm that was late.
    if (m_quitDone)
        return;

    ALARMTASK copy = task;
    AlarmSoundHandle *sound = AlarmSoundHandle::GetInstance();
    if (copy.eventId >= kClearedIdOffset) {
        copy.eventId -= kClearedIdOffset;
        if (Globa::sysParam.sys10 == 1)
            AlarmPopHandle::GetInstance()->RemoveAlarm(copy);
        sound->RemoveAlarm(copy);
        if (sound->AlarmCount() == 0)
            disableVoiceAction();
        return;
    }
    if (fromDepartedDevice(copy))
        return;
    if (Globa::sysParam.sys10 == 1)
        AlarmPopHandle::GetInstance()->ShowAlarm(copy);
    // The sound presenter keeps its list while muted, so unmuting later sounds the alarms still listed.
    sound->ShowAlarm(copy);
    if (Globa::sysParam.sys9 == 1) {
        // Every new alarm ends an operator's mute.
        sound->SetMute(false);
        voiceMuted = false;
        setVoiceAction(true);
    } else {
        sound->SetMute(true);
    }
}

void MainWindow::voiceConfirmed(ALARMTASK task)
{
    qDebug() << "confirmed";
    AlarmSoundHandle *sound = AlarmSoundHandle::GetInstance();
    sound->RemoveAlarm(task);
    if (sound->AlarmCount() == 0)
        disableVoiceAction();
}

void MainWindow::deviceLeft(int devId, QString ip)
{
    if (m_quitDone)
        return;
    m_departed.insert(qMakePair(devId, ip));
    // A device that left cannot stay selected: the status bar and the device pages would go on naming it.
    if (Globa::curDevId == devId) {
        const std::shared_ptr<_UPS> record = Globa::getDev(devId);
        if (!record || record->ip.get() != ip) {
            Globa::curDevId = -1;
            Globa::curDevName.clear();
            ShowAreaOrDev(1);
        }
    }
    // A reload of the list does not tell the live list itself.
    if (eventForm)
        eventForm->ClearAlarm(ip);
    AlarmPopHandle::GetInstance()->RemoveDeviceAlarms(devId, ip);
    AlarmSoundHandle *sound = AlarmSoundHandle::GetInstance();
    sound->RemoveDeviceAlarms(devId, ip);
    if (sound->AlarmCount() == 0)
        disableVoiceAction();
}

void MainWindow::devicesRenumbered(QVector<DeviceStore::Renumbered> moves)
{
    if (m_quitDone)
        return;
    // The device on show stays on show; decided on the selection before this reload, as two devices may
    // trade their ids.
    int selected = Globa::curDevId;
    for (const DeviceStore::Renumbered &move : qAsConst(moves)) {
        AlarmPopHandle::GetInstance()->RenumberDevice(move.from, move.to, move.ip);
        AlarmSoundHandle::GetInstance()->RenumberDevice(move.from, move.to, move.ip);
        if (move.from == Globa::curDevId)
            selected = move.to;
    }
    Globa::curDevId = selected;
}

bool MainWindow::fromDepartedDevice(const ALARMTASK &task)
{
    const QPair<int, QString> key(task.devId, task.ip);
    if (!m_departed.contains(key))
        return false;
    const std::shared_ptr<_UPS> record = Globa::getDev(task.devId);
    if (record && record->ip.get() == task.ip) {
        m_departed.remove(key);
        return false;
    }
    return true;
}

void MainWindow::updatePollConfig(int interval)
{
    if (controller)
        controller->updatePollConfig(interval);
}

// ---- workers ----------------------------------------------------------------------------------------

void MainWindow::createWorkers()
{
    deviceManager = new DeviceManager(nullptr);
    if (areaTree) {
        connect(deviceManager, SIGNAL(signalUpdateTree(int,int)), areaTree, SLOT(UpdateTree(int,int)),
                Qt::QueuedConnection);
        connect(areaTree, SIGNAL(updateDevPos(int,int,int)), deviceManager, SLOT(DragDev(int,int,int)));
        connect(areaTree, SIGNAL(updateDevArea(QString,QString)), deviceManager, SLOT(DragDev(QString,QString)));
        connect(areaTree, SIGNAL(signalChangeDev(int)), deviceManager, SLOT(ChangeDev(int)));
        connect(areaTree, SIGNAL(signalLaunchDev(int)), deviceManager, SLOT(LaunchDevFun(int)));
        connect(areaTree, SIGNAL(signalAddDev(int)), deviceManager, SLOT(AddDev(int)));
        // Reaches the tree on the first pass of the event loop, after the constructor.
        emit deviceManager->signalUpdateTree(-1, 3);
    }
    if (eventForm)
        connect(deviceManager, SIGNAL(signalClearAlarm(QString)), eventForm, SLOT(ClearAlarm(QString)));
    // Queued: a delete reaches the tree first, which lets the record go; a reload comes from the import thread.
    connect(deviceManager, &DeviceManager::signalDeviceLeft, this, &MainWindow::deviceLeft, Qt::QueuedConnection);
    connect(&DeviceStore::instance(), &DeviceStore::deviceLeft, this, &MainWindow::deviceLeft, Qt::QueuedConnection);
    connect(&DeviceStore::instance(), &DeviceStore::devicesRenumbered, this, &MainWindow::devicesRenumbered,
            Qt::QueuedConnection);
    if (areaView) {
        connect(areaView, SIGNAL(getDevInfor(int)), this, SLOT(ShowAreaOrDev(int)));
        Globa::curAreaId = 1;
        areaView->loadArea(1);
        if (const auto root = Globa::getArea(1)) {
            Globa::curAreaName = root->name;
        } else {
            // A database without its root row still shows the root area.
            auto record = std::make_shared<AreaRecord>();
            record->id = 1;
            record->pid = 0;
            record->name = ROOT_AREA_NAME;
            Globa::addArea(record);
        }
    }

    createEventIntake();

    // The plug-ins load in this thread while the controller is constructed; its slots then run in its
    // own thread.
    controller = new MainControllor;
    connect(&zodarovUdeviv, SIGNAL(toUpdatePollConfig(int)), this, SLOT(updatePollConfig(int)),
            Qt::QueuedConnection);
    connect(&zodarovUdeviv, SIGNAL(toLoadGlobalDev()), controller, SLOT(loadGlobalDev()), Qt::QueuedConnection);
    connect(&zodarovUdeviv, SIGNAL(toInitCtrllor()), controller, SLOT(init()), Qt::QueuedConnection);
    connect(&zodarovUdeviv, SIGNAL(toFinishCtrllor()), controller, SLOT(finish()), Qt::QueuedConnection);
    connect(&zodarovUdeviv, SIGNAL(toUpdateDev(int)), controller, SLOT(updateDev(int)), Qt::QueuedConnection);
    connect(&zodarovUdeviv, SIGNAL(toDisableDev(int)), controller, SLOT(disableDev(int)), Qt::QueuedConnection);
    connect(&zodarovUdeviv, SIGNAL(toHandleDevManage(int,int,QStringList)), controller,
            SLOT(handleDevManage(int,int,QStringList)), Qt::QueuedConnection);
    connect(&zodarovUdeviv, SIGNAL(toConfigGuest(QString,int,QVariantMap)), controller,
            SLOT(configGuest(QString,int,QVariantMap)), Qt::QueuedConnection);
    controllerHost = new QThread(this);
    controller->moveToThread(controllerHost);
    controllerHost->start(QThread::InheritPriority);

    // ---- SMS sender (starts itself) ----
    smsThread = new SMSSendThread;
    connect(this, SIGNAL(SMSset_change()), smsThread, SLOT(Reconfig()));
    smsLogThread = new SmsLogThread;
    connect(smsThread, &SMSSendThread::signalSmsEvent, smsLogThread, &SmsLogThread::addTransaction);
    // The e-mail sender waits on its queue; the SMTP log writer takes its dialogue.
    mailThread = new emailThread(nullptr);
    mailThread->start(QThread::InheritPriority);
    smtpLogThread = new SmtpLogThread;
    connect(mailThread, &emailThread::signalRealSmtpData, smtpLogThread, &SmtpLogThread::addTransaction);
    // ---- end of SMS sender ----

    dataStore = new dataStoreThread(nullptr);
    dataStore->timerChange(Globa::sysParam.sys2);

    if (deviceManager && eventThread) {
        connect(&zodarovUdeviv, SIGNAL(toCancelEvent(int)), eventThread, SLOT(slotCancelEvent(int)));
        connect(deviceManager, SIGNAL(signalDelEventLog(QString)), eventThread, SLOT(remove_selected_ip(QString)));
    }
}

// ---- event intake: the EventThread, its host thread and their connections -----------------------------

void MainWindow::createEventIntake()
{
    eventThread = new EventThread;
    if (eventForm) {
        connect(eventThread, SIGNAL(signal_to_eventfrom(ALARMTASK,int)), eventForm,
                SLOT(slots_from_eventthread_for_Refreshevent(ALARMTASK,int)), Qt::QueuedConnection);
        connect(eventThread, SIGNAL(signalClearAlarm(QString)), eventForm, SLOT(ClearAlarm(QString)),
                Qt::QueuedConnection);
        connect(eventThread, SIGNAL(signalAlarmSend(ALARMTASK)), this, SLOT(ManagerAlarm(ALARMTASK)),
                Qt::QueuedConnection);
    }
    connect(&MonitorEmitor::instance, SIGNAL(toEvent(PersistList)), eventThread, SLOT(handleEvent(PersistList)),
            Qt::QueuedConnection);
    connect(&MonitorEmitor::instance, SIGNAL(toNoticeConnect(IDeviceUnitPtr,bool)), eventThread,
            SLOT(handleNoticeConnect(IDeviceUnitPtr,bool)), Qt::QueuedConnection);
    eventThreadHost = new QThread(this);
    eventThread->moveToThread(eventThreadHost);
    eventThreadHost->start(QThread::InheritPriority);
}

// Runs after the controller is gone: the plug-ins' pollers report until the controller finishes them, so
// only then is every delivery to the intake already posted. The host takes them all before it stops, and
// it stops before the writer is deleted, so no slot of the intake runs while that happens.
void MainWindow::stopEventIntake()
{
    if (eventThreadHost && eventThread && eventThreadHost->isRunning())
        QMetaObject::invokeMethod(eventThread, [] {}, Qt::BlockingQueuedConnection);
    if (eventThreadHost) {
        eventThreadHost->quit();
        eventThreadHost->wait();
    }
    deleteWorker(eventThreadHost);
}

void MainWindow::stopController()
{
    if (controllerHost) {
        controllerHost->quit();
        controllerHost->wait();
    }
    // Its destructor finishes the plug-ins, whose pollers stop there.
    deleteWorker(controller);
    deleteWorker(controllerHost);
}

// Neither a mail server nor a modem may hold a quit: the mail in progress is abandoned and every wait on
// the modem ends, at once, without waiting here.
void MainWindow::abandonSenders()
{
    if (mailThread)
        mailThread->abandon();
    if (smsThread)
        smsThread->requestStop();
}

// The senders stop while still connected, so the reports of their last message are posted; the mail
// sender relays its dialogue through a queued signal of its own, and the log writers live in this
// thread, so what is posted to them is delivered here before they drain their queues and stop.
void MainWindow::stopSendersAndWriters()
{
    abandonSenders();
    // Said before the wait, so that a quit cut short here can be told from one that never got this far.
    if ((mailThread && mailThread->isRunning()) || (smsThread && smsThread->isRunning()))
        qInfo().noquote() << QStringLiteral("waiting up to %1 ms for the senders to stop").arg(kSenderStopMs);
    QDeadlineTimer deadline(kSenderStopMs);
    const bool mailEnded = !mailThread || mailThread->wait(deadline);
    const bool smsEnded = !smsThread || smsThread->wait(deadline);
    for (QObject *receiver : {static_cast<QObject *>(mailThread), static_cast<QObject *>(smtpLogThread),
                              static_cast<QObject *>(smsLogThread)})
        if (receiver)
            QCoreApplication::sendPostedEvents(receiver, QEvent::MetaCall);
    if (mailEnded)
        deleteWorker(mailThread);
    else
        leaveBehind(mailThread, "mail");
    if (smsEnded)
        deleteWorker(smsThread);
    else
        leaveBehind(smsThread, "SMS");
    deleteWorker(smtpLogThread);
    deleteWorker(smsLogThread);
}

// A sender stuck where its stop cannot reach (a name look-up, a serial driver) is not waited for: its
// object stays alive, unconnected, until the process ends, since deleting a running thread would end it.
template <typename T>
void MainWindow::leaveBehind(T *&worker, const char *what)
{
    qWarning().noquote() << QStringLiteral("%1 sender still busy %2 ms after it was told to stop; not waited for")
                                .arg(QLatin1String(what))
                                .arg(kSenderStopMs);
    QObject::disconnect(worker, nullptr, nullptr, nullptr);
    worker = nullptr;
}

template <typename T>
void MainWindow::deleteWorker(T *&worker)
{
    if (!worker)
        return;
    QObject::disconnect(worker, nullptr, nullptr, nullptr);
    delete worker;
    worker = nullptr;
}

// ---- quitting ----------------------------------------------------------------------------------------

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!m_quitDone && !m_signalQuit) {
        const int answer = msgInformation(this, PRODUCT_NAME, tr("Are you sure to quit?"),
                                          QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        // A session end that came while the question was shown closed the box: it still quits.
        if (answer != QMessageBox::Yes && !m_signalQuit) {
            event->ignore();
            return;
        }
    }
    quitApplication();
    platform::releaseIdleInhibit();
    event->accept();
}

void MainWindow::quitOnSignal(int signalNumber)
{
    // A second signal must not cut the quit short; the quit under way goes on.
    if (m_signalQuit) {
        qInfo().noquote() << QStringLiteral("signal %1 during the quit ignored").arg(signalNumber);
        return;
    }
    m_signalQuit = true;
    qInfo().noquote() << QStringLiteral("signal %1: quitting").arg(signalNumber);
    m_quitWatchdog.arm(kQuitBoundMs, 0, &quitOverdueText);
    closeForSignal();
}

void MainWindow::closeForSignal()
{
    // A modal dialog runs its own event loop below this call: it has to end before the window can go.
    if (QWidget *modal = QApplication::activeModalWidget()) {
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
        QTimer::singleShot(0, this, &MainWindow::closeForSignal);
        return;
    }
    close();
    // Other top-level windows (a search window) would keep the event loop running.
    QCoreApplication::exit(0);
}

void MainWindow::quitApplication()
{
    if (m_quitDone)
        return;
    m_quitDone = true;
    hide();
    // The pop-up and the sound go with the window.
    AlarmSoundHandle::DestroyInstance();
    AlarmPopHandle::DestroyInstance();
    abandonSenders();
    importThread.stop();
    // The views write their layout into the settings as they go.
    deleteWorker(areaTree);
    deleteWorker(areaView);
    deleteWorker(showForm);
    // What a quit must not lose comes before anything that waits: the settings, then the senders' last
    // records in their logs.
    Globa::SaveGlobaToFile();
    stopSendersAndWriters();
    // The source of device events first, then the intake that takes them.
    stopController();
    stopEventIntake();
    Globa::clearDevs();
    Globa::clearAreas();
    deleteWorker(dataStore);
    deleteWorker(eventThread);
    deleteWorker(deviceManager);
    qInfo() << "user quit";
}
