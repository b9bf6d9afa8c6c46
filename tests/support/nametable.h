#pragma once
// Names an operator may give a device or an area, and whether the one name rule takes them. The name
// dialogs and the device import are held to the same table, so a name a dialog takes is one an export
// carries and an import takes back. Every direction control and mark has its row.

#include "core/state/inputlimit.h"

#include <QString>
#include <QVector>
#include <QtTest>

namespace vtest {

struct NameCase {
    QString tag;
    QString name;
    bool taken;
};

inline QVector<NameCase> nameCases()
{
    const auto with = [](ushort c) { return QStringLiteral("UPS") + QChar(c) + QStringLiteral("one"); };
    const auto code = [](ushort c) {
        return QStringLiteral("U+") + QString::number(c, 16).toUpper().rightJustified(4, QLatin1Char('0'));
    };
    QVector<NameCase> cases;
    // Marks lend a direction to the characters next to them and reorder nothing: taken.
    for (ushort mark : {0x061C, 0x200E, 0x200F})
        cases.append({QStringLiteral("mark ") + code(mark), with(mark), true});
    // Embeddings, overrides and isolates reorder the text around them: refused.
    for (ushort control : {0x202A, 0x202B, 0x202C, 0x202D, 0x202E, 0x2066, 0x2067, 0x2068, 0x2069})
        cases.append({QStringLiteral("control ") + code(control), with(control), false});
    cases.append({QStringLiteral("plain"), QStringLiteral("UPS one"), true});
    cases.append({QStringLiteral("right-to-left with its mark"),
                  QString::fromUtf8("\xD9\x88\xD8\xAD\xD8\xAF\xD8\xA9 1") + QChar(0x200F), true});
    cases.append({QStringLiteral("blanks only"), QStringLiteral("   "), true});
    cases.append({QStringLiteral("emoji and joiners"),
                  QString::fromUtf8("family \xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9"), true});
    cases.append({QStringLiteral("Chinese"), QString::fromUtf8("\xE6\x9C\xBA\xE6\x88\xBF UPS"), true});
    cases.append({QStringLiteral("looks like a workbook escape"), QStringLiteral("_x0041_ UPS"), true});
    cases.append({QStringLiteral("31 characters"), QString(31, QLatin1Char('N')), true});
    cases.append({QStringLiteral("zero-width space only"), QString(QChar(0x200B)), false});
    cases.append({QStringLiteral("invisible only"), QString(QChar(0x200B)) + QChar(0xFEFF) + QChar(0x2060), false});
    cases.append({QStringLiteral("NUL"), with(0), false});
    cases.append({QStringLiteral("tab"), with('\t'), false});
    cases.append({QStringLiteral("line break"), with('\n'), false});
    return cases;
}

// The table as test data: columns "name" (QString) and "taken" (bool), one row per case.
inline void addNameRows()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("taken");
    for (const NameCase &c : nameCases())
        QTest::newRow(qPrintable(c.tag)) << c.name << c.taken;
}

// What a name dialog says when it refuses `name` (in the untranslated interface).
inline QString nameRefusal(const QString &name)
{
    return QStringLiteral("Name not accepted: ") + InputLimit::nameFault(name).shown;
}

} // namespace vtest
