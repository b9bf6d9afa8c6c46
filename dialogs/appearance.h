#pragma once

class QApplication;
class QString;
class QTranslator;

// The program's look: the style sheet ":/qss/style.css" and the interface font the fixed-position forms
// are laid out for. Set once at start, after the translator and before the first window.
void applyAppearance(QApplication &app);

// Loads the program's translation for a locale name ("zh_CN" simplified, "zh_TW" traditional Chinese,
// any letter case) into `translator` and installs it; returns Globa's language number (0 English, 1, 2).
int installLanguage(QTranslator &translator, const QString &locale);
