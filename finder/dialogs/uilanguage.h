#pragma once
// The finder's interface language: the system locale's name in lower case ("zh_cn", "zh_tw", "en_us"),
// fixed once at start and read by the windows that pick pictures and texts by it.

#include <QString>

QString uiLanguage();
void setUiLanguage(const QString &language);
