#pragma once
// What the log-browser window tests share: the page label and table rows as text, with the program
// output and CSV reading of programoutput.h.

#include "guitest.h"
#include "programoutput.h"

#include <QLabel>
#include <QStringList>
#include <QTableWidget>

namespace logbrowsertest {

inline QString label(QWidget *d)
{
    return vtest::child<QLabel>(d, "page_label")->text();
}

// Row r of the table as "cell|cell|...", empty cells as "".
inline QString tableRow(QWidget *d, int r)
{
    auto *t = vtest::child<QTableWidget>(d, "log_table");
    QStringList cells;
    for (int c = 0; c < t->columnCount(); ++c)
        cells << (t->item(r, c) ? t->item(r, c)->text() : QString());
    return cells.join('|');
}

} // namespace logbrowsertest
