#pragma once
// A plain log window with a text browser and OK/Cancel. Declared for the finder; nothing opens it.

#include <QDialog>

namespace Ui {
class OptLog;
}

class OptLog : public QDialog
{
    Q_OBJECT
public:
    explicit OptLog(QWidget *parent = nullptr);
    ~OptLog() override;

private:
    Ui::OptLog *ui;
};
