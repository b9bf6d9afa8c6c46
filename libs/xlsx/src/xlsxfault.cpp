/*
 * Builds a Fault by filling the English template and its translation side by side, each from the
 * matching half of the arguments, so nested faults stay in one language.
 */
#include "xlsxfault.h"

#include <QCoreApplication>

namespace QXlsx {
namespace detail {

namespace {

QString filled(const QString &text, const QString &a1, const QString &a2)
{
    // The arg call follows the placeholders present, as QString::arg warns when it finds none to
    // replace.
    if (text.contains(QLatin1String("%2")))
        return text.arg(a1, a2);
    return text.contains(QLatin1String("%1")) ? text.arg(a1) : text;
}

} // namespace

Fault Fault::of(const char *text, const Fault &a1, const Fault &a2)
{
    return {filled(QString::fromUtf8(text), a1.logged, a2.logged),
            filled(QCoreApplication::translate("QXlsx", text), a1.shown, a2.shown)};
}

} // namespace detail
} // namespace QXlsx
