#pragma once
// The firmware update window: the user picks a firmware file, the window names the folder to serve and
// follows the card's download and the fixed wait while the card installs it. It sends nothing itself.

#include <QDialog>
#include <QFileInfo>
#include <QModelIndex>
#include <QString>
#include <QTimer>

class QCloseEvent;
class QFileSystemModel;

namespace Ui {
class ftpdlg;
}

class ftpdlg : public QDialog
{
    Q_OBJECT
public:
    explicit ftpdlg(QWidget *parent = nullptr);
    ~ftpdlg() override;

    void enableButtons();
    // The run was refused before any download (the server could not serve the folder): the copy this
    // window made goes and a file can be chosen and uploaded again.
    void abandonUpload();

    bool isUpgrading() const { return m_upgrading; }
    QString folder() const { return m_folder; }
    // The file of the family name this window made for the running update, or empty.
    QString familyCopy() const { return m_copyPath; }

    // Device families, in the order a file name is compared with them.
    static const QStringList &familyNames();

signals:
    void FilePath(QString folder);
    void StopFtp();
    void updateSuccess();

public slots:
    void on_CancelButton_clicked();
    void on_UploadButton_clicked();
    void UpdatePrecessBar(int value);
    void PaintMessage(const QString &text);
    void on_tree_doubleClicked(const QModelIndex &index);
    void UpdatePrecessBarAfter20();
    void clean_UpdateFileBrowser(const QString &version);
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Takes the file of the family name out of the folder, but only the copy this window made.
    void removeFamilyCopy();

    Ui::ftpdlg *ui;
    QFileSystemModel *m_model;
    QTimer m_waitTimer;
    bool m_upgrading = false;
    bool m_ready = false;
    int m_step = 0;
    QFileInfo m_selected;
    QString m_folder;
    QString m_family;
    QString m_copyPath;
};
