#include "dialogs/textfit.h"

#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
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

void widenButtonForText(QPushButton *button)
{
    button->ensurePolished();
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const int room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
    const int needed = button->fontMetrics().horizontalAdvance(QString(button->text()).remove(QLatin1Char('&')));
    if (needed <= room)
        return;
    const int extra = needed - room + 4; // a little air beside the text
    button->setGeometry(button->geometry().adjusted(-extra / 2, 0, extra - extra / 2, 0));
}

void wrapHeaderTitles(QHeaderView *header)
{
    header->setDefaultAlignment(Qt::Alignment(int(Qt::AlignLeft | Qt::AlignVCenter) | Qt::TextWordWrap));
    // The header's own size hint counts one line whatever the alignment says.
    const int twoLines
        = header->fontMetrics().boundingRect(QRect(0, 0, 1000, 1000), 0, QStringLiteral("A\nA")).height();
    header->setMinimumHeight(twoLines + 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 4);
}
