/*
 * Turns a stored IPv4 address into dotted text through rawlink.
 */
#include "devices/search/pcaphelper.h"

#include "configframe/rawlink.h"

QString PcapHelper::ipToString(quint32 address)
{
    return rawlink::ipv4Text(address);
}
