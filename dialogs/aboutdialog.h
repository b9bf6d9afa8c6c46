#pragma once

#include "core/state/globa.h"

#include <QDialog>

class QLabel;
class QPushButton;

// The about box, built in code over a banner picture; its texts come from Globa::aboutTexts.
class AboutDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AboutDialog(QWidget *parent = nullptr);

    // The about texts of ":/initfile/config.ini" in the group of a Globa::language value:
    // 0 "EN", 1 "CN", 2 "TW"; the template has no group for other languages (empty texts).
    static AboutTexts readAboutTexts(int language);
    // The dialog's style sheet for a Globa::language value.
    static QString styleSheetFor(int language);

private slots:
    void on_pbn_ok_clicked();

private:
    QPushButton *pbn_ok = nullptr;
    QLabel *lb_version = nullptr;
    QLabel *lb_copyright = nullptr;
    QLabel *lb_company = nullptr;
    QLabel *lb_logo = nullptr;
    QLabel *lb_softname = nullptr;
};
