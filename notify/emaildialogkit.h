#pragma once
// What the e-mail dialogs share: the address pattern and the plain message boxes (no icon, no parent),
// both run through the program's message-box seam.

#include <QObject>
#include <QString>

// The address form the dialogs accept: a bare address, no display name.
bool validMailAddress(const QString &text);

// Shows a plain box with an OK button and, with `cancel`, a Cancel button; true when OK closed it.
bool plainMailBox(const QString &title, const QString &text, bool cancel = false,
                  const QString &okText = QObject::tr("OK"));
