#include "devices/devicelist/deviceinfodialog.h"
#include "devices/devicelist/devicestore.h"
#include "ui_deviceinfodialog.h"

#include "core/state/common.h"
#include "core/state/globa.h"
#include "core/state/inputlimit.h"
#include "msgboxes/msgbox.h"

#include <QDebug>
#include <QRegExpValidator>

namespace {
constexpr int kWidestProtocolBox = 480;

// The MIB code whose description equals the text (first in key order), or empty.
QString codeOf(const QString &description)
{
    const QMap<QString, QString> protocols = Globa::protocolMap;
    for (auto it = protocols.cbegin(); it != protocols.cend(); ++it)
        if (it.value() == description)
            return it.key();
    return QString();
}
} // namespace

DeviceInfoDialog::DeviceInfoDialog(QWidget *parent)
    : QDialog(parent)
    , mibCode(DEFAULT_MIB_CODE)
    , ui(new Ui::DeviceInfoDialog)
{
    ui->setupUi(this);
    setWindowTitle(tr("Device Info"));
    setWindowFlags(Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);

    ui->le_ip->setValidator(new QRegExpValidator(
        QRegExp(QStringLiteral("((2[0-4]\\d|25[0-5]|[01]?\\d\\d?)\\.){3}(2[0-4]\\d|25[0-5]|[01]?\\d\\d?)")), this));
    ui->le_name->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("[^\"']+")), this));

    QStringList descriptions = Globa::protocolMap.values();
    descriptions.sort(Qt::CaseSensitive);
    ui->box_protocol->addItems(descriptions);
    ui->box_protocol->setCurrentText(Globa::protocolMap.value(DEFAULT_MIB_CODE));
    on_box_protocol_currentTextChanged(ui->box_protocol->currentText());
    // The descriptions come from the plug-ins: the box is as wide as the longest one (up to a limit,
    // past which it elides), and the dialog grows beyond its form's width when it must. The fixed-size
    // hint does nothing on X11.
    ui->box_protocol->setMinimumWidth(qMin(ui->box_protocol->sizeHint().width(), kWidestProtocolBox));
    setFixedSize(size().expandedTo(minimumSizeHint()));

    ip.clear();
    name.clear();
    addCount = 1;
}

DeviceInfoDialog::~DeviceInfoDialog()
{
    delete ui;
}

void DeviceInfoDialog::setIp(const QString &text, bool enabled)
{
    ui->le_ip->setText(text);
    ui->le_ip->setEnabled(enabled);
}

void DeviceInfoDialog::setName(const QString &text, bool enabled)
{
    // A stored name may be longer than a typed one may be (an import takes more): the field holds it
    // whole, so OK with the name untouched keeps it as it is.
    ui->le_name->setMaxLength(qMax(ui->le_name->maxLength(), int(text.size())));
    ui->le_name->setText(text);
    ui->le_name->setCursorPosition(0); // the beginning in view
    ui->le_name->setEnabled(enabled);
}

void DeviceInfoDialog::setProtocol(const QString &description, bool enabled)
{
    ui->box_protocol->setCurrentText(description);
    ui->box_protocol->setEnabled(enabled);
}

void DeviceInfoDialog::setBatNum(int count)
{
    ui->sb_batNum->setValue(count);
}

void DeviceInfoDialog::setAddVisible(bool visible)
{
    ui->lb_add->setVisible(visible);
    ui->sb_add->setVisible(visible);
    ui->lb_unit->setVisible(visible);
}

void DeviceInfoDialog::on_box_protocol_currentTextChanged(const QString &text)
{
    const QString code = codeOf(text);
    if (!code.isEmpty())
        mibCode = code;
    const bool batteries = DeviceStore::hasBatteryNumber(mibCode);
    ui->lb_batNum->setVisible(batteries);
    ui->sb_batNum->setVisible(batteries);
}

void DeviceInfoDialog::refuse(const QString &text, QWidget *focus)
{
    msgCritical(this, tr("Device Info"), text, QMessageBox::Ok);
    focus->setFocus(Qt::OtherFocusReason);
}

void DeviceInfoDialog::on_pbn_ok_clicked()
{
    const QString ipText = ui->le_ip->text();
    if (ipText.isEmpty()) {
        refuse(tr("Please input ip!"), ui->le_ip);
        return;
    }
    const QString plainIp = InputLimit::plainAddress(ipText);
    if (plainIp.isEmpty()) {
        refuse(tr("IP pattern is invalid!"), ui->le_ip);
        return;
    }
    const QString nameText = ui->le_name->text();
    // A name that would show other than it reads, or not at all, is refused with its reason: the import
    // would refuse it in an export of this list.
    if (nameText.isEmpty()) {
        refuse(tr("Please input name"), ui->le_name);
        return;
    }
    const Reason fault = InputLimit::nameFault(nameText);
    if (!fault.isEmpty()) {
        refuse(tr("Name not accepted: %1").arg(fault.shown), ui->le_name);
        return;
    }
    if (plainIp != ipText)
        qInfo().noquote() << QStringLiteral("Device Info: address \"%1\" taken as %2").arg(ipText, plainIp);
    ip = plainIp;
    name = nameText;
    addCount = ui->sb_add->isVisibleTo(this) ? ui->sb_add->value() : 1;
    const QString code = codeOf(ui->box_protocol->currentText());
    mibCode = code.isEmpty() ? DEFAULT_MIB_CODE : code;
    batNum = DeviceStore::hasBatteryNumber(mibCode) ? ui->sb_batNum->value() : 1;
    accept();
}

void DeviceInfoDialog::on_pbn_cancel_clicked()
{
    reject();
}
