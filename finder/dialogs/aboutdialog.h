#pragma once
// The finder's about box: name, version, copyright and company link over a banner chosen by the
// interface language. Its texts come from the template ":/initfile/config.ini", read by position.

#include <QDialog>
#include <QString>
#include <QStringList>

namespace Ui {
class AboutDialog;
}

class AboutDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AboutDialog(QWidget *parent = nullptr);
    ~AboutDialog() override;

    // The six texts of the section for `language`, in the template's order: company, address,
    // telephone, version, copyright, link address. Empty texts when the template cannot be read.
    static QStringList readTemplate(const QString &path, const QString &language);
    static QString styleSheetFor(const QString &language);

public slots:
    void on_pbn_ok_clicked();
    void readINIFile();

private:
    Ui::AboutDialog *ui;
    QString m_company;
    QString m_address;
    QString m_tel;
    QString m_version;
    QString m_copyright;
    QString m_url;
};
