#pragma once
// The finder's interface language: the system locale's name in lower case ("zh_cn", "zh_tw", "en_us"),
// fixed once at start and read by the windows that pick pictures and texts by it.

#include <QString>

QString uiLanguage();
void setUiLanguage(const QString &language);

// Chinese punctuation (the full-width colon, full stop, comma, semicolon, question and exclamation marks)
// carries its own space. A label joined to the value it introduces: after such a mark no blank follows,
// neither the label's own nor one the value begins with; any other label is joined as it stands.
QString labelled(const QString &label, const QString &value);
// A message for the status bar, which draws its one line with each line break as a blank: a break after
// such a mark goes.
QString statusBarText(const QString &text);
