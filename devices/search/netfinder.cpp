#include "devices/search/netfinder.h"

#include "configframe/configframe.h"
#include "core/state/common.h"
#include "core/state/globa.h"
#include "core/state/inputlimit.h"
#include "devices/devicelist/devicemanager.h"
#include "devices/search/mypcaplistenthread.h"
#include "msgboxes/msgbox.h"
#include "platform/adapterkind.h"
#include "ui_netfinder.h"

#include <QCloseEvent>
#include <QDebug>
#include <QMessageBox>
#include <QPushButton>

NetFinder::NetFinder(DeviceManager *manager, QWidget *parent) : QDialog(parent), ui(new Ui::NetFinder)
{
    ui->setupUi(this);
    m_deviceManager = manager;
    if (m_deviceManager)
        m_deviceManager->start(QThread::InheritPriority);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    m_foundCount = 0;
    m_finishedCount = 0;
    connect(&m_transactionThread, SIGNAL(transactionDone(QStringList)), this, SLOT(TransactionDone(QStringList)));
    connect(&m_transactionThread, SIGNAL(allTransactionsDone()), this, SLOT(allTransactionsDone()));
    m_driverInstall.Init_Driver();
    // Set before the discovery so that a dialog closed by a failed listing is deleted as well.
    setAttribute(Qt::WA_DeleteOnClose);
    initialNetworkCard();
    Globa::batchAdding = true;
}

NetFinder::~NetFinder()
{
    // The device manager lowers the batch flag when it has worked off its queue; when nothing was
    // queued it never wakes, and the flag would keep the device boxes of later manual adds silent.
    if (m_queuedCount == 0)
        Globa::batchAdding = false;
    delete ui;
    for (int i = 0; i < m_searchedCount; ++i) {
        // A capture ends at its first read time-out without a reply.
        delete m_listeners[i];
        m_listeners[i] = nullptr;
    }
}

void NetFinder::setVisible(bool visible)
{
    // The caller shows the dialog after doSearch; a search that already failed stays out of sight.
    QDialog::setVisible(visible && !m_ending);
}

void NetFinder::closeEvent(QCloseEvent *event)
{
    event->accept();
}

void NetFinder::initialNetworkCard()
{
    m_searchedCount = 0;
    m_pciFound = false;
    if (m_pcapHelper.listAdapters() > 0) {
        msgCritical(this, tr("Error"), tr("Get Adapter Error, Please checkup your system"), QMessageBox::Ok);
        close();
    }
    m_captureAdapterCount = m_pcapHelper.adapterCount;

    // Linux adapters have no registry entry: the bus of the interface's device tells a PCI card, and
    // the listing carries each adapter's own hardware address.
    for (int i = 0; i < m_pcapHelper.nameList.size(); ++i) {
        const QString &name = m_pcapHelper.nameList.at(i);
        if (!platform::isPciAdapter(name))
            continue;
        m_pciFound = true;
        if (m_searchedCount == MaxAdapters) {
            qWarning().noquote() << QStringLiteral("search: adapter %1 left out, at most %2 adapters are searched")
                                        .arg(name)
                                        .arg(MaxAdapters);
            continue;
        }
        const QByteArray mac = m_pcapHelper.hardwareAddresses.value(i);
        m_adapterNames[m_searchedCount] = name.toLatin1();
        m_netmasks[m_searchedCount] = m_pcapHelper.netmaskValues.value(i);
        m_adapterMacs[m_searchedCount] = mac.size() == 6 ? mac : QByteArray(6, '\0');
        ++m_searchedCount;
    }

    if (!m_pciFound || m_searchedCount <= 0)
        return;
    for (int i = 0; i < m_searchedCount; ++i) {
        auto *listener = new MyPcapListenThread(this);
        listener->setNetmask(m_netmasks[i]);
        listener->setAdapter(m_adapterNames[i]);
        connect(listener, SIGNAL(response(QByteArray)), this, SLOT(processPcapResponse(QByteArray)));
        connect(listener, SIGNAL(NC_error()), this, SLOT(Network_card_losed()));
        m_listeners[i] = listener;
    }
}

void NetFinder::doSearch()
{
    if (m_captureAdapterCount == 0 || !m_pciFound) {
        Network_card_losed();
        return;
    }
    for (int i = 0; i < m_searchedCount; ++i) {
        const QByteArray request = ConfigFrame::searchRequest(m_adapterMacs[i]);
        if (!m_listeners[i]->isBusy())
            m_listeners[i]->startListen(ReadTimeoutMs, QByteArray(), QByteArray(), QByteArray(), request);
    }
}

void NetFinder::processPcapResponse(QByteArray frame)
{
    m_transactionThread.addTransaction(frame);
}

void NetFinder::TransactionDone(QStringList entries)
{
    ++m_foundCount;
    for (const QString &entry : entries) {
        if (entry.isEmpty())
            continue;
        const int colon = entry.indexOf(QLatin1Char(':'));
        if (colon < 0 || entry.left(colon) != QLatin1String("ip"))
            continue;
        const QString given = entry.mid(colon + 1);
        // A card that has no address yet answers 0.0.0.0: counted, but nothing to monitor.
        const QString ip = InputLimit::plainAddress(given);
        if (ip.isEmpty()) {
            qInfo().noquote() << QStringLiteral("search: card without a usable address [%1] not added").arg(given);
            continue;
        }
        if (ip != given)
            qInfo().noquote() << QStringLiteral("search: address \"%1\" taken as %2").arg(given, ip);
        if (m_deviceManager) {
            m_deviceManager->enqueueDevice(ip);
            ++m_queuedCount;
        }
    }
}

void NetFinder::allTransactionsDone()
{
    if (m_ending)
        return;
    if (m_finishedCount != m_searchedCount - 1) {
        ++m_finishedCount;
        return;
    }
    m_ending = true;
    const QRect area = frameGeometry();
    hide();
    QMessageBox box(QMessageBox::NoIcon, tr("Search Devices"), tr("Finded %1 Devices  ").arg(m_foundCount),
                    QMessageBox::Ok, nullptr);
    box.button(QMessageBox::Ok)->setText(tr("OK"));
    // Without a parent the box would stand wherever the window system puts it; it belongs where the
    // dialog it replaces was.
    box.adjustSize();
    box.move(area.center() - box.rect().center());
    runMessageBox(box);
    m_foundCount = 0;
    m_finishedCount = 0;
    close();
}

void NetFinder::Network_card_losed()
{
    if (m_ending)
        return;
    m_ending = true;
    msgCritical(this, tr("Error"),
                tr("PCI Network card information lost.") + QLatin1Char('\n') + tr("Please check up your network setting."),
                QMessageBox::Ok);
    close();
}
