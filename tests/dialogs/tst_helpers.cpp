// Message boxes, input checks, the context-menu filter and the one-line input dialog.

#include "boxtest.h"
#include "core/state/inputlimit.h"
#include "dialogs/myeventfilter.h"
#include "dialogs/myinputdialog.h"
#include "msgboxes/msgbox.h"
#include "storetest.h"
#include "testsupport.h"

#include <QContextMenuEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// Counts the context-menu and key events that reach a widget.
class EventCounter : public QWidget
{
public:
    int contextMenus = 0;
    int keys = 0;

protected:
    // Neither handler calls the base class, so the counters show plain delivery to the widget and
    // nothing else happens.
    void contextMenuEvent(QContextMenuEvent *) override { ++contextMenus; }
    void keyPressEvent(QKeyEvent *) override { ++keys; }
};

} // namespace

class TestHelpers : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test row. An answerer left installed would also answer the boxes of later
    // tests, and the one in shortBoxesLeaveTheTitleRoom holds references to locals that are gone
    // by then.
    void cleanup() { setMessageBoxAnswerer(nullptr); }

    // A name needs 1 to 31 characters. Letters outside ASCII, digits, blanks and the underscore
    // pass; the punctuation listed in forbidden does not.
    void validName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("31 chars") << QString(31, QLatin1Char('a')) << true;
        QTest::newRow("32 chars") << QString(32, QLatin1Char('a')) << false;
        QTest::newRow("space") << QStringLiteral("room one") << true;
        QTest::newRow("underscore") << QStringLiteral("room_1") << true;
        QTest::newRow("chinese") << QStringLiteral("机房一") << true;
        QTest::newRow("full stop") << QStringLiteral("a.b") << false;
        QTest::newRow("hyphen") << QStringLiteral("a-b") << false;
        QTest::newRow("backslash") << QStringLiteral("a\\b") << false;
        QTest::newRow("quote") << QStringLiteral("o'neil") << false;
        QTest::newRow("at") << QStringLiteral("a@b") << false;
        QTest::newRow("bracket") << QStringLiteral("a]") << false;
        // Blanks are not trimmed before the check, so two of them count as a name of length 2.
        QTest::newRow("only blanks") << QStringLiteral("  ") << true;
        const QString forbidden = QStringLiteral("~`!@#$%^&*()+-=<>?,./:\";'|}{[]\\");
        // Guards the literal itself: the escaped quote and backslash count as one character each,
        // and a character lost while editing would silently drop its row.
        QCOMPARE(forbidden.size(), 31);
        // The character is placed in the middle, as in "ab~cd", so a check that looked only at the
        // first or last character would fail here.
        for (const QChar c : forbidden)
            QTest::newRow(qPrintable(QStringLiteral("forbidden %1").arg(c))) << QStringLiteral("ab%1cd").arg(c) << false;
    }
    void validName()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(InputLimit::isValidName(name), valid);
        // The overload for a line edit must give the same verdict as the one for plain text.
        QLineEdit edit(name);
        QCOMPARE(InputLimit::isValidName(&edit), valid);
    }

    // Looser than the name check: empty text passes, and so does punctuation such as "!", "." and
    // "-". The slash, the backslash and both quotes are refused, and the limit is again 31
    // characters.
    void validText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("plain") << QStringLiteral("pass word 1!") << true;
        QTest::newRow("31 chars") << QString(31, QLatin1Char('x')) << true;
        QTest::newRow("32 chars") << QString(32, QLatin1Char('x')) << false;
        QTest::newRow("slash") << QStringLiteral("a/b") << false;
        QTest::newRow("backslash") << QStringLiteral("a\\b") << false;
        QTest::newRow("single quote") << QStringLiteral("a'b") << false;
        QTest::newRow("double quote") << QStringLiteral("a\"b") << false;
        QTest::newRow("full stop and hyphen") << QStringLiteral("a.b-c") << true;
    }
    void validText()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(InputLimit::isValidText(text), valid);
        QLineEdit edit(text);
        QCOMPARE(InputLimit::isValidText(&edit), valid);
    }

    // No edit at all counts as valid in both checks, whereas an existing edit with empty text
    // fails the name check. A caller that must have a name therefore cannot rely on this result
    // when its pointer may be null.
    void nullEditsPass()
    {
        QVERIFY(InputLimit::isValidName(static_cast<QLineEdit *>(nullptr)));
        QVERIFY(InputLimit::isValidText(static_cast<QLineEdit *>(nullptr)));
    }

    void messageBoxesShowTheirIconTextsAndResult_data()
    {
        // The value of which is an index into fns in the test function, so rows and array have to
        // keep the same order.
        QTest::addColumn<int>("which");
        QTest::addColumn<int>("icon");
        QTest::newRow("critical") << 0 << int(QMessageBox::Critical);
        QTest::newRow("information") << 1 << int(QMessageBox::Information);
        QTest::newRow("warning") << 2 << int(QMessageBox::Warning);
        QTest::newRow("question") << 3 << int(QMessageBox::Question);
    }
    void messageBoxesShowTheirIconTextsAndResult()
    {
        QFETCH(int, which);
        QFETCH(int, icon);
        // The recorder answers No while the call below names Yes as its default button. A result
        // of No therefore proves that the answer is passed through and not replaced by the
        // default.
        vtest::BoxRecorder boxes(QMessageBox::No);
        using Fn = int (*)(QWidget *, const QString &, const QString &, QMessageBox::StandardButtons,
                           QMessageBox::StandardButton);
        const Fn fns[] = {msgCritical, msgInformation, msgWarning, msgQuestion};
        const int result = fns[which](nullptr, QStringLiteral("Vardello"), QStringLiteral("Are you sure to quit?"),
                                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Save, QMessageBox::Yes);
        QCOMPARE(result, int(QMessageBox::No));
        QCOMPARE(boxes.boxes().size(), 1);
        const vtest::SeenBox &seen = boxes.boxes().first();
        QCOMPARE(int(seen.icon), icon);
        QCOMPARE(seen.title, QStringLiteral("Vardello"));
        QCOMPARE(seen.text, QStringLiteral("Are you sure to quit?"));
        QCOMPARE(seen.textOf.value(QMessageBox::Yes), QStringLiteral("Yes"));
        QCOMPARE(seen.textOf.value(QMessageBox::No), QStringLiteral("No"));
        // Buttons outside the four keep Qt's own text.
        QVERIFY(seen.textOf.value(QMessageBox::Save).contains(QStringLiteral("Save")));
        QCOMPARE(seen.defaultButton, int(QMessageBox::Yes));
        QVERIFY(seen.flags.testFlag(Qt::MSWindowsFixedSizeDialogHint));
    }

    // A short text makes a narrow box: it still leaves its title bar room for the whole title beside
    // the window manager's icon and three buttons (about two lines' height each), whoever built the box.
    void shortBoxesLeaveTheTitleRoom_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("prepared");
        QTest::newRow("import finished") << "Vardello" << QString::fromUtf8("导入完成！") << false;
        QTest::newRow("one letter") << "Vardello"
                                    << "t" << false;
        QTest::newRow("long title") << "Vardello firmware update of the network card"
                                    << "OK." << false;
        QTest::newRow("prepared box") << "Quillby"
                                      << "t" << true;
    }
    void shortBoxesLeaveTheTitleRoom()
    {
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(bool, prepared);
        // Both stay 0 if the answerer is not called or the window is not exposed. The check on
        // needed then fails, where 0 >= 0 alone would have passed.
        int width = 0, needed = 0;
        // The answerer runs in place of the modal loop, so the box can be shown, measured and
        // hidden here. The width is read only once the window is exposed, after its layout has
        // been applied.
        setMessageBoxAnswerer([&](QMessageBox &box) {
            box.show();
            if (QTest::qWaitForWindowExposed(&box)) {
                width = box.width();
                QFont bold = box.font();
                bold.setBold(true);
                const QFontMetrics metrics(bold);
                // The title is measured in bold, then four items (the icon and three buttons) are
                // added at two line heights each. With a title of 60 px and a line height of 15 px
                // that makes 60 + 4 * 2 * 15 = 180 px.
                needed = metrics.horizontalAdvance(title) + 4 * 2 * metrics.height();
            }
            box.hide();
            return int(QMessageBox::Ok);
        });
        // A box built by the caller goes through runMessageBox directly, so both routes have to
        // apply the minimum width.
        if (prepared) {
            QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok);
            runMessageBox(box);
        } else {
            msgInformation(nullptr, title, text);
        }
        QVERIFY(needed > 0);
        QVERIFY2(width >= needed, qPrintable(QStringLiteral("%1 px wide, %2 needed").arg(width).arg(needed)));
    }

    void okAndCancelTexts()
    {
        QMessageBox box(QMessageBox::Information, QString(), QString(), QMessageBox::Ok | QMessageBox::Cancel);
        // The placeholder texts make sure that the expected ones come from msgBoxButtonTexts and
        // not from Qt's own defaults, which can read the same.
        box.button(QMessageBox::Ok)->setText(QStringLiteral("x"));
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("y"));
        msgBoxButtonTexts(QMessageBox::Ok | QMessageBox::Cancel, &box);
        QCOMPARE(box.button(QMessageBox::Ok)->text(), QStringLiteral("OK"));
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Cancel"));
        msgBoxButtonTexts(QMessageBox::Ok, nullptr); // no box: nothing happens
    }

    // Programs started by tests answer their boxes from the environment.
    void environmentAnswersBoxes_data()
    {
        // The answer may be a button name in either case or the button's number in decimal.
        // "cancel" is a known name, but this box offers only Yes and No, so the default Yes is
        // returned, just as for an empty answer.
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("expected");
        QTest::newRow("named yes") << QByteArray("yes") << int(QMessageBox::Yes);
        QTest::newRow("named no") << QByteArray("No") << int(QMessageBox::No);
        QTest::newRow("number") << QByteArray::number(QMessageBox::No) << int(QMessageBox::No);
        QTest::newRow("empty takes default") << QByteArray("") << int(QMessageBox::Yes);
        QTest::newRow("absent button takes default") << QByteArray("cancel") << int(QMessageBox::Yes);
    }
    void environmentAnswersBoxes()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, expected);
        qputenv("VARDELLO_MSGBOX_ANSWER", answer);
        const int result = msgInformation(nullptr, QStringLiteral("Vardello"), QStringLiteral("q"),
                                          QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        // Removed before the comparison, because a failing QCOMPARE leaves the function at once
        // and the variable would then go on answering the boxes of later tests.
        qunsetenv("VARDELLO_MSGBOX_ANSWER");
        QCOMPARE(result, expected);
    }

    void realBoxRunsModally()
    {
        // Without seam the box really runs; close it from the event loop.
        QTimer::singleShot(0, [] {
            // The timer is queued before the blocking call below and fires inside the box's own
            // event loop. The box has no pointer here, so it is searched for among the top-level
            // windows.
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (auto *box = qobject_cast<QMessageBox *>(w)) {
                    if (box->isVisible())
                        box->button(QMessageBox::Ok)->click();
                }
            }
        });
        QCOMPARE(msgWarning(nullptr, QStringLiteral("Vardello"), QStringLiteral("t")), int(QMessageBox::Ok));
    }

    void inputDialog()
    {
        MyInputDialog dlg;
        QCOMPARE(dlg.size(), QSize(275, 72));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Dialog"));
        auto *edit = dlg.findChild<QLineEdit *>(QStringLiteral("le_value"));
        auto *ok = dlg.findChild<QPushButton *>(QStringLiteral("pbn_ok"));
        auto *cancel = dlg.findChild<QPushButton *>(QStringLiteral("pbn_cancel"));
        QVERIFY(edit && ok && cancel);
        QCOMPARE(edit->contextMenuPolicy(), Qt::NoContextMenu);

        // One dialog is run three times, with the accepting run last: value has to be still empty
        // after the two rejected runs, although the edit already holds text.
        edit->setText(QStringLiteral("typed"));
        // exec() blocks, so each click or close is queued beforehand and handled once the dialog's
        // loop is running.
        QTimer::singleShot(0, cancel, &QPushButton::click);
        QCOMPARE(dlg.exec(), int(QDialog::Rejected));
        QVERIFY(dlg.value.isEmpty());

        // Closing the window counts as a rejection, the same as the cancel button.
        QTimer::singleShot(0, &dlg, &QDialog::close);
        QCOMPARE(dlg.exec(), int(QDialog::Rejected));
        QVERIFY(dlg.value.isEmpty());

        // The edit still holds "typed" from the first run, and OK is what copies it into value.
        QTimer::singleShot(0, ok, &QPushButton::click);
        QCOMPARE(dlg.exec(), int(QDialog::Accepted));
        QCOMPARE(dlg.value, QStringLiteral("typed"));
    }

    void eventFilterSwallowsContextMenusOnly()
    {
        EventCounter w;
        MyEventFilter filter;
        w.installEventFilter(&filter);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(1, 1));
        // sendEvent delivers synchronously, so the counter can be compared right away.
        QApplication::sendEvent(&w, &menu);
        QCOMPARE(w.contextMenus, 0);
        QTest::keyClick(&w, Qt::Key_A);
        QCOMPARE(w.keys, 1);

        // The same event is sent again without the filter. The count rising to 1 shows that the
        // widget does receive such events and that the filter caused the earlier 0.
        w.removeEventFilter(&filter);
        QApplication::sendEvent(&w, &menu);
        QCOMPARE(w.contextMenus, 1);
    }
};

VARDELLO_TEST_MAIN(TestHelpers)
#include "tst_helpers.moc"
