// Times writing and reading a device list of 10 000 rows (the export's five columns) through the
// workbook layer. Usage: bench_xlsx [rows] [passes]
#include "xlsx/xlsxdocument.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

using namespace QXlsx;

namespace {

bool writeDevices(const QString &path, int rows)
{
    Document doc;
    if (!doc.addSheet(QStringLiteral("Device")))
        return false;
    // The sheet is looked up again by name, and the column widths set next apply to columns 1 to 2
    // and 3 to 3, both ends included.
    auto *ws = dynamic_cast<Worksheet *>(doc.sheet(QStringLiteral("Device")));
    ws->setColumnWidth(1, 2, 20);
    ws->setColumnWidth(3, 3, 40);
    const Format format;
    const QStringList header = {QStringLiteral("Device IP"), QStringLiteral("Device Name"), QStringLiteral("Mib"),
                                QStringLiteral("Full Area Name"), QStringLiteral("Battery Number")};
    for (int c = 0; c < header.size(); ++c)
        ws->write(1, c + 1, header.at(c), format);
    for (int i = 0; i < rows; ++i) {
        // Rows count from 1 and row 1 holds the header, so i = 0 lands in row 2.
        const int row = i + 2;
        // The three low bytes of i become the last three octets, which keeps addresses distinct up
        // to 16 777 216 rows: i = 70000 gives 10.1.17.112.
        ws->write(row, 1, QStringLiteral("10.%1.%2.%3").arg(i / 65536).arg(i / 256 % 256).arg(i % 256), format);
        ws->write(row, 2, QStringLiteral("UPS %1").arg(i), format);
        ws->write(row, 3, QStringLiteral("UPS-MIB"), format);
        // Repeats after 20 * 7 = 140 rows, while columns 1 and 2 change on each row; i = 25 gives
        // Building 5, Floor 4.
        ws->write(row, 4, QStringLiteral("Root.Building %1.Floor %2").arg(i % 20).arg(i % 7), format);
        ws->write(row, 5, i % 12 + 1, format);
    }
    return doc.saveAs(path);
}

// Reads the way the import does: header cells, then rows until the first empty IP.
int readDevices(const QString &path)
{
    Document doc(path);
    auto *ws = dynamic_cast<Worksheet *>(doc.sheet(QStringLiteral("Device")));
    // -1 cannot match a row count of zero or more, so main reports a mismatch.
    if (!ws)
        return -1;
    for (int c = 1; c <= 5; ++c)
        ws->read(1, c).toString();
    int count = 0;
    // The loop has no row limit of its own; for a file from writeDevices it stops at row rows + 2,
    // the first one without an IP.
    for (int row = 2;; ++row) {
        const QString ip = ws->read(row, 1).toString().trimmed();
        if (ip.isEmpty())
            break;
        ws->read(row, 2).toString();
        ws->read(row, 3).toString();
        ws->read(row, 4).toString();
        ws->read(row, 5).toInt();
        ++count;
    }
    return count;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rows = args.size() > 1 ? args.at(1).toInt() : 10000;
    const int passes = args.size() > 2 ? args.at(2).toInt() : 5;
    QTextStream out(stdout);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("devices.xlsx"));

    QVector<qint64> writeMs, readMs;
    for (int p = 0; p < passes; ++p) {
        QElapsedTimer t;
        t.start();
        if (!writeDevices(path, rows)) {
            out << "write failed\n";
            return 1;
        }
        writeMs.append(t.elapsed());
        // Restarting here keeps the write out of the read time.
        t.restart();
        const int n = readDevices(path);
        readMs.append(t.elapsed());
        // A short or unreadable file would give a flattering time, so a wrong count ends the run.
        if (n != rows) {
            out << "read " << n << " rows, expected " << rows << "\n";
            return 1;
        }
    }
    // The report takes the minimum, median and maximum by position, so both lists must be sorted
    // first.
    std::sort(writeMs.begin(), writeMs.end());
    std::sort(readMs.begin(), readMs.end());
    auto report = [&](const char *what, const QVector<qint64> &ms) {
        // For an even number of passes this is the upper of the two middle values: index 2 for 4
        // passes as well as for 5.
        const qint64 median = ms.at(ms.size() / 2);
        // 10000 rows at a median of 250 ms print 40000 rows/s; a median of 0 ms prints 0 instead
        // of dividing by zero.
        out << what << ": " << rows << " rows, median " << median << " ms of " << ms.size() << " passes (min "
            << ms.first() << ", max " << ms.last() << "), " << (median > 0 ? rows * 1000 / median : 0)
            << " rows/s\n";
    };
    report("write", writeMs);
    report("read ", readMs);
    out << "file size: " << QFileInfo(path).size() << " bytes\n";
    return 0;
}
