#pragma once
// Everything the program and the monitor plug-ins use of the monitor framework.

#include "deviceunit.h"
#include "globaldevunits.h"
#include "imonitorguest.h"
#include "imonitorholder.h"
#include "monitoremitor.h"
