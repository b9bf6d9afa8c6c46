#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// SMS notification settings and the modem's live state. Each recipient is [phone, event codes joined by "/"].
struct SMSSetting {
    int enable = 0;
    QString model;
    QString operatorName; // network operator ("operator" is a C++ keyword)
    QString manufacturer;
    int signalQuality = 0;
    QString version;
    QString centreNumber;
    QString portName;
    int baudIndex = 0;
    QString testNumber;
    int modemStatus = 0; // 0 not opened, 1 port failure, 2 open but modem not ready, 3 connected
    QList<QStringList> phones;
};
