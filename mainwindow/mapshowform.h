#pragma once
// The map of an area: its picture with an icon for every sub-area and device at its stored place;
// users who may write drag the icons to new places.

#include "core/records/arearecord.h"
#include "core/records/ups.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <memory>

class QCustLabel;

class MapShowForm : public QWidget
{
    Q_OBJECT
public:
    static constexpr const char *MimeType = "application/x-dnditemdata";
    static constexpr const char *DefaultPicture = ":/areaModule/image/default.png";

    explicit MapShowForm(QWidget *parent = nullptr);
    ~MapShowForm() override;

    void setAreaId(int id);
    void loadIcons(const QList<std::shared_ptr<AreaRecord>> &areas, const QList<std::shared_ptr<_UPS>> &devices);
    const QList<QCustLabel *> &iconLabels() const { return labels; }
    const QPixmap &backgroundPicture() const { return background; }

signals:
    void updatePos(QString type, int id, int x, int y);
    void doubleClickArea(int areaId);
    void getDevInfor(int show);
    void changeDevDisplay();

public slots:
    void loadMap();
    void refreshIcon(QString type, int id, int state);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QCustLabel *addIcon(int x, int y);

    int areaId = 0;
    QPixmap background;
    QList<QCustLabel *> labels;
    bool pressed = false;
    QPointer<QCustLabel> pressedLabel;
    QPixmap dragPixmap;
    QString pressedText, pressedType, pressedIp, pressedName;
    int pressedId = 0;
    bool dragging = false; // a drag this view started is running
};
