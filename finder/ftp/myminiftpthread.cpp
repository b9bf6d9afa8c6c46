#include "myminiftpthread.h"

#include "finder/ftp/ftproot.h"
#include "finder/ftp/myminiftpserv.h"

#include <QFileInfo>
#include <QHostAddress>

MyMiniFtpThread::MyMiniFtpThread(QObject *parent)
    : QThread(parent)
{
}

MyMiniFtpThread::~MyMiniFtpThread()
{
    stopServer();
}

void MyMiniFtpThread::startServer(const QString &root)
{
    if (isRunning())
        return;
    m_root = root;
    m_boundPort = 0;
    start();
}

void MyMiniFtpThread::stopServer()
{
    exit(0);
    wait();
}

void MyMiniFtpThread::ClientConn(QString address, int port, int)
{
    emit response(tr("Client connect at ") + address + QLatin1String(" : ") + QString::number(port));
}

void MyMiniFtpThread::ClientDisconn(int, QString address, int port)
{
    emit response(address + QLatin1String(" : ") + QString::number(port) + tr(" disconnect"));
}

void MyMiniFtpThread::run()
{
    // An empty or missing folder would serve the working directory or the whole file system.
    const QString refusal = FtpRoot::refusal(m_root);
    if (!refusal.isEmpty()) {
        emit error(tr("Ftp Server not started: %1").arg(refusal));
        return;
    }
    MyMiniFtpServ server;
    server.setRoot(m_root);
    server.setOnlyPeer(m_onlyPeer, m_onlyPeerHardware);
    if (m_updateOnly) {
        const QFileInfo file(m_updateFile);
        const QString path = m_updateFile.isEmpty() ? QString() : file.canonicalFilePath();
        server.setUpdateFile({path, path.isEmpty() ? -1 : file.size()});
    }
    server.setReadOnly(m_readOnly);
    server.setStallTimeout(m_stallTimeoutMs);
    if (!server.listen(QHostAddress::Any, m_port)) {
        emit error(tr("Ftp Server cannot listen on port %1: %2").arg(m_port).arg(server.errorString()));
        return;
    }
    connect(&server, SIGNAL(error(QString)), this, SIGNAL(error(QString)));
    connect(&server, SIGNAL(response(QString)), this, SIGNAL(response(QString)));
    connect(&server, SIGNAL(uploadState(int)), this, SIGNAL(uploadState(int)));
    connect(&server, SIGNAL(transferFailed(QString)), this, SIGNAL(transferFailed(QString)));
    connect(&server, SIGNAL(cardAddressTaken(QString, QString)), this, SIGNAL(cardAddressTaken(QString, QString)));
    connect(&server, SIGNAL(clientConnected(QString, int, int)), this, SLOT(ClientConn(QString, int, int)));
    connect(&server, SIGNAL(clientDisconn(int, QString, int)), this, SLOT(ClientDisconn(int, QString, int)));
    m_boundPort = server.serverPort();
    emit response(tr("Ftp Server Start"));

    exec();

    server.closeAllClients();
    server.close();
    emit response(tr("Ftp Server Stop"));
}
