#include "mainwindow/mapsettingdlg.h"

#include "core/state/globa.h"
#include "msgboxes/msgbox.h"

#include "ui_mapsettingdlg.h"

#include <QBuffer>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>

mapSettingDlg::mapSettingDlg(int areaId, QWidget *parent)
    : QDialog(parent)
    , areaId(areaId)
    , ui(new Ui::mapSettingDlg)
{
    ui->setupUi(this);
}

mapSettingDlg::~mapSettingDlg()
{
    delete ui;
}

void mapSettingDlg::on_pushButton_clicked()
{
    QString file
        = QFileDialog::getOpenFileName(this, QStringLiteral("Map File"), QString(), QStringLiteral("All File (*.jpg)"));
    ui->lineEdit->setText(file.replace(QLatin1Char('\\'), QLatin1Char('/')));
}

QByteArray mapSettingDlg::readPicture(const QString &path, QString *reason)
{
    const QFileInfo info(path);
    if (path.isEmpty()) {
        *reason = QStringLiteral("no file chosen");
        return {};
    }
    if (!info.exists() || !info.isFile()) {
        *reason = QStringLiteral("not a file");
        return {};
    }
    if (info.size() > MaxMapBytes) {
        *reason = QStringLiteral("file of %1 bytes, more than %2").arg(info.size()).arg(MaxMapBytes);
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *reason = file.errorString();
        return {};
    }
    const QByteArray data = file.read(MaxMapBytes + 1);
    if (data.size() > MaxMapBytes || data.isEmpty()) {
        *reason = QStringLiteral("empty or growing file");
        return {};
    }
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid()) {
        *reason = QStringLiteral("not a picture");
        return {};
    }
    if (size.width() > MaxMapSide || size.height() > MaxMapSide
        || qint64(size.width()) * size.height() > MaxMapPixels) {
        *reason = QStringLiteral("picture of %1 x %2 pixels is too large").arg(size.width()).arg(size.height());
        return {};
    }
    // The JPEG decoder fills a cut-off picture with grey and reports success: a whole one ends with EOI.
    if (reader.format() == "jpeg") {
        const int eoi = data.lastIndexOf(QByteArray("\xFF\xD9", 2));
        if (eoi < 0 || data.size() - eoi > 1024) {
            *reason = QStringLiteral("JPEG data cut off");
            return {};
        }
    }
    const QImage image = reader.read();
    if (image.isNull()) {
        *reason = QStringLiteral("picture does not decode: %1").arg(reader.errorString());
        return {};
    }
    return data;
}

void mapSettingDlg::on_pushButton_2_clicked()
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("_hh_mm_ss"));
    QString folder = Globa::mapDir;
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QDir dir(folder);
    if (!dir.exists() && !dir.mkdir(dir.absolutePath())) {
        msgCritical(this, tr("Warning"), tr("Directory creating failed."), QMessageBox::Ok, QMessageBox::NoButton);
        return;
    }
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    QString source = ui->lineEdit->text();
    source.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString target = folder + QStringLiteral("%1%2.jpg").arg(areaId).arg(stamp);

    QString reason;
    const QByteArray picture = readPicture(source, &reason);
    bool copied = false;
    if (!picture.isEmpty()) {
        // What was checked is what is written; an existing file of that name is never overwritten.
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            reason = QStringLiteral("cannot create %1: %2").arg(target, out.errorString());
        } else if (out.write(picture) != picture.size() || !out.flush()) {
            reason = QStringLiteral("cannot write %1: %2").arg(target, out.errorString());
            out.remove();
        } else {
            copied = true;
        }
    }
    if (!copied) {
        qWarning().noquote() << QStringLiteral("map setting of area %1 refused %2: %3").arg(areaId).arg(source, reason);
        msgCritical(this, tr("Warning"), tr("Map setting failed."), QMessageBox::Ok, QMessageBox::NoButton);
        return;
    }
    mapPath = target;
    accept();
}

void mapSettingDlg::on_pushButton_3_clicked()
{
    reject();
}
