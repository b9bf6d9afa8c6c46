#pragma once

#include "zqutil/inamedvar.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <memory>

namespace zq {

// Base of every entity. An entity is a row: its fields are named like the columns of its table and are
// registered by the entity's constructor in column order. Statements are built from the field names;
// values always travel as bound parameters.
class IPersist
{
public:
    IPersist() = default;
    virtual ~IPersist();
    IPersist(const IPersist &) = delete;
    IPersist &operator=(const IPersist &) = delete;

    // The entity object itself; its dynamic type tells the entity's kind.
    virtual IPersist *self() { return this; }
    virtual QString tableName() const = 0;

    QString getSelectSQL() const;
    // Fills the fields whose names the current row of the query holds.
    bool fectchByQuery(const QSqlQuery &query);
    // Writes the entity as a new row; an unset auto-increment key is left to the database and read back.
    bool insertToDB(QSqlDatabase db);
    // Deletes the rows whose column named like `field` holds the field's value.
    bool deleteFromDB(QSqlDatabase db, const INamedVar &field);
    // Reads the first such row into the entity; true when a row was found.
    bool selectFirstFromDB(QSqlDatabase db, const INamedVar &field);

    const QList<INamedVar *> &fields() const { return m_fields; }
    INamedVar *field(const QString &name) const;

protected:
    void registerField(INamedVar *field) { m_fields.append(field); }
    // The integer primary key that the database assigns when the field holds 0 or less.
    void setAutoKey(NamedVar<int> *key) { m_autoKey = key; }

private:
    QList<INamedVar *> m_fields;
    NamedVar<int> *m_autoKey = nullptr;
};

} // namespace zq

using PersistPtr = std::shared_ptr<zq::IPersist>;
using PersistList = QList<PersistPtr>;
Q_DECLARE_METATYPE(PersistList)
