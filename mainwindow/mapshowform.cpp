/*
 * Shows the map picture of one area with a movable icon for each area and device placed on it.
 * setAreaId() must come before loadMap() and loadIcons(), which both read the id. loadMap() shows
 * a kept picture at once, or sizes the view from the file's header and waits for MapPictures to
 * finish decoding. A mouse press records the icon under it and may start a drag; the drop moves
 * the icon and reports its new place through updatePos. m_stored holds the wanted position of each
 * icon, apart from where it is drawn.
 */
#include "mainwindow/mapshowform.h"

#include "core/state/globa.h"
#include "core/state/inputlimit.h"
#include "mainwindow/mappictures.h"
#include "mainwindow/qcustlabel.h"

#include <QDataStream>
#include <QDebug>
#include <QDrag>
#include <QDragEnterEvent>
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
    // A decode asked for by an earlier call may still finish; with this cleared its signal is
    // ignored.
    m_waitingFor.clear();
    const auto area = Globa::getArea(areaId);
    const QString path = area ? area->map : QString();
    if (!path.isEmpty()) {
        MapPictures &pictures = MapPictures::instance();
        background = pictures.cached(path);
        if (background.isNull()) {
            // The view takes the picture's size from its header at once; the picture itself is decoded
            // off the GUI thread (the file may have changed since it was chosen: read within the bounds).
            QSize size;
            const QString reason = MapPictures::checkHeader(path, &size);
            if (reason.isEmpty()) {
                m_waitingFor = path;
                // loadMap() may run many times; without UniqueConnection each run would add one
                // more call of the slot per signal.
                connect(&pictures, &MapPictures::ready, this, &MapShowForm::pictureReady, Qt::UniqueConnection);
                connect(&pictures, &MapPictures::failed, this, &MapShowForm::pictureFailed, Qt::UniqueConnection);
                pictures.request(path);
                showPicture(size);
                return;
            }
            notShown(path, reason);
        }
    }
    showDecoded();
}

void MapShowForm::pictureReady(const QString &path)
{
    // The signals reach every connected view whatever the path, so a view takes only the one it
    // waits for.
    if (path != m_waitingFor)
        return;
    m_waitingFor.clear();
    // cached() compares the stamp again, so a file changed during decoding gives a null pixmap
    // here and the default picture is shown.
    background = MapPictures::instance().cached(path);
    if (background.isNull())
        notShown(path, QStringLiteral("changed while it was read"));
    showDecoded();
}

void MapShowForm::pictureFailed(const QString &path, const QString &reason)
{
    if (path != m_waitingFor)
        return;
    m_waitingFor.clear();
    notShown(path, reason);
    showDecoded();
}

void MapShowForm::notShown(const QString &path, const QString &reason) const
{
    // The path is the stored map text, which an imported file may have chosen: written as the import writes it.
    qWarning().noquote() << QStringLiteral("map picture %1 of area %2 not shown: %3")
                                .arg(InputLimit::escaped(path))
                                .arg(areaId)
                                .arg(InputLimit::escaped(reason));
}

void MapShowForm::showDecoded()
{
    if (background.isNull())
        background = QPixmap(QString::fromLatin1(DefaultPicture));
    showPicture(background.size());
}

void MapShowForm::showPicture(const QSize &size)
{
    setFixedSize(size);
    setAcceptDrops(true);

    QPalette pal = palette();
    for (int group = 0; group < QPalette::NColorGroups; ++group)
        pal.setBrush(QPalette::ColorGroup(group), QPalette::Window, QBrush(Qt::transparent));
    // Until its picture is decoded the map shows the plain window colour.
    const QBrush brush = background.isNull() ? QPalette().brush(QPalette::Window) : QBrush(background);
    for (int group = 0; group < QPalette::NColorGroups; ++group)
        pal.setBrush(QPalette::ColorGroup(group), backgroundRole(), brush);
    setPalette(pal);
    setAutoFillBackground(true);
    // A new size can bring a stored position inside the map or leave it outside, so the icons are
    // placed again.
    for (QCustLabel *label : qAsConst(labels))
        placeIcon(label);
}

// On a map of 800 x 600 an icon stored at (900, 100) is drawn at (10, 10). m_stored keeps (900,
// 100), so a wider picture loaded later puts it back there.
void MapShowForm::placeIcon(QCustLabel *label)
{
    const QPoint stored = m_stored.value(label);
    if (stored.x() >= width() || stored.y() >= height())
        label->move(10, 10);
    else
        label->move(stored);
}

QCustLabel *MapShowForm::addIcon(int x, int y)
{
    auto *label = new QCustLabel(this);
    // Stored first, because placeIcon() reads the position from m_stored.
    m_stored.insert(label, QPoint(x, y));
    placeIcon(label);
    labels.append(label);
    return label;
}

void MapShowForm::loadIcons(const QList<std::shared_ptr<AreaRecord>> &areas,
                            const QList<std::shared_ptr<_UPS>> &devices)
{
    for (const auto &area : areas) {
        QCustLabel *label = addIcon(area->px, area->py);
        label->setLook(QCustLabel::areaPicture(area->abnormal), QString());
        label->text = label->name = label->ip = InputLimit::shownName(area->name);
        label->type = QStringLiteral("Area");
        label->id = area->id;
        label->fitHeightToText();
    }
    if (areaId == 1)
        return;
    for (const auto &dev : devices) {
        QCustLabel *label = addIcon(dev->px, dev->py);
        const int comm = dev->upsCommOk, abnormal = dev->abnormal;
        // A pair not listed here, such as comm 1 with abnormal 2, leaves the label with the look
        // it was built with.
        if (comm == 1 && abnormal == 0)
            label->setLook(QCustLabel::devicePicture(0), QString());
        else if (comm == 1 && abnormal == 1)
            label->setLook(QCustLabel::devicePicture(1), QString());
        else if (comm == 0)
            label->setLook(QCustLabel::devicePicture(2), QString());
        label->text = label->name = InputLimit::shownName(dev->name.get());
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
        // The id counts only together with the type, so area 5 and device 5 stay apart.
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

    // Ignored only after the icon is recorded, so the event passes on to the parent widget with
    // the pressed fields already set.
    if (event->button() == Qt::RightButton) {
        event->ignore();
        return;
    }
    // A user of power 1 or below cannot move icons, but the icon is recorded, so a double click
    // still opens it.
    if (Globa::curUserPower <= 1)
        return;

    // A press at (130, 95) on an icon at (120, 80) gives (10, 15). dropEvent() subtracts it again,
    // which keeps the icon from jumping its corner to the cursor.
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
    // exec() returns only when the drag is over, so dropEvent() runs inside this call and finds
    // dragging true.
    drag->exec(Qt::MoveAction);
    dragging = false;
}

// The item opened is the one the preceding press recorded; the position is only checked for being
// on an icon.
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
    // A drag of this format from elsewhere is accepted while it hovers, but dropEvent() ignores
    // it.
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
    // Unreadable data falls back to the picture taken at the press, with the icon's corner at the
    // cursor.
    if (in.status() != QDataStream::Ok) {
        picture = dragPixmap;
        hotSpot = QPoint(0, 0);
    }
    pressedLabel->setIcon(picture);
    // A drop at (300, 200) with the hot spot (10, 15) puts the icon at (290, 185).
    pressedLabel->move(event->pos() - hotSpot);
    // Without this the next showPicture() would put the icon back at its old place.
    m_stored.insert(pressedLabel, pressedLabel->pos());
    event->setDropAction(Qt::MoveAction);
    emit updatePos(pressedType, pressedId, pressedLabel->x(), pressedLabel->y());
    event->accept();
    pressed = false;
}
