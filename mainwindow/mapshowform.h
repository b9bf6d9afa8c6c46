#pragma once
// The map of an area: its picture with an icon for every sub-area and device at its stored place;
// users who may write drag the icons to new places.

#include "core/records/arearecord.h"
#include "core/records/ups.h"

#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPoint>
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
    // The picture is being decoded: the view has its size and icons, not yet its picture.
    bool pictureLoading() const { return !m_waitingFor.isEmpty(); }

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

private slots:
    void pictureReady(const QString &path);
    void pictureFailed(const QString &path, const QString &reason);

private:
    QCustLabel *addIcon(int x, int y);
    void placeIcon(QCustLabel *label);
    void showPicture(const QSize &size);
    void showDecoded();
    void notShown(const QString &path, const QString &reason) const;

    int areaId = 0;
    QPixmap background;
    QList<QCustLabel *> labels;
    bool pressed = false;
    QPointer<QCustLabel> pressedLabel;
    QPixmap dragPixmap;
    QString pressedText, pressedType, pressedIp, pressedName;
    int pressedId = 0;
    bool dragging = false; // a drag this view started is running
    QHash<QCustLabel *, QPoint> m_stored; // each icon's stored place; shown at (10, 10) when off the picture
    QString m_waitingFor;                 // the picture file being decoded for this view
};
