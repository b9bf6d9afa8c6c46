#pragma once
// What the account and settings tests share: a fresh data folder with its databases, a recorder that
// answers the program's message boxes, and a driver for the modal dialogs that a slot opens itself.

#include "core/globa.h"
#include "core/msgbox.h"
#include "testsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace utk {

// A new data folder with the program's databases and the default administrator; settings at their
// defaults and the given user logged in.
inline void freshInstallation(int power = 3)
{
    vtest::freshAppData();
    Globa::initPaths();
    Globa::sysParam = SysParam();
    Globa::snmpSettings = SnmpSettings();
    { Globa globa; }
    Globa::curUserPower = power;
}

struct SeenBox {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
    int defaultButton = QMessageBox::NoButton;
};

// Answers every box with `answer` (or the box's only button) and keeps what it saw.
class BoxRecorder
{
public:
    explicit BoxRecorder(int answer = QMessageBox::Ok) : m_answer(answer)
    {
        setMessageBoxAnswerer([this](QMessageBox &box) {
            SeenBox seen;
            seen.icon = box.icon();
            seen.title = box.windowTitle();
            seen.text = box.text();
            seen.buttons = box.standardButtons();
            seen.defaultButton = box.defaultButton() ? box.standardButton(box.defaultButton()) : 0;
            boxes << seen;
            return box.button(QMessageBox::StandardButton(m_answer)) ? m_answer : int(QMessageBox::Ok);
        });
    }
    ~BoxRecorder() { setMessageBoxAnswerer(nullptr); }
    void setAnswer(int answer) { m_answer = answer; }

    QList<SeenBox> boxes;

private:
    int m_answer;
};

// Runs `drive` on the next modal dialog of type T that opens (within a few seconds), then lets the
// caller's code go on. `driven` tells afterwards whether the dialog was seen.
template <typename T>
class ModalDriver
{
public:
    explicit ModalDriver(std::function<void(T *)> drive) : m_drive(std::move(drive))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (++m_ticks > 500) {
                m_timer.stop();
                return;
            }
            auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            m_timer.stop();
            driven = true;
            m_drive(dialog);
            // A drive that leaves the dialog open closes it, so no test can hang.
            if (dialog->isVisible())
                dialog->reject();
        });
        m_timer.start();
    }
    bool driven = false;

private:
    std::function<void(T *)> m_drive;
    QTimer m_timer;
    int m_ticks = 0;
};

template <typename W>
W *child(QWidget *parent, const char *name)
{
    W *w = parent->findChild<W *>(QLatin1String(name));
    if (!w)
        qWarning("missing child %s", name);
    return w;
}

inline void setText(QWidget *parent, const char *name, const QString &text)
{
    if (auto *edit = child<QLineEdit>(parent, name))
        edit->setText(text);
}

inline QStringList comboTexts(QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// Picks an entry with the keyboard, as a user would; the combo reports it as activated.
inline void choose(QComboBox *box, int index)
{
    QVERIFY(box->isEnabled() && box->count() > 1);
    box->setCurrentIndex(index > 0 ? index - 1 : 1);
    QTest::keyClick(box, index > 0 ? Qt::Key_Down : Qt::Key_Up);
    QCOMPARE(box->currentIndex(), index);
}

inline void click(QWidget *parent, const char *name)
{
    if (auto *button = child<QPushButton>(parent, name))
        button->click();
}

} // namespace utk
