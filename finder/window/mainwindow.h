#pragma once
// The finder's only window and the owner of everything else in the program: it
// lists the network cards that answer on the PCI Ethernet adapters, searching
// every 20 seconds, and changes a card's IP settings, resets it and updates its
// firmware, keeping an operation log.

#include "finder/dialogs/aboutdialog.h"
#include "finder/dialogs/ftpdlg.h"
#include "finder/dialogs/ipsetdlg.h"
#include "finder/search/mypcapdriverinstall.h"
#include "finder/search/pcaphelper.h"
#include "finder/search/transactionthread.h"

#include <QByteArray>
#include <QMainWindow>
#include <QModelIndex>
#include <QString>
#include <QStringList>
#include <QTimer>

class MyMiniFtpThread;
class MyPcapListenThread;
class QStandardItemModel;

namespace Ui {
class MainWindow;
}

class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    static constexpr int MaxAdapters = 5;

    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // What the window's own tests look at.
    int adapterCount() const { return m_adapterCount; }
    QByteArray adapterName(int i) const { return m_adapterName[i]; }
    QByteArray adapterMac(int i) const { return m_adapterMac[i]; }
    QByteArray adapterIp(int i) const { return m_adapterIp[i]; }
    int searchCountdown() const { return m_countdown; }
    void setSearchCountdown(int seconds) { m_countdown = seconds; }
    QTimer *searchTimer() { return &m_searchTimer; }
    QStandardItemModel *cardModel() const { return m_model; }
    IPSetDlg *ipDialog() { return &m_ipDlg; }
    ftpdlg *updateDialog() { return &m_ftpDlg; }
    AboutDialog *aboutDialog() { return &m_aboutDlg; }
    MyMiniFtpThread *ftpThread() const { return m_ftpThread; }
    QString ftpTranscript() const { return m_ftpTranscript; }

signals:
    void statusMessage(QString text);
    void ftpMsg(QString transcript);
    void clean_UpdateFileBrowser(QString version);

public slots:
    void initialNetworkCard();
    void on_pbn_search_clicked();
    void TimerOut();
    void on_pushButton_clicked();
    void processPcapResponse(QByteArray frame);
    void TransactionDone(QStringList entries);
    void allTransactionsDone();
    void Network_card_losed();
    void on_tableV_card_clicked(const QModelIndex &index);
    void on_tableV_card_doubleClicked(const QModelIndex &index);
    void on_pbn_lanuchweb_clicked();
    void on_pbn_setip_clicked();
    void getSetData(QByteArray netmask, QByteArray gateway, QByteArray ip, int method);
    void getSQLcomm(QString ip, QString netmask, QString gateway);
    void cardReset(QString user, QString password);
    void TimerStart();
    void IpSettingTimerOut();
    void transactionResponse(QString text);
    void UpdateIP();
    void on_pbn_update_clicked();
    void UpdateProcess(QString folder);
    void updateSuccess();
    void StopFtp();
    void processResponse(QString text);
    void processError(QString text);
    void on_pbn_about_clicked();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // The settings a set-IP request asked for, applied to the card's row when the
    // card confirms them.
    struct PendingChange {
        QString mac;
        QString method; // "1" static, "2" DHCP, empty when nothing is prepared
        QString ip, netmask, gateway;
    };

    void appendMessage(const QString &text);
    void appendLog(const QString &mac, const QString &text1, const QString &text2);
    void refreshCardTable();
    void initCardTable();
    void initMemoryDB();
    void InitialDBSetting();
    void showCardDetails(const QStringList &lines);
    void sendSetIpFrame(const QByteArray &netmask, const QByteArray &gateway, const QByteArray &ip,
                        const QByteArray &mac, int method, int adapter, const QString &company);
    // Hands a request to an adapter's capture thread as the only frame of a
    // capture.
    void sendFrame(int adapter, const QByteArray &frame);
    int adapterByMac(const QByteArray &mac) const;
    void endCaptureThreads();
    void sendPendingFirmwareRequest();
    void setActionsEnabled(bool enabled);
    void restartSearchTimer();
    // A selected row, or the "please select" box and the periodic search going on.
    bool requireSelection(const QModelIndex &index);
    QString currentRowMac() const;

    IPSetDlg m_ipDlg;
    ftpdlg m_ftpDlg;
    AboutDialog m_aboutDlg;

    int m_adapterIndex[MaxAdapters] = {};
    QByteArray m_adapterName[MaxAdapters];
    QByteArray m_adapterMac[MaxAdapters];
    QByteArray m_adapterIp[MaxAdapters];
    quint32 m_adapterNetmask[MaxAdapters] = {};
    MyPcapListenThread *m_listener[MaxAdapters] = {};
    int m_adapterCount = 0;
    bool m_adaptersFound = false;

    PcapHelper m_pcapHelper;
    TransactionThread m_transactions;
    QStandardItemModel *m_model;
    MyPcapDriverInstall m_driverInstall;
    MyMiniFtpThread *m_ftpThread;

    QTimer m_searchTimer;
    int m_countdown = 2;
    QTimer m_ipTimer;
    int m_ipTicks = 0;

    QByteArray m_selectedMac;
    QString m_selectedMacText;
    int m_selectedAdapter = -1;
    QString m_selectedCompany;

    PendingChange m_pending;
    QString m_logDetail;
    QString m_methodText;

    int m_updateRow = -1;
    QString m_updateMacText;
    QString m_clickedMac;
    QString m_clickedFirmware;

    bool m_updateDialogOpen = false;
    // A firmware update request waits for the server to serve its folder.
    bool m_firmwareRequestPending = false;
    QString m_ftpTranscript;

    Ui::MainWindow *ui;
};
