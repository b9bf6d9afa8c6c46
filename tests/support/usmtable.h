/*
 * Seeds, empties and reads back the E_USM table with plain SQL, so a test can compare what is
 * stored with the rows it expects. Each access goes through withUsmDb(), which uses
 * Globa::usmDbPath, so that path must be set first.
 */
#pragma once
// Rows of E_USM in "usm_users.db", read and written apart from the code under test.

#include "boxtest.h"
#include "core/state/globa.h"
#include "storetest.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QtTest>

namespace utk {

struct UsmRow {
    QString name;
    QString authMode;
    QString authPass; // as stored (Base64)
    QString keyMode;
    QString keyPass; // as stored (Base64)
    bool operator==(const UsmRow &o) const
    {
        return name == o.name && authMode == o.authMode && authPass == o.authPass && keyMode == o.keyMode
            && keyPass == o.keyPass;
    }
};

// Puts a plain text into the form the pass columns hold: b64("abc") gives "YWJj".
inline QString b64(const char *plain)
{
    return QString::fromLatin1(QByteArray(plain).toBase64());
}

// Returns void because QVERIFY needs it. A failed check leaves just the function or lambda it
// stands in, so the caller carries on.
template <typename F>
void withUsmDb(F f)
{
    QVERIFY(vtest::withDatabase(Globa::usmDbPath, [&f](QSqlDatabase &db) { f(db); }));
}

inline void insertUsm(const UsmRow &row)
{
    withUsmDb([&row](QSqlDatabase db) {
        QSqlQuery q(db);
        QVERIFY(q.prepare(QStringLiteral(
            "INSERT INTO E_USM(MONITOR_HOST_NO, USM_NO, AUTH_MODE, USM_PASS, KEY_MODE, KEY_PASS) VALUES(0, ?, ?, ?, ?, ?)")));
        for (const QString &v : {row.name, row.authMode, row.authPass, row.keyMode, row.keyPass})
            q.addBindValue(v);
        QVERIFY(q.exec());
    });
}

inline void clearUsm()
{
    withUsmDb([](QSqlDatabase db) { QVERIFY(QSqlQuery(db).exec(QStringLiteral("DELETE FROM E_USM"))); });
}

inline QList<UsmRow> usmRows()
{
    // Stays empty when the query fails, as it does for an empty table; the failed QVERIFY tells
    // the two apart.
    QList<UsmRow> rows;
    withUsmDb([&rows](QSqlDatabase db) {
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("SELECT USM_NO, AUTH_MODE, USM_PASS, KEY_MODE, KEY_PASS FROM E_USM ORDER BY USM_ID")));
        while (q.next())
            rows << UsmRow{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                           q.value(4).toString()};
    });
    return rows;
}

// QCOMPARE finds this through the argument's namespace and frees the returned buffer.
inline char *toString(const UsmRow &r)
{
    return QTest::toString(QStringList{r.name, r.authMode, r.authPass, r.keyMode, r.keyPass}.join(QLatin1Char('|')));
}

} // namespace utk

Q_DECLARE_METATYPE(utk::UsmRow)
