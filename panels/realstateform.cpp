#include "panels/realstateform.h"

#include "core/records/upssnapshot.h"
#include "core/state/common.h"
#include "core/state/globa.h"
#include "panels/pagetext.h"
#include "ui_realstateform.h"

#include <QRegularExpression>

namespace {
// The flag of the UPS communication, shown over the UPS picture.
constexpr int kCommCode = 20;
} // namespace

realStateForm::realStateForm(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_realStateForm)
{
    ui->setupUi(this);
    for (int code = 1; code <= 24; ++code)
        m_flags[code - 1] = findChild<QLabel *>(QStringLiteral("label_mib%1").arg(code));
    // A label sizes itself by its text's ink, which can be narrower than the advance of its last glyph.
    for (QLabel *caption : findChildren<QLabel *>(QRegularExpression(QStringLiteral("^label_cap"))))
        caption->setMinimumWidth(caption->fontMetrics().horizontalAdvance(caption->text()) + 1);
    // Room for the widest value, so a narrow page does not run caption and value together.
    for (QLabel *value : m_flags)
        value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("N/A")) + 6);
    yesText = pagetext::redSpan(tr("yes"));
    noText = pagetext::greenSpan(tr("no "));
    normalText = pagetext::greenSpan(tr("normal"));
    lostText = pagetext::redSpan(tr("lost"));
    clearData();
}

realStateForm::~realStateForm()
{
    delete ui;
}

void realStateForm::clearData()
{
    for (int code = 1; code <= 24; ++code)
        flagLabel(code)->setText(code == kCommCode ? lostText : NOT_AVAILABLE_TEXT);
}

void realStateForm::refreshData()
{
    const std::optional<UpsSnapshot> reading = pagetext::selectedDevice();
    if (!reading)
        return;
    const UpsSnapshot &s = *reading;
    if (s.upsCommOk != 1) {
        clearData();
        return;
    }
    for (int code = 1; code <= 24; ++code) {
        const bool set = s.alarm[code - 1] == 1;
        if (code == kCommCode)
            flagLabel(code)->setText(set ? lostText : normalText);
        else
            flagLabel(code)->setText(set ? yesText : noText);
    }
}
