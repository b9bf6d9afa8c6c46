// The line-edit overloads of InputLimit live with the dialogs, so the checks themselves need no widgets.
#include "core/state/inputlimit.h"

#include <QLineEdit>

bool InputLimit::isValidName(QLineEdit *edit)
{
    return !edit || isValidName(edit->text());
}

bool InputLimit::isValidText(QLineEdit *edit)
{
    return !edit || isValidText(edit->text());
}
