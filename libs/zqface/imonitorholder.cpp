/*
 * Defines both interfaces' virtual destructors, so plug-in objects can be deleted through them.
 */
#include "imonitorholder.h"

IUnitFactory::~IUnitFactory() = default;
IMonitorHolder::~IMonitorHolder() = default;
