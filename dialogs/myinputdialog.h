#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class MyInputDialog;
}

// A one-line input dialog; `value` holds the text once the dialog was accepted.
class MyInputDialog : public QDialog
{
    Q_OBJECT
public:
    explicit MyInputDialog(QWidget *parent = nullptr);
    ~MyInputDialog() override;

    QString value;

private slots:
    void on_pbn_ok_clicked();
    void on_pbn_cancel_clicked();

private:
    Ui::MyInputDialog *ui;
};
