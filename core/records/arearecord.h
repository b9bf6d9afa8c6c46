#pragma once

#include <QString>

// One row of table Areas.
struct AreaRecord {
    int id = 0;
    int pid = 0;
    QString name;
    QString map;
    int px = 0;
    int py = 0;
    int viewData = 0; // belongs to the area views
};
