// The about box, its template and banners, and how every dialog of this set and every device page looks:
// each is grabbed at the size its form gives (written as PNG files when VARDELLO_SCREENSHOT_DIR names a
// folder) with none of its texts cut. VARDELLO_TEST_LOCALE naming a locale ("zh_CN", "zh_TW") runs them
// in the language the program chooses for that system locale.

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
#include "pagetest.h"
#include "panels/pagetext.h"
#include "panels/showform.h"
#include "usertestkit.h"
#include "usmtable.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QPainterPath>
#include <QPushButton>
#include <QTabWidget>
#include <QTextLayout>
#include <QTranslator>
#include <QXmlStreamReader>

#include <functional>

namespace {

QLabel *label(QWidget *d, const char *name)
{
    return vtest::child<QLabel>(d, name);
}

// Every translated text of a translation file, one after the other.
QString translatedTexts(const QString &file)
{
    QFile ts(QStringLiteral(VARDELLO_SOURCE_DIR "/resources/vardello/translations/") + file);
    if (!ts.open(QIODevice::ReadOnly))
        return QString();
    QString texts;
    QXmlStreamReader xml(&ts);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("translation"))
            texts += xml.readElementText(QXmlStreamReader::IncludeChildElements);
    }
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

} // namespace

class TestDialogViews : public QObject
{
    Q_OBJECT

    int m_language = 0;
    QString m_shotSuffix;
    QTranslator m_translator;
    QTranslator m_qtTranslator;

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
        Globa::aboutTexts = AboutTexts();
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

    // Every dialog at the size of its form, filled as an operator would meet it.
    void screenshots_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::newRow("user manager") << "usermanagerdialog" << QSize(400, 300);
        QTest::newRow("add user") << "userinfodialog" << QSize(303, 167);
        QTest::newRow("change password") << "userpwdchangedialog" << QSize(331, 170);
        QTest::newRow("system page") << "systemsetting_system" << QSize(400, 506);
        QTest::newRow("protocol page, V2") << "systemsetting_protocol_v2" << QSize(400, 506);
        QTest::newRow("protocol page, V3") << "systemsetting_protocol_v3" << QSize(400, 506);
        QTest::newRow("protocol page, read-only") << "systemsetting_protocol_readonly" << QSize(400, 506);
        QTest::newRow("SNMPv3 users") << "v3usermanagerdialog" << QSize(380, 246);
        QTest::newRow("about, English") << "aboutdialog_en" << QSize(496, 268);
        QTest::newRow("about, simplified Chinese") << "aboutdialog_cn" << QSize(496, 268);
        QTest::newRow("login") << "logindialog" << QSize();
        QTest::newRow("device, add") << "deviceinfodialog_add" << QSize();
        QTest::newRow("device, change") << "deviceinfodialog_change" << QSize();
        QTest::newRow("confirm delete") << "myconfirmbox" << QSize();
        QTest::newRow("input") << "myinputdialog" << QSize();
        QTest::newRow("search") << "netfinder" << QSize();
    }
    void screenshots()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        utk::insertUsm({"monitor", "HMAC-SHA", utk::b64("authpass"), "AES128", utk::b64("privpass")});
        Globa::snmpSettings.usmUser = QStringLiteral("monitor");
        Globa::snmpSettings.authLevel = 2;

        std::unique_ptr<QWidget> dialog;
        if (name == "usermanagerdialog") {
            for (const char *user : {"night_shift", "viewer"}) {
                UserInfoDialog add(nullptr);
                vtest::setText(&add, "le_account", QString::fromLatin1(user));
                vtest::click(&add, "pbn_ok");
            }
            dialog = std::make_unique<UserManagerDialog>(nullptr);
        } else if (name == "userinfodialog") {
            dialog = std::make_unique<UserInfoDialog>(nullptr);
        } else if (name == "userpwdchangedialog") {
            dialog = std::make_unique<UserPwdChangeDialog>(nullptr);
        } else if (name.startsWith("systemsetting")) {
            if (name.endsWith("readonly"))
                Globa::curUserPower = 1;
            if (name.endsWith("v3") || name.endsWith("readonly"))
                Globa::snmpSettings.version = 3;
            auto *settings = new SystemSettingDialog(nullptr);
            settings->findChild<QTabWidget *>()->setCurrentIndex(name.contains("protocol") ? 1 : 0);
            dialog.reset(settings);
        } else if (name == "v3usermanagerdialog") {
            auto *users = new V3UserManagerDialog(nullptr);
            users->showUser(QStringLiteral("monitor"));
            dialog.reset(users);
        } else if (name == "logindialog") {
            dialog = std::make_unique<LoginDialog>(nullptr);
        } else if (name.startsWith("deviceinfodialog")) {
            Globa::protocolMap = {{QStringLiteral("0108"), QStringLiteral("UPS-MIB (RFC 1628) over SNMP")}};
            auto *device = new DeviceInfoDialog(nullptr);
            device->setProtocol(Globa::protocolMap.value(QStringLiteral("0108")), true);
            if (name.endsWith("change")) {
                device->setIp(QStringLiteral("192.168.100.200"), false);
                device->setAddVisible(false);
            }
            dialog.reset(device);
        } else if (name == "myconfirmbox") {
            auto *box = new MyConfirmBox(nullptr);
            box->setTitle(QStringLiteral("Vardello"));
            box->setInfo(QStringLiteral("Are you sure to delete device[192.168.100.200]"));
            box->setCheckBox(1, QStringLiteral("Delete history data"), false);
            box->setCheckBox(2, QStringLiteral("Delete event log"), false);
            dialog.reset(box);
        } else if (name == "myinputdialog") {
            dialog = std::make_unique<MyInputDialog>(nullptr);
        } else if (name == "netfinder") {
            dialog = std::make_unique<NetFinder>(nullptr);
        } else {
            Globa::language = name.endsWith("cn") ? 1 : 0;
            Globa::aboutTexts = AboutDialog::readAboutTexts(Globa::language);
            dialog = std::make_unique<AboutDialog>(nullptr);
        }
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        const QPixmap shot = dialog->grab();
        if (size.isValid()) {
            QCOMPARE(shot.size(), size);
            QCOMPARE(dialog->size(), size);
        }

        vtest::keepShot(dialog.get(), name + m_shotSuffix);
        // Every text shows whole with the fonts of this machine.
        const QStringList cut = vtest::cutTexts(dialog.get());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    }

    // Every page of the device page host, showing a UPS that answers, at the host's usual size.
    void devicePages_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("tab");
        QTest::newRow("real data") << "page_realdata" << 0;
        QTest::newRow("real chart") << "page_realchart" << 1;
        QTest::newRow("real state") << "page_realstate" << 2;
        QTest::newRow("device info") << "page_devinfo" << 3;
        QTest::newRow("environment") << "page_environment" << 4;
        QTest::newRow("control") << "page_control" << 5;
    }
    void devicePages()
    {
        QFETCH(QString, name);
        QFETCH(int, tab);
        vtest::liveUps(6);
        Globa::curDevId = 6;
        ShowForm host;
        host.resize(900, 520);
        vtest::child<QTabWidget>(&host, "tabw_devinfo")->setCurrentIndex(tab);
        QMetaObject::invokeMethod(&host, "TimerOut");
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        vtest::keepShot(&host, name + m_shotSuffix);
        const QStringList cut = vtest::cutTexts(&host);
        Globa::clearDevs();
        Globa::curDevId = -1;
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    }
};

VARDELLO_TEST_MAIN(TestDialogViews)
#include "tst_dialogviews.moc"
