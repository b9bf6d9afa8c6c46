/*
 * Renders a part so that its headers can continue a message's header block or follow a boundary
 * line; an empty charset adds no parameter.
 */
#include "mimepart.h"

#include "mimeencode.h"

MimePart::MimePart()
    : m_contentType(QStringLiteral("application/octet-stream"))
{
}

MimePart::~MimePart() = default;

QByteArray MimePart::toMime() const
{
    QByteArray out = "Content-Type: " + m_contentType.toLatin1();
    if (!m_charset.isEmpty())
        out += "; charset=" + m_charset.toLatin1();
    out += "\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    out += mimeencode::base64Lines(m_content);
    return out;
}
