#pragma once
// Keeping texts whole in forms laid out at fixed sizes, whatever the fonts of the machine.

#include <QComboBox>
#include <QLineEdit>
#include <QList>

class QHeaderView;
class QPushButton;

// A combo box that shows its current text elided at the right when the form cannot give it the room,
// with the whole text as its tool tip. Forms promote their combo boxes to it.
class ElidingComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit ElidingComboBox(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A line edit that only shows a text (disabled or read-only): a text wider than the field shows its
// beginning, elided at the right, with the whole text as its tool tip. Editable, it is a plain line edit.
class ElidingLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit ElidingLineEdit(QWidget *parent = nullptr);

    // What the field shows of its text: the whole of it, or its beginning elided.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool showsOnly() const { return !isEnabled() || isReadOnly(); }
    // Where QLineEdit draws its text.
    QRect textRoom() const;
    void updateToolTip();
};

// Lays out a row of buttons left to right: each at least as wide as its text needs and never narrower
// than the form made it, at its form position unless the one before it now reaches that far.
void widenButtonsToText(const QList<QPushButton *> &row);

// Widens a button whose text the form's width cannot hold by what the text lacks, half on each side (and
// heightens one whose text's ink is taller than its room, as Chinese at a large size is), so a translated
// text shows whole where the form placed the button. Call after its font and text are set.
void widenButtonForText(QPushButton *button);

// Column titles wider than their section wrap onto a second line, left aligned and vertically centred;
// the header is made two lines tall. For tables whose column widths are given.
void wrapHeaderTitles(QHeaderView *header);
