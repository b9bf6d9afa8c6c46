#pragma once
// The area views' test world: a fresh "area_device.db" with Room below the root and Hall below Room,
// devices in Room added through the device manager, and the real tree filled from them, its position
// changes going to the device manager.

#include "core/state/globa.h"
#include "devices/devicelist/areastore.h"
#include "devices/devicelist/devicemanager.h"
#include "mainwindow/areamanagewidget.h"
#include "storetest.h"

#include <QStringList>
#include <QTreeWidgetItemIterator>

#include <memory>

namespace vtest {

// The tree's item of an area ("Area") or device ("Dev") by its id, or null.
inline QTreeWidgetItem *treeItem(areaManageWidget *tree, const QString &kind, int id)
{
    for (QTreeWidgetItemIterator it(tree->tree()); *it; ++it)
        if ((*it)->text(1) == kind && (*it)->text(2) == QString::number(id))
            return *it;
    return nullptr;
}

struct AreaWorld {
    std::unique_ptr<DeviceManager> manager;
    std::unique_ptr<areaManageWidget> tree;
    int room = 0;
    int hall = 0;
    QList<int> devices; // ids, in the order of the addresses given

    // False when a row could not be written.
    bool build(const QStringList &ips)
    {
        devtest::freshData();
        Globa::curUserPower = 3;
        manager = std::make_unique<DeviceManager>();
        if (!AreaStore::instance().loadAreas(nullptr))
            return false;
        room = AreaStore::instance().insertArea(1, QStringLiteral("Room"));
        hall = AreaStore::instance().insertArea(room, QStringLiteral("Hall"));
        devices.clear();
        for (int i = 0; i < ips.size(); ++i) {
            if (manager->addDeviceRecord(ips[i], QStringLiteral("ups %1").arg(i + 1), QString::number(room),
                                         QStringLiteral("0108"), 1)
                != 0)
                return false;
            devices << Globa::getDevByIp(ips[i])->id;
        }
        tree = std::make_unique<areaManageWidget>();
        QObject::connect(tree.get(), &areaManageWidget::updateDevPos, manager.get(),
                         qOverload<int, int, int>(&DeviceManager::DragDev));
        tree->UpdateTree(-1, 3);
        return room > 0 && hall > 0;
    }

    void reset()
    {
        tree.reset();
        manager.reset();
        Globa::clearDevs();
    }
};

} // namespace vtest
