/*
 * Fills the about box from a text template and dresses it for the interface language. The
 * constructor calls readINIFile first, which has readTemplate pick the section for the language
 * and copies its six lines into the members; the labels are then set from those members. Fonts go
 * through fontOf, which swaps the family when the designed ones are not installed, and the banner
 * and label colours come from styleSheetFor.
 */
#include "finder/dialogs/aboutdialog.h"

#include "finder/dialogs/uilanguage.h"
#include "ui_aboutdialog.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QPixmap>
#include <QTextStream>

namespace {

const QString kTextFamily = QStringLiteral("Times New Roman");
const QString kCompanyFamily = QStringLiteral("微软雅黑");

// The box is drawn for two families. Where this machine lacks either, every text takes the interface
// font's family: a substituted serif beside a sans company line looks broken.
QString familyFor(const QString &designed)
{
    const QFontDatabase fonts;
    const bool bothInstalled = fonts.hasFamily(kTextFamily) && fonts.hasFamily(kCompanyFamily);
    return bothInstalled ? designed : QApplication::font().family();
}

QFont fontOf(const QString &designed, int pointSize, bool bold = false)
{
    QFont font(familyFor(designed), pointSize);
    font.setBold(bold);
    return font;
}

} // namespace

AboutDialog::AboutDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::AboutDialog)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // Has to follow setupUi, which gives the dialog the size that is frozen here.
    setFixedSize(size());
    readINIFile();

    const QString language = uiLanguage();
    setWindowTitle(tr("About"));
    ui->pbn_ok->setText(tr("OK"));
    ui->pbn_ok->setFont(fontOf(kTextFamily, 12));
    ui->lb_version->setText(labelled(tr("Version: "), m_version));
    ui->lb_version->setFont(fontOf(kTextFamily, 10));
    ui->lb_copyright->setText(m_copyright);
    ui->lb_copyright->setFont(fontOf(kTextFamily, 10));
    ui->lb_company->setTextFormat(Qt::RichText);
    ui->lb_company->setOpenExternalLinks(true);
    // The two-argument arg() fills both places in one pass, so a "%2F" inside the link address
    // stays as it is; chained calls would take its "%2" for the company's place.
    ui->lb_company->setText(QStringLiteral("<a href='%1' color='#31678F'>%2</a>").arg(m_url, m_company));
    // Only "en_us" sets the company line in the serif family; any other language takes the company
    // family.
    ui->lb_company->setFont(fontOf(language == QLatin1String("en_us") ? kTextFamily : kCompanyFamily, 12, true));
    ui->lb_softname->setText(QStringLiteral("Quillby"));
    ui->lb_softname->setFont(fontOf(kTextFamily, 24, true));
    ui->lb_logo->setAlignment(Qt::AlignCenter);
    ui->lb_logo->setPixmap(QPixmap(QStringLiteral(":/image/icon.png")));

    setStyleSheet(styleSheetFor(language));
}

AboutDialog::~AboutDialog()
{
    delete ui;
}

QString AboutDialog::styleSheetFor(const QString &language)
{
    // Only "zh_cn" gets the _cn banner; "zh_tw" shares the _en one with the rest. The QDialog rule
    // opened here is closed by the next piece.
    QString sheet = language == QLatin1String("zh_cn")
        ? QStringLiteral("QDialog{background-image: url(:/image/about_banner_cn.png);")
        : QStringLiteral("QDialog{background-image: url(:/image/about_banner_en.png);");
    sheet += QStringLiteral("background-repeat:no-repeat;} ");
    sheet += QStringLiteral("QLabel{background-image: url(); background-color:transparent;color:black;} ");
    // A selector with an object name outranks the plain QLabel rule, so these two labels keep
    // their own colours instead of black.
    sheet += QStringLiteral("QLabel#lb_company{color:#31678F;}");
    sheet += QStringLiteral("QLabel#lb_softname{   color:white;}");
    return sheet;
}

QStringList AboutDialog::readTemplate(const QString &path, const QString &language)
{
    // Six empty entries from the start keep readINIFile's at(0) to at(5) in range on every return
    // path.
    QStringList texts;
    for (int i = 0; i < 6; ++i)
        texts << QString();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return texts;
    // Each line is one entry: the text after its first "=", else the whole line (section headers and
    // empty lines stay themselves). The byte-order mark is taken by the stream.
    QTextStream in(&file);
    in.setCodec("UTF-8");
    QStringList entries;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const int eq = line.indexOf(QLatin1Char('='));
        // Cuts at the first "=" only: "a=b=c" becomes "b=c".
        entries << (eq < 0 ? line : line.mid(eq + 1));
    }
    QString section = QStringLiteral("[EN]");
    if (language == QLatin1String("zh_cn"))
        section = QStringLiteral("[CN]");
    else if (language == QLatin1String("zh_tw"))
        section = QStringLiteral("[TW]");
    const int at = entries.indexOf(section);
    if (at < 0)
        return texts;
    // Entries count by position, whatever their keys, and the loop does not stop at the next
    // header, so a section needs its six lines in order with no blank line between. Near the end
    // of the file the rest stays empty: with the header at 8 of 12 entries, only texts 0 to 2 are
    // filled.
    for (int i = 0; i < 6 && at + 1 + i < entries.size(); ++i)
        texts[i] = entries.at(at + 1 + i);
    return texts;
}

void AboutDialog::readINIFile()
{
    // Refreshes the members only; the labels take their texts once, in the constructor.
    const QStringList texts = readTemplate(QStringLiteral(":/initfile/config.ini"), uiLanguage());
    m_company = texts.at(0);
    m_address = texts.at(1);
    m_tel = texts.at(2);
    m_version = texts.at(3);
    m_copyright = texts.at(4);
    m_url = texts.at(5);
}

void AboutDialog::on_pbn_ok_clicked()
{
    accept();
}
