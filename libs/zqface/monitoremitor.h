#pragma once

#include "deviceunit.h"
#include "zqpersist/ipersist.h"

#include <QObject>

// The one object through which pollers hand their reports to the program. Receivers connect with
// queued connections: pollers emit from their own threads.
class MonitorEmitor : public QObject
{
    Q_OBJECT
public:
    static MonitorEmitor instance;

    // Registers "PersistList" and "IDeviceUnitPtr" for queued connections (done once by the emitter
    // itself as well; calling it again is harmless).
    static void registerTypes();

signals:
    // The entities of one device after a poll.
    void toPersistDevice(PersistList list);
    // PreEventLog entities of one device.
    void toEvent(PersistList list);
    // The unit's agent answers again (true) or was lost (false).
    void toNoticeConnect(IDeviceUnitPtr unit, bool connected);

private:
    MonitorEmitor();
};
