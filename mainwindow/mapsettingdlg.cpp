/*
 * Runs the work of pushButton_2 in a thread, which reads and checks the chosen picture and writes
 * it to the map folder. Back in the GUI thread the finished handler either reports a failure and
 * leaves the dialog open, or hands the picture to MapPictures, sets mapPath and accepts. m_job is
 * set from the start of the work until that handler runs; meanwhile the controls are disabled and
 * reject() does nothing.
 */
#include "mainwindow/mapsettingdlg.h"

#include "core/state/globa.h"
#include "core/state/inputlimit.h"
#include "mainwindow/mappictures.h"
#include "msgboxes/msgbox.h"

#include "ui_mapsettingdlg.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QThread>

#include <memory>

mapSettingDlg::mapSettingDlg(int areaId, QWidget *parent)
    : QDialog(parent)
    , areaId(areaId)
    , ui(new Ui::mapSettingDlg)
{
    ui->setupUi(this);
}

mapSettingDlg::~mapSettingDlg()
{
    if (m_job) {
        m_job->wait();
        delete m_job;
    }
    delete ui;
}

void mapSettingDlg::on_pushButton_clicked()
{
    QString file
        = QFileDialog::getOpenFileName(this, QStringLiteral("Map File"), QString(), QStringLiteral("All File (*.jpg)"));
    // A cancelled file dialog gives an empty string, which the worker later refuses as "no file
    // chosen".
    ui->lineEdit->setText(file.replace(QLatin1Char('\\'), QLatin1Char('/')));
}

void mapSettingDlg::setChecking(bool on)
{
    ui->lineEdit->setEnabled(!on);
    ui->pushButton->setEnabled(!on);
    ui->pushButton_2->setEnabled(!on);
    ui->pushButton_3->setEnabled(!on);
    if (on)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

void mapSettingDlg::on_pushButton_2_clicked()
{
    if (m_job)
        return;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("_hh_mm_ss"));
    QString folder = Globa::mapDir;
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QDir dir(folder);
    // mkdir() makes only the last level, so the parent folder must exist already.
    if (!dir.exists() && !dir.mkdir(dir.absolutePath())) {
        msgCritical(this, tr("Warning"), tr("Directory creating failed."), QMessageBox::Ok, QMessageBox::NoButton);
        return;
    }
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    QString source = ui->lineEdit->text();
    source.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Area 7 at 14:05:09 gives 7_14_05_09.jpg.
    const QString target = folder + QStringLiteral("%1%2.jpg").arg(areaId).arg(stamp);

    // Reading, decoding and writing a picture of up to 64 megapixels takes seconds: a worker does it while
    // the window goes on. The decoded picture is kept for the map view, so it is decoded once.
    struct Copy {
        QString reason;
        QImage picture;
        MapPictures::Stamp stamp;
    };
    auto copy = std::make_shared<Copy>();
    // The worker gets copies of the paths and the shared result, nothing of the dialog itself.
    m_job = QThread::create([source, target, copy] {
        const QByteArray data = MapPictures::readPicture(source, &copy->reason, &copy->picture);
        if (data.isEmpty())
            return;
        // What was checked is what is written; an existing file of that name is never overwritten.
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            copy->reason = QStringLiteral("cannot create %1: %2").arg(target, out.errorString());
        } else if (out.write(data) != data.size() || !out.flush()) {
            // The reason is taken before remove(), which resets the file's error.
            copy->reason = QStringLiteral("cannot write %1: %2").arg(target, out.errorString());
            out.remove();
        } else {
            out.close();
            // Stamped after closing, so that cached() later finds the same times and takes the
            // picture as unchanged.
            copy->stamp = MapPictures::stampOf(target);
            return;
        }
        // A null picture is how the handler learns of a failure, so a decoded one is dropped when
        // its copy could not be written.
        copy->picture = QImage();
    });
    connect(m_job, &QThread::finished, this, [this, copy, source, target] {
        m_job->deleteLater();
        // Cleared before the message box or accept(), because reject() and a new attempt are
        // refused while m_job is set.
        m_job = nullptr;
        setChecking(false);
        if (copy->picture.isNull()) {
            qWarning().noquote() << QStringLiteral("map setting of area %1 refused %2: %3")
                                        .arg(areaId)
                                        .arg(InputLimit::escaped(source), InputLimit::escaped(copy->reason));
            msgCritical(this, tr("Warning"), tr("Map setting failed."), QMessageBox::Ok, QMessageBox::NoButton);
            return;
        }
        MapPictures::instance().insert(target, copy->stamp, copy->picture);
        copy->picture = QImage();
        mapPath = target;
        accept();
    });
    setChecking(true);
    m_job->start();
}

// Escape and the window's close button end up here as well as pushButton_3.
void mapSettingDlg::reject()
{
    if (m_job)
        return;
    QDialog::reject();
}

void mapSettingDlg::on_pushButton_3_clicked()
{
    reject();
}
