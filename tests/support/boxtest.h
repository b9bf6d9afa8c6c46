#pragma once
// What the GUI tests of both programs share: a recorder that answers the message boxes, drivers for the
// modal dialogs a slot opens itself, and look-ups of named widgets. Links neither program's libraries.

#include "msgboxes/msgbox.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QIcon>
#include <QMap>
#include <QMessageBox>
#include <QMutex>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <QVector>

#include <atomic>
#include <functional>
#include <optional>

namespace vtest {

// ---- message boxes ----

struct SeenBox {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
    int defaultButton = QMessageBox::NoButton;
    QStringList buttonTexts;          // as shown, in the box's order
    QMap<int, QString> textOf;        // standard button -> its text
    Qt::WindowFlags flags;
    QWidget *parent = nullptr;        // only to compare with null: it may be gone by now
    qint64 atMs = 0;                  // since the recorder was made
    bool watchedVisible = false;      // whether the recorder's `watched` widget was on screen then
    std::optional<QPoint> placedCentre; // the box's centre when the program placed it itself
    QStringList othersOnScreen;         // texts of the message boxes already on screen then
};

// Texts of the message boxes on screen now (in the GUI thread).
QStringList boxesOnScreen();

// Answers every box the program shows through the message-box seam and keeps what it saw. A box is
// answered with `answer` when it has that button and with OK when it has not; with DefaultButton, with
// its default button (OK when it has none).
class BoxRecorder
{
public:
    static constexpr int DefaultButton = -1;

    explicit BoxRecorder(int answer = QMessageBox::Ok);
    ~BoxRecorder();
    BoxRecorder(const BoxRecorder &) = delete;
    BoxRecorder &operator=(const BoxRecorder &) = delete;

    void setAnswer(int answer) { m_answer = answer; }
    // Read them once the code under test has finished showing boxes.
    const QVector<SeenBox> &boxes() const { return m_boxes; }
    // "title|text" of each box.
    QStringList texts() const;
    void clear();

    // With a value above 0 a box shown in the GUI thread runs its own event loop that long before it is
    // answered, as it does in front of a user.
    int showForMs = 0;
    // A widget whose visibility each box notes.
    QPointer<QWidget> watched;
    QElapsedTimer clock;
    // Boxes asked for outside the GUI thread (recorded too): there must never be any.
    std::atomic<int> offGuiThread{0};

private:
    int answerFor(QMessageBox &box) const;

    int m_answer;
    mutable QMutex m_mutex;
    QVector<SeenBox> m_boxes;
};

// ---- modal dialogs ----

// Watches for the next modal widget a check accepts and drives it, while the caller's code waits in its
// exec(). Gives up after `timeoutMs`. A drive that leaves the widget open has it rejected (closed), so no
// test can hang on it.
class ModalWatch : public QObject
{
public:
    using Accepts = std::function<bool(QWidget *)>;
    using Drive = std::function<void(QWidget *)>;
    ModalWatch(Accepts accepts, Drive drive, int timeoutMs);
    // Whether a widget was driven.
    bool driven = false;
    // The watch deletes itself once it has driven a widget or given up.
    void deleteWhenDone() { m_deleteWhenDone = true; }

private:
    void poll();
    void finish();

    Accepts m_accepts;
    Drive m_drive;
    int m_timeoutMs;
    bool m_deleteWhenDone = false;
    QTimer m_timer;
    QElapsedTimer m_clock;
};

// Runs `drive` on the next modal dialog of type T that opens (within a few seconds); `driven` tells
// afterwards whether it was seen.
template <class T>
class ModalDriver : public ModalWatch
{
public:
    explicit ModalDriver(std::function<void(T *)> drive, int timeoutMs = 5000)
        : ModalWatch([](QWidget *w) { return qobject_cast<T *>(w) != nullptr; },
                     [drive = std::move(drive)](QWidget *w) { drive(qobject_cast<T *>(w)); }, timeoutMs)
    {
    }
};

// The same for code that cannot keep a driver in scope: the driver lives until it is done.
template <class T>
void onNextModal(std::function<void(T *)> act, int timeoutMs = 5000)
{
    (new ModalDriver<T>(std::move(act), timeoutMs))->deleteWhenDone();
}

// A named widget; a missing one ends the test run.
template <class T>
T *child(const QObject *parent, const char *name)
{
    T *w = parent->findChild<T *>(QLatin1String(name));
    if (!w)
        qFatal("missing widget %s", name);
    return w;
}

// Closes the next modal dialog of type T with its close button or its "pbn_cancel" button.
template <class T>
void closeNextModal(bool byCloseButton)
{
    onNextModal<T>([byCloseButton](T *dialog) {
        if (byCloseButton)
            dialog->close();
        else
            child<QAbstractButton>(dialog, "pbn_cancel")->click();
    });
}

// Sets the text of a named line edit, clicks a named button.
void setText(QWidget *parent, const char *name, const QString &text);
void click(QWidget *parent, const char *name);

QStringList comboTexts(QComboBox *box);

// True when the icon draws as the picture at `path` (a picture that exists).
bool sameIcon(const QIcon &icon, const QString &path);

// Picks an entry with the keyboard, as a user would; the combo reports it as activated.
void choose(QComboBox *box, int index);

// What keeps a text below root from being read as it is, as "objectName: text (measures)": a text the
// font cannot show whole in the room its widget gives it, in width or (on one line) height, elided on
// purpose or not (labels, buttons, check and radio boxes, group titles, combo boxes, column headers,
// tabs, line edits that only show a text); a label, check or radio box text that comes within 4 pixels
// of the widget after it on its line; and a disabled line edit drawn as an editable one. Measured with
// the application's style sheet and font as they are set (applyAppearance for the program's own).
QStringList cutTexts(QWidget *root);

// ---- dialogs ----

// A dialog of fixed size titled `title` whose only title-bar button closes it; shown, none of its texts
// cut. Fails the running case (check QTest::currentTestFailed() after it) when it is not.
void checkFixedDialog(QDialog *d, const QString &title);

// Writes a picture of the widget as <name>.png when VARDELLO_SCREENSHOT_DIR names a folder.
void keepShot(QWidget *w, const QString &name);

} // namespace vtest
