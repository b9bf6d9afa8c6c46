#pragma once
// The listener of the finder's FTP server: ten client slots, the lowest free one taken first; the
// eleventh connection is told so and closed. Lives in the server thread.

#include <QPointer>
#include <QString>
#include <QTcpServer>

class MyMiniFtpClient;

class MyMiniFtpServ : public QTcpServer
{
    Q_OBJECT
public:
    static constexpr int MaxClients = 10;

    explicit MyMiniFtpServ(QObject *parent = nullptr);

    void setRoot(const QString &root) { m_root = root; }
    void closeAllClients();
    int clientCount() const { return m_clientCount; }

signals:
    void response(QString text);
    void error(QString text);
    void clientConnected(QString address, int port, int slot);
    void clientDisconn(int slot, QString address, int port);
    void uploadState(int value);

public slots:
    void DeleteClient(int slot, QString address, int port);

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    int m_clientCount = 0;
    bool m_slotUsed[MaxClients] = {};
    QPointer<MyMiniFtpClient> m_clients[MaxClients];
    QString m_root;
};
