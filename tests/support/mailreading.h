#pragma once
// Stored messages read back with Python's email package (tests/libs/smtp/readmail.py), independently
// of our composer, and the forms in which a password could leak into a relayed dialogue.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace smtptest {

// The message in the .eml file as readmail.py describes it; empty when it could not be read.
inline QJsonObject readMail(const QString &eml)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(VARDELLO_SOURCE_DIR "/tests/libs/smtp/readmail.py"), eml});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        qWarning("readmail.py: %s", p.readAllStandardError().constData());
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// A JSON array as strings; an inner array as its strings joined with "|".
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

} // namespace smtptest
