/*
 * Refreshes the working copy from the applied SMS settings field by field, so anything else the
 * copy holds is left as it was.
 */
#include "notify/smseditcopy.h"

#include "core/state/globa.h"

#include <QWriteLocker>

SMSSetting SMSSettingCopy::editCopy;

void SMSSettingCopy::loadSmsSettingCopy()
{
    QWriteLocker lock(&Globa::smsLock);
    const SMSSetting &applied = Globa::smsSettings;
    editCopy.enable = applied.enable;
    editCopy.portName = applied.portName;
    editCopy.baudIndex = applied.baudIndex;
    editCopy.testNumber = applied.testNumber;
    editCopy.modemStatus = applied.modemStatus;
    editCopy.phones = applied.phones;
}
