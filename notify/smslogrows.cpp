/*
 * Turns the search form's texts into a filter of SQL conditions with bound values, and turns
 * stored event ids and status codes into readable text. buildFilter checks and collects in a local
 * filter and hands it over only once the whole input has passed. For display, decorateSmsRows
 * takes each model row through decorateRow, which calls eventText and statusText, and writes the
 * results back. Decoration expects stored values: an already decorated event text would parse as 0
 * and show the first alarm's name.
 */
#include "notify/smslogrows.h"

#include "core/state/globa.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStandardItemModel>

namespace smslog {

namespace {

// The rows are shown by the SMS log window, in whose context these texts are translated; each literal
// names that context for lupdate (a plain tr() here would be filed under this namespace instead).
QString text(const char *source)
{
    return QCoreApplication::translate("SMSLogDialog", source);
}

constexpr int kEventColumn = 4;
constexpr int kStatusColumn = 5;

} // namespace

bool isValidIp(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral("\\A([1-9]|[1-9]\\d|1\\d{2}|2[0-1]\\d|22[0-3])\\.(\\d|\\d{2}|1\\d{2}|2[0-4]\\d|25[0-5])\\."
                       "(\\d|\\d{2}|1\\d{2}|2[0-4]\\d|25[0-5])\\.(\\d|\\d{2}|1\\d{2}|2[0-4]\\d|25[0-5])\\z"));
    return pattern.match(text).hasMatch();
}

bool buildFilter(const SearchInput &input, logbrowser::Filter &filter, QString &error)
{
    logbrowser::Filter built(QStringLiteral("WHERE "), QStringLiteral("AND "));
    quint32 from = 0;
    quint32 to = 0;
    // Each IP bound given adds its condition; a malformed one refuses the search.
    auto addIp = [&built](const QString &text, const QString &condition, quint32 &number) {
        if (text.isEmpty())
            return true;
        if (!isValidIp(text))
            return false;
        number = Globa::ipToNumber(text);
        built.add(condition, static_cast<qulonglong>(number));
        return true;
    };
    if (!addIp(input.ipFrom, QStringLiteral("iphex >= ?"), from)
        || !addIp(input.ipTo, QStringLiteral("iphex <= ?"), to)) {
        error = QStringLiteral(QT_TRANSLATE_NOOP("SMSLogDialog", "IP pattern is invalid!"));
        return false;
    }
    if (!input.startDate.isEmpty())
        built.add(QStringLiteral("logtime >= ?"), input.startDate);
    if (!input.endDate.isEmpty()) {
        // "~" sorts after digits, spaces and colons, so in a text comparison "2024-05-01~" still
        // takes in "2024-05-01 23:59:59"; the bare date would cut off that whole day.
        built.add(QStringLiteral("logtime <= ?"), input.endDate + QStringLiteral("~"));
        if (!input.startDate.isEmpty() && logbrowser::startAfterEnd(input.startDate, input.endDate)) {
            error = QStringLiteral(QT_TRANSLATE_NOOP("SMSLogDialog", "Search condition error"));
            return false;
        }
    }
    // A bound that was not given leaves its number at 0, so the order is checked only when both
    // are present.
    if (!input.ipFrom.isEmpty() && !input.ipTo.isEmpty() && from > to) {
        error = QStringLiteral(QT_TRANSLATE_NOOP("SMSLogDialog", "Search condition error"));
        return false;
    }
    // Index 0 adds no condition. Index 3 searches eid = 2 exactly, so the matching cancel, stored
    // as 202, is not found by it.
    if (input.eventIndex > 0)
        built.add(QStringLiteral("eid = ?"), input.eventIndex - 1);
    if (!input.phone.isEmpty()) {
        // Digits only also keeps the LIKE wildcards % and _ out of the bound pattern.
        static const QRegularExpression digits(QStringLiteral("\\A\\d+\\z"));
        if (!digits.match(input.phone).hasMatch()) {
            error = QStringLiteral(QT_TRANSLATE_NOOP("SMSLogDialog", "Please enter the correct format!"));
            return false;
        }
        built.add(QStringLiteral("phone LIKE ?"), QStringLiteral("%") + input.phone + QStringLiteral("%"));
    }
    filter = built;
    return true;
}

QString eventText(int eid, const QStringList &alarmNames)
{
    // Tested before the ranges below, which would otherwise take 999 as a confirm of alarm 599.
    if (eid == 999)
        return text(QT_TRANSLATE_NOOP("SMSLogDialog", "Test Message"));
    // Ids come in bands of the same alarm list: 5 is the alarm, 205 its cancel and 405 its
    // confirm, all with index 5.
    const int index = eid >= 400 ? eid - 400 : eid >= 200 ? eid - 200 : eid;
    if (index < 0 || index >= alarmNames.size())
        return QString::number(eid);
    const QString name = alarmNames.at(index);
    if (eid >= 400)
        return QStringLiteral("[") + name + QStringLiteral("]") + text(QT_TRANSLATE_NOOP("SMSLogDialog", " Confirm"));
    if (eid >= 200)
        return QStringLiteral("[") + name + QStringLiteral("]") + text(QT_TRANSLATE_NOOP("SMSLogDialog", " Cancel"));
    return name;
}

QString statusText(const QString &stored)
{
    // toInt gives 0 for text that is no number; without ok an empty status would read as a failed
    // send.
    bool ok = false;
    const int status = stored.toInt(&ok);
    if (ok && status == 1)
        return text(QT_TRANSLATE_NOOP("SMSLogDialog", "Send Successful"));
    if (ok && status == 0)
        return text(QT_TRANSLATE_NOOP("SMSLogDialog", "Send Failed"));
    if (ok && status == 2)
        return text(QT_TRANSLATE_NOOP("SMSLogDialog", "Modem Connect Failed"));
    return stored;
}

void decorateRow(QStringList &row, const QStringList &alarmNames)
{
    if (row.size() > kEventColumn)
        row[kEventColumn] = eventText(row.at(kEventColumn).toInt(), alarmNames);
    if (row.size() > kStatusColumn)
        row[kStatusColumn] = statusText(row.at(kStatusColumn));
}

void decorateSmsRows(QStandardItemModel *model, const QStringList &alarmNames)
{
    if (!model)
        return;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList row = logbrowser::rowTexts(*model, r);
        decorateRow(row, alarmNames);
        // Only the two decorated columns are written back; a row that is too short is left as it
        // is.
        for (int c = kEventColumn; c <= kStatusColumn && c < row.size(); ++c)
            model->setData(model->index(r, c), row.at(c), Qt::DisplayRole);
    }
}

} // namespace smslog
