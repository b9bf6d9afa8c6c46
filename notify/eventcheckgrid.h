#pragma once
// The grid of event check boxes that the recipient dialogs share: one box per alarm name, box i in
// row i mod 15 and column i div 15, so the position of a box is the event code it stands for.

#include <QList>
#include <QString>
#include <QStringList>

class QCheckBox;
class QWidget;

class EventCheckGrid
{
public:
    static constexpr int kRows = 15;

    // Lays out one box per name on `host` (which gets the grid layout).
    void build(QWidget *host, const QStringList &names);
    const QList<QCheckBox *> &boxes() const { return m_boxes; }

    void setAll(bool ticked);
    // Ticks exactly the boxes of a codes text; codes without a box are ignored.
    void setCodes(const QString &codes);
    // Positions of the ticked boxes, ascending, joined by "/"; empty when none is ticked.
    QString codes() const;

private:
    QList<QCheckBox *> m_boxes;
};
