/*
 * Paints one icon as a half-size picture with a wrapped caption below it, and sets Globa's
 * selection when an icon is opened. The caption is drawn by paintEvent from the member text, not
 * by QLabel, so the widget's height has to be fitted by fitHeightToText whenever that text
 * changes. changeDisplayMode does both when the system setting switches captions between ip and
 * name.
 */
#include "mainwindow/qcustlabel.h"

#include "core/state/globa.h"

#include <QHash>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <cmath>

namespace {

// The caption starts here in paintEvent, and fitHeightToText adds the same amount to the measured
// height, so both must use one value.
constexpr int kCaptionTop = 40;
constexpr int kCaptionWidth = 50;

// Captions break between words; only a word wider than the icon is broken inside.
QTextOption captionOption()
{
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// The height the caption takes when drawn, line by line as QPainter places them.
int drawnCaptionHeight(const QFont &font, const QString &text)
{
    QTextLayout layout(text, font);
    layout.setTextOption(captionOption());
    const qreal leading = QFontMetricsF(font).leading();
    qreal height = -leading;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(kCaptionWidth);
        height = std::ceil(height + leading) + line.height();
    }
    layout.endLayout();
    return int(std::ceil(qMax<qreal>(0, height)));
}

} // namespace

QCustLabel::QCustLabel(QWidget *parent) : QLabel(parent)
{
    setStyleSheet(QStringLiteral("background:transparent"));
    setFixedWidth(50);
    setFixedHeight(40);
    setAttribute(Qt::WA_DeleteOnClose);
}

void QCustLabel::setIcon(const QPixmap &picture)
{
    icon = picture;
    // With the path forgotten, the next setLook loads its picture instead of taking this one for
    // it.
    m_picturePath.clear();
}

void QCustLabel::setLook(const QString &picturePath, const QString &style)
{
    if (picturePath != m_picturePath || icon.isNull()) {
        icon = QPixmap(picturePath);
        m_picturePath = picturePath;
    }
    // An empty style keeps the present one; setting a style sheet makes Qt restyle the widget, so
    // an equal one is skipped.
    if (!style.isEmpty() && styleSheet() != style)
        setStyleSheet(style);
}

QString QCustLabel::areaPicture(int state)
{
    return state == 1 ? QStringLiteral(":/areaModule/image/areaError.png")
                      : QStringLiteral(":/areaModule/image/area.png");
}

QString QCustLabel::devicePicture(int state)
{
    switch (state) {
    case 0: return QStringLiteral(":/areaModule/image/ok.png");
    case 1: return QStringLiteral(":/areaModule/image/alarm.png");
    default: return QStringLiteral(":/areaModule/image/error.png");
    }
}

QString QCustLabel::styleFor(bool alarm)
{
    return alarm ? QStringLiteral("color:rgb(215, 23, 7)") : QStringLiteral("color:black");
}

void QCustLabel::fitHeightToText()
{
    // Views of a thousand icons measure many captions of the same shape: each caption once per font.
    static QHash<QString, int> measured;
    const QString key = font().key() + QLatin1Char('|') + text;
    auto found = measured.constFind(key);
    if (found == measured.constEnd()) {
        QString broken = text;
        // Captions over 8 characters get a line break after every 7: "Warehouse1" becomes
        // "Warehou" and "se1". The step is 8 because each inserted break takes a position itself.
        if (broken.size() > 8)
            for (int i = 7; i < broken.size(); i += 8)
                broken.insert(i, QLatin1Char('\n'));
        QLabel probe;
        probe.setFont(font());
        probe.setFixedWidth(50);
        probe.setWordWrap(true);
        probe.setText(broken);
        probe.adjustSize();
        // A caption that wraps further when drawn (a long word, a wide font) still shows whole.
        if (measured.size() > 20000)
            measured.clear();
        // The larger of the two measurements wins: a probe of 30 and a drawn height of 32 give 32
        // + 40 = 72.
        found = measured.insert(key, qMax(probe.height(), drawnCaptionHeight(font(), text)) + kCaptionTop);
    }
    setFixedHeight(*found);
}

void QCustLabel::changeDisplayMode()
{
    QString chosen;
    if (Globa::sysParam.sys1 == 0)
        chosen = ip;
    else if (Globa::sysParam.sys1 == 1)
        chosen = name;
    else
        return;
    if (chosen == text)
        return;
    text = chosen;
    // Clears QLabel's own content, not the member text, so that the base class draws no second
    // caption.
    clear();
    fitHeightToText();
    update();
}

void QCustLabel::refreshIcon(QString, int, int)
{
}

QCustLabel::Opened QCustLabel::openItem(const QString &type, int id)
{
    if (type == QLatin1String("Dev")) {
        if (Globa::getDev(id))
            Globa::curDevId = id;
        return Opened::Device;
    }
    if (type == QLatin1String("Area")) {
        const auto area = Globa::getArea(id);
        if (!area)
            return Opened::Nothing;
        // Opening an area deselects the device, so Globa never holds this area together with a
        // device selected earlier.
        Globa::curDevId = -1;
        Globa::curDevName.clear();
        Globa::curAreaId = area->id;
        Globa::curAreaName = area->name;
        return Opened::Area;
    }
    return Opened::Nothing;
}

void QCustLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    QPainter painter(this);
    if (!icon.isNull())
        painter.drawPixmap(QRect(10, 0, icon.width() / 2, icon.height() / 2), icon);
    // The caption's colour comes from the palette, which follows the colour in the style sheet
    // given to setLook.
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(QRectF(0, kCaptionTop, kCaptionWidth, height() - kCaptionTop), text, captionOption());
}
