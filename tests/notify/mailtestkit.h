#pragma once
// What the e-mail tests share: settings applied the way the program holds them, and the message reading
// of mailreading.h.

#include "core/state/globa.h"
#include "mailreading.h"
#include "smtptestserver.h"

#include <QStringList>
#include <QWriteLocker>

namespace mailtest {

const QString kSender = QStringLiteral("alarm@vardello.test");
const QString kUser = QStringLiteral("alarm");
const QString kPassword = QStringLiteral("S3cr3t-Pässword");

inline void applySettings(const QString &host, quint16 port, const QList<QStringList> &receivers, bool enable = true,
                          bool ssl = false, bool auth = false, const QString &password = kPassword)
{
    QWriteLocker lock(&Globa::emailLock);
    EmailSetting &s = Globa::emailSetting;
    s = EmailSetting();
    s.enable = enable;
    s.sender = kSender;
    s.host = host;
    s.port = QString::number(port);
    s.receivers = receivers;
    s.ssl = ssl;
    s.authRequired = auth;
    s.userName = kUser;
    s.password = password;
}

using smtptest::readMail;
using smtptest::secretForms;
using smtptest::strings;

} // namespace mailtest
