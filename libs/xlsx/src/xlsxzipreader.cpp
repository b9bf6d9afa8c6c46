#include "xlsxzipreader.h"

#include <QFile>
#include <QFileInfo>

#include <minizip/unzip.h>

namespace QXlsx {
namespace detail {

ZipReader::ZipReader(const QString &path)
{
    // Only regular files: opening a FIFO or device would block or read forever.
    const QFileInfo info(path);
    if (!info.isFile())
        return;
    m_zip = unzOpen64(QFile::encodeName(path).constData());
}

ZipReader::~ZipReader()
{
    if (m_zip)
        unzClose(m_zip);
}

ZipReader::Status ZipReader::fail(Status status, const Fault &why)
{
    m_error = why;
    return status;
}

ZipReader::Status ZipReader::read(const QString &name, qint64 limit, QByteArray *out)
{
    out->clear();
    m_error = Fault();
    if (!m_zip)
        return fail(Status::Broken, Fault::of(QT_TRANSLATE_NOOP("QXlsx", "not a zip file")));
    constexpr int caseInsensitive = 2;
    if (unzLocateFile(m_zip, name.toUtf8().constData(), caseInsensitive) != UNZ_OK)
        return fail(Status::Missing, Fault::of(QT_TRANSLATE_NOOP("QXlsx", "%1 is missing"), Fault::as(name)));
    unz_file_info64 info;
    const Fault damaged = Fault::of(QT_TRANSLATE_NOOP("QXlsx", "%1 is damaged"), Fault::as(name));
    const Fault tooLarge = Fault::of(QT_TRANSLATE_NOOP("QXlsx", "%1 inflates to more than %2 bytes"), Fault::as(name),
                                     Fault::as(QString::number(limit)));
    if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return fail(Status::Broken, damaged);
    // Encrypted entries are not part of a workbook; the stated size is only a hint, the loop enforces the limit.
    if (info.flag & 1)
        return fail(Status::Broken, Fault::of(QT_TRANSLATE_NOOP("QXlsx", "%1 is encrypted"), Fault::as(name)));
    if (info.uncompressed_size > quint64(limit))
        return fail(Status::Broken, tooLarge);
    if (unzOpenCurrentFile(m_zip) != UNZ_OK)
        return fail(Status::Broken, damaged);
    out->reserve(int(qMin<quint64>(info.uncompressed_size, 16 * 1024 * 1024)));
    char buffer[65536];
    for (;;) {
        const int n = unzReadCurrentFile(m_zip, buffer, sizeof buffer);
        if (n < 0 || out->size() + qint64(n) > limit) {
            unzCloseCurrentFile(m_zip);
            out->clear();
            return fail(Status::Broken, n < 0 ? damaged : tooLarge);
        }
        if (n == 0)
            break;
        out->append(buffer, n);
    }
    // Closing reports a CRC mismatch once the whole entry has been read.
    if (unzCloseCurrentFile(m_zip) != UNZ_OK) {
        out->clear();
        return fail(Status::Broken, damaged);
    }
    return Status::Ok;
}

} // namespace detail
} // namespace QXlsx
