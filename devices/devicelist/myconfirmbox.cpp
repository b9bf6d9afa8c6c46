/*
 * A fixed-size question dialog whose two check boxes stay hidden until setCheckBox gives one a
 * text; OK copies both box states into the public fields before closing, so a caller reads them
 * once exec() has returned Accepted.
 */
#include "devices/devicelist/myconfirmbox.h"
#include "ui_myconfirmbox.h"

MyConfirmBox::MyConfirmBox(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::MyConfirmBox)
{
    ui->setupUi(this);
    setWindowFlags(Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    ui->cb_1->hide();
    ui->cb_2->hide();
}

MyConfirmBox::~MyConfirmBox()
{
    delete ui;
}

void MyConfirmBox::setTitle(const QString &title)
{
    setWindowTitle(title);
}

void MyConfirmBox::setInfo(const QString &info)
{
    ui->lb_info->setText(info);
}

void MyConfirmBox::setCheckBox(int which, const QString &text, bool checked)
{
    QCheckBox *box = which == 1 ? ui->cb_1 : which == 2 ? ui->cb_2 : nullptr;
    if (!box)
        return;
    box->show();
    box->setText(text);
    box->setChecked(checked);
}

void MyConfirmBox::on_pbn_ok_clicked()
{
    cb1Checked = ui->cb_1->isChecked();
    cb2Checked = ui->cb_2->isChecked();
    accept();
}

void MyConfirmBox::on_pbn_cancel_clicked()
{
    // Cancelling leaves cb1Checked and cb2Checked as they were.
    reject();
}
