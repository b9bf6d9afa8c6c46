/*
 * Turns an entity's registered fields into SQL and fills them from result rows, so one
 * implementation serves every entity. Table and column names go straight into the statement text,
 * while values are bound. A closed connection or a failing statement gives false, without an error
 * text.
 */
#include "ipersist.h"

#include <QSqlRecord>
#include <QStringList>

namespace zq {

IPersist::~IPersist() = default;

INamedVar *IPersist::field(const QString &name) const
{
    // This match is case-sensitive, whereas QSqlRecord::indexOf() ignores case; an unknown name
    // gives null.
    for (INamedVar *f : m_fields)
        if (f->getName() == name)
            return f;
    return nullptr;
}

QString IPersist::getSelectSQL() const
{
    QStringList names;
    for (const INamedVar *f : m_fields)
        names << f->getName();
    return QStringLiteral("SELECT %1 FROM %2").arg(names.join(QLatin1Char(',')), tableName());
}

bool IPersist::fectchByQuery(const QSqlQuery &query)
{
    // The query has to stand on a row, as it does after a successful next().
    if (!query.isValid())
        return false;
    const QSqlRecord rec = query.record();
    for (INamedVar *f : m_fields) {
        const int idx = rec.indexOf(f->getName());
        // A column absent from the result leaves its field unchanged, so a reused entity keeps the
        // old value.
        if (idx >= 0)
            f->fromVariant(query.value(idx));
    }
    return true;
}

bool IPersist::insertToDB(QSqlDatabase db)
{
    QStringList names;
    QStringList marks;
    QVariantList values;
    for (const INamedVar *f : m_fields) {
        // Skipping the key in all three lists together keeps names, marks and values in step.
        if (f == m_autoKey && m_autoKey->value() <= 0)
            continue;
        names << f->getName();
        marks << QStringLiteral("?");
        values << f->toVariant();
    }
    QSqlQuery query(db);
    if (!query.prepare(QStringLiteral("INSERT INTO %1(%2) VALUES(%3)")
                           .arg(tableName(), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))))
        return false;
    for (const QVariant &v : values)
        query.addBindValue(v);
    if (!query.exec())
        return false;
    if (m_autoKey && m_autoKey->value() <= 0)
        *m_autoKey = query.lastInsertId().toInt();
    return true;
}

bool IPersist::deleteFromDB(QSqlDatabase db, const INamedVar &field)
{
    QSqlQuery query(db);
    if (!query.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(tableName(), field.getName())))
        return false;
    query.addBindValue(field.toVariant());
    return query.exec();
}

bool IPersist::selectFirstFromDB(QSqlDatabase db, const INamedVar &field)
{
    QSqlQuery query(db);
    if (!query.prepare(getSelectSQL() + QStringLiteral(" WHERE %1 = ? LIMIT 1").arg(field.getName())))
        return false;
    query.addBindValue(field.toVariant());
    if (!query.exec() || !query.next())
        return false;
    return fectchByQuery(query);
}

} // namespace zq
