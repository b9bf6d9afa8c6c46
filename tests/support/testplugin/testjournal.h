#pragma once
// One journal of calls shared by the test plug-ins and the test that loads them (a shared library, so
// every plug-in copy and the test write to the same list, in call order).

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace testjournal {

Q_DECL_EXPORT void record(const QString &entry);
Q_DECL_EXPORT QStringList entries();
// The entries that start with `prefix`, in order.
Q_DECL_EXPORT QStringList entries(const QString &prefix);
Q_DECL_EXPORT void clear();
// "key=value" pairs in key order joined by ";" (byte arrays shown as their bytes).
Q_DECL_EXPORT QString describe(const QVariantMap &map);

} // namespace testjournal
