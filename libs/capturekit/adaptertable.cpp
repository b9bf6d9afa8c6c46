/*
 * Empties the parallel lists, asks rawlink for the adapters and spreads each one over the lists,
 * so that one index addresses the same adapter in all of them.
 */
#include "capturekit/adaptertable.h"

#include "configframe/rawlink.h"

namespace capturekit {

int AdapterTable::listAdapters()
{
    nameList.clear();
    descriptionList.clear();
    loopbackList.clear();
    familyList.clear();
    addressList.clear();
    netmaskList.clear();
    broadcastList.clear();
    destinationList.clear();
    netmaskValues.clear();
    hardwareAddresses.clear();
    ipv4Addresses.clear();

    QVector<rawlink::Adapter> adapters;
    const int result = rawlink::listAdapters(&adapters, &errorText);
    // On failure the lists stay empty but adapterCount keeps its earlier value, -1 before a first
    // success, so a caller has to go by the result.
    if (result != rawlink::ListOk)
        return result;
    for (const rawlink::Adapter &a : adapters) {
        nameList << QString::fromLatin1(a.name);
        descriptionList << a.description;
        loopbackList << (a.loopback ? QStringLiteral("yes") : QStringLiteral("no"));
        familyList << a.family;
        addressList << a.address;
        netmaskList << a.netmask;
        broadcastList << a.broadcast;
        destinationList << a.destination;
        netmaskValues << a.netmaskValue;
        hardwareAddresses << a.hardwareAddress;
        ipv4Addresses << a.ipv4Address;
    }
    adapterCount = adapters.size();
    return 0;
}

} // namespace capturekit
