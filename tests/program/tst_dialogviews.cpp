// The about box, its template and banners, and how every window of the program looks: each is grabbed
// at the size its form gives (written as PNG files when VARDELLO_SCREENSHOT_DIR names a folder) and its
// texts are checked whole (the window list is windows() below). VARDELLO_TEST_LOCALE naming a locale
// ("zh_CN", "zh_TW") runs them in the language the program chooses for that system locale.

#include "alarmtasks.h"
#include "core/state/language.h"
#include "devices/devicelist/deviceinfodialog.h"
#include "devices/devicelist/myconfirmbox.h"
#include "devices/search/netfinder.h"
#include "dialogs/aboutdialog.h"
#include "dialogs/appearance.h"
#include "dialogs/logindialog.h"
#include "dialogs/myinputdialog.h"
#include "dialogs/systemsettingdialog.h"
#include "dialogs/userinfodialog.h"
#include "dialogs/usermanagerdialog.h"
#include "dialogs/userpwdchangedialog.h"
#include "dialogs/v3usermanagerdialog.h"
#include "events/alarmdialog.h"
#include "events/datalogdialog.h"
#include "events/eventconfirmdialog.h"
#include "events/eventlogdialog.h"
#include "mainwindow/areashowform.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/mapsettingdlg.h"
#include "mainwindow/newitemdialog.h"
#include "mainwindowkit.h"
#include "notify/emailsettingdialog.h"
#include "notify/receiverdlg.h"
#include "notify/smslogdialog.h"
#include "notify/smsreceiverdialog.h"
#include "notify/smssettingdialog.h"
#include "pagetest.h"
#include "panels/pagetext.h"
#include "panels/showform.h"
#include "translationfiles.h"
#include "usertestkit.h"
#include "usmtable.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QPainterPath>
#include <QPushButton>
#include <QQueue>
#include <QScrollArea>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTextLayout>
#include <QTranslator>

#include <functional>
#include <memory>

namespace {

QLabel *label(QWidget *d, const char *name)
{
    return vtest::child<QLabel>(d, name);
}

// Every translated text of a translation file, one after the other.
QString translatedTexts(const QString &file)
{
    QString error;
    QString texts;
    for (const tsfiles::Message &message : tsfiles::readMessages(tsfiles::translationsDir() + file, &error))
        texts += message.translations.join(QString());
    return texts;
}

// The characters of the text that the font, with Qt's fallbacks, draws as nothing: an empty glyph (as
// a font may have for a sign it lists) or no glyph at all.
QString blankCharacters(const QFont &font, const QString &text)
{
    QString blank;
    for (const QChar c : text) {
        if (c.isSpace() || blank.contains(c))
            continue;
        QTextLayout layout(QString(c), font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        bool drawn = false;
        for (const QGlyphRun &run : layout.glyphRuns()) {
            for (const quint32 glyph : run.glyphIndexes())
                drawn = drawn || (glyph != 0 && !run.rawFont().pathForGlyph(glyph).isEmpty());
        }
        if (!drawn)
            blank += c;
    }
    return blank;
}

// A device name as long as an import leaves it.
const QString kLongName = QStringLiteral("Rack 12 in Hall UPS 7 (renamed)");

// A device whose agent and UPS communicate, under the long name.
std::shared_ptr<_UPS> namedUps(int id)
{
    auto rec = vtest::liveUps(id);
    rec->name = kLongName;
    rec->agentInfo = QStringLiteral("Agent of hall 7");
    rec->loca = QStringLiteral("Hall 7, north wall");
    rec->admin = QStringLiteral("Night shift");
    return rec;
}

// Areas and devices in "area_device.db" for the main window to load: two areas below the root, one
// with a long name, and two devices in it.
void writeSite()
{
    QVERIFY(vtest::withDatabase(Globa::areaDevDbPath, [](QSqlDatabase &db) {
        QSqlQuery q(db);
        for (const char *sql : {"INSERT INTO Areas(id,pid,name,map,px,py) VALUES(2,1,'Area with bad char','',0,0)",
                                "INSERT INTO Areas(id,pid,name,map,px,py) VALUES(3,2,'Substation Hallway B','',120,40)",
                                "INSERT INTO Devices(aid,px,py,ip,name,loca,admin,mibCode,batNum) "
                                "VALUES(2,40,150,'10.1.0.1','Rack 12 in Hall UPS 7 (renamed)','','','0108',1)",
                                "INSERT INTO Devices(aid,px,py,ip,name,loca,admin,mibCode,batNum) "
                                "VALUES(2,160,150,'10.1.0.2','UPS with no agent','','','0108',1)"})
            QVERIFY2(q.exec(QString::fromLatin1(sql)), sql);
    }));
}

// System Setting on its protocol page, with the installed SNMP settings or SNMPv3, for a user of that power.
QWidget *protocolPage(bool v3, int power)
{
    if (v3)
        Globa::snmpSettings.version = 3;
    Globa::curUserPower = power;
    auto *settings = new SystemSettingDialog(nullptr);
    settings->findChild<QTabWidget *>()->setCurrentIndex(1);
    return settings;
}

// One window of the list: the name of its picture, the size of its form where that is fixed, and how it
// is made and filled.
struct Window {
    const char *name;
    QSize size;
    std::function<QWidget *()> build;
};

} // namespace

class TestDialogViews : public QObject
{
    Q_OBJECT

    // The language VARDELLO_TEST_LOCALE names, as the program chooses it for that system locale.
    int m_language = 0;
    QString m_shotSuffix;
    QTranslator m_translator;
    QTranslator m_qtTranslator;
    // What a main window of the list needs while it lives.
    std::unique_ptr<Globa> mainWindowState;

    MainWindow *mainWindow(int viewMode)
    {
        writeSite();
        mainWindowState = globalsForMainWindow();
        Globa::sysParam.sys1 = 1;
        Globa::viewMode = viewMode;
        auto *w = new MainWindow;
        w->findChild<areaShowForm *>()->loadArea(2);
        return w;
    }

    // Every window and dialog of the program, in one list. The text-fit check runs over all of them, in
    // the language of VARDELLO_TEST_LOCALE where that is set.
    const QVector<Window> &windows()
    {
        static const QVector<Window> list = {
            {"usermanagerdialog", QSize(400, 300),
             [] {
                 for (const char *user : {"night_shift", "viewer"}) {
                     UserInfoDialog add(nullptr);
                     vtest::setText(&add, "le_account", QString::fromLatin1(user));
                     vtest::click(&add, "pbn_ok");
                 }
                 return new UserManagerDialog(nullptr);
             }},
            {"userinfodialog", QSize(303, 167), [] { return new UserInfoDialog(nullptr); }},
            {"userpwdchangedialog", QSize(331, 170), [] { return new UserPwdChangeDialog(nullptr); }},
            {"systemsetting_system", QSize(400, 506), [] { return new SystemSettingDialog(nullptr); }},
            {"systemsetting_protocol_v2", QSize(400, 506), [] { return protocolPage(false, 3); }},
            {"systemsetting_protocol_v3", QSize(400, 506), [] { return protocolPage(true, 3); }},
            {"systemsetting_protocol_readonly", QSize(400, 506), [] { return protocolPage(true, 1); }},
            {"v3usermanagerdialog", QSize(380, 246),
             [] {
                 auto *users = new V3UserManagerDialog(nullptr);
                 users->showUser(QStringLiteral("monitor"));
                 return users;
             }},
            // A user without authentication: both password fields disabled.
            {"v3usermanagerdialog_noauth", QSize(380, 246),
             [] {
                 utk::insertUsm({"guest", "NONE", QString(), "NONE", QString()});
                 auto *users = new V3UserManagerDialog(nullptr);
                 users->showUser(QStringLiteral("guest"));
                 return users;
             }},
            {"aboutdialog_en", QSize(496, 268),
             [] {
                 Globa::language = 0;
                 Globa::aboutTexts = AboutDialog::readAboutTexts(0);
                 return new AboutDialog(nullptr);
             }},
            {"aboutdialog_cn", QSize(496, 268),
             [] {
                 Globa::language = 1;
                 Globa::aboutTexts = AboutDialog::readAboutTexts(1);
                 return new AboutDialog(nullptr);
             }},
            {"logindialog", QSize(), [] { return new LoginDialog(nullptr); }},
            {"deviceinfodialog_add", QSize(),
             [] {
                 auto *device = new DeviceInfoDialog(nullptr);
                 device->setProtocol(Globa::protocolMap.value(QStringLiteral("0108")), true);
                 return device;
             }},
            {"deviceinfodialog_change", QSize(),
             [] {
                 auto *device = new DeviceInfoDialog(nullptr);
                 device->setIp(QStringLiteral("192.168.100.200"), false);
                 device->setName(kLongName, true);
                 device->setProtocol(Globa::protocolMap.value(QStringLiteral("0108")), true);
                 device->setAddVisible(false);
                 return device;
             }},
            {"myconfirmbox", QSize(),
             [] {
                 auto *box = new MyConfirmBox(nullptr);
                 box->setTitle(QStringLiteral("Vardello"));
                 box->setInfo(QCoreApplication::translate("DeviceManager", "Are you sure to delete device[%1]")
                                  .arg(QStringLiteral("192.168.100.200")));
                 box->setCheckBox(1, QCoreApplication::translate("DeviceManager", "Delete history data"), false);
                 box->setCheckBox(2, QCoreApplication::translate("DeviceManager", "Delete event log"), false);
                 return box;
             }},
            {"myinputdialog", QSize(), [] { return new MyInputDialog(nullptr); }},
            {"netfinder", QSize(), [] { return new NetFinder(nullptr); }},
            {"newitemdialog", QSize(338, 85), [] { return new newItemDialog(nullptr); }},
            {"mapsettingdlg", QSize(392, 120), [] { return new mapSettingDlg(2, nullptr); }},
            {"smssettingdialog", QSize(), [] { return new SMSSettingDialog(nullptr); }},
            {"smsreceiverdialog", QSize(), [] { return new SMSReceiverDialog(nullptr); }},
            {"emailsettingdialog", QSize(), [] { return new EmailSettingDialog(nullptr); }},
            {"receiverdlg", QSize(), [] { return new ReceiverDlg(nullptr); }},
            {"eventconfirmdialog", QSize(),
             [] {
                 auto *confirm = new EventConfirmDialog(nullptr);
                 QQueue<TABLE_DATA> rows;
                 rows.enqueue({QStringLiteral("2026-05-06 07:08:09"), kLongName, QStringLiteral("10.1.0.1"),
                               Globa::alarmNames.value(1), QStringLiteral("1"), QStringLiteral("0")});
                 confirm->slot_from_eventform(rows);
                 return confirm;
             }},
            {"alarmdialog", QSize(),
             [] {
                 auto *pop = new AlarmDialog(nullptr);
                 ALARMTASK task
                     = vtest::alarmTask(1, 1, QStringLiteral("10.1.0.1"), QDateTime(QDate(2026, 5, 6), QTime(7, 8, 9)));
                 task.name = kLongName;
                 pop->SetAlarm(task);
                 return pop;
             }},
            {"eventlogdialog", QSize(800, 600), [] { return new EventLogDialog(nullptr); }},
            {"datalogdialog", QSize(800, 600),
             [] {
                 namedUps(1);
                 return new DataLogDialog(nullptr);
             }},
            {"smslogdialog", QSize(920, 600), [] { return new SMSLogDialog(nullptr); }},
            {"devicepages_realdata", QSize(), [] { return devicePages(0); }},
            {"devicepages_realchart", QSize(), [] { return devicePages(1); }},
            {"devicepages_realstate", QSize(), [] { return devicePages(2); }},
            {"devicepages_deviceinfo", QSize(), [] { return devicePages(3); }},
            {"devicepages_environment", QSize(), [] { return devicePages(4); }},
            {"devicepages_control", QSize(), [] { return devicePages(5); }},
            {"mainwindow_icons", QSize(), [this] { return mainWindow(0); }},
            {"mainwindow_table", QSize(), [this] { return mainWindow(1); }},
            {"mainwindow_map", QSize(), [this] { return mainWindow(3); }},
        };
        return list;
    }

    // The device pages of a live UPS at the size the main window gives them, `tab` shown.
    static QWidget *devicePages(int tab)
    {
        namedUps(6);
        Globa::curDevId = 6;
        auto *host = new ShowForm;
        host->resize(1100, 480);
        host->findChild<QTabWidget *>()->setCurrentIndex(tab);
        // Two ticks: the chart page lays itself out for the device on the first.
        for (int i = 0; i < 2; ++i)
            QMetaObject::invokeMethod(host, "TimerOut");
        return host;
    }

private slots:
    void initTestCase()
    {
        Q_INIT_RESOURCE(vardello);
        Q_INIT_RESOURCE(vardello_lang);
        const QString locale = qEnvironmentVariable("VARDELLO_TEST_LOCALE");
        if (!locale.isEmpty()) {
            m_language = languageForLocale(QLocale(locale).name().toLower());
            QVERIFY2(m_language != 0, qPrintable(locale + QStringLiteral(" has no translation")));
            installLanguage(m_language, m_translator, m_qtTranslator);
            QVERIFY(!m_translator.isEmpty());
            m_shotSuffix = QLatin1Char('_') + locale;
        }
        // The interface font an X11 desktop gives (offscreen Qt starts from another): fontconfig resolves
        // it for the locale, which under a Chinese one prefers the Chinese font.
        QApplication::setFont(QFont(QStringLiteral("Sans Serif"), 9));
        applyAppearance(*qApp);
        if (m_language != 0) {
            // Every character of the translation, and the pages' units, drawn by the interface font or a
            // fallback: without a Chinese font they would be measured, and drawn, as boxes.
            const QString texts = translatedTexts(m_language == 1 ? "lang_cn.ts" : "lang_cn_tw.ts");
            QVERIFY(!texts.isEmpty());
            const QString blank
                = blankCharacters(QApplication::font(), texts + pagetext::tempUnit(m_language) + "°C %");
            QVERIFY2(blank.isEmpty(), qPrintable(QStringLiteral("drawn as nothing: ") + blank));
        }
    }

    void init()
    {
        utk::freshInstallation(3);
        Globa::language = m_language;
        Globa::initAlarmNames();
        Globa::aboutTexts = AboutTexts();
        Globa::curDevId = -1;
    }

    void aboutTemplate_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("address");
        const QString address = QStringLiteral("12 Harbour Road, Ostrel"); // a comma inside stays one text
        QTest::newRow("English") << 0 << "Brenmoor Power Systems" << address;
        QTest::newRow("simplified Chinese") << 1 << "布伦摩尔电源系统有限公司" << address;
        QTest::newRow("traditional Chinese") << 2 << "布倫摩爾電源系統有限公司" << address;
        QTest::newRow("no group for another language") << 3 << "" << "";
    }
    void aboutTemplate()
    {
        QFETCH(int, language);
        QFETCH(QString, company);
        QFETCH(QString, address);
        const AboutTexts t = AboutDialog::readAboutTexts(language);
        QCOMPARE(t.company, company);
        QCOMPARE(t.address, address);
        if (company.isEmpty()) {
            for (const QString &text : {t.tel, t.version, t.copyright, t.url})
                QVERIFY(text.isEmpty());
            return;
        }
        QCOMPARE(t.version, QStringLiteral("1.0.17"));
        QVERIFY(!t.tel.isEmpty());
        QVERIFY(t.copyright.startsWith(QLatin1String("2024 ")));
        QCOMPARE(t.url, QStringLiteral("https://www.brenmoor.example/"));
    }

    void aboutBox()
    {
        Globa::aboutTexts = AboutDialog::readAboutTexts(0);
        AboutDialog dialog(nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("About"));
        QCOMPARE(dialog.size(), QSize(496, 268));
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        QVERIFY(dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(dialog.windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint));

        auto *ok = vtest::child<QPushButton>(&dialog, "pbn_ok");
        QCOMPARE(ok->geometry(), QRect(212, 215, 55, 23));
        QCOMPARE(ok->text(), QStringLiteral("OK"));
        QCOMPARE(ok->font().pointSize(), 14);
        // One family throughout: the designed ones where both are installed, else the interface font's.
        const QFontDatabase fonts;
        const bool designed = fonts.hasFamily("Times New Roman") && fonts.hasFamily("微软雅黑");
        QCOMPARE(ok->font().family(), designed ? QStringLiteral("Times New Roman") : QApplication::font().family());
        for (const char *name : {"lb_version", "lb_copyright", "lb_company", "lb_softname"})
            QCOMPARE(QFontInfo(label(&dialog, name)->font()).family(), QFontInfo(ok->font()).family());
        QCOMPARE(label(&dialog, "lb_version")->geometry(), QRect(187, 87, 267, 38));
        QCOMPARE(label(&dialog, "lb_version")->text(), QStringLiteral("Version: 1.0.17"));
        QCOMPARE(label(&dialog, "lb_version")->font().pointSize(), 9);
        QCOMPARE(label(&dialog, "lb_copyright")->text(),
                 QStringLiteral("Copyright (C)     2024 Brenmoor"));
        auto *company = label(&dialog, "lb_company");
        QCOMPARE(company->geometry(), QRect(187, 163, 267, 38));
        QCOMPARE(company->text(), QStringLiteral("<a href='https://www.brenmoor.example/' color='#31678F'>"
                                                 "Brenmoor Power Systems</a>"));
        QVERIFY(company->openExternalLinks());
        QCOMPARE(company->font().pointSize(), 13);
        QVERIFY(company->font().bold());
        QVERIFY(company->font().kerning());
        QCOMPARE(label(&dialog, "lb_logo")->geometry(), QRect(60, 105, 73, 88));
        // The square logo stays square inside the taller label, not stretched into an oval.
        const QPixmap logo = label(&dialog, "lb_logo")->pixmap(Qt::ReturnByValue);
        QVERIFY(!logo.isNull());
        QCOMPARE(logo.size() / logo.devicePixelRatio(), QSize(73, 73));
        QVERIFY(!label(&dialog, "lb_logo")->hasScaledContents());
        QCOMPARE(label(&dialog, "lb_softname")->geometry(), QRect(287, 30, 200, 38));
        QVERIFY(label(&dialog, "lb_softname")->text().isEmpty());
        QCOMPARE(label(&dialog, "lb_softname")->font().pointSize(), 24);
        QCOMPARE(label(&dialog, "lb_softname")->font().weight(), 65);

        // OK and the window's close button both end the modal run.
        for (bool useOk : {true, false}) {
            vtest::ModalDriver<AboutDialog> driver([useOk](AboutDialog *d) {
                if (useOk)
                    vtest::click(d, "pbn_ok");
                else
                    d->close();
            });
            const int result = dialog.exec();
            QVERIFY(driver.driven);
            QCOMPARE(result, int(useOk ? QDialog::Accepted : QDialog::Rejected));
        }
    }

    void aboutEmptyTexts()
    {
        AboutDialog dialog(nullptr);
        QCOMPARE(label(&dialog, "lb_version")->text(), QStringLiteral("Version: "));
        QCOMPARE(label(&dialog, "lb_copyright")->text(), QStringLiteral("Copyright (C)     "));
        QCOMPARE(label(&dialog, "lb_company")->text(), QStringLiteral("<a href='' color='#31678F'></a>"));
    }

    void aboutBanner_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("banner");
        QTest::newRow("English") << 0 << ":/resfile/about_banner_en.png";
        QTest::newRow("simplified Chinese") << 1 << ":/resfile/about_banner_cn.png";
        QTest::newRow("traditional Chinese shows the English banner") << 2 << ":/resfile/about_banner_en.png";
    }
    void aboutBanner()
    {
        QFETCH(int, language);
        QFETCH(QString, banner);
        Globa::language = language;
        AboutDialog dialog(nullptr);
        QCOMPARE(dialog.styleSheet(),
                 QStringLiteral("QDialog{background-image: url(%1);background-repeat:no-repeat;}"
                                "QLabel{background-image: url(); background-color:transparent;color:black;} "
                                "QLabel#lb_company{color:#31678F;}QLabel#lb_softname{color:white;}")
                     .arg(banner));
        const QImage picture(banner); // registered by the box itself
        QCOMPARE(picture.size(), QSize(496, 268));
        // The banner is what the box shows behind its labels.
        const QImage shown = dialog.grab().toImage();
        QCOMPARE(shown.pixel(10, 10), picture.pixel(10, 10));
        QCOMPARE(shown.pixel(480, 260), picture.pixel(480, 260));
    }

    // Every window in the list, filled as an operator meets it, at the size of its form where that is
    // fixed; none of its texts cut.
    void screenshots_data()
    {
        QTest::addColumn<QString>("name");
        for (const Window &w : windows())
            QTest::newRow(w.name) << QString::fromLatin1(w.name);
    }
    void screenshots()
    {
        QFETCH(QString, name);
        const Window *window = nullptr;
        for (const Window &w : windows())
            if (name == QLatin1String(w.name))
                window = &w;
        QVERIFY(window);
        utk::insertUsm({"monitor", "HMAC-SHA", utk::b64("authpass"), "AES128", utk::b64("privpass")});
        Globa::snmpSettings.usmUser = QStringLiteral("monitor");
        Globa::snmpSettings.authLevel = 2;
        Globa::protocolMap = {{QStringLiteral("0108"), QStringLiteral("UPS-MIB (RFC 1628) over SNMP")}};

        std::unique_ptr<QWidget> widget(window->build());
        widget->show();
        QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
        // Texts set on show (a timer's first tick) lay their widgets out again.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
        }
        const QPixmap shot = widget->grab();
        if (window->size.isValid()) {
            QCOMPARE(shot.size(), window->size);
            QCOMPARE(widget->size(), window->size);
        }
        vtest::keepShot(widget.get(), name + m_shotSuffix);
        // Every text shows whole with the fonts of this machine and the language of its locale.
        const QStringList cut = vtest::cutTexts(widget.get());
        widget.reset();
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    }

    // The recipient dialogs take the room their event names need also when a style sheet makes the font
    // larger after they are built: no name clipped by the window.
    void recipientDialogsFollowTheirFont_data()
    {
        QTest::addColumn<bool>("sms");
        QTest::newRow("SMS receiver") << true;
        QTest::newRow("mail receiver") << false;
    }
    void recipientDialogsFollowTheirFont()
    {
        QFETCH(bool, sms);
        std::unique_ptr<QDialog> dialog(sms ? static_cast<QDialog *>(new SMSReceiverDialog(nullptr))
                                            : static_cast<QDialog *>(new ReceiverDlg(nullptr)));
        const QSize built = dialog->size();
        dialog->setStyleSheet(QStringLiteral("QWidget { font-size: 11pt; }"));
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QStringList cut = vtest::cutTexts(dialog.get());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
        QVERIFY(dialog->width() > built.width());
    }

    // The text-fit check sees a text that its own widget holds but a widget around it clips, and passes
    // one inside a scroll area, which can be scrolled to.
    void textCutByAncestor_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("hostWidth");
        QTest::addColumn<bool>("scrolled");
        QTest::addColumn<bool>("cut");
        QTest::newRow("room everywhere") << 300 << 300 << false << false;
        QTest::newRow("clipped by its parent") << 300 << 90 << false << true;
        QTest::newRow("clipped by the window") << 90 << 300 << false << true;
        QTest::newRow("in a scroll area") << 90 << 300 << true << false;
    }
    void textCutByAncestor()
    {
        QFETCH(int, windowWidth);
        QFETCH(int, hostWidth);
        QFETCH(bool, scrolled);
        QFETCH(bool, cut);
        QWidget window;
        window.setFixedSize(windowWidth, 80);
        auto *host = new QWidget;
        host->setFixedSize(hostWidth, 60);
        auto *box = new QCheckBox(QStringLiteral("Module 1 communication lost"), host);
        box->setGeometry(QRect(QPoint(10, 10), box->sizeHint()));
        if (scrolled) {
            auto *area = new QScrollArea(&window);
            area->setGeometry(window.rect());
            area->setWidget(host);
        } else {
            host->setParent(&window);
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QStringList found = vtest::cutTexts(&window);
        QVERIFY2(found.isEmpty() != cut, qPrintable(found.join(QStringLiteral("; "))));
    }

    void cleanup()
    {
        // The main window's workers go before the state they read.
        mainWindowState.reset();
        Globa::clearDevs();
        Globa::clearAreas();
    }
};

VARDELLO_TEST_MAIN(TestDialogViews)
#include "tst_dialogviews.moc"
