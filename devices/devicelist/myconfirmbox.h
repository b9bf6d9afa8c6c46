#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class MyConfirmBox;
}

// A yes/no question with up to two optional check boxes; their states are read after OK.
class MyConfirmBox : public QDialog
{
    Q_OBJECT
public:
    explicit MyConfirmBox(QWidget *parent = nullptr);
    ~MyConfirmBox() override;

    void setTitle(const QString &title);
    void setInfo(const QString &info);
    // which: 1 or 2; any other value does nothing.
    void setCheckBox(int which, const QString &text, bool checked);

    bool cb1Checked = false;
    bool cb2Checked = false;

private slots:
    void on_pbn_ok_clicked();
    void on_pbn_cancel_clicked();

private:
    Ui::MyConfirmBox *ui;
};
