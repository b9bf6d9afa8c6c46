/*
 * Shows the texts that describe the selected device and its agent. refreshData picks the texts
 * from a snapshot, and each goes through setValue, which keeps the full text in m_values and has
 * fitValue show as much as the label's width allows. On a resize, eventFilter fits the kept text
 * again, so a text set directly on one of these labels would be overwritten.
 */
#include "panels/devinfoform.h"

#include "core/records/upssnapshot.h"
#include "core/state/common.h"
#include "core/state/globa.h"
#include "panels/pagetext.h"
#include "ui_devinfoform.h"

#include <QEvent>
#include <QPixmap>

namespace {
// Longer texts are cut before they are measured: nobody reads past this, and eliding stays cheap.
constexpr int kMaxShown = 1024;
} // namespace

devInfoForm::devInfoForm(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_devInfoForm)
{
    ui->setupUi(this);
    initImages();
    // Needs the labels from setupUi. It also gives each value label its first entry in m_values,
    // and with it the event filter.
    clearData();
}

devInfoForm::~devInfoForm()
{
    delete ui;
}

void devInfoForm::initImages()
{
    itemImage.load(QStringLiteral(":/deviceShow/image/proinfo_item.png"));
    for (QLabel *node : {ui->lb_img_node_1, ui->lb_img_node_2, ui->lb_img_node_3, ui->lb_img_node_4, ui->lb_img_node_5,
                         ui->lb_img_node_6, ui->lb_img_node_7, ui->lb_img_node_8, ui->lb_img_node_9})
        node->setPixmap(QPixmap::fromImage(itemImage));
    agentImage.load(QStringLiteral(":/deviceShow/image/proinfo_agent.png"));
    ui->lb_img_agent->setPixmap(QPixmap::fromImage(agentImage));
    upsImage.load(QStringLiteral(":/deviceShow/image/proinfo_ups.png"));
    ui->lb_ups->setPixmap(QPixmap::fromImage(upsImage));
    ui->lb_ups_1->setPixmap(QPixmap::fromImage(upsImage));
}

void devInfoForm::clearData()
{
    for (QLabel *label :
         {ui->label_sysname, ui->label_agentsoftver, ui->label_loca, ui->label_administrator, ui->label_model,
          ui->label_manufacture, ui->label_upssoftver, ui->label_rvol, ui->label_frequency})
        setValue(label, NOT_AVAILABLE_TEXT);
}

void devInfoForm::refreshData()
{
    // Without a reading the labels keep their last texts; only a device known to be offline clears
    // them.
    const std::optional<UpsSnapshot> reading = pagetext::selectedDevice();
    if (!reading)
        return;
    const UpsSnapshot &s = *reading;
    if (s.online != 1) {
        clearData();
        return;
    }
    setValue(ui->label_agentsoftver, s.upsInfo[3]);
    setValue(ui->label_loca, s.loca);
    setValue(ui->label_sysname, s.agentInfo);
    setValue(ui->label_administrator, s.admin);
    // The agent can be online while its UPS does not answer. The four texts above then stay, and
    // the five UPS values become unavailable.
    if (s.upsCommOk == 1) {
        setValue(ui->label_frequency, pagetext::f1(s.infoFrequency) + QStringLiteral(" Hz"));
        setValue(ui->label_manufacture, s.upsInfo[1]);
        setValue(ui->label_model, s.upsInfo[0]);
        setValue(ui->label_rvol, pagetext::g6(s.infoVoltage) + QStringLiteral(" V"));
        setValue(ui->label_upssoftver, s.upsInfo[2]);
    } else {
        for (QLabel *label :
             {ui->label_frequency, ui->label_manufacture, ui->label_model, ui->label_rvol, ui->label_upssoftver})
            setValue(label, NOT_AVAILABLE_TEXT);
    }
}

void devInfoForm::setValue(QLabel *label, const QString &text)
{
    // An entry in the map means the filter is already installed, so it is installed once per
    // label. An unchanged text returns early and costs no new measuring on a refresh.
    const auto kept = m_values.find(label);
    if (kept == m_values.end())
        label->installEventFilter(this);
    else if (kept.value() == text)
        return;
    // Stored before fitting, because fitValue reads the text from the map.
    m_values.insert(label, text);
    fitValue(label);
}

void devInfoForm::fitValue(QLabel *label)
{
    // Works on a cut copy: of 3000 characters 1024 go on, while m_values keeps them all.
    QString text = m_values.value(label).left(kMaxShown);
    // One line per value: line breaks of an agent text show as blanks.
    for (QChar &c : text)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    const QString shown = label->fontMetrics().elidedText(text, Qt::ElideRight, qMax(label->width(), 1));
    label->setText(shown);
    // The tool tip appears only when the label had to shorten the text. Escaping turns "<" into
    // "&lt;", so markup in an agent text is not rendered as such.
    label->setToolTip(shown == text ? QString() : text.toHtmlEscaped());
}

bool devInfoForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        // The cast relies on setValue installing this filter on QLabel objects only.
        auto *label = static_cast<QLabel *>(watched);
        if (m_values.contains(label))
            fitValue(label);
    }
    // The event is passed on, so the label still handles its own resize.
    return QWidget::eventFilter(watched, event);
}
