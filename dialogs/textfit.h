#pragma once
// Keeping texts whole in forms laid out at fixed sizes, whatever the fonts of the machine.

#include <QComboBox>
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

// Lays out a row of buttons left to right: each at least as wide as its text needs and never narrower
// than the form made it, at its form position unless the one before it now reaches that far.
void widenButtonsToText(const QList<QPushButton *> &row);

// Widens a button whose text the form's width cannot hold by what the text lacks, half on each side, so
// a translated text shows whole where the form placed the button. Call after its font and text are set.
void widenButtonForText(QPushButton *button);

// Column titles wider than their section wrap onto a second line, left aligned and vertically centred;
// the header is made two lines tall. For tables whose column widths are given.
void wrapHeaderTitles(QHeaderView *header);
