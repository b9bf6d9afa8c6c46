#pragma once
// What the device manager, dialog and import tests share: the device-list fixture of storetest.h and the
// box recorder and modal drivers of boxtest.h.

#include "boxtest.h"
#include "storetest.h"
