#pragma once
// A mail message: sender, recipients, subject and body parts. The message holds the address and
// part objects by pointer and never frees them; they must outlive it.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class EmailAddress;
class MimePart;

class MimeMessage
{
public:
    enum RecipientType { To = 0, Cc = 1, Bcc = 2 };

    // multipart: the parts travel inside a multipart/mixed body even when there is only one;
    // otherwise a lone part is the message body itself.
    explicit MimeMessage(bool multipart = true);
    ~MimeMessage();
    MimeMessage(const MimeMessage &) = delete;
    MimeMessage &operator=(const MimeMessage &) = delete;

    void setSender(EmailAddress *sender) { m_sender = sender; }
    void addRecipient(EmailAddress *recipient, RecipientType type = To);
    void setSubject(const QString &subject) { m_subject = subject; }
    void addPart(MimePart *part);

    EmailAddress *getSender() const { return m_sender; }
    QList<EmailAddress *> getRecipients(RecipientType type = To) const;
    QString getSubject() const { return m_subject; }
    QList<MimePart *> getParts() const { return m_parts; }

    // What keeps the message from being sent as it stands ("" when nothing): no sender, a sender
    // address or subject unfit for a header, no part. Recipients are judged one by one (usable()).
    QString problem() const;
    // Recipients (all types) whose address and name can go into a header, each address once, in
    // the order added; `refused` receives a description of every one left out.
    QList<EmailAddress *> usable(QStringList *refused = nullptr) const;

    // The message as sent: headers and body, every line ending in CR LF. Date and Message-ID are
    // taken from `when` and `messageId` (without angle brackets).
    QByteArray toMime(const QDateTime &when, const QString &messageId) const;
    // A fresh Message-ID for this message, in the sender's domain.
    QString newMessageId() const;

private:
    bool m_multipart;
    EmailAddress *m_sender = nullptr;
    QList<QPair<EmailAddress *, RecipientType>> m_recipients;
    QString m_subject;
    QList<MimePart *> m_parts;
};
