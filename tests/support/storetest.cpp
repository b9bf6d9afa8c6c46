/*
 * Reads database files for checks and writes device lists as workbooks. queryRows() goes through
 * MyDatabase and returns text, while withDatabase() lends out a separate SQLite connection that
 * lasts for one call.
 */
#include "storetest.h"

#include "xlsx/xlsxdocument.h"
#include "xlsx/xlsxworksheet.h"

#include <QSqlQuery>
#include <QStandardItemModel>

namespace vtest {

QList<QStringList> queryRows(const QString &dbPath, const QString &sql, const QVariantList &binds)
{
    MyDatabase db(dbPath);
    QStandardItemModel model;
    QList<QStringList> result;
    const int n = db.getTable(sql, &model, binds);
    // A count of zero or below gives an empty list.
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
    // The number keeps names distinct: addDatabase() with a name in use would replace that
    // connection.
    const QString name = QStringLiteral("vtest-check-%1").arg(++serial);
    bool opened = false;
    {
        // The inner block destroys this handle before removeDatabase(), which needs the connection
        // unused. For the same reason the callback must not keep a copy of the handle or a query
        // on it.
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

namespace devtest {

bool writeDeviceWorkbook(const QString &path, const QList<QVariantList> &devices)
{
    QXlsx::Document doc;
    if (!doc.addSheet(QStringLiteral("Device")))
        return false;
    auto *sheet = dynamic_cast<QXlsx::Worksheet *>(doc.sheet(QStringLiteral("Device")));
    if (!sheet)
        return false;
    const QStringList header{QStringLiteral("Device IP"), QStringLiteral("Device Name"), QStringLiteral("Mib"),
                             QStringLiteral("Full Area Name"), QStringLiteral("Battery Number")};
    for (int c = 0; c < header.size(); ++c)
        sheet->write(1, c + 1, header.at(c));
    // Cells count from 1 and row 1 is the header, so devices.at(0) lands in row 2.
    for (int i = 0; i < devices.size(); ++i)
        for (int c = 0; c < devices.at(i).size(); ++c)
            sheet->write(i + 2, c + 1, devices.at(i).at(c));
    return doc.saveAs(path);
}

} // namespace devtest
