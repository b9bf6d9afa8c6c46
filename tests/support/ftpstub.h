#pragma once
// A small passive-mode FTP server for the firmware fetch of the card simulator: one account, one file,
// the commands a download needs. It runs on the calling thread's event loop, in the namespace that
// thread is in.

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QStringList>
#include <QTcpServer>

class FtpStub : public QObject
{
    Q_OBJECT
public:
    FtpStub(const QByteArray &account, const QString &fileName, const QByteArray &content, QObject *parent = nullptr);

    bool listen(const QHostAddress &address, quint16 port = 21);

    QStringList commands;  // every command line received, passwords included
    int downloads = 0;     // files sent in full

private:
    void serve(QTcpSocket *control);

    QTcpServer m_server;
    QByteArray m_account;
    QString m_fileName;
    QByteArray m_content;
};
