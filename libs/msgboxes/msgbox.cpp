#include "msgboxes/msgbox.h"

#include <QDebug>
#include <QDialogButtonBox>
#include <QObject>
#include <QPushButton>

#include <mutex>

namespace {

std::mutex answererMutex;
MessageBoxAnswerer installedAnswerer;

// The answer variable names a button ("ok", "cancel", "yes", "no") or gives its number; an empty or
// unknown name answers with the box's default button, else its escape button, else OK.
int answerFromEnvironment(QMessageBox &box, const QByteArray &wanted)
{
    const QByteArray name = wanted.trimmed().toLower();
    int answer = 0;
    if (name == "ok")
        answer = QMessageBox::Ok;
    else if (name == "cancel")
        answer = QMessageBox::Cancel;
    else if (name == "yes")
        answer = QMessageBox::Yes;
    else if (name == "no")
        answer = QMessageBox::No;
    else
        answer = name.toInt();
    if (answer == 0 || !box.button(QMessageBox::StandardButton(answer))) {
        if (box.defaultButton())
            answer = box.standardButton(box.defaultButton());
        else if (box.escapeButton())
            answer = box.standardButton(box.escapeButton());
        else
            answer = QMessageBox::Ok;
    }
    return answer;
}

// A box no wider than a short text ("Import finished!") leaves its title bar no room: the window manager's
// icon and buttons cut the title to its first letter. The button row of every box is at least as wide as
// the title, drawn bold as title bars often draw it, and room for an icon and three buttons of about two
// lines' height each.
void roomForTitle(QMessageBox &box)
{
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const QFontMetrics metrics(titleFont);
    if (auto *buttons = box.findChild<QDialogButtonBox *>())
        buttons->setMinimumWidth(metrics.horizontalAdvance(box.windowTitle()) + 8 * metrics.height());
}

int showBox(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text,
            QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
            QPointer<QMessageBox> *shown = nullptr)
{
    QMessageBox box(icon, title, text, buttons, parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    msgBoxButtonTexts(buttons, &box);
    box.setDefaultButton(defaultButton);
    if (shown)
        *shown = &box;
    return runMessageBox(box);
}

} // namespace

void msgBoxButtonTexts(QMessageBox::StandardButtons buttons, QMessageBox *box)
{
    if (!box)
        return;
    const struct {
        QMessageBox::StandardButton button;
        QString text;
    } texts[] = {
        {QMessageBox::Ok, QObject::tr("OK")},
        {QMessageBox::Cancel, QObject::tr("Cancel")},
        {QMessageBox::Yes, QObject::tr("Yes")},
        {QMessageBox::No, QObject::tr("No")},
    };
    for (const auto &t : texts) {
        if (buttons.testFlag(t.button)) {
            if (QAbstractButton *b = box->button(t.button))
                b->setText(t.text);
        }
    }
}

int runMessageBox(QMessageBox &box)
{
    roomForTitle(box);
    MessageBoxAnswerer answerer;
    {
        std::lock_guard<std::mutex> lock(answererMutex);
        answerer = installedAnswerer;
    }
    if (answerer)
        return answerer(box);
    QByteArray wanted = qgetenv("VARDELLO_MSGBOX_ANSWER");
    if (wanted.isNull())
        wanted = qgetenv("QUILLBY_MSGBOX_ANSWER");
    if (!wanted.isNull()) {
        const int answer = answerFromEnvironment(box, wanted);
        qInfo().noquote() << QStringLiteral("message box answered %1: [%2] %3")
                                 .arg(answer)
                                 .arg(box.windowTitle(), box.text());
        return answer;
    }
    return box.exec();
}

void setMessageBoxAnswerer(MessageBoxAnswerer answerer)
{
    std::lock_guard<std::mutex> lock(answererMutex);
    installedAnswerer = std::move(answerer);
}

int msgCritical(QWidget *parent, const QString &title, const QString &text, QMessageBox::StandardButtons buttons,
                QMessageBox::StandardButton defaultButton)
{
    return showBox(parent, QMessageBox::Critical, title, text, buttons, defaultButton);
}

int msgInformation(QWidget *parent, const QString &title, const QString &text,
                   QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    return showBox(parent, QMessageBox::Information, title, text, buttons, defaultButton);
}

int msgWarning(QWidget *parent, const QString &title, const QString &text, QMessageBox::StandardButtons buttons,
               QMessageBox::StandardButton defaultButton)
{
    return showBox(parent, QMessageBox::Warning, title, text, buttons, defaultButton);
}

int msgQuestion(QWidget *parent, const QString &title, const QString &text, QMessageBox::StandardButtons buttons,
                QMessageBox::StandardButton defaultButton)
{
    return showBox(parent, QMessageBox::Question, title, text, buttons, defaultButton);
}

int msgWarningWithdrawable(QWidget *parent, const QString &title, const QString &text, QPointer<QMessageBox> *shown)
{
    return showBox(parent, QMessageBox::Warning, title, text, QMessageBox::Ok, QMessageBox::NoButton, shown);
}
