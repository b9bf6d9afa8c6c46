/*
 * Finds cards through one capture thread per PCI adapter, lists them, and sends them IP settings,
 * resets and firmware requests. Captured frames pass through processPcapResponse to
 * m_transactions, whose signals either fill the in-memory table cardinfo_t or end in
 * transactionResponse. The view, the details pane and the later requests look cards up in
 * cardinfo_t by their MAC text. The search timer stands still while a dialog works on a card,
 * because a search may empty that table. A firmware update also needs the FTP server in
 * m_ftpThread, and the card is asked to fetch only once that server has a port.
 */
#include "finder/window/mainwindow.h"

#include "configframe/configframe.h"
#include "finder/dialogs/uilanguage.h"
#include "finder/ftp/myminiftpclient.h"
#include "finder/ftp/myminiftpthread.h"
#include "finder/search/mypcaplistenthread.h"
#include "msgboxes/msgbox.h"
#include "platform/adapterkind.h"
#include "ui_mainwindow.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDebug>
#include <QDesktopServices>
#include <QHeaderView>
#include <QHostAddress>
#include <QIcon>
#include <QMessageBox>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QUrl>
#include <QVariant>

namespace {

// Names of the two Qt database connections; statements reach their database by passing one of them
// to query().
const QString kMemoryDb = QStringLiteral("memorydb");
const QString kSettingDb = QStringLiteral("dbSetting");
const QString kCompany = QStringLiteral("morut");
// The set-IP button refuses cards that report this company, just as it refuses those that report
// none.
const QString kOtherCompany = QStringLiteral("vuvivor");
constexpr int kReadTimeoutMs = 500;
// Counted in ticks of the one-second m_searchTimer, with m_countdown holding what is left.
constexpr int kSearchEverySeconds = 20;
constexpr int kLogRows = 300;
// These positions follow the SELECT order in refreshCardTable and the labels in initCardTable;
// change them together.
constexpr int kSerialColumn = 0;
constexpr int kIpColumn = 1;
constexpr int kMacColumn = 2;
const int kColumnWidths[] = {153, 112, 134};

// Entry keys of a parsed search reply and the columns they fill. Only these
// names reach a statement.
const QList<QPair<QString, QString>> &entryColumns()
{
    static const QList<QPair<QString, QString>> columns = {
        {QStringLiteral("mac"), QStringLiteral("macstr")},
        {QStringLiteral("adapter"), QStringLiteral("adapterstr")},
        {QStringLiteral("ip"), QStringLiteral("ipstr")},
        {QStringLiteral("netmask"), QStringLiteral("netmaskstr")},
        {QStringLiteral("gateway"), QStringLiteral("gatewaystr")},
        {QStringLiteral("company"), QStringLiteral("companystr")},
        {QStringLiteral("passwd"), QStringLiteral("passwdstr")},
        {QStringLiteral("serial"), QStringLiteral("serialstr")},
        {QStringLiteral("software"), QStringLiteral("softverstr")},
        {QStringLiteral("firmware"), QStringLiteral("firmwareverstr")},
        {QStringLiteral("ipmethod"), QStringLiteral("ipmethodstr")},
        {QStringLiteral("system"), QStringLiteral("systemstr")},
        {QStringLiteral("admin"), QStringLiteral("adminstr")},
        {QStringLiteral("location"), QStringLiteral("locationstr")},
    };
    return columns;
}

// Looks for an exact match, so "ip" gives "ipstr". An unknown key gives an empty string, which
// makes TransactionDone drop the entry.
QString columnFor(const QString &key)
{
    for (const auto &c : entryColumns()) {
        if (c.first == key)
            return c.second;
    }
    return QString();
}

// The false keeps Qt from opening a closed connection by itself. If the connection is closed or
// was removed, statements on the returned query fail instead of crashing.
QSqlQuery query(const QString &connection)
{
    return QSqlQuery(QSqlDatabase::database(connection, false));
}

// Runs a statement with its values bound in order; false when it fails.
bool exec(QSqlQuery &q, const QString &statement, const QVariantList &values = {})
{
    // SQLite compiles the statement here, so a missing table or column is caught before any value
    // is bound.
    if (!q.prepare(statement))
        return false;
    for (const QVariant &v : values)
        q.addBindValue(v);
    return q.exec();
}

} // namespace

// The order of the steps matters: setupUi creates the widgets that the rest touches, the status
// bar is connected before the setup that reports errors through it, and the memory table exists
// before refreshCardTable reads it.
MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , m_ipDlg(this)
    , m_ftpDlg(this)
    , m_aboutDlg(this)
    , m_model(new QStandardItemModel(0, 3, this))
    , m_ftpThread(new MyMiniFtpThread(this))
    , ui(new Ui::MainWindow)
{
    ui->setupUi(this);
    connect(this, &MainWindow::statusMessage, ui->statusBar,
            [this](const QString &text) { ui->statusBar->showMessage(statusBarText(text)); });
    // transactionDone and response are emitted on the parser thread while the window lives in the
    // GUI thread. Qt therefore queues them, and the slots may use the widgets and the databases.
    connect(&m_transactions, &TransactionThread::transactionDone, this, &MainWindow::TransactionDone);
    connect(&m_transactions, &TransactionThread::allTransactionsDone, this, &MainWindow::allTransactionsDone);
    connect(&m_transactions, &TransactionThread::response, this, &MainWindow::transactionResponse);
    connect(m_ftpThread, &MyMiniFtpThread::response, this, &MainWindow::processResponse);
    connect(m_ftpThread, &MyMiniFtpThread::error, this, &MainWindow::processError);
    // A failed update serves nothing more, and the card's neighbour entry is put back; Upload starts the
    // server again. Connected before the window's own failure handling, which waits on a box.
    connect(m_ftpThread, &MyMiniFtpThread::transferFailed, this, [this] { m_ftpThread->stopServer(); });

    initCardTable();
    ui->tableV_card->setModel(m_model);
    ui->tableV_card->verticalHeader()->hide();
    ui->tableV_card->verticalHeader()->setDefaultSectionSize(22);
    // Comes after setModel, because the header has no sections to size until the three model
    // columns are attached.
    ui->tableV_card->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    for (int c = 0; c < 3; ++c)
        ui->tableV_card->setColumnWidth(c, kColumnWidths[c]);

    initMemoryDB();
    InitialDBSetting();
    refreshCardTable();
    m_driverInstall.Init_Driver();
    initialNetworkCard();

    // Makes the first search come about two seconds after the start: the first tick lowers 2 to 1,
    // the second reaches 0 and TimerOut searches.
    m_countdown = 2;
    connect(&m_searchTimer, &QTimer::timeout, this, &MainWindow::TimerOut);
    m_searchTimer.start(1000);
    m_ipTicks = 0;
    connect(&m_ipTimer, &QTimer::timeout, this, &MainWindow::IpSettingTimerOut);

    ui->statusBar->setSizeGripEnabled(false);
    emit statusMessage(tr("Ready"));
    ui->pushButton->hide();
    connect(&m_ftpDlg, &ftpdlg::updateSuccess, this, &MainWindow::updateSuccess);
    setStyleSheet(uiLanguage() == QLatin1String("zh_cn")
                      ? QStringLiteral("QMainWindow{ background-image: url(:/image/bg.jpg);}")
                      : QStringLiteral("QMainWindow{ background-image: url(:/image/bg_en.jpg);}"));
    connect(this, &MainWindow::clean_UpdateFileBrowser, &m_ftpDlg, &ftpdlg::clean_UpdateFileBrowser);
}

// Timers, FTP server and capture threads are stopped first, because the slots they reach use ui
// and both databases, which go afterwards.
MainWindow::~MainWindow()
{
    m_searchTimer.stop();
    m_ipTimer.stop();
    m_ftpThread->stopServer();
    endCaptureThreads();
    delete ui;
    ui = nullptr;
    for (const QString &name : {kMemoryDb, kSettingDb}) {
        {
            // The inner block ends the life of this handle before removeDatabase, since Qt
            // complains about removing a connection that a QSqlDatabase object still refers to.
            QSqlDatabase db = QSqlDatabase::database(name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
}

// ---- databases ----

void MainWindow::initMemoryDB()
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kMemoryDb);
        // SQLite keeps such a database only as long as its connection is open, so the card list
        // starts empty on every run.
        db.setDatabaseName(QStringLiteral(":memory:"));
        if (!db.open()) {
            emit statusMessage(db.lastError().text());
            // Lets go of the connection before it is removed by name. Statements sent to it later
            // simply fail, so the window still works, with an empty list.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(kMemoryDb);
            return;
        }
    }
    QSqlQuery q = query(kMemoryDb);
    // Fails on a fresh memory database, which has no table yet; the result is ignored on purpose.
    q.exec(QStringLiteral("drop table cardinfo_t"));
    // No unique key guards macstr. TransactionDone keeps one row per card by looking for the MAC
    // before it inserts.
    q.exec(QStringLiteral("create table cardinfo_t (") + QStringLiteral("ipstr text")
           + QStringLiteral(",netmaskstr text") + QStringLiteral(",gatewaystr text")
           + QStringLiteral(",ipmethodstr text") + QStringLiteral(",macstr text") + QStringLiteral(",adapterstr text")
           + QStringLiteral(",companystr text") + QStringLiteral(",passwdstr text") + QStringLiteral(",serialstr text")
           + QStringLiteral(",firmwareverstr text") + QStringLiteral(",softverstr text")
           + QStringLiteral(",systemstr text") + QStringLiteral(",adminstr text") + QStringLiteral(",locationstr text")
           + QStringLiteral(")"));
}

void MainWindow::InitialDBSetting()
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kSettingDb);
        // A relative name, so the file is opened or created in the working directory of the
        // process.
        db.setDatabaseName(QStringLiteral("dbSetting.db"));
        if (!db.open())
            qDebug().noquote() << QStringLiteral("无法打开数据库，原因为") << db.lastError().text();
    }
    QSqlQuery q = query(kSettingDb);
    // An existing table stays; the statement then fails, which is fine.
    q.exec(QStringLiteral("create table settinginfo_t (") + QStringLiteral("timestr text")
           + QStringLiteral(",macstr text") + QStringLiteral(",opreate") + QStringLiteral(")"));
}

// Adds one row to the operation log and trims it. The trim lists the rowids newest first and skips
// 300 of them, so with 302 rows the two oldest go. The limit of -1 means no limit in SQLite, where
// an offset cannot be written without one.
void MainWindow::appendLog(const QString &mac, const QString &text1, const QString &text2)
{
    // The insert names no columns, so its three values must match settinginfo_t in number and
    // order: time, MAC, text.
    QSqlQuery q = query(kSettingDb);
    if (!exec(q, QStringLiteral("insert into settinginfo_t values(?,?,?)"),
              {QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), mac, text1 + text2}))
        qWarning().noquote() << QStringLiteral("operation log not written:") << q.lastError().text();
    // Every row beyond the newest 300 goes, so a longer file shrinks to its bound
    // too.
    exec(q,
         QStringLiteral("delete from settinginfo_t where rowid in(select rowid "
                        "from settinginfo_t order by rowid "
                        "desc limit -1 offset ?)"),
         {kLogRows});
}

// ---- adapters ----

void MainWindow::endCaptureThreads()
{
    // Taken by reference so that the slot itself becomes null; sendFrame and the busy checks read
    // null as "no listener". Deleting a null pointer does nothing, so a repeated call is harmless.
    for (MyPcapListenThread *&listener : m_listener) {
        delete listener;
        listener = nullptr;
    }
}

// Rebuilds the adapter arrays from the start. Rows are packed and hold PCI adapters only, so a row
// is not an index into the lists of m_pcapHelper: with PCI adapters at list positions 1 and 3, row
// 0 stores index 1 and row 1 stores index 3.
void MainWindow::initialNetworkCard()
{
    m_adapterCount = 0;
    m_adaptersFound = false;
    // Threads of an earlier discovery end before the adapters are counted again.
    endCaptureThreads();
    const int result = m_pcapHelper.listAdapters();
    if (result != 0) {
        emit statusMessage(tr("Get Adapter Error, Please checkup your system, Error Code : ")
                           + QString::number(result));
        // The count is still zero here, so the next search shows the missing-adapter box and then
        // runs the discovery again.
        return;
    }
    for (int i = 0; i < m_pcapHelper.nameList.size(); ++i) {
        const QString name = m_pcapHelper.nameList.at(i);
        // Linux device names carry no adapter identifier; the platform layer tells
        // a PCI card by its name.
        if (!platform::isPciAdapter(name))
            continue;
        m_adaptersFound = true;
        if (m_adapterCount >= MaxAdapters) {
            qInfo().noquote()
                << QStringLiteral("PCI adapter %1 skipped: at most %2 adapters are used").arg(name).arg(MaxAdapters);
            continue;
        }
        const int row = m_adapterCount;
        m_adapterIndex[row] = i;
        m_adapterName[row] = name.toLatin1();
        m_adapterNetmask[row] = m_pcapHelper.netmaskValues.value(i);
        m_adapterMac[row] = m_pcapHelper.hardwareAddresses.value(i);
        // A missing or odd-sized address becomes six zero bytes, so the frame builders get a
        // full-length MAC for each row.
        if (m_adapterMac[row].size() != 6)
            m_adapterMac[row] = QByteArray(6, '\0');
        m_adapterIp[row] = m_pcapHelper.ipv4Addresses.value(i);
        // The same for the IPv4 address, which the firmware request passes on as four bytes.
        if (m_adapterIp[row].size() != 4)
            m_adapterIp[row] = QByteArray(4, '\0');
        ++m_adapterCount;
    }
    // Listeners are made in a second pass, so the slots connected here find the rows filled and
    // m_adapterCount final.
    for (int row = 0; row < m_adapterCount; ++row) {
        // Has no parent: endCaptureThreads owns these objects and deletes them.
        auto *listener = new MyPcapListenThread;
        m_listener[row] = listener;
        connect(listener, &MyPcapListenThread::response, this, &MainWindow::processPcapResponse);
        connect(listener, &MyPcapListenThread::NC_error, this, &MainWindow::Network_card_losed);
        listener->setNetmask(m_adapterNetmask[row]);
        listener->setAdapter(m_adapterName[row]);
    }
}

// Compares the raw bytes and returns the first matching row, or -1 when no adapter in use has this
// MAC. Callers must test for -1 before they index the adapter arrays.
int MainWindow::adapterByMac(const QByteArray &mac) const
{
    for (int row = 0; row < m_adapterCount; ++row) {
        if (m_adapterMac[row] == mac)
            return row;
    }
    return -1;
}

// The one way out for request frames. A bad row or an empty slot is dropped without a message, so
// a caller that wants to tell the user has to check the row itself.
void MainWindow::sendFrame(int adapter, const QByteArray &frame)
{
    if (adapter < 0 || adapter >= m_adapterCount || !m_listener[adapter])
        return;
    m_listener[adapter]->startListen(kReadTimeoutMs, frame, QByteArray(), QByteArray(), QByteArray());
}

// ---- search ----

void MainWindow::on_pbn_search_clicked()
{
    if (m_adapterCount == 0 || !m_adaptersFound) {
        QMessageBox box(QMessageBox::Critical, tr("Error"),
                        tr("Can't find any PCI Network card .\nPlease check up "
                           "your network setting"),
                        QMessageBox::Ok, this, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
        msgBoxButtonTexts(QMessageBox::Ok, &box);
        box.setFixedSize(400, 600);
        box.setModal(true);
        runMessageBox(box);
        initialNetworkCard();
        return;
    }
    // refreshCardTable enables the buttons again, normally when allTransactionsDone reports the
    // end of the search.
    setActionsEnabled(false);
    bool anyBusy = false;
    for (int row = 0; row < m_adapterCount; ++row)
        anyBusy = anyBusy || (m_listener[row] && m_listener[row]->isBusy());
    // A capture still running keeps the rows it is filling.
    if (!anyBusy) {
        QSqlQuery q = query(kMemoryDb);
        // The list is filled from replies alone, so a card that does not answer this time
        // disappears from it.
        q.exec(QStringLiteral("delete from cardinfo_t"));
    }
    for (int row = 0; row < m_adapterCount; ++row) {
        const QByteArray frame = ConfigFrame::searchRequest(m_adapterMac[row]);
        // A busy adapter sits this round out and keeps its running capture; the others still
        // search.
        if (!m_listener[row] || m_listener[row]->isBusy())
            continue;
        emit statusMessage(tr("searching..."));
        ui->tableV_card->setEnabled(false);
        sendFrame(row, frame);
    }
    // A search by hand sets the countdown too, so the next automatic one is a full 20 ticks away.
    m_countdown = kSearchEverySeconds;
}

void MainWindow::TimerOut()
{
    if (--m_countdown <= 0) {
        // Set before the call, because the search returns without touching the countdown when
        // there is no adapter. Its message box also runs an event loop, in which this timer goes
        // on ticking and would otherwise search at every tick.
        m_countdown = kSearchEverySeconds;
        on_pbn_search_clicked();
    }
}

// Pauses or resumes the automatic search. m_countdown is left alone, so a pause with 12 ticks left
// is followed by a search 12 ticks after the restart.
void MainWindow::on_pushButton_clicked()
{
    if (!m_searchTimer.isActive()) {
        m_searchTimer.start(1000);
        ui->pushButton->setText(tr("Pause"));
    } else {
        m_searchTimer.stop();
        ui->pushButton->setText(tr("Restart"));
    }
}

// Guards the set-IP and update handlers. Without a selection it tells the user and makes sure the
// search timer runs, so the caller can just return.
bool MainWindow::requireSelection(const QModelIndex &index)
{
    if (index.isValid())
        return true;
    msgInformation(this, QStringLiteral("Quillby"), tr("please select target device."));
    restartSearchTimer();
    return false;
}

// Calling start() on a running QTimer would begin its interval anew, so a running one is left
// alone.
void MainWindow::restartSearchTimer()
{
    if (!m_searchTimer.isActive())
        m_searchTimer.start(1000);
}

// Only passes the frame on, which keeps the parsing off the GUI thread. Empty frames must go
// through as well, since they mark the end of a capture.
void MainWindow::processPcapResponse(QByteArray frame)
{
    m_transactions.addTransaction(frame);
}

// Turns the "key:value" entries of one reply into a row, inserted or updated by MAC. columns and
// values grow in step, so equal positions belong together. A reply without a MAC is dropped,
// because nothing could find its row again.
void MainWindow::TransactionDone(QStringList entries)
{
    QStringList columns;
    QVariantList values;
    QString mac;
    for (const QString &entry : entries) {
        // Splits at the first colon only, so a value may contain more of them: "location:rack:4"
        // gives the key "location" and the value "rack:4".
        const int colon = entry.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        const QString key = entry.left(colon);
        const QString value = entry.mid(colon + 1);
        const QString column = columnFor(key);
        // Skips unknown keys and repeats; the first value given for a column wins.
        if (column.isEmpty() || columns.contains(column))
            continue;
        columns << column;
        values << value;
        if (key == QLatin1String("mac"))
            mac = value;
    }
    if (mac.isEmpty())
        return;
    // Card texts come from any host on the segment: every value is bound, only
    // known column names are written into the statement.
    QSqlQuery q = query(kMemoryDb);
    exec(q, QStringLiteral("SELECT macstr FROM cardinfo_t WHERE macstr = ?"), {mac});
    if (q.next()) {
        // A known card gets new values only for the columns in this reply, and the others keep
        // theirs. For the columns macstr and ipstr the list reads "macstr=?,ipstr=?", and the MAC
        // is bound once more at the end for the WHERE.
        QStringList sets;
        for (const QString &c : columns)
            sets << c + QStringLiteral("=?");
        QVariantList bound = values;
        bound << mac;
        QSqlQuery u = query(kMemoryDb);
        exec(u,
             QStringLiteral("UPDATE cardinfo_t SET ") + sets.join(QLatin1Char(','))
                 + QStringLiteral(" WHERE macstr = ?"),
             bound);
    } else {
        // One mark per column, so three columns give "?,?,?". Columns that the reply lacked stay
        // NULL and read back as empty text.
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        QSqlQuery i = query(kMemoryDb);
        exec(i,
             QStringLiteral("INSERT INTO cardinfo_t( ") + columns.join(QLatin1Char(',')) + QStringLiteral(") VALUES(")
                 + marks.join(QLatin1Char(',')) + QStringLiteral(")"),
             values);
    }
}

// Cards found by a search become visible here: TransactionDone only writes rows to the database,
// and the view is rebuilt once at the end.
void MainWindow::allTransactionsDone()
{
    emit statusMessage(tr("search done"));
    refreshCardTable();
}

// The search button is not included, so a search may be requested while another runs; busy
// adapters are then skipped.
void MainWindow::setActionsEnabled(bool enabled)
{
    ui->pbn_setip->setEnabled(enabled);
    ui->pbn_lanuchweb->setEnabled(enabled);
    ui->pbn_update->setEnabled(enabled);
}

// clear() removes the columns and header labels along with the rows, so both are put back here.
void MainWindow::initCardTable()
{
    m_model->clear();
    m_model->insertColumns(0, 3);
    m_model->setHorizontalHeaderLabels({tr("Serial Number"), tr("IP"), tr("MAC")});
}

// Rebuilds the view from cardinfo_t and unlocks what a search had disabled. The selection follows
// m_clickedMac and not the row number, as a card can move in the order. If that card is gone, the
// first row is selected and becomes the remembered one through on_tableV_card_clicked.
void MainWindow::refreshCardTable()
{
    setActionsEnabled(true);
    ui->tableV_card->setEnabled(true);
    ui->pte_cardinfo->clear();
    QSqlQuery q = query(kMemoryDb);
    q.exec(QStringLiteral("SELECT serialstr, ipstr, macstr FROM cardinfo_t ") + QStringLiteral(" ORDER BY ipstr ASC "));
    m_model->removeRows(0, m_model->rowCount());
    int current = -1;
    while (q.next()) {
        QList<QStandardItem *> row;
        for (int c = 0; c < 3; ++c)
            row << new QStandardItem(q.value(c).toString());
        // The row is not appended yet, so rowCount() is the index it is about to get.
        if (row.at(kMacColumn)->text() == m_clickedMac)
            current = m_model->rowCount();
        // The model takes ownership of the items.
        m_model->appendRow(row);
    }
    if (m_model->rowCount() > 0) {
        if (current < 0)
            current = 0;
        const QModelIndex index = m_model->index(current, 0);
        ui->tableV_card->setCurrentIndex(index);
        on_tableV_card_clicked(index);
    }
    // initCardTable may have removed and added the columns just before, as it does in
    // Network_card_losed, so the widths are applied again.
    for (int c = 0; c < 3; ++c)
        ui->tableV_card->setColumnWidth(c, kColumnWidths[c]);
}

// Empties the whole list, including cards found through other adapters, and leaves the buttons
// enabled so that the user can go on.
void MainWindow::Network_card_losed()
{
    emit statusMessage(tr("PCI Network card information lost.\nPlease check up "
                          "your network setting."));
    initCardTable();
    ui->pte_cardinfo->clear();
    setActionsEnabled(true);
    QSqlQuery q = query(kMemoryDb);
    q.exec(QStringLiteral("delete from cardinfo_t"));
    refreshCardTable();
}

// ---- card details and web page ----

QString MainWindow::currentRowMac() const
{
    const QModelIndex index = ui->tableV_card->currentIndex();
    if (!index.isValid())
        return QString();
    return m_model->index(index.row(), kMacColumn).data().toString();
}

void MainWindow::showCardDetails(const QStringList &lines)
{
    ui->pte_cardinfo->clear();
    for (const QString &line : lines)
        ui->pte_cardinfo->appendPlainText(line);
}

// Also called by refreshCardTable, so the details follow the selection without a click. It
// remembers the MAC that keeps the selection across refreshes and the version text that
// on_pbn_update_clicked hands to the update dialog.
void MainWindow::on_tableV_card_clicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    m_clickedMac = m_model->index(index.row(), kMacColumn).data().toString();
    QSqlQuery q = query(kMemoryDb);
    exec(q,
         QStringLiteral("SELECT softverstr,firmwareverstr,systemstr,adminstr,locationstr "
                        "FROM cardinfo_t WHERE macstr = ?"),
         {m_clickedMac});
    if (!q.next()) {
        ui->pte_cardinfo->clear();
        return;
    }
    // Labels and column names differ: softverstr is shown as the firmware and firmwareverstr as
    // the hardware. m_clickedFirmware below therefore comes from softverstr.
    showCardDetails({tr("Firmware: %1").arg(q.value(0).toString()), tr("Hardware: %1").arg(q.value(1).toString()),
                     tr("System Name: %1").arg(q.value(2).toString()),
                     tr("Administrator: %1").arg(q.value(3).toString()),
                     tr("Location: %1").arg(q.value(4).toString())});
    m_clickedFirmware = q.value(0).toString();
}

void MainWindow::on_tableV_card_doubleClicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // Puts the next automatic search off by a full 20 ticks while the user turns to the card's
    // page.
    m_countdown = kSearchEverySeconds;
    m_clickedMac = m_model->index(index.row(), kMacColumn).data().toString();
    const QString ip = m_model->index(index.row(), kIpColumn).data().toString();
    QDesktopServices::openUrl(QUrl(QStringLiteral("http://") + ip, QUrl::TolerantMode));
}

void MainWindow::on_pbn_lanuchweb_clicked()
{
    const QModelIndex index = ui->tableV_card->currentIndex();
    // Does not use requireSelection(), which would also start a paused search timer.
    if (!index.isValid()) {
        msgInformation(this, QStringLiteral("Quillby"), tr("please select target device."));
        return;
    }
    on_tableV_card_doubleClicked(index);
}

// ---- IP settings and reset ----

void MainWindow::on_pbn_setip_clicked()
{
    // This runs at each click. Without the unique flag every click would add a connection, and one
    // auth signal would send several reset frames.
    connect(&m_ipDlg, &IPSetDlg::auth, this, &MainWindow::cardReset, Qt::UniqueConnection);
    // Cleared first so that a card without a row cannot inherit the company of the one chosen
    // before; the check below then refuses it.
    m_selectedCompany.clear();
    const QModelIndex index = ui->tableV_card->currentIndex();
    if (!requireSelection(index))
        return;
    // From here on no automatic search may empty or reorder the table. The early returns below
    // start the timer again, and so does CloseDlg through TimerStart.
    m_searchTimer.stop();
    // Kept in members because the dialog's signals do not name the card. The text finds its row,
    // the bytes made from it go into the frames.
    m_selectedMacText = m_model->index(index.row(), kMacColumn).data().toString();
    m_selectedMac = ConfigFrame::macFromText(m_selectedMacText);
    QSqlQuery q = query(kMemoryDb);
    exec(q,
         QStringLiteral("SELECT "
                        "adapterstr,companystr,ipmethodstr,ipstr,netmaskstr,"
                        "gatewaystr FROM cardinfo_t WHERE macstr = ?"),
         {m_selectedMacText});
    QString adapter, method, ip, netmask, gateway;
    if (q.next()) {
        adapter = q.value(0).toString();
        m_selectedCompany = q.value(1).toString();
        method = q.value(2).toString();
        ip = q.value(3).toString();
        netmask = q.value(4).toString();
        gateway = q.value(5).toString();
    }
    if (m_selectedCompany.isEmpty() || m_selectedCompany == kOtherCompany) {
        msgInformation(this, tr("Set IP"), tr("this device do not support SetIP"));
        restartSearchTimer();
        return;
    }
    // The adapter text stored with the card is matched against our own MACs, which picks the
    // adapter to send through.
    const int row = adapterByMac(ConfigFrame::macFromText(adapter));
    if (row < 0) {
        emit statusMessage(tr("adapter index not found."));
        restartSearchTimer();
        return;
    }
    m_selectedAdapter = row;
    m_ipDlg.setIpInfo(method, ip, netmask, gateway);
    connect(&m_ipDlg, &IPSetDlg::goodToSet, this, &MainWindow::getSetData, Qt::UniqueConnection);
    connect(&m_ipDlg, &IPSetDlg::goodToSave, this, &MainWindow::getSQLcomm, Qt::UniqueConnection);
    connect(&m_ipDlg, &IPSetDlg::CloseDlg, this, &MainWindow::TimerStart, Qt::UniqueConnection);
    // Blocks until the dialog closes. The slots connected above run from inside this call, so the
    // members they read must be set by now.
    m_ipDlg.exec();
}

// Prepares a static change, marked by method "1". It reaches the table only through UpdateIP,
// after the card has confirmed it.
void MainWindow::getSQLcomm(QString ip, QString netmask, QString gateway)
{
    m_pending.mac = m_selectedMacText;
    m_pending.method = QStringLiteral("1");
    m_pending.ip = ip;
    m_pending.netmask = netmask;
    m_pending.gateway = gateway;
    m_logDetail
        = QStringLiteral(" data ip:") + ip + QStringLiteral(";mask:") + netmask + QStringLiteral(";gate:") + gateway;
}

// Sends the request and starts the wait for its answer. A static change relies on getSQLcomm
// having filled m_pending, while a DHCP change fills it here.
void MainWindow::getSetData(QByteArray netmask, QByteArray gateway, QByteArray ip, int method)
{
    if (method == ConfigFrame::MethodDhcp) {
        // A DHCP request carries no addresses: what an earlier static request
        // prepared must not be applied or logged with it.
        m_pending = PendingChange();
        m_pending.mac = m_selectedMacText;
        m_pending.method = QStringLiteral("2");
        m_logDetail.clear();
    }
    sendSetIpFrame(netmask, gateway, ip, m_selectedMac, method, m_selectedAdapter, m_selectedCompany);
    m_ipTicks = 0;
    // The wait ends in transactionResponse, which stops this timer, reached either by a reply or
    // by the second tick.
    m_ipTimer.start(1000);
    if (method == ConfigFrame::MethodStatic)
        m_methodText = QStringLiteral("by IP_STATIC");
    else if (method == ConfigFrame::MethodDhcp)
        m_methodText = QStringLiteral("by IP_DHCP");
    qDebug() << "set IP method" << method;
}

void MainWindow::sendSetIpFrame(const QByteArray &netmask, const QByteArray &gateway, const QByteArray &ip,
                                const QByteArray &mac, int method, int adapter, const QString &company)
{
    // The range check comes before m_adapterMac is read. When no frame goes out, no reply follows
    // and the wait ends with the timeout message.
    if (company == kCompany && adapter >= 0 && adapter < m_adapterCount)
        sendFrame(adapter, ConfigFrame::setIpRequest(mac, m_adapterMac[adapter], method, ip, netmask, gateway));
    // Brings the next search forward, so the list soon shows what the card reports after the
    // change. The five ticks count only while m_searchTimer runs.
    m_countdown = 5;
}

// The row is checked here as well as in sendFrame, because m_adapterMac is read before that call
// is made.
void MainWindow::cardReset(QString user, QString password)
{
    if (m_selectedAdapter < 0 || m_selectedAdapter >= m_adapterCount)
        return;
    sendFrame(m_selectedAdapter,
              ConfigFrame::factoryResetRequest(m_selectedMac, m_adapterMac[m_selectedAdapter], user, password));
}

void MainWindow::TimerStart()
{
    restartSearchTimer();
}

// About two seconds without an answer count as a failure. The text takes the same path as a real
// reply, which also stops the timer.
void MainWindow::IpSettingTimerOut()
{
    if (++m_ipTicks == 2)
        transactionResponse(tr("Operation timed out, Network Configuration has not change."));
}

// The texts double as result codes. They must equal those of TransactionThread and
// IpSettingTimerOut in wording, and the translations of both classes must agree too, since tr()
// looks them up by class. A text that matches no branch is only added to the message pane.
void MainWindow::transactionResponse(QString text)
{
    // Stopped before the message boxes, so no tick can report a timeout for a request that has
    // just been answered.
    m_ipTimer.stop();
    if (text == tr("Network Configuration has been successfully changed.")) {
        msgInformation(this, QStringLiteral("Quillby"), text);
        UpdateIP();
        // The log entry is not translated, so it reads the same in each interface language.
        appendLog(m_selectedMacText, QStringLiteral("Network Configuration has been changed ") + m_methodText,
                  m_logDetail);
    } else if (text == tr("Operation timed out, Network Configuration has not change.")) {
        msgInformation(this, QStringLiteral("Quillby"), text);
    } else if (text == tr("SNMP card has reseted to factory default.")) {
        msgInformation(this, QStringLiteral("Quillby"), text);
        appendLog(m_selectedMacText, QStringLiteral("SNMP card has reseted to factory default."), QString());
    } else if (text == tr("SNMP card reset authentification fail.")) {
        msgInformation(this, QStringLiteral("Quillby"), text);
    }
    appendMessage(text);
}

// Writes m_pending into the card's row, so the view shows the new setting without a search. Method
// "1" stores the addresses as well; method "2" changes only the method, because the addresses
// given by DHCP are not known here. Without a pending method nothing is written.
void MainWindow::UpdateIP()
{
    QSqlQuery q = query(kMemoryDb);
    if (m_pending.method == QLatin1String("1")) {
        exec(q,
             QStringLiteral("UPDATE cardinfo_t SET "
                            "ipstr=?,netmaskstr=?,gatewaystr=?,ipmethodstr=? WHERE macstr = ?"),
             {m_pending.ip, m_pending.netmask, m_pending.gateway, m_pending.method, m_pending.mac});
    } else if (m_pending.method == QLatin1String("2")) {
        exec(q, QStringLiteral("UPDATE cardinfo_t SET ipmethodstr=? WHERE macstr = ?"),
             {m_pending.method, m_pending.mac});
    }
    refreshCardTable();
}

// ---- firmware update ----

void MainWindow::on_pbn_update_clicked()
{
    m_ftpTranscript.clear();
    emit clean_UpdateFileBrowser(m_clickedFirmware);
    // While this is set, appendMessage copies its texts to the update dialog; StopFtp clears it.
    m_updateDialogOpen = true;
    // StopFtp undoes the connections from here on. The unique flag keeps them single if the button
    // is clicked again before that.
    connect(&m_ftpDlg, &ftpdlg::FilePath, this, &MainWindow::UpdateProcess, Qt::UniqueConnection);
    connect(&m_ftpDlg, &ftpdlg::StopFtp, this, &MainWindow::StopFtp, Qt::UniqueConnection);
    connect(m_ftpThread, &MyMiniFtpThread::uploadState, &m_ftpDlg, &ftpdlg::UpdatePrecessBar, Qt::UniqueConnection);
    connect(m_ftpThread, &MyMiniFtpThread::transferFailed, &m_ftpDlg, &ftpdlg::UpdateFailed, Qt::UniqueConnection);
    connect(m_ftpThread, &MyMiniFtpThread::cardAddressTaken, &m_ftpDlg, &ftpdlg::CardAddressTaken,
            Qt::UniqueConnection);
    // Queued, so the dialog paints from the event loop and not in the middle of appendMessage.
    connect(this, &MainWindow::ftpMsg, &m_ftpDlg, &ftpdlg::PaintMessage,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    const QModelIndex index = ui->tableV_card->currentIndex();
    if (!requireSelection(index))
        return;
    m_updateRow = index.row();
    m_updateMacText = m_model->index(index.row(), kMacColumn).data().toString();
    // UpdateProcess and sendPendingFirmwareRequest look the card up in cardinfo_t, so no automatic
    // search may empty it meanwhile. StopFtp starts the timer again.
    m_searchTimer.stop();
    m_ftpDlg.enableButtons();
    m_ftpDlg.exec();
}

// Restarts the FTP server for one folder and one card, then has the card asked to fetch.
// m_firmwareRequestPending carries the request over the start of the server: it is sent by the
// port check at the end or by processResponse, whichever first finds the server ready.
void MainWindow::UpdateProcess(QString folder)
{
    qDebug().noquote() << QStringLiteral("firmware folder") << folder;
    // Cleared before the old server stops, so that none of its last messages can send the request
    // or pass for a failed start.
    m_firmwareRequestPending = false;
    m_ftpThread->stopServer();
    QSqlQuery q = query(kMemoryDb);
    exec(q, QStringLiteral("SELECT adapterstr,companystr,ipstr FROM cardinfo_t WHERE macstr = ?"), {m_updateMacText});
    QString adapter, company, cardIp;
    if (q.next()) {
        adapter = q.value(0).toString();
        company = q.value(1).toString();
        cardIp = q.value(2).toString();
    }
    // Set before startServer(), because processResponse and processError act on the start only
    // while it is set.
    m_firmwareRequestPending = true;
    // Only the card may fetch, and nobody may put another file in place of the one it fetches. A card
    // without a readable address lets nobody in, not everybody. Its hardware address from the search
    // tells it from a host beside it that took its address.
    const QHostAddress card(cardIp);
    m_ftpThread->setOnlyPeer(card.isNull() ? QStringLiteral("none") : ftpAddressText(card),
                             ConfigFrame::macFromText(m_updateMacText));
    m_ftpThread->setReadOnly(true);
    // Only the card's complete download of the served copy is its update.
    m_ftpThread->setUpdateFile(m_ftpDlg.familyCopy());
    m_ftpThread->startServer(folder);
    if (company != kCompany) {
        // The server has been started by now, so clearing the flag is what keeps a later server
        // message from sending the request.
        m_firmwareRequestPending = false;
        msgInformation(this, tr("Update"), QStringLiteral("this device do not support Update"));
        return;
    }
    if (adapterByMac(ConfigFrame::macFromText(adapter)) < 0) {
        m_firmwareRequestPending = false;
        emit statusMessage(tr("adapter index not found."));
        return;
    }
    // The request goes once the server serves the folder (processResponse); a
    // server that cannot start reports an error instead and the card is never
    // told to fetch.
    if (m_ftpThread->port() != 0)
        sendPendingFirmwareRequest();
}

// Reached from two places, so the flag is cleared before anything is sent and the card is asked
// once per upload.
void MainWindow::sendPendingFirmwareRequest()
{
    if (!m_firmwareRequestPending)
        return;
    m_firmwareRequestPending = false;
    QSqlQuery q = query(kMemoryDb);
    exec(q, QStringLiteral("SELECT adapterstr FROM cardinfo_t WHERE macstr = ?"), {m_updateMacText});
    // -1 stands for both a card that has no row and an adapter that is no longer in use.
    const int row = q.next() ? adapterByMac(ConfigFrame::macFromText(q.value(0).toString())) : -1;
    if (row < 0) {
        emit statusMessage(tr("adapter index not found."));
        return;
    }
    sendFrame(row,
              ConfigFrame::firmwareUpdateRequest(ConfigFrame::macFromText(m_updateMacText), m_adapterMac[row],
                                                 m_adapterIp[row]));
}

void MainWindow::updateSuccess()
{
    // Uses the MAC stored when the update was opened, so a later change of selection cannot put
    // the entry on another card.
    appendLog(m_updateMacText, QStringLiteral("updateSuccess"), QString());
}

// Counterpart of on_pbn_update_clicked: it ends the server, lets the search go on and removes the
// connections made there. The pending flag goes first, so a message sent while the server stops
// cannot trigger the request.
void MainWindow::StopFtp()
{
    m_firmwareRequestPending = false;
    m_ftpThread->stopServer();
    restartSearchTimer();
    m_updateDialogOpen = false;
    disconnect(&m_ftpDlg, &ftpdlg::FilePath, this, &MainWindow::UpdateProcess);
    disconnect(&m_ftpDlg, &ftpdlg::StopFtp, this, &MainWindow::StopFtp);
    disconnect(m_ftpThread, &MyMiniFtpThread::uploadState, &m_ftpDlg, &ftpdlg::UpdatePrecessBar);
    disconnect(m_ftpThread, &MyMiniFtpThread::transferFailed, &m_ftpDlg, &ftpdlg::UpdateFailed);
    disconnect(m_ftpThread, &MyMiniFtpThread::cardAddressTaken, &m_ftpDlg, &ftpdlg::CardAddressTaken);
    disconnect(this, &MainWindow::ftpMsg, &m_ftpDlg, &ftpdlg::PaintMessage);
}

// Each server message is a chance to see whether the port is open. Once the request has gone,
// further messages are only shown.
void MainWindow::processResponse(QString text)
{
    appendMessage(text);
    if (m_ftpThread->port() != 0)
        sendPendingFirmwareRequest();
}

// An error means a failed start only while the request is pending; at other times it is just added
// to the messages.
void MainWindow::processError(QString text)
{
    appendMessage(text);
    if (!m_firmwareRequestPending)
        return;
    // Cleared before the box opens, because its event loop could deliver a second error and open
    // another box.
    m_firmwareRequestPending = false;
    msgInformation(this, QStringLiteral("Quillby"),
                   tr("The firmware cannot be served, the card was not asked to update:\n%1").arg(text));
    m_ftpDlg.abandonUpload();
}

void MainWindow::appendMessage(const QString &text)
{
    ui->pte_msg->appendPlainText(text);
    if (!m_updateDialogOpen)
        return;
    // The signal carries the whole transcript each time, not only the new line.
    m_ftpTranscript += text + QLatin1Char('\n');
    emit ftpMsg(m_ftpTranscript);
}

// ---- about and closing ----

void MainWindow::on_pbn_about_clicked()
{
    m_aboutDlg.setWindowIcon(QIcon(QStringLiteral(":/image/about2.png")));
    m_aboutDlg.exec();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Any answer but Yes keeps the window open.
    if (msgWarning(this, tr("Exit"), tr("Do you want to exit Quillby?"), QMessageBox::Yes | QMessageBox::No,
                   QMessageBox::Yes)
        != QMessageBox::Yes) {
        event->ignore();
        return;
    }
    // No further search should begin between the closing of the window and its destructor.
    m_searchTimer.stop();
    event->accept();
}
