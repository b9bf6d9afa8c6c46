#pragma once
// What the device manager, dialog and import tests share: the device-list fixture of storetest.h and the
// box recorder, modal drivers and row reader of guitest.h.

#include "guitest.h"
#include "storetest.h"
