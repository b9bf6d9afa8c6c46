/*
 * Shows one area at a time: its records are copied out of Globa and a fresh icon, table or map
 * view is built from them inside a scroll area. loadNodeIntoArea has to run before displayInForm,
 * which only reads the two lists. Signals pass through this object in both directions, so outside
 * connections survive while views come and go.
 */
#include "mainwindow/areashowform.h"

#include "core/state/globa.h"
#include "mainwindow/iconshowform.h"
#include "mainwindow/mapshowform.h"
#include "mainwindow/tableshowform.h"

#include "ui_areashowform.h"

#include <QApplication>

areaShowForm::areaShowForm(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::areaShowForm)
{
    ui->setupUi(this);
    m_rebuildTimer.setSingleShot(true);
    m_rebuildTimer.setInterval(50);
    connect(&m_rebuildTimer, &QTimer::timeout, this, [this] {
        // Not under a pressed button: a drag on the map runs its own event loop inside the view.
        if (QApplication::mouseButtons() != Qt::NoButton) {
            // Tries again every 50 ms until the button is up, so the rebuild is delayed, not lost.
            m_rebuildTimer.start();
            return;
        }
        loadNodeIntoArea();
        displayInForm();
    });
}

areaShowForm::~areaShowForm()
{
    areaList.clear();
    devList.clear();
    delete ui;
}

QWidget *areaShowForm::currentView() const
{
    QWidget *view = ui->scrollArea->widget();
    return view == ui->scrollAreaWidgetContents ? nullptr : view;
}

// A call that arrives while a load is running is dropped, not queued. getDevInfor(1) goes out
// before areaId changes, so a directly connected receiver still reads the old area from
// currentAreaId.
void areaShowForm::loadArea(int id)
{
    if (loading)
        return;
    loading = true;
    emit getDevInfor(1);
    areaId = id;
    m_rebuildTimer.stop();
    loadNodeIntoArea();
    displayInForm();
    loading = false;
}

void areaShowForm::refreshArea(int id)
{
    // A running timer is left alone: changes at 0, 20 and 40 ms give one rebuild at about 50 ms,
    // and a steady stream cannot push it back.
    if (id == areaId && !m_rebuildTimer.isActive())
        m_rebuildTimer.start();
}

void areaShowForm::loadNodeIntoArea()
{
    areaList = Globa::getChildAreas(areaId);
    devList = Globa::getAreaDevs(areaId);
}

void areaShowForm::displayInForm()
{
    // takeWidget hands over ownership, so the old view is deleted here. The first call deletes the
    // placeholder, whose pointer is then cleared so that currentView does not compare with a freed
    // address.
    delete ui->scrollArea->takeWidget();
    ui->scrollAreaWidgetContents = nullptr;

    QWidget *view = nullptr;
    switch (Globa::viewMode) {
    case 0: {
        auto *icons = new iconShowForm;
        icons->loadIcons(areaList, devList);
        connect(this, &areaShowForm::signalUpdateIcon, icons, &iconShowForm::refreshIcon);
        connect(this, &areaShowForm::changeDevDisplay, icons, &iconShowForm::changeDevDisplay,
                Qt::QueuedConnection);
        // Queued: the emitting view is destroyed by the rebuild only after its handler returned.
        connect(icons, &iconShowForm::doubleClickArea, this, &areaShowForm::loadArea, Qt::QueuedConnection);
        connect(icons, &iconShowForm::getDevInfor, this, &areaShowForm::getDevInfor);
        view = icons;
        break;
    }
    case 1: {
        auto *table = new tableShowForm;
        table->loadTable(areaList, devList);
        table->tableRefresh();
        connect(table, &tableShowForm::getDevInfor, this, &areaShowForm::getDevInfor);
        connect(table, &tableShowForm::doubleClickArea, this, &areaShowForm::loadArea, Qt::QueuedConnection);
        connect(this, &areaShowForm::changeDevDisplay, table, &tableShowForm::changeDevDisplay,
                Qt::QueuedConnection);
        view = table;
        break;
    }
    case 3: {
        auto *map = new MapShowForm;
        map->setAreaId(areaId);
        map->loadMap();
        map->loadIcons(areaList, devList);
        connect(map, &MapShowForm::updatePos, this, &areaShowForm::updatePos);
        connect(this, &areaShowForm::signalUpdateIcon, map, &MapShowForm::refreshIcon);
        connect(map, &MapShowForm::doubleClickArea, this, &areaShowForm::loadArea, Qt::QueuedConnection);
        connect(map, &MapShowForm::getDevInfor, this, &areaShowForm::getDevInfor);
        connect(this, &areaShowForm::changeDevDisplay, map, &MapShowForm::changeDevDisplay,
                Qt::QueuedConnection);
        ui->scrollArea->setAlignment(Qt::AlignCenter);
        view = map;
        break;
    }
    default:
        // Another mode, such as 2, leaves the scroll area empty and currentView null.
        return;
    }
    ui->scrollArea->setWidget(view);
}
