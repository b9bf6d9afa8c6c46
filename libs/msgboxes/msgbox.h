#pragma once
// The program's message boxes: one body for the four icons, fixed size, translated button texts.
//
// Every modal box of either program runs through runMessageBox, which is also the one test seam: an
// installed answerer (or the VARDELLO_MSGBOX_ANSWER or QUILLBY_MSGBOX_ANSWER environment variable, for
// tests that start a program as a process) answers the box instead of the user, so no test ever blocks.

#include <QMessageBox>
#include <QPointer>
#include <QString>

#include <functional>

int msgCritical(QWidget *parent, const QString &title, const QString &text,
                QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
int msgInformation(QWidget *parent, const QString &title, const QString &text,
                   QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                   QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
int msgWarning(QWidget *parent, const QString &title, const QString &text,
               QMessageBox::StandardButtons buttons = QMessageBox::Ok,
               QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
int msgQuestion(QWidget *parent, const QString &title, const QString &text,
                QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
// A warning with an OK button that may stop being true while it is up: *shown points at the box until it
// is gone, so that the caller can close it then (done()).
int msgWarningWithdrawable(QWidget *parent, const QString &title, const QString &text, QPointer<QMessageBox> *shown);

// Sets the translated texts of the OK, Cancel, Yes and No buttons present in `buttons`.
void msgBoxButtonTexts(QMessageBox::StandardButtons buttons, QMessageBox *box);

// Runs a prepared box modally and returns the button that closed it (the result of exec()).
int runMessageBox(QMessageBox &box);

// Test seam. The answerer sees the fully built box and returns the result the box would have returned.
using MessageBoxAnswerer = std::function<int(QMessageBox &box)>;
void setMessageBoxAnswerer(MessageBoxAnswerer answerer);
