#pragma once
// The window shared by the log browsers: title, search area, a 15-row table, the pager, and Export,
// Print and Clean, all working on the working copy "tmplog.db" of one live log. A browser supplies its
// source file, its SQL parts, its search area and filter, its row translation and its headers.

#include "events/logbrowsercore.h"

#include <QDialog>
#include <QStandardItemModel>
#include <QString>
#include <QVariantList>

#include <functional>

class QComboBox;
class QCompleter;
class QDate;
class QDateEdit;
class QGridLayout;
class QLabel;
class QPushButton;
class QTableWidget;

class LogBrowserDialog : public QDialog
{
    Q_OBJECT
public:
    ~LogBrowserDialog() override;

    // The filter of the last accepted search and its bound values.
    QString whereClause() const { return where_sql; }
    QVariantList whereBinds() const { return where_binds; }

public slots:
    void next_page_PB_clicked();
    void first_page_PB_clicked();
    void last_page_PB_clicked();
    void pre_page_PB_clicked();
    void current_page_CB_changed(int);
    void export_PB_clicked();
    void clear_PB_clicked();
    void search_PB_clicked();
    void print_PB_clicked();
    void handleStartDateChanged(const QDate &date);

protected:
    explicit LogBrowserDialog(QWidget *parent);

    // Makes the working copy of `source`; false (with the debug line) when it cannot be made.
    bool cloneWorkingCopy(const QString &source);
    // The start and end date edits and search_PB, for the browser to place in its search grid.
    void createSearchWidgets();
    // A click outside the open completion list closes it and also reaches the widget under the pointer,
    // so Query runs at the first click after typing.
    static void passClicksThrough(QCompleter *completer);
    // Builds the widgets around `searchGrid` (the browser's criteria, the start and end date edits and
    // search_PB already placed in it), counts and shows page 0, lays out and connects.
    void buildFrame(const QString &title, const QStringList &columnTitles, QGridLayout *searchGrid);

    void refreshPageCount();
    void loadPage(int page);

    // What each browser supplies.
    virtual QString sourcePath() const = 0;
    virtual QString cleanSql() const = 0;
    virtual void translateRows(QStandardItemModel *model) = 0;
    // A row translation for one export, built once (so it holds one device table).
    virtual std::function<void(QStringList &)> exportTranslator() = 0;
    virtual QString exportFileName() const = 0;
    virtual QStringList csvTitles() const = 0;
    virtual QString printDocumentName() const = 0;
    virtual QList<logbrowser::PrintColumn> printColumns() const = 0;
    // The filter of the search area; false (after its message) rejects the search.
    virtual bool buildSearchFilter(logbrowser::Filter &filter) = 0;
    // Checks before Clean asks its question (the data log checks its device).
    virtual bool cleanAllowed() { return true; }
    // What page_model holds once Clean has deleted its rows (`copied`: the working copy was made
    // again): nothing, unless the browser reads something back.
    virtual void afterClean(bool copied) { Q_UNUSED(copied) }
    // Whether the working copy stays on disk when the window goes.
    bool keepWorkingCopy = false;

    QStandardItemModel page_model;
    QString select_sql;
    QString where_sql;
    QVariantList where_binds;
    QString order_sql;
    QString count_sql;
    int current_page = 0;
    int total_pages = 1;
    bool page_change_enabled = true;

    QLabel *title_label = nullptr;
    QDateEdit *start_date_DE = nullptr;
    QDateEdit *end_date_DE = nullptr;
    QPushButton *search_PB = nullptr;
    QTableWidget *log_table = nullptr;
    QLabel *page_label = nullptr;
    QPushButton *first_page_PB = nullptr;
    QPushButton *pre_page_PB = nullptr;
    QComboBox *current_page_CB = nullptr;
    QPushButton *next_page_PB = nullptr;
    QPushButton *last_page_PB = nullptr;
    QPushButton *export_PB = nullptr;
    QPushButton *print_PB = nullptr;
    QPushButton *clear_PB = nullptr;

    // A text of the frame, translated in the context of the browser's own class, or in the frame's
    // ("LogBrowserDialog") where the browser's leaves it untranslated.
    QString text(const char *source) const;

private:
    QString pageSql(int page) const;
    void clearTableCells();
    void showPageLabel();
    void setCurrentPage(int page);
};
