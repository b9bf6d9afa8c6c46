#pragma once

#include <QQueue>
#include <QString>

// One row of the live alarm list as text; a QQueue of them goes between the list and the confirm dialog.
struct TABLE_DATA {
    QString time;        // "yyyy-MM-dd hh:mm:ss"
    QString name;        // device name
    QString ip;          // device IP
    QString description; // alarm name
    QString eid;         // event id in decimal
    QString confirm;     // "0" not confirmed, "1" confirmed
};
