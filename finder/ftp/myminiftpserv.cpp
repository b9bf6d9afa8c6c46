#include "myminiftpserv.h"

#include "configframe/configframe.h"
#include "finder/ftp/myminiftpclient.h"
#include "finder/ftp/neighbourtable.h"

#include <QTimer>

namespace {

constexpr int kRefusalsReported = 16;
constexpr int kAcceptRetryMs = 200;

} // namespace

MyMiniFtpServ::MyMiniFtpServ(QObject *parent)
    : QTcpServer(parent)
{
    // At the open-file limit Qt stops accepting for good; the card must still get in once descriptors
    // are free again.
    connect(this, &QTcpServer::acceptError, this,
            [this] { QTimer::singleShot(kAcceptRetryMs, this, &QTcpServer::resumeAccepting); });
}

void MyMiniFtpServ::incomingConnection(qintptr socketDescriptor)
{
    auto *client = new MyMiniFtpClient(socketDescriptor, this);
    QByteArray taken;
    const QString refusal = refusalOf(client, &taken);
    if (!refusal.isEmpty()) {
        // Deleted once its peer is gone; it never holds a slot, so it cannot keep the card out.
        client->write("421 Only the card being updated may connect.\r\n");
        client->disconnectFromHost();
        if (m_refusedReported.size() < kRefusalsReported && !m_refusedReported.contains(refusal)) {
            m_refusedReported.insert(refusal);
            emit response(refusal);
            if (!taken.isEmpty())
                emit cardAddressTaken(m_onlyPeer, ConfigFrame::macToText(taken));
        }
        return;
    }
    if (m_clientCount >= MaxClients) {
        // Deleted once its peer is gone (its own disconnected() signal).
        client->write("**** reach max user.\r\n");
        client->disconnectFromHost();
        return;
    }
    int slot = 0;
    while (m_slotUsed[slot])
        ++slot;
    m_slotUsed[slot] = true;
    m_clients[slot] = client;
    ++m_clientCount;
    client->setSlotIndex(slot);
    client->setRoot(m_root);
    client->setReadOnly(m_readOnly);
    client->setPeerHardware(m_onlyPeerHardware);
    if (m_updateFile)
        client->setUpdateFile(*m_updateFile);
    if (m_stallTimeoutMs > 0)
        client->setStallTimeout(m_stallTimeoutMs);
    emit clientConnected(client->peerText(), client->peerPortNumber(), slot);
    connect(client, SIGNAL(response(QString)), this, SIGNAL(response(QString)));
    connect(client, &MyMiniFtpClient::uploadState, this, &MyMiniFtpServ::relayProgress);
    connect(client, &MyMiniFtpClient::transferFailed, this, &MyMiniFtpServ::relayFailure);
    connect(client, SIGNAL(clientDisConnect(int, QString, int)), this, SLOT(DeleteClient(int, QString, int)));
    connect(client, SIGNAL(clientDisConnect(int, QString, int)), this, SIGNAL(clientDisconn(int, QString, int)));
    client->write("220 ftp server ready\r\n");
    client->flush();
}

QString MyMiniFtpServ::refusalOf(const MyMiniFtpClient *client, QByteArray *taken) const
{
    const QString peer = client->peerText();
    if (m_onlyPeer.isEmpty())
        return QString();
    if (peer != m_onlyPeer)
        return tr("Refused a connection from %1: only %2 may connect during the update").arg(peer, m_onlyPeer);
    return hardwareRefusal(client, m_onlyPeerHardware, taken);
}

QString MyMiniFtpServ::hardwareRefusal(const QTcpSocket *socket, const QByteArray &card, QByteArray *taken)
{
    if (card.isEmpty())
        return QString();
    const QString peer = ftpAddressText(socket->peerAddress());
    const NeighbourTable::Verdict verdict = NeighbourTable::judge(
        peer, socket->peerPort(), ftpAddressText(socket->localAddress()), socket->localPort(), card);
    switch (verdict.kind) {
    case NeighbourTable::Verdict::Card:
    // A card behind a router has no entry of its own and cannot be checked.
    case NeighbourTable::Verdict::NotChecked:
        return QString();
    case NeighbourTable::Verdict::Other:
        *taken = verdict.other;
        return tr("Refused a connection from %1 at hardware address %2: the card is %3")
            .arg(peer, ConfigFrame::macToText(verdict.other), ConfigFrame::macToText(card));
    case NeighbourTable::Verdict::Unknown:
        break;
    }
    return tr("Refused a connection from %1: the card's address could not be checked (%2)").arg(peer, verdict.reason);
}

bool MyMiniFtpServ::otherDownloadRunning() const
{
    for (const QPointer<MyMiniFtpClient> &client : m_clients) {
        if (client && client->reportingDownload())
            return true;
    }
    return false;
}

void MyMiniFtpServ::relayProgress(int value)
{
    if (m_updateFile && m_failed)
        return;
    if (value == 100)
        m_delivered = true;
    emit uploadState(value);
}

void MyMiniFtpServ::relayFailure(const QString &text)
{
    // One update may see several downloads of the served copy from the card's address: a broken one ends
    // it only when no other is under way and none has completed. The failing one no longer counts as
    // running.
    if (m_updateFile && (m_delivered || m_failed || otherDownloadRunning()))
        return;
    m_failed = true;
    emit transferFailed(text);
}

void MyMiniFtpServ::DeleteClient(int slot, QString, int)
{
    if (slot < 0 || slot >= MaxClients || !m_slotUsed[slot])
        return;
    m_slotUsed[slot] = false;
    m_clients[slot] = nullptr;
    --m_clientCount;
}

void MyMiniFtpServ::closeAllClients()
{
    for (int slot = 0; slot < MaxClients; ++slot) {
        if (m_slotUsed[slot] && m_clients[slot] && m_clients[slot]->isValid())
            m_clients[slot]->disconnectFromHost();
    }
}
