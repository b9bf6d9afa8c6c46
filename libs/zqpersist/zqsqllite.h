#pragma once

#include <QObject>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariantList>

class QSqlError;
class QSqlQuery;

// One SQLite file through one named Qt connection that belongs to this object alone; the connection is
// removed when the object goes. Objects are used only in the thread that made them.
//
// Statement results: exeSQL gives the number of rows changed (0 or more) or -1; getScalar 0 or -1.
// Every value that comes from outside the program is passed in `binds` (positional "?" placeholders).
class ZqSqlLite : public QObject
{
    Q_OBJECT
public:
    ZqSqlLite(const QString &dbPath, bool openNow, QObject *parent = nullptr);
    explicit ZqSqlLite(QObject *parent = nullptr);
    ~ZqSqlLite() override;

    void setPath(const QString &dbPath, bool openNow);
    QString path() const { return m_path; }
    bool open();
    bool isOpen() const;
    void close();
    QString getConnectionName() const { return m_connectionName; }
    QSqlDatabase database() const;

    int exeSQL(const QString &sql, const QVariantList &binds = QVariantList());
    int getScalar(const QString &sql, QString &value, const QVariantList &binds = QVariantList());
    // Runs one INSERT and hands back the rowid the insert itself made (never a later MAX(id)).
    // Result 0; -1 when the statement fails; -2 when it ran but yielded no id.
    int exeInsert(const QString &sql, const QVariantList &binds, qint64 &newId);
    QStringList getTableColumns(const QString &table);
    QStringList getDBTables();

    // Text of the last failure, for logs.
    QString lastError() const { return m_lastError; }
    // SQLite's primary result code of the last failure (5 busy, 8 read-only, ...), 0 when it had none.
    int lastErrorCode() const { return m_lastErrorCode; }

private:
    void removeConnection();
    // Runs one statement on this connection; false (and lastError) when closed or failing.
    bool runStatement(QSqlQuery &query, const QString &sql, const QVariantList &binds);
    void noteError(const QSqlError &error);

    QString m_path;
    QString m_connectionName;
    QString m_lastError;
    int m_lastErrorCode = 0;
};
