#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class DeviceInfoDialog;
}

// The data of one device: IP, name, protocol (MIB code), number of batteries and, when adding, how many
// consecutive addresses to add. The caller reads the members after the dialog was accepted.
class DeviceInfoDialog : public QDialog
{
    Q_OBJECT
public:
    explicit DeviceInfoDialog(QWidget *parent = nullptr);
    ~DeviceInfoDialog() override;

    void setIp(const QString &text, bool enabled);
    void setName(const QString &text, bool enabled);
    void setProtocol(const QString &description, bool enabled);
    void setBatNum(int count);
    void setAddVisible(bool visible);

    QString ip;
    QString name;
    QString mibCode;
    int addCount = 1;
    int batNum = 1;

private slots:
    void on_pbn_ok_clicked();
    void on_pbn_cancel_clicked();
    void on_box_protocol_currentTextChanged(const QString &text);

private:
    void refuse(const QString &text, QWidget *focus);

    Ui::DeviceInfoDialog *ui;
};
