#pragma once
// What the log browsers do apart from their windows: the working copy of a live log, the filter
// clause, counting and paging, the CSV file and the printed table. No widgets, so the tests and the
// benchmark drive it directly.

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

class QStandardItemModel;
class QTextStream;

namespace logbrowser {

constexpr int kRowsPerPage = 15;

// Copies `source` to `copy` as one consistent snapshot (SQLite's backup under a read transaction), so
// a writer committing meanwhile never tears it. The source is opened read-only and never created; an
// old `copy` is removed first. False, with the reason in `error`, when no copy could be made.
bool snapshotDatabase(const QString &source, const QString &copy, QString *error = nullptr);

// Pages of `rows` rows: 0 rows give 0 pages, 15 give 1, 16 give 2.
int pageCount(qint64 rows);

// A filter as built by a search: the clause (empty, or " WHERE ... " joined with " AND ") with "?"
// placeholders, and the values bound to them in order.
class Filter
{
public:
    // The words that open the first condition and join the others.
    explicit Filter(const QString &first = QStringLiteral(" WHERE "), const QString &next = QStringLiteral(" AND "))
        : m_first(first)
        , m_next(next)
    {
    }
    // Appends `condition` (a text holding one "?", such as "iphex >= ?") with its value, written after
    // " WHERE " when it is the first condition and after " AND " otherwise.
    void add(const QString &condition, const QVariant &value);
    QString clause() const { return m_clause; }
    QVariantList binds() const { return m_binds; }
    bool isEmpty() const { return m_clause.isEmpty(); }

private:
    QString m_first;
    QString m_next;
    QString m_clause;
    QVariantList m_binds;
};

// The date range of every browser: logtime from the start day through the whole end day ("~" sorts
// after every character of "hh:mm:ss"). Dates as "yyyy-MM-dd".
void addDateRange(Filter &filter, const QString &startDate, const QString &endDate);
// Whether the start date ("yyyy-MM-dd") comes after the end date.
bool startAfterEnd(const QString &startDate, const QString &endDate);

// The first value of a query as text, or false when it fails.
bool scalar(const QString &dbPath, const QString &sql, const QVariantList &binds, QString &value);

// Runs one SELECT on `dbPath` into `model`: the row count, or a negative value on failure (the model
// is then left as it was).
int fillModel(const QString &dbPath, const QString &sql, const QVariantList &binds, QStandardItemModel *model);

// Runs a DELETE (or any statement) on the live file, which must exist (it is never created). The rows
// changed, or -1 with the reason in `error`.
int execOnExisting(const QString &dbPath, const QString &sql, const QVariantList &binds, QString *error = nullptr);

// One CSV field: as it stands, or quoted (quotes doubled) when it holds a comma, a quote or a line break.
QString csvField(const QString &text);
// Fields joined by "," and ended by "\n".
QString csvLine(const QStringList &fields);

struct ExportResult {
    bool ok = false; // false: the query failed; the lines written so far stay
    qint64 rows = 0;
    QString error;
};

// Runs `sql` once, forward-only, and writes each row as a CSV line while reading. `translate` turns a
// row's raw texts into what is shown; `progress` is told the page (of 15 rows) that is being written.
ExportResult exportCsv(const QString &dbPath, const QString &sql, const QVariantList &binds, QTextStream &out,
                       const std::function<void(QStringList &)> &translate,
                       const std::function<void(int page)> &progress);

struct PrintColumn {
    QString title;
    QString width; // such as "25%"
};

// The printed table: a header row of the titles with their widths, then one row per model row. Texts
// are escaped, so a cell such as "<UPS-1>" prints as it reads.
QString htmlTable(const QList<PrintColumn> &columns, const QStandardItemModel &model);

// The display text of each item of a row.
QStringList rowTexts(const QStandardItemModel &model, int row);

} // namespace logbrowser
