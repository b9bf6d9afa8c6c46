/*
 * Hands the typed line to the caller through value, which OK fills before accepting and Cancel
 * leaves untouched.
 */
#include "dialogs/myinputdialog.h"

#include "ui_myinputdialog.h"

MyInputDialog::MyInputDialog(QWidget *parent) : QDialog(parent), ui(new Ui::MyInputDialog)
{
    ui->setupUi(this);
    value.clear();
}

MyInputDialog::~MyInputDialog()
{
    delete ui;
}

void MyInputDialog::on_pbn_ok_clicked()
{
    value = ui->le_value->text();
    accept();
}

void MyInputDialog::on_pbn_cancel_clicked()
{
    reject();
}
