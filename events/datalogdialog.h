#pragma once
// The browser of one device's sample history (table Data of its own history file): device list, date
// search over the frame's pages, Clean, CSV export and printing.

#include "events/logbrowserdialog.h"

class QLineEdit;

class DataLogDialog : public LogBrowserDialog
{
    Q_OBJECT
public:
    explicit DataLogDialog(QWidget *parent = nullptr);
    ~DataLogDialog() override;

    // Replaces the stored battery state of column 11 of every row by its word.
    void batteryStateText(QStandardItemModel *model);
    static QString batteryStateWord(const QString &stored);

    // The device whose history the working copy, Clean, Export and Print refer to.
    QString currentDevice() const { return current_device; }

public slots:
    void cob_ip_search_changed(int);

protected:
    QString sourcePath() const override;
    QString cleanSql() const override;
    void translateRows(QStandardItemModel *model) override { batteryStateText(model); }
    std::function<void(QStringList &)> exportTranslator() override;
    QString exportFileName() const override;
    QStringList csvTitles() const override;
    QString printDocumentName() const override;
    QList<logbrowser::PrintColumn> printColumns() const override;
    bool buildSearchFilter(logbrowser::Filter &filter) override;
    bool cleanAllowed() override;

private:
    QGridLayout *buildSearchArea();
    // "Please select a device" or "Empty data" when `ip` names no history file to read; true otherwise.
    bool checkDevice(const QString &ip);
    enum class TitleUse { Table, Csv, Print };
    // The 16 column titles as the table, the CSV header or the print shows them.
    QStringList titles(TitleUse use) const;

    QString current_device;
    QString temperature_unit;
    QComboBox *cob_ip_search = nullptr;
    QLineEdit *device_name_LE = nullptr;
};
