#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// E-mail notification settings. Each recipient is [address, event codes joined by "/"].
struct EmailSetting {
    bool enable = false;
    QString userName;
    QString sender;
    QList<QStringList> receivers;
    QString password;
    QString reserved;
    QString host;
    QString port = QStringLiteral("25");
    bool authRequired = false;
    bool ssl = false;
};
