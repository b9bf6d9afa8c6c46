#pragma once
// One mailbox: an address and an optional display name, kept as given. Whether they are fit for a
// header is decided when a message is sent (see MimeMessage::problems).

#include <QString>

class EmailAddress
{
public:
    explicit EmailAddress(const QString &address = QString(), const QString &name = QString());

    void setAddress(const QString &address) { m_address = address; }
    void setName(const QString &name) { m_name = name; }
    QString getAddress() const { return m_address; }
    QString getName() const { return m_name; }

private:
    QString m_address;
    QString m_name;
};
