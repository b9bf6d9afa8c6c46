#pragma once
// A found card's new IP settings (static or DHCP) and the entry to its factory reset. The dialog checks
// the input and hands it on by signals; it builds no frames and touches no database.

#include <QByteArray>
#include <QDialog>
#include <QString>

class authDialog;
class QCloseEvent;

namespace Ui {
class IPSetDlg;
}

class IPSetDlg : public QDialog
{
    Q_OBJECT
public:
    explicit IPSetDlg(QWidget *parent = nullptr);
    ~IPSetDlg() override;

    // Fills the fields with the selected card's settings; method "1" static, "2" DHCP, anything else
    // leaves the radio buttons as they are.
    void setIpInfo(const QString &method, const QString &ip, const QString &netmask, const QString &gateway);
    // 1 static, 2 DHCP.
    int ipMethod() const;
    authDialog *authentication() const { return m_auth; }

    // Whole-text checks of the OK button.
    static bool isNetmask(const QString &text);
    static bool isAddress(const QString &text);

signals:
    void goodToSet(QByteArray netmask, QByteArray gateway, QByteArray ip, int method);
    void goodToSave(QString ip, QString netmask, QString gateway);
    void CloseDlg();
    void auth(QString user, QString password);

public slots:
    void on_pbn_cancel_clicked();
    void on_rbn_dhcp_clicked(bool checked);
    void on_rbn_static_clicked(bool checked);
    void on_ipset_pbn_ok_clicked();
    void on_ipset_pbn_ok_2_clicked();
    void doReset(const QString &user, const QString &password);
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void setFieldsEnabled(bool enabled);

    Ui::IPSetDlg *ui;
    authDialog *m_auth;
    QString ipstr;
    QString gatewaystr;
    QString netmaskstr;
};
