#include "dialogs/textfit.h"

#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include <algorithm>

ElidingComboBox::ElidingComboBox(QWidget *parent)
    : QComboBox(parent)
{
    connect(this, &QComboBox::currentTextChanged, this, [this](const QString &text) { setToolTip(text); });
}

void ElidingComboBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (!isEditable()) {
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
        option.currentText = fontMetrics().elidedText(option.currentText, Qt::ElideRight, field.width() - 2);
    }
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

void widenButtonsToText(const QList<QPushButton *> &row)
{
    const int minGap = 4;
    int previousRight = -1;
    for (QPushButton *button : row) {
        const QRect form = button->geometry();
        const int width = std::max(form.width(), button->sizeHint().width());
        const int x = previousRight < 0 ? form.x() : std::max(form.x(), previousRight + 1 + minGap);
        button->setGeometry(x, form.y(), width, form.height());
        previousRight = x + width - 1;
    }
}
