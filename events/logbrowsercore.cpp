/*
 * Provides the log browser's database and text work without any widgets: copying a live log,
 * building filters, reading pages, deleting, and producing CSV and HTML. snapshotDatabase makes a
 * consistent copy, and Filter collects conditions together with their bound values. execOnExisting
 * and exportCsv go through ExistingFile, a private connection that refuses to create a missing
 * log, and share prepareAndRun. Failures come back as return values with an error text where the
 * caller can take one.
 */
#include "events/logbrowsercore.h"

#include "core/state/mydatabase.h"

#include <QAtomicInteger>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QTextStream>
#include <QUrl>

#include <sqlite3.h>

namespace logbrowser {

namespace {

// Gives each connection its own name; Qt replaces an existing connection when a name is added
// again.
QAtomicInteger<quint64> connectionCounter;

// A connection of its own to an existing file, opened without the right to create it.
class ExistingFile
{
public:
    ExistingFile(const QString &path, bool readOnly)
        : m_name(QStringLiteral("logbrowser_%1").arg(connectionCounter.fetchAndAddRelaxed(1) + 1))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        // The path is encoded as a URL so that characters such as '?' or '#' in it are not read as
        // part of the URI. Neither mode creates a file.
        db.setDatabaseName(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)
                           + (readOnly ? QStringLiteral("?mode=ro") : QStringLiteral("?mode=rw")));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
        if (!QFileInfo(path).isFile())
            m_error = QStringLiteral("no such file");
        else if (!db.open())
            m_error = db.lastError().text();
    }
    // Qt wants no database handle or query in use when a connection is removed. Users therefore
    // declare their QSqlQuery after the ExistingFile, so that it is destroyed first.
    ~ExistingFile() { QSqlDatabase::removeDatabase(m_name); }
    // An empty error text is the sign of success, so each failure in the constructor has to set
    // one.
    bool isOpen() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    // The false keeps this lookup from trying to open a connection that failed to open.
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
    QString m_error;
};

bool prepareAndRun(QSqlQuery &query, const QString &sql, const QVariantList &binds)
{
    if (!query.prepare(sql))
        return false;
    for (const QVariant &v : binds)
        query.addBindValue(v);
    return query.exec();
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

bool snapshotDatabase(const QString &source, const QString &copy, QString *error)
{
    // The old copy goes first, so a failed snapshot does not leave earlier data to be taken for
    // the current log.
    if (QFileInfo::exists(copy) && !QFile::remove(copy)) {
        setError(error, QStringLiteral("cannot remove the old copy"));
        return false;
    }
    // Opened read-only without SQLITE_OPEN_CREATE: a missing log stays missing for its writer.
    if (!QFileInfo(source).isFile()) {
        setError(error, QStringLiteral("no such file"));
        return false;
    }
    sqlite3 *src = nullptr;
    sqlite3 *dst = nullptr;
    QString failure;
    // SQLite normally returns a handle even when opening fails; it supplies the message and still
    // has to be closed below.
    if (sqlite3_open_v2(QFile::encodeName(source).constData(), &src, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        failure = QString::fromUtf8(sqlite3_errmsg(src));
    } else if (sqlite3_open_v2(QFile::encodeName(copy).constData(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                               nullptr)
               != SQLITE_OK) {
        failure = QString::fromUtf8(sqlite3_errmsg(dst));
    } else {
        sqlite3_busy_timeout(src, 5000);
        // The read transaction waits out a writer's commit (busy time-out) and then holds its read lock
        // while every page is copied: the copy is the log as of one commit.
        sqlite3_backup *backup = nullptr;
        // BEGIN alone takes no lock; the SELECT makes the transaction start reading, which fixes
        // the state to be copied.
        if (sqlite3_exec(src, "BEGIN; SELECT COUNT(1) FROM sqlite_master;", nullptr, nullptr, nullptr) != SQLITE_OK)
            failure = QString::fromUtf8(sqlite3_errmsg(src));
        else if (!(backup = sqlite3_backup_init(dst, "main", src, "main")))
            failure = QString::fromUtf8(sqlite3_errmsg(dst));
        if (backup) {
            // -1 asks for all pages in one step, so only SQLITE_DONE counts as success; a busy or
            // locked result is reported, not retried.
            const int rc = sqlite3_backup_step(backup, -1);
            sqlite3_backup_finish(backup);
            if (rc != SQLITE_DONE)
                failure = QString::fromUtf8(sqlite3_errstr(rc));
        }
        sqlite3_exec(src, "COMMIT;", nullptr, nullptr, nullptr);
    }
    // Closing a null handle does nothing, so this also fits the case where the destination was
    // never opened. Both are closed before a partial copy is deleted.
    sqlite3_close(src);
    sqlite3_close(dst);
    if (!failure.isEmpty()) {
        QFile::remove(copy);
        setError(error, failure);
        return false;
    }
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

int pageCount(qint64 rows)
{
    if (rows <= 0)
        return 0;
    // Rounds up: exactly one full page of rows gives 1, and a single row more gives 2.
    return static_cast<int>((rows + kRowsPerPage - 1) / kRowsPerPage);
}

void Filter::add(const QString &condition, const QVariant &value)
{
    // The first condition gets the opening word and later ones the joining word. Values are stored
    // in the same order as their '?' marks, which is how they are bound.
    m_clause
        += (m_clause.isEmpty() ? m_first : m_next) + condition + QStringLiteral(" ");
    m_binds << value;
}

void addDateRange(Filter &filter, const QString &startDate, const QString &endDate)
{
    filter.add(QStringLiteral("logtime >= ?"), startDate);
    // Stored times go on after the day with a space and digits, which sort before '~'. For an end
    // day D, "D 23:59:59" is therefore still inside, while the bare start day sorts before all
    // times of that day.
    filter.add(QStringLiteral("logtime <= ?"), endDate + QStringLiteral("~"));
}

bool startAfterEnd(const QString &startDate, const QString &endDate)
{
    QString s = startDate;
    QString e = endDate;
    // Without dashes the dates compare as numbers in yyyyMMdd form. Equal days are not rejected,
    // so a one-day search works.
    return s.remove(QLatin1Char('-')).toLongLong() > e.remove(QLatin1Char('-')).toLongLong();
}

bool scalar(const QString &dbPath, const QString &sql, const QVariantList &binds, QString &value)
{
    MyDatabase db(dbPath);
    if (!db.isOpen())
        return false;
    return db.getScalar(sql, value, binds) >= 0;
}

int fillModel(const QString &dbPath, const QString &sql, const QVariantList &binds, QStandardItemModel *model)
{
    MyDatabase db(dbPath);
    return db.getTable(sql, model, binds);
}

int execOnExisting(const QString &dbPath, const QString &sql, const QVariantList &binds, QString *error)
{
    // Opened for writing but not for creating: a missing log gives -1, while 0 means the statement
    // ran and changed no row.
    ExistingFile file(dbPath, false);
    if (!file.isOpen()) {
        setError(error, file.error());
        return -1;
    }
    QSqlQuery query(file.db());
    if (!prepareAndRun(query, sql, binds)) {
        setError(error, query.lastError().text());
        return -1;
    }
    return query.numRowsAffected();
}

QString csvField(const QString &text)
{
    for (const QChar c : text) {
        // Only fields with a separator, quote or line break are quoted. Inner quotes are doubled
        // before the outer ones are added: a"b,c becomes "a""b,c".
        if (c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            QString quoted = text;
            quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
            return QLatin1Char('"') + quoted + QLatin1Char('"');
        }
    }
    return text;
}

QString csvLine(const QStringList &fields)
{
    QString line;
    for (int i = 0; i < fields.size(); ++i) {
        if (i)
            line += QLatin1Char(',');
        line += csvField(fields.at(i));
    }
    return line + QLatin1Char('\n');
}

ExportResult exportCsv(const QString &dbPath, const QString &sql, const QVariantList &binds, QTextStream &out,
                       const std::function<void(QStringList &)> &translate,
                       const std::function<void(int page)> &progress)
{
    ExportResult result;
    ExistingFile file(dbPath, true);
    if (!file.isOpen()) {
        result.error = file.error();
        return result;
    }
    QSqlQuery query(file.db());
    // Forward-only: one pass that holds one row at a time, whatever the size of the log.
    query.setForwardOnly(true);
    if (!prepareAndRun(query, sql, binds)) {
        result.error = query.lastError().text();
        return result;
    }
    const int columns = query.record().count();
    QStringList row;
    while (query.next()) {
        // Reported before the first row of each page, counting pages from 0; a result without rows
        // reports nothing.
        if (progress && result.rows % kRowsPerPage == 0)
            progress(static_cast<int>(result.rows / kRowsPerPage));
        row.clear();
        for (int c = 0; c < columns; ++c)
            row << query.value(c).toString();
        // Runs before the line is built, so the callback's changes to the fields are what gets
        // written.
        if (translate)
            translate(row);
        out << csvLine(row);
        ++result.rows;
    }
    // next() returns false at the end and on a read error alike, and only lastError() tells them
    // apart. After an error the rows already written remain in the stream, and ok stays false.
    if (query.lastError().isValid()) {
        result.error = query.lastError().text();
        return result;
    }
    result.ok = true;
    return result;
}

QStringList rowTexts(const QStandardItemModel &model, int row)
{
    QStringList texts;
    for (int c = 0; c < model.columnCount(); ++c)
        texts << model.index(row, c).data(Qt::DisplayRole).toString();
    return texts;
}

QString htmlTable(const QList<PrintColumn> &columns, const QStandardItemModel &model)
{
    QString html = QStringLiteral("<table width=\"100%\" border=1 cellspacing=0>");
    html += QStringLiteral("<tr style=\"font-weight:bolder\">");
    // The width goes into the markup as given, while titles and cell texts are escaped so that '<'
    // or '&' in a name prints as itself. The title is appended after arg(), so a '%1' in it is not
    // replaced.
    for (const PrintColumn &col : columns)
        html
            += QStringLiteral("<td width=\"%1\">").arg(col.width) + col.title.toHtmlEscaped() + QStringLiteral("</td>");
    html += QStringLiteral("</tr>");
    for (int r = 0; r < model.rowCount(); ++r) {
        html += QStringLiteral("<tr>");
        // One cell per titled column: columns the model holds beyond them (such as a sort key) stay out.
        const QStringList texts = rowTexts(model, r);
        // Stops at the shorter of the two, so a model with fewer columns than titles is not read
        // past its end.
        for (int c = 0; c < texts.size() && c < columns.size(); ++c)
            html += QStringLiteral("<td>") + texts.at(c).toHtmlEscaped() + QStringLiteral("</td>");
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    return html;
}

} // namespace logbrowser
