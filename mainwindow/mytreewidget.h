#pragma once
// The area tree's control: drops move an area below another area or a device into an area, for users
// with write authority; an area's tooltip counts its devices.

#include <QString>
#include <QTreeWidget>

class QHelpEvent;

class MyTreeWidget : public QTreeWidget
{
    Q_OBJECT
public:
    explicit MyTreeWidget(QWidget *parent = nullptr);

    static QString makeToolTip(int areaId);

signals:
    // (moved item's id, new parent's id, "Area" or "Dev")
    void dragChanged(QString id, QString newParentId, QString kind);

protected:
    void dropEvent(QDropEvent *event) override;
    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    // The tooltip of the item at pos (viewport coordinates).
    bool showItemToolTip(QHelpEvent *event, const QPoint &pos);
};
