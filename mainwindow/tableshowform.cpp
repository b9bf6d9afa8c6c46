/*
 * Lists areas and then devices in one table and keeps the rows in step with the live records.
 * loadTable stores and sorts the shared records, and a one-second timer rewrites the cells from
 * them through refreshRows. Sorting reorders the two lists, never the table itself, because a
 * double click finds its record by row number. The header layout outlives the widget in
 * Globa::tableHeaderState: the destructor saves it and the next constructor restores it if it
 * fits.
 */
#include "mainwindow/tableshowform.h"

#include "core/state/devicetable.h"
#include "core/state/globa.h"
#include "core/state/inputlimit.h"
#include "dialogs/textfit.h"

#include "ui_tableshowform.h"

#include <QAction>
#include <QBitArray>
#include <QDataStream>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTimer>

namespace {

// The same red as the alarm style of QCustLabel::styleFor.
const QColor AlarmColor(215, 23, 7);

// The column count a saved header layout was made for, read from its stream; -1 when unreadable.
int savedSectionCount(const QByteArray &state)
{
    // The variables are read in the order in which QHeaderView writes its state; the stream
    // carries no names, so a changed order or type would shift every later value. Data that ends
    // early sets the stream's status and gives -1.
    QDataStream in(state);
    int marker = 0, version = 0, orientation = 0, order = 0, sortSection = 0, length = 0, count = -1;
    bool shown = false;
    QVector<int> visual, logical;
    QBitArray hidden;
    QHash<int, int> hiddenSizes;
    in >> marker >> version >> orientation >> order >> sortSection >> shown >> visual >> logical >> hidden
        >> hiddenSizes >> length >> count;
    return in.status() == QDataStream::Ok && marker == 0xff ? count : -1;
}

// A saved layout is used only when it was made for our columns and restores cleanly.
bool headerStateFits(const QByteArray &state)
{
    if (state.isEmpty() || savedSectionCount(state) != DeviceTable::ColumnCount)
        return false;
    // The state is tried on a throwaway header first, so a failed restore cannot leave the real
    // one half changed. The probe needs a model with our column count, since a header without a
    // model has no sections.
    QStandardItemModel model(0, DeviceTable::ColumnCount);
    QHeaderView probe(Qt::Horizontal);
    probe.setModel(&model);
    return probe.restoreState(state) && probe.count() == DeviceTable::ColumnCount;
}

QTableWidgetItem *iconItem(const char *path)
{
    // Every pass makes a thousand of these: the pictures are loaded once.
    static QHash<const char *, QIcon> icons;
    // The key is the pointer, not the characters, so path must be a string literal or otherwise
    // live as long as the program.
    auto found = icons.find(path);
    if (found == icons.end())
        found = icons.insert(path, QIcon(QString::fromLatin1(path)));
    auto *item = new QTableWidgetItem(*found, QString());
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

} // namespace

tableShowForm::tableShowForm(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::tableShowForm)
    , columnTitles(DeviceTable::columnTitles())
{
    ui->setupUi(this);

    table = new QTableWidget(this);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(table);
    table->verticalHeader()->hide();
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setColumnCount(DeviceTable::ColumnCount);
    table->setHorizontalHeaderLabels(columnTitles);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);

    QHeaderView *header = table->horizontalHeader();
    // Left and vertically centred; titles such as "Communication State" wrap within the default 140 px.
    wrapHeaderTitles(header);
    header->setStretchLastSection(true);
    header->setDefaultSectionSize(140);
    header->resizeSection(0, 50);
    header->resizeSection(1, 130);
    // Dragging a header changes only its visual position; the column numbers used in this code are
    // logical and stay valid.
    header->setSectionsMovable(true);

    refreshTimer = new QTimer(this);
    connect(refreshTimer, &QTimer::timeout, this, &tableShowForm::tableRefresh);
    connect(table, &QTableWidget::doubleClicked, this, &tableShowForm::slotloadDevInfo);
    // The click goes to our own sort. Built-in sorting of the QTableWidget would move rows away
    // from the order of areas and devices.
    connect(header, &QHeaderView::sectionClicked, this, &tableShowForm::sortByColumn);
    refreshTimer->start(1000);

    // Must come before the actions are made, as their check marks are read from the columns'
    // hidden state.
    restoreHeader();

    for (int i = 0; i < DeviceTable::ColumnCount; ++i) {
        auto *action = new QAction(columnTitles.at(i), table);
        action->setCheckable(true);
        action->setData(i);
        action->setChecked(!table->isColumnHidden(i));
        connect(action, &QAction::triggered, this, &tableShowForm::onShowOrHideColAction);
        table->addAction(action);
    }
    table->setContextMenuPolicy(Qt::ActionsContextMenu);
}

tableShowForm::~tableShowForm()
{
    refreshTimer->stop();
    delete refreshTimer;
    // The header belongs to the table, so its state is saved before the table is deleted.
    Globa::tableHeaderState = table->horizontalHeader()->saveState();
    delete table;
    areas.clear();
    devices.clear();
    delete ui;
}

void tableShowForm::restoreHeader()
{
    // With no usable layout, column 3 starts hidden and the other columns keep the constructor's
    // widths.
    if (headerStateFits(Globa::tableHeaderState))
        table->horizontalHeader()->restoreState(Globa::tableHeaderState);
    else
        table->setColumnHidden(3, true);
}

void tableShowForm::loadTable(const QList<std::shared_ptr<AreaRecord>> &areaList,
                              const QList<std::shared_ptr<_UPS>> &deviceList)
{
    areas = areaList;
    devices = deviceList;
    // refreshRows and the double click dereference each entry without a test, so null records are
    // dropped here.
    areas.removeAll(nullptr);
    devices.removeAll(nullptr);
    // The chosen column and its direction survive a reload.
    DeviceTable::sortAreas(areas, sortCol, sortState[sortCol]);
    DeviceTable::sortDevices(devices, sortCol, sortState[sortCol]);
    // Only the number of rows is set here; the cells are filled by the next refreshRows.
    table->setRowCount(areas.size() + devices.size());
}

void tableShowForm::tableRefresh()
{
    refreshRows();
}

void tableShowForm::changeDevDisplay()
{
    refreshRows();
}

void tableShowForm::refreshRows()
{
    // A call that arrives while the rows are being written returns at once.
    if (refreshing)
        return;
    refreshing = true;
    // Painting is held back until all cells are replaced, so the table repaints once rather than
    // per cell.
    table->setUpdatesEnabled(false);
    int row = 0;
    // Areas come first and devices follow. slotloadDevInfo counts the same way: with 2 areas, row
    // 3 is devices.at(1).
    for (const auto &area : qAsConst(areas)) {
        // setItem takes ownership and deletes the cell's former item, so item pointers must not be
        // kept across a refresh.
        table->setItem(row, 0, iconItem(area->abnormal == 0 ? ":/areaModule/image/area.png"
                                                            : ":/areaModule/image/areaError.png"));
        auto *item = new QTableWidgetItem(InputLimit::shownName(area->name));
        item->setForeground(Qt::black);
        table->setItem(row, 1, item);
        ++row;
    }
    for (const auto &dev : qAsConst(devices)) {
        const bool comm = DeviceTable::communicates(*dev);
        // A device that does not communicate is coloured as an alarm too, and its error picture
        // takes precedence over the alarm picture.
        const bool alarm = !comm || dev->abnormal == 1;
        table->setItem(row, 0, iconItem(!comm ? ":/areaModule/image/error.png"
                                              : dev->abnormal == 1 ? ":/areaModule/image/alarm.png"
                                                                   : ":/areaModule/image/ok.png"));
        for (int column = 1; column < DeviceTable::ColumnCount; ++column) {
            auto *item = new QTableWidgetItem(DeviceTable::cellText(*dev, column));
            item->setForeground(alarm ? QBrush(AlarmColor) : QBrush(Qt::black));
            table->setItem(row, column, item);
        }
        ++row;
    }
    table->setUpdatesEnabled(true);
    refreshing = false;
}

void tableShowForm::sortByColumn(int column)
{
    if (column < 0 || column >= DeviceTable::ColumnCount)
        return;
    sortCol = column;
    // The flag flips before sorting. All flags start false, so a column's first click sorts with
    // true and its second with false; each column remembers its own flag.
    sortState[column] = !sortState[column];
    DeviceTable::sortAreas(areas, column, sortState[column]);
    DeviceTable::sortDevices(devices, column, sortState[column]);
    refreshRows();
}

void tableShowForm::onShowOrHideColAction()
{
    // sender() is null when the slot is called directly rather than by a signal.
    auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    table->setColumnHidden(action->data().toInt(), !action->isChecked());
}

void tableShowForm::slotloadDevInfo(const QModelIndex &index)
{
    const int row = index.row();
    if (row < 0)
        return;
    const QTableWidgetItem *item = table->item(row, 1);
    const QString text = item ? item->text() : QString();
    if (row < areas.size()) {
        const auto &area = areas.at(row);
        // The cell may still show an earlier record if the lists were replaced or sorted since the
        // last refresh. A click opens the area only if the shown name matches the record at that
        // row and Globa still knows the id.
        if (!item || text != InputLimit::shownName(area->name) || !Globa::getArea(area->id))
            return;
        Globa::curDevId = -1;
        Globa::curDevName.clear();
        Globa::curAreaId = area->id;
        Globa::curAreaName = area->name;
        emit doubleClickArea(area->id);
    } else if (row < areas.size() + devices.size()) {
        const auto &dev = devices.at(row - areas.size());
        if (!item || text != dev->ip.get())
            return;
        // The selection is set before the signal, so receivers can already read it from Globa.
        Globa::curDevId = dev->id;
        emit getDevInfor(0);
    }
}
