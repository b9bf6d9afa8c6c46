#pragma once

class QApplication;

// The program's look: the style sheet ":/qss/style.css" and the interface font the fixed-position forms
// are laid out for. Set once at start, after the translator and before the first window.
void applyAppearance(QApplication &app);
