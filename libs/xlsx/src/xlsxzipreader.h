#pragma once

#include "xlsxfault.h"

#include <QByteArray>
#include <QString>

namespace QXlsx {
namespace detail {

// Reads single entries of a zip file, each bounded in size and checked against its CRC.
class ZipReader
{
public:
    enum class Status { Ok, Missing, Broken };

    explicit ZipReader(const QString &path);
    ~ZipReader();
    ZipReader(const ZipReader &) = delete;
    ZipReader &operator=(const ZipReader &) = delete;

    bool isOpen() const { return m_zip != nullptr; }

    // Entry names are matched ignoring ASCII case, as package part names are.
    Status read(const QString &name, qint64 limit, QByteArray *out);
    // Why the last read did not give Ok.
    Fault lastError() const { return m_error; }

private:
    Status fail(Status status, const Fault &why);

    void *m_zip = nullptr;
    Fault m_error;
};

} // namespace detail
} // namespace QXlsx
