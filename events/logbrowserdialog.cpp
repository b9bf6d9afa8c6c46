/*
 * Shows, searches, exports, prints and cleans one log, reading from a working copy and touching
 * the live file only to copy it or to delete rows. The copy, the SQL parts and
 * createSearchWidgets() must be in place before buildFrame(), which counts and loads page 0 at
 * once. A search replaces where_sql and where_binds together, and counting, paging and export all
 * run with that pair. Page moves go through the index of current_page_CB, whose change signal
 * loads the page and updates the label. loadPage() fills page_model, which feeds both the visible
 * table and the printout.
 */
#include "events/logbrowserdialog.h"

#include "core/state/globa.h"
#include "msgboxes/msgbox.h"

#include <QBoxLayout>
#include <QCalendarWidget>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QDate>
#include <QDateEdit>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTextDocument>
#include <QTextStream>
#include <QWindow>

namespace {

// The completer closes its list on a press outside it and swallows that press. Watching the list before
// the completer does, this filter closes the list itself and hands the press to its own window below.
class ClickThrough : public QObject
{
public:
    // The completer is the parent, so the filter is deleted with it and needs no other owner.
    explicit ClickThrough(QCompleter *completer)
        : QObject(completer)
        , m_completer(completer)
    {
    }

protected:
    // Returning false leaves the event to the completer's own filter; returning true ends it here.
    // A press inside the list must get through, or no completion could be picked with the mouse.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        QAbstractItemView *list = m_completer->popup();
        if (watched != list || event->type() != QEvent::MouseButtonPress)
            return false;
        const auto *press = static_cast<QMouseEvent *>(event);
        if (list->rect().contains(press->pos()))
            return false;
        // Hidden before the lookup below, as widgetAt() would otherwise still have the open list
        // to consider.
        list->hide();
        QWidget *owner = m_completer->widget();
        QWidget *below = QApplication::widgetAt(press->globalPos());
        // A press on another window, on no widget of this application or on a disabled widget only
        // closes the list. It is still consumed, so the completer does not handle it a second
        // time.
        if (!owner || !below || below->window() != owner->window() || !below->isEnabled())
            return true;
        // The native window is the receiver, not the widget found, so Qt's normal dispatch picks
        // the child and the later release meets a button that saw its press.
        QWindow *window = owner->window()->windowHandle();
        if (!window)
            return true;
        // Sent at once, so the press is in before the release that follows it.
        const QPointF local = window->mapFromGlobal(press->globalPos());
        // The receiver is the top-level window itself, so its local and window positions are the
        // same point, given twice.
        QMouseEvent handedOn(QEvent::MouseButtonPress, local, local, press->screenPos(), press->button(),
                             press->buttons(), press->modifiers());
        QCoreApplication::sendEvent(window, &handedOn);
        return true;
    }

private:
    QCompleter *m_completer;
};

// The frame's texts as lupdate files them: once, in the frame's own context.
[[maybe_unused]] const char *const kFrameTexts[]
    = {QT_TRANSLATE_NOOP("LogBrowserDialog", "Query"),
       QT_TRANSLATE_NOOP("LogBrowserDialog", "First Page"),
       QT_TRANSLATE_NOOP("LogBrowserDialog", "Previous Page"),
       QT_TRANSLATE_NOOP("LogBrowserDialog", "Next Page"),
       QT_TRANSLATE_NOOP("LogBrowserDialog", "Last Page"),
       QT_TRANSLATE_NOOP("LogBrowserDialog", "Page %1 of %2"),
       QT_TRANSLATE_NOOP("LogBrowserDialog", "Page %1 "),
       QT_TRANSLATE_NOOP("LogBrowserDialog", "Export"),
       QT_TRANSLATE_NOOP("LogBrowserDialog", "Print"),
       QT_TRANSLATE_NOOP("LogBrowserDialog", "Clean"),
       QT_TRANSLATE_NOOP("LogBrowserDialog", "Warning"),
       QT_TRANSLATE_NOOP("LogBrowserDialog", "Permission denied"),
       QT_TRANSLATE_NOOP("LogBrowserDialog", "Are you sure to remove the data which you searched\uFF1F"),
       QT_TRANSLATE_NOOP("LogBrowserDialog", "Save As"),
       QT_TRANSLATE_NOOP("LogBrowserDialog", "File open failed"),
       QT_TRANSLATE_NOOP("LogBrowserDialog", "Exporting..."),
       QT_TRANSLATE_NOOP("LogBrowserDialog", "Cancel"),
       QT_TRANSLATE_NOOP("LogBrowserDialog", "Export finished!")};

} // namespace

// Nothing is built here: during this constructor the virtual methods and metaObject() would still
// be those of the base class, so the SQL, the headers and the translation context of the browser
// could not be reached.
LogBrowserDialog::LogBrowserDialog(QWidget *parent)
    : QDialog(parent)
{
}

LogBrowserDialog::~LogBrowserDialog()
{
    // The copy lies at one global path, so a browser that keeps it leaves it there until the next
    // snapshot replaces it.
    if (!keepWorkingCopy)
        QFile::remove(Globa::tmpDbPath);
}

QString LogBrowserDialog::text(const char *source) const
{
    // Each browser's texts live in its own translation context, the frame's included; what the browser's
    // context leaves untranslated comes from the frame's (kFrameTexts).
    const QString source16 = QString::fromUtf8(source);
    // metaObject() is virtual and names the most derived class once its constructor runs.
    // translate() hands back the source when it finds nothing, so equality counts as untranslated;
    // a translation spelled exactly like the source therefore also goes on to the frame's context.
    const QString own = QCoreApplication::translate(metaObject()->className(), source);
    return own != source16 ? own : QCoreApplication::translate("LogBrowserDialog", source);
}

// Must succeed before anything is counted or loaded, and again after each change to the live log
// that the window should show, since the page queries never look at the live file.
bool LogBrowserDialog::cloneWorkingCopy(const QString &source)
{
    QString error;
    if (logbrowser::snapshotDatabase(source, Globa::tmpDbPath, &error))
        return true;
    qDebug() << "db file clone failed" << error;
    return false;
}

void LogBrowserDialog::createSearchWidgets()
{
    const QDate today = QDate::currentDate();
    auto makeDateEdit = [this, &today](const char *name, const QDate &date) {
        auto *edit = new QDateEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        // Needed before calendarWidget() below, which returns null while the calendar popup is
        // off.
        edit->setCalendarPopup(true);
        edit->setContextMenuPolicy(Qt::NoContextMenu);
        edit->setMaximumDate(today);
        edit->calendarWidget()->setStyleSheet(QStringLiteral("background-color : none; color : none"));
        edit->setDate(date);
        return edit;
    };
    // The default range starts seven days back: on the 20th it runs from the 13th to the 20th. It
    // only fills the fields; no filter exists until a search is accepted.
    start_date_DE = makeDateEdit("start_date_DE", today.addDays(-7));
    end_date_DE = makeDateEdit("end_date_DE", today);
    // Sets up the same bound that handleStartDateChanged() keeps up later, so the end cannot be
    // picked before the start.
    end_date_DE->setMinimumDate(start_date_DE->date());
    search_PB = new QPushButton(text("Query"), this);
    search_PB->setObjectName(QStringLiteral("search_PB"));
}

// Covers the list the completer has at this moment, so a completer that gets its own popup must
// have it set first. Calling popup() also creates the default list, with the completer's filter on
// it, before this one is added.
void LogBrowserDialog::passClicksThrough(QCompleter *completer)
{
    // Filters run newest first: this one sees the press before the completer's own. The press is handed
    // on here only, never a second time by the application.
    completer->popup()->setAttribute(Qt::WA_NoMouseReplay);
    completer->popup()->installEventFilter(new ClickThrough(completer));
}

// Call it once, from the browser's constructor or later: it runs translateRows() through
// loadPage() and connects search_PB and start_date_DE, which must exist by then.
void LogBrowserDialog::buildFrame(const QString &title, const QStringList &columnTitles, QGridLayout *searchGrid)
{
    // The row count stays at one page for the life of the window; a shorter last page leaves the
    // remaining rows blank.
    log_table = new QTableWidget(logbrowser::kRowsPerPage, columnTitles.size(), this);
    log_table->setObjectName(QStringLiteral("log_table"));
    log_table->setHorizontalHeaderLabels(columnTitles);
    log_table->horizontalHeader()->setDefaultAlignment(Qt::AlignVCenter);
    log_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    log_table->verticalHeader()->hide();
    log_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    log_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    log_table->horizontalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
    log_table->verticalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);

    auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    page_label = new QLabel(this);
    page_label->setObjectName(QStringLiteral("page_label"));
    page_label->setFixedWidth(100);
    first_page_PB = button("first_page_PB", text("First Page"));
    pre_page_PB = button("pre_page_PB", text("Previous Page"));
    current_page_CB = new QComboBox(this);
    current_page_CB->setObjectName(QStringLiteral("current_page_CB"));
    current_page_CB->setFixedWidth(100);
    next_page_PB = button("next_page_PB", text("Next Page"));
    last_page_PB = button("last_page_PB", text("Last Page"));
    auto *pager = new QHBoxLayout;
    pager->addWidget(page_label);
    pager->addSpacing(60);
    pager->addWidget(first_page_PB);
    pager->addWidget(pre_page_PB);
    pager->addWidget(current_page_CB);
    pager->addWidget(next_page_PB);
    pager->addWidget(last_page_PB);
    pager->addStretch();

    export_PB = button("export_PB", text("Export"));
    print_PB = button("print_PB", text("Print"));
    clear_PB = button("clear_PB", text("Clean"));
    // Filled from the right, so Clean stands at the right edge, Print and Export to its left, and
    // the stretch takes the rest.
    auto *buttons = new QBoxLayout(QBoxLayout::RightToLeft);
    buttons->addWidget(clear_PB);
    buttons->addWidget(print_PB);
    buttons->addWidget(export_PB);
    buttons->addStretch();

    // Run before the connections below. The order matters: the count sets the page range, and it
    // loads no rows itself, so page 0 is loaded explicitly.
    refreshPageCount();
    loadPage(0);

    title_label = new QLabel(title, this);
    title_label->setObjectName(QStringLiteral("title_label"));
    QFont font(QStringLiteral("Cursive"), 25);
    title_label->setFont(font);
    title_label->setAlignment(Qt::AlignCenter);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(15, 15, 15, 15);
    grid->setSpacing(10);
    grid->addWidget(title_label, 0, 0);
    grid->addLayout(searchGrid, 1, 0);
    grid->addWidget(log_table, 2, 0);
    grid->addLayout(pager, 3, 0);
    grid->addLayout(buttons, 4, 0);

    connect(next_page_PB, SIGNAL(clicked()), this, SLOT(next_page_PB_clicked()));
    connect(first_page_PB, SIGNAL(clicked()), this, SLOT(first_page_PB_clicked()));
    connect(last_page_PB, SIGNAL(clicked()), this, SLOT(last_page_PB_clicked()));
    connect(pre_page_PB, SIGNAL(clicked()), this, SLOT(pre_page_PB_clicked()));
    connect(current_page_CB, SIGNAL(currentIndexChanged(int)), this, SLOT(current_page_CB_changed(int)));
    connect(export_PB, SIGNAL(clicked()), this, SLOT(export_PB_clicked()));
    connect(clear_PB, SIGNAL(clicked()), this, SLOT(clear_PB_clicked()));
    connect(search_PB, SIGNAL(clicked()), this, SLOT(search_PB_clicked()));
    connect(print_PB, SIGNAL(clicked()), this, SLOT(print_PB_clicked()));
    connect(start_date_DE, SIGNAL(userDateChanged(QDate)), this, SLOT(handleStartDateChanged(QDate)));
}

// LIMIT takes the offset and then the count, with pages numbered from 0: page 2 gives " LIMIT
// 30,15", rows 31 to 45. The parts are joined as they are, so order_sql must bring its own leading
// space. The text holds the placeholders of where_sql and must run with where_binds.
QString LogBrowserDialog::pageSql(int page) const
{
    return select_sql + where_sql + order_sql
        + QStringLiteral(" LIMIT %1,%2").arg(page * logbrowser::kRowsPerPage).arg(logbrowser::kRowsPerPage);
}

// Recounts the rows of the current filter and returns to page 0, without loading it: the caller
// loads the rows or leaves the table empty.
void LogBrowserDialog::refreshPageCount()
{
    QString value;
    // When the count fails, the label, the selector and the page numbers stay as they were.
    if (!logbrowser::scalar(Globa::tmpDbPath, count_sql + where_sql, where_binds, value))
        return;
    total_pages = logbrowser::pageCount(value.toLongLong());
    current_page = 0;
    // An empty result reads 0 of 0; 31 rows give three pages and read 1 of 3.
    page_label->setText(text("Page %1 of %2").arg(total_pages ? 1 : 0).arg(total_pages));
    // Clearing and refilling the selector changes its index and emits the signal that loads a
    // page. The flag mutes current_page_CB_changed() until the list is complete.
    page_change_enabled = false;
    current_page_CB->clear();
    // One insertion for all pages: a log of millions of rows has hundreds of thousands of them.
    QStringList items;
    items.reserve(total_pages);
    const QString item = text("Page %1 ");
    // Shown numbers start at 1 while the selector's index starts at 0, so the index is the page
    // number that pageSql() expects.
    for (int p = 1; p <= total_pages; ++p)
        items << item.arg(p);
    current_page_CB->addItems(items);
    current_page_CB->setCurrentIndex(0);
    page_change_enabled = true;
}

void LogBrowserDialog::clearTableCells()
{
    // Removes the items but keeps the headers and the fixed rows, which loadPage() relies on.
    log_table->clearContents();
}

void LogBrowserDialog::loadPage(int page)
{
    page_model.clear();
    if (logbrowser::fillModel(Globa::tmpDbPath, pageSql(page), where_binds, &page_model) < 0)
        return;
    // Translated in the model, before the cells are copied from it, so the screen and the printout
    // show the same texts.
    translateRows(&page_model);
    clearTableCells();
    // Bounded by both sides: columns the query returns beyond the titles stay in page_model and
    // are not shown. The table owns each item it is given and frees it on clearing.
    for (int r = 0; r < page_model.rowCount() && r < log_table->rowCount(); ++r) {
        for (int c = 0; c < page_model.columnCount() && c < log_table->columnCount(); ++c)
            log_table->setItem(r, c, new QTableWidgetItem(page_model.index(r, c).data(Qt::DisplayRole).toString()));
    }
}

void LogBrowserDialog::showPageLabel()
{
    page_label->setText(text("Page %1 of %2").arg(current_page + 1).arg(total_pages));
}

// Loads nothing directly: the index change triggers current_page_CB_changed(), which reads the
// rows and sets the label. Setting the index it already has emits no signal and so reloads
// nothing.
void LogBrowserDialog::setCurrentPage(int page)
{
    current_page = page;
    current_page_CB->setCurrentIndex(page);
}

void LogBrowserDialog::next_page_PB_clicked()
{
    // With three pages the last one is 2, so the button moves from 0 and 1 and does nothing on 2.
    if (current_page < total_pages - 1)
        setCurrentPage(current_page + 1);
}

void LogBrowserDialog::first_page_PB_clicked()
{
    if (current_page != 0)
        setCurrentPage(0);
}

void LogBrowserDialog::last_page_PB_clicked()
{
    if (current_page != total_pages - 1)
        setCurrentPage(total_pages - 1);
}

void LogBrowserDialog::pre_page_PB_clicked()
{
    if (current_page > 0)
        setCurrentPage(current_page - 1);
}

// The one place where a page move loads rows, whether it came from a button or from the list
// itself.
void LogBrowserDialog::current_page_CB_changed(int)
{
    if (!page_change_enabled)
        return;
    current_page = current_page_CB->currentIndex();
    loadPage(current_page);
    showPageLabel();
}

void LogBrowserDialog::handleStartDateChanged(const QDate &date)
{
    // Qt raises an end date that falls below the new minimum: with the end on the 10th, a start
    // moved to the 12th makes the end the 12th too.
    end_date_DE->setMinimumDate(date);
}

void LogBrowserDialog::search_PB_clicked()
{
    logbrowser::Filter filter;
    // A rejected search leaves the previous filter in force, so the table, export and Clean still
    // agree with each other.
    if (!buildSearchFilter(filter))
        return;
    // Clause and values change together, as each "?" takes the value at its position.
    where_sql = filter.clause();
    where_binds = filter.binds();
    refreshPageCount();
    // The recount muted the selector's signal, so the rows of the new filter have to be loaded
    // here.
    loadPage(current_page);
}

void LogBrowserDialog::clear_PB_clicked()
{
    // Cleaning takes a power of 2 or more, checked before the browser's own check and before the
    // question, so a user without the right is never asked.
    if (Globa::curUserPower <= 1) {
        msgCritical(this, text("Warning"), text("Permission denied"), QMessageBox::Ok);
        return;
    }
    if (!cleanAllowed())
        return;
    // No is the default button, so pressing Enter deletes nothing.
    if (msgInformation(this, text("Warning"), text("Are you sure to remove the data which you searched\uFF1F"),
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    QString error;
    // Deletes from the live log. The values are those of the last accepted search, not what the
    // fields hold now, and the placeholders of cleanSql() must match them in number and order.
    const int removed = logbrowser::execOnExisting(sourcePath(), cleanSql(), where_binds, &error);
    // The rows of the filter are gone: what is printed follows the empty table unless the browser
    // reads rows back.
    page_model.clear();
    if (removed < 0) {
        qWarning() << "log clean failed" << error;
        return;
    }
    // The old copy still holds the deleted rows, so it is made again before anything is counted.
    const bool copied = cloneWorkingCopy(sourcePath());
    if (copied) {
        clearTableCells();
        refreshPageCount();
    }
    // Called after the copy attempt, so a browser that reads rows back can tell from the argument
    // whether the copy is up to date. A failed delete returns earlier and does not get here.
    afterClean(copied);
}

void LogBrowserDialog::export_PB_clicked()
{
    // The stamp, to the second, replaces the "%1" in the browser's file name and keeps suggested
    // names apart.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
    const QString path
        = QFileDialog::getSaveFileName(this, text("Save As"), exportFileName().arg(stamp), QStringLiteral("*.csv"));
    if (path.isEmpty())
        return;
    QFile file(path);
    // Opening for writing empties an existing file, and text mode writes line ends the platform's
    // way.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        msgCritical(this, text("File open failed"), file.errorString(), QMessageBox::Ok);
        return;
    }
    QTextStream out(&file);
    out << csvTitles().join(QLatin1Char(',')) << '\n';

    QProgressDialog progress(text("Exporting..."), text("Cancel"), 0, total_pages, this);
    // setValue() on a modal progress dialog processes pending events, so the modality is what
    // keeps clicks from reaching the browser while the query runs.
    progress.setWindowModality(Qt::WindowModal);
    // The export callback only reports pages and cannot stop the loop, so no Cancel button is
    // offered.
    progress.setCancelButton(nullptr);
    // The same query as the pages but without LIMIT, so every row of the filter is written, not
    // just the visible page. The translator is created once and reused for all rows.
    const logbrowser::ExportResult result
        = logbrowser::exportCsv(Globa::tmpDbPath, select_sql + where_sql + order_sql, where_binds, out,
                                exportTranslator(), [&progress](int page) { progress.setValue(page); });
    // The stream buffers text, so it is flushed while the file is still open; closing first would
    // lose the tail.
    out.flush();
    file.close();
    progress.setValue(progress.maximum());
    progress.close();
    if (!result.ok) {
        qWarning() << "log export stopped" << result.error;
        return;
    }
    msgInformation(this, QStringLiteral("Vardello"), text("Export finished!"), QMessageBox::Ok);
}

void LogBrowserDialog::print_PB_clicked()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(
        printDocumentName().arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"))));
    QPrintDialog dialog(&printer, this);
    // Qt::Dialog stays: without a window type the dialog would become a child widget of the browser.
    dialog.setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    dialog.setStyleSheet(QStringLiteral("background-color: rgb(205, 240, 255);"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    QTextDocument document;
    // Prints page_model, which is the page last loaded, not the whole result of the search.
    document.setHtml(logbrowser::htmlTable(printColumns(), page_model));
    document.print(&printer);
}
