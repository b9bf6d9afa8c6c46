/*
 * Keeps one list of text entries behind a mutex, so threads can append while a test reads; readers
 * get copies.
 */
#include "testplugin/testjournal.h"

#include <QMutex>
#include <QMutexLocker>

namespace testjournal {

namespace {
QMutex journalMutex;
QStringList journal;
} // namespace

void record(const QString &entry)
{
    QMutexLocker lock(&journalMutex);
    journal.append(entry);
}

QStringList entries()
{
    QMutexLocker lock(&journalMutex);
    return journal;
}

QStringList entries(const QString &prefix)
{
    QStringList found;
    // The unfiltered entries() has released the lock by the time the loop runs.
    for (const QString &e : entries())
        if (e.startsWith(prefix))
            found.append(e);
    return found;
}

void clear()
{
    QMutexLocker lock(&journalMutex);
    journal.clear();
}

QString describe(const QVariantMap &map)
{
    QStringList parts;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const QVariant &v = it.value();
        // Latin-1 turns each byte into one character, so bytes that are not valid UTF-8 stay
        // distinguishable.
        const QString text = v.type() == QVariant::ByteArray ? QString::fromLatin1(v.toByteArray()) : v.toString();
        parts.append(it.key() + QLatin1Char('=') + text);
    }
    return parts.join(QLatin1Char(';'));
}

} // namespace testjournal
