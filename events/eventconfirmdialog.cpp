/*
 * Shows alarm rows with a check box each and reports the ticked ones back through two signals.
 * slot_from_eventform() fills the table and keeps the boxes in checkBoxes, where the index of a
 * box is its table row. PB_OK_clicked() relies on that pairing: it walks the boxes and reads the
 * device and event id back from the cells, so the table text, including the hidden id column, is
 * the dialog's only copy of the data. Cancel closes without emitting either of the two signals.
 */
#include "events/eventconfirmdialog.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFont>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

namespace {
// Both indexes must agree with the header labels set in the constructor and with the order of the
// texts written in slot_from_eventform().
const int kEidColumn = 4;
const int kConfirmColumn = 5;
} // namespace

EventConfirmDialog::EventConfirmDialog(QWidget *parent)
    : QDialog(parent)
    , titleLabel(new QLabel(tr("Event Confirmation"), this))
    , tableWidget(new QTableWidget(this))
    , buttonLayout(new QBoxLayout(QBoxLayout::RightToLeft))
    , okButton(new QPushButton(tr("Confirm"), this))
    , cancelButton(new QPushButton(tr("Cancel"), this))
{
    resize(735, 396);
    setWindowTitle(tr("Event Confirm"));
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // The hint does nothing on X11.
    setFixedSize(735, 396);

    tableWidget->setColumnCount(6);
    tableWidget->setHorizontalHeaderLabels({QObject::tr("Date/Time"), QObject::tr("Device Name"),
                                            QObject::tr("Source IP"), QObject::tr("Event Description"),
                                            QObject::tr("Event ID"), QObject::tr("Confirm")});
    tableWidget->horizontalHeader()->setDefaultAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    tableWidget->setColumnHidden(kEidColumn, true);
    // The widths add up to 700, which fits the 705 pixels that the 15 pixel margins leave of the
    // 735 pixel window. The 0 stands for the hidden id column, which the loop skips.
    const int widths[] = {150, 120, 120, 200, 0, 110};
    for (int c = 0; c < 6; ++c)
        if (c != kEidColumn)
            tableWidget->setColumnWidth(c, widths[c]);
    // The time and the check box title are never cut, whatever the font: the description column gives
    // up what they need beyond their widths, so the table still fits the fixed dialog.
    const QFontMetrics metrics = tableWidget->fontMetrics();
    const int timeWidth = qMax(widths[0], metrics.horizontalAdvance(QStringLiteral("8888-88-88 88:88:88")) + 16);
    const int confirmWidth = qMin(widths[5], metrics.horizontalAdvance(QObject::tr("Confirm")) + 32);
    tableWidget->setColumnWidth(0, timeWidth);
    tableWidget->setColumnWidth(5, confirmWidth);
    // The sum stays 700 whatever the font gives. With a time column of 170 and a confirm column of
    // 80, the description gets 200 - 20 + 30 = 210, and 170 + 120 + 120 + 210 + 80 is 700 again.
    tableWidget->setColumnWidth(3, widths[3] - (timeWidth - widths[0]) + (widths[5] - confirmWidth));
    tableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Cut long texts by characters, not at the last whole word.
    tableWidget->setWordWrap(false);
    tableWidget->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableWidget->verticalHeader()->setVisible(false);
    tableWidget->verticalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
    tableWidget->horizontalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);

    // The layout runs from right to left, so the button added first sits at the far right and the
    // stretch takes up the space on the left.
    buttonLayout->addWidget(cancelButton);
    buttonLayout->addWidget(okButton);
    buttonLayout->addStretch();

    titleLabel->setFont(QFont(QStringLiteral("Cursive"), 25));
    titleLabel->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(15, 15, 15, 15);
    layout->setSpacing(10);
    layout->addWidget(titleLabel, 0, 0);
    layout->addWidget(tableWidget, 1, 0);
    layout->addLayout(buttonLayout, 2, 0);

    connect(okButton, SIGNAL(clicked()), this, SLOT(PB_OK_clicked()));
    connect(cancelButton, SIGNAL(clicked()), this, SLOT(PB_Cancel_clicked()));
}

EventConfirmDialog::~EventConfirmDialog() = default;

// Appends to whatever the table already holds. A second call continues below the existing rows,
// and checkBoxes grows by the same number, so box and row indexes stay equal. Sorting the table
// would break that match.
void EventConfirmDialog::slot_from_eventform(QQueue<TABLE_DATA> rows)
{
    // Sized once and filled with updates off: row-by-row inserts with a widget each are quadratic.
    tableWidget->setUpdatesEnabled(false);
    const int first = tableWidget->rowCount();
    tableWidget->setRowCount(first + rows.size());
    checkBoxes.reserve(first + rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        const TABLE_DATA &data = rows.at(i);
        const int row = first + i;
        const QString texts[] = {data.time, data.name, data.ip, data.description, data.eid};
        for (int c = 0; c < 5; ++c) {
            auto *item = new QTableWidgetItem(texts[c]);
            // Long alarm names do not fit the column.
            if (c == 3)
                item->setToolTip(data.description);
            tableWidget->setItem(row, c, item);
        }
        auto *box = new QCheckBox(tableWidget->viewport());
        // Any text other than "0" counts as confirmed. Such a box is ticked and locked, so the
        // user cannot take a confirmation back here.
        if (data.confirm != QLatin1String("0")) {
            box->setChecked(true);
            box->setEnabled(false);
        }
        checkBoxes.append(box);
        tableWidget->setCellWidget(row, kConfirmColumn, box);
    }
    tableWidget->setUpdatesEnabled(true);
}

// Emits one singal_to_voiceConfirm per ticked row, then a single singal_to_eventconfirm with all
// of them, and closes. Rows that arrived already confirmed are ticked too, so they are reported
// again.
void EventConfirmDialog::PB_OK_clicked()
{
    QQueue<TABLE_DATA> confirmed;
    for (int row = 0; row < checkBoxes.size(); ++row) {
        if (!checkBoxes.at(row)->isChecked())
            continue;
        auto text = [this, row](int column) {
            const QTableWidgetItem *item = tableWidget->item(row, column);
            return item ? item->text() : QString();
        };
        ALARMTASK task;
        task.eventId = text(kEidColumn).toInt();
        task.ip = text(2);
        task.name = text(1);
        emit singal_to_voiceConfirm(task);
        // Only the name, address and event id are filled in. EventForm::confirm_tb() finds its row
        // by address and id, and compares the id as text, so it is passed on exactly as the cell
        // holds it.
        TABLE_DATA data;
        data.name = task.name;
        data.ip = task.ip;
        data.eid = text(kEidColumn);
        confirmed.append(data);
    }
    // Sent even when nothing is ticked; the queue is then empty.
    emit singal_to_eventconfirm(confirmed);
    accept();
}

void EventConfirmDialog::PB_Cancel_clicked()
{
    reject();
}
