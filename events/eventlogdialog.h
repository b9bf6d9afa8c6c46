#pragma once
// The browser of the event log "eventlog.db": search by IP range, dates and event over the frame's
// pages, Clean, CSV export and printing.

#include "events/logbrowserdialog.h"

class QCompleter;
class QLineEdit;
class QStringListModel;

class EventLogDialog : public LogBrowserDialog
{
    Q_OBJECT
public:
    explicit EventLogDialog(QWidget *parent = nullptr);
    ~EventLogDialog() override;

    // Rewrites columns 1 (device name) and 3 (event description) of every row in place.
    void translateEventRows(QStandardItemModel *model);
    static bool isValidIp(const QString &text);

protected:
    QString sourcePath() const override;
    QString cleanSql() const override;
    void translateRows(QStandardItemModel *model) override { translateEventRows(model); }
    std::function<void(QStringList &)> exportTranslator() override;
    QString exportFileName() const override;
    QStringList csvTitles() const override;
    QString printDocumentName() const override;
    QList<logbrowser::PrintColumn> printColumns() const override;
    bool buildSearchFilter(logbrowser::Filter &filter) override;

private:
    QGridLayout *buildSearchArea();

    QLineEdit *ip_from_LE = nullptr;
    QLineEdit *ip_to_LE = nullptr;
    QComboBox *event_CB = nullptr;
    QStringListModel *m_ipModel = nullptr;
    QCompleter *m_ipCompleter = nullptr;
};
