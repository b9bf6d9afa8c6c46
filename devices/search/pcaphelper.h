#pragma once
// The adapter table of the device search (listAdapters fills it once per search).

#include "capturekit/adaptertable.h"

#include <QString>

class PcapHelper : public capturekit::AdapterTable
{
public:
    // An IPv4 address as the capture library stores it: its four bytes in memory order, dotted.
    static QString ipToString(quint32 address);
};
