/*
 * Builds each reason twice from one source text, as it stands for the log and translated for the
 * operator, and fills both with the same arguments.
 */
#include "core/state/reason.h"

#include <QCoreApplication>

namespace {

QString filled(const QString &text, const QStringList &args)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        // A placeholder has one digit: with two arguments "%12" gives the first argument followed
        // by "2", while "%3" has no argument and is copied as it stands.
        const int n = i + 1 < text.size() ? text.at(i + 1).digitValue() : -1;
        if (text.at(i) == QLatin1Char('%') && n >= 1 && n <= args.size()) {
            out += args.at(n - 1);
            ++i;
        } else {
            out += text.at(i);
        }
    }
    return out;
}

} // namespace

Reason Reason::of(const char *context, const char *text, const QStringList &args)
{
    return {filled(QString::fromUtf8(text), args), filled(QCoreApplication::translate(context, text), args)};
}

QString Reason::shownUnder(const QString &head) const
{
    // An empty reason adds no blank second line, and at(0) below needs a first character.
    if (shown.isEmpty())
        return head;
    QString sentence = shown;
    sentence[0] = sentence.at(0).toUpper();
    return head + QLatin1Char('\n') + sentence;
}

Reason Reason::joined(const Reason &head, const Reason &tail)
{
    //: Joins what is at fault ("device 5") and what is wrong with it.
    const char *text = QT_TRANSLATE_NOOP("Reason", "%1: %2");
    return {filled(QString::fromUtf8(text), {head.logged, tail.logged}),
            filled(QCoreApplication::translate("Reason", text), {head.shown, tail.shown})};
}
