#pragma once
// Who the selected device is: its network agent and the UPS behind it.

#include <QHash>
#include <QImage>
#include <QString>
#include <QWidget>

class QLabel;
class Ui_devInfoForm;

class devInfoForm : public QWidget
{
    Q_OBJECT
public:
    explicit devInfoForm(QWidget *parent = nullptr);
    ~devInfoForm() override;

    void initImages();
    void clearData();
    void refreshData();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setValue(QLabel *label, const QString &text);
    void fitValue(QLabel *label);

    Ui_devInfoForm *ui;
    QImage itemImage;
    QImage agentImage;
    QImage upsImage;
    // Agent texts come from the network and may be of any length: each label shows its text elided to
    // the label's width, and the whole text is kept here to fit it again when the label is resized.
    QHash<QLabel *, QString> m_values;
};
