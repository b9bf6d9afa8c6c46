#pragma once
// One control connection of the finder's FTP server: the login phase, the command dispatcher, the
// passive data connection, listings and file transfers. Lives in the server thread.

#include "finder/ftp/ftpcommandintake.h"
#include "finder/ftp/ftproot.h"
#include "finder/ftp/shownname.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QPointer>
#include <QQueue>
#include <QString>
#include <QTcpSocket>
#include <QTimer>

#include <memory>
#include <optional>

class QFileInfo;
class QTcpServer;

// An address as text in IPv4 form where it has one ("::ffff:a.b.c.d" of a dual-stack listener becomes
// "a.b.c.d"), so that it can be compared, printed and put in a PASV reply.
QString ftpAddressText(const QHostAddress &address);

// The file a firmware update serves: only a complete download of it (its canonical path) at this size
// reports progress, failure and end; any other download only its log lines. An empty path: none does.
struct FtpUpdateFile {
    QString path;
    qint64 size = -1;
};

class MyMiniFtpClient : public QTcpSocket
{
    Q_OBJECT
public:
    MyMiniFtpClient(qintptr socketDescriptor, QObject *parent);
    ~MyMiniFtpClient() override;

    static constexpr int DefaultStallTimeoutMs = 30000;

    void setRoot(const QString &root);
    // Nothing in the folder can be stored, deleted or re-dated: the firmware a card fetches stays as chosen.
    void setReadOnly(bool on) { m_readOnly = on; }
    void setStallTimeout(int ms) { m_stallTimeoutMs = ms; }
    // A data connection is refused unless the kernel's neighbour table holds the peer at this hardware
    // address (6 bytes) for the update (see MyMiniFtpServ::hardwareRefusal); empty: not checked.
    void setPeerHardware(const QByteArray &mac) { m_peerHardware = mac; }
    // For a firmware update; without one every download reports.
    void setUpdateFile(const FtpUpdateFile &file) { m_updateFile = file; }
    // A download that reports progress and its end is under way.
    bool reportingDownload() const { return m_download && m_download->reports; }
    int slotIndex() const { return m_slot; }
    void setSlotIndex(int slot) { m_slot = slot; }
    // Texts of the peer as it was when the connection came in (kept past its disconnection).
    QString peerText() const { return m_peerText; }
    int peerPortNumber() const { return m_peerPort; }

signals:
    void response(QString text);
    void clientDisConnect(int slot, QString address, int port);
    void uploadState(int value);
    void transferFailed(QString text);

public slots:
    void DataRecv();
    void DisConnect();
    void DataServNewConn();
    void DataServDisConn();
    void DataClientRecv();

private slots:
    void sendChunks();
    void checkDownload();
    void dataWritten(qint64 bytes);

private:
    void handleLine(const FtpCommandIntake::Line &line);
    void login(const FtpCommand &command);
    void parseCommand(const FtpCommand &command);
    void reply(const QByteArray &text, bool flushNow = true);
    bool busy() const;
    // Answers a command that would change the folder when it is read-only; true then.
    bool writeRefused();
    // This connection's next command waits `ms`; the other connections go on meanwhile.
    void pauseCommands(int ms);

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
    // Closes the data connection once what it holds has gone, or at once, whatever it still holds.
    void closeDataConnection(bool atOnce = false);
    // The current directory's entries, one line each, on the data connection.
    void sendListing(QString (*lineOf)(const QFileInfo &));
    void finishDownload();
    void failDownload(const QString &reason);
    // What the client's TCP has acknowledged of the running download, asked of the kernel now; -1 when
    // the kernel cannot tell.
    qint64 acknowledgedNow() const;

    int m_slot = -1;
    QString m_peerText;
    int m_peerPort = 0;
    QString m_userName;
    QString m_password;
    QFile m_uploadFile;
    bool m_loggedIn = false;
    bool m_quitting = false;
    bool m_inDataRecv = false;
    bool m_readOnly = false;
    int m_stallTimeoutMs = DefaultStallTimeoutMs;
    QByteArray m_peerHardware;
    std::optional<FtpUpdateFile> m_updateFile;
    QTimer m_pause;
    QString m_currentDir;
    QString m_rootFolder;
    FtpRoot m_root;
    std::unique_ptr<QTcpServer> m_dataServer;
    QPointer<QTcpSocket> m_dataSocket;

    FtpCommandIntake m_intake;
    QQueue<FtpCommandIntake::Line> m_lines;

    // A download runs across event-loop turns, a bounded amount queued at a time; command lines wait. It
    // is complete once the client's TCP has acknowledged every byte, not when the last one is queued.
    struct Download {
        ~Download();
        QFile file;
        QString name; // as shown in the logs
        bool reports = true; // progress, failure and end reach the signals
        qint64 total = 0;
        qint64 remaining = 0;
        qint64 sent = 0;       // read from the file and queued
        qint64 handedOver = 0; // written into the kernel
        qint64 acked = 0;      // acknowledged by the client, as last asked
        bool readFailed = false;
        QElapsedTimer sinceAck;
        // A duplicate of the data connection's descriptor: the kernel still answers what the client
        // acknowledged once the connection has closed, when Qt has given up its own descriptor.
        int ackDescriptor = -1;
    };
    std::unique_ptr<Download> m_download;
    QTimer m_downloadCheck;
};
