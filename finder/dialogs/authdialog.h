#pragma once
// Asks for a card's user name and password before a factory reset.

#include <QDialog>

namespace Ui {
class authDialog;
}

class authDialog : public QDialog
{
    Q_OBJECT
public:
    explicit authDialog(QWidget *parent = nullptr);
    ~authDialog() override;

signals:
    void auth(QString user, QString password);

public slots:
    void on_buttonBox_accepted();
    void on_buttonBox_rejected();

private:
    Ui::authDialog *ui;
};
