#pragma once
// The finder's FTP server thread: serves one folder to the network cards while a firmware update runs.
// Its texts and the download progress leave as signals; it touches no window.

#include <QByteArray>
#include <QString>
#include <QThread>

#include <atomic>

class MyMiniFtpThread : public QThread
{
    Q_OBJECT
public:
    explicit MyMiniFtpThread(QObject *parent = nullptr);
    ~MyMiniFtpThread() override;

    void startServer(const QString &root);
    void stopServer();

    // For a firmware update, from the next start: only connections from this address (IPv4 text) are
    // served, others are answered and closed at once. Empty: anyone may connect. With the card's hardware
    // address (6 bytes), the kernel's entry for the card is held at it while the server runs (the server
    // does not start when it cannot be), and a connection whose entry is another, or cannot be checked,
    // is turned away too; a peer behind a router has no entry there and is not checked.
    void setOnlyPeer(const QString &address, const QByteArray &hardwareAddress = QByteArray())
    {
        m_onlyPeer = address;
        m_onlyPeerHardware = hardwareAddress;
    }
    // For a firmware update, from the next start: only a complete download of this file, at the size it
    // has at the start, reports progress and its end (100), and only a broken one of it a failure; other
    // downloads (the folder, another file) leave only their log lines. Empty: no download reports.
    void setUpdateFile(const QString &path)
    {
        m_updateOnly = true;
        m_updateFile = path;
    }
    // From the next start: nothing in the folder can be stored, deleted or re-dated.
    void setReadOnly(bool on) { m_readOnly = on; }
    // How long a download may go without the client acknowledging a byte before it counts as broken
    // (a card pulled from the network never says so); from the next start. 0: the default, 30 s.
    void setStallTimeout(int ms) { m_stallTimeoutMs = ms; }

    // For tests only: the port to listen on from the next start (0: any free port).
    void setPort(quint16 port) { m_port = port; }
    // The port listened on, once "Ftp Server Start" is out; 0 before.
    quint16 port() const { return m_boundPort; }

signals:
    void response(QString text);
    void error(QString text);
    void uploadState(int value);
    // A download that ended without the client having every byte, with the reason.
    void transferFailed(QString text);
    // A connection from the card's address was refused because another hardware address answers there.
    void cardAddressTaken(QString address, QString hardwareAddress);

public slots:
    void ClientConn(QString address, int port, int slot);
    void ClientDisconn(int slot, QString address, int port);

protected:
    void run() override;

private:
    QString m_root;
    QString m_onlyPeer;
    QByteArray m_onlyPeerHardware;
    bool m_updateOnly = false;
    QString m_updateFile;
    bool m_readOnly = false;
    int m_stallTimeoutMs = 0;
    quint16 m_port = 21;
    std::atomic<quint16> m_boundPort{0};
};
