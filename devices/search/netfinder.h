#pragma once
// One network device search: broadcasts the search request on each PCI adapter, hands every card that
// answers to the device manager and, when the last capture has ended, says how many answered and
// closes. The dialog deletes itself when closed; each dialog searches once.

#include "devices/search/mypcapdriverinstall.h"
#include "devices/search/pcaphelper.h"
#include "devices/search/transactionthread.h"

#include <QByteArray>
#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

class DeviceManager;
class MyPcapListenThread;
class QCloseEvent;

namespace Ui {
class NetFinder;
}

class NetFinder : public QDialog
{
    Q_OBJECT
public:
    // Adapters searched at most; further PCI adapters are left out.
    static constexpr int MaxAdapters = 5;
    static constexpr int ReadTimeoutMs = 500;

    explicit NetFinder(DeviceManager *manager, QWidget *parent = nullptr);
    ~NetFinder() override;

    void setVisible(bool visible) override;

signals:
    void addDevice(QString ip);

public slots:
    void initialNetworkCard();
    void allTransactionsDone();
    void processPcapResponse(QByteArray frame);
    void TransactionDone(QStringList entries);
    void doSearch();
    void Network_card_losed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    Ui::NetFinder *ui;
    // The main window may go first; found addresses then have nowhere to go.
    QPointer<DeviceManager> m_deviceManager;
    int m_foundCount = 0;
    int m_finishedCount = 0;
    bool m_pciFound = false;
    int m_captureAdapterCount = 0;
    int m_searchedCount = 0;
    int m_queuedCount = 0;  // addresses handed to the device manager
    QByteArray m_adapterNames[MaxAdapters];
    QByteArray m_adapterMacs[MaxAdapters];
    quint32 m_netmasks[MaxAdapters] = {};
    MyPcapListenThread *m_listeners[MaxAdapters] = {};
    PcapHelper m_pcapHelper;
    TransactionThread m_transactionThread;
    MyPcapDriverInstall m_driverInstall;
    // Set once the final box (result or lost adapter) is under way: signals that arrive while that box
    // runs its own event loop must neither show a second box nor close the dialog beneath it.
    bool m_ending = false;
};
