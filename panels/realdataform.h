#pragma once
// The live input, output, bypass and battery values of the selected UPS as text.

#include <QString>
#include <QWidget>

struct UpsSnapshot;
class Ui_realDataForm;

class realDataForm : public QWidget
{
    Q_OBJECT
public:
    explicit realDataForm(QWidget *parent = nullptr);
    ~realDataForm() override;

    void refreshData();
    void clearData();

private:
    void initStyle();
    void showValues(const UpsSnapshot &s);

    Ui_realDataForm *ui;
    QString tempUnit;
    QString m_unknownBattery;
    // The device whose battery status the page shows; it is kept through a lost link only for that device.
    int m_batteryDevId = -1;
};
