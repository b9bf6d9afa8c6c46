#pragma once
// The right-hand area view: the sub-areas and devices of one area as icons, a table or a map, rebuilt
// for every area and every change of view mode, and the relay between that view and the main window.

#include "core/records/arearecord.h"
#include "core/records/ups.h"

#include <QList>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace Ui {
class areaShowForm;
}

class areaShowForm : public QWidget
{
    Q_OBJECT
public:
    explicit areaShowForm(QWidget *parent = nullptr);
    ~areaShowForm() override;

    int currentAreaId() const { return areaId; }
    QWidget *currentView() const;

signals:
    void getDevInfor(int show);
    void updatePos(QString type, int id, int x, int y);
    void signalUpdateIcon(QString type, int id, int state);
    void changeDevDisplay();

public slots:
    void loadArea(int areaId);
    void loadNodeIntoArea();
    void displayInForm();
    // Rebuilds the view soon when it shows this area; a burst of changes (an import) makes one rebuild.
    void refreshArea(int areaId);

private:
    Ui::areaShowForm *ui;
    int areaId = 0;
    QList<std::shared_ptr<AreaRecord>> areaList;
    QList<std::shared_ptr<_UPS>> devList;
    bool loading = false;
    QTimer m_rebuildTimer;
};
