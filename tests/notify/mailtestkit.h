#pragma once
// What the e-mail tests share: settings applied the way the program holds them, and stored messages
// read back with Python's email package (tests/libs/smtp/readmail.py), independently of our composer.

#include "core/state/globa.h"
#include "smtptestserver.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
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

inline QJsonObject readMail(const QString &eml)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(VARDELLO_SOURCE_DIR "/tests/libs/smtp/readmail.py"), eml});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        qWarning("readmail.py: %s", p.readAllStandardError().constData());
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

inline QStringList strings(const QJsonValue &v)
{
    QStringList out;
    for (const QJsonValue &e : v.toArray())
        out << (e.isArray() ? strings(e).join(QLatin1Char('|')) : e.toString());
    return out;
}

// Every form in which a password could leak into the relayed dialogue.
inline QStringList secretForms(const QString &user, const QString &password)
{
    const QByteArray u = user.toUtf8(), p = password.toUtf8();
    return {password, QString::fromLatin1(p.toBase64()),
            QString::fromLatin1(QByteArray(QByteArray(1, '\0') + u + '\0' + p).toBase64()),
            QString::fromLatin1(QByteArray(u + '\0' + u + '\0' + p).toBase64())};
}

} // namespace mailtest
