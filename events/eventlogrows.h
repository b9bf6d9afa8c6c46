#pragma once
// The event log's own logic beside the browser frame: the search filter over IP range, dates and
// event, and the translation of stored rows into what the browser shows.

#include "core/records/ups.h"
#include "events/logbrowsercore.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

class QStandardItemModel;

namespace eventlog {

// Whether `text` is a whole IPv4 address: first octet 1..223 without a leading zero, the others
// 0..255 with at most one leading zero on a two-digit octet.
bool isValidIp(const QString &text);

struct SearchInput {
    QString ipFrom;     // as typed
    QString ipTo;       // as typed
    QString startDate;  // "yyyy-MM-dd"
    QString endDate;    // "yyyy-MM-dd"
    int eventIndex = 0; // 0 = all, i + 1 = event id i
};

// Builds the filter of a search. On a rejected search, false with the untranslated message in `error`
// ("IP pattern is invalid!" or "Search condition error"), checked in the order lower IP, upper IP,
// dates, IP order.
bool buildFilter(const SearchInput &input, logbrowser::Filter &filter, QString &error);

// Turns the raw columns (logtime, '', ip, eid) of rows into (logtime, device name, ip, description).
// Built once per page or export: it holds the device table as it was then.
class RowTranslator
{
public:
    RowTranslator(const QStringList &alarmNames, const QHash<QString, std::shared_ptr<_UPS>> &devicesByIp);

    // The description of a stored id text; an id with no name shows as its number.
    QString description(const QString &idText) const;
    void translate(QStringList &row) const;
    void translate(QStandardItemModel *model) const;

private:
    QString name(int index) const;

    QStringList m_names;
    QHash<QString, QString> m_deviceNames;
};

} // namespace eventlog
