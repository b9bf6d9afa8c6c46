/*
 * Declares a widget that shares ownership of the records given to loadTable and presents them in a
 * table; a double click leaves as one of two signals, for an area or a device.
 */
#pragma once
// The table variant of the area view: one row per sub-area and device, refreshed every second.

#include "core/records/arearecord.h"
#include "core/records/ups.h"

#include <QList>
#include <QModelIndex>
#include <QStringList>
#include <QWidget>

#include <memory>

class QTableWidget;
class QTimer;

namespace Ui {
class tableShowForm;
}

class tableShowForm : public QWidget
{
    Q_OBJECT
public:
    explicit tableShowForm(QWidget *parent = nullptr);
    ~tableShowForm() override;

    void loadTable(const QList<std::shared_ptr<AreaRecord>> &areas, const QList<std::shared_ptr<_UPS>> &devices);

    QTableWidget *tableWidget() const { return table; }
    int sortColumn() const { return sortCol; }

signals:
    void getDevInfor(int show);
    void doubleClickArea(int areaId);

public slots:
    void tableRefresh();
    void changeDevDisplay();
    void slotloadDevInfo(const QModelIndex &index);
    void sortByColumn(int column);
    void onShowOrHideColAction();

private:
    void refreshRows();
    void restoreHeader();

    Ui::tableShowForm *ui;
    QTimer *refreshTimer = nullptr;
    QTableWidget *table = nullptr;
    QList<std::shared_ptr<AreaRecord>> areas;
    QList<std::shared_ptr<_UPS>> devices;
    // Indexed by column, so it needs at least DeviceTable::ColumnCount entries.
    bool sortState[18] = {};
    int sortCol = 0;
    // True while refreshRows is writing cells; guards against a nested call.
    bool refreshing = false;
    QStringList columnTitles;
};
