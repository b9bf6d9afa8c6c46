/*
 * Moves areas and devices about the tree by drag and drop, and answers tooltip requests with a
 * device count. Decisions rest on the item texts: column 0 is the name, column 1 the kind and
 * column 2 the id. A drop passes its checks, moves the item in the tree and only then emits
 * dragChanged with the ids. Tooltip events of the widget and of its viewport both end in
 * showItemToolTip.
 */
#include "mainwindow/mytreewidget.h"

#include "core/state/globa.h"

#include <QDropEvent>
#include <QHelpEvent>
#include <QToolTip>

namespace {

const QString kArea = QStringLiteral("Area");
const QString kDev = QStringLiteral("Dev");

// The walk starts at item itself, so an item counts as its own ancestor; this is how dropEvent
// also refuses an area dropped onto itself.
bool isAncestor(const QTreeWidgetItem *ancestor, const QTreeWidgetItem *item)
{
    for (const QTreeWidgetItem *p = item; p; p = p->parent())
        if (p == ancestor)
            return true;
    return false;
}

// item must have a parent and target must not lie inside item's subtree. takeChild hands the item
// over with its children still attached, and addChild puts it last below target.
void moveBelow(QTreeWidgetItem *item, QTreeWidgetItem *target)
{
    QTreeWidgetItem *parent = item->parent();
    target->addChild(parent->takeChild(parent->indexOfChild(item)));
}

} // namespace

MyTreeWidget::MyTreeWidget(QWidget *parent)
    : QTreeWidget(parent)
{
}

void MyTreeWidget::dropEvent(QDropEvent *event)
{
    if (event->isAccepted())
        return;
    // The base class's drop is not run, so its end-of-drag clean-up is done here.
    struct EndDrag {
        MyTreeWidget *view;
        ~EndDrag()
        {
            view->stopAutoScroll();
            view->setState(NoState);
            view->viewport()->update();
        }
    } endDrag{this};
    // Authority is checked at the drop, so a login change during a drag counts.
    if (Globa::curUserPower < 2) {
        event->ignore();
        return;
    }
    QTreeWidgetItem *current = currentItem();
    QTreeWidgetItem *target = itemAt(event->pos());
    // A top-level item cannot be moved, and a drop on the present parent would change nothing.
    if (!current || !target || !current->parent() || target == current->parent())
        return;
    const QString kind = current->text(1);
    if (target->text(1) != kArea)
        return;
    if (kind == kArea) {
        // An area dropped below itself would become its own ancestor.
        if (isAncestor(current, target))
            return;
        // An area is refused where a sub-area of exactly the same name exists; devices skip this
        // check.
        for (int i = 0; i < target->childCount(); ++i) {
            const QTreeWidgetItem *child = target->child(i);
            if (child->text(1) == kArea && child->text(0) == current->text(0))
                return;
        }
    } else if (kind != kDev) {
        return;
    }
    moveBelow(current, target);
    emit dragChanged(current->text(2), target->text(2), kind);
}

QString MyTreeWidget::makeToolTip(int areaId)
{
    const QMap<int, std::shared_ptr<_UPS>> devices = Globa::devices().snapshot();
    int total = 0;
    int abnormal = 0;
    for (const auto &rec : devices) {
        if (rec->aid != areaId)
            continue;
        ++total;
        // A device with both conditions counts once: three devices, one with upsCommOk 0 and one
        // with abnormal 1, give 3 and 2.
        if (rec->upsCommOk == 0 || rec->abnormal == 1)
            ++abnormal;
    }
    return tr("Contain") + QStringLiteral(" %1 ").arg(total) + tr("device") + QStringLiteral(", %1 ").arg(abnormal)
        + tr("unit in abnormal condition");
}

bool MyTreeWidget::showItemToolTip(QHelpEvent *event, const QPoint &pos)
{
    const QTreeWidgetItem *item = itemAt(pos);
    if (!item)
        return true;
    if (item->text(1) != kArea) {
        // An empty text hides a tooltip still showing for an area.
        QToolTip::showText(event->globalPos(), QString());
        event->ignore();
        return false;
    }
    QToolTip::showText(event->globalPos(), makeToolTip(item->text(2).toInt()), viewport());
    return true;
}

bool MyTreeWidget::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        return showItemToolTip(help, viewport()->mapFrom(this, help->pos()));
    }
    return QTreeWidget::event(event);
}

bool MyTreeWidget::viewportEvent(QEvent *event)
{
    // Tooltip events go to the viewport, whose coordinates itemAt takes.
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        return showItemToolTip(help, help->pos());
    }
    return QTreeWidget::viewportEvent(event);
}
