/*
 * Browses the logged measurements of one device at a time, working on a copy of that device's
 * history database. The constructor sets the SQL and builds the search row, copies the history of
 * the device first selected and then has the base class build the frame. The combo box only
 * proposes a device: current_device changes when buildSearchFilter accepts a query, and cleaning,
 * export and print names follow current_device. The column order of select_sql is shared by the
 * titles, the battery state conversion and the print columns, so these must change together.
 */
#include "events/datalogdialog.h"

#include "core/state/globa.h"
#include "core/state/inputlimit.h"
#include "devices/devicelist/devicestore.h"
#include "dialogs/textfit.h"
#include "msgboxes/msgbox.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Zero-based positions in select_sql: batttemp is 10, battstat is 11, and the four temphumi
// columns take 12 to 15, which makes 16 in all.
constexpr int kTemperatureColumn = 10;
constexpr int kBatteryColumn = 11;
constexpr int kColumns = 16;

// The table shows its titles from the generic context ("QObject", as every log table does); lupdate
// files them there from here.
[[maybe_unused]] const char *const kGenericTitles[] = {QT_TRANSLATE_NOOP("QObject", "Date/Time"),
                                                       QT_TRANSLATE_NOOP("QObject", "Input Voltage(V)"),
                                                       QT_TRANSLATE_NOOP("QObject", "Input Frequency(Hz)"),
                                                       QT_TRANSLATE_NOOP("QObject", "Output Voltage(V)"),
                                                       QT_TRANSLATE_NOOP("QObject", "Output Frequency(Hz)"),
                                                       QT_TRANSLATE_NOOP("QObject", "Load(%)"),
                                                       QT_TRANSLATE_NOOP("QObject", "Bypass Voltage(V)"),
                                                       QT_TRANSLATE_NOOP("QObject", "Bypass Frequency(Hz)"),
                                                       QT_TRANSLATE_NOOP("QObject", "Battery Voltage(V)"),
                                                       QT_TRANSLATE_NOOP("QObject", "Battery Current(A)"),
                                                       QT_TRANSLATE_NOOP("QObject", "Battery State")};

} // namespace

DataLogDialog::DataLogDialog(QWidget *parent)
    : LogBrowserDialog(parent)
{
    setObjectName(QStringLiteral("DataLogDialog"));
    // The order of these columns must match titles(), because cells and headings are paired by
    // position alone.
    select_sql = QStringLiteral("SELECT") + QStringLiteral(" logtime") + QStringLiteral(",inputvol")
        + QStringLiteral(",inputfreq") + QStringLiteral(",outputvol") + QStringLiteral(",outputfreq")
        + QStringLiteral(",outputload") + QStringLiteral(",bypassvol") + QStringLiteral(",bypassfreq")
        + QStringLiteral(",battvol") + QStringLiteral(",battcurr") + QStringLiteral(",batttemp")
        + QStringLiteral(",battstat") + QStringLiteral(",temphumi1") + QStringLiteral(",temphumi2")
        + QStringLiteral(",temphumi3") + QStringLiteral(",temphumi4") + QStringLiteral(" FROM Data");
    // Descending rowid puts the rows with the highest rowid first, independent of the text in
    // logtime.
    order_sql = QStringLiteral(" ORDER BY rowid DESC");
    count_sql = QStringLiteral("SELECT COUNT(1) FROM Data ");
    current_page = 0;
    total_pages = 1;
    page_change_enabled = true;
    // Language 1 gets the single character for degrees Celsius, the others a degree sign followed
    // by C. The unit is fixed here, so an open dialog keeps it when the language changes.
    temperature_unit = Globa::language == 1 ? QStringLiteral("\u2103") : QStringLiteral("\u00B0C");

    setFixedSize(800, 600);
    setWindowTitle(tr("Data Log"));
    // Qt::Dialog keeps it a window when it is given a parent.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);

    // This has to follow setFixedSize, since the date fields are sized from width(), and precede
    // the reading of cob_ip_search, which is created in there.
    QGridLayout *search = buildSearchArea();

    current_device = cob_ip_search->currentText().trimmed();
    bool copied = false;
    if (!current_device.isEmpty()) {
        const QString source = DeviceStore::historyFilePath(current_device);
        copied = !source.isEmpty() && cloneWorkingCopy(source);
    }
    // Without a copy of this device the table stays empty, whatever an earlier browser left behind.
    if (!copied)
        QFile::remove(Globa::tmpDbPath);

    buildFrame(tr("Data Log"), titles(TitleUse::Table), search);

    QHeaderView *header = log_table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(false);
    header->resizeSection(0, 150);
    for (int c = 1; c < kColumns; ++c)
        header->resizeSection(c, 165);
    // Titles such as "Bypass Frequency(Hz)" are wider than their 165 px.
    wrapHeaderTitles(header);
    // The saved state is applied last so that column widths left by an earlier dialog win over the
    // defaults set above.
    if (!Globa::dataLogHeaderState.isEmpty())
        header->restoreState(Globa::dataLogHeaderState);
}

DataLogDialog::~DataLogDialog()
{
    // The header layout outlives the dialog in Globa, for the next one opened. The check covers a
    // dialog whose table was not built.
    if (log_table)
        Globa::dataLogHeaderState = log_table->horizontalHeader()->saveState();
}

QGridLayout *DataLogDialog::buildSearchArea()
{
    createSearchWidgets();
    // With the dialog 800 px wide this gives 304 px for each date field.
    const int dateWidth = int(0.38 * width());
    start_date_DE->setFixedWidth(dateWidth);
    end_date_DE->setFixedWidth(dateWidth);

    cob_ip_search = new QComboBox(this);
    cob_ip_search->setObjectName(QStringLiteral("cob_ip_search"));
    // A long name (from an import) shows its beginning, elided, with the whole of it as tool tip.
    device_name_LE = new ElidingLineEdit(this);
    device_name_LE->setObjectName(QStringLiteral("device_name_LE"));
    device_name_LE->setEnabled(false);
    device_name_LE->setContextMenuPolicy(Qt::NoContextMenu);
    // The connection is made before the box is filled: adding the first item to an empty box
    // selects it, and that signal fills in the device name. device_name_LE must therefore exist by
    // now.
    connect(cob_ip_search, SIGNAL(currentIndexChanged(int)), this, SLOT(cob_ip_search_changed(int)));

    cob_ip_search->clear();
    const auto devices = Globa::devices().snapshot();
    for (const auto &rec : devices)
        cob_ip_search->addItem(rec->ip.get());

    auto *name = new QGridLayout;
    name->addWidget(new QLabel(tr("Equipment Name:"), this), 0, 0);
    name->addWidget(device_name_LE, 0, 1);

    auto *grid = new QGridLayout;
    grid->setSizeConstraint(QLayout::SetFixedSize);
    grid->addWidget(new QLabel(tr("IP"), this), 1, 0);
    grid->addWidget(cob_ip_search, 1, 1);
    grid->addLayout(name, 1, 3);
    grid->addWidget(new QLabel(tr("Date/Time"), this), 2, 0);
    grid->addWidget(start_date_DE, 2, 1);
    grid->addWidget(new QLabel(tr("-"), this), 2, 2);
    grid->addWidget(end_date_DE, 2, 3);
    // The search button spans both rows, beside the device line and the date line.
    grid->addWidget(search_PB, 1, 5, 2, 2);
    return grid;
}

// Builds the 16 headings in column order for the table, the CSV or the print. The uses differ in
// the translation context and in how the temperature title is split for translation, not in number
// or order.
QStringList DataLogDialog::titles(TitleUse use) const
{
    static const char *const names[] = {
        QT_TR_NOOP("Date/Time"),          QT_TR_NOOP("Input Voltage(V)"),     QT_TR_NOOP("Input Frequency(Hz)"),
        QT_TR_NOOP("Output Voltage(V)"),  QT_TR_NOOP("Output Frequency(Hz)"), QT_TR_NOOP("Load(%)"),
        QT_TR_NOOP("Bypass Voltage(V)"),  QT_TR_NOOP("Bypass Frequency(Hz)"), QT_TR_NOOP("Battery Voltage(V)"),
        QT_TR_NOOP("Battery Current(A)"), nullptr,                            QT_TR_NOOP("Battery State")};
    QStringList result;
    // Covers columns 0 to 11. Entry 10 of names is a null pointer that keeps the later index
    // aligned, so the temperature branch must be taken before names[i] is read.
    for (int i = 0; i < kBatteryColumn + 1; ++i) {
        if (i == kTemperatureColumn) {
            // Both forms read the same in English, but "Battery Temp(" and "Battery Temp" are
            // separate translation keys, so merging them would lose one of the translations.
            result << (use == TitleUse::Print
                           ? tr("Battery Temp(") + temperature_unit + QStringLiteral(")")
                           : tr("Battery Temp") + QStringLiteral("(") + temperature_unit + QStringLiteral(")"));
            continue;
        }
        // The table's plain titles, and the CSV's battery state, come from the generic context.
        const bool generic = use == TitleUse::Table || (use == TitleUse::Csv && i == kBatteryColumn);
        result << (generic ? QObject::tr(names[i]) : tr(names[i]));
    }
    // Adds the last four titles, such as "Environment1(" followed by the unit and "/%)", one for
    // each temphumi column.
    for (int i = 1; i <= 4; ++i)
        result << tr("Environment") + QStringLiteral("%1(").arg(i) + temperature_unit + QStringLiteral("/%)");
    return result;
}

void DataLogDialog::cob_ip_search_changed(int)
{
    const QString ip = cob_ip_search->currentText().trimmed();
    // Takes a fresh snapshot, so a name changed since the dialog opened is shown. If no device has
    // this address, the previous name stays in the field.
    const auto devices = Globa::devices().snapshot();
    for (const auto &rec : devices) {
        if (rec->ip.get() == ip) {
            device_name_LE->setText(InputLimit::shownName(rec->name.get()));
            return;
        }
    }
}

QString DataLogDialog::batteryStateWord(const QString &stored)
{
    // Text that is not a number converts to 0 and so ends up as "unknown", just like codes outside
    // 2 to 4.
    switch (stored.toInt(nullptr, 10)) {
    case 2:
        return tr("batteryNormal");
    case 3:
        return tr("batteryLow");
    case 4:
        return tr("batteryDepleted");
    default:
        return tr("unknown");
    }
}

void DataLogDialog::batteryStateText(QStandardItemModel *model)
{
    // Replaces the stored codes in place, so it must run once on freshly loaded rows: a second
    // pass would read the words as 0 and turn them into "unknown".
    for (int r = 0; r < model->rowCount(); ++r) {
        const QModelIndex index = model->index(r, kBatteryColumn);
        model->setData(index, batteryStateWord(index.data(Qt::DisplayRole).toString()));
    }
}

std::function<void(QStringList &)> DataLogDialog::exportTranslator()
{
    // The lambda captures nothing, so the returned function does not depend on this dialog staying
    // alive. Rows with fewer than 12 fields pass through unchanged.
    return [](QStringList &row) {
        if (row.size() > kBatteryColumn)
            row[kBatteryColumn] = batteryStateWord(row.at(kBatteryColumn));
    };
}

// Tells the user why a device cannot be used: no device chosen, or no history file for it. Both
// Query and Clean go through here, so a false result has already been reported.
bool DataLogDialog::checkDevice(const QString &ip)
{
    if (ip.isEmpty()) {
        msgCritical(this, tr("Warning"), tr("Please select a device"), QMessageBox::Ok);
        return false;
    }
    // A text that is not an address (from an imported list) names no file at all.
    const QString path = DeviceStore::historyFilePath(ip);
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        msgCritical(this, tr("Warning"), tr("Empty data"), QMessageBox::Ok);
        return false;
    }
    return true;
}

bool DataLogDialog::buildSearchFilter(logbrowser::Filter &filter)
{
    const QString start = start_date_DE->date().toString(QStringLiteral("yyyy-MM-dd"));
    const QString end = end_date_DE->date().toString(QStringLiteral("yyyy-MM-dd"));
    // The checks come before any change, so a refused query leaves the filter, current_device and
    // the working copy as they were.
    if (logbrowser::startAfterEnd(start, end)) {
        msgCritical(this, tr("Warning"), tr("Search condition error"), QMessageBox::Ok);
        return false;
    }
    const QString ip = cob_ip_search->currentText().trimmed();
    if (!checkDevice(ip))
        return false;
    logbrowser::addDateRange(filter, start, end);
    // Accepted: the working copy follows the device now chosen; the frame then counts and loads it.
    current_device = ip;
    cloneWorkingCopy(DeviceStore::historyFilePath(current_device));
    return true;
}

bool DataLogDialog::cleanAllowed()
{
    // Clean acts on the device of the last accepted Query, whose rows the filter was made for.
    return checkDevice(current_device);
}

QString DataLogDialog::sourcePath() const
{
    // Derived from current_device and not from the combo box, which may already show a device that
    // has not been queried.
    return DeviceStore::historyFilePath(current_device);
}

QString DataLogDialog::cleanSql() const
{
    // The statement names no device, because each device's history has its own path. where_sql
    // alone limits the rows: if it were empty, the whole table would be deleted.
    return QStringLiteral("DELETE FROM Data ") + where_sql;
}

QString DataLogDialog::exportFileName() const
{
    // The frame fills in %1 with the time.
    return QStringLiteral("DateLog_%0_%1.csv").arg(current_device, QStringLiteral("%1"));
}

QStringList DataLogDialog::csvTitles() const
{
    // Every title is followed by ",", the last one too.
    return titles(TitleUse::Csv) << QString();
}

QString DataLogDialog::printDocumentName() const
{
    return QStringLiteral("DateLog_%0_%1").arg(current_device, QStringLiteral("%1"));
}

QList<logbrowser::PrintColumn> DataLogDialog::printColumns() const
{
    QList<logbrowser::PrintColumn> columns;
    for (const QString &title : titles(TitleUse::Print))
        columns << logbrowser::PrintColumn{title, columns.isEmpty() ? QStringLiteral("10%") : QStringLiteral("6%")};
    return columns;
}
