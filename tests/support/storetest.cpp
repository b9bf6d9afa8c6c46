#include "storetest.h"

#include <QSqlQuery>
#include <QStandardItemModel>

namespace vtest {

QList<QStringList> queryRows(const QString &dbPath, const QString &sql, const QVariantList &binds)
{
    MyDatabase db(dbPath);
    QStandardItemModel model;
    QList<QStringList> result;
    const int n = db.getTable(sql, &model, binds);
    for (int r = 0; r < n; ++r) {
        QStringList row;
        for (int c = 0; c < model.columnCount(); ++c)
            row << model.index(r, c).data().toString();
        result << row;
    }
    return result;
}

bool withDatabase(const QString &dbPath, const std::function<void(QSqlDatabase &)> &use)
{
    static int serial = 0;
    const QString name = QStringLiteral("vtest-check-%1").arg(++serial);
    bool opened = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(dbPath);
        opened = db.open();
        if (opened)
            use(db);
    }
    QSqlDatabase::removeDatabase(name);
    return opened;
}

} // namespace vtest
