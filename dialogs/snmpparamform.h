#pragma once

#include "core/records/snmpsettings.h"

#include <QString>
#include <QWidget>

namespace Ui {
class snmpParamForm;
}

// "Protocol" page of the system settings: SNMP version, common parameters, the v1/v2c community and the
// SNMPv3 user, level and engine. Disabled as a whole for a user below ReadWrite; such a page shows the
// stored settings as they are and stores nothing.
class snmpParamForm : public QWidget
{
    Q_OBJECT
public:
    explicit snmpParamForm(QWidget *parent = nullptr);
    ~snmpParamForm() override;

    // Stores the page into Globa::snmpSettings.
    void saveSnmpParams();
    void selectUsmUser(const QString &name);
    void selectAuthLevel(int index);

public slots:
    void loadUser();

private slots:
    void on_pbn_configus_snmp_clicked();
    void on_cbb_usmuser_snmp_currentIndexChanged(const QString &name);
    void on_cbb_version_snmp_currentIndexChanged(int index);

private:
    void initWidgets();
    void loadSnmpParams();
    void fillAuthLevels();
    // For the read-only page: widens what the widgets can show so that every stored value appears as
    // it is, where the editing limits would clamp, cut or replace it.
    void showStoredExactly(const SnmpSettings &stored);

    Ui::snmpParamForm *ui;
    bool readOnly = false;
};
