#include "finder/dialogs/ftpdlg.h"

#include "msgboxes/msgbox.h"
#include "ui_ftpdlg.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIcon>

const QStringList &ftpdlg::familyNames()
{
    static const QStringList names = {QStringLiteral("tamrix-A"), QStringLiteral("tamrix-B"), QStringLiteral("lumora")};
    return names;
}

ftpdlg::ftpdlg(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::ftpdlg)
    , m_model(new QFileSystemModel(this))
{
    ui->setupUi(this);
    setWindowIcon(QIcon(QStringLiteral(":/image/update2.png")));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);

    m_model->setReadOnly(true);
    const QString current = QDir::currentPath();
    m_model->setRootPath(current);
    ui->tree->setModel(m_model);
    ui->tree->header()->hide();
    ui->tree->header()->setStretchLastSection(false);
    ui->tree->setSortingEnabled(true);
    ui->tree->sortByColumn(0, Qt::AscendingOrder);
    ui->tree->hideColumn(1);
    ui->tree->hideColumn(2);
    ui->tree->hideColumn(3);
    ui->tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    ui->tree->setRootIndex(m_model->index(current));

    ui->UploadProgressBar->setValue(0);
    ui->UploadLabel->hide();
    ui->label_2->setText(tr("Do not disconnect the network or turn\noff the power while the firmware is \nbeing "
                            "upgraded, to avoid unpredictable \nfailures."));

    connect(&m_waitTimer, &QTimer::timeout, this, &ftpdlg::UpdatePrecessBarAfter20);
}

ftpdlg::~ftpdlg()
{
    m_waitTimer.stop();
    removeFamilyCopy();
    delete ui;
}

void ftpdlg::enableButtons()
{
    ui->UploadButton->setEnabled(true);
    ui->CancelButton->setEnabled(true);
}

void ftpdlg::on_CancelButton_clicked()
{
    close();
}

void ftpdlg::on_tree_doubleClicked(const QModelIndex &index)
{
    const QFileInfo info = m_model->fileInfo(index);
    // A folder opens in the tree; only a file can be served.
    if (!info.isFile())
        return;
    m_selected = info;
    m_folder = info.absolutePath();
    ui->UpdateFileBrowser->setText(m_folder + QLatin1Char('/') + info.fileName());
    if (m_ready)
        ui->UploadButton->setEnabled(true);
    ui->CancelButton->setEnabled(false);
}

void ftpdlg::on_UploadButton_clicked()
{
    // The card fetches the file of its family name. A chosen file of another name is copied under that
    // name beside itself; a file that already holds the name is never overwritten nor removed later.
    m_family.clear();
    const QString name = m_selected.fileName();
    for (const QString &family : familyNames()) {
        if (!name.startsWith(family, Qt::CaseSensitive))
            continue;
        m_family = family;
        if (name == family)
            break;
        const QString target = m_folder + QLatin1Char('/') + family;
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
            msgWarning(this, QStringLiteral("Ftp"),
                       tr("The folder already holds a file named %1. Move or rename it, then choose the firmware "
                          "file again.")
                           .arg(family));
            m_family.clear();
            return;
        }
        if (!QFile::copy(m_selected.absoluteFilePath(), target)) {
            msgWarning(this, QStringLiteral("Ftp"), tr("The firmware file could not be copied to %1.").arg(target));
            m_family.clear();
            return;
        }
        m_copyPath = target;
        break;
    }
    ui->CancelButton->setEnabled(false);
    ui->UploadButton->setEnabled(false);
    ui->UploadProgressBar->setValue(0);
    ui->UploadLabel->setText(tr("Uploading..."));
    m_ready = false;
    emit FilePath(m_folder);
}

void ftpdlg::UpdatePrecessBar(int value)
{
    if (value > 0) {
        m_upgrading = true;
        ui->UploadLabel->setText(tr("Upgrading..."));
        ui->UploadLabel->show();
        ui->UploadProgressBar->setValue(value / 5);
        if (value == 100) {
            m_step = 20;
            m_waitTimer.start(1000);
        }
    } else {
        ui->UploadProgressBar->setValue(value / 5);
    }
}

void ftpdlg::UpdatePrecessBarAfter20()
{
    ++m_step;
    if (m_step <= 100) {
        ui->UploadProgressBar->setValue(m_step);
        return;
    }
    m_upgrading = false;
    m_waitTimer.stop();
    ui->CancelButton->setEnabled(true);
    ui->CancelButton->setText(tr("Finish"));
    ui->UploadLabel->setText(tr("Complated"));
    ui->UploadLabel->show();
    ui->dlg_msg->append(tr("Upgrade has complated."));
    msgInformation(this, QStringLiteral("Ftp"), tr("Upgrade has complated."));
    emit updateSuccess();
    close();
    ui->UploadButton->setEnabled(true);
    m_ready = true;
    removeFamilyCopy();
    m_family.clear();
}

void ftpdlg::PaintMessage(const QString &text)
{
    ui->dlg_msg->setText(text);
}

void ftpdlg::clean_UpdateFileBrowser(const QString &version)
{
    Q_UNUSED(version)
    ui->UpdateFileBrowser->clear();
    m_ready = true;
}

void ftpdlg::abandonUpload()
{
    removeFamilyCopy();
    m_family.clear();
    m_ready = true;
    ui->UploadLabel->hide();
    enableButtons();
}

void ftpdlg::removeFamilyCopy()
{
    if (m_copyPath.isEmpty())
        return;
    QFile::remove(m_copyPath);
    m_copyPath.clear();
}

void ftpdlg::reject()
{
    close();
}

void ftpdlg::closeEvent(QCloseEvent *event)
{
    if (m_upgrading) {
        msgWarning(this, QStringLiteral("Ftp"), tr("Fireware upgrading, please wait"));
        event->ignore();
        return;
    }
    emit StopFtp();
    // The server has stopped: a copy made for a run that never finished is not left behind.
    removeFamilyCopy();
    ui->UploadProgressBar->setValue(0);
    ui->UploadLabel->hide();
    ui->CancelButton->setText(tr("Cancel"));
    ui->dlg_msg->clear();
    event->accept();
    QDialog::reject();
}
