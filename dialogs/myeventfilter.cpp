/*
 * Keeps the watched widgets from opening a context menu by returning true before they see the
 * event.
 */
#include "dialogs/myeventfilter.h"

#include <QEvent>

MyEventFilter::MyEventFilter(QObject *parent) : QObject(parent) {}

bool MyEventFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ContextMenu) {
        // Left ignored, the event may still be offered to the parent widget.
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
