/*
 * Stores both strings unchecked; an empty name means none.
 */
#include "emailaddress.h"

EmailAddress::EmailAddress(const QString &address, const QString &name)
    : m_address(address)
    , m_name(name)
{
}
