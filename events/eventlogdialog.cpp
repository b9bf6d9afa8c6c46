/*
 * Browses the stored event log by giving the general log browser what is specific to events: SQL
 * pieces, column titles, a search form, and row translation. The constructor takes a working copy
 * of the log, sets the SQL and then builds the search form, which buildFrame receives ready made.
 * On a search, buildSearchFilter gathers the widgets' contents and eventlog::buildFilter accepts
 * or rejects them. Raw rows, whether shown or exported, become readable through
 * eventlog::RowTranslator, which relies on the column order of the SELECT.
 */
#include "events/eventlogdialog.h"

#include "core/state/globa.h"
#include "events/eventlogrows.h"
#include "msgboxes/msgbox.h"

#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringListModel>

EventLogDialog::EventLogDialog(QWidget *parent)
    : LogBrowserDialog(parent)
{
    // Without a working copy nothing below is built: ip_from_LE, ip_to_LE and event_CB stay null
    // and the SQL pieces are not set here.
    if (!cloneWorkingCopy(Globa::eventDbPath))
        return;
    current_page = 0;
    total_pages = 1;
    // The order logtime, '', ip, eid is what RowTranslator indexes; the empty text holds column 1
    // free for the device name.
    select_sql = QStringLiteral("SELECT logtime,'',ip,eid FROM Events ");
    order_sql = QStringLiteral(" ORDER BY logtime DESC");
    count_sql = QStringLiteral("SELECT COUNT(1) FROM Events ");
    page_change_enabled = true;
    setObjectName(QStringLiteral("EventLogDialog"));
    setFixedSize(800, 600);
    setWindowTitle(tr("Event Log"));
    // The fixed-size hint means nothing on X11; setFixedSize above keeps the size. Qt::Dialog keeps it a
    // window when it is given a parent.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);

    QGridLayout *search = buildSearchArea();
    buildFrame(tr("Event Log"),
               {QObject::tr("Date/Time"), QObject::tr("Device Name"), QObject::tr("Source IP"),
                QObject::tr("Event Description")},
               search);
}

EventLogDialog::~EventLogDialog() = default;

QGridLayout *EventLogDialog::buildSearchArea()
{
    // Has to run first: the grid below places start_date_DE, end_date_DE and search_PB, which this
    // method does not create itself.
    createSearchWidgets();

    QStringList ips;
    {
        // The addresses are read once, so a device added later is not suggested in this dialog.
        const auto devices = Globa::devices().snapshot();
        for (const auto &rec : devices)
            ips << rec->ip.get();
    }
    m_ipModel = new QStringListModel(ips, this);
    m_ipCompleter = new QCompleter(m_ipModel, this);

    auto makeIpEdit = [this](const char *name) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setContextMenuPolicy(Qt::NoContextMenu);
        edit->setCompleter(m_ipCompleter);
        return edit;
    };
    ip_from_LE = makeIpEdit("ip_from_LE");
    ip_to_LE = makeIpEdit("ip_to_LE");

    event_CB = new QComboBox(this);
    event_CB->setObjectName(QStringLiteral("event_CB"));
    // "ALL" takes index 0 and moves each alarm name up by one, which buildFilter undoes with
    // eventIndex - 1.
    event_CB->addItem(tr("ALL"));
    event_CB->addItems(Globa::alarmNames);

    auto *grid = new QGridLayout;
    grid->setSizeConstraint(QLayout::SetFixedSize);
    grid->addWidget(new QLabel(tr("IP"), this), 1, 0);
    grid->addWidget(ip_from_LE, 1, 1);
    grid->addWidget(new QLabel(tr("-"), this), 1, 2);
    grid->addWidget(ip_to_LE, 1, 3);
    grid->addWidget(new QLabel(tr("Date/Time"), this), 2, 0);
    grid->addWidget(start_date_DE, 2, 1);
    grid->addWidget(new QLabel(tr("-"), this), 2, 2);
    grid->addWidget(end_date_DE, 2, 3);
    grid->addWidget(new QLabel(tr("Event"), this), 3, 0);
    grid->addWidget(event_CB, 3, 1, 1, 3);
    grid->addWidget(search_PB, 1, 5, 3, 3);
    return grid;
}

bool EventLogDialog::isValidIp(const QString &text)
{
    return eventlog::isValidIp(text);
}

void EventLogDialog::translateEventRows(QStandardItemModel *model)
{
    eventlog::RowTranslator(Globa::alarmNames, Globa::getDevIpNames()).translate(model);
}

std::function<void(QStringList &)> EventLogDialog::exportTranslator()
{
    // One translator, with the names as they are now, is shared by all copies of the returned
    // function and lives as long as the last of them.
    auto translator = std::make_shared<eventlog::RowTranslator>(Globa::alarmNames, Globa::getDevIpNames());
    return [translator](QStringList &row) { translator->translate(row); };
}

QString EventLogDialog::sourcePath() const
{
    return Globa::eventDbPath;
}

QString EventLogDialog::cleanSql() const
{
    // Deletes what where_sql selects; when it is empty the statement covers the whole table.
    return QStringLiteral("DELETE FROM Events ") + where_sql;
}

QString EventLogDialog::exportFileName() const
{
    return QStringLiteral("EventLog_%0.csv");
}

QStringList EventLogDialog::csvTitles() const
{
    return {tr("Date/Time"), tr("Device Name"), tr("IP"), tr("Event")};
}

QString EventLogDialog::printDocumentName() const
{
    return QStringLiteral("EventLog_%1");
}

QList<logbrowser::PrintColumn> EventLogDialog::printColumns() const
{
    return {{tr("Date/Time"), QStringLiteral("25%")},
            {tr("Device Name"), QStringLiteral("25%")},
            {tr("IP"), QStringLiteral("25%")},
            {tr("Event"), QStringLiteral("50%")}};
}

bool EventLogDialog::buildSearchFilter(logbrowser::Filter &filter)
{
    eventlog::SearchInput input;
    input.ipFrom = ip_from_LE->text();
    input.ipTo = ip_to_LE->text();
    // Year first and zero padded, so the text compares with the stored logtime in time order.
    input.startDate = start_date_DE->date().toString(QStringLiteral("yyyy-MM-dd"));
    input.endDate = end_date_DE->date().toString(QStringLiteral("yyyy-MM-dd"));
    input.eventIndex = event_CB->currentIndex();
    QString error;
    if (eventlog::buildFilter(input, filter, error)) {
        return true;
    }
    // The message arrives untranslated; buildFilter marks it for the EventLogDialog context, which
    // is the one tr() looks in here.
    msgCritical(this, tr("Warning"), tr(error.toUtf8().constData()), QMessageBox::Ok);
    return false;
}
