#pragma once
// What the log-browser window tests share: the page label and table rows as text, with the program
// output and CSV reading of programoutput.h.

#include "boxtest.h"
#include "programoutput.h"
#include "storetest.h"

#include <QFileDialog>
#include <QLabel>
#include <QStringList>
#include <QTableWidget>

#include <functional>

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

// A driver for the next save dialog: answers it with `path` (no overwrite question) and notes the file
// name the dialog proposed.
inline std::function<void(QFileDialog *)> saveAs(const QString &path, QString *proposed)
{
    return [path, proposed](QFileDialog *dialog) {
        if (proposed)
            *proposed = dialog->selectedFiles().value(0);
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
        dialog->selectFile(path);
        static_cast<QDialog *>(dialog)->accept();
    };
}

} // namespace logbrowsertest
