// The finder's about box over its own template, in each interface language, and the unused log window.

#include "boxtest.h"
#include "finder/dialogs/aboutdialog.h"
#include "finder/dialogs/optlog.h"
#include "finder/dialogs/uilanguage.h"
#include "finder/ftp/myminiftpthread.h"
#include "testsupport.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTranslator>
#include <QtTest>

// Builds the about box once per interface language and compares its labels, banner and fonts with
// fixed expected texts, then feeds the template reader small files of its own. The interface
// language is a setting shared by the whole process: a test sets it before constructing the
// dialog, and cleanup() puts it back. The punctuation test runs the same translated texts through
// the dialog, the FTP thread object and the status bar helper, so that one table row covers all
// three. The last test only clicks through a plain form.
class TestAboutDialog : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each data row as well. The ":/image/" and ":/initfile/" paths used below resolve
    // only once this resource is registered.
    void init() { Q_INIT_RESOURCE(quillby); }
    // Also runs after a row whose comparison failed and returned early, so its language cannot
    // leak into the next row.
    void cleanup() { setUiLanguage(QString()); }
    void languages_data();
    void languages();
    void fullWidthPunctuationCarriesItsSpace_data();
    void fullWidthPunctuationCarriesItsSpace();
    void positionalReading();
    void missingTemplateLeavesTextsEmpty();
    void oneFamilyForEveryText();
    void optLogIsOnlyAForm();
};

void TestAboutDialog::languages_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("banner");
    // The company name and the banner are chosen separately: zh_tw has a name of its own but
    // shares the English banner, and de_de, which has no texts of its own, gets both from English.
    QTest::newRow("zh_cn") << "zh_cn" << QStringLiteral("布伦摩尔电源系统有限公司") << "about_banner_cn.png";
    QTest::newRow("zh_tw") << "zh_tw" << QStringLiteral("布倫摩爾電源系統有限公司") << "about_banner_en.png";
    QTest::newRow("en_us") << "en_us" << QStringLiteral("Brenmoor Power Systems") << "about_banner_en.png";
    QTest::newRow("de_de") << "de_de" << QStringLiteral("Brenmoor Power Systems") << "about_banner_en.png";
}

void TestAboutDialog::languages()
{
    QFETCH(QString, language);
    QFETCH(QString, company);
    QFETCH(QString, banner);
    setUiLanguage(language);
    AboutDialog dlg;
    dlg.show();
    // The value keeps the blank written after "=".
    QCOMPARE(vtest::child<QLabel>(&dlg, "lb_version")->text(), QStringLiteral("Version:  1.0.17"));
    // The blanks after the opening quote and before the name both come from the template values,
    // which keep what follows "=".
    QCOMPARE(vtest::child<QLabel>(&dlg, "lb_company")->text(),
             QStringLiteral("<a href=' https://www.brenmoor.example/' color='#31678F'> %1</a>").arg(company));
    QCOMPARE(vtest::child<QLabel>(&dlg, "lb_softname")->text(), QStringLiteral("Quillby"));
    QVERIFY(!vtest::child<QLabel>(&dlg, "lb_logo")->pixmap(Qt::ReturnByValue).isNull());
    QVERIFY(dlg.styleSheet().startsWith(QStringLiteral("QDialog{background-image: url(:/image/") + banner));
    // The style sheet check compares text only, so the image it names is looked up here too.
    QVERIFY(QFileInfo::exists(QStringLiteral(":/image/") + banner));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("About"));
    QCOMPARE(vtest::cutTexts(&dlg), QStringList());
    // Pictures are saved only when the variable names a folder, one per row, such as
    // about_zh_cn.png.
    if (!qEnvironmentVariableIsEmpty("QUILLBY_SHOTS"))
        dlg.grab().save(qEnvironmentVariable("QUILLBY_SHOTS") + QStringLiteral("/about_%1.png").arg(language));
}

// Where a Chinese label ends in full-width punctuation, no blank follows it: neither the one the English
// label ends with nor the one the value begins with (the about box's version, the FTP log's connect line,
// the status bar's two sentences). The English texts stay as they are.
void TestAboutDialog::fullWidthPunctuationCarriesItsSpace_data()
{
    QTest::addColumn<QString>("translation");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("connected");
    QTest::addColumn<QString>("adapterLost");
    // An empty translation means no translator is loaded, so the source texts appear. The two
    // blanks in the version are the label's last and the value's first, and the line break stays.
    QTest::newRow("en_us") << QString() << "en_us" << QStringLiteral("Version:  1.0.17")
                           << QStringLiteral("Client connect at 10.213.60.2 : 48056")
                           << QStringLiteral(
                                  "PCI Network card information lost.\nPlease check up your network setting.");
    QTest::newRow("zh_cn") << ":/language/zh_cn.qm"
                           << "zh_cn" << QStringLiteral("版本：1.0.17")
                           << QStringLiteral("客户端已连接：10.213.60.2 : 48056")
                           << QStringLiteral("PCI 网卡信息丢失。请检查网络设置。");
    QTest::newRow("zh_tw") << ":/language/zh_tw.qm"
                           << "zh_tw" << QStringLiteral("版本：1.0.17")
                           << QStringLiteral("用戶端已連線：10.213.60.2 : 48056")
                           << QStringLiteral("PCI 網路卡資訊遺失。請檢查網路設定。");
}

void TestAboutDialog::fullWidthPunctuationCarriesItsSpace()
{
    QFETCH(QString, translation);
    QFETCH(QString, language);
    QFETCH(QString, version);
    QFETCH(QString, connected);
    QFETCH(QString, adapterLost);
    // init() registers only the other resource; the .qm files are in this one.
    Q_INIT_RESOURCE(quillby_lang);
    QTranslator translator;
    if (!translation.isEmpty()) {
        QVERIFY(translator.load(translation));
        // Must come before the dialog and the two messages below are made, since they pick up
        // their texts as they are built.
        QCoreApplication::installTranslator(&translator);
    }
    setUiLanguage(language);
    AboutDialog dlg;
    MyMiniFtpThread ftp;
    QSignalSpy said(&ftp, &MyMiniFtpThread::response);
    // Called directly, with no thread started, so the signal is already in the spy when the call
    // returns.
    ftp.ClientConn(QStringLiteral("10.213.60.2"), 48056, 0);
    const QString lost = statusBarText(QCoreApplication::translate(
        "MainWindow", "PCI Network card information lost.\nPlease check up your network setting."));
    // Removed ahead of the comparisons, because a failing one leaves the function at once.
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(vtest::child<QLabel>(&dlg, "lb_version")->text(), version);
    QCOMPARE(said.size(), 1);
    QCOMPARE(said.at(0).at(0).toString(), connected);
    QCOMPARE(lost, adapterLost);
    // The joins themselves: only a full-width mark drops the blanks on either side of the join.
    QCOMPARE(labelled(QStringLiteral("Error Code : "), QStringLiteral("5")), QStringLiteral("Error Code : 5"));
    QCOMPARE(labelled(QStringLiteral("错误代码： "), QStringLiteral(" 5")), QStringLiteral("错误代码：5"));
    // The label ends in an ordinary character, not a mark, so the value's blank stays.
    QCOMPARE(labelled(QStringLiteral("版本"), QStringLiteral(" 5")), QStringLiteral("版本 5"));
    // The first break follows a full stop and goes; the second follows an ordinary character and
    // stays.
    QCOMPARE(statusBarText(QStringLiteral("找不到。\n请检查\n网络")), QStringLiteral("找不到。请检查\n网络"));
}

// Entries are taken by position after the section line, whatever their keys say.
void TestAboutDialog::positionalReading()
{
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("config.ini")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The three leading bytes are a UTF-8 byte order mark, which must not hide the first section.
    // The [EN] lines hold the odd cases: no "=", a second "=" and no blank after "=".
    f.write("\xEF\xBB\xBF[CN]\nA = cn1\nB = cn2\nC = cn3\nD = cn4\nE = cn5\nF = cn6\n\n"
            "[EN]\nCompany = e1\nAddress\nTel = e=3\nVol =e4\nCopyright = e5\nUrl = e6\n");
    // Flushes the text to disk before the reader opens the file by name.
    f.close();
    QCOMPARE(AboutDialog::readTemplate(f.fileName(), QStringLiteral("zh_cn")),
             (QStringList{" cn1", " cn2", " cn3", " cn4", " cn5", " cn6"}));
    // en_gb falls to [EN]. A line without "=" is taken whole, and "Tel = e=3" is cut at its first
    // "=" only, giving " e=3".
    QCOMPARE(AboutDialog::readTemplate(f.fileName(), QStringLiteral("en_gb")),
             (QStringList{" e1", "Address", " e=3", "e4", " e5", " e6"}));
    // No "[TW]" section: nothing is found.
    QCOMPARE(AboutDialog::readTemplate(f.fileName(), QStringLiteral("zh_tw")),
             QStringList({QString(), QString(), QString(), QString(), QString(), QString()}));
}

// An unreadable file gives six empty strings, just as a missing section does, so the list length
// holds either way. The shipped template is then held to the form the labels rely on: a leading
// blank and no quotation marks.
void TestAboutDialog::missingTemplateLeavesTextsEmpty()
{
    QCOMPARE(AboutDialog::readTemplate(QStringLiteral("/nonexistent/config.ini"), QStringLiteral("en_us")),
             QStringList({QString(), QString(), QString(), QString(), QString(), QString()}));
    const QStringList shipped
        = AboutDialog::readTemplate(QStringLiteral(":/initfile/config.ini"), QStringLiteral("zh_tw"));
    QCOMPARE(shipped.size(), 6);
    for (const QString &text : shipped)
        QVERIFY2(text.startsWith(QLatin1Char(' ')) && !text.contains(QLatin1Char('"')), qPrintable(text));
}

// The designed families are not installed here: every text takes one family.
void TestAboutDialog::oneFamilyForEveryText()
{
    for (const QString &language : {QStringLiteral("zh_cn"), QStringLiteral("en_us")}) {
        setUiLanguage(language);
        AboutDialog dlg;
        // A set keeps one entry per distinct name, so size 1 means the labels and the button
        // agree. QFont::family() gives the family asked for, not the one the system substitutes.
        QSet<QString> families;
        for (QLabel *label : dlg.findChildren<QLabel *>())
            families << label->font().family();
        families << vtest::child<QWidget>(&dlg, "pbn_ok")->font().family();
        QCOMPARE(families.size(), 1);
    }
}

void TestAboutDialog::optLogIsOnlyAForm()
{
    OptLog log;
    QCOMPARE(log.windowTitle(), QStringLiteral("Dialog"));
    vtest::child<QTextBrowser>(&log, "logBrowser");
    auto *buttons = vtest::child<QDialogButtonBox>(&log, "buttonBox");
    // show() returns at once where exec() would block before the click.
    log.show();
    buttons->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(log.result(), int(QDialog::Accepted));
    log.show();
    // Cancel comes second on purpose: Rejected is 0, which is also the result of a dialog not yet
    // answered, so the check means something only after OK has left Accepted.
    buttons->button(QDialogButtonBox::Cancel)->click();
    QCOMPARE(log.result(), int(QDialog::Rejected));
}

VARDELLO_TEST_MAIN(TestAboutDialog)
#include "tst_finderabout.moc"
