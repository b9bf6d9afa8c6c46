#pragma once
// The three log writers side by side, for the tests and the benchmark that treat them alike.

#include "core/state/globa.h"
#include "notify/logwriterthread.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace logtest {

struct WriterKind {
    std::function<LogWriterThread *()> make;
    std::function<void(LogWriterThread *, const QString &)> add; // one record carrying the text
    QString *db; // the path the writer opens, in Globa
    QString table;
    QString textColumn;
};

inline const QStringList &writerNames()
{
    static const QStringList names{QStringLiteral("sms"), QStringLiteral("smtp"), QStringLiteral("snmp")};
    return names;
}

// "sms", "smtp" or "snmp".
inline WriterKind writerKind(const QString &name)
{
    if (name == QLatin1String("sms"))
        return {[] { return new SmsLogThread; },
                [](LogWriterThread *w, const QString &t) {
                    static_cast<SmsLogThread *>(w)->addTransaction(QStringLiteral("10.0.0.1"), t, QStringLiteral("138"),
                                                                   3, 1);
                },
                &Globa::smsDbPath, QStringLiteral("SMS"), QStringLiteral("name")};
    if (name == QLatin1String("smtp"))
        return {[] { return new SmtpLogThread; },
                [](LogWriterThread *w, const QString &t) { static_cast<SmtpLogThread *>(w)->addTransaction(t); },
                &Globa::smtpLogDbPath, QStringLiteral("Logs"), QStringLiteral("logevent")};
    return {[] { return new SnmpLogThread; },
            [](LogWriterThread *w, const QString &t) {
                static_cast<SnmpLogThread *>(w)->addTransaction(t, QStringLiteral("10.0.0.2"), QStringLiteral("trap"));
            },
            &Globa::snmpLogDbPath, QStringLiteral("Logs"), QStringLiteral("logevent")};
}

} // namespace logtest
