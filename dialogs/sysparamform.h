#pragma once

#include <QWidget>

namespace Ui {
class sysParamForm;
}

// "System" page of the system settings: name display, periods, auto login, autostart, time server and
// the alarm switches. A user below ReadWrite can change only "Auto Login".
class sysParamForm : public QWidget
{
    Q_OBJECT
public:
    explicit sysParamForm(QWidget *parent = nullptr);
    ~sysParamForm() override;

    // Stores the page into Globa::sysParam; applies autostart and time server when they changed.
    void saveParams();

signals:
    void signalDisplayChange();

private slots:
    void on_pbn_listentest_clicked();

private:
    void initWidgets();
    void loadParams();

    Ui::sysParamForm *ui;
};
