#include "myminiftpthread.h"

#include "configframe/configframe.h"
#include "finder/ftp/arpwatch.h"
#include "finder/ftp/ftproot.h"
#include "finder/ftp/myminiftpserv.h"
#include "finder/ftp/neighbourtable.h"

#include <QFileInfo>
#include <QHostAddress>

#include <memory>
#include <optional>

MyMiniFtpThread::MyMiniFtpThread(QObject *parent)
    : QThread(parent)
{
    // A run killed during an update left the card's entry held.
    NeighbourTable::releaseLeftOver();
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
    // Held before the card is asked to fetch: without it, a host beside the card that flips the finder's
    // entry could complete a connection from the card's address. An update that cannot hold it does not
    // start; the card would otherwise be served on a check that a neighbour can time.
    std::optional<NeighbourTable::Hold> held;
    bool ipv4 = false;
    QHostAddress(m_onlyPeer).toIPv4Address(&ipv4);
    if (!m_onlyPeerHardware.isEmpty() && ipv4) {
        QString why;
        held = NeighbourTable::hold(m_onlyPeer, m_onlyPeerHardware, server.serverPort(), &why);
        if (!held) {
            server.close();
            emit error(tr("The card's address %1 cannot be held at its hardware address: %2").arg(m_onlyPeer, why));
            return;
        }
    }
    // A device that claims the card's address gets no connection now, so the server never refuses it:
    // its ARP frames are what tell the window it is there.
    std::unique_ptr<ArpWatch> watch;
    if (held && !held->adapter.isEmpty()) {
        watch = std::make_unique<ArpWatch>(held->adapter, m_onlyPeer, m_onlyPeerHardware);
        if (!watch->failure().isEmpty())
            emit response(tr("Devices claiming the card's address cannot be watched: %1").arg(watch->failure()));
        const QString card = m_onlyPeer;
        const QString cardMac = ConfigFrame::macToText(m_onlyPeerHardware);
        connect(watch.get(), &ArpWatch::claimed, watch.get(), [this, card, cardMac](const QByteArray &other) {
            const QString otherMac = ConfigFrame::macToText(other);
            emit response(tr("Hardware address %1 claims the card's address %2 (the card is %3); it is not answered")
                              .arg(otherMac, card, cardMac));
            emit cardAddressTaken(card, otherMac);
        });
    }
    m_boundPort = server.serverPort();
    emit response(tr("Ftp Server Start"));

    exec();

    server.closeAllClients();
    server.close();
    QString why;
    if (held && !NeighbourTable::release(*held, &why))
        emit error(tr("The neighbour entry of %1 on %2 cannot be put back: %3").arg(m_onlyPeer, held->adapter, why));
    emit response(tr("Ftp Server Stop"));
}
