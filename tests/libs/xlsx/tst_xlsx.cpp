// The workbook layer against workbooks made by openpyxl and by hand (tests/libs/xlsx/make_workbooks.py),
// damaged files, and its own output read back by openpyxl and by itself.
#include "testsupport.h"

#include "xlsx/xlsxdocument.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

#include <limits>

using namespace QXlsx;

namespace {

// The path is absolute, so the scripts run with this interpreter whatever PATH holds.
const QString kPython = QStringLiteral("/usr/bin/python3");
// VARDELLO_SOURCE_DIR has to be a string literal, because it is joined to the rest at compile
// time. The trailing slash lets a script name be appended directly.
const QString kScripts = QStringLiteral(VARDELLO_SOURCE_DIR "/tests/libs/xlsx/");

// Builds 100000 characters, about three times the 32767 a cell may hold when written. The letters
// cycle, so a lost or shifted piece changes the comparison as well as a wrong length does.
QString longText()
{
    QString s;
    s.reserve(100000);
    // The remainder is taken before the addition: index 25 gives 'z', 26 gives 'a' again and 27
    // gives 'b'.
    for (int i = 0; i < 100000; ++i)
        s += QChar('a' + i % 26);
    return s;
}

// Null means either that the document hands out no sheet of that name or that the sheet is of
// another kind, such as a chart sheet. A test that has to tell the two apart calls doc.sheet()
// itself.
Worksheet *worksheet(const Document &doc, const QString &name)
{
    return dynamic_cast<Worksheet *>(doc.sheet(name));
}

} // namespace

// Qt Test runs the private slots in the order of declaration, and a slot ending in _data supplies
// the rows for the slot of the same name. Each test builds its own Document, so m_dir is the only
// member state they share; what they write goes under vtest::tempRoot(). The class is declared in
// a .cpp file, which is why the moc output is included at the end.
class TestXlsx : public QObject
{
    Q_OBJECT

private:
    // Set once in initTestCase(), which runs before the data slots are called, so those may list
    // the folder to build their rows.
    QString m_dir; // workbooks made by the script
    // An empty name gives the folder path with a trailing slash, which the "folder" row of
    // refusesPackage() uses on purpose.
    QString file(const QString &name) const { return m_dir + QLatin1Char('/') + name; }

    // Runs one script to its end and reports whether it succeeded. A failed start, more than 60
    // seconds, a crash or a non-zero exit code all give false, and then output is left as it was.
    bool runPython(const QStringList &args, QByteArray *output = nullptr)
    {
        QProcess p;
        p.start(kPython, args);
        // The wait has to come first, because exit status and exit code mean something only once
        // the process has ended.
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            qWarning() << "python failed:" << args << p.readAllStandardError();
            return false;
        }
        if (output)
            *output = p.readAllStandardOutput();
        return true;
    }

    // A failed script or output that is not a JSON object gives an empty object. Looking up keys
    // in it yields empty values, so the caller fails at its first comparison.
    QJsonObject dumpWithOpenpyxl(const QString &path)
    {
        QByteArray out;
        if (!runPython({kScripts + QStringLiteral("dump_workbook.py"), path}, &out))
            return QJsonObject();
        return QJsonDocument::fromJson(out).object();
    }

private slots:
    // When a check fails in here, Qt Test runs none of the test functions, so a machine without
    // openpyxl reports one clear reason instead of a failure for every file.
    void initTestCase()
    {
        m_dir = vtest::tempRoot() + QStringLiteral("/workbooks");
        QVERIFY2(runPython({kScripts + QStringLiteral("make_workbooks.py"), m_dir}),
                 "the test workbooks need /usr/bin/python3 with python3-openpyxl");
    }

    // Values of a workbook openpyxl wrote (shared strings, numbers, booleans, gaps, the second sheet)
    // and of one made by hand (inline strings, rich text, escapes, rows and cells without numbers or out
    // of order, the workbook and sheet parts found only through the relationships).
    void readsValues_data()
    {
        // The column names and types have to agree with the QFETCH lines in readsValues(), and the
        // lambda below has to stream its values in this same order.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QVariant>("expected");
        // An invalid QVariant as the expected value stands for a cell without a value, whether it
        // is blank, left out of the file or outside the sheet.
        auto add = [](const char *tag, const char *name, int row, int column, const QVariant &expected) {
            QTest::newRow(tag) << QString::fromLatin1(name) << row << column << expected;
        };
        const char *openpyxl = "mixed.xlsx";
        add("header text", openpyxl, 1, 1, QStringLiteral("Device IP"));
        add("header col 5", openpyxl, 1, 5, QStringLiteral("Battery Number"));
        add("text", openpyxl, 2, 2, QStringLiteral("UPS one"));
        // Numbers are expected as double even when they are whole, because readsValues() compares
        // the type too. Writing 2 here instead of 2.0 would fail.
        add("integer", openpyxl, 2, 5, 2.0);
        add("blanks kept", openpyxl, 3, 1, QStringLiteral(" 10.1.2.3 "));
        add("number in text column", openpyxl, 3, 2, 12345.0);
        add("empty cell", openpyxl, 3, 3, QVariant());
        add("decimal", openpyxl, 3, 5, 2.5);
        add("row left out", openpyxl, 4, 1, QVariant());
        add("after gap", openpyxl, 5, 1, QStringLiteral("10.0.0.9"));
        add("true", openpyxl, 5, 3, true);
        add("false", openpyxl, 5, 4, false);
        add("negative", openpyxl, 5, 5, -7.0);
        add("unicode", openpyxl, 6, 2, QStringLiteral("Ünïcødé ✓ 😀"));
        add("large", openpyxl, 6, 3, 1e300);
        add("spaces kept", openpyxl, 6, 4, QStringLiteral("  spaced  "));
        add("0.1", openpyxl, 6, 5, 0.1);
        add("formula without value", openpyxl, 8, 1, QVariant());
        add("past the data", openpyxl, 9, 1, QVariant());
        add("row 0", openpyxl, 0, 1, QVariant());
        add("column 0", openpyxl, 1, 0, QVariant());
        // A sheet ends at row 1048576 and column 16384. This row and the next ask for one beyond
        // each limit and expect an invalid value, just as for index 0.
        add("row past sheet", openpyxl, 1048577, 1, QVariant());
        add("column past sheet", openpyxl, 1, 16385, QVariant());

        const char *handmade = "handmade.xlsx";
        add("inline rich", handmade, 1, 1, QStringLiteral("inline"));
        add("shared rich, phonetic skipped", handmade, 1, 2, QStringLiteral("Rich text"));
        // The expected text ends in the seven literal characters _x0041_. A reader that decoded
        // escapes once too often would deliver the letter A instead.
        add("row and cell without numbers", handmade, 2, 1, QStringLiteral("cr\rlf_x0041_"));
        add("empty element", handmade, 2, 2, QVariant());
        add("formula string", handmade, 2, 3, QStringLiteral("formula text"));
        add("error", handmade, 2, 4, QStringLiteral("#N/A"));
        add("out of order", handmade, 3, 1, 42.0);
        add("inline before it", handmade, 3, 3, QStringLiteral("inline C3"));
        add("bool", handmade, 5, 2, true);
        // The reader is expected to return all 100000 characters. The limit of 32767 applies to
        // writing, as roundTripOfALoadedWorkbook() shows with this same workbook.
        add("long shared", handmade, 5, 3, longText());
        add("long inline", handmade, 5, 4, longText());
        add("styled empty", handmade, 5, 5, QVariant());
        add("exponent", handmade, 5, 6, -1.25e-3);
    }
    // Opens the workbook anew for each row, so no row depends on what an earlier one has read.
    void readsValues()
    {
        QFETCH(QString, name);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QVariant, expected);
        Document doc(file(name));
        QVERIFY(doc.isLoadPackage());
        Worksheet *ws = worksheet(doc, QStringLiteral("Device"));
        QVERIFY(ws);
        const QVariant v = ws->read(row, column);
        // The type is compared first because QVariant's equality converts between numeric types:
        // an int 2 equals a double 2.0, and the value check alone would let that pass.
        QCOMPARE(v.userType(), expected.userType());
        QCOMPARE(v, expected);
    }

    // Tells the sheets of one workbook apart by pointer and by contents, so a lookup that answered
    // with the first sheet every time would fail. A sheet without cells is still handed out and
    // reads as invalid, while an unknown, differently cased or null name gives a null pointer.
    void readsSheetsByName()
    {
        Document doc(file(QStringLiteral("mixed.xlsx")));
        QVERIFY(doc.isLoadPackage());
        Worksheet *first = worksheet(doc, QStringLiteral("First"));
        QVERIFY(first);
        QCOMPARE(first->sheetName(), QStringLiteral("First"));
        QCOMPARE(first->read(1, 1).toString(), QStringLiteral("not this one"));
        Worksheet *device = worksheet(doc, QStringLiteral("Device"));
        QVERIFY(device && device != first);
        QCOMPARE(device->sheetType(), AbstractSheet::ST_WorkSheet);
        QCOMPARE(device->read(7, 6).toString(), longText().left(32767)); // openpyxl stores no more
        QVERIFY(worksheet(doc, QStringLiteral("Empty")));
        QVERIFY(!worksheet(doc, QStringLiteral("Empty"))->read(1, 1).isValid());
        QVERIFY(!doc.sheet(QStringLiteral("device"))); // names match exactly
        QVERIFY(!doc.sheet(QStringLiteral("Missing")));
        QVERIFY(!doc.sheet(QString()));

        Document handmade(file(QStringLiteral("handmade.xlsx")));
        QCOMPARE(worksheet(handmade, QStringLiteral("Other"))->read(1, 1).toString(), QStringLiteral("plain"));
    }

    // Puts a value in the first and the last possible cell. A full grid between them would have
    // 1048576 x 16384 cells, about 17 billion, so the storage has to depend on the cells present
    // and not on the extent.
    void readsCornerCell()
    {
        Document doc(file(QStringLiteral("corner.xlsx")));
        Worksheet *ws = worksheet(doc, QStringLiteral("Device"));
        QVERIFY(ws);
        QCOMPARE(ws->read(1, 1).toString(), QStringLiteral("first"));
        QCOMPARE(ws->read(1048576, 16384).toString(), QStringLiteral("corner"));
        // The direct neighbour of the corner has to stay blank, which would show a column index
        // that is off by one.
        QVERIFY(!ws->read(1048576, 16383).isValid());
    }

    // The same package as the damaged-CRC one, undamaged: only the changed byte refuses that one.
    void readsStoredEntries()
    {
        Document doc(file(QStringLiteral("stored.xlsx")));
        Worksheet *ws = worksheet(doc, QStringLiteral("Device"));
        QVERIFY(ws);
        QCOMPARE(ws->read(1, 1).toString(), QStringLiteral("Device IP"));
    }

    // A chart sheet is found by its name but only as an AbstractSheet, so code that needs cells
    // has to check the cast. The worksheet beside it stays readable.
    void chartSheetIsNotAWorksheet()
    {
        Document doc(file(QStringLiteral("chartsheet.xlsx")));
        QVERIFY(doc.isLoadPackage());
        AbstractSheet *sheet = doc.sheet(QStringLiteral("Device"));
        QVERIFY(sheet);
        QCOMPARE(sheet->sheetType(), AbstractSheet::ST_ChartSheet);
        // The first cast goes by C++ type information and the second by Qt's meta-object, so a
        // missing Q_OBJECT or a wrong base class would make them disagree.
        QVERIFY(!dynamic_cast<Worksheet *>(sheet));
        QVERIFY(!qobject_cast<Worksheet *>(sheet));
        Worksheet *data = worksheet(doc, QStringLiteral("Data"));
        QVERIFY(data);
        QCOMPARE(data->read(1, 3), QVariant(3.0));
        // Saving would drop the chart sheet, so it is refused.
        QVERIFY(!doc.saveAs(vtest::tempRoot() + QStringLiteral("/chart-copy.xlsx")));
        // A refused save must not leave a file behind, not even an incomplete one.
        QVERIFY(!QFile::exists(vtest::tempRoot() + QStringLiteral("/chart-copy.xlsx")));
    }

    // Files that are no workbook: the document opens empty.
    void refusesPackage_data()
    {
        QTest::addColumn<QString>("name");
        // The rows come from the folder listing, so another nopkg_ file made by the script is
        // tested without a change here.
        for (const QString &f : QDir(m_dir).entryList({QStringLiteral("nopkg_*")}, QDir::Files))
            QTest::newRow(qPrintable(f)) << f;
        QTest::newRow("missing file") << QStringLiteral("does-not-exist.xlsx");
        QTest::newRow("folder") << QString();
    }
    void refusesPackage()
    {
        QFETCH(QString, name);
        Document doc(file(name));
        QVERIFY(!doc.isLoadPackage());
        // Asking a document that failed to load for a sheet is allowed and gives null.
        QVERIFY(!doc.sheet(QStringLiteral("Device")));
    }

    // Packages that open but whose sheet "Device" is damaged: the sheet is not handed out.
    void refusesDamagedSheet_data()
    {
        QTest::addColumn<QString>("name");
        const QStringList files = QDir(m_dir).entryList({QStringLiteral("bad_*")}, QDir::Files);
        // Without this lower bound, a changed prefix or a script that stopped making some files
        // would shrink the test unnoticed.
        QVERIFY(files.size() >= 20);
        for (const QString &f : files)
            QTest::newRow(qPrintable(f)) << f;
    }
    void refusesDamagedSheet()
    {
        QFETCH(QString, name);
        Document doc(file(name));
        // The package itself has to load, so the null sheet that follows is due to the sheet and
        // not to a package that never opened.
        QVERIFY(doc.isLoadPackage());
        QVERIFY(!doc.sheet(QStringLiteral("Device")));
        QVERIFY(!doc.sheet(QStringLiteral("Device"))); // stays refused on a second request
    }

    // Row 1 holds the headings, so data item i is on row i + 2. Items 0 to 9999 fill rows 2 to
    // 10001, and row 10002 has to be blank.
    void readsTenThousandRows()
    {
        Document doc(file(QStringLiteral("rows10k.xlsx")));
        Worksheet *ws = worksheet(doc, QStringLiteral("Device"));
        QVERIFY(ws);
        QCOMPARE(ws->read(1, 4).toString(), QStringLiteral("Full Area Name"));
        for (int i = 0; i < 10000; ++i) {
            const int row = i + 2;
            // The item number is spread over the last three parts of the address. For i = 9999
            // they are 0, 39 and 15, since 39 x 256 + 15 = 9999, which makes 10.0.39.15.
            const QString ip = QStringLiteral("10.%1.%2.%3").arg(i / 65536).arg(i / 256 % 256).arg(i % 256);
            // One condition covers the whole row, and a mismatch names that row. For i = 9999 it
            // expects ups-9999, Root.Floor9 and the number 3.
            if (ws->read(row, 1).toString() != ip || ws->read(row, 2).toString() != QStringLiteral("ups-%1").arg(i)
                || ws->read(row, 4).toString() != QStringLiteral("Root.Floor%1").arg(i % 10)
                || ws->read(row, 5).toInt() != i % 7)
                QFAIL(qPrintable(QStringLiteral("row %1 differs").arg(row)));
        }
        QVERIFY(!ws->read(10002, 1).isValid());
    }

    // A device list written the way the export writes it, read back by openpyxl.
    void writtenWorkbookOpensInOpenpyxl()
    {
        const QString path = vtest::tempRoot() + QStringLiteral("/export.xlsx");
        {
            // The inner scope destroys the document before openpyxl reads the path, so the checks
            // depend on what reached the disk.
            Document doc;
            QVERIFY(doc.addSheet(QStringLiteral("Device")));
            Worksheet *ws = worksheet(doc, QStringLiteral("Device"));
            QVERIFY(ws);
            // The arguments are first column, last column and width, with both ends included: this
            // call sets A and B, the next one only C.
            QVERIFY(ws->setColumnWidth(1, 2, 20));
            QVERIFY(ws->setColumnWidth(3, 3, 40));
            const Format format;
            const QStringList header = {QStringLiteral("Device IP"), QStringLiteral("Device Name"), QStringLiteral("Mib"),
                                        QStringLiteral("Full Area Name"), QStringLiteral("Battery Number")};
            // The list counts from 0 and the columns from 1, hence c + 1.
            for (int c = 0; c < header.size(); ++c)
                QVERIFY(ws->write(1, c + 1, header.at(c), format));
            QVERIFY(ws->write(2, 1, QStringLiteral("192.168.1.7"), format));
            // Text that begins with an equals sign has to be stored as text. The dump has to
            // report it as "str"; a formula there would be evaluated when a user opens the export.
            QVERIFY(ws->write(2, 2, QStringLiteral("=HYPERLINK(\"x\")"), format));
            QVERIFY(ws->write(2, 3, QStringLiteral("UPS-MIB"), format));
            QVERIFY(ws->write(2, 4, QStringLiteral("Root.Floor 1.Ünï ✓"), format));
            QVERIFY(ws->write(2, 5, 4, format));
            QVERIFY(ws->write(3, 1, QStringLiteral("10.0.0.2"), format));
            QVERIFY(ws->write(3, 2, QStringLiteral(" lead and trail "), format));
            QVERIFY(ws->write(3, 5, 2.5, format));
            QVERIFY(ws->write(3, 6, true, format));
            QVERIFY(doc.saveAs(path));
        }
        const QJsonObject dump = dumpWithOpenpyxl(path);
        QCOMPARE(dump.value(QStringLiteral("sheets")).toArray(), QJsonArray({QStringLiteral("Device")}));
        const QJsonObject cells = dump.value(QStringLiteral("cells")).toObject().value(QStringLiteral("Device")).toObject();
        // Each dumped cell is a pair of type name and value. A cell that is absent gives an empty
        // array, which equals none of the expected pairs.
        auto cell = [&](const char *ref) { return cells.value(QLatin1String(ref)).toArray(); };
        QCOMPARE(cell("A1"), QJsonArray({QStringLiteral("str"), QStringLiteral("Device IP")}));
        QCOMPARE(cell("E1"), QJsonArray({QStringLiteral("str"), QStringLiteral("Battery Number")}));
        QCOMPARE(cell("A2"), QJsonArray({QStringLiteral("str"), QStringLiteral("192.168.1.7")}));
        QCOMPARE(cell("B2"), QJsonArray({QStringLiteral("str"), QStringLiteral("=HYPERLINK(\"x\")")}));
        QCOMPARE(cell("D2"), QJsonArray({QStringLiteral("str"), QStringLiteral("Root.Floor 1.Ünï ✓")}));
        // The dump keeps int and float apart, so a whole number has to be written in a form that
        // openpyxl reads as an integer.
        QCOMPARE(cell("E2"), QJsonArray({QStringLiteral("int"), 4}));
        QCOMPARE(cell("B3"), QJsonArray({QStringLiteral("str"), QStringLiteral(" lead and trail ")}));
        QCOMPARE(cell("E3"), QJsonArray({QStringLiteral("float"), 2.5}));
        QCOMPARE(cell("F3"), QJsonArray({QStringLiteral("bool"), true}));
        // Five headings, five cells in row 2 and four in row 3 make 14. C3 and D3 were never
        // written and must not turn up as blank cells.
        QCOMPARE(cells.size(), 14);
        // Widths are stored as a spreadsheet stores "20 characters": with the cell padding added.
        const QJsonObject widths = dump.value(QStringLiteral("widths")).toObject().value(QStringLiteral("Device")).toObject();
        // The stored width is 20 + 182/256 = 20.7109375, and the 40 below gets the same addition.
        QCOMPARE(widths.value(QStringLiteral("A")).toDouble(), 20.7109375);
        QCOMPARE(widths.value(QStringLiteral("B")).toDouble(), 20.7109375);
        QCOMPARE(widths.value(QStringLiteral("C")).toDouble(), 40.7109375);
        // Columns whose width was not set must have no entry, so the range given for C must not
        // run on to D or E.
        QVERIFY(!widths.contains(QStringLiteral("D")));
        QVERIFY(!widths.contains(QStringLiteral("E")));
    }

    // What the writer writes, the reader reads back, also text XML cannot carry as it is.
    void roundTrip_data()
    {
        // Two columns are needed because some values come back changed: other number types turn
        // into double, and empty ones clear the cell.
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("expected");
        auto same = [](const char *name, const QVariant &v) { QTest::newRow(name) << v << v; };
        same("text", QStringLiteral("Device IP"));
        same("formula-like text", QStringLiteral("=1+1"));
        same("blanks", QStringLiteral("  a  b  "));
        same("tab and newline", QStringLiteral("a\tb\nc"));
        same("carriage return", QStringLiteral("a\r\nb"));
        // The literal is split because a hex escape takes in every hex digit that follows: "\x01b"
        // in one piece would be the single character 0x1B.
        same("control characters", QStringLiteral("a\x01""b\x1f"));
        same("escape-like text", QStringLiteral("_x0041_ and _x005F_"));
        same("astral", QStringLiteral("😀 ✓ Ü"));
        // 0xD800 is the first half of a surrogate pair. Without its second half it has no valid
        // UTF-8 form, so it survives only if the writer escapes it.
        same("lone surrogate", QString(QChar(0xD800)) + QStringLiteral("z"));
        same("non-characters", QString(QChar(0xFFFE)) + QChar(0xFFFF));
        // This is the longest text a cell accepts; writerRefuses() tries one character more.
        same("longest text", QString(32767, QChar('x')));
        same("xml specials", QStringLiteral("<a href=\"x\">&amp;</a>'"));
        same("double", 3.14159);
        same("negative", -42.0);
        same("huge", 1.7e308);
        // The smallest double above zero: a number written with too little range would come back
        // as 0.
        same("tiny", 5e-324);
        same("true", true);
        same("false", false);
        QTest::newRow("int becomes number") << QVariant(7) << QVariant(7.0);
        // 2^52 is 4503599627370496. Double holds whole numbers exactly up to 2^53, so nothing is
        // lost in the conversion.
        QTest::newRow("qlonglong") << QVariant(qlonglong(1) << 52) << QVariant(double(qlonglong(1) << 52));
        // 0.5 is exact in both widths. A value such as 0.1f would not equal the double 0.1 after
        // widening.
        QTest::newRow("float") << QVariant(0.5f) << QVariant(0.5);
        QTest::newRow("empty text clears") << QVariant(QString()) << QVariant();
        QTest::newRow("invalid clears") << QVariant() << QVariant();
    }
    // Checks each value twice, in memory right after the write and again from the saved file, so a
    // failure shows whether storing or saving changed it. All rows use the same path, so each save
    // also replaces the file of the row before.
    void roundTrip()
    {
        QFETCH(QVariant, value);
        QFETCH(QVariant, expected);
        const QString path = vtest::tempRoot() + QStringLiteral("/roundtrip.xlsx");
        {
            Document doc;
            QVERIFY(doc.addSheet(QStringLiteral("Other")));
            QVERIFY(doc.addSheet(QStringLiteral("Device")));
            Worksheet *ws = worksheet(doc, QStringLiteral("Device"));
            // The cell is filled first so that the rows which clear it have something to remove,
            // and the others have to replace a value.
            QVERIFY(ws->write(3, 2, QStringLiteral("overwritten")));
            QVERIFY(ws->write(3, 2, value));
            // The conversion to the expected form is already visible here, before any file is
            // involved.
            QCOMPARE(ws->read(3, 2), expected);
            // When the tested value clears its cell, this is the only cell left, and it proves
            // that the sheet was really read back.
            QVERIFY(ws->write(1, 1, QStringLiteral("anchor")));
            QVERIFY(doc.saveAs(path));
        }
        Document doc(path);
        QVERIFY(doc.isLoadPackage());
        QVERIFY(worksheet(doc, QStringLiteral("Other")));
        Worksheet *ws = worksheet(doc, QStringLiteral("Device"));
        QVERIFY(ws);
        QCOMPARE(ws->read(1, 1).toString(), QStringLiteral("anchor"));
        const QVariant back = ws->read(3, 2);
        QCOMPARE(back.userType(), expected.userType());
        QCOMPARE(back, expected);
    }

    // Changes one cell of a loaded workbook and saves it under another name. Everything that was
    // not touched, including the sheet without cells, has to reach the copy.
    void roundTripOfALoadedWorkbook()
    {
        const QString path = vtest::tempRoot() + QStringLiteral("/resaved.xlsx");
        {
            Document doc(file(QStringLiteral("mixed.xlsx")));
            Worksheet *ws = worksheet(doc, QStringLiteral("Device"));
            QVERIFY(ws->write(2, 2, QStringLiteral("renamed")));
            QVERIFY(doc.saveAs(path));
        }
        Document doc(path);
        // This sheet was not asked for before the save, so saving has to bring along sheets that
        // the caller never looked at.
        QCOMPARE(worksheet(doc, QStringLiteral("First"))->read(1, 1).toString(), QStringLiteral("not this one"));
        Worksheet *ws = worksheet(doc, QStringLiteral("Device"));
        QCOMPARE(ws->read(2, 2).toString(), QStringLiteral("renamed"));
        QCOMPARE(ws->read(3, 5), QVariant(2.5));
        QCOMPARE(ws->read(7, 6).toString(), longText().left(32767));
        QVERIFY(worksheet(doc, QStringLiteral("Empty")));

        // Text longer than a cell holds can be read but not written back.
        Document handmade(file(QStringLiteral("handmade.xlsx")));
        const QString refused = vtest::tempRoot() + QStringLiteral("/handmade-copy.xlsx");
        // Two cells of this workbook hold 100000 characters each. The save fails as a whole
        // instead of cutting the text to 32767.
        QVERIFY(!handmade.saveAs(refused));
        QVERIFY(!QFile::exists(refused));
    }

    // Collects the limits of the writing side. A refusal is a false return value, and the document
    // stays usable: the same objects accept valid calls in between.
    void writerRefuses()
    {
        Document doc;
        // Covers the null name, the seven characters not allowed in a sheet name, an apostrophe at
        // either end, a control character and a name of 32 characters, one too many.
        for (const QString &bad : {QString(), QStringLiteral("a[b"), QStringLiteral("a]b"), QStringLiteral("a:b"),
                                   QStringLiteral("a*b"), QStringLiteral("a?b"), QStringLiteral("a/b"),
                                   QStringLiteral("a\\b"), QStringLiteral("'ab"), QStringLiteral("ab'"),
                                   QStringLiteral("tab\there"), QString(32, QChar('s'))})
            QVERIFY2(!doc.addSheet(bad), qPrintable(bad));
        QVERIFY(doc.addSheet(QString(31, QChar('s'))));
        QVERIFY(doc.addSheet(QStringLiteral("Device")));
        // Names that differ only in case count as duplicates here, although doc.sheet() tells
        // upper and lower case apart.
        QVERIFY(!doc.addSheet(QStringLiteral("DEVICE")));

        Worksheet *ws = worksheet(doc, QStringLiteral("Device"));
        QVERIFY(ws);
        QVERIFY(!ws->write(0, 1, 1));
        QVERIFY(!ws->write(1, 0, 1));
        QVERIFY(!ws->write(1048577, 1, 1));
        QVERIFY(!ws->write(1, 16385, 1));
        // The last row and column are still accepted, so the refusals above are not off by one.
        QVERIFY(ws->write(1048576, 16384, QStringLiteral("corner")));
        // One character over the limit. In the check after it, 4682 control characters are stored
        // as seven characters each, such as _x0001_, which makes 32774 and is too long as well.
        QVERIFY(!ws->write(1, 1, QString(32768, QChar('x'))));
        // Escaped characters count as stored.
        QVERIFY(!ws->write(1, 1, QString(32767 / 7 + 1, QChar(1))));
        // A numeric cell has no form for NaN or infinity, so the writer has to stop them before
        // they end up in the file.
        QVERIFY(!ws->write(1, 1, std::numeric_limits<double>::quiet_NaN()));
        QVERIFY(!ws->write(1, 1, std::numeric_limits<double>::infinity()));
        // Types without a cell form are refused, not silently turned into text; the same goes for
        // the byte array below.
        QVERIFY(!ws->write(1, 1, QDate(2024, 1, 1)));
        QVERIFY(!ws->write(1, 1, QByteArray("bytes")));
        // None of the refused writes to A1 may have left anything behind.
        QVERIFY(!ws->read(1, 1).isValid());

        QVERIFY(!ws->setColumnWidth(0, 1, 10));
        // A range whose first column lies after its last is refused, not swapped.
        QVERIFY(!ws->setColumnWidth(2, 1, 10));
        QVERIFY(!ws->setColumnWidth(1, 16385, 10));
        QVERIFY(!ws->setColumnWidth(1, 1, -1));
        QVERIFY(!ws->setColumnWidth(1, 1, 256));
        // NaN needs a check of its own, because comparing it with 0 or with 255 is false either
        // way.
        QVERIFY(!ws->setColumnWidth(1, 1, std::numeric_limits<double>::quiet_NaN()));
        QVERIFY(ws->setColumnWidth(16384, 16384, 255));
    }

    // Saves over an existing file, after several saves to unusable paths have failed. The failures
    // must create nothing and must leave the document able to save.
    void saveReplacesOnlyWhenComplete()
    {
        const QString dir = vtest::tempRoot() + QStringLiteral("/save");
        QVERIFY(QDir().mkpath(dir));
        const QString target = dir + QStringLiteral("/devices.xlsx");
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old contents");
        old.close();

        Document doc;
        QVERIFY(doc.addSheet(QStringLiteral("Device")));
        QVERIFY(worksheet(doc, QStringLiteral("Device"))->write(1, 1, QStringLiteral("new")));
        QVERIFY(!doc.saveAs(dir + QStringLiteral("/missing-folder/devices.xlsx")));
        QVERIFY(!QFile::exists(dir + QStringLiteral("/missing-folder")));
        QVERIFY(!doc.saveAs(dir)); // a folder is no file name
        QVERIFY(!doc.saveAs(QString()));

        QVERIFY(doc.saveAs(target));
        Document back(target);
        QCOMPARE(worksheet(back, QStringLiteral("Device"))->read(1, 1).toString(), QStringLiteral("new"));
        // Temporary files are often created for their owner alone. If one becomes the target, its
        // permissions have to be widened, or other users could not open the export.
        QVERIFY(QFileInfo(target).permissions() & QFileDevice::ReadOther);
        // No temporary file is left beside it.
        QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("devices.xlsx")});
    }
};

VARDELLO_TEST_MAIN(TestXlsx)
#include "tst_xlsx.moc"
