#pragma once
// The map pictures of the areas, decoded once off the GUI thread and kept for the map views: a large
// picture costs its decoding once, not at every click of its area.

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QString>

class QThread;

class MapPictures : public QObject
{
    Q_OBJECT
public:
    // Pictures larger than this, in bytes or in pixels (read from the header before decoding), are refused.
    static constexpr qint64 MaxMapBytes = 64LL * 1024 * 1024;
    static constexpr qint64 MaxMapPixels = 64LL * 1000 * 1000;
    static constexpr int MaxMapSide = 16384;
    // Decoded pictures kept, in pixels (4 bytes each); the one used last is kept whatever its size.
    static constexpr qint64 KeptPixels = MaxMapPixels;

    // The one instance, a child of the application object. GUI thread only.
    static MapPictures &instance();
    ~MapPictures() override;

    // The decoded picture of the file, when it was decoded before and the file has not changed since;
    // else a null pixmap.
    QPixmap cached(const QString &path);
    // Decodes the file in a worker thread unless that is under way; `ready` or `failed` follows.
    void request(const QString &path);
    bool decoding(const QString &path) const { return m_jobs.contains(path); }

    // What a file's stamp was when its picture was read: a changed file is read again. The change time
    // and the file's identity tell a file replaced by one of the same size and modification time (a copy
    // that keeps the times), which the other two do not.
    struct Stamp {
        qint64 size = -1;
        qint64 modifiedNs = 0;
        qint64 changedNs = 0;
        quint64 device = 0;
        quint64 inode = 0;
        bool operator==(const Stamp &o) const
        {
            return size == o.size && modifiedNs == o.modifiedNs && changedNs == o.changedNs && device == o.device
                && inode == o.inode;
        }
    };
    static Stamp stampOf(const QString &path);
    // Keeps a picture decoded elsewhere (the map dialog's check) for the file, as read at `stamp`.
    void insert(const QString &path, const Stamp &stamp, const QImage &picture);

    // The checks that need only the file's size and the picture's header. Why the file is refused, or
    // empty and its size in pixels.
    static QString checkHeader(const QString &path, QSize *size);
    // The file's bytes when it holds a whole picture Qt reads within the bounds, else empty and the
    // reason; `picture` gets it decoded in the form the views draw fastest. Safe in any thread.
    static QByteArray readPicture(const QString &path, QString *reason, QImage *picture = nullptr);

signals:
    void ready(const QString &path);
    void failed(const QString &path, const QString &reason);

private:
    explicit MapPictures(QObject *parent);
    void trim();

    struct Kept {
        Stamp stamp;
        QPixmap picture;
    };
    QHash<QString, Kept> m_kept;
    QList<QString> m_used; // least recently used first
    QHash<QString, QThread *> m_jobs;
};
