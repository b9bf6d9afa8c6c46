/*
 * Measures text with the font and style in force and adapts widgets to it. Two widget classes
 * shorten what they paint while text() keeps the full string, and free functions enlarge buttons
 * or a table header. The elided painting is recomputed on each paint, whereas the functions work
 * once on the current geometry, so they have to run after the form is set up.
 */
#include "dialogs/textfit.h"

#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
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
    // An editable combo box shows its text through its own line edit, so only the label of a
    // non-editable one is shortened. A field 100 px wide elides to 98 px.
    if (!isEditable()) {
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
        option.currentText = fontMetrics().elidedText(option.currentText, Qt::ElideRight, field.width() - 2);
    }
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

ElidingLineEdit::ElidingLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, &ElidingLineEdit::updateToolTip);
}

// Painting, eliding and the tool tip all measure against this rectangle, so they agree on when a
// text is too wide.
QRect ElidingLineEdit::textRoom() const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    // QLineEdit keeps 2 px beside and 1 px above and below its text inside the style's contents.
    return style()
        ->subElementRect(QStyle::SE_LineEditContents, &option, this)
        .marginsRemoved(textMargins())
        .adjusted(2, 1, -2, -1);
}

void ElidingLineEdit::updateToolTip()
{
    // The tip is cleared again once the text fits. It depends on width alone, so an editable field
    // whose text is too long has one too.
    setToolTip(fontMetrics().horizontalAdvance(text()) > textRoom().width() ? text() : QString());
}

void ElidingLineEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    updateToolTip();
}

QString ElidingLineEdit::shownText() const
{
    if (!showsOnly())
        return text();
    return fontMetrics().elidedText(text(), Qt::ElideRight, textRoom().width());
}

void ElidingLineEdit::paintEvent(QPaintEvent *event)
{
    const QString shown = shownText();
    // Elision returns a fitting text unchanged, so the base class still paints everything that
    // needs no shortening. The painting below draws just the frame and the text, without cursor or
    // selection.
    if (shown == text()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(textRoom(), int(Qt::AlignLeft | Qt::AlignVCenter), shown);
}

void widenButtonsToText(const QList<QPushButton *> &row)
{
    const int minGap = 4;
    // A negative value means that no button has been placed yet, so the first one keeps its form
    // position.
    int previousRight = -1;
    for (QPushButton *button : row) {
        const QRect form = button->geometry();
        const int width = std::max(form.width(), button->sizeHint().width());
        // With buttons at x 10 and 90, a first one that needs 100 px ends at 109, and the second
        // moves from 90 to 114. Where the gap is already wide enough, the form position wins.
        const int x = previousRight < 0 ? form.x() : std::max(form.x(), previousRight + 1 + minGap);
        button->setGeometry(x, form.y(), width, form.height());
        previousRight = x + width - 1;
    }
}

void widenButtonForText(QPushButton *button)
{
    // Applies the style's font and palette first; measuring before that could use the wrong font.
    button->ensurePolished();
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    // The ampersand marks a shortcut letter and takes no width when drawn.
    const QString text = QString(button->text()).remove(QLatin1Char('&'));
    const QFontMetrics fm = button->fontMetrics();
    // A little air beside a text that lacks width; height only as much as the ink of a tall script lacks.
    const int lacking = fm.horizontalAdvance(text) - room.width();
    const int wider = lacking > 0 ? lacking + 4 : 0;
    const int taller = std::max(0, fm.tightBoundingRect(text).height() - room.height());
    // The odd pixel goes to the right or bottom: a text of 90 px in a room of 81 lacks 9, so the
    // button grows by 13, 6 on the left and 7 on the right.
    button->setGeometry(
        button->geometry().adjusted(-wider / 2, -taller / 2, wider - wider / 2, taller - taller / 2));
}

void wrapHeaderTitles(QHeaderView *header)
{
    header->setDefaultAlignment(Qt::Alignment(int(Qt::AlignLeft | Qt::AlignVCenter) | Qt::TextWordWrap));
    // The header's own size hint counts one line whatever the alignment says.
    const int twoLines
        = header->fontMetrics().boundingRect(QRect(0, 0, 1000, 1000), 0, QStringLiteral("A\nA")).height();
    header->setMinimumHeight(twoLines + 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 4);
}
