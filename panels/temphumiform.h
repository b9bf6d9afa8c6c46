/*
 * Declares a Qt widget that keeps four equal sets of six label pointers, so that one method,
 * showModule, can be handed the set of any sensor module together with its readings. The struct
 * holds plain pointers and owns nothing by itself; valid indexes of m_modules are 0 to 3.
 */
#pragma once
// The four temperature and humidity sensor modules of the selected device's agent.

#include <QImage>
#include <QString>
#include <QWidget>

class QLabel;
class Ui_TempHumiForm;
struct SensorSnapshot;

class TempHumiForm : public QWidget
{
    Q_OBJECT
public:
    explicit TempHumiForm(QWidget *parent = nullptr);
    ~TempHumiForm() override;

    void initImages();
    void clearModule(int module, const QString &stateText);
    void clearData();
    void refreshData();

private:
    struct ModuleLabels {
        QLabel *image;
        QLabel *status;
        QLabel *temp;
        QLabel *tempState;
        QLabel *humi;
        QLabel *humiState;
    };
    void showModule(const ModuleLabels &labels, const SensorSnapshot &block);

    Ui_TempHumiForm *ui;
    QString normalText;
    QString disconnectText;
    QString overTempText;
    QString overHumiText;
    QString lowTempText;
    QString lowHumiText;
    QString unknowText;
    QString tempUnit;
    QString zeroTempText;
    QImage moduleImage;
    ModuleLabels m_modules[4];
};
