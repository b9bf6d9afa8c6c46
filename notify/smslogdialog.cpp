/*
 * Browses the SMS log in a working copy of its database. The constructor clones the file, sets the
 * SQL for rows, order and count, and builds the search area and the six-column table. A search
 * turns the input fields into a filter, while printing draws on page_model, which is emptied by
 * each search and refilled with the whole log after a clean. The short overrides supply the SQL,
 * titles and names that are particular to this log.
 */
#include "notify/smslogdialog.h"

#include "core/state/globa.h"
#include "msgboxes/msgbox.h"
#include "notify/smslogrows.h"

#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringListModel>
#include <QTableWidget>

SMSLogDialog::SMSLogDialog(QWidget *parent)
    : LogBrowserDialog(parent)
{
    // The working copy is left for the next browser to replace.
    keepWorkingCopy = true;
    // Without a working copy there is nothing to browse, so the SQL, the window setup and the
    // widgets below are all skipped.
    if (!cloneWorkingCopy(Globa::smsDbPath))
        return;
    current_page = 0;
    total_pages = 1;
    // iphex comes last so that columns 0 to 5 line up with the six headings.
    select_sql = QStringLiteral("SELECT logtime,ip,name,phone,eid,status,iphex FROM SMS ");
    // Insertion order, not logtime, puts the newest record first, so a clock that is set back does
    // not shuffle the list.
    order_sql = QStringLiteral("ORDER BY rowid DESC");
    count_sql = QStringLiteral("SELECT COUNT(1) FROM SMS ");
    page_change_enabled = true;
    setObjectName(QStringLiteral("SMSLogDialog"));
    setFixedSize(920, 600);
    setWindowTitle(tr("SMS Log"));
    setContextMenuPolicy(Qt::NoContextMenu);
    // Qt::Dialog keeps it a window when it is given a parent; the fixed size is kept by setFixedSize.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);

    QGridLayout *search = buildSearchArea();
    buildFrame(
        tr("SMS Log"),
        {tr("Date/Time"), tr("Source IP"), tr("Device Name"), tr("Phone Number"), tr("Event Description"), tr("State")},
        search);
    log_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The widths add up to 870, which leaves 50 pixels of the fixed 920 for what surrounds the
    // columns.
    const int widths[] = {150, 120, 120, 130, 210, 140};
    for (int c = 0; c < 6; ++c)
        log_table->setColumnWidth(c, widths[c]);
}

SMSLogDialog::~SMSLogDialog() = default;

QGridLayout *SMSLogDialog::buildSearchArea()
{
    // Has to come first: the search button and the date fields placed in the grid below are not
    // made in this method.
    createSearchWidgets();

    // The suggestions are the addresses of the devices known at this moment; both address fields
    // share the one completer.
    QStringList ips;
    for (const auto &rec : Globa::devices().snapshot())
        ips << rec->ip.get();
    m_ipModel = new QStringListModel(ips, this);
    m_ipCompleter = new QCompleter(m_ipModel, this);
    passClicksThrough(m_ipCompleter);

    auto makeEdit = [this](const char *name, QCompleter *completer) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setContextMenuPolicy(Qt::NoContextMenu);
        if (completer)
            edit->setCompleter(completer);
        return edit;
    };
    ip_from_LE = makeEdit("ip_from_LE", m_ipCompleter);
    ip_to_LE = makeEdit("ip_to_LE", m_ipCompleter);
    phone_LE = makeEdit("phone_LE", nullptr);

    event_CB = new QComboBox(this);
    event_CB->setObjectName(QStringLiteral("event_CB"));
    // "ALL" takes index 0, so alarm code i sits at index i + 1, and buildSearchFilter passes that
    // index on unshifted.
    event_CB->addItem(tr("ALL"));
    event_CB->addItems(Globa::alarmNames);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("IP"), this), 1, 0);
    grid->addWidget(ip_from_LE, 1, 1);
    grid->addWidget(new QLabel(tr("-"), this), 1, 2);
    grid->addWidget(ip_to_LE, 1, 3);
    grid->addWidget(new QLabel(tr("Event"), this), 1, 5);
    grid->addWidget(event_CB, 1, 6, 1, 3);
    grid->addWidget(search_PB, 1, 9, 2, 2);
    grid->addWidget(new QLabel(tr("Date/Time"), this), 2, 0);
    grid->addWidget(start_date_DE, 2, 1);
    grid->addWidget(new QLabel(tr("-"), this), 2, 2);
    grid->addWidget(end_date_DE, 2, 3);
    grid->addItem(new QSpacerItem(25, 10, QSizePolicy::Fixed, QSizePolicy::Minimum), 2, 4);
    grid->addWidget(new QLabel(tr("Phone Number"), this), 2, 5);
    grid->addWidget(phone_LE, 2, 6, 1, 3);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 2);
    grid->setColumnStretch(6, 3);
    return grid;
}

void SMSLogDialog::decorateSmsRows(QStandardItemModel *model)
{
    smslog::decorateSmsRows(model, Globa::alarmNames);
}

std::function<void(QStringList &)> SMSLogDialog::exportTranslator()
{
    // The names are captured by value, so the returned function needs neither this dialog nor
    // Globa when it runs.
    const QStringList names = Globa::alarmNames;
    return [names](QStringList &row) {
        smslog::decorateRow(row, names);
        // The stored address number is never shown.
        if (row.size() > 6)
            row = row.mid(0, 6);
    };
}

QString SMSLogDialog::sourcePath() const
{
    return Globa::smsDbPath;
}

QString SMSLogDialog::cleanSql() const
{
    // where_sql limits what is deleted; when it is empty, the statement removes every row of the
    // table.
    return QStringLiteral("DELETE FROM SMS ") + where_sql;
}

QString SMSLogDialog::exportFileName() const
{
    return QStringLiteral("SmsLog_%0.csv");
}

QStringList SMSLogDialog::csvTitles() const
{
    return {tr("Date/Time"),    tr("Source IP"),         tr("Device Name"),
            tr("Phone Number"), tr("Event Description"), tr("State")};
}

QString SMSLogDialog::printDocumentName() const
{
    return QStringLiteral("SmsLog_%1");
}

QList<logbrowser::PrintColumn> SMSLogDialog::printColumns() const
{
    // The widths add up to 100%, and the columns follow the order of select_sql.
    return {{tr("Date/Time"), QStringLiteral("15%")},         {tr("Source IP"), QStringLiteral("15%")},
            {tr("Device Name"), QStringLiteral("15%")},       {tr("Phone Number"), QStringLiteral("15%")},
            {tr("Event Description"), QStringLiteral("25%")}, {tr("State"), QStringLiteral("15%")}};
}

void SMSLogDialog::loadAllRows(const QString &dbPath)
{
    page_model.clear();
    // Reads the whole log, with no page limit and no bound values. A negative result counts as a
    // failure, and rows read up to then are dropped so that no partial log gets printed.
    if (logbrowser::fillModel(dbPath, select_sql + order_sql, {}, &page_model) < 0) {
        page_model.clear();
        return;
    }
    decorateSmsRows(&page_model);
}

void SMSLogDialog::afterClean(bool copied)
{
    // Print after a Clean prints what is left of the whole log; without a new snapshot, from the live
    // file the rows were just deleted from.
    loadAllRows(copied ? Globa::tmpDbPath : Globa::smsDbPath);
}

bool SMSLogDialog::buildSearchFilter(logbrowser::Filter &filter)
{
    // Emptied before the criteria are checked: Print after a refused search prints no stale page.
    page_model.clear();
    smslog::SearchInput input;
    input.ipFrom = ip_from_LE->text();
    input.ipTo = ip_to_LE->text();
    // Year first and zero-padded, the date has the form that logtime begins with, so comparing the
    // two as text follows the calendar.
    input.startDate = start_date_DE->date().toString(QStringLiteral("yyyy-MM-dd"));
    input.endDate = end_date_DE->date().toString(QStringLiteral("yyyy-MM-dd"));
    input.eventIndex = event_CB->currentIndex();
    input.phone = phone_LE->text();
    QString error;
    if (smslog::buildFilter(input, filter, error))
        return true;
    // The error text serves as the translation key, looked up in this dialog's context; its
    // temporary bytes live until the whole call is done.
    msgCritical(this, tr("Warning"), tr(error.toUtf8().constData()), QMessageBox::Ok);
    return false;
}
