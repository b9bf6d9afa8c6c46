#include "boxtest.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMutexLocker>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionHeader>
#include <QTabBar>
#include <QTextDocument>
#include <QThread>
#include <QtTest>

#include <algorithm>

namespace vtest {

// ---- message boxes ----

BoxRecorder::BoxRecorder(int answer) : m_answer(answer)
{
    clock.start();
    setMessageBoxAnswerer([this](QMessageBox &box) {
        const bool guiThread = QThread::currentThread() == qApp->thread();
        if (!guiThread)
            ++offGuiThread;
        SeenBox seen;
        seen.icon = box.icon();
        seen.title = box.windowTitle();
        seen.text = box.text();
        seen.buttons = box.standardButtons();
        seen.defaultButton = box.defaultButton() ? box.standardButton(box.defaultButton()) : 0;
        for (QAbstractButton *b : box.buttons()) {
            seen.buttonTexts << b->text();
            seen.textOf.insert(box.standardButton(b), b->text());
        }
        seen.flags = box.windowFlags();
        seen.parent = box.parentWidget();
        seen.atMs = clock.elapsed();
        seen.watchedVisible = guiThread && watched && watched->isVisible();
        if (guiThread)
            seen.othersOnScreen = boxesOnScreen();
        // Where a box placed by the program would stand: its centre, once it has its size.
        if (box.testAttribute(Qt::WA_Moved))
            seen.placedCentre = box.geometry().center();
        {
            QMutexLocker lock(&m_mutex);
            m_boxes << seen;
        }
        const int answer = answerFor(box);
        if (showForMs <= 0 || !guiThread)
            return answer;
        QTimer::singleShot(showForMs, &box, [&box, answer] { box.done(answer); });
        return box.exec();
    });
}

QStringList boxesOnScreen()
{
    QStringList texts;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
            texts << box->text();
    }
    return texts;
}

BoxRecorder::~BoxRecorder()
{
    setMessageBoxAnswerer(nullptr);
}

int BoxRecorder::answerFor(QMessageBox &box) const
{
    if (m_answer == DefaultButton)
        return box.defaultButton() ? int(box.standardButton(box.defaultButton())) : int(QMessageBox::Ok);
    return box.button(QMessageBox::StandardButton(m_answer)) ? m_answer : int(QMessageBox::Ok);
}

QStringList BoxRecorder::texts() const
{
    QMutexLocker lock(&m_mutex);
    QStringList out;
    for (const SeenBox &b : m_boxes)
        out << b.title + QLatin1Char('|') + b.text;
    return out;
}

void BoxRecorder::clear()
{
    QMutexLocker lock(&m_mutex);
    m_boxes.clear();
}

// ---- modal dialogs ----

ModalWatch::ModalWatch(Accepts accepts, Drive drive, int timeoutMs)
    : m_accepts(std::move(accepts)), m_drive(std::move(drive)), m_timeoutMs(timeoutMs)
{
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &ModalWatch::poll);
    m_clock.start();
    m_timer.start();
}

void ModalWatch::poll()
{
    if (m_clock.elapsed() > m_timeoutMs) {
        finish();
        return;
    }
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || !m_accepts(modal))
        return;
    // Stopped first: the drive may open (and drive) a further modal dialog from here.
    m_timer.stop();
    driven = true;
    QPointer<QWidget> open(modal);
    m_drive(modal);
    if (open && open->isVisible()) {
        if (auto *dialog = qobject_cast<QDialog *>(open.data()))
            dialog->reject();
        else
            open->close();
    }
    finish();
}

void ModalWatch::finish()
{
    m_timer.stop();
    if (m_deleteWhenDone)
        deleteLater();
}

void setText(QWidget *parent, const char *name, const QString &text)
{
    child<QLineEdit>(parent, name)->setText(text);
}

void click(QWidget *parent, const char *name)
{
    child<QAbstractButton>(parent, name)->click();
}

bool sameIcon(const QIcon &icon, const QString &path)
{
    const auto image = [](const QIcon &i) { return i.pixmap(QSize(35, 35)).toImage(); };
    return !QPixmap(path).isNull() && image(icon) == image(QIcon(path));
}

QStringList comboTexts(QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

namespace {

// A header or tab bar is named after the view or tab widget that holds it.
QString widgetName(QWidget *w)
{
    if ((qobject_cast<QHeaderView *>(w) || qobject_cast<QTabBar *>(w)) && w->objectName().isEmpty()
        && w->parentWidget())
        w = w->parentWidget();
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// Where a text is drawn, in its widget's coordinates, for the look-out on its neighbours; `body` is what
// a text before it must keep clear of: the text itself, or with the box drawn before it.
struct DrawnText {
    QWidget *widget;
    QString text;
    QRect rect;
    QRect body;
};

// The size a text takes: the widest line's advance, and the height of the ink of a single line (0 for
// several lines, whose height is left to the form).
QSize textSize(const QString &text, const QFont &font)
{
    const QFontMetrics fm(font);
    const QStringList lines = text.split(QLatin1Char('\n'));
    int widest = 0;
    for (const QString &line : lines)
        widest = std::max(widest, fm.horizontalAdvance(QString(line).remove(QLatin1Char('&'))));
    const int height = lines.size() == 1 ? fm.tightBoundingRect(QString(text).remove(QLatin1Char('&'))).height() : 0;
    return QSize(widest, height);
}

// The room a text takes on its lines: the widest line's advance by the lines' spacing.
QSize drawnSize(const QString &text, const QFont &font)
{
    const QFontMetrics fm(font);
    return QSize(textSize(text, font).width(), (text.count(QLatin1Char('\n')) + 1) * fm.lineSpacing() - fm.leading());
}

// Whether an empty disabled line edit like `edit` is drawn as an enabled one is. The two probes stand
// in its window, which is enabled where its page may not be.
bool disabledLooksEditable(QLineEdit *edit)
{
    QLineEdit enabled(edit->window());
    QLineEdit disabled(edit->window());
    for (QLineEdit *probe : {&enabled, &disabled}) {
        probe->setObjectName(edit->objectName());
        probe->resize(edit->size());
    }
    disabled.setEnabled(false);
    enabled.ensurePolished();
    disabled.ensurePolished();
    const QImage a = enabled.grab().toImage();
    const QImage b = disabled.grab().toImage();
    const QPoint centre(a.width() / 2, a.height() / 2);
    return a.pixel(centre) == b.pixel(centre);
}

// Widgets a text must keep clear of: those that show a text or take input.
bool isNeighbour(QWidget *w)
{
    if (auto *label = qobject_cast<QLabel *>(w))
        return !label->text().isEmpty();
    return qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w)
        || qobject_cast<QAbstractSpinBox *>(w);
}

// The part of a widget its ancestors leave on screen, in its own coordinates: a child is clipped by every
// widget it sits in, up to its window. Content inside a scroll area's viewport can be scrolled to, so the
// clipping of the viewport and what holds it does not count.
QRect visibleRect(QWidget *w)
{
    QRect visible = w->rect();
    QPoint origin;
    for (QWidget *child = w; !child->isWindow() && child->parentWidget(); child = child->parentWidget()) {
        QWidget *parent = child->parentWidget();
        if (qobject_cast<QAbstractScrollArea *>(parent->parentWidget())
            && static_cast<QAbstractScrollArea *>(parent->parentWidget())->viewport() == parent)
            break;
        origin += child->pos();
        visible &= parent->rect().translated(-origin);
    }
    return visible;
}

} // namespace

QStringList cutTexts(QWidget *root)
{
    // Room a text must keep from the widget after it.
    constexpr int kMinGap = 4;
    QStringList cut;
    QList<DrawnText> drawn;
    // A text is cut when it is wider, or its ink taller, than its room where the widgets around it let
    // it show.
    const auto check = [&cut](QWidget *w, const QString &text, QRect room, const QFont &font) {
        if (text.isEmpty() || !w->isVisibleTo(w->window()))
            return;
        // A header's sections are measured at its origin, whatever their place.
        if (!qobject_cast<QHeaderView *>(w))
            room &= visibleRect(w);
        const QSize needed = textSize(text, font);
        if (needed.width() > room.width() || needed.height() > room.height())
            cut << QStringLiteral("%1: %2 (%3x%4 > %5x%6)")
                       .arg(widgetName(w), text)
                       .arg(needed.width())
                       .arg(needed.height())
                       .arg(room.width())
                       .arg(room.height());
    };
    const QList<QWidget *> widgets = root->findChildren<QWidget *>();
    QSet<QString> disabledEdits;
    for (QWidget *w : widgets) {
        QStyle *style = w->style();
        if (auto *label = qobject_cast<QLabel *>(w)) {
            if (label->wordWrap() || label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text()))
                continue;
            const int m = label->margin();
            const int indent = std::max(0, label->indent());
            const QRect room = label->contentsRect().adjusted(m + indent, m, -m - indent, -m);
            check(label, label->text(), room, label->font());
            const QRect text = QStyle::alignedRect(label->layoutDirection(), label->alignment(),
                                                   drawnSize(label->text(), label->font()), room);
            drawn << DrawnText{label, label->text(), text, text};
        } else if (auto *button = qobject_cast<QPushButton *>(w)) {
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            option.icon = button->icon();
            option.iconSize = button->iconSize();
            QRect room = style->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            if (!button->icon().isNull())
                room.setWidth(room.width() - button->iconSize().width() - 4);
            check(button, button->text(), room, button->font());
        } else if (qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w)) {
            auto *box = static_cast<QAbstractButton *>(w);
            QStyleOptionButton option;
            option.initFrom(box);
            option.text = box->text();
            option.icon = box->icon();
            option.iconSize = box->iconSize();
            const bool radio = qobject_cast<QRadioButton *>(w);
            QRect room = style->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents,
                                               &option, box);
            // The style puts the icon first, then the text its size and 4 pixels further.
            if (!box->icon().isNull())
                room.setLeft(room.left() + box->iconSize().width() + 4);
            check(box, box->text(), room, box->font());
            const QRect text = QStyle::alignedRect(box->layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter,
                                                   drawnSize(box->text(), box->font()), room);
            drawn << DrawnText{box, box->text(), text, QRect(QPoint(0, text.top()), text.bottomRight())};
        } else if (auto *group = qobject_cast<QGroupBox *>(w)) {
            check(group, group->title(), QRect(0, 0, group->width() - 16, group->height()), group->font());
        } else if (auto *header = qobject_cast<QHeaderView *>(w)) {
            // Each shown column (or row) title against its section, less the style's margins and the
            // sort arrow where one is drawn.
            if (!header->model())
                continue;
            for (int i = 0; i < header->count(); ++i) {
                if (header->isSectionHidden(i) || header->sectionSize(i) <= 0)
                    continue;
                QStyleOptionHeader option;
                option.initFrom(header);
                option.orientation = header->orientation();
                option.section = i;
                option.text = header->model()->headerData(i, header->orientation()).toString();
                option.rect = header->orientation() == Qt::Horizontal
                    ? QRect(0, 0, header->sectionSize(i), header->height())
                    : QRect(0, 0, header->width(), header->sectionSize(i));
                QRect label = style->subElementRect(QStyle::SE_HeaderLabel, &option, header);
                if (header->isSortIndicatorShown() && header->sortIndicatorSection() == i) {
                    option.sortIndicator = QStyleOptionHeader::SortDown;
                    label.setWidth(label.width()
                                   - style->subElementRect(QStyle::SE_HeaderArrow, &option, header).width());
                }
                if (header->orientation() != Qt::Horizontal)
                    continue;
                if (!(header->defaultAlignment() & Qt::TextWordWrap)) {
                    check(header, option.text, label, header->font());
                    continue;
                }
                // A wrapping title is cut when a word is wider than the section or the lines are taller
                // than the header.
                const QRect needed
                    = QFontMetrics(header->font())
                          .boundingRect(QRect(0, 0, label.width(), 10000), Qt::TextWordWrap, option.text);
                if (needed.width() > label.width() || needed.height() > label.height())
                    cut << QStringLiteral("%1: %2 (%3x%4 > %5x%6)")
                               .arg(widgetName(header), option.text)
                               .arg(needed.width())
                               .arg(needed.height())
                               .arg(label.width())
                               .arg(label.height());
            }
        } else if (auto *tabs = qobject_cast<QTabBar *>(w)) {
            const int space = style->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, tabs);
            for (int i = 0; i < tabs->count(); ++i) {
                QRect room = tabs->tabRect(i).adjusted(0, 0, -space, 0);
                if (!tabs->tabIcon(i).isNull())
                    room.setWidth(room.width() - tabs->iconSize().width() - 4);
                check(tabs, tabs->tabText(i), room, tabs->font());
            }
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            // A text elided on purpose, with the whole of it as tool tip, is still not shown whole.
            if (combo->isEditable())
                continue;
            QStyleOptionComboBox option;
            option.initFrom(combo);
            check(combo, combo->currentText(),
                  style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo),
                  combo->font());
        } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            // An editable field scrolls its text under the cursor; one that only shows a text must show it
            // whole, and a disabled one must not look editable.
            // A spin box draws the frame of its own line edit.
            if ((edit->isEnabled() && !edit->isReadOnly()) || qobject_cast<QAbstractSpinBox *>(edit->parentWidget()))
                continue;
            if (!edit->isEnabled() && edit->isVisibleTo(edit->window()) && !disabledEdits.contains(widgetName(edit))) {
                disabledEdits.insert(widgetName(edit));
                if (disabledLooksEditable(edit))
                    cut << QStringLiteral("%1: disabled, drawn as an editable field").arg(widgetName(edit));
            }
            if (edit->echoMode() != QLineEdit::Normal)
                continue;
            QStyleOptionFrame option;
            option.initFrom(edit);
            option.lineWidth = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
            const QRect room = style->subElementRect(QStyle::SE_LineEditContents, &option, edit)
                                   .marginsRemoved(edit->textMargins())
                                   .adjusted(2, 1, -2, -1);
            check(edit, edit->text(), room, edit->font());
        }
    }
    // A text that runs into, or up to, the widget after it on its line reads as one with it.
    for (const DrawnText &t : drawn) {
        QWidget *parent = t.widget->parentWidget();
        if (t.text.isEmpty() || !parent || !t.widget->isVisibleTo(t.widget->window()))
            continue;
        const QRect text = t.rect.translated(t.widget->pos());
        for (QObject *o : parent->children()) {
            auto *next = qobject_cast<QWidget *>(o);
            if (!next || next == t.widget || next->isWindow() || !next->isVisibleTo(next->window())
                || !isNeighbour(next))
                continue;
            QRect other = next->geometry();
            for (const DrawnText &n : drawn)
                if (n.widget == next)
                    other = n.body.translated(next->pos());
            if (other.left() < text.left() || other.bottom() < text.top() || other.top() > text.bottom())
                continue;
            const int gap = other.left() - text.right() - 1;
            if (gap < kMinGap)
                cut << QStringLiteral("%1: %2 (%3 px from %4)")
                           .arg(widgetName(t.widget), t.text)
                           .arg(gap)
                           .arg(widgetName(next));
        }
    }
    return cut;
}

void choose(QComboBox *box, int index)
{
    QVERIFY(box->isEnabled() && box->count() > 1);
    box->setCurrentIndex(index > 0 ? index - 1 : 1);
    QTest::keyClick(box, index > 0 ? Qt::Key_Down : Qt::Key_Up);
    QCOMPARE(box->currentIndex(), index);
}

// ---- dialogs ----

void checkFixedDialog(QDialog *d, const QString &title)
{
    QCOMPARE(d->windowTitle(), title);
    QVERIFY(d->isWindow());
    QCOMPARE(d->windowType(), Qt::Dialog);
    QVERIFY(d->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(d->windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint));
    QCOMPARE(d->minimumSize(), d->maximumSize());
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d));
    const QStringList cut = cutTexts(d);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
}

void keepShot(QWidget *w, const QString &name)
{
    const QString folder = qEnvironmentVariable("VARDELLO_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QVERIFY(w->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
}

} // namespace vtest
