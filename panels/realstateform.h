#pragma once
// The 24 UPS alarm flags of the selected device, with the UPS communication over the UPS picture.

#include <QString>
#include <QWidget>

class QLabel;
class Ui_realStateForm;

class realStateForm : public QWidget
{
    Q_OBJECT
public:
    explicit realStateForm(QWidget *parent = nullptr);
    ~realStateForm() override;

    void refreshData();
    void clearData();

private:
    QLabel *flagLabel(int code) const { return m_flags[code - 1]; }

    Ui_realStateForm *ui;
    QString yesText;
    QString noText;
    QString normalText;
    QString lostText;
    QLabel *m_flags[24] = {};
};
