/*
 * The owner fills the form once through loadIcons, then drives it by signals and refreshIcon;
 * double clicks travel back as doubleClickArea or getDevInfor.
 */
#pragma once
// The icon grid of an area: its sub-areas, then its devices, ten to a row.

#include "core/records/arearecord.h"
#include "core/records/ups.h"

#include <QList>
#include <QWidget>

#include <memory>

class QCustLabel;
class QGridLayout;

namespace Ui {
class iconShowForm;
}

class iconShowForm : public QWidget
{
    Q_OBJECT
public:
    explicit iconShowForm(QWidget *parent = nullptr);
    ~iconShowForm() override;

    void loadIcons(const QList<std::shared_ptr<AreaRecord>> &areas, const QList<std::shared_ptr<_UPS>> &devices);
    const QList<QCustLabel *> &iconLabels() const { return labels; }

signals:
    // Emitted from outside, by the area view's signal of the same name, and passed on to the
    // device labels only.
    void changeDevDisplay();
    void doubleClickArea(int areaId);
    void getDevInfor(int show);

public slots:
    void refreshIcon(QString type, int id, int state);

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    Ui::iconShowForm *ui;
    QList<QCustLabel *> labels;
    QGridLayout *grid = nullptr;
};
