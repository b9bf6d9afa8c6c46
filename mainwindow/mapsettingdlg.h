#pragma once
// Picks the map picture of an area: the chosen picture is checked, off the GUI thread, and copied into
// the map folder under a new name.

#include <QDialog>
#include <QString>

class QThread;

namespace Ui {
class mapSettingDlg;
}

class mapSettingDlg : public QDialog
{
    Q_OBJECT
public:
    mapSettingDlg(int areaId, QWidget *parent = nullptr);
    ~mapSettingDlg() override;

    // OK was pressed and the picture is being checked and copied; the dialog waits for it.
    bool checking() const { return m_job != nullptr; }

    int areaId;
    QString mapPath;

public slots:
    // Not while a picture is being checked: the copy it makes must be recorded or refused first.
    void reject() override;

private slots:
    void on_pushButton_clicked();
    void on_pushButton_2_clicked();
    void on_pushButton_3_clicked();

private:
    void setChecking(bool on);

    Ui::mapSettingDlg *ui;
    QThread *m_job = nullptr;
};
