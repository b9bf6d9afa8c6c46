#include "notify/emaildialogkit.h"

#include "msgboxes/msgbox.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QRegExp>

bool validMailAddress(const QString &text)
{
    // The domain ends either in labels of two or three word characters ("co.uk") or in a top-level name
    // of 2 to 63 letters ("info", "email", "museum"); [^\W\d_] is a letter.
    static const QRegExp pattern(
        QStringLiteral("^\\w+([\\.-]?\\w+)*@\\w+([\\.-]?\\w+)*((\\.\\w{2,3})+|\\.[^\\W\\d_]{2,63})$"));
    return pattern.exactMatch(text);
}

bool plainMailBox(const QString &title, const QString &text, bool cancel, const QString &okText)
{
    const QMessageBox::StandardButtons buttons = cancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok;
    QMessageBox box(QMessageBox::NoIcon, title, text, buttons, nullptr);
    msgBoxButtonTexts(buttons, &box);
    box.button(QMessageBox::Ok)->setText(okText);
    if (cancel)
        box.setEscapeButton(QMessageBox::Cancel);
    return runMessageBox(box) == QMessageBox::Ok;
}
