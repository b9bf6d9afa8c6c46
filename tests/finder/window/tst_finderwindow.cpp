// The finder's window against card simulators in network namespaces: the window
// lives in the lab's host namespace, offscreen, with its FTP server on port 21
// there. Needs root (skips without).

#include "boxtest.h"
#include "configframe/configframe.h"
#include "finder/dialogs/authdialog.h"
#include "finder/dialogs/ftpdlg.h"
#include "finder/dialogs/ipsetdlg.h"
#include "finder/ftp/firmwarestage.h"
#include "finder/ftp/myminiftpthread.h"
#include "finder/window/mainwindow.h"
#include "ftptestkit.h"
#include "netlab.h"
#include "testsupport.h"

#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>
#include <QUrl>
#include <QtTest>

#include <memory>

namespace {

const QString kCard1 = QStringLiteral("00-1A-2B-00-00-01");
const QString kCard1Colons = QStringLiteral("00:1a:2b:00:00:01");
const QString kHostIp = QStringLiteral("10.213.9.1");
const QString kCardIp = QStringLiteral("10.213.9.2");
const QString kStrangerIp = QStringLiteral("10.213.10.2");
// The finder's addresses on its second adapter and on the stranger's link, which is none of its adapters.
const QString kSecondIp = QStringLiteral("10.213.11.1");
const QString kStrangerLinkIp = QStringLiteral("10.213.10.1");
const QString kClaimingMac = QStringLiteral("02:00:00:00:00:99");
const QString kProbe = QStringLiteral(VARDELLO_SOURCE_DIR "/tests/finder/ftp/ftp_probe.py");

// The file written whole, or an empty path.
QString writeFirmware(const QString &path, const QByteArray &content)
{
    return ftptest::writeFile(path, content) ? path : QString();
}

QString sha256Text(const QByteArray &data)
{
    return QString::fromLatin1(ftptest::sha256Hex(data));
}

QStringList column(QStandardItemModel *model, int c)
{
    QStringList out;
    for (int r = 0; r < model->rowCount(); ++r)
        out << model->index(r, c).data().toString();
    return out;
}

// Rows of the operation log, oldest first, read through a connection of the
// test's own.
QStringList logRows(const QString &path)
{
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("testlog"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("select macstr, opreate from settinginfo_t order by rowid"));
            while (q.next())
                rows << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("testlog"));
    return rows;
}

// The card row as the window keeps it.
QString cardValue(const QString &mac, const QString &columnName)
{
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("memorydb")));
    q.prepare(QStringLiteral("select %1 from cardinfo_t where macstr = ?").arg(columnName));
    q.addBindValue(mac);
    q.exec();
    return q.next() ? q.value(0).toString() : QStringLiteral("<no row>");
}

void insertCard(const QString &mac, const QString &company, const QByteArray &adapterMac, const QString &ip)
{
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("memorydb")));
    q.prepare(QStringLiteral("insert into "
                             "cardinfo_t(ipstr,netmaskstr,gatewaystr,ipmethodstr,"
                             "macstr,adapterstr,companystr,"
                             "serialstr) values(?,?,?,?,?,?,?,?)"));
    for (const QString &v : {ip, QStringLiteral("255.255.255.0"), QStringLiteral("10.1.1.1"), QStringLiteral("1"), mac,
                             ConfigFrame::macToText(adapterMac), company, QStringLiteral("INSERTED")})
        q.addBindValue(v);
    QVERIFY(q.exec());
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
public slots:
    void openUrl(const QUrl &url) { m_opened << url.toString(); }

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void cardsListedOnce();
    void webPageThroughUrlHandler();
    void staticSetIp();
    void dhcpAfterStatic();
    void subnetWarningCancel();
    void noReplyTimesOut();
    void reset_data();
    void reset();
    void foreignCompany_data();
    void foreignCompany();
    void setIpUnderTraditionalChinese();
    void firmwareUpdate_data();
    void firmwareUpdate();
    void strangersDuringUpdate();
    void secondDownloadBreaksOffDuringTheCardsFetch();
    void cardPulledMidUpdate_data();
    void cardPulledMidUpdate();
    void completionBoxOpenWhileTheCardFetchesAgain_data();
    void completionBoxOpenWhileTheCardFetchesAgain();
    void onlyTheServedFileStartsTheWait();
    void neighbourTakingTheCardsAddress_data();
    void neighbourTakingTheCardsAddress();
    void cardFetchesOnceItsAddressIsFree_data();
    void cardFetchesOnceItsAddressIsFree();
    void cardCannotWriteDuringUpdate();
    void namesShownEscapedInRemoteBrowser();
    void uploadWithoutFile();
    void servedFolderRemovedWhileServed();
    void closeQuestionAndPause();
    void logKeeps300();
    void noPciAdapter();
    void sixthAdapterSkipped();
    void adapterLostSaidOnOneLine();
    void adapterRemoved();

private:
    const NetLab::Pair &pair(int i) const { return m_lab.pairs().at(i); }
    QProcess *cards(int pairIndex, const QStringList &args);
    // A window whose first search has listed `rows` cards.
    void openWindow(int rows);
    void select(const QString &mac);
    // Opens the IP dialog for the selected card and lets `drive` fill it.
    void setIp(std::function<void(IPSetDlg *)> drive);
    // A card of `family` on the first link, at the address it fetches from, listed and selected.
    QProcess *cardSelected(const QString &family, const QStringList &more = {});
    // The update window of the selected card, driven by `drive` while it is open.
    void update(std::function<void(ftpdlg *)> drive, int timeoutMs = 60000);
    // The host beside the card takes the card's address, with a way to the finder's other addresses.
    void neighbourTakesTheCardsAddress();
    // The finder's neighbour entry for the card on the card's adapter, as `ip neigh` shows it.
    QString cardEntry() const;
    // What the finder's kernel holds once a host on the second adapter's segment (a card left at the
    // same address) has answered for the card's address.
    void secondSegmentClaimsTheCardsAddress();
    QString logPath() const { return m_work.filePath(QStringLiteral("dbSetting.db")); }

    NetLab m_lab;
    QTemporaryDir m_work;
    QString m_adapters;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<vtest::BoxRecorder> m_boxes;
    QStringList m_opened;
};

void TestMainWindow::initTestCase()
{
    Q_INIT_RESOURCE(quillby);
    Q_INIT_RESOURCE(quillby_lang);
    const QString reason = m_lab.setUp(6);
    if (!reason.isEmpty())
        VTEST_SKIP(reason);
    QString error;
    QVERIFY2(m_lab.addStranger(kStrangerLinkIp + QStringLiteral("/24"), kStrangerIp + QStringLiteral("/24"), &error),
             qPrintable(error));
    // The first link carries IPv4 for the firmware download; the frames
    // themselves need none.
    QVERIFY2(NetLab::ip({"-n", m_lab.hostNs(), "addr", "add", kHostIp + "/24", "dev", pair(0).hostIf}, &error),
             qPrintable(error));
    QVERIFY2(NetLab::ip({"-n", m_lab.cardNs(), "addr", "add", kCardIp + "/24", "dev", pair(0).cardIf}, &error),
             qPrintable(error));
    QVERIFY2(NetLab::ip({"-n", m_lab.hostNs(), "addr", "add", kSecondIp + "/24", "dev", pair(1).hostIf}, &error),
             qPrintable(error));
    // The card on that link sends its IP traffic from the hardware address its replies name, as a card
    // does; a host beside it has one of its own.
    QVERIFY2(NetLab::ip({"-n", m_lab.cardNs(), "link", "set", pair(0).cardIf, "address", kCard1Colons}, &error),
             qPrintable(error));
    QVERIFY2(m_lab.addNeighbour(0, &error), qPrintable(error));
    // An ordinary adapter lists its IPv6 address after the IPv4 one: the window
    // must still find the IPv4.
    QVERIFY2(
        m_lab.inHost({"sysctl", "-qw", QStringLiteral("net.ipv6.conf.%1.disable_ipv6=0").arg(pair(0).hostIf)}, &error),
        qPrintable(error));
    QVERIFY2(
        NetLab::ip({"-n", m_lab.hostNs(), "addr", "add", "fd00:213:9::1/64", "nodad", "dev", pair(0).hostIf}, &error),
        qPrintable(error));
    m_adapters = pair(0).hostIf + QLatin1Char(',') + pair(1).hostIf;
    QVERIFY(m_lab.enterHost());
    QVERIFY(QDir::setCurrent(m_work.path()));
    QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "openUrl");
}

void TestMainWindow::init()
{
    // Whatever the test before left: the card's link up with its way to the finder's other addresses, the
    // host beside it without an address, and no neighbour entry on any link, so that no connection waits
    // on the kernel's re-resolution of a host that is gone.
    QString error;
    QVERIFY2(NetLab::ip({"-n", m_lab.cardNs(), "link", "set", pair(0).cardIf, "up"}, &error), qPrintable(error));
    QVERIFY2(NetLab::ip({"-n", m_lab.cardNs(), "route", "replace", "default", "via", kHostIp}, &error),
             qPrintable(error));
    NetLab::ip({"-n", m_lab.neighbourNs(), "addr", "flush", "dev", m_lab.neighbourIf()});
    m_lab.flushNeighbours();
    qputenv("VARDELLO_PCI_ADAPTERS", m_adapters.toLocal8Bit());
    QFile::remove(logPath());
    m_boxes = std::make_unique<vtest::BoxRecorder>(QMessageBox::Ok);
    m_opened.clear();
}

void TestMainWindow::cleanup()
{
    m_window.reset();
    m_boxes.reset();
    m_lab.stopAllCards();
}

void TestMainWindow::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    m_lab.destroy();
}

QProcess *TestMainWindow::cards(int pairIndex, const QStringList &args)
{
    QString error;
    QProcess *p = m_lab.startCards(pairIndex, args, &error);
    if (!p)
        qWarning().noquote() << "cardsim:" << error;
    return p;
}

void TestMainWindow::openWindow(int rows)
{
    m_window = std::make_unique<MainWindow>();
    m_window->show();
    QCOMPARE(m_window->adapterCount(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(m_window->cardModel()->rowCount(), rows, 15000);
    // Both captures have ended and refreshed the table.
    QTRY_VERIFY_WITH_TIMEOUT(vtest::child<QTableView>(m_window.get(), "tableV_card")->isEnabled(), 10000);
}

void TestMainWindow::select(const QString &mac)
{
    auto *table = vtest::child<QTableView>(m_window.get(), "tableV_card");
    const int row = column(m_window->cardModel(), 2).indexOf(mac);
    QVERIFY2(row >= 0, qPrintable(mac));
    table->setCurrentIndex(m_window->cardModel()->index(row, 0));
    m_window->on_tableV_card_clicked(m_window->cardModel()->index(row, 0));
}

void TestMainWindow::setIp(std::function<void(IPSetDlg *)> drive)
{
    vtest::ModalDriver<IPSetDlg> driver(std::move(drive));
    vtest::click(m_window.get(), "pbn_setip");
    QVERIFY(driver.driven);
}

QProcess *TestMainWindow::cardSelected(const QString &family, const QStringList &more)
{
    QProcess *sim = cards(0, QStringList{"--ip", kCardIp, "--family", family} + more);
    if (sim) {
        openWindow(1);
        select(kCard1);
    }
    return sim;
}

void TestMainWindow::update(std::function<void(ftpdlg *)> drive, int timeoutMs)
{
    vtest::ModalDriver<ftpdlg> driver(std::move(drive), timeoutMs);
    vtest::click(m_window.get(), "pbn_update");
    QVERIFY(driver.driven);
}

QString TestMainWindow::cardEntry() const
{
    QByteArray out;
    NetLab::runIn(m_lab.hostNs(), QStringLiteral("ip"), {"neigh", "show", kCardIp, "dev", pair(0).hostIf}, &out);
    return QString::fromLatin1(out).trimmed();
}

void TestMainWindow::neighbourTakesTheCardsAddress()
{
    QString error;
    for (const QStringList &command :
         {QStringList{"-n", m_lab.neighbourNs(), "addr", "add", kCardIp + "/24", "dev", m_lab.neighbourIf()},
          QStringList{"-n", m_lab.neighbourNs(), "route", "add", "default", "via", kHostIp}})
        QVERIFY2(NetLab::ip(command, &error), qPrintable(error));
}

void TestMainWindow::secondSegmentClaimsTheCardsAddress()
{
    QString error;
    QVERIFY2(NetLab::ip({"-n", m_lab.hostNs(), "neigh", "replace", kCardIp, "lladdr", kClaimingMac, "dev",
                         pair(1).hostIf, "nud", "permanent"},
                        &error),
             qPrintable(error));
}

namespace {

void chooseFile(ftpdlg *dlg, const QString &path)
{
    auto *model = qobject_cast<QFileSystemModel *>(vtest::child<QTreeView>(dlg, "tree")->model());
    dlg->on_tree_doubleClicked(model->index(path));
}

// Chooses the file, presses Upload and waits for the card's update request.
void startUpload(ftpdlg *dlg, const QString &file, QProcess *sim)
{
    chooseFile(dlg, file);
    vtest::click(dlg, "UploadButton");
    QVERIFY(!NetLab::waitLine(sim, QStringLiteral("firmware-request"), 10000).isEmpty());
}

void driveWaitToItsEnd(ftpdlg *dlg)
{
    for (int i = 0; i < 81 && dlg->isVisible(); ++i)
        dlg->UpdatePrecessBarAfter20();
}

QString remoteLog(ftpdlg *dlg)
{
    return vtest::child<QTextBrowser>(dlg, "dlg_msg")->toPlainText();
}

// The download's end puts the bar at 20, and the wait moves it on once a second.
bool waitBegun(ftpdlg *dlg)
{
    return QTest::qWaitFor([&] { return vtest::child<QProgressBar>(dlg, "UploadProgressBar")->value() >= 20; }, 10000);
}

} // namespace

// Every card of every adapter is listed after the first search, in the text
// order of its address; a card that answers on two adapters keeps one row;
// texts any host can send land as sent.
void TestMainWindow::cardsListedOnce()
{
    const QString quoted = QStringLiteral("it's \"quoted\"'); delete from cardinfo_t; --");
    const QString full = QString(64, QLatin1Char('L'));
    QVERIFY(cards(0, {"--count", "3", "--ip", "192.168.1.9", "--system", quoted, "--location", full}));
    QVERIFY(cards(1, {"--ip", "192.168.1.9", "--system", quoted, "--location", full}));
    // A reply of a fourth card whose system name is not UTF-8.
    ConfigFrame::CardInfo odd;
    odd.adapterMac = pair(0).hostMac;
    odd.cardMac = ConfigFrame::macFromText(QStringLiteral("00:1a:2b:00:0f:0f"));
    odd.ip = ConfigFrame::ipFromText(QStringLiteral("192.168.1.200"));
    odd.netmask = odd.gateway = QByteArray(4, '\0');
    odd.ipMethod = ConfigFrame::MethodByteStatic;
    QByteArray frame = ConfigFrame::searchReply(odd);
    frame.replace(134, 4, QByteArray("\xff\xfe\xc3\x28", 4));
    QVERIFY(cards(
        1,
        {"--mac", "00:1a:2b:00:0e:0e", "--ip", "192.168.1.201", "--extra-frame", QString::fromLatin1(frame.toHex())}));

    openWindow(5);
    QCOMPARE(column(m_window->cardModel(), 1),
             (QStringList{"192.168.1.10", "192.168.1.11", "192.168.1.200", "192.168.1.201", "192.168.1.9"}));
    QCOMPARE(column(m_window->cardModel(), 2).count(kCard1), 1);
    QCOMPARE(m_window->cardModel()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Serial Number"));
    QCOMPARE(cardValue(kCard1, "systemstr"), quoted);
    QCOMPARE(cardValue(kCard1, "locationstr"), full);
    QCOMPARE(cardValue(kCard1, "companystr"), QStringLiteral("morut"));
    QCOMPARE(cardValue(QStringLiteral("00-1A-2B-00-0F-0F"), "ipstr"), QStringLiteral("192.168.1.200"));
    select(kCard1);
    const QString details = vtest::child<QPlainTextEdit>(m_window.get(), "pte_cardinfo")->toPlainText();
    QCOMPARE(details,
             QStringLiteral("Firmware: V1.0.0\nHardware: ZQ50-NMC\nSystem Name: "
                            "%1\nAdministrator: \nLocation: %2")
                 .arg(quoted, full));
    QCOMPARE(m_window->statusBar()->currentMessage(), QStringLiteral("search done"));
    QCOMPARE(m_boxes->boxes().size(), 0);
    if (!qEnvironmentVariableIsEmpty("QUILLBY_SHOTS"))
        m_window->grab().save(qEnvironmentVariable("QUILLBY_SHOTS") + QStringLiteral("/window.png"));
}

void TestMainWindow::webPageThroughUrlHandler()
{
    QVERIFY(cards(0, {"--ip", "10.9.8.7"}));
    openWindow(1);
    m_window->setSearchCountdown(3);
    vtest::click(m_window.get(), "pbn_lanuchweb");
    QCOMPARE(m_opened, QStringList{QStringLiteral("http://10.9.8.7")});
    QCOMPARE(m_window->searchCountdown(), 20);
}

// The card takes the new settings; the row shows them at once, before the next
// search.
void TestMainWindow::staticSetIp()
{
    QProcess *sim = cards(0, {"--ip", "192.168.1.100"});
    QVERIFY(sim);
    openWindow(1);
    select(kCard1);
    // A dialog opened twice still sends one request per confirmation.
    setIp([](IPSetDlg *dlg) { vtest::click(dlg, "pbn_cancel"); });
    select(kCard1);
    setIp([](IPSetDlg *dlg) {
        QVERIFY(vtest::child<QRadioButton>(dlg, "rbn_static")->isChecked());
        QCOMPARE(vtest::child<QLineEdit>(dlg, "le_ip")->text(), QStringLiteral("192.168.1.100"));
        vtest::setText(dlg, "le_ip", QStringLiteral("10.20.30.40"));
        vtest::setText(dlg, "le_mask", QStringLiteral("255.255.0.0"));
        vtest::setText(dlg, "le_gateway", QStringLiteral("10.20.0.1"));
        vtest::click(dlg, "ipset_pbn_ok");
    });
    QCOMPARE(m_window->searchCountdown(), 5);
    const QString success = QStringLiteral("Quillby|Network Configuration has been successfully changed.");
    QTRY_VERIFY_WITH_TIMEOUT(m_boxes->texts().contains(success), 5000);
    QVERIFY(m_window->searchCountdown() > 1);
    QCOMPARE(column(m_window->cardModel(), 1), QStringList{QStringLiteral("10.20.30.40")});
    QCOMPARE(cardValue(kCard1, "netmaskstr"), QStringLiteral("255.255.0.0"));
    QVERIFY(!NetLab::waitLine(sim, QStringLiteral("set-ip ") + kCard1, 1000).isEmpty());
    QTest::qWait(300);
    QCOMPARE(NetLab::lines(sim).filter(QStringLiteral("set-ip")), QStringList());
    QCOMPARE(logRows(logPath()),
             QStringList{kCard1
                         + QStringLiteral("|Network Configuration has been changed by IP_STATIC data "
                                          "ip:10.20.30.40;mask:255.255.0.0;gate:10.20.0.1")});
    QVERIFY(vtest::child<QPlainTextEdit>(m_window.get(), "pte_msg")
                ->toPlainText()
                .contains(QStringLiteral("Network Configuration has been successfully changed.")));
    QVERIFY(m_window->searchTimer()->isActive());
}

// A DHCP change after a static one applies and logs nothing of the static
// request.
void TestMainWindow::dhcpAfterStatic()
{
    QVERIFY(cards(0, {"--ip", "192.168.1.100"}));
    openWindow(1);
    select(kCard1);
    setIp([](IPSetDlg *dlg) {
        vtest::setText(dlg, "le_ip", QStringLiteral("192.168.1.101"));
        vtest::click(dlg, "ipset_pbn_ok");
    });
    QTRY_COMPARE_WITH_TIMEOUT(logRows(logPath()).size(), 1, 5000);
    select(kCard1);
    setIp([](IPSetDlg *dlg) {
        vtest::click(dlg, "rbn_dhcp");
        vtest::click(dlg, "ipset_pbn_ok");
    });
    QTRY_COMPARE_WITH_TIMEOUT(logRows(logPath()).size(), 2, 5000);
    QCOMPARE(logRows(logPath()).at(1), kCard1 + QStringLiteral("|Network Configuration has been changed by IP_DHCP"));
    QCOMPARE(cardValue(kCard1, "ipmethodstr"), QStringLiteral("2"));
    QCOMPARE(cardValue(kCard1, "ipstr"), QStringLiteral("192.168.1.101"));
}

void TestMainWindow::subnetWarningCancel()
{
    QProcess *sim = cards(0, {});
    QVERIFY(sim);
    openWindow(1);
    select(kCard1);
    m_boxes->setAnswer(QMessageBox::Cancel);
    setIp([](IPSetDlg *dlg) {
        vtest::setText(dlg, "le_gateway", QStringLiteral("192.168.7.1"));
        vtest::click(dlg, "ipset_pbn_ok");
        QVERIFY(dlg->isVisible());
        vtest::click(dlg, "pbn_cancel");
    });
    QCOMPARE(m_boxes->boxes().size(), 1);
    QCOMPARE(m_boxes->boxes().at(0).title, QStringLiteral("Attention"));
    QTest::qWait(1500);
    QVERIFY(NetLab::lines(sim).filter(QStringLiteral("set-ip")).isEmpty());
    QCOMPARE(logRows(logPath()), QStringList());
    QVERIFY(m_window->searchTimer()->isActive());
}

// A card that never answers: the time-out box after two ticks, the row
// unchanged.
void TestMainWindow::noReplyTimesOut()
{
    QVERIFY(cards(0, {}));
    openWindow(1);
    const QString silent = QStringLiteral("00-1A-2B-00-0A-0A");
    insertCard(silent, QStringLiteral("morut"), pair(0).hostMac, QStringLiteral("10.1.1.5"));
    m_window->allTransactionsDone();
    select(silent);
    setIp([](IPSetDlg *dlg) {
        vtest::setText(dlg, "le_ip", QStringLiteral("10.1.1.6"));
        vtest::click(dlg, "ipset_pbn_ok");
    });
    QTRY_VERIFY_WITH_TIMEOUT(m_boxes->texts().contains(QStringLiteral("Quillby|Operation timed out, Network "
                                                                      "Configuration has not change.")),
                             6000);
    QCOMPARE(cardValue(silent, "ipstr"), QStringLiteral("10.1.1.5"));
    QCOMPARE(logRows(logPath()), QStringList());
}

void TestMainWindow::reset_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("log");
    QTest::newRow("right") << "s3cret"
                           << "SNMP card has reseted to factory default."
                           << QStringList{kCard1 + "|SNMP card has reseted to factory default."};
    QTest::newRow("wrong") << "guess"
                           << "SNMP card reset authentification fail." << QStringList();
}

void TestMainWindow::reset()
{
    QFETCH(QString, password);
    QFETCH(QString, box);
    QFETCH(QStringList, log);
    QProcess *sim = cards(0, {"--user", "admin", "--password", "s3cret"});
    QVERIFY(sim);
    openWindow(1);
    select(kCard1);
    vtest::onNextModal<authDialog>([password](authDialog *auth) {
        vtest::setText(auth, "lineEdit", QStringLiteral("admin"));
        vtest::setText(auth, "lineEdit_2", password);
        vtest::child<QDialogButtonBox>(auth, "buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
    setIp([](IPSetDlg *dlg) { vtest::click(dlg, "ipset_pbn_ok_2"); });
    QTRY_VERIFY_WITH_TIMEOUT(m_boxes->texts().contains(QStringLiteral("Quillby|") + box), 5000);
    QCOMPARE(logRows(logPath()), log);
    QVERIFY(!NetLab::waitLine(sim, QStringLiteral("factory-reset ") + kCard1, 1000).isEmpty());
}

void TestMainWindow::foreignCompany_data()
{
    QTest::addColumn<QString>("company");
    QTest::addColumn<bool>("dialog");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("vuvivor") << "vuvivor" << false;
    QTest::newRow("other") << "acme" << true;
}

// Every parsed reply says "morut": rows of other companies are inserted by the
// test. Only "morut" cards are sent frames.
void TestMainWindow::foreignCompany()
{
    QFETCH(QString, company);
    QFETCH(bool, dialog);
    QProcess *sim = cards(0, {});
    QVERIFY(sim);
    openWindow(1);
    const QString mac = QStringLiteral("00-1A-2B-00-00-01");
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("memorydb")));
    q.prepare(QStringLiteral("update cardinfo_t set companystr = ? where macstr = ?"));
    q.addBindValue(company);
    q.addBindValue(mac);
    QVERIFY(q.exec());
    select(mac);
    vtest::ModalDriver<IPSetDlg> driver([](IPSetDlg *dlg) { vtest::click(dlg, "ipset_pbn_ok"); });
    vtest::click(m_window.get(), "pbn_setip");
    QCOMPARE(driver.driven, dialog);
    if (!dialog) {
        QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("Set IP|this device do not support SetIP")});
        QVERIFY(m_window->searchTimer()->isActive());
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(m_boxes->texts().contains(QStringLiteral("Quillby|Operation timed out, Network "
                                                                          "Configuration has not change.")),
                                 6000);
    }
    m_boxes->clear();
    m_window->UpdateProcess(m_work.path());
    QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("Update|this device do not support Update")});
    m_window->StopFtp();
    QTest::qWait(500);
    QVERIFY(NetLab::lines(sim).filter(QStringLiteral("set-ip")).isEmpty());
    QVERIFY(NetLab::lines(sim).filter(QStringLiteral("firmware")).isEmpty());
}

// The window compares the parser's result text with its own translation: both
// contexts translate it alike.
void TestMainWindow::setIpUnderTraditionalChinese()
{
    QTranslator finder;
    QVERIFY(finder.load(QStringLiteral(":/language/zh_tw.qm")));
    QCoreApplication::installTranslator(&finder);
    QVERIFY(cards(0, {"--ip", "192.168.1.100"}));
    openWindow(1);
    select(kCard1);
    setIp([](IPSetDlg *dlg) {
        vtest::setText(dlg, "le_ip", QStringLiteral("192.168.1.77"));
        vtest::click(dlg, "ipset_pbn_ok");
    });
    const QString success
        = QCoreApplication::translate("TransactionThread", "Network Configuration has been successfully changed.");
    QVERIFY(success != QStringLiteral("Network Configuration has been successfully changed."));
    QTRY_VERIFY_WITH_TIMEOUT(m_boxes->texts().contains(QStringLiteral("Quillby|") + success), 5000);
    QCOMPARE(column(m_window->cardModel(), 1), QStringList{QStringLiteral("192.168.1.77")});
    QCOMPARE(logRows(logPath()).size(), 1);
    m_window.reset();
    QCoreApplication::removeTranslator(&finder);
}

// The whole update: the window serves a private folder holding a copy of the
// chosen file under the family name, the card fetches it from its own address,
// the download's end puts the bar at 20, the wait is driven to its end, the
// update is logged, the copy goes. Copies left beside the file or by a killed
// run block nothing.
// With a second adapter whose segment claims the card's address (a host there, or a card left at its
// factory address, answered for it with another hardware address): the card still fetches.
void TestMainWindow::firmwareUpdate_data()
{
    QTest::addColumn<bool>("claimedElsewhere");
    QTest::newRow("one segment") << false;
    QTest::newRow("another adapter's segment claims the card's address") << true;
}
void TestMainWindow::firmwareUpdate()
{
    QFETCH(bool, claimedElsewhere);
    if (claimedElsewhere)
        secondSegmentClaimsTheCardsAddress();
    QTemporaryDir folder;
    const QByteArray firmware = ftptest::pattern(300000);
    const QString chosen = writeFirmware(folder.filePath(QStringLiteral("tamrix-B_2.1.0.bin")), firmware);
    QVERIFY(!writeFirmware(folder.filePath(QStringLiteral("tamrix-B")), "an older copy").isEmpty());
    QVERIFY(QDir().mkpath(FirmwareStage::folder()));
    QVERIFY(!writeFirmware(FirmwareStage::folder() + QStringLiteral("/tamrix-B"), "left by a killed run").isEmpty());
    QTemporaryDir kept;
    QProcess *sim = cards(0, {"--ip", kCardIp, "--family", "tamrix-B", "--firmware-dir", kept.path()});
    QVERIFY(sim);
    openWindow(1);
    select(kCard1);
    QString fetched;
    update([&](ftpdlg *dlg) {
        chooseFile(dlg, chosen);
        vtest::click(dlg, "UploadButton");
        QCOMPARE(m_boxes->boxes().size(), 0);
        fetched = NetLab::waitLine(sim, QStringLiteral("firmware-update"), 30000);
        QVERIFY(waitBegun(dlg));
        QCOMPARE(QDir(FirmwareStage::folder()).entryList(QDir::Files), QStringList{QStringLiteral("tamrix-B")});
        driveWaitToItsEnd(dlg);
    });
    QCOMPARE(fetched,
             QStringLiteral("firmware-update %1 server %2 account rovor "
                            "file tamrix-B fetched %3 sha256 %4")
                 .arg(kCard1, kHostIp)
                 .arg(firmware.size())
                 .arg(sha256Text(firmware)));
    QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("Ftp|Upgrade has complated.")});
    QCOMPARE(logRows(logPath()), QStringList{kCard1 + QStringLiteral("|updateSuccess")});
    QVERIFY(!QFileInfo::exists(FirmwareStage::folder()));
    QCOMPARE(vtest::readFile(chosen), firmware);
    QCOMPARE(vtest::readFile(folder.filePath(QStringLiteral("tamrix-B"))), QByteArray("an older copy"));
    QVERIFY(m_window->searchTimer()->isActive());
    const QString messages = vtest::child<QPlainTextEdit>(m_window.get(), "pte_msg")->toPlainText();
    QVERIFY2(messages.contains(QStringLiteral("Ftp Server Start")), qPrintable(messages));
    // The transcript the update window was given holds every line since it
    // opened.
    QVERIFY2(m_window->ftpTranscript().startsWith(QStringLiteral("Ftp Server Start\nClient connect at ") + kCardIp),
             qPrintable(m_window->ftpTranscript()));
    QVERIFY(m_window->ftpTranscript().contains(QStringLiteral("RETR tamrix-B\n")));
}

// While a slow card fetches, a host on another segment tries to put its own
// file in place of the firmware, to fetch the operation log and to take every
// slot: it is turned away and noted once; the card gets the chosen file, and
// one completion comes, logged once.
void TestMainWindow::strangersDuringUpdate()
{
    QTemporaryDir folder;
    const QByteArray firmware = ftptest::pattern(1000000);
    const QString chosen = writeFirmware(folder.filePath(QStringLiteral("tamrix-A-5.bin")), firmware);
    const QString theirs = writeFirmware(m_work.filePath(QStringLiteral("theirs.bin")), QByteArray(14000, 'E'));
    QProcess *sim = cards(0, {"--ip", kCardIp, "--family", "tamrix-A", "--fetch-rate", "400000"});
    QVERIFY(sim);
    openWindow(1);
    select(kCard1);
    QString fetched;
    QByteArray attempts;
    update([&](ftpdlg *dlg) {
        chooseFile(dlg, chosen);
        vtest::click(dlg, "UploadButton");
        QVERIFY(!NetLab::waitLine(sim, QStringLiteral("firmware-request"), 10000).isEmpty());
        const QString server = QStringLiteral("ftp://%1/").arg(kHostIp);
        for (const QStringList &arguments : {QStringList{"-T", theirs, server + "tamrix-A"},
                                             QStringList{"-o", "/dev/null", server + "dbSetting.db"}}) {
            QByteArray output;
            QVERIFY(NetLab::runIn(m_lab.strangerNs(), QStringLiteral("curl"),
                                  QStringList{"-sS", "-v", "--disable-epsv", "-u", "rovor:rovor"} + arguments, &output)
                    > 0);
            attempts += output;
        }
        QByteArray held;
        QProcess holder;
        NetLab::startIn(holder, m_lab.strangerNs(), QStringLiteral("/usr/bin/python3"),
                        {kProbe, "hold", kHostIp, "10"});
        QVERIFY(QTest::qWaitFor([&] { return (held += holder.readAll()).contains("holding\n"); }, 20000));
        attempts += held;
        fetched = NetLab::waitLine(sim, QStringLiteral("firmware-update"), 30000);
        QVERIFY(waitBegun(dlg));
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(10000));
        driveWaitToItsEnd(dlg);
    });
    QCOMPARE(attempts.count("421 Only the card being updated may connect."), 12);
    QVERIFY(!attempts.contains("230 Login successful."));
    QCOMPARE(fetched,
             QStringLiteral("firmware-update %1 server %2 account rovor file tamrix-A fetched %3 sha256 %4")
                 .arg(kCard1, kHostIp)
                 .arg(firmware.size())
                 .arg(sha256Text(firmware)));
    QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("Ftp|Upgrade has complated.")});
    QCOMPARE(logRows(logPath()), QStringList{kCard1 + QStringLiteral("|updateSuccess")});
    const QString refusal = QStringLiteral("Refused a connection from %1: only %2 may connect during the update")
                                .arg(kStrangerIp, kCardIp);
    QCOMPARE(m_window->ftpTranscript().count(refusal), 1);
    QCOMPARE(m_window->ftpTranscript().count(QStringLiteral("Client connect at ")), 1);
    QCOMPARE(vtest::readFile(chosen), firmware);
}

// While the card fetches slowly, a second download of the served copy from the card's address breaks off:
// the update goes on (no failure, the copy stays, the window stays upgrading with its buttons disabled),
// and the card's own download completes it once.
void TestMainWindow::secondDownloadBreaksOffDuringTheCardsFetch()
{
    QTemporaryDir folder;
    const QByteArray firmware = ftptest::pattern(2000000);
    const QString chosen = writeFirmware(folder.filePath(QStringLiteral("lumora-9.img")), firmware);
    QProcess *sim = cardSelected(QStringLiteral("lumora"), {"--fetch-rate", "200000"});
    QVERIFY(sim);
    QString fetched;
    QStringList afterBreakOff;
    update([&](ftpdlg *dlg) {
        chooseFile(dlg, chosen);
        vtest::click(dlg, "UploadButton");
        QVERIFY(QTest::qWaitFor([&] { return dlg->isUpgrading(); }, 20000));
        QProcess second;
        NetLab::startIn(second, m_lab.cardNs(), QStringLiteral("/usr/bin/python3"),
                        {kProbe, "slowfetch", kHostIp, "lumora", "100000"});
        QByteArray said;
        QVERIFY(QTest::qWaitFor([&] { return (said += second.readAll()).contains("receiving\n"); }, 20000));
        second.kill();
        QVERIFY(second.waitForFinished(10000));
        // The server reports the second client's disconnection after its break-off and after any failure
        // that came of it; the window has handled both once the line is in its log.
        QVERIFY2(QTest::qWaitFor([&] { return remoteLog(dlg).contains(QStringLiteral(" disconnect")); }, 20000),
                 qPrintable(remoteLog(dlg)));
        QCoreApplication::sendPostedEvents();
        afterBreakOff << QString::number(dlg->isUpgrading())
                      << QString::number(vtest::child<QPushButton>(dlg, "UploadButton")->isEnabled())
                      << QString::number(vtest::child<QPushButton>(dlg, "CancelButton")->isEnabled())
                      << QDir(FirmwareStage::folder()).entryList(QDir::Files).join(QLatin1Char(','))
                      << QString::number(remoteLog(dlg).count(QStringLiteral("RETR lumora broke off after ")))
                      << QString::number(m_boxes->boxes().size());
        fetched = NetLab::waitLine(sim, QStringLiteral("firmware-update"), 60000);
        QVERIFY(waitBegun(dlg));
        driveWaitToItsEnd(dlg);
    });
    // Upgrading, Upload and Cancel disabled, the copy there, one break-off logged, no box.
    QCOMPARE(afterBreakOff, (QStringList{"1", "0", "0", "lumora", "1", "0"}));
    QVERIFY2(fetched.endsWith(QStringLiteral("fetched %1 sha256 %2").arg(firmware.size()).arg(sha256Text(firmware))),
             qPrintable(fetched));
    QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("Ftp|Upgrade has complated.")});
    QCOMPARE(logRows(logPath()), QStringList{kCard1 + QStringLiteral("|updateSuccess")});
    QVERIFY(!QFileInfo::exists(FirmwareStage::folder()));
}

// The card goes away in the middle of its download: its process ends (its
// connections close) or its cable is pulled (nothing more is acknowledged).
// The run ends with a line in the log and a box, the window can be closed, the
// copy goes, nothing is logged as a success; a second run then succeeds.
void TestMainWindow::cardPulledMidUpdate_data()
{
    QTest::addColumn<bool>("cablePulled");
    QTest::newRow("card's process ends") << false;
    QTest::newRow("cable pulled") << true;
}
void TestMainWindow::cardPulledMidUpdate()
{
    QFETCH(bool, cablePulled);
    QTemporaryDir folder;
    const QByteArray firmware = ftptest::pattern(2000000);
    const QString chosen = writeFirmware(folder.filePath(QStringLiteral("lumora-7.img")), firmware);
    QProcess *sim = cards(0, {"--ip", kCardIp, "--family", "lumora", "--fetch-rate", "200000"});
    QVERIFY(sim);
    openWindow(1);
    select(kCard1);
    m_window->ftpThread()->setStallTimeout(3000);
    QString error;
    QString fetched;
    QStringList failedState;
    update([&](ftpdlg *dlg) {
        chooseFile(dlg, chosen);
        vtest::click(dlg, "UploadButton");
        QVERIFY(QTest::qWaitFor([&] { return dlg->isUpgrading(); }, 20000));
        // Pulled once its download is under way: a card gone before it asks for the file is another case.
        QVERIFY2(QTest::qWaitFor([&] { return remoteLog(dlg).contains(QStringLiteral("RETR lumora")); }, 20000),
                 qPrintable(remoteLog(dlg)));
        if (cablePulled)
            QVERIFY2(NetLab::ip({"-n", m_lab.cardNs(), "link", "set", pair(0).cardIf, "down"}, &error),
                     qPrintable(error));
        else
            sim->kill();
        QVERIFY2(QTest::qWaitFor([&] { return !m_boxes->boxes().isEmpty(); }, 20000), qPrintable(remoteLog(dlg)));
        failedState << QString::number(dlg->isUpgrading())
                    << QString::number(vtest::child<QPushButton>(dlg, "CancelButton")->isEnabled())
                    << QString::number(QFileInfo::exists(FirmwareStage::folder()));
        // The server's line reaches the log through the window's transcript, after the box.
        QVERIFY2(QTest::qWaitFor(
                     [&] { return remoteLog(dlg).contains(QStringLiteral("RETR lumora broke off after ")); }, 5000),
                 qPrintable(remoteLog(dlg)));
        QVERIFY2(remoteLog(dlg).endsWith(QStringLiteral("Upgrade has failed.\n")), qPrintable(remoteLog(dlg)));
        failedState << QString::number(cardEntry().contains(QStringLiteral("PERMANENT")));

        // The card comes back; the same window tries again.
        m_lab.stopAllCards();
        if (cablePulled)
            QVERIFY2(NetLab::ip({"-n", m_lab.cardNs(), "link", "set", pair(0).cardIf, "up"}, &error),
                     qPrintable(error));
        sim = cards(0, {"--ip", kCardIp, "--family", "lumora"});
        QVERIFY(sim);
        vtest::click(dlg, "UploadButton");
        fetched = NetLab::waitLine(sim, QStringLiteral("firmware-update"), 30000);
        QVERIFY(waitBegun(dlg));
        driveWaitToItsEnd(dlg);
    });
    // Not upgrading, Cancel enabled, copy gone, the card's entry no longer held.
    QCOMPARE(failedState, (QStringList{"0", "1", "0", "0"}));
    QVERIFY2(!cardEntry().contains(QStringLiteral("PERMANENT")), qPrintable(cardEntry()));
    QCOMPARE(m_boxes->boxes().size(), 2);
    QVERIFY2(m_boxes->texts().at(0).startsWith(QStringLiteral("Ftp|Upgrade has failed: the card did not receive the "
                                                              "whole firmware file.\nRETR lumora broke off after ")),
             qPrintable(m_boxes->texts().at(0)));
    if (cablePulled)
        QVERIFY(m_boxes->texts().at(0).endsWith(QStringLiteral("nothing acknowledged for 3 s")));
    QCOMPARE(m_boxes->texts().at(1), QStringLiteral("Ftp|Upgrade has complated."));
    QVERIFY2(fetched.endsWith(QStringLiteral("fetched %1 sha256 %2").arg(firmware.size()).arg(sha256Text(firmware))),
             qPrintable(fetched));
    QCOMPARE(logRows(logPath()), QStringList{kCard1 + QStringLiteral("|updateSuccess")});
    QVERIFY(!QFileInfo::exists(FirmwareStage::folder()));
}

// The update completes; while its completion box is open the server still serves, and a download from
// the card's address breaks off or completes. Neither puts the window back to upgrading nor starts
// another wait: OK closes the window, one success is logged.
void TestMainWindow::completionBoxOpenWhileTheCardFetchesAgain_data()
{
    QTest::addColumn<bool>("breaksOff");
    QTest::newRow("a download breaks off") << true;
    QTest::newRow("a download completes") << false;
}
void TestMainWindow::completionBoxOpenWhileTheCardFetchesAgain()
{
    QFETCH(bool, breaksOff);
    QTemporaryDir folder;
    const QByteArray firmware = ftptest::pattern(1000000);
    const QString chosen = writeFirmware(folder.filePath(QStringLiteral("lumora-8.img")), firmware);
    QProcess *sim = cardSelected(QStringLiteral("lumora"));
    QVERIFY(sim);
    QProcess again;
    QStringList afterBox;
    update([&](ftpdlg *dlg) {
        chooseFile(dlg, chosen);
        vtest::click(dlg, "UploadButton");
        QVERIFY(!NetLab::waitLine(sim, QStringLiteral("firmware-update"), 30000).isEmpty());
        QVERIFY(waitBegun(dlg));
        for (int i = 0; i < 80; ++i)
            dlg->UpdatePrecessBarAfter20();
        if (breaksOff) {
            NetLab::startIn(again, m_lab.cardNs(), QStringLiteral("/usr/bin/python3"),
                            {kProbe, "slowfetch", kHostIp, "lumora", "100000"});
            QByteArray said;
            QVERIFY(QTest::qWaitFor([&] { return (said += again.readAll()).contains("receiving\n"); }, 20000));
            QTimer::singleShot(1000, &again, [&again] { again.kill(); });
        } else {
            QTimer::singleShot(200, &again, [&] {
                NetLab::startIn(
                    again, m_lab.cardNs(), QStringLiteral("curl"),
                    {"-sS", "--disable-epsv", "-u", "rovor:rovor", "-o", "/dev/null", "ftp://" + kHostIp + "/lumora"});
            });
        }
        // The completion box stays open a while, as in front of a user, and OK is pressed.
        m_boxes->showForMs = 3000;
        dlg->UpdatePrecessBarAfter20();
        m_boxes->showForMs = 0;
        afterBox << QString::number(dlg->isVisible()) << QString::number(dlg->isUpgrading());
        if (dlg->isVisible())
            dlg->done(QDialog::Rejected);
    });
    QCOMPARE(afterBox, (QStringList{"0", "0"}));
    QVERIFY(QTest::qWaitFor([&] { return again.state() == QProcess::NotRunning; }, 20000));
    if (!breaksOff)
        QCOMPARE(again.exitCode(), 0);
    QVERIFY2(breaksOff ? m_window->ftpTranscript().contains(QStringLiteral("RETR lumora broke off after "))
                       : m_window->ftpTranscript().count(QStringLiteral("RETR lumora\n")) == 2,
             qPrintable(m_window->ftpTranscript()));
    QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("Ftp|Upgrade has complated.")});
    QCOMPARE(logRows(logPath()), QStringList{kCard1 + QStringLiteral("|updateSuccess")});
    QVERIFY(m_window->searchTimer()->isActive());
}

// A card that never fetched its file: what its address downloads besides the served file (the folder)
// starts nothing; its whole download of the file starts the wait, a second one no other.
void TestMainWindow::onlyTheServedFileStartsTheWait()
{
    QTemporaryDir folder;
    const QString chosen = writeFirmware(folder.filePath(QStringLiteral("tamrix-A")), ftptest::pattern(200000));
    QProcess *sim = cardSelected(QStringLiteral("tamrix-A"), {"--no-fetch"});
    QVERIFY(sim);
    QByteArray folderFetch;
    QList<int> bars;
    update([&](ftpdlg *dlg) {
        startUpload(dlg, chosen, sim);
        QCOMPARE(NetLab::runIn(m_lab.cardNs(), QStringLiteral("/usr/bin/python3"),
                               {kProbe, "commands", kHostIp, "USER rovor", "PASS rovor", "PASV+", "RETR .", "NOOP"},
                               &folderFetch),
                 0);
        // The probe's disconnection comes after its RETR's end; once its line is in the log, any progress
        // that RETR reported has reached the window too.
        QVERIFY(QTest::qWaitFor([&] { return remoteLog(dlg).contains(QStringLiteral(" disconnect")); }, 20000));
        QCoreApplication::sendPostedEvents();
        bars << vtest::child<QProgressBar>(dlg, "UploadProgressBar")->value() << int(dlg->isUpgrading());
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(NetLab::runIn(m_lab.cardNs(), QStringLiteral("curl"),
                                   {"-sS", "--disable-epsv", "-u", "rovor:rovor", "-o", "/dev/null",
                                    "ftp://" + kHostIp + "/tamrix-A"}),
                     0);
            QVERIFY(waitBegun(dlg));
        }
        bars << int(dlg->isUpgrading());
        driveWaitToItsEnd(dlg);
    });
    QVERIFY2(folderFetch.contains("0 150 ") && folderFetch.contains("0 226 "), folderFetch.constData());
    QCOMPARE(bars, (QList<int>{0, 0, 1}));
    QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("Ftp|Upgrade has complated.")});
    QCOMPARE(logRows(logPath()), QStringList{kCard1 + QStringLiteral("|updateSuccess")});
}

// A host on the card's segment takes the card's address (its own hardware address answers for it) and
// asks for the firmware while the card does not fetch, at any of the finder's addresses: on the card's
// adapter, on the second adapter, or on a link that is none of the finder's adapters. It is turned away
// like any other host and served nothing, the window says at once that another device holds the card's
// address, naming that device, and what to do, and nothing counts as the card's update. The card itself
// still gets in at that address.
void TestMainWindow::neighbourTakingTheCardsAddress_data()
{
    QTest::addColumn<QString>("server");
    QTest::newRow("at the card's adapter") << kHostIp;
    QTest::newRow("at the second adapter") << kSecondIp;
    QTest::newRow("at a link that is no adapter") << kStrangerLinkIp;
}
void TestMainWindow::neighbourTakingTheCardsAddress()
{
    QFETCH(QString, server);
    QTemporaryDir folder;
    const QString chosen = writeFirmware(folder.filePath(QStringLiteral("tamrix-A-6.bin")), ftptest::pattern(100000));
    QProcess *sim = cardSelected(QStringLiteral("tamrix-A"), {"--no-fetch"});
    QVERIFY(sim);
    QByteArray card, neighbour;
    int neighbourExit = -1;
    QList<int> state;
    QString label, heldDuring;
    update([&](ftpdlg *dlg) {
        startUpload(dlg, chosen, sim);
        QCOMPARE(NetLab::runIn(m_lab.cardNs(), QStringLiteral("/usr/bin/python3"),
                               {kProbe, "commands", server, "USER rovor", "PASS rovor", "QUIT"}, &card),
                 0);
        neighbourTakesTheCardsAddress();
        neighbourExit = NetLab::runIn(m_lab.neighbourNs(), QStringLiteral("curl"),
                                      {"-sS", "-v", "--disable-epsv", "--connect-timeout", "3", "-u", "rovor:rovor",
                                       "-o", "/dev/null", "ftp://" + server + "/tamrix-A"},
                                      &neighbour);
        QVERIFY(QTest::qWaitFor([&] { return !m_boxes->boxes().isEmpty(); }, 20000));
        state << vtest::child<QProgressBar>(dlg, "UploadProgressBar")->value() << int(dlg->isUpgrading())
              << int(vtest::child<QPushButton>(dlg, "CancelButton")->isEnabled());
        label = vtest::child<QLabel>(dlg, "UploadLabel")->text();
        heldDuring = cardEntry();
        dlg->close();
        if (dlg->isVisible())
            dlg->done(QDialog::Rejected);
    });
    QVERIFY2(card.contains("0 230 Login successful."), card.constData());
    // The finder answers only the card's hardware at the card's address: the device gets no connection.
    QVERIFY(neighbourExit > 0);
    QVERIFY2(!neighbour.contains("< 220"), neighbour.constData());
    QCOMPARE(state, (QList<int>{0, 0, 1}));
    QCOMPARE(label, QStringLiteral("Address in use"));
    QVERIFY2(heldDuring.endsWith(QStringLiteral(" PERMANENT")), qPrintable(heldDuring));
    QVERIFY2(!cardEntry().contains(QStringLiteral("PERMANENT")), qPrintable(cardEntry()));
    const QString neighbourMac = ConfigFrame::macToText(m_lab.neighbourMac());
    const QString note
        = QStringLiteral("Hardware address %1 claims the card's address %2 (the card is %3); it is not answered")
              .arg(neighbourMac, kCardIp, kCard1);
    QVERIFY2(m_window->ftpTranscript().contains(note), qPrintable(m_window->ftpTranscript()));
    QCOMPARE(m_window->ftpTranscript().count(QStringLiteral("Client connect at ")), 1);
    QVERIFY(!m_window->ftpTranscript().contains(QStringLiteral("RETR")));
    const QString said = QStringLiteral("Another device claims the card's address %1, with hardware address %2, "
                                        "and is not served. While it holds that address the card may be unable to "
                                        "fetch its firmware: disconnect that device or give it another address, then "
                                        "close this window and upload again.")
                             .arg(kCardIp, neighbourMac);
    QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("Ftp|") + said});
    QCOMPARE(logRows(logPath()), QStringList());
}

// The window has said that another device holds the card's address, and its box is still up, as in front
// of a user, when that device leaves the network and the card fetches after all, at the finder's address
// on the card's adapter or at the one on the second adapter, whose segment claims the card's address.
// Once the card's download runs nothing on screen says it cannot: the box is gone, and so is its line in
// the log; the update completes, its box stands alone, and it is logged once.
void TestMainWindow::cardFetchesOnceItsAddressIsFree_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<bool>("claimedElsewhere");
    QTest::newRow("at the card's adapter") << kHostIp << false;
    QTest::newRow("at the second adapter, whose segment claims the card's address") << kSecondIp << true;
}
void TestMainWindow::cardFetchesOnceItsAddressIsFree()
{
    QFETCH(QString, server);
    QFETCH(bool, claimedElsewhere);
    QTemporaryDir folder;
    const QByteArray firmware = ftptest::pattern(200000);
    const QString chosen = writeFirmware(folder.filePath(QStringLiteral("tamrix-A-7.bin")), firmware);
    QProcess *sim = cardSelected(QStringLiteral("tamrix-A"), {"--no-fetch"});
    QVERIFY(sim);
    if (claimedElsewhere)
        secondSegmentClaimsTheCardsAddress();
    QProcess cardFetch;
    QByteArray neighbour;
    QStringList whileFetching;
    update([&](ftpdlg *dlg) {
        startUpload(dlg, chosen, sim);
        neighbourTakesTheCardsAddress();
        m_boxes->showForMs = 120000;
        vtest::ModalWatch warning(
            [](QWidget *w) {
                auto *box = qobject_cast<QMessageBox *>(w);
                return box && box->text().startsWith(QStringLiteral("Another device claims"));
            },
            [&](QWidget *box) {
                // The device leaves; the card fetches.
                NetLab::ip({"-n", m_lab.neighbourNs(), "addr", "flush", "dev", m_lab.neighbourIf()});
                NetLab::startIn(
                    cardFetch, m_lab.cardNs(), QStringLiteral("curl"),
                    {"-sS", "--disable-epsv", "-u", "rovor:rovor", "-o", "/dev/null", "ftp://" + server + "/tamrix-A"});
                QVERIFY(QTest::qWaitFor([&] { return dlg->isUpgrading(); }, 30000));
                whileFetching << QString::number(box->isVisible())
                              << QString::number(remoteLog(dlg).contains(QStringLiteral("cannot fetch")));
                m_boxes->showForMs = 0;
            },
            60000);
        NetLab::runIn(m_lab.neighbourNs(), QStringLiteral("curl"),
                      {"-sS", "-v", "--disable-epsv", "--connect-timeout", "3", "-u", "rovor:rovor", "-o", "/dev/null",
                       "ftp://" + server + "/tamrix-A"},
                      &neighbour);
        QVERIFY(QTest::qWaitFor([&] { return warning.driven; }, 30000));
        QVERIFY(waitBegun(dlg));
        whileFetching << QString::number(remoteLog(dlg).contains(QStringLiteral("cannot fetch")))
                      << vtest::child<QLabel>(dlg, "UploadLabel")->text();
        driveWaitToItsEnd(dlg);
    });
    QVERIFY2(!neighbour.contains("< 220"), neighbour.constData());
    // Box gone and line gone while the card fetches; line still gone once the wait has begun.
    QCOMPARE(whileFetching, (QStringList{"0", "0", "0", QStringLiteral("Upgrading...")}));
    QVERIFY(QTest::qWaitFor([&] { return cardFetch.state() == QProcess::NotRunning; }, 30000));
    QCOMPARE(cardFetch.exitCode(), 0);
    QCOMPARE(m_boxes->boxes().size(), 2);
    QVERIFY(m_boxes->texts().at(0).startsWith(QStringLiteral("Ftp|Another device claims the card's address ")));
    QCOMPARE(m_boxes->texts().at(1), QStringLiteral("Ftp|Upgrade has complated."));
    QCOMPARE(m_boxes->boxes().at(1).othersOnScreen, QStringList());
    QCOMPARE(logRows(logPath()), QStringList{kCard1 + QStringLiteral("|updateSuccess")});
    QVERIFY2(!cardEntry().contains(QStringLiteral("PERMANENT")), qPrintable(cardEntry()));
}

// During an update the window started, the card's own address can neither store nor delete: the copy
// the card is to fetch stays as it was.
void TestMainWindow::cardCannotWriteDuringUpdate()
{
    QTemporaryDir folder;
    const QByteArray firmware = ftptest::pattern(50000);
    const QString chosen = writeFirmware(folder.filePath(QStringLiteral("tamrix-B-3.bin")), firmware);
    QProcess *sim = cardSelected(QStringLiteral("tamrix-B"), {"--no-fetch"});
    QVERIFY(sim);
    QByteArray output;
    QStringList staged;
    update([&](ftpdlg *dlg) {
        startUpload(dlg, chosen, sim);
        QCOMPARE(NetLab::runIn(m_lab.cardNs(), QStringLiteral("/usr/bin/python3"),
                               {kProbe, "commands", kHostIp, "USER rovor", "PASS rovor", "PASV+", "STOR tamrix-B",
                                "STOR other.bin", "DELE tamrix-B"},
                               &output),
                 0);
        for (const QFileInfo &e : QDir(FirmwareStage::folder()).entryInfoList(QDir::Files | QDir::Hidden))
            staged << e.fileName() + QLatin1Char(' ') + sha256Text(vtest::readFile(e.filePath()));
        dlg->close();
    });
    QCOMPARE(output.split('\n').mid(4).join('\n'),
             QByteArray("0 550 Permission denied.\n"
                        "0 550 Permission denied.\n"
                        "0 550 Permission denied.\n"));
    QCOMPARE(staged, QStringList{QStringLiteral("tamrix-B ") + sha256Text(firmware)});
}

// A client at the card's address sends names made to fake lines of the update
// window's log and to flood it: the log shows them escaped and cut.
void TestMainWindow::namesShownEscapedInRemoteBrowser()
{
    QTemporaryDir folder;
    const QString chosen = writeFirmware(folder.filePath(QStringLiteral("tamrix-A")), "fw");
    QProcess *sim = cards(0, {"--ip", kCardIp, "--family", "tamrix-A", "--no-fetch"});
    QVERIFY(sim);
    openWindow(1);
    select(kCard1);
    QString log;
    update([&](ftpdlg *dlg) {
        chooseFile(dlg, chosen);
        vtest::click(dlg, "UploadButton");
        QVERIFY(!NetLab::waitLine(sim, QStringLiteral("firmware-request"), 10000).isEmpty());
        QByteArray output;
        QCOMPARE(NetLab::runIn(m_lab.cardNs(), QStringLiteral("/usr/bin/python3"),
                               {kProbe, QStringLiteral("commands"), kHostIp, QStringLiteral("USER rovor"),
                                QStringLiteral("PASS rovor"), QStringLiteral("RETR x\\rUpgrade_has_complated."),
                                QStringLiteral("RETR <b>bold</b>"), QStringLiteral("RETR ") + QString(3000, 'n')},
                               &output),
                 0);
        QVERIFY(QTest::qWaitFor([&] { return remoteLog(dlg).contains(QStringLiteral(" disconnect")); }, 10000));
        log = remoteLog(dlg);
        dlg->close();
    });
    const QStringList lines = log.split(QLatin1Char('\n'));
    QVERIFY2(lines.contains(QStringLiteral("RETR x\\rUpgrade_has_complated.")), qPrintable(log));
    QVERIFY(!lines.contains(QStringLiteral("Upgrade_has_complated.")));
    QVERIFY(lines.contains(QStringLiteral("RETR <b>bold</b>")));
    QVERIFY(lines.contains(QStringLiteral("RETR ") + QString(32, QLatin1Char('n')) + QChar(0x2026)));
    for (const QString &line : lines)
        QVERIFY2(line.size() <= 80, qPrintable(line));
}

// The served folder disappears while the server runs: the card's fetch fails,
// the window goes on.
void TestMainWindow::servedFolderRemovedWhileServed()
{
    QTemporaryDir folder;
    const QString chosen = writeFirmware(folder.filePath(QStringLiteral("lumora-1.0.img")), QByteArray(4096, 'f'));
    QProcess *sim = cards(0, {"--ip", kCardIp, "--family", "lumora", "--no-fetch"});
    QVERIFY(sim);
    openWindow(1);
    select(kCard1);
    QByteArray output;
    int curlExit = -1;
    update([&](ftpdlg *dlg) {
        chooseFile(dlg, chosen);
        vtest::click(dlg, "UploadButton");
        QVERIFY(!NetLab::waitLine(sim, QStringLiteral("firmware-update"), 10000).isEmpty());
        QVERIFY(QDir(FirmwareStage::folder()).removeRecursively());
        curlExit = NetLab::runIn(
            m_lab.cardNs(), QStringLiteral("curl"),
            {"-sS", "-v", "--disable-epsv", "-u", "rovor:rovor", "-o", "/dev/null", "ftp://" + kHostIp + "/lumora"},
            &output, 20000);
        dlg->close();
    });
    QVERIFY2(curlExit > 0, qPrintable(QString::number(curlExit)));
    QVERIFY2(output.contains("< 550 Could not get file size."), output.constData());
    QVERIFY(m_window->searchTimer()->isActive());
    QCOMPARE(m_boxes->boxes().size(), 0);
}

// Closing asks first; No keeps the window. Pause stops and restarts the
// periodic search.
void TestMainWindow::closeQuestionAndPause()
{
    m_window = std::make_unique<MainWindow>();
    m_window->show();
    auto *pause = vtest::child<QPushButton>(m_window.get(), "pushButton");
    QVERIFY(!pause->isVisible());
    pause->click();
    QVERIFY(!m_window->searchTimer()->isActive());
    QCOMPARE(pause->text(), QStringLiteral("Restart"));
    pause->click();
    QVERIFY(m_window->searchTimer()->isActive());
    QCOMPARE(pause->text(), QStringLiteral("Pause"));

    m_boxes->setAnswer(QMessageBox::No);
    QVERIFY(!m_window->close());
    QVERIFY(m_window->isVisible());
    const vtest::SeenBox box = m_boxes->boxes().at(0);
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.title + QLatin1Char('|') + box.text, QStringLiteral("Exit|Do you want to exit Quillby?"));
    QCOMPARE(box.defaultButton, int(QMessageBox::Yes));
    m_boxes->setAnswer(QMessageBox::Yes);
    QVERIFY(m_window->close());
    QVERIFY(!m_window->searchTimer()->isActive());
}

// Upload without a chosen file: the server refuses the empty folder, the card
// is never asked.
void TestMainWindow::uploadWithoutFile()
{
    QProcess *sim = cards(0, {});
    QVERIFY(sim);
    openWindow(1);
    select(kCard1);
    vtest::ModalDriver<ftpdlg> driver([&](ftpdlg *dlg) {
        vtest::click(dlg, "UploadButton");
        QVERIFY(QTest::qWaitFor([this] { return !m_boxes->boxes().isEmpty(); }, 5000));
        QVERIFY(vtest::child<QPushButton>(dlg, "UploadButton")->isEnabled());
        dlg->close();
    });
    vtest::click(m_window.get(), "pbn_update");
    QVERIFY(driver.driven);
    QCOMPARE(m_boxes->boxes().size(), 1);
    QVERIFY(m_boxes->boxes().at(0).text.startsWith(QStringLiteral("The firmware cannot be served")));
    QTest::qWait(1000);
    QVERIFY(NetLab::lines(sim).filter(QStringLiteral("firmware")).isEmpty());
}

// A log file longer than the bound shrinks to the newest 300 rows with the next
// entry.
void TestMainWindow::logKeeps300()
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("seed"));
        db.setDatabaseName(logPath());
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("create table settinginfo_t (timestr text,macstr text,opreate)")));
        db.transaction();
        for (int i = 0; i < 320; ++i)
            q.exec(QStringLiteral("insert into settinginfo_t values('2024-01-01 "
                                  "00:00:00','seed','%1')")
                       .arg(i));
        db.commit();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("seed"));
    QVERIFY(cards(0, {}));
    openWindow(1);
    select(kCard1);
    vtest::ModalDriver<ftpdlg> driver([](ftpdlg *dlg) { dlg->close(); });
    vtest::click(m_window.get(), "pbn_update");
    m_window->updateSuccess();
    QStringList rows = logRows(logPath());
    QCOMPARE(rows.size(), 300);
    QCOMPARE(rows.last(), kCard1 + QStringLiteral("|updateSuccess"));
    QCOMPARE(rows.first(), QStringLiteral("seed|21"));
    m_window->updateSuccess();
    rows = logRows(logPath());
    QCOMPARE(rows.size(), 300);
    QCOMPARE(rows.first(), QStringLiteral("seed|22"));
}

// Without a PCI adapter every search shows the box and looks for adapters
// again.
void TestMainWindow::noPciAdapter()
{
    qunsetenv("VARDELLO_PCI_ADAPTERS");
    m_window = std::make_unique<MainWindow>();
    QCOMPARE(m_window->adapterCount(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_boxes->boxes().size(), 1, 5000);
    const vtest::SeenBox box = m_boxes->boxes().at(0);
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.title + QLatin1Char('|') + box.text,
             QStringLiteral("Error|Can't find any PCI Network card .\nPlease "
                            "check up your network setting"));
    qputenv("VARDELLO_PCI_ADAPTERS", m_adapters.toLocal8Bit());
    vtest::click(m_window.get(), "pbn_search");
    QCOMPARE(m_boxes->boxes().size(), 2);
    QCOMPARE(m_window->adapterCount(), 2);
    QCOMPARE(m_window->adapterMac(0), pair(0).hostMac);
    QCOMPARE(m_window->adapterIp(0), ConfigFrame::ipFromText(kHostIp));
}

void TestMainWindow::sixthAdapterSkipped()
{
    QStringList all;
    for (int i = 0; i < m_lab.pairs().size(); ++i) {
        all << pair(i).hostIf;
        QVERIFY(cards(
            i,
            {"--mac", QStringLiteral("00:1a:2b:00:0%1:0%1").arg(i), "--ip", QStringLiteral("10.7.7.%1").arg(i + 1)}));
    }
    qputenv("VARDELLO_PCI_ADAPTERS", all.join(QLatin1Char(',')).toLocal8Bit());
    m_window = std::make_unique<MainWindow>();
    QCOMPARE(m_window->adapterCount(), MainWindow::MaxAdapters);
    QSet<QByteArray> used;
    for (int i = 0; i < m_window->adapterCount(); ++i)
        used << m_window->adapterName(i);
    QCOMPARE(used.size(), MainWindow::MaxAdapters);
    // Only the cards behind the five used adapters are found.
    QTRY_COMPARE_WITH_TIMEOUT(m_window->cardModel()->rowCount(), MainWindow::MaxAdapters, 15000);
    QTest::qWait(1500);
    QCOMPARE(m_window->cardModel()->rowCount(), MainWindow::MaxAdapters);
    for (int i = 0; i < m_lab.pairs().size(); ++i) {
        const bool listed = column(m_window->cardModel(), 1).contains(QStringLiteral("10.7.7.%1").arg(i + 1));
        QCOMPARE(listed, used.contains(pair(i).hostIf.toLatin1()));
    }
}

// The status bar draws one line: in Chinese the adapter-lost message's two sentences meet without a blank
// after the full stop.
void TestMainWindow::adapterLostSaidOnOneLine()
{
    QTranslator finder;
    QVERIFY(finder.load(QStringLiteral(":/language/zh_cn.qm")));
    QCoreApplication::installTranslator(&finder);
    m_window = std::make_unique<MainWindow>();
    m_window->Network_card_losed();
    const QString shown = m_window->statusBar()->currentMessage();
    m_window.reset();
    QCoreApplication::removeTranslator(&finder);
    QCOMPARE(shown, QStringLiteral("PCI 网卡信息丢失。请检查网络设置。"));
}

// An adapter that goes away during the run: the adapter-lost handling empties
// the table.
void TestMainWindow::adapterRemoved()
{
    QVERIFY(cards(0, {}));
    QVERIFY(cards(1, {"--mac", "00:1a:2b:00:01:01", "--ip", "192.168.1.50"}));
    openWindow(2);
    QString error;
    QVERIFY2(NetLab::ip({"-n", m_lab.hostNs(), "link", "del", pair(1).hostIf}, &error), qPrintable(error));
    vtest::click(m_window.get(), "pbn_search");
    QTRY_COMPARE_WITH_TIMEOUT(m_window->statusBar()->currentMessage().left(34),
                              QStringLiteral("PCI Network card information lost."), 60000);
    // The other adapter's capture goes on and finds its card again.
    QTRY_COMPARE_WITH_TIMEOUT(column(m_window->cardModel(), 2), QStringList{kCard1}, 60000);
}

VARDELLO_TEST_MAIN(TestMainWindow)
#include "tst_finderwindow.moc"
