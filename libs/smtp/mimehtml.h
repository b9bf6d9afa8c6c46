#pragma once
// An HTML body part in UTF-8.

#include "mimepart.h"

class MimeHtml : public MimePart
{
public:
    explicit MimeHtml(const QString &html = QString());

    void setHtml(const QString &html);
    QString getHtml() const { return m_html; }

private:
    QString m_html;
};
