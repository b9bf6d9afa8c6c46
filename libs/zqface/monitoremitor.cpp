/*
 * Defines the single emitter and registers its signal argument types as it is constructed.
 */
#include "monitoremitor.h"

MonitorEmitor MonitorEmitor::instance;

MonitorEmitor::MonitorEmitor() : QObject(nullptr)
{
    registerTypes();
}

void MonitorEmitor::registerTypes()
{
    qRegisterMetaType<PersistList>("PersistList");
    qRegisterMetaType<IDeviceUnitPtr>("IDeviceUnitPtr");
}
