#pragma once
// The Ethernet adapters the capture library sees, with their addresses, as parallel lists in the
// library's order. Filled once per search.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace capturekit {

class AdapterTable
{
public:
    // 0 success, 1 the library's listing failed, 2 no adapter found (see errorText).
    int listAdapters();

    QString errorText;
    int adapterCount = -1;
    QStringList nameList;
    QStringList descriptionList;
    QStringList loopbackList; // "yes" or "no"
    QStringList familyList;   // "AF_INET", "AF_INET6", "Unknown" or empty
    QStringList addressList;
    QStringList netmaskList;
    QStringList broadcastList;
    QStringList destinationList;
    QList<quint32> netmaskValues;        // raw IPv4 netmask, 0 without an IPv4 address
    QList<QByteArray> hardwareAddresses; // six bytes each
    QList<QByteArray> ipv4Addresses;     // four bytes each in dotted order, empty without an IPv4 address
};

} // namespace capturekit
