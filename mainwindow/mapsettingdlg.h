#pragma once
// Picks the map picture of an area: the chosen picture is copied into the map folder under a new name.

#include <QDialog>
#include <QString>

namespace Ui {
class mapSettingDlg;
}

class mapSettingDlg : public QDialog
{
    Q_OBJECT
public:
    // Pictures larger than this, in bytes or in pixels (read from the header before decoding), are refused.
    static constexpr qint64 MaxMapBytes = 64LL * 1024 * 1024;
    static constexpr qint64 MaxMapPixels = 64LL * 1000 * 1000;
    static constexpr int MaxMapSide = 16384;

    mapSettingDlg(int areaId, QWidget *parent = nullptr);
    ~mapSettingDlg() override;

    // The picture's bytes when the file holds a whole picture Qt reads within the bounds; else empty and
    // the reason.
    static QByteArray readPicture(const QString &path, QString *reason);

    int areaId;
    QString mapPath;

private slots:
    void on_pushButton_clicked();
    void on_pushButton_2_clicked();
    void on_pushButton_3_clicked();

private:
    Ui::mapSettingDlg *ui;
};
