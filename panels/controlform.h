#pragma once
// UPS commands for the selected device: tests and shutdown, sent to its agent and forgotten.

#include <QWidget>

class Ui_ControlForm;

class ControlForm : public QWidget
{
    Q_OBJECT
public:
    explicit ControlForm(QWidget *parent = nullptr);
    ~ControlForm() override;

    void initControl();

private slots:
    void on_pbn_devtest_ok_clicked();
    void on_pbn_shut_ok_clicked();

private:
    int commandTarget() const;

    Ui_ControlForm *ui;
};
