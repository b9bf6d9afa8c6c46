/*
 * Wraps one SQLite file behind a privately named Qt connection and runs statements on it.
 * setPath() drops the former connection and registers a new one, open() opens the file, and the
 * statement methods go through runStatement(), which refuses a closed connection and records the
 * error of a failed statement. No database handle is kept as a member; methods fetch it by name,
 * so the object itself holds none when the connection is removed.
 */
#include "zqsqllite.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
QAtomicInteger<quint64> connectionCounter;

QString newConnectionName()
{
    // Relaxed ordering is enough because the numbers only have to be unique: the first name is
    // zqsql_1, the next zqsql_2.
    return QStringLiteral("zqsql_%1").arg(connectionCounter.fetchAndAddRelaxed(1) + 1);
}
} // namespace

ZqSqlLite::ZqSqlLite(const QString &dbPath, bool openNow, QObject *parent)
    : QObject(parent)
{
    setPath(dbPath, openNow);
}

ZqSqlLite::ZqSqlLite(QObject *parent)
    : QObject(parent)
{
}

ZqSqlLite::~ZqSqlLite()
{
    removeConnection();
}

void ZqSqlLite::removeConnection()
{
    if (m_connectionName.isEmpty())
        return;
    {
        // The inner block destroys this handle before removeDatabase(), which needs the connection
        // to be out of use. The false argument keeps the lookup from opening the file.
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    m_connectionName.clear();
}

void ZqSqlLite::setPath(const QString &dbPath, bool openNow)
{
    removeConnection();
    m_path = dbPath;
    m_connectionName = newConnectionName();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.setDatabaseName(dbPath);
    // Several threads and processes share the files: wait for a lock instead of failing at once.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (openNow)
        open();
}

QSqlDatabase ZqSqlLite::database() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

bool ZqSqlLite::open()
{
    if (m_connectionName.isEmpty() || m_path.isEmpty())
        return false;
    QSqlDatabase db = database();
    if (db.isOpen())
        return true;
    if (!db.open()) {
        noteError(db.lastError());
        return false;
    }
    return true;
}

bool ZqSqlLite::isOpen() const
{
    return !m_connectionName.isEmpty() && database().isOpen();
}

void ZqSqlLite::close()
{
    if (m_connectionName.isEmpty())
        return;
    QSqlDatabase db = database();
    if (db.isOpen())
        db.close();
}

static bool runQuery(QSqlQuery &query, const QString &sql, const QVariantList &binds)
{
    if (binds.isEmpty())
        return query.exec(sql);
    if (!query.prepare(sql))
        return false;
    for (const QVariant &v : binds)
        query.addBindValue(v);
    return query.exec();
}

void ZqSqlLite::noteError(const QSqlError &error)
{
    m_lastError = error.text();
    // The driver gives extended codes; their low byte is the primary one.
    bool ok = false;
    // For example, SQLite's 2067 for a broken unique constraint gives 2067 & 0xFF = 19, the
    // general constraint code. Text that is not a number gives 0.
    const int code = error.nativeErrorCode().toInt(&ok);
    m_lastErrorCode = ok ? code & 0xFF : 0;
}

bool ZqSqlLite::runStatement(QSqlQuery &query, const QString &sql, const QVariantList &binds)
{
    if (!isOpen())
        return false;
    if (!runQuery(query, sql, binds)) {
        noteError(query.lastError());
        return false;
    }
    return true;
}

int ZqSqlLite::exeSQL(const QString &sql, const QVariantList &binds)
{
    QSqlQuery query(database());
    if (!runStatement(query, sql, binds))
        return -1;
    // Qt reports -1 when there is no row count, as for a SELECT; the clamp keeps -1 reserved for
    // failure.
    return qMax(0, query.numRowsAffected());
}

int ZqSqlLite::getScalar(const QString &sql, QString &value, const QVariantList &binds)
{
    value.clear();
    QSqlQuery query(database());
    if (!runStatement(query, sql, binds))
        return -1;
    // Only the first column of the first row is read. No row and a NULL both give an empty value
    // with result 0.
    if (query.next())
        value = query.value(0).toString();
    return 0;
}

int ZqSqlLite::exeInsert(const QString &sql, const QVariantList &binds, qint64 &newId)
{
    // Preset so that neither failure result leaves an old id with the caller.
    newId = -1;
    QSqlQuery query(database());
    if (!runStatement(query, sql, binds))
        return -1;
    bool ok = false;
    const qint64 id = query.lastInsertId().toLongLong(&ok);
    if (!ok) {
        m_lastError = QStringLiteral("no id from the insert");
        return -2;
    }
    newId = id;
    return 0;
}

QStringList ZqSqlLite::getTableColumns(const QString &table)
{
    QStringList columns;
    if (!isOpen())
        return columns;
    // An unknown table gives an empty record, so the list is empty then too, just as on a closed
    // connection.
    const QSqlRecord rec = database().record(table);
    for (int i = 0; i < rec.count(); ++i)
        columns << rec.fieldName(i);
    return columns;
}

QStringList ZqSqlLite::getDBTables()
{
    if (!isOpen())
        return QStringList();
    return database().tables(QSql::Tables);
}
