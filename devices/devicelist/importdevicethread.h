#pragma once
// Brings a device list in from a file the operator picked: an .xlsx workbook whose sheet "Device" lists
// one device per row, or a copy of "area_device.db". Runs off the GUI thread and ends with one result.

#include <QHash>
#include <QString>
#include <QThread>

#include <atomic>

namespace QXlsx {
class Worksheet;
}

class ImportDeviceThread : public QThread
{
    Q_OBJECT
public:
    explicit ImportDeviceThread(QObject *parent = nullptr);
    ~ImportDeviceThread() override;

    // Written before every start; it also ends the effect of an earlier stop.
    void setFilePath(const QString &path);

    // Ends a running import (before its next row, or before the database file is swapped) and waits for
    // it; later starts end at once until a new file path is set.
    void stop();

    // Why a database file is refused, or empty when it may replace "area_device.db". A Devices table with
    // the columns the device list is loaded from and an Areas table with the columns of the area tree; an
    // older file that lacks only batNum gets it added.
    static QString checkDeviceDatabase(const QString &path);

signals:
    // 0 success, 1 failure; the text is for the operator.
    void toNoticeImportResult(int code, QString text);

protected:
    void run() override;

private:
    void importDatabase(const QString &path);
    void importWorkbook(const QString &path);
    void importRow(const QString &ip, const QString &name, const QString &aid, const QString &mibCode, int batNum);
    QString resolveArea(const QString &cell, QHash<QString, QString> &areaIds) const;
    bool stopping() const { return stopFlag || stopped; }

    // Written by the starting thread before start(), read by run() only.
    QString filePath;
    std::atomic<bool> stopFlag{true};
    // Set by stop() and kept until a new file path is set, so a stop that comes before run() has begun
    // is not lost when run() clears stopFlag.
    std::atomic<bool> stopped{false};
};
