#include "devices/devicelist/areastore.h"

#include "core/state/common.h"
#include "core/state/globa.h"
#include "core/state/mydatabase.h"

#include <QMultiMap>
#include <QMutexLocker>
#include <QStandardItemModel>

namespace {

// The first child area of pid named `name` (top-level areas have pid 0), or 0.
int childAreaId(int pid, const QString &name)
{
    for (const auto &area : Globa::getChildAreas(pid))
        if (area->name == name)
            return area->id;
    return 0;
}

} // namespace

AreaStore &AreaStore::instance()
{
    static AreaStore store;
    return store;
}

bool AreaStore::loadAreas(QList<std::shared_ptr<AreaRecord>> *ordered)
{
    QStandardItemModel model;
    int rows;
    {
        MyDatabase db(Globa::areaDevDbPath);
        rows = db.getTable(QStringLiteral("SELECT id,pid,name,map,px,py FROM Areas"), &model);
        db.close();
    }
    if (rows < 0)
        return false;
    QMultiMap<int, std::shared_ptr<AreaRecord>> byParent;
    for (int r = 0; r < rows; ++r) {
        auto area = std::make_shared<AreaRecord>();
        area->id = model.index(r, 0).data().toInt();
        area->pid = model.index(r, 1).data().toInt();
        area->name = model.index(r, 2).data().toString();
        area->map = model.index(r, 3).data().toString();
        area->px = model.index(r, 4).data().toInt();
        area->py = model.index(r, 5).data().toInt();
        byParent.insert(area->pid, area);
    }
    // Walk down from the top-level areas, children in row order; an id seen once is not taken again.
    QMap<int, std::shared_ptr<AreaRecord>> areas;
    QList<std::shared_ptr<AreaRecord>> walk;
    QList<int> pending{0};
    while (!pending.isEmpty()) {
        const auto children = byParent.values(pending.takeFirst());
        for (auto it = children.crbegin(); it != children.crend(); ++it) {
            const auto &area = *it;
            if (areas.contains(area->id))
                continue;
            areas.insert(area->id, area);
            walk.append(area);
            pending.append(area->id);
        }
    }
    Globa::areas().replace(areas);
    if (ordered)
        *ordered = walk;
    return true;
}

QString AreaStore::addArea(const QString &fullName)
{
    const QStringList parts = fullName.split(AREA_PATH_SEPARATOR);
    if (fullName.isEmpty() || parts.size() < 2)
        return QString();
    int pid = 0;
    for (int i = 0; i + 1 < parts.size(); ++i) {
        pid = childAreaId(pid, parts.at(i));
        if (!pid)
            return QString();
    }
    const QString name = parts.last();

    QMutexLocker lock(&insertMutex);
    if (const int existing = childAreaId(pid, name))
        return QString::number(existing);
    qint64 newId = -1;
    {
        MyDatabase db(Globa::areaDevDbPath);
        if (db.exeInsert(QStringLiteral("INSERT INTO Areas(id,name,pid,px,py) VALUES (null,?,?,0,0)"), {name, pid},
                         newId) < 0)
            return QString();
        db.close();
    }
    auto area = std::make_shared<AreaRecord>();
    area->id = static_cast<int>(newId);
    area->pid = pid;
    area->name = name;
    Globa::addArea(area);
    lock.unlock();

    emit areaAdded(area->id, pid, name);
    return QString::number(area->id);
}
