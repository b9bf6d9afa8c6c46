#pragma once
// Watches the ARP frames on one adapter during an update for another device that claims the card's
// address. The card's held neighbour entry already keeps such a device from completing a connection, so
// it is never refused at the server; this is how the window still learns that it is there. Lives in the
// server thread.

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QString>

class QSocketNotifier;

class ArpWatch : public QObject
{
    Q_OBJECT
public:
    // `card`: the card's IPv4 address as text and its hardware address (6 bytes).
    ArpWatch(const QString &adapter, const QString &card, const QByteArray &cardMac, QObject *parent = nullptr);
    ~ArpWatch() override;

    // Empty once watching, else why not.
    QString failure() const { return m_failure; }

signals:
    // Once for each other hardware address that sent a frame for the card's address.
    void claimed(QByteArray hardwareAddress);

private slots:
    void readFrames();

private:
    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
    quint32 m_card = 0; // network order
    QByteArray m_cardMac;
    QSet<QByteArray> m_reported;
    QString m_failure;
};
