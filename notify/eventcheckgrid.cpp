/*
 * Turns a recipient's codes text into ticked check boxes and back, relying on a box's position in
 * m_boxes being its code in both directions.
 */
#include "notify/eventcheckgrid.h"

#include "notify/recipientcodes.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QWidget>

void EventCheckGrid::build(QWidget *host, const QStringList &names)
{
    auto *grid = new QGridLayout(host);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setVerticalSpacing(2);
    for (int i = 0; i < names.size(); ++i) {
        auto *box = new QCheckBox(names.at(i), host);
        box->setObjectName(QStringLiteral("event_%1").arg(i));
        // Columns fill from the top: box 17 lands in row 2 of column 1.
        grid->addWidget(box, i % kRows, i / kRows);
        m_boxes.append(box);
    }
}

void EventCheckGrid::setAll(bool ticked)
{
    for (QCheckBox *box : qAsConst(m_boxes))
        box->setChecked(ticked);
}

void EventCheckGrid::setCodes(const QString &codes)
{
    setAll(false);
    for (const int code : recipientCodes(codes)) {
        // recipientCodes yields no negative numbers, so only the upper end needs a check.
        if (code < m_boxes.size())
            m_boxes.at(code)->setChecked(true);
    }
}

QString EventCheckGrid::codes() const
{
    QStringList ticked;
    for (int i = 0; i < m_boxes.size(); ++i) {
        if (m_boxes.at(i)->isChecked())
            ticked << QString::number(i);
    }
    return ticked.join(QLatin1Char('/'));
}
