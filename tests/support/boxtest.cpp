#include "boxtest.h"

#include <QAbstractButton>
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
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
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

QStringList cutTexts(QWidget *root)
{
    QStringList cut;
    // A header or tab bar is named after the view or tab widget that holds it.
    const auto name = [](QWidget *w) {
        if ((qobject_cast<QHeaderView *>(w) || qobject_cast<QTabBar *>(w)) && w->objectName().isEmpty()
            && w->parentWidget())
            w = w->parentWidget();
        return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    };
    const auto check = [&cut, &name](QWidget *w, const QString &text, int room, const QFont &font) {
        if (text.isEmpty() || !w->isVisibleTo(w->window()))
            return;
        const QFontMetrics fm(font);
        int widest = 0;
        for (const QString &line : text.split(QLatin1Char('\n')))
            widest = std::max(widest, fm.horizontalAdvance(QString(line).remove(QLatin1Char('&'))));
        if (widest > room)
            cut << QStringLiteral("%1: %2 (%3 > %4)").arg(name(w), text).arg(widest).arg(room);
    };
    for (QWidget *w : root->findChildren<QWidget *>()) {
        QStyle *style = w->style();
        if (auto *label = qobject_cast<QLabel *>(w)) {
            if (label->wordWrap() || label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text()))
                continue;
            const int room = label->contentsRect().width() - 2 * std::max(0, label->indent()) - 2 * label->margin();
            check(label, label->text(), room, label->font());
        } else if (auto *button = qobject_cast<QPushButton *>(w)) {
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            option.icon = button->icon();
            option.iconSize = button->iconSize();
            int room = style->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
            if (!button->icon().isNull())
                room -= button->iconSize().width() + 4;
            check(button, button->text(), room, button->font());
        } else if (auto *box = qobject_cast<QCheckBox *>(w)) {
            QStyleOptionButton option;
            option.initFrom(box);
            option.text = box->text();
            check(box, box->text(), style->subElementRect(QStyle::SE_CheckBoxContents, &option, box).width(),
                  box->font());
        } else if (auto *radio = qobject_cast<QRadioButton *>(w)) {
            QStyleOptionButton option;
            option.initFrom(radio);
            option.text = radio->text();
            check(radio, radio->text(), style->subElementRect(QStyle::SE_RadioButtonContents, &option, radio).width(),
                  radio->font());
        } else if (auto *group = qobject_cast<QGroupBox *>(w)) {
            check(group, group->title(), group->width() - 16, group->font());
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
                int room = style->subElementRect(QStyle::SE_HeaderLabel, &option, header).width();
                if (header->isSortIndicatorShown() && header->sortIndicatorSection() == i) {
                    option.sortIndicator = QStyleOptionHeader::SortDown;
                    room -= style->subElementRect(QStyle::SE_HeaderArrow, &option, header).width();
                }
                if (header->orientation() != Qt::Horizontal)
                    continue;
                if (!(header->defaultAlignment() & Qt::TextWordWrap)) {
                    check(header, option.text, room, header->font());
                    continue;
                }
                // A wrapping title is cut when a word is wider than the section or the lines are taller
                // than the header.
                const QRect label = style->subElementRect(QStyle::SE_HeaderLabel, &option, header);
                const QRect needed = QFontMetrics(header->font())
                                         .boundingRect(QRect(0, 0, room, 10000), Qt::TextWordWrap, option.text);
                if (needed.width() > room || needed.height() > label.height())
                    cut << QStringLiteral("%1: %2 (%3x%4 > %5x%6)")
                               .arg(name(header), option.text)
                               .arg(needed.width())
                               .arg(needed.height())
                               .arg(room)
                               .arg(label.height());
            }
        } else if (auto *tabs = qobject_cast<QTabBar *>(w)) {
            const int space = style->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, tabs);
            for (int i = 0; i < tabs->count(); ++i) {
                int room = tabs->tabRect(i).width() - space;
                if (!tabs->tabIcon(i).isNull())
                    room -= tabs->iconSize().width() + 4;
                check(tabs, tabs->tabText(i), room, tabs->font());
            }
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            if (combo->isEditable())
                continue;
            QStyleOptionComboBox option;
            option.initFrom(combo);
            const int room
                = style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width();
            // A combo that elides its text on purpose shows the whole of it as a tool tip.
            if (combo->toolTip() == combo->currentText())
                continue;
            check(combo, combo->currentText(), room, combo->font());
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
