#pragma once
// Asks for the name of a new area, or the new name of one, and hands it on only when it is valid.

#include <QDialog>
#include <QString>

namespace Ui {
class newItemDialog;
}

class newItemDialog : public QDialog
{
    Q_OBJECT
public:
    explicit newItemDialog(QWidget *parent = nullptr);
    ~newItemDialog() override;

    void setName(const QString &name);

signals:
    void getName(QString name);

private slots:
    void on_pushButton_clicked();
    void on_pushButton_2_clicked();
    void on_newItemDialog_rejected();

private:
    Ui::newItemDialog *ui;
    int m_typedLength = 0;
    QString m_preset;
};
