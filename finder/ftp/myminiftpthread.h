#pragma once
// The finder's FTP server thread: serves one folder to the network cards while a firmware update runs.
// Its texts and the download progress leave as signals; it touches no window.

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

    // For tests only: the port to listen on from the next start (0: any free port).
    void setPort(quint16 port) { m_port = port; }
    // The port listened on, once "Ftp Server Start" is out; 0 before.
    quint16 port() const { return m_boundPort; }

signals:
    void response(QString text);
    void error(QString text);
    void uploadState(int value);

public slots:
    void ClientConn(QString address, int port, int slot);
    void ClientDisconn(int slot, QString address, int port);

protected:
    void run() override;

private:
    QString m_root;
    quint16 m_port = 21;
    std::atomic<quint16> m_boundPort{0};
};
