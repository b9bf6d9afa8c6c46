/*
 * Holds the event log's rules for searching and for showing stored rows, free of any widget.
 * buildFilter turns the typed search into SQL conditions with bound values, or into an error
 * message. RowTranslator copies the alarm and device names when it is built, then replaces the
 * stored id and the empty name column of each row using those copies.
 */
#include "events/eventlogrows.h"

#include "core/state/globa.h"
#include "core/state/inputlimit.h"

#include <QCoreApplication>
#include <QRegExp>
#include <QStandardItemModel>

namespace eventlog {

bool isValidIp(const QString &text)
{
    // The browser's own pattern: unlike the device pattern, the last octet may be 0 or 255.
    static const QRegExp pattern(QStringLiteral("([1-9]|[1-9]\\d|1\\d{2}|2[0-1]\\d|22[0-3])\\."
                                                "(\\d|\\d{2}|1\\d{2}|2[0-4]\\d|25[0-5])\\."
                                                "(\\d|\\d{2}|1\\d{2}|2[0-4]\\d|25[0-5])\\."
                                                "(\\d|\\d{2}|1\\d{2}|2[0-4]\\d|25[0-5])"),
                                 Qt::CaseSensitive, QRegExp::RegExp);
    QRegExp re(pattern); // exactMatch keeps state: one copy per call keeps this thread-safe
    return re.exactMatch(text);
}

bool buildFilter(const SearchInput &input, logbrowser::Filter &filter, QString &error)
{
    // Conditions are collected in a local filter and handed over only at the end, so a rejected
    // search leaves the caller's filter as it was.
    logbrowser::Filter built;
    // Each IP bound is checked, and added, in turn: lower first.
    auto addBound = [&built, &error](const QString &text, const char *condition, quint32 &number) {
        // An empty bound is accepted, adds no condition and leaves its number at 0, so the range
        // is open on that side.
        if (text.isEmpty())
            return true;
        if (!isValidIp(text)) {
            error = QStringLiteral(QT_TRANSLATE_NOOP("EventLogDialog", "IP pattern is invalid!"));
            return false;
        }
        number = Globa::ipToNumber(text);
        built.add(QLatin1String(condition), static_cast<qulonglong>(number));
        return true;
    };
    quint32 from = 0;
    quint32 to = 0;
    if (!addBound(input.ipFrom, "iphex >= ?", from) || !addBound(input.ipTo, "iphex <= ?", to))
        return false;
    logbrowser::addDateRange(built, input.startDate, input.endDate);
    // The IP order is tested only when both bounds were typed: an empty upper bound is still 0
    // here and would make any lower bound look too large.
    if (logbrowser::startAfterEnd(input.startDate, input.endDate)
        || (!input.ipFrom.isEmpty() && !input.ipTo.isEmpty() && from > to)) {
        error = QStringLiteral(QT_TRANSLATE_NOOP("EventLogDialog", "Search condition error"));
        return false;
    }
    // The comparison is with the exact id: index 20 finds eid 19, not the cancellation stored as
    // 219.
    if (input.eventIndex != 0)
        built.add(QStringLiteral("eid = ?"), input.eventIndex - 1);
    filter = built;
    return true;
}

RowTranslator::RowTranslator(const QStringList &alarmNames, const QHash<QString, std::shared_ptr<_UPS>> &devicesByIp)
    : m_names(alarmNames)
{
    // Names are copied as text, so later renames do not reach this translator; null records are
    // skipped.
    for (auto it = devicesByIp.cbegin(); it != devicesByIp.cend(); ++it) {
        if (it.value())
            m_deviceNames.insert(it.key(), InputLimit::shownName(it.value()->name.get()));
    }
}

QString RowTranslator::name(int index) const
{
    return index >= 0 && index < m_names.size() ? m_names.at(index) : QString();
}

QString RowTranslator::description(const QString &idText) const
{
    bool ok = false;
    int id = idText.toInt(&ok, 10);
    if (!ok)
        id = 0;
    int index = id;
    QString suffix;
    // The higher limit is tested first because 405 is also above 200. Id 5 gives the plain name,
    // 205 gives "[name] Cancel" and 405 gives "[name] Confirm", all with the name at index 5.
    if (id >= 400) {
        index = id - 400;
        suffix = QCoreApplication::translate("EventLogDialog", " Confirm");
    } else if (id >= 200) {
        index = id - 200;
        suffix = QCoreApplication::translate("EventLogDialog", " Cancel");
    }
    // Ids outside the name table are never written by the intake; show the number, never read past it.
    if (index < 0 || index >= m_names.size())
        return QString::number(id);
    if (suffix.isEmpty())
        return m_names.at(index);
    return QLatin1Char('[') + m_names.at(index) + QLatin1Char(']') + suffix;
}

void RowTranslator::translate(QStringList &row) const
{
    if (row.size() < 4)
        return;
    // Meant for raw rows, once each: after this, column 3 is no longer an id and would not convert
    // again. Column 2 stays the plain address because it is the key for the device name; an
    // unknown address keeps what column 1 held.
    row[3] = description(row.at(3));
    row[1] = m_deviceNames.value(row.at(2), row.at(1));
}

void RowTranslator::translate(QStandardItemModel *model) const
{
    if (!model || model->columnCount() < 4)
        return;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList row = logbrowser::rowTexts(*model, r);
        translate(row);
        // Only the two translated columns are written back; time and address stay untouched.
        model->setData(model->index(r, 1), row.at(1));
        model->setData(model->index(r, 3), row.at(3));
    }
}

} // namespace eventlog
