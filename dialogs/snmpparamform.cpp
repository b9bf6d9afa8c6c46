/*
 * Edits the SNMP settings held in Globa::snmpSettings: the constructor copies them into the
 * widgets and saveSnmpParams() copies them back in memory. Version and security level are stored
 * by combo position, so the order of the entries is part of the data. Choosing a user rebuilds the
 * level list through a slot, which is why a level has to be selected after the user. Users with a
 * power below 2 get a disabled page that shows the stored values unclamped and is never saved.
 */
#include "dialogs/snmpparamform.h"

#include "core/state/globa.h"
#include "dialogs/v3usermanagerdialog.h"

#include "ui_snmpparamform.h"

#include <QDebug>
#include <QIntValidator>
#include <QRegExpValidator>

#include "zqpersist/entities.h"

namespace {

// Ranges of the editing widgets.
constexpr int RETRY_MIN = 1;
constexpr int RETRY_MAX = 10;
constexpr int TIMEOUT_MIN = 1;
constexpr int TIMEOUT_MAX = 10000;
constexpr int COMMUNITY_MAX = 32;

// A port field that is empty or out of range keeps the stored port: port 0 would silently cut every
// device off.
int portFromText(const QString &text, int stored)
{
    bool ok = false;
    const int port = text.toInt(&ok);
    // The validator lets unfinished input such as an empty field stand, hence this second check:
    // "162" gives 162, while "" and "70000" give the stored port.
    return ok && port >= 1 && port <= 65535 ? port : stored;
}

} // namespace

snmpParamForm::snmpParamForm(QWidget *parent) : QWidget(parent), ui(new Ui::snmpParamForm)
{
    ui->setupUi(this);
    readOnly = Globa::curUserPower < 2;
    auto *portValidator = new QIntValidator(1, 65535, this);
    ui->le_port_snmp->setValidator(portValidator);
    ui->le_trapport_snmp->setValidator(portValidator);
    // The order matters: the lists must exist before values are selected in them, and filling the
    // users resets the level list to its first entry, so the level set by loadSnmpParams() is
    // selected again at the end.
    initWidgets();
    loadSnmpParams();
    loadUser();
    selectUsmUser(Globa::snmpSettings.usmUser);
    selectAuthLevel(Globa::snmpSettings.authLevel);
    if (readOnly) {
        showStoredExactly(Globa::snmpSettings);
        setEnabled(false);
    }
}

snmpParamForm::~snmpParamForm()
{
    delete ui;
}

void snmpParamForm::fillAuthLevels()
{
    // Position equals level, 0 to 2. Entries may be removed from the end only, or the saved index
    // would mean another level.
    ui->cbb_authlevel_snmp->clear();
    ui->cbb_authlevel_snmp->addItem(QStringLiteral("noAuthnoPriv"), 0);
    ui->cbb_authlevel_snmp->addItem(QStringLiteral("authNoPriv"), 1);
    ui->cbb_authlevel_snmp->addItem(QStringLiteral("authPriv"), 2);
}

void snmpParamForm::initWidgets()
{
    ui->cbb_version_snmp->clear();
    // Position is the version minus one; loading and saving both rely on it.
    ui->cbb_version_snmp->addItem(QStringLiteral("V1"), 1);
    ui->cbb_version_snmp->addItem(QStringLiteral("V2"), 2);
    ui->cbb_version_snmp->addItem(QStringLiteral("V3"), 3);
    fillAuthLevels();
    ui->sb_retry_snmp->setSingleStep(1);
    ui->sb_retry_snmp->setRange(RETRY_MIN, RETRY_MAX);
    ui->sb_timeout_snmp->setSingleStep(1);
    ui->sb_timeout_snmp->setRange(TIMEOUT_MIN, TIMEOUT_MAX);
    ui->le_v1v2com_snmp->setMaxLength(COMMUNITY_MAX);
    ui->le_v1v2com_snmp->setValidator(
        new QRegExpValidator(QRegExp(QStringLiteral("[A-Za-z0-9]+"), Qt::CaseSensitive), this));
}

void snmpParamForm::loadSnmpParams()
{
    const SnmpSettings &s = Globa::snmpSettings;
    // A version other than 2 or 3 shows as V1 here; showStoredExactly() clears the selection again
    // for values outside 1 to 3.
    ui->cbb_version_snmp->setCurrentIndex(s.version == 2 ? 1 : s.version == 3 ? 2 : 0);
    ui->sb_retry_snmp->setValue(s.retry);
    ui->sb_timeout_snmp->setValue(s.timeout);
    ui->le_port_snmp->setText(QString::number(s.port));
    ui->le_trapport_snmp->setText(QString::number(s.trapPort));
    ui->le_v1v2com_snmp->setText(s.community);
    ui->le_enginename_snmp->setText(s.engineName);
    ui->le_engineid_snmp->setText(s.engineId);
    ui->cbb_authlevel_snmp->setCurrentIndex(s.authLevel);
}

void snmpParamForm::showStoredExactly(const SnmpSettings &stored)
{
    if (stored.version < 1 || stored.version > 3)
        ui->cbb_version_snmp->setCurrentIndex(-1);
    // A spin box clamps to its range, so the range is widened first: a stored retry of 15 makes it
    // 1 to 15, a stored 0 makes it 0 to 10.
    ui->sb_retry_snmp->setRange(qMin(RETRY_MIN, stored.retry), qMax(RETRY_MAX, stored.retry));
    ui->sb_retry_snmp->setValue(stored.retry);
    ui->sb_timeout_snmp->setRange(qMin(TIMEOUT_MIN, stored.timeout), qMax(TIMEOUT_MAX, stored.timeout));
    ui->sb_timeout_snmp->setValue(stored.timeout);
    ui->le_v1v2com_snmp->setValidator(nullptr);
    // Raised before the text is set, because a line edit cuts longer text at its maximum length.
    ui->le_v1v2com_snmp->setMaxLength(qMax(COMMUNITY_MAX, stored.community.size()));
    ui->le_v1v2com_snmp->setText(stored.community);

    // The stored user even when it has left the table, and no user when none is stored.
    int userIndex = ui->cbb_usmuser_snmp->findText(stored.usmUser);
    if (userIndex < 0 && !stored.usmUser.isEmpty()) {
        ui->cbb_usmuser_snmp->addItem(stored.usmUser);
        userIndex = ui->cbb_usmuser_snmp->count() - 1;
    }
    // Index -1 leaves no user selected. The change also runs the user slot, which may shorten the
    // level list, so that list is refilled next.
    ui->cbb_usmuser_snmp->setCurrentIndex(userIndex);
    // The stored level even when the user's passwords would not allow it.
    fillAuthLevels();
    ui->cbb_authlevel_snmp->setCurrentIndex(stored.authLevel >= 0 && stored.authLevel <= 2 ? stored.authLevel : -1);
}

void snmpParamForm::saveSnmpParams()
{
    // A disabled page was never edited, so everything stays as stored.
    if (readOnly)
        return;
    SnmpSettings &s = Globa::snmpSettings;
    const int versionIndex = ui->cbb_version_snmp->currentIndex();
    // Without a selection the stored version stays; otherwise position 2, for example, is saved as
    // version 3.
    if (versionIndex >= 0 && versionIndex <= 2)
        s.version = versionIndex + 1;
    s.retry = ui->sb_retry_snmp->value();
    s.timeout = ui->sb_timeout_snmp->value();
    s.port = portFromText(ui->le_port_snmp->text(), s.port);
    s.trapPort = portFromText(ui->le_trapport_snmp->text(), s.trapPort);
    s.community = ui->le_v1v2com_snmp->text();
    s.engineName = ui->le_enginename_snmp->text();
    s.engineId = ui->le_engineid_snmp->text();
    s.usmUser = ui->cbb_usmuser_snmp->currentText();
    s.authLevel = ui->cbb_authlevel_snmp->currentIndex();
}

void snmpParamForm::selectUsmUser(const QString &name)
{
    const int index = ui->cbb_usmuser_snmp->findText(name);
    // An unknown name keeps the present selection, which after loadUser() is the first user.
    if (index >= 0)
        ui->cbb_usmuser_snmp->setCurrentIndex(index);
}

void snmpParamForm::selectAuthLevel(int index)
{
    // The list may have been shortened for the chosen user: level 2 with two entries left is not
    // selected, and the list stays at noAuthnoPriv.
    if (index >= 0 && ui->cbb_authlevel_snmp->count() > index)
        ui->cbb_authlevel_snmp->setCurrentIndex(index);
}

void snmpParamForm::loadUser()
{
    ui->cbb_usmuser_snmp->clear();
    QStringList names;
    QString error;
    // A failed read is just logged; whatever names were collected are still offered, possibly
    // none.
    if (!V3UserManagerDialog::readUserNames(names, &error))
        qInfo().noquote() << error;
    // Adding to the emptied list selects its first user and so runs the slot that rebuilds the
    // levels.
    ui->cbb_usmuser_snmp->addItems(names);
}

void snmpParamForm::on_cbb_usmuser_snmp_currentIndexChanged(const QString &name)
{
    // Offer only the levels the user's stored passwords allow.
    fillAuthLevels();
    if (name.isEmpty())
        return;
    EUsm user;
    // For a user who cannot be read all three levels remain on offer.
    if (V3UserManagerDialog::readUser(name, user) != V3UserManagerDialog::UserFound)
        return;
    // A stored KEY_PASS keeps all three levels, and USM_PASS is then not looked at. With USM_PASS
    // alone levels 0 and 1 remain, with neither just level 0.
    if (!user.KEY_PASS.value().isEmpty())
        return;
    // The last entry goes first; removing 1 before 2 would move authPriv to position 1 and leave
    // it in the list.
    ui->cbb_authlevel_snmp->removeItem(2);
    if (user.USM_PASS.value().isEmpty())
        ui->cbb_authlevel_snmp->removeItem(1);
}

void snmpParamForm::on_cbb_version_snmp_currentIndexChanged(int index)
{
    // Clearing the selection reports -1, which leaves the visible group as it is.
    if (index < 0 || index > 2)
        return;
    const bool v3 = index == 2;
    ui->gb_v1v2->setEnabled(!v3);
    ui->gb_v1v2->setVisible(!v3);
    ui->gb_v3->setEnabled(v3);
    ui->gb_v3->setVisible(v3);
}

void snmpParamForm::on_pbn_configus_snmp_clicked()
{
    const QString storedUser = Globa::snmpSettings.usmUser;
    {
        V3UserManagerDialog dialog(nullptr);
        dialog.showUser(storedUser);
        dialog.exec();
    }
    // The dialog may have changed the user table, so the list is read anew. That drops the
    // selection, and the stored user is chosen again if still present.
    loadUser();
    selectUsmUser(storedUser);
}
