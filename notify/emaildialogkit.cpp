#include "notify/emaildialogkit.h"

#include "msgboxes/msgbox.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QRegExp>

bool validMailAddress(const QString &text)
{
    static const QRegExp pattern(QStringLiteral("^\\w+([\\.-]?\\w+)*@\\w+([\\.-]?\\w+)*(\\.\\w{2,3})+$"));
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
