#pragma once
// Seed of the area and device tree: areas and devices as items, the device notifications of the
// device manager and the area creation the device import needs. Menus, drag and drop, map pictures and
// the status refresh come with the full tree.

#include <QString>
#include <QWidget>

class QTreeWidget;
class QTreeWidgetItem;

class areaManageWidget : public QWidget
{
    Q_OBJECT
public:
    explicit areaManageWidget(QWidget *parent = nullptr);
    ~areaManageWidget() override;

    // See AreaStore::addArea; the tree item follows through the store's signal.
    QString addArea(const QString &fullName);

    QTreeWidget *tree() const { return treeWidget; }

signals:
    void signalShowArea(int areaId);
    void signalShowAreaOrDev(int mode);
    void signalAddDev(int areaId);
    void signalChangeDev(int devId);
    void signalLaunchDev(int devId);
    void updateDevPos(int devId, int x, int y);
    void updateDevArea(QString devId, QString areaId);

public slots:
    bool loadFromSQL();
    void loadDevToArea();
    // op 3 added (id -1: every device), 2 changed, 1 deleted.
    void UpdateTree(int id, int op);

private slots:
    void addAreaItem(int id, int pid, const QString &name);

private:
    QTreeWidgetItem *findItem(const QString &kind, int id) const;
    void addDevNode(int devId);
    void removeDevNode(int devId);

    QTreeWidget *treeWidget;
};
