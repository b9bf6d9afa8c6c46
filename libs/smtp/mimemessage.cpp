/*
 * Judges whether a message can be sent and composes its text. problem() covers sender, subject and
 * parts, usable() the recipients, both through one mailbox check. toMime() filters recipients with
 * usable() itself but does not call problem(), so callers ask that first.
 */
#include "mimemessage.h"

#include "emailaddress.h"
#include "mimeencode.h"
#include "mimepart.h"

#include <QSet>
#include <QUuid>

namespace {

// Needs a non-null address; `why` is written only when the result is false.
bool usableMailbox(const EmailAddress *a, QString *why)
{
    if (!mimeencode::fitAsAddress(a->getAddress())) {
        *why = QStringLiteral("unusable address");
        return false;
    }
    if (!mimeencode::fitForHeader(a->getName())) {
        *why = QStringLiteral("control character in the name");
        return false;
    }
    return true;
}

// "To: a, b" folded after each comma, so that long lists never make an overlong line.
QByteArray addressHeader(const char *field, const QList<EmailAddress *> &list)
{
    QByteArray out = field;
    out += ": ";
    for (int i = 0; i < list.size(); ++i) {
        if (i)
            out += ",\r\n ";
        out += mimeencode::mailbox(*list.at(i));
    }
    return out + "\r\n";
}

} // namespace

MimeMessage::MimeMessage(bool multipart)
    : m_multipart(multipart)
{
}

MimeMessage::~MimeMessage() = default;

void MimeMessage::addRecipient(EmailAddress *recipient, RecipientType type)
{
    // Null is dropped here, so the loops over the recipients dereference without a check.
    if (recipient)
        m_recipients.append(qMakePair(recipient, type));
}

void MimeMessage::addPart(MimePart *part)
{
    if (part)
        m_parts.append(part);
}

QList<EmailAddress *> MimeMessage::getRecipients(RecipientType type) const
{
    QList<EmailAddress *> out;
    for (const auto &r : m_recipients)
        if (r.second == type)
            out << r.first;
    return out;
}

QString MimeMessage::problem() const
{
    if (!m_sender)
        return QStringLiteral("no sender");
    QString why;
    if (!usableMailbox(m_sender, &why))
        return QStringLiteral("sender refused: ") + why;
    if (!mimeencode::fitForHeader(m_subject))
        return QStringLiteral("subject refused: control character");
    if (m_parts.isEmpty())
        return QStringLiteral("no body part");
    return QString();
}

QList<EmailAddress *> MimeMessage::usable(QStringList *refused) const
{
    QList<EmailAddress *> out;
    QSet<QString> seen;
    for (const auto &r : m_recipients) {
        QString why;
        if (!usableMailbox(r.first, &why)) {
            if (refused)
                *refused << QStringLiteral("recipient left out: ") + why;
            continue;
        }
        // Duplicates are matched by exact address text, whatever their type or name, and the first
        // entry wins. The check follows the refusal, so an unusable address added twice is
        // reported twice.
        if (seen.contains(r.first->getAddress()))
            continue;
        seen.insert(r.first->getAddress());
        out << r.first;
    }
    return out;
}

QString MimeMessage::newMessageId() const
{
    QString domain = QStringLiteral("vardello.invalid");
    if (m_sender) {
        const QString addr = m_sender->getAddress();
        const int at = addr.lastIndexOf(QLatin1Char('@'));
        if (at >= 0 && at + 1 < addr.size() && mimeencode::fitAsAddress(addr))
            domain = addr.mid(at + 1);
    }
    return QUuid::createUuid().toString(QUuid::Id128) + QLatin1Char('@') + domain;
}

QByteArray MimeMessage::toMime(const QDateTime &when, const QString &messageId) const
{
    const QList<EmailAddress *> ok = usable();
    QList<EmailAddress *> to, cc;
    for (const auto &r : m_recipients) {
        // `ok` holds pointers: a second object with an address already taken is missing from it,
        // while the same object added twice passes and is stopped by the other two tests. A Bcc
        // entry goes into neither list.
        if (!ok.contains(r.first) || to.contains(r.first) || cc.contains(r.first))
            continue;
        if (r.second == To)
            to << r.first;
        else if (r.second == Cc)
            cc << r.first;
    }

    QByteArray out;
    if (m_sender)
        out += "From: " + mimeencode::mailbox(*m_sender) + "\r\n";
    if (!to.isEmpty())
        out += addressHeader("To", to);
    if (!cc.isEmpty())
        out += addressHeader("Cc", cc);
    out += "Subject: " + mimeencode::subjectValue(m_subject) + "\r\n";
    out += "Date: " + mimeencode::dateValue(when) + "\r\n";
    out += "Message-ID: <" + messageId.toLatin1() + ">\r\n";
    out += "MIME-Version: 1.0\r\n";

    // The part's own headers continue the message's header block, so no blank line may come before
    // them.
    if (!m_multipart && m_parts.size() == 1) {
        out += m_parts.first()->toMime();
        return out;
    }
    // Base64 has no underscore, so no line of encoded content can equal the boundary. The equals
    // sign is why the parameter is quoted below.
    const QByteArray boundary = "=_part_" + QUuid::createUuid().toString(QUuid::Id128).toLatin1();
    out += "Content-Type: multipart/mixed;\r\n boundary=\"" + boundary + "\"\r\n\r\n";
    out += "This is a message in MIME format.\r\n";
    // The CR LF before the dashes belongs to the delimiter, not to the preceding part.
    for (const MimePart *part : m_parts)
        out += "\r\n--" + boundary + "\r\n" + part->toMime();
    out += "\r\n--" + boundary + "--\r\n";
    return out;
}
