#pragma once
// The right-hand panel of the main window for the selected device: a header with its IP, name and
// status, and six pages of live values, charts, flags, identity, sensors and commands.

#include <QWidget>

class ControlForm;
class QTimer;
class TempHumiForm;
class Ui_ShowForm;
class devInfoForm;
class realChartForm;
class realDataForm;
class realStateForm;

class ShowForm : public QWidget
{
    Q_OBJECT
public:
    explicit ShowForm(QWidget *parent = nullptr);
    ~ShowForm() override;

private slots:
    void TimerOut();

private:
    void initStyle();
    void updateDevHeader();

    ControlForm *control = nullptr;
    Ui_ShowForm *ui = nullptr;
    QTimer *timer = nullptr;
    realDataForm *realData = nullptr;
    realChartForm *realChart = nullptr;
    TempHumiForm *tempHumi = nullptr;
    realStateForm *realState = nullptr;
    devInfoForm *devInfo = nullptr;
    int realDataIndex = -1;
    int realChartIndex = -1;
    int tempHumiIndex = -1;
    int controlIndex = -1;
    int realStateIndex = -1;
    int devInfoIndex = -1;
};
