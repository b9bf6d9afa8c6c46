#pragma once

#include "core/state/alarmtask.h"
#include "devices/devicelist/devicestore.h"
#include "devices/devicelist/importdevicethread.h"
#include "platform/quitsignals.h"

#include <QByteArray>
#include <QMainWindow>
#include <QMetaType>
#include <QPair>
#include <QSet>
#include <QSystemTrayIcon>

#include <memory>

// A frame or reply handed between threads without copying it.
using QByteArrayPtr = std::shared_ptr<QByteArray>;
Q_DECLARE_METATYPE(QByteArrayPtr)

class QAction;
class QCloseEvent;
class QLabel;
class QMenu;
class QThread;
class QTimer;
class Ui_MainWindow;

class areaManageWidget;
class areaShowForm;
class ShowForm;
class EventForm;
class DeviceManager;
class EventThread;
class MainControllor;
class emailThread;
class SmtpLogThread;
class SMSSendThread;
class SmsLogThread;
class dataStoreThread;

// The one top-level window of the console: menus, tool bar, central area, status bar, tray icon and
// timers. It owns every view and worker of the program.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Run time as "hh:mm:ss", or "d-hh:mm:ss" from one day on.
    static QString formatRunTime(unsigned seconds);

signals:
    void SMSset_change();

public slots:
    void ShowAreaOrDev(int mode);
    void addDeviceFromSearch(QString ip);
    void onNoticeImportResult(int code, QString text);
    void readINIFile();
    void SystemSetting();
    void MailSetting();
    void SMSSetting();
    void ExpSetting();
    void ImpSetting();
    void SearchDevice();
    void AddDevice();
    void UpdateDevice();
    void DelDevice();
    void LauchDevice();
    void ImpDevice();
    void ExpDevice();
    void CloseVoice();
    void EventConfirm();
    void ChangePsw();
    void UserManager();
    void SMSLog();
    void DataLog();
    void EventLog();
    void IconView();
    void SpecificView();
    void MapView();
    void AboutView();
    void StatusTimerOut();
    void SecondTimerOut();
    void SecondRefreshTimerOut();
    void ManagerAlarm(ALARMTASK task);
    void voiceConfirmed(ALARMTASK task);
    // A device left the list (deleted, or not in an imported one): its alarms leave the live list, the
    // pop-up and the sound, with no event of their own.
    void deviceLeft(int devId, QString ip);
    // Devices an imported list holds at their addresses under other ids: their standing alarms and the
    // selection follow them.
    void devicesRenumbered(QVector<DeviceStore::Renumbered> moves);
    void trayIconActivated(QSystemTrayIcon::ActivationReason reason);
    void updatePollConfig(int interval);
    void goToParentArea();
    void rebuildAreaView();
    void dispOrHideTree();
    // The orderly quit of a session end (SIGTERM, SIGHUP, SIGINT): the confirmed quit without the question.
    void quitOnSignal(int signalNumber);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void registerAlarmTaskType();
    void createMenus();
    void createToolBar();
    void createCentralWidget();
    void createStatusBar();
    void createTrayIcon();
    void createTimers();
    void applyAuthority();
    void setVoiceAction(bool on);
    void setVoiceIcon(const QString &path);
    void disableVoiceAction();
    // A raise still on its way from a device that has left since: kept out of the presenters.
    bool fromDepartedDevice(const ALARMTASK &task);
    void setViewMenuTexts();
    void quitApplication();
    // Whether an export may go to target, the chosen name with a suffix appended: asks before replacing
    // a file the save dialog never asked about.
    bool mayReplaceAppended(const QString &chosen, const QString &target);
    void createWorkers();
    void stopController();
    void createEventIntake();
    void stopEventIntake();
    void abandonSenders();
    void stopSendersAndWriters();
    template <typename T>
    void leaveBehind(T *&worker, const char *what);
    void closeForSignal();
    // Disconnects a worker's signals, deletes it and clears the member.
    template <typename T>
    void deleteWorker(T *&worker);

    QMenu *systemMenu = nullptr;
    QAction *systemSettingAction = nullptr;
    QAction *emailSettingAction = nullptr;
    QAction *smsSettingAction = nullptr;
    QAction *exportSettingAction = nullptr;
    QAction *importSettingAction = nullptr;
    QAction *quitAction = nullptr;
    QMenu *deviceMenu = nullptr;
    QAction *searchDeviceAction = nullptr;
    QAction *addDeviceAction = nullptr;
    QAction *updateDeviceAction = nullptr;
    QAction *deleteDeviceAction = nullptr;
    QAction *launchDeviceAction = nullptr;
    QAction *importDeviceAction = nullptr;
    QAction *exportDeviceAction = nullptr;
    QMenu *eventMenu = nullptr;
    QAction *voiceConfirmAction = nullptr;
    QAction *eventConfirmAction = nullptr;
    QMenu *userMenu = nullptr;
    QAction *changePasswordAction = nullptr;
    QAction *userManagerAction = nullptr;
    QMenu *logMenu = nullptr;
    QAction *smsLogAction = nullptr;
    QAction *dataLogAction = nullptr;
    QAction *eventLogAction = nullptr;
    QMenu *viewMenu = nullptr;
    QAction *iconViewAction = nullptr;
    QAction *tableViewAction = nullptr;
    QAction *mapViewAction = nullptr;
    QAction *parentAreaAction = nullptr;
    QAction *treeToggleAction = nullptr;
    QMenu *aboutMenu = nullptr;
    QAction *aboutAction = nullptr;

    QLabel *userLabel = nullptr;
    QLabel *authorityLabel = nullptr;
    QLabel *areaLabel = nullptr;
    QLabel *devTotalLabel = nullptr;
    QLabel *abnormalLabel = nullptr;
    QLabel *selectedLabel = nullptr;
    QLabel *systemTimeLabel = nullptr;
    QLabel *runTimeLabel = nullptr;

    QTimer *statusTimer = nullptr;
    QTimer *secondTimer = nullptr;
    QTimer *refreshTimer = nullptr;

    QSystemTrayIcon *trayIcon = nullptr;
    QMenu *trayMenu = nullptr;
    QAction *showAction = nullptr;
    QAction *hideAction = nullptr;

    // Workers and their host threads; created and wired once their classes exist.
    DeviceManager *deviceManager = nullptr;
    EventThread *eventThread = nullptr;
    QThread *eventThreadHost = nullptr;
    MainControllor *controller = nullptr;
    QThread *controllerHost = nullptr;
    emailThread *mailThread = nullptr;
    SmtpLogThread *smtpLogThread = nullptr;
    SMSSendThread *smsThread = nullptr;
    SmsLogThread *smsLogThread = nullptr;
    dataStoreThread *dataStore = nullptr;

    // Views of the central area; created once their classes exist.
    areaManageWidget *areaTree = nullptr;
    areaShowForm *areaView = nullptr;
    ShowForm *showForm = nullptr;
    EventForm *eventForm = nullptr;

    bool voiceMuted = false;
    QString m_voiceIconPath;
    bool m_quitDone = false;
    // Devices (id, IP) that left the list; one that comes back with both is dropped from here.
    QSet<QPair<int, QString>> m_departed;
    bool m_signalQuit = false;
    platform::QuitWatchdog m_quitWatchdog;

    ImportDeviceThread importThread;

    Ui_MainWindow *ui = nullptr;
};
