#pragma once
// The firmware update window: the user picks a firmware file, the window puts a copy of it in the private
// folder to serve and names that folder, and follows the card's download and the fixed wait while the
// card installs it. It sends nothing itself.

#include <QDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QModelIndex>
#include <QPointer>
#include <QString>
#include <QStringList>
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
    // The install wait after the download is counting.
    bool isWaiting() const { return m_waitTimer.isActive(); }
    QString folder() const { return m_folder; }
    // The copy this window made in the served folder for the running update, or empty.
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
    // The card's download ended without the whole file: the run ends, the window can be closed or the
    // upload tried again.
    void UpdateFailed(const QString &reason);
    // A connection from the card's address was refused: another device answers there, so the card cannot
    // fetch; before any download the window says so and what to do instead of waiting on. Once the card's
    // download runs after all, that is withdrawn: the box closes and its line leaves the log.
    void CardAddressTaken(const QString &address, const QString &hardwareAddress);
    void PaintMessage(const QString &text);
    void on_tree_doubleClicked(const QModelIndex &index);
    void UpdatePrecessBarAfter20();
    void clean_UpdateFileBrowser(const QString &version);
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // While upgrading the window can neither be closed nor start another upload.
    void setUpgrading(bool on);
    // Takes the served copy away with its folder.
    void removeFamilyCopy();
    // Nothing on screen may still say the card cannot fetch once its download has run.
    void withdrawAddressWarning();
    // A line of this window's own in the log, kept below the transcript the main window sends.
    void addOwnLine(const QString &line);
    void showLog();

    Ui::ftpdlg *ui;
    QFileSystemModel *m_model;
    QTimer m_waitTimer;
    bool m_upgrading = false;
    bool m_ready = false;
    // The card's download of this run is complete: from then on until the next Upload, nothing the
    // server reports changes the window.
    bool m_delivered = false;
    // From Upload until the run completes, fails or the window closes.
    bool m_running = false;
    int m_step = 0;
    QFileInfo m_selected;
    QString m_folder;
    QString m_family;
    QString m_copyPath;
    QString m_transcript;
    QStringList m_ownLines;
    // The warning that another device holds the card's address: its box while up, its line in the log.
    QPointer<QMessageBox> m_addressBox;
    QString m_addressLine;
};
