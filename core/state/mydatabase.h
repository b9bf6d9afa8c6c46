#pragma once

#include "zqpersist/zqsqllite.h"

#include <QVariantList>

class QStandardItemModel;

// One SQLite file, opened for one operation and let go at its end.
class MyDatabase : public ZqSqlLite
{
    Q_OBJECT
public:
    explicit MyDatabase(const QString &dbPath);
    explicit MyDatabase(QObject *parent);
    ~MyDatabase() override;

    // Runs one SELECT into model. Result: rows written (0 none), -1 not open, -2 no model,
    // -3 not a SELECT, -5 the query failed.
    int getTable(const QString &sql, QStandardItemModel *model, const QVariantList &binds = QVariantList());
};
