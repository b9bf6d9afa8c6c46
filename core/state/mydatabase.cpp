/*
 * Runs one SELECT on the connection the base class names and copies the rows into the caller's
 * item model, which is cleared only after the query has succeeded, so each negative result leaves
 * its old content in place.
 */
#include "core/state/mydatabase.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardItemModel>

MyDatabase::MyDatabase(const QString &dbPath)
    : ZqSqlLite(QString(dbPath), true, nullptr)
{
}

MyDatabase::MyDatabase(QObject *parent)
    : ZqSqlLite(parent)
{
}

MyDatabase::~MyDatabase() = default;

int MyDatabase::getTable(const QString &sql, QStandardItemModel *model, const QVariantList &binds)
{
    if (!isOpen())
        return -1;
    if (!model)
        return -2;
    // Only the first six characters after trimming count, in either case, so a query that opens
    // with WITH or with a comment gets -3.
    if (!sql.trimmed().left(6).toLower().contains(QLatin1String("select"))) {
        qDebug() << "getTable function only support SELECT SQL";
        return -3;
    }
    QSqlQuery query(QSqlDatabase::database(getConnectionName(), true));
    bool ok;
    if (binds.isEmpty()) {
        ok = query.exec(sql);
    } else {
        ok = query.prepare(sql);
        // Values bind by position: the first entry of binds fills the first placeholder.
        for (const QVariant &v : binds)
            query.addBindValue(v);
        ok = ok && query.exec();
    }
    if (!ok) {
        qDebug() << query.lastError().text();
        return -5;
    }
    model->clear();
    // With no rows the model stays cleared, without column headers too, as those are set further
    // down.
    if (!query.next())
        return 0;
    const int columns = query.record().count();
    model->insertColumns(0, columns);
    for (int i = 0; i < columns; ++i)
        model->setHeaderData(i, Qt::Horizontal, query.record().fieldName(i), Qt::EditRole);
    int r = 0;
    do {
        if (query.at() < 0)
            break;
        model->insertRow(r);
        for (int i = 0; i < columns; ++i)
            model->setData(model->index(r, i), query.value(i), Qt::EditRole);
        ++r;
    } while (query.next());
    return r;
}
