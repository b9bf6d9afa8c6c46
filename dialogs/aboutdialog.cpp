/*
 * Builds a fixed-size about box from code, with widgets at absolute positions over a banner that
 * the style sheet paints. The texts are read from the resource template by language and reach the
 * constructor through Globa::aboutTexts, so that has to be filled before a box is created. Object
 * names tie the parts together: the style sheet's ID selectors and the automatic slot connection
 * both find widgets by them.
 */
#include "dialogs/aboutdialog.h"

#include "dialogs/textfit.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSettings>

// The about template and banners live in a resource of their own inside the static library; registering
// it here pulls it into every program that shows the box (registering twice is harmless).
static void initAboutResources()
{
    // Q_INIT_RESOURCE does not work inside a namespace, so this function stays outside the
    // anonymous one below.
    Q_INIT_RESOURCE(about);
}

namespace {

QLabel *makeLabel(QWidget *parent, const char *name, const QRect &geometry, const QFont &font)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    label->setFont(font);
    return label;
}

const QString kTextFamily = QStringLiteral("Times New Roman");
const QString kCompanyFamily = QStringLiteral("微软雅黑");

// The box is drawn for two families. Where this machine lacks either, every text takes the interface
// font's family: a substituted serif beside the sans of the company line looks broken.
QString familyFor(const QString &designed)
{
    // Looked up once, at the first call, and kept for the run; fonts installed later are not
    // noticed. QFontDatabase needs the application object, so no font may be asked for before that
    // exists.
    static const bool bothInstalled = QFontDatabase().hasFamily(kTextFamily) && QFontDatabase().hasFamily(kCompanyFamily);
    return bothInstalled ? designed : QApplication::font().family();
}

QFont timesFont(int pointSize)
{
    return QFont(familyFor(kTextFamily), pointSize);
}

} // namespace

AboutDialog::AboutDialog(QWidget *parent) : QDialog(parent)
{
    initAboutResources();
    setWindowFlags(Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setObjectName(QStringLiteral("AboutDialog"));
    resize(496, 268);
    // Holds the size also where the window hint has no effect; the coordinates below fit just this
    // size.
    setFixedSize(496, 268);
    setWindowTitle(tr("About"));

    const AboutTexts &texts = Globa::aboutTexts;

    pbn_ok = new QPushButton(this);
    pbn_ok->setObjectName(QStringLiteral("pbn_ok"));
    pbn_ok->setGeometry(212, 215, 55, 23);
    pbn_ok->setFont(timesFont(14));
    pbn_ok->setText(tr("OK"));
    widenButtonForText(pbn_ok);

    lb_version = makeLabel(this, "lb_version", QRect(187, 87, 267, 38), timesFont(9));
    lb_version->setText(tr("Version: ") + texts.version);

    lb_copyright = makeLabel(this, "lb_copyright", QRect(187, 125, 267, 38), timesFont(9));
    lb_copyright->setText(QStringLiteral("Copyright (C)     %1").arg(texts.copyright));

    QFont companyFont(familyFor(kCompanyFamily), 13);
    companyFont.setBold(true);
    companyFont.setKerning(true);
    lb_company = makeLabel(this, "lb_company", QRect(187, 163, 267, 38), companyFont);
    lb_company->setTextFormat(Qt::RichText);
    lb_company->setOpenExternalLinks(true);
    // Both places are filled by one arg() call, so a percent sequence inside the URL is not taken
    // for a place marker.
    lb_company->setText(QStringLiteral("<a href='%1' color='#31678F'>%2</a>").arg(texts.url, texts.company));

    lb_logo = makeLabel(this, "lb_logo", QRect(60, 105, 73, 88), font());
    // The label is taller than wide; the logo keeps its own shape, centred in it.
    lb_logo->setAlignment(Qt::AlignCenter);
    // The logo is scaled in device pixels and then marked with the ratio. At ratio 2 the 73x88
    // label gives a 146x176 pixel box, and the result is still drawn within 73x88, but sharp.
    const qreal ratio = devicePixelRatioF();
    QPixmap logo = QPixmap(QStringLiteral(":/resfile/program_logo.png"))
                       .scaled(lb_logo->size() * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    logo.setDevicePixelRatio(ratio);
    lb_logo->setPixmap(logo);

    QFont softnameFont = timesFont(24);
    softnameFont.setWeight(65);
    lb_softname = makeLabel(this, "lb_softname", QRect(287, 30, 200, 38), softnameFont);

    setStyleSheet(styleSheetFor(Globa::language));
    // Connects on_pbn_ok_clicked() through the object name "pbn_ok", so it must follow the naming
    // of the button; renaming either one alone leaves OK without effect.
    QMetaObject::connectSlotsByName(this);
}

QString AboutDialog::styleSheetFor(int language)
{
    // Language 1 gets the Chinese banner, all other values the English one. The QDialog rule stays
    // open here and is closed by the next piece.
    QString sheet = language == 1 ? QStringLiteral("QDialog{background-image: url(:/resfile/about_banner_cn.png);")
                                  : QStringLiteral("QDialog{background-image: url(:/resfile/about_banner_en.png);");
    sheet += QStringLiteral("background-repeat:no-repeat;}");
    sheet += QStringLiteral("QLabel{background-image: url(); background-color:transparent;color:black;} ");
    // An ID selector outranks the plain QLabel rule, so these two colours win over its black.
    sheet += QStringLiteral("QLabel#lb_company{color:#31678F;}");
    sheet += QStringLiteral("QLabel#lb_softname{color:white;}");
    return sheet;
}

AboutTexts AboutDialog::readAboutTexts(int language)
{
    // This static method can run before any box exists, so it registers the resource itself;
    // otherwise the template might not be found.
    initAboutResources();
    QString group;
    if (language == 0)
        group = QStringLiteral("EN");
    else if (language == 1)
        group = QStringLiteral("CN");
    else if (language == 2)
        group = QStringLiteral("TW");
    QSettings ini(QStringLiteral(":/initfile/config.ini"), QSettings::IniFormat);
    // The template holds Chinese texts.
    ini.setIniCodec("UTF-8");
    const auto text = [&ini, &group](const char *key) {
        // For language 1 the key "Company" is looked up as "CN/Company". A missing key gives an
        // empty text, as does an unknown language.
        return group.isEmpty() ? QString() : ini.value(QStringLiteral("%1/%2").arg(group, QLatin1String(key))).toString();
    };
    AboutTexts texts;
    texts.company = text("Company");
    texts.address = text("Address");
    texts.tel = text("Tel");
    texts.version = text("Vol");
    texts.copyright = text("Copyright");
    texts.url = text("Url");
    return texts;
}

void AboutDialog::on_pbn_ok_clicked()
{
    accept();
}
