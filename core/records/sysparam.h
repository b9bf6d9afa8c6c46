#pragma once

#include <QString>

// The "sys1".."sys10" values of param.ini.
struct SysParam {
    int sys1 = 0;  // device label mode
    int sys2 = 5;  // data sample period, minutes
    int sys3 = 5;  // poll period, seconds
    int sys4 = 0;  // automatic login
    QString sys5;  // account of the last login
    QString sys6;  // its password, encrypted
    int sys7 = 0;  // start with the system
    int sys8 = 1;  // time server
    int sys9 = 0;  // sound alarm
    int sys10 = 0; // pop-up alarm
};
