#pragma once
// Brings a device list in from a file the operator picked: an .xlsx workbook whose sheet "Device" lists
// one device per row, or a copy of "area_device.db". Runs off the GUI thread and ends with one result.

#include "core/state/reason.h"

#include <QHash>
#include <QString>
#include <QThread>
#include <QVariantList>
#include <QVector>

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

    // The rows of a device database file, in the column order of our own inserts.
    struct DeviceRows {
        QVector<QVariantList> areas;   // id, pid, name, map, px, py
        QVector<QVariantList> devices; // id, aid, px, py, ip, name, loca, admin, mibCode, batNum
        // Addresses taken in their plain form: how many, and the first ("device 7: "10.0.0.02" as 10.0.0.2").
        int plainAddresses = 0;
        QString firstPlainAddress;
    };
    // Reads the rows of a device database file: real tables Devices and Areas with the columns the
    // program reads (an older file without batNum reads as having none), every device address a valid
    // one, taken in its plain form, none twice in that form, at most the device limit, names the import
    // takes (a value stored as a BLOB read as the text it holds; stored bytes that are not UTF-8 refuse
    // the file). Why the file is refused (the first fault, with its row's id), or empty.
    static Reason readDeviceDatabase(const QString &path, DeviceRows *rows);
    // Makes a device database at path, a new or empty file, from rows alone with our own schema.
    static QString buildDeviceDatabase(const QString &path, const DeviceRows &rows);
    // Puts the devices whose area the tree would not show (no such area, or one whose parent chain
    // reaches no top-level area) in the root area: how many, the first one's id in *first; -1 (nothing
    // moved) when the root area itself would not be shown.
    static int placeInShownAreas(DeviceRows *rows, int *first);

    // The most a chosen database file and its "-wal" may hold together; the largest database of the
    // device limit is a small fraction of it.
    static constexpr qint64 MaxDatabaseBytes = 64LL * 1024 * 1024;
    // What can be told of a chosen database file before anything of it is copied: the SQLite header,
    // the size with its "-wal", and no interrupted write beside it. Why the file is refused, or empty;
    // *wal is the "-wal" to read with it, empty when there is none.
    static Reason checkChosenDatabase(const QString &path, QString *wal);

signals:
    // 0 success, 1 failure; the text is for the operator.
    void toNoticeImportResult(int code, QString text);

protected:
    void run() override;

private:
    // Logs why the file is refused and ends with "Please select right file" and the reason.
    void refuse(const QString &path, const Reason &reason);
    // Logs why the import failed and ends with "Import failed!" and the reason.
    void importFailed(const QString &path, const Reason &reason);
    void importDatabase(const QString &path);
    qint64 copyBounded(const QString &from, const QString &to, qint64 limit) const;
    void importWorkbook(const QString &path);
    // The store's result for the row: Done when it added or changed a device.
    int importRow(const QString &ip, const QString &name, const QString &aid, const QString &mibCode, int batNum);
    // The area id of a cell; the root area's, with *fault set to why, when the path is refused or its area
    // cannot be made.
    QString resolveArea(const QString &cell, QHash<QString, QString> &areaIds, QString *fault) const;
    bool stopping() const { return stopFlag || stopped; }

    // Written by the starting thread before start(), read by run() only.
    QString filePath;
    std::atomic<bool> stopFlag{true};
    // Set by stop() and kept until a new file path is set, so a stop that comes before run() has begun
    // is not lost when run() clears stopFlag.
    std::atomic<bool> stopped{false};
};
