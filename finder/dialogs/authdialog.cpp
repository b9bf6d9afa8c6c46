#include "finder/dialogs/authdialog.h"

#include "msgboxes/msgbox.h"
#include "ui_authdialog.h"

authDialog::authDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::authDialog)
{
    // The form connects accepted() and rejected() to accept() and reject() before the slots by name, so
    // the dialog has closed when on_buttonBox_accepted runs.
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
}

authDialog::~authDialog()
{
    delete ui;
}

void authDialog::on_buttonBox_accepted()
{
    if (!ui->lineEdit->text().isEmpty() && !ui->lineEdit_2->text().isEmpty()) {
        emit auth(ui->lineEdit->text(), ui->lineEdit_2->text());
        ui->lineEdit->clear();
        ui->lineEdit_2->clear();
        return;
    }
    msgWarning(this, tr("Warning"), tr("Please enter your user name and password for this SNMP card."));
}

void authDialog::on_buttonBox_rejected()
{
    close();
}
