/*
 * Builds the dialog's widgets from the form and frees it afterwards.
 */
#include "finder/dialogs/optlog.h"

#include "ui_optlog.h"

OptLog::OptLog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::OptLog)
{
    ui->setupUi(this);
}

OptLog::~OptLog()
{
    delete ui;
}
