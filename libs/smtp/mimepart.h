#pragma once
// A body part of a message: content type, text charset and content, always sent Base64-encoded so
// that no byte of the content can end the SMTP data or pass for a header.

#include <QByteArray>
#include <QString>

class MimePart
{
public:
    MimePart();
    virtual ~MimePart();

    void setContent(const QByteArray &content) { m_content = content; }
    QByteArray content() const { return m_content; }
    void setContentType(const QString &type) { m_contentType = type; }
    QString contentType() const { return m_contentType; }
    // Empty for parts that are not text.
    void setCharset(const QString &charset) { m_charset = charset; }
    QString charset() const { return m_charset; }

    // Part headers, a blank line and the encoded content, lines ending in CR LF.
    virtual QByteArray toMime() const;

protected:
    QByteArray m_content;
    QString m_contentType;
    QString m_charset;
};
