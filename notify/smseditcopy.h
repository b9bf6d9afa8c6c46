#pragma once

#include "core/records/smssetting.h"

// The SMS settings dialog's working copy. It lives with the logic because the sender thread writes the
// modem's information into it and compares its port choice; the dialog reaches it as
// SMSSettingDialog::editCopy. Every access from two threads goes through Globa::smsLock.
struct SMSSettingCopy {
    static SMSSetting editCopy;

    // Copies enable, port, baud, test number, status and recipients from the applied settings into the
    // working copy, under the write lock (the sender reads the copy from its own thread).
    static void loadSmsSettingCopy();
};
