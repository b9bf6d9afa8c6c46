/*
 * Builds one label per record, changes its look in place when a state arrives, and turns a double
 * click into a signal for the owner. Labels are found again by type and id together, both set
 * while loading. loadIcons expects an empty form, since it starts at the first cell and removes
 * nothing.
 */
#include "mainwindow/iconshowform.h"

#include "core/state/inputlimit.h"
#include "mainwindow/qcustlabel.h"

#include "ui_iconshowform.h"

#include <QGridLayout>
#include <QMouseEvent>

iconShowForm::iconShowForm(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::iconShowForm)
{
    ui->setupUi(this);
    grid = new QGridLayout;
    grid->setSpacing(30);
    grid->setContentsMargins(20, 20, 20, 20);
    grid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    setLayout(grid);
}

iconShowForm::~iconShowForm()
{
    // Deleting a label also takes it out of its parent and the grid, so neither deletes it a
    // second time.
    qDeleteAll(labels);
    labels.clear();
    delete grid;
    delete ui;
}

void iconShowForm::loadIcons(const QList<std::shared_ptr<AreaRecord>> &areas,
                             const QList<std::shared_ptr<_UPS>> &devices)
{
    int row = 0, column = 0;
    const int total = areas.size() + devices.size();
    // One index runs over both lists: with 3 areas and 9 devices, i = 3 is device 0, and i = 10
    // opens the second row at column 0.
    for (int i = 0; i < total; ++i) {
        auto *label = new QCustLabel(this);
        if (i < areas.size()) {
            const AreaRecord &area = *areas.at(i);
            const bool abnormal = area.abnormal == 1;
            label->setLook(QCustLabel::areaPicture(abnormal), QCustLabel::styleFor(abnormal));
            label->text = InputLimit::shownName(area.name);
            label->id = area.id;
            label->type = QStringLiteral("Area");
            label->fitHeightToText();
        } else {
            const _UPS &dev = *devices.at(i - areas.size());
            // Picture 2 stands for every device without a usable reading. It gets the abnormal
            // style only when upsCommOk is 0; another value, or an abnormal outside 0 and 1,
            // leaves it unstyled.
            const int comm = dev.upsCommOk, abnormal = dev.abnormal;
            if (comm == 1 && (abnormal == 0 || abnormal == 1))
                label->setLook(QCustLabel::devicePicture(abnormal), QCustLabel::styleFor(abnormal == 1));
            else if (comm == 0)
                label->setLook(QCustLabel::devicePicture(2), QCustLabel::styleFor(true));
            else
                label->setLook(QCustLabel::devicePicture(2), QString());
            label->type = QStringLiteral("Dev");
            label->name = InputLimit::shownName(dev.name.get());
            label->ip = dev.ip.get();
            label->id = dev.id;
            label->fitHeightToText();
            label->changeDisplayMode();
            connect(this, &iconShowForm::changeDevDisplay, label, &QCustLabel::changeDisplayMode);
        }
        grid->addWidget(label, row, column);
        labels.append(label);
        if (++column == 10) {
            column = 0;
            ++row;
        }
    }
}

void iconShowForm::refreshIcon(QString type, int id, int state)
{
    const bool dev = type == QLatin1String("Dev");
    if (!dev && type != QLatin1String("Area"))
        return;
    const QString picture = dev ? QCustLabel::devicePicture(state) : QCustLabel::areaPicture(state);
    const QString style = QCustLabel::styleFor(state != 0);
    for (QCustLabel *label : qAsConst(labels)) {
        // The type is compared as well, so a state for area 5 cannot change the icon of device 5.
        if (label->id != id || label->type != type)
            continue;
        label->setLook(picture, style);
        label->update();
    }
}

void iconShowForm::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A click between the icons finds no label, and the cast passes the null on.
    auto *label = qobject_cast<QCustLabel *>(childAt(event->localPos().toPoint()));
    if (!label)
        return;
    switch (QCustLabel::openItem(label->type, label->id)) {
    case QCustLabel::Opened::Device: emit getDevInfor(0); break;
    case QCustLabel::Opened::Area: emit doubleClickArea(label->id); break;
    case QCustLabel::Opened::Nothing: break;
    }
}
