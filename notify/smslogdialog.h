#pragma once
// The browser of the SMS log "smslog.db": search by IP range, dates, event and phone over the shared
// log-browser frame, Clean, CSV export and printing.

#include "events/logbrowserdialog.h"

class QCompleter;
class QLineEdit;
class QStringListModel;

class SMSLogDialog : public LogBrowserDialog
{
    Q_OBJECT
public:
    explicit SMSLogDialog(QWidget *parent = nullptr);
    ~SMSLogDialog() override;

    // Rewrites the event and status cells of every row in place.
    void decorateSmsRows(QStandardItemModel *model);

protected:
    QString sourcePath() const override;
    QString cleanSql() const override;
    void translateRows(QStandardItemModel *model) override { decorateSmsRows(model); }
    std::function<void(QStringList &)> exportTranslator() override;
    QString exportFileName() const override;
    QStringList csvTitles() const override;
    QString printDocumentName() const override;
    QList<logbrowser::PrintColumn> printColumns() const override;
    bool buildSearchFilter(logbrowser::Filter &filter) override;
    void afterClean(bool copied) override;

private:
    // Every row of the log at `dbPath`, newest first and decorated, into page_model (which stays empty
    // when the read fails); the table is not touched.
    void loadAllRows(const QString &dbPath);

    QGridLayout *buildSearchArea();

    QLineEdit *ip_from_LE = nullptr;
    QLineEdit *ip_to_LE = nullptr;
    QComboBox *event_CB = nullptr;
    QLineEdit *phone_LE = nullptr;
    QStringListModel *m_ipModel = nullptr;
    QCompleter *m_ipCompleter = nullptr;
};
