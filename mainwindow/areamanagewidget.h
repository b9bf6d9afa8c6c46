#pragma once
// The area and device tree at the left of the main window: the stored areas with their devices below
// them, the context menus that build the areas, drops that move areas and devices, and a pass once a
// second that brings every item's picture in line with its device records.

#include "mainwindow/mytreewidget.h"

#include <QHash>
#include <QIcon>
#include <QString>
#include <QTimer>
#include <QWidget>

class QAction;
class QMenu;
class QTreeWidgetItem;
class newItemDialog;

namespace Ui {
class areaManageWidget;
}

class areaManageWidget : public QWidget
{
    Q_OBJECT
public:
    explicit areaManageWidget(QWidget *parent = nullptr);
    ~areaManageWidget() override;

    MyTreeWidget *tree() const;
    // The area item a full name ("Ostrel.Floor1.Room2") names, null when absent.
    QTreeWidgetItem *getAreaByFullName(const QString &fullName) const;

signals:
    void signalShowArea(int areaId);
    void signalShowAreaOrDev(int mode);
    void signalAddDev(int areaId);
    void signalChangeDev(int devId);
    void signalLaunchDev(int devId);
    void updateDevPos(int devId, int x, int y);
    void updateDevArea(QString devId, QString areaId);
    void signalUpdateIcon(QString kind, int id, int state);
    // What an area holds or shows changed: a sub-area or device came, went or was renamed, or its map
    // picture changed. The area view rebuilds when it shows that area.
    void signalAreaChanged(int areaId);

public slots:
    void getAreaName(QString name);
    void onMenuTriggered(QAction *action);
    void onAreaMenuTriggered(QAction *action);
    void on_treeWidget_customContextMenuRequested(const QPoint &pos);
    void createTreeWidget();
    QString getState(int id);
    void dragItem(QString id, QString newParentId, QString kind);
    bool loadFromSQL();
    void loadDevToArea();
    void setMap(int areaId);
    void addMapToDB(QString file, int areaId);
    void updatePosToDB(QString kind, int id, int x, int y);
    void on_treeWidget_itemClicked(QTreeWidgetItem *item, int column);
    // op 3 added (id -1: every device), 2 changed, 1 deleted.
    void UpdateTree(int id, int op);
    void refreshTree();
    // See AreaStore::addArea: callable from the import thread; the item follows through the store's signal.
    QString addArea(QString fullName);
    void on_btnTreeClose_clicked();

private slots:
    void addAreaItem(int id, int pid, const QString &name);

private:
    void initMenus();
    void addAreaFlow();
    void renameFlow();
    void deleteFlow();
    bool runNameDialog(const QString &preset);
    QTreeWidgetItem *newAreaItem(QTreeWidgetItem *parent, int id, const QString &name);
    void addDevNode(int devId);
    void removeDevNode(int devId);
    void forgetItem(QTreeWidgetItem *item);
    void putBack(QTreeWidgetItem *item, int parentId);
    // Tells why the store refused a write the operator asked for: a log line naming `what`, a box with
    // `head` and the reason.
    void areaWriteFailed(const QString &what, const QString &head);
    static int parentAreaId(const QTreeWidgetItem *item);
    void setItemState(QTreeWidgetItem *item, const QIcon &icon, bool alarmColour, const QString &state);

    Ui::areaManageWidget *ui;
    MyTreeWidget *treeWidget;
    QString areaName;
    newItemDialog *nameDialog;
    QTimer refreshTimer;
    QMenu *deviceMenu = nullptr;
    QMenu *rootMenu = nullptr;
    QAction *addSubAreaAction = nullptr;
    QAction *editAreaAction = nullptr;
    QAction *deleteAreaAction = nullptr;
    QAction *setMapAction = nullptr;
    QAction *addDeviceAction = nullptr;
    QAction *addAreaAction = nullptr;
    QAction *updateDeviceAction = nullptr;
    QAction *launchDeviceAction = nullptr;
    int newAreaId = -1;
    bool forceRefresh = false;
    bool refreshing = false;
    QIcon iconArea;
    QIcon iconAreaError;
    QIcon iconOk;
    QIcon iconError;
    QIcon iconAlarm;

    // Items by id, so device notifications and loads do not walk the whole tree.
    QHash<int, QTreeWidgetItem *> m_areaItems;
    QHash<int, QTreeWidgetItem *> m_devItems;
};
