#pragma once
// One control connection of the finder's FTP server: the login phase, the command dispatcher, the
// passive data connection, listings and file transfers. Lives in the server thread.

#include "finder/ftp/ftpcommandintake.h"
#include "finder/ftp/ftproot.h"

#include <QByteArray>
#include <QFile>
#include <QHostAddress>
#include <QPointer>
#include <QQueue>
#include <QString>
#include <QTcpSocket>

#include <memory>

class QFileInfo;
class QTcpServer;

// An address as text in IPv4 form where it has one ("::ffff:a.b.c.d" of a dual-stack listener becomes
// "a.b.c.d"), so that it can be compared, printed and put in a PASV reply.
QString ftpAddressText(const QHostAddress &address);

class MyMiniFtpClient : public QTcpSocket
{
    Q_OBJECT
public:
    MyMiniFtpClient(qintptr socketDescriptor, QObject *parent);
    ~MyMiniFtpClient() override;

    void setRoot(const QString &root);
    int slotIndex() const { return m_slot; }
    void setSlotIndex(int slot) { m_slot = slot; }
    // Texts of the peer as it was when the connection came in (kept past its disconnection).
    QString peerText() const { return m_peerText; }
    int peerPortNumber() const { return m_peerPort; }

signals:
    void response(QString text);
    void clientDisConnect(int slot, QString address, int port);
    void uploadState(int value);

public slots:
    void DataRecv();
    void DisConnect();
    void DataServNewConn();
    void DataServDisConn();
    void DataClientRecv();

private slots:
    void sendChunks();

private:
    void handleLine(const FtpCommandIntake::Line &line);
    void login(const FtpCommand &command);
    void parseCommand(const FtpCommand &command);
    void reply(const QByteArray &text, bool flushNow = true);
    bool busy() const;

    void cmdCWD(const QString &argument);
    void cmdCDUP();
    void cmdPASV();
    void cmdFEAT();
    void cmdLIST();
    void cmdMLSD();
    void cmdSIZE(const QString &argument);
    void cmdDELE(const QString &argument);
    void cmdMDTM(const QString &argument);
    void cmdSetMDTM(const QString &time, const QString &argument);
    void cmdSTOR(const QString &argument);
    void cmdRETR(const QString &argument);

    QTcpSocket *dataConnection();
    void closeDataConnection();
    // The current directory's entries, one line each, on the data connection.
    void sendListing(QString (*lineOf)(const QFileInfo &));
    void finishDownload();

    int m_slot = -1;
    QString m_peerText;
    int m_peerPort = 0;
    QString m_userName;
    QString m_password;
    QFile m_uploadFile;
    bool m_loggedIn = false;
    bool m_quitting = false;
    bool m_inDataRecv = false;
    QString m_currentDir;
    QString m_rootFolder;
    FtpRoot m_root;
    std::unique_ptr<QTcpServer> m_dataServer;
    QPointer<QTcpSocket> m_dataSocket;

    FtpCommandIntake m_intake;
    QQueue<FtpCommandIntake::Line> m_lines;

    // A download runs across event-loop turns, a bounded amount queued at a time; command lines wait.
    struct Download {
        QFile file;
        qint64 total = 0;
        qint64 remaining = 0;
        qint64 sent = 0;
        QByteArray buffer;
    };
    std::unique_ptr<Download> m_download;
};
