#include "finder/dialogs/ftpdlg.h"

#include "finder/ftp/firmwarestage.h"
#include "finder/ftp/shownname.h"
#include "msgboxes/msgbox.h"
#include "ui_ftpdlg.h"

#include <QCloseEvent>
#include <QDebug>
#include <QDir>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QMetaType>
#include <QStyledItemDelegate>
#include <QTextCursor>

#include <limits>

namespace {

class EscapedNameDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant &value, const QLocale &locale) const override
    {
        // The base class turns a line feed into U+2028 first; the name itself is escaped, as the location
        // field escapes it.
        const QString text = value.userType() == QMetaType::QString ? value.toString()
                                                                    : QStyledItemDelegate::displayText(value, locale);
        return ftpShownName(text, std::numeric_limits<int>::max());
    }
};

QString shownPath(const QString &path)
{
    return ftpShownName(path, std::numeric_limits<int>::max());
}

} // namespace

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
    // A file name can hold line ends and bidirectional controls: shown escaped, it cannot hide part of
    // itself or read as another name.
    ui->tree->setItemDelegate(new EscapedNameDelegate(ui->tree));

    ui->UploadProgressBar->setValue(0);
    ui->UploadLabel->hide();
    ui->label_2->setText(tr("Do not disconnect the network or turn\noff the power while the firmware is \nbeing "
                            "upgraded, to avoid unpredictable \nfailures."));

    connect(&m_waitTimer, &QTimer::timeout, this, &ftpdlg::UpdatePrecessBarAfter20);
    // A copy left by a finder that was killed during an update goes now, not at the next update.
    FirmwareStage::clear();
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
    ui->UpdateFileBrowser->setText(shownPath(m_folder + QLatin1Char('/') + info.fileName()));
    if (m_ready)
        ui->UploadButton->setEnabled(true);
    ui->CancelButton->setEnabled(false);
}

void ftpdlg::on_UploadButton_clicked()
{
    // The card fetches the file of its family name: the chosen file is copied under that name (under its
    // own name when it begins with none) into the private folder that is served. Without a choice the
    // empty folder name is handed on and the server refuses it.
    m_family.clear();
    removeFamilyCopy();
    QString served = m_folder;
    if (m_selected.isFile()) {
        const QString name = m_selected.fileName();
        for (const QString &family : familyNames()) {
            if (name.startsWith(family, Qt::CaseSensitive)) {
                m_family = family;
                break;
            }
        }
        QString error;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        m_copyPath
            = FirmwareStage::prepare(m_selected.absoluteFilePath(), m_family.isEmpty() ? name : m_family, &error);
        QGuiApplication::restoreOverrideCursor();
        if (m_copyPath.isEmpty()) {
            qWarning().noquote() << "firmware copy failed:" << error;
            msgWarning(this, QStringLiteral("Ftp"),
                       tr("The firmware file could not be copied to %1.").arg(FirmwareStage::folder())
                           + QLatin1Char('\n') + error);
            m_family.clear();
            return;
        }
        served = FirmwareStage::folder();
    }
    ui->CancelButton->setEnabled(false);
    ui->UploadButton->setEnabled(false);
    ui->UploadProgressBar->setValue(0);
    ui->UploadLabel->setText(tr("Uploading..."));
    m_ready = false;
    m_running = true;
    m_delivered = false;
    m_ownLines.clear();
    m_addressLine.clear();
    showLog();
    emit FilePath(served);
}

void ftpdlg::UpdatePrecessBar(int value)
{
    // Once the card has the file it installs it: no further download, complete or broken, starts the
    // wait again or holds the window open after it, not even while the completion box is up.
    if (m_delivered)
        return;
    if (value > 0) {
        withdrawAddressWarning();
        setUpgrading(true);
        ui->UploadLabel->setText(tr("Upgrading..."));
        ui->UploadLabel->show();
        ui->UploadProgressBar->setValue(value / 5);
        if (value == 100) {
            m_delivered = true;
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
    setUpgrading(false);
    m_running = false;
    m_waitTimer.stop();
    ui->CancelButton->setEnabled(true);
    ui->CancelButton->setText(tr("Finish"));
    ui->UploadLabel->setText(tr("Complated"));
    ui->UploadLabel->show();
    addOwnLine(tr("Upgrade has complated."));
    msgInformation(this, QStringLiteral("Ftp"), tr("Upgrade has complated."));
    emit updateSuccess();
    close();
    ui->UploadButton->setEnabled(true);
    m_ready = true;
    removeFamilyCopy();
    m_family.clear();
}

void ftpdlg::UpdateFailed(const QString &reason)
{
    // Only a download under way can fail (one shown as upgrading outside a run too, or the window could
    // never close); once the card has the whole file nothing fails any more.
    if (m_delivered || (!m_running && !m_upgrading))
        return;
    m_running = false;
    withdrawAddressWarning();
    setUpgrading(false);
    removeFamilyCopy();
    m_family.clear();
    ui->UploadProgressBar->setValue(0);
    ui->UploadLabel->setText(tr("Failed"));
    ui->UploadLabel->show();
    ui->CancelButton->setEnabled(true);
    ui->CancelButton->setText(tr("Cancel"));
    ui->UploadButton->setEnabled(true);
    m_ready = true;
    addOwnLine(tr("Upgrade has failed."));
    msgWarning(this, QStringLiteral("Ftp"),
               tr("Upgrade has failed: the card did not receive the whole firmware file.\n%1").arg(reason));
}

void ftpdlg::CardAddressTaken(const QString &address, const QString &hardwareAddress)
{
    // Once the card's download is under way the server's own line in the log says enough.
    if (!m_running || m_upgrading || m_delivered)
        return;
    const QString text = tr("Another device claims the card's address %1, with hardware address %2, and is not "
                            "served. While it holds that address the card may be unable to fetch its firmware: "
                            "disconnect that device or give it another address, then close this window and upload "
                            "again.")
                             .arg(address, hardwareAddress);
    ui->UploadLabel->setText(tr("Address in use"));
    ui->UploadLabel->show();
    ui->CancelButton->setEnabled(true);
    m_ownLines.removeAll(m_addressLine);
    m_addressLine = text;
    addOwnLine(text);
    // A second device at the address while the box is up: the box that is up names it.
    if (m_addressBox) {
        m_addressBox->setText(text);
        return;
    }
    msgWarningWithdrawable(this, QStringLiteral("Ftp"), text, &m_addressBox);
}

void ftpdlg::withdrawAddressWarning()
{
    if (m_addressBox)
        m_addressBox->done(QMessageBox::Ok);
    if (m_addressLine.isEmpty())
        return;
    m_ownLines.removeAll(m_addressLine);
    m_addressLine.clear();
    showLog();
}

void ftpdlg::setUpgrading(bool on)
{
    m_upgrading = on;
    if (on) {
        ui->UploadButton->setEnabled(false);
        ui->CancelButton->setEnabled(false);
    }
}

void ftpdlg::PaintMessage(const QString &text)
{
    m_transcript = text;
    showLog();
}

void ftpdlg::addOwnLine(const QString &line)
{
    m_ownLines << line;
    showLog();
}

void ftpdlg::showLog()
{
    // Plain text: names that clients sent are in it, and none of them may turn into markup.
    QString text = m_transcript;
    for (const QString &line : qAsConst(m_ownLines)) {
        if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')))
            text += QLatin1Char('\n');
        text += line + QLatin1Char('\n');
    }
    ui->dlg_msg->setPlainText(text);
    ui->dlg_msg->moveCursor(QTextCursor::End);
}

void ftpdlg::clean_UpdateFileBrowser(const QString &version)
{
    Q_UNUSED(version)
    ui->UpdateFileBrowser->clear();
    m_ready = true;
}

void ftpdlg::abandonUpload()
{
    m_running = false;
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
    FirmwareStage::clear();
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
    m_running = false;
    removeFamilyCopy();
    ui->UploadProgressBar->setValue(0);
    ui->UploadLabel->hide();
    ui->CancelButton->setText(tr("Cancel"));
    m_transcript.clear();
    m_ownLines.clear();
    m_addressLine.clear();
    ui->dlg_msg->clear();
    event->accept();
    QDialog::reject();
}
