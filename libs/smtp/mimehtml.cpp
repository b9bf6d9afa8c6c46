/*
 * Keeps the HTML twice, as text for getHtml() and as UTF-8 content for sending.
 */
#include "mimehtml.h"

MimeHtml::MimeHtml(const QString &html)
{
    setContentType(QStringLiteral("text/html"));
    setCharset(QStringLiteral("utf-8"));
    setHtml(html);
}

void MimeHtml::setHtml(const QString &html)
{
    m_html = html;
    setContent(html.toUtf8());
}
