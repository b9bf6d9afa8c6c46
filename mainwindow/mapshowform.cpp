#include "mainwindow/mapshowform.h"

#include "core/state/globa.h"
#include "mainwindow/mapsettingdlg.h"
#include "mainwindow/qcustlabel.h"

#include <QDataStream>
#include <QDebug>
#include <QDrag>
#include <QDragEnterEvent>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>

MapShowForm::MapShowForm(QWidget *parent) : QWidget(parent)
{
    setStyleSheet(QStringLiteral("background-color:none;"));
}

MapShowForm::~MapShowForm()
{
    qDeleteAll(labels);
    labels.clear();
}

void MapShowForm::setAreaId(int id)
{
    areaId = id;
}

void MapShowForm::loadMap()
{
    background = QPixmap();
    const auto area = Globa::getArea(areaId);
    if (area && !area->map.isEmpty()) {
        // The file may have changed since it was chosen: read it within the dialog's bounds.
        QString reason;
        const QByteArray data = mapSettingDlg::readPicture(area->map, &reason);
        if (!data.isEmpty())
            background = QPixmap::fromImage(QImage::fromData(data));
        if (background.isNull())
            qWarning().noquote() << QStringLiteral("map picture %1 of area %2 not shown: %3")
                                        .arg(area->map)
                                        .arg(areaId)
                                        .arg(reason.isEmpty() ? QStringLiteral("does not decode") : reason);
    }
    if (background.isNull())
        background = QPixmap(QString::fromLatin1(DefaultPicture));

    setFixedHeight(background.height());
    setFixedWidth(background.width());
    setAcceptDrops(true);

    QPalette pal = palette();
    for (int group = 0; group < QPalette::NColorGroups; ++group)
        pal.setBrush(QPalette::ColorGroup(group), QPalette::Window, QBrush(Qt::transparent));
    for (int group = 0; group < QPalette::NColorGroups; ++group)
        pal.setBrush(QPalette::ColorGroup(group), backgroundRole(), QBrush(background));
    setPalette(pal);
    setAutoFillBackground(true);
}

QCustLabel *MapShowForm::addIcon(int x, int y)
{
    auto *label = new QCustLabel(this);
    if (x >= width() || y >= height())
        label->move(10, 10);
    else
        label->move(x, y);
    labels.append(label);
    return label;
}

void MapShowForm::loadIcons(const QList<std::shared_ptr<AreaRecord>> &areas,
                            const QList<std::shared_ptr<_UPS>> &devices)
{
    for (const auto &area : areas) {
        QCustLabel *label = addIcon(area->px, area->py);
        label->setLook(QCustLabel::areaPicture(area->abnormal), QString());
        label->text = label->name = label->ip = area->name;
        label->type = QStringLiteral("Area");
        label->id = area->id;
        label->fitHeightToText();
    }
    if (areaId == 1)
        return;
    for (const auto &dev : devices) {
        QCustLabel *label = addIcon(dev->px, dev->py);
        const int comm = dev->upsCommOk, abnormal = dev->abnormal;
        if (comm == 1 && abnormal == 0)
            label->setLook(QCustLabel::devicePicture(0), QString());
        else if (comm == 1 && abnormal == 1)
            label->setLook(QCustLabel::devicePicture(1), QString());
        else if (comm == 0)
            label->setLook(QCustLabel::devicePicture(2), QString());
        label->text = label->name = dev->name.get();
        label->ip = dev->ip.get();
        label->type = QStringLiteral("Dev");
        label->id = dev->id;
        label->fitHeightToText();
        label->changeDisplayMode();
        connect(this, &MapShowForm::changeDevDisplay, label, &QCustLabel::changeDisplayMode);
    }
}

void MapShowForm::refreshIcon(QString type, int id, int state)
{
    if (labels.isEmpty())
        return;
    const bool dev = type == QLatin1String("Dev");
    if (!dev && type != QLatin1String("Area"))
        return;
    const QString picture = dev ? QCustLabel::devicePicture(state) : QCustLabel::areaPicture(state);
    for (QCustLabel *label : qAsConst(labels)) {
        if (label->id != id || label->type != type)
            continue;
        label->setLook(picture, QString());
        label->update();
    }
}

void MapShowForm::mousePressEvent(QMouseEvent *event)
{
    auto *label = qobject_cast<QCustLabel *>(childAt(event->localPos().toPoint()));
    if (!label) {
        pressed = false;
        return;
    }
    pressedText = label->text;
    pressedName = label->name;
    pressedIp = label->ip;
    pressedType = label->type;
    pressedId = label->id;
    dragPixmap = label->icon;
    pressedLabel = label;
    pressed = true;

    if (event->button() == Qt::RightButton) {
        event->ignore();
        return;
    }
    if (Globa::curUserPower <= 1)
        return;

    const QPoint hotSpot = event->localPos().toPoint() - label->pos();
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out << dragPixmap << hotSpot;
    auto *mime = new QMimeData;
    mime->setData(QString::fromLatin1(MimeType), data);
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setPixmap(dragPixmap);
    drag->setHotSpot(hotSpot);
    dragging = true;
    drag->exec(Qt::MoveAction);
    dragging = false;
}

void MapShowForm::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!qobject_cast<QCustLabel *>(childAt(event->localPos().toPoint())))
        return;
    switch (QCustLabel::openItem(pressedType, pressedId)) {
    case QCustLabel::Opened::Device: emit getDevInfor(0); break;
    case QCustLabel::Opened::Area: emit doubleClickArea(pressedId); break;
    case QCustLabel::Opened::Nothing: break;
    }
}

void MapShowForm::dragEnterEvent(QDragEnterEvent *event)
{
    dragMoveEvent(event);
}

void MapShowForm::dragMoveEvent(QDragMoveEvent *event)
{
    if (!event->mimeData()->hasFormat(QString::fromLatin1(MimeType))) {
        event->ignore();
        return;
    }
    if (event->source() == this) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->acceptProposedAction();
    }
}

void MapShowForm::dropEvent(QDropEvent *event)
{
    const bool ours = event->source() == this && dragging && pressed && pressedLabel;
    if (!event->mimeData()->hasFormat(QString::fromLatin1(MimeType)) || !ours) {
        // Only a drag this view started with an icon in hand moves anything.
        event->ignore();
        pressed = false;
        return;
    }
    QPixmap picture = dragPixmap;
    QPoint hotSpot(0, 0);
    QDataStream in(event->mimeData()->data(QString::fromLatin1(MimeType)));
    in >> picture >> hotSpot;
    if (in.status() != QDataStream::Ok) {
        picture = dragPixmap;
        hotSpot = QPoint(0, 0);
    }
    pressedLabel->setIcon(picture);
    pressedLabel->move(event->pos() - hotSpot);
    event->setDropAction(Qt::MoveAction);
    emit updatePos(pressedType, pressedId, pressedLabel->x(), pressedLabel->y());
    event->accept();
    pressed = false;
}
