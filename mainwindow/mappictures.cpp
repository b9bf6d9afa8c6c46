/*
 * Checks picture files by size and header, decodes them in worker threads and keeps the pixmaps by
 * path until a file's stamp changes or the pixel budget runs out. request() starts a thread for a
 * path; its finished handler, back in this object's thread, stores the picture through insert()
 * and emits ready, or emits failed. cached() then hands the pixmap out. The containers have no
 * lock, so the workers stay away from them and use only the static stampOf() and readPicture().
 */
#include "mainwindow/mappictures.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPointer>
#include <QThread>

#include <memory>
#include <sys/stat.h>

namespace {

// Both limits are inclusive: 8000 x 8000 is exactly 64,000,000 pixels and passes, while 16384 x
// 4000 has allowed sides but 65,536,000 pixels and is refused. Callers pass an invalid size when
// the header could not be read.
QString sizeProblem(const QSize &size)
{
    if (!size.isValid())
        return QStringLiteral("not a picture");
    if (size.width() > MapPictures::MaxMapSide || size.height() > MapPictures::MaxMapSide
        || qint64(size.width()) * size.height() > MapPictures::MaxMapPixels)
        return QStringLiteral("picture of %1 x %2 pixels is too large").arg(size.width()).arg(size.height());
    return QString();
}

QString fileProblem(const QFileInfo &info)
{
    if (info.filePath().isEmpty())
        return QStringLiteral("no file chosen");
    if (!info.exists() || !info.isFile())
        return QStringLiteral("not a file");
    if (info.size() > MapPictures::MaxMapBytes)
        return QStringLiteral("file of %1 bytes, more than %2").arg(info.size()).arg(MapPictures::MaxMapBytes);
    return QString();
}

} // namespace

MapPictures::MapPictures(QObject *parent)
    : QObject(parent)
{
}

MapPictures::~MapPictures()
{
    // A decoder may still run: its thread must end before it is destroyed.
    for (QThread *job : qAsConst(m_jobs)) {
        // Jobs still listed have not had their queued finished handler run, so no deleteLater() is
        // pending on them and this is their single deletion.
        job->wait();
        delete job;
    }
}

MapPictures &MapPictures::instance()
{
    // The application deletes the instance as its child; the QPointer then reads as null instead
    // of dangling.
    static QPointer<MapPictures> one;
    if (!one)
        one = new MapPictures(QCoreApplication::instance());
    return *one;
}

// A missing file, or one that is not regular, gets the default size of -1, which matches no stamp
// taken from a real file.
MapPictures::Stamp MapPictures::stampOf(const QString &path)
{
    Stamp stamp;
    struct stat st = {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode)) {
        stamp.size = st.st_size;
        stamp.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        stamp.changedNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
        stamp.device = st.st_dev;
        stamp.inode = st.st_ino;
    }
    return stamp;
}

QPixmap MapPictures::cached(const QString &path)
{
    const auto found = m_kept.constFind(path);
    if (found == m_kept.cend())
        return QPixmap();
    if (!(found->stamp == stampOf(path))) {
        // m_kept and m_used must hold the same paths, since trim() takes the oldest path from one
        // to drop its entry from the other.
        m_kept.erase(found);
        m_used.removeAll(path);
        return QPixmap();
    }
    m_used.removeAll(path);
    m_used.append(path);
    return found->picture;
}

void MapPictures::insert(const QString &path, const Stamp &stamp, const QImage &picture)
{
    if (picture.isNull())
        return;
    // The picture comes in a form the pixmap takes over without converting it again.
    m_kept.insert(path, {stamp, QPixmap::fromImage(picture, Qt::NoFormatConversion)});
    m_used.removeAll(path);
    m_used.append(path);
    trim();
}

void MapPictures::trim()
{
    qint64 pixels = 0;
    for (const Kept &k : qAsConst(m_kept))
        pixels += qint64(k.picture.width()) * k.picture.height();
    // With three pictures of 30,000,000 pixels the sum is 90,000,000; dropping the oldest leaves
    // 60,000,000, under the limit of 64,000,000, and the loop ends.
    while (pixels > KeptPixels && m_used.size() > 1) {
        const QString oldest = m_used.takeFirst();
        const QPixmap dropped = m_kept.take(oldest).picture;
        pixels -= qint64(dropped.width()) * dropped.height();
    }
}

void MapPictures::request(const QString &path)
{
    if (m_jobs.contains(path))
        return;
    struct Result {
        Stamp stamp;
        QImage picture;
        QString reason;
    };
    // Shared by the worker and the handler without a lock: the worker has done its writing before
    // finished is emitted.
    auto result = std::make_shared<Result>();
    QThread *job = QThread::create([path, result] {
        // Stamped before reading: a file changed meanwhile is read again at its next use.
        result->stamp = stampOf(path);
        readPicture(path, &result->reason, &result->picture);
    });
    m_jobs.insert(path, job);
    connect(job, &QThread::finished, this, [this, path, job, result] {
        // Unlisted before any signal goes out, so a slot of ready or failed may request the same
        // path again.
        m_jobs.remove(path);
        job->deleteLater();
        if (result->picture.isNull()) {
            emit failed(path, result->reason.isEmpty() ? QStringLiteral("does not decode") : result->reason);
            return;
        }
        insert(path, result->stamp, result->picture);
        result->picture = QImage();
        emit ready(path);
    });
    job->start(QThread::LowPriority);
}

QString MapPictures::checkHeader(const QString &path, QSize *size)
{
    const QString unfit = fileProblem(QFileInfo(path));
    if (!unfit.isEmpty())
        return unfit;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    *size = reader.canRead() ? reader.size() : QSize();
    return sizeProblem(*size);
}

QByteArray MapPictures::readPicture(const QString &path, QString *reason, QImage *picture)
{
    *reason = fileProblem(QFileInfo(path));
    if (!reason->isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *reason = file.errorString();
        return {};
    }
    // One byte over the limit is enough to notice a file that grew after its size was checked,
    // without reading all of it.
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
    *reason = sizeProblem(reader.canRead() ? reader.size() : QSize());
    if (!reason->isEmpty())
        return {};
    // The JPEG decoder fills a cut-off picture with grey and reports success: a whole one ends with EOI.
    if (reader.format() == "jpeg") {
        // The search runs from the end. In 500,000 bytes a marker at 499,998 is 2 from the end and
        // passes; one at 498,000 is 2000 away and counts as cut off.
        const int eoi = data.lastIndexOf(QByteArray("\xFF\xD9", 2));
        if (eoi < 0 || data.size() - eoi > 1024) {
            *reason = QStringLiteral("JPEG data cut off");
            return {};
        }
    }
    QImage image = reader.read();
    if (image.isNull()) {
        *reason = QStringLiteral("picture does not decode: %1").arg(reader.errorString());
        return {};
    }
    if (picture) {
        // 16-bit and indexed pictures are turned into what the raster pixmap holds here, once.
        const QImage::Format drawn
            = image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
        *picture = image.format() == drawn ? image : image.convertToFormat(drawn);
    }
    return data;
}
