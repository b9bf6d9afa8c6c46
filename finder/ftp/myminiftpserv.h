#pragma once
// The listener of the finder's FTP server: ten client slots, the lowest free one taken first; the
// eleventh connection is told so and closed. During a firmware update only the card gets a slot: a
// connection from another address, or from the card's address with another hardware address behind it
// in the kernel's neighbour table, or one that cannot be checked, is answered and closed before it can
// take one. Lives in the server
// thread.

#include "finder/ftp/myminiftpclient.h"

#include <QByteArray>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTcpServer>

#include <optional>

class MyMiniFtpServ : public QTcpServer
{
    Q_OBJECT
public:
    static constexpr int MaxClients = 10;

    explicit MyMiniFtpServ(QObject *parent = nullptr);

    void setRoot(const QString &root) { m_root = root; }
    void setOnlyPeer(const QString &address, const QByteArray &hardwareAddress = QByteArray())
    {
        m_onlyPeer = address;
        m_onlyPeerHardware = hardwareAddress;
    }
    // Handed to every client; see MyMiniFtpClient::setUpdateFile.
    void setUpdateFile(const FtpUpdateFile &file) { m_updateFile = file; }
    void setReadOnly(bool on) { m_readOnly = on; }
    void setStallTimeout(int ms) { m_stallTimeoutMs = ms; }
    void closeAllClients();
    int clientCount() const { return m_clientCount; }
    // Why a connection from the card's address is turned away by its hardware (6 bytes `card`), or when
    // that cannot be checked; empty when it may be served. *taken: the other hardware address held there.
    static QString hardwareRefusal(const QTcpSocket *socket, const QByteArray &card, QByteArray *taken);

signals:
    void response(QString text);
    void error(QString text);
    void clientConnected(QString address, int port, int slot);
    void clientDisconn(int slot, QString address, int port);
    void uploadState(int value);
    void transferFailed(QString text);
    // A connection from the card's address was refused: the kernel reached another hardware address there.
    void cardAddressTaken(QString address, QString hardwareAddress);

public slots:
    void DeleteClient(int slot, QString address, int port);

private slots:
    void relayProgress(int value);
    void relayFailure(const QString &text);

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    // Why the connection is turned away; empty when it may be served. *taken: the other hardware address
    // that answers at the card's address, when that is why.
    QString refusalOf(const MyMiniFtpClient *client, QByteArray *taken) const;
    bool otherDownloadRunning() const;

    int m_clientCount = 0;
    bool m_slotUsed[MaxClients] = {};
    QPointer<MyMiniFtpClient> m_clients[MaxClients];
    QString m_root;
    QString m_onlyPeer;
    QByteArray m_onlyPeerHardware;
    std::optional<FtpUpdateFile> m_updateFile;
    bool m_readOnly = false;
    int m_stallTimeoutMs = 0; // 0: the client's own default
    // Refusals reported: one line each, and only so many, whatever a flood sends.
    QSet<QString> m_refusedReported;
    // The update's download has completed, or has failed with none other running: what follows of other
    // downloads of the served copy neither fails nor restarts the update.
    bool m_delivered = false;
    bool m_failed = false;
};
