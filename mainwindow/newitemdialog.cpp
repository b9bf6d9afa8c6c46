#include "mainwindow/newitemdialog.h"

#include "core/state/inputlimit.h"
#include "msgboxes/msgbox.h"

#include "ui_newitemdialog.h"

newItemDialog::newItemDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::newItemDialog)
{
    ui->setupUi(this);
    m_typedLength = ui->lineEdit->maxLength();
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // The fixed-size hint means nothing on X11.
    setFixedSize(size());
}

newItemDialog::~newItemDialog()
{
    delete ui;
}

void newItemDialog::setName(const QString &name)
{
    // A stored name may be longer than a typed one may be (an import takes more): the field holds it
    // whole, OK keeps it untouched, and an edit of it may keep its length.
    ui->lineEdit->setMaxLength(qMax(m_typedLength, int(name.size())));
    ui->lineEdit->setText(name);
    ui->lineEdit->setCursorPosition(0); // the beginning in view
    m_preset = name;
}

void newItemDialog::on_pushButton_clicked()
{
    const QString name = ui->lineEdit->text();
    if (name.isEmpty()) {
        msgCritical(this, tr("Warning"), tr("Please enter the name of the area."), QMessageBox::Ok,
                    QMessageBox::NoButton);
        return;
    }
    // Never a name that would show other than it reads (the import refuses those); the preset may hold
    // what typing may not, as an import takes more.
    const Reason fault = InputLimit::nameFault(name);
    if (!fault.isEmpty()) {
        msgCritical(this, tr("Warning"), tr("Name not accepted: %1").arg(fault.shown), QMessageBox::Ok,
                    QMessageBox::NoButton);
        return;
    }
    if (name != m_preset && !InputLimit::isValidName(name, ui->lineEdit->maxLength())) {
        msgCritical(this, tr("Warning"), tr("Area name is invalid, only letter, number and '_' accepted"),
                    QMessageBox::Ok, QMessageBox::NoButton);
        return;
    }
    emit getName(name);
    ui->lineEdit->clear();
    accept();
}

void newItemDialog::on_pushButton_2_clicked()
{
    reject();
}

void newItemDialog::on_newItemDialog_rejected()
{
    close();
}
