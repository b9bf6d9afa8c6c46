#pragma once
// The SMS log browser apart from its window: the search filter and the texts shown for stored rows.

#include "events/logbrowsercore.h"

#include <QString>
#include <QStringList>

class QStandardItemModel;

namespace smslog {

struct SearchInput {
    QString ipFrom;
    QString ipTo;
    QString startDate; // "yyyy-MM-dd", may be empty
    QString endDate;
    int eventIndex = 0; // 0 "ALL", i the alarm of id i - 1
    QString phone;
};

// Builds the filter in the order of the search's checks; false with the (untranslated) message when
// the search is refused, `filter` then untouched.
bool buildFilter(const SearchInput &input, logbrowser::Filter &filter, QString &error);

bool isValidIp(const QString &text);

// Shown texts of a stored event id and status; a name index outside the alarm names shows the number.
QString eventText(int eid, const QStringList &alarmNames);
QString statusText(const QString &stored);

// Rewrites the event (4) and status (5) fields of one row of the select head.
void decorateRow(QStringList &row, const QStringList &alarmNames);
void decorateSmsRows(QStandardItemModel *model, const QStringList &alarmNames);

} // namespace smslog
