/*
 * Collects a card's new IP settings, checks them and passes them on as signals. OK with DHCP sends
 * zeroed addresses and method 2; OK with static input goes through the pattern checks and a subnet
 * comparison before goodToSet carries the bytes. The reset button opens the password dialog, whose
 * auth signal reaches doReset and is sent on from here. Cancel, Escape and the finished actions
 * all end in closeEvent, which announces CloseDlg.
 */
#include "finder/dialogs/ipsetdlg.h"

#include "finder/dialogs/authdialog.h"
#include "msgboxes/msgbox.h"
#include "ui_ipsetdlg.h"

#include <QCloseEvent>
#include <QIcon>
#include <QRegularExpression>
#include <QStringList>

namespace {

const QString kNetmaskPattern = QStringLiteral(
    "(254|252|248|240|224|192|128|0)\\.0\\.0\\.0|255\\.(254|252|248|240|224|192|128|0)\\.0\\.0|"
    "255\\.255\\.(254|252|248|240|224|192|128|0)\\.0|255\\.255\\.255\\.(254|252|248|240|224|192|128|0)");
const QString kAddressPattern
    = QStringLiteral("([1-9]|[1-9]\\d|1\\d{2}|2[0-1]\\d|22[0-3])\\.(\\d|\\d{2}|1\\d{2}|2[0-4]\\d|25[0-5])\\."
                     "(\\d|\\d{2}|1\\d{2}|2[0-4]\\d|25[0-5])\\.(\\d|\\d{2}|1\\d{2}|2[0-4]\\d|25[0-5])");

// Each dot-separated part, trimmed and read as an integer, becomes one byte.
QByteArray addressBytes(const QString &text)
{
    QByteArray bytes(4, '\0');
    const QStringList parts = text.split(QLatin1Char('.'));
    // Missing or non-numeric parts give 0, so "10.1" becomes 10, 1, 0, 0. Values above 255 would
    // lose their high bits, which is why the OK handler checks the text first.
    for (int i = 0; i < 4 && i < parts.size(); ++i)
        bytes[i] = char(parts.at(i).trimmed().toInt());
    return bytes;
}

} // namespace

IPSetDlg::IPSetDlg(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::IPSetDlg)
    , m_auth(new authDialog)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(size());
    setWindowIcon(QIcon(QStringLiteral(":/image/setip2.png")));
    connect(m_auth, &authDialog::auth, this, &IPSetDlg::doReset);
}

IPSetDlg::~IPSetDlg()
{
    // Created without a parent, so no widget tree deletes it.
    delete m_auth;
    delete ui;
}

bool IPSetDlg::isNetmask(const QString &text)
{
    // anchoredPattern groups the alternatives before anchoring them; bare anchors would bind only
    // to the first and the last one.
    static const QRegularExpression netmask(QRegularExpression::anchoredPattern(kNetmaskPattern));
    return netmask.match(text).hasMatch();
}

bool IPSetDlg::isAddress(const QString &text)
{
    static const QRegularExpression address(QRegularExpression::anchoredPattern(kAddressPattern));
    return address.match(text).hasMatch();
}

void IPSetDlg::setIpInfo(const QString &method, const QString &ip, const QString &netmask, const QString &gateway)
{
    // The mask allows up to three digits per part and requires none. It does not limit values, so
    // 999 can be typed and is caught only on OK.
    const QString mask = QStringLiteral("000.000.000.000;");
    ui->le_ip->setInputMask(mask);
    ui->le_mask->setInputMask(mask);
    ui->le_gateway->setInputMask(mask);
    ui->le_gateway->setText(gateway);
    ui->le_ip->setText(ip);
    ui->le_mask->setText(netmask);
    const int code = method.toInt();
    if (code == 1) {
        ui->rbn_dhcp->setChecked(false);
        ui->rbn_static->setChecked(true);
        // setChecked does not emit clicked, so the radio button slots do not run and the fields
        // have to be switched here.
        setFieldsEnabled(true);
    } else if (code == 2) {
        ui->rbn_dhcp->setChecked(true);
        ui->rbn_static->setChecked(false);
        setFieldsEnabled(false);
    }
}

int IPSetDlg::ipMethod() const
{
    if (ui->rbn_dhcp->isChecked())
        return 2;
    if (ui->rbn_static->isChecked())
        return 1;
    // With neither button checked the answer is DHCP.
    return 2;
}

void IPSetDlg::setFieldsEnabled(bool enabled)
{
    ui->le_gateway->setEnabled(enabled);
    ui->le_ip->setEnabled(enabled);
    ui->le_mask->setEnabled(enabled);
}

void IPSetDlg::on_pbn_cancel_clicked()
{
    close();
}

void IPSetDlg::on_rbn_dhcp_clicked(bool checked)
{
    setFieldsEnabled(!checked);
}

void IPSetDlg::on_rbn_static_clicked(bool checked)
{
    setFieldsEnabled(checked);
}

void IPSetDlg::on_ipset_pbn_ok_clicked()
{
    ipstr = ui->le_ip->text();
    netmaskstr = ui->le_mask->text();
    gatewaystr = ui->le_gateway->text();
    QByteArray netmask(4, '\0');
    QByteArray gateway(4, '\0');
    QByteArray ip(4, '\0');

    // DHCP skips the checks: whatever the disabled fields hold, three zeroed addresses go out.
    if (ipMethod() != 1) {
        emit goodToSet(netmask, gateway, ip, 2);
        close();
        return;
    }
    if (!isNetmask(netmaskstr) || !isAddress(gatewaystr) || !isAddress(ipstr)) {
        msgInformation(this, tr("Error"), tr("Please enter valid data."));
        return;
    }
    emit goodToSave(ipstr, netmaskstr, gatewaystr);
    netmask = addressBytes(netmaskstr);
    gateway = addressBytes(gatewaystr);
    ip = addressBytes(ipstr);
    bool sameSubnet = true;
    for (int i = 0; i < 4; ++i) {
        if ((gateway[i] & netmask[i]) != (ip[i] & netmask[i]))
            sameSubnet = false;
    }
    if (!sameSubnet
        && msgWarning(this, tr("Attention"),
                      tr("The default gateway is not on the same network segment (subnet) that is defined by the IP "
                         "address and subnet mask. Do you want to save this configuration?"),
                      QMessageBox::Ok | QMessageBox::Cancel)
            != QMessageBox::Ok)
        return;
    emit goodToSet(netmask, gateway, ip, ipMethod());
    close();
}

void IPSetDlg::on_ipset_pbn_ok_2_clicked()
{
    // The result of exec() is not needed: confirmed credentials arrive through the auth signal in
    // doReset.
    m_auth->exec();
}

void IPSetDlg::doReset(const QString &user, const QString &password)
{
    // Emitted before close(), so auth goes out ahead of CloseDlg.
    emit auth(user, password);
    close();
}

void IPSetDlg::reject()
{
    // Escape lands here; going through close() makes it emit CloseDlg like the other ways out.
    close();
}

void IPSetDlg::closeEvent(QCloseEvent *event)
{
    emit CloseDlg();
    event->accept();
    // Ends a running exec() with the window; QDialog's own close handling would call reject() again.
    QDialog::reject();
}
