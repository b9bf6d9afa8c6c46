#pragma once

#include "xlsxabstractsheet.h"
#include "xlsxformat.h"
#include "xlsxworksheet.h"

#include <QObject>
#include <QString>

#include <memory>

namespace QXlsx {

class DocumentPrivate;

// An .xlsx workbook: either a new, empty one, or one read from a file. Reading never fails loudly: a
// file that is not a readable workbook gives a document without sheets (isLoadPackage() false), and a
// sheet whose part is damaged is not handed out.
class Document : public QObject
{
    Q_OBJECT
public:
    explicit Document(QObject *parent = nullptr);
    explicit Document(const QString &xlsxName, QObject *parent = nullptr);
    ~Document() override;

    // True when the constructor read the named file as a workbook.
    bool isLoadPackage() const;
    // Why the file was not read as a workbook, or why a sheet asked for could not be read ("xl/... ,
    // line 3: ..."); empty when nothing failed.
    QString errorString() const;
    // The same in the interface's language (context "QXlsx"), for the operator.
    QString shownErrorString() const;

    // Adds an empty worksheet. Refused for a name a spreadsheet does not accept (empty, longer than 31
    // characters, holding []:*?/\, starting or ending with an apostrophe) or already used (ignoring case).
    bool addSheet(const QString &name);

    // The sheet of that exact name, or null. A worksheet read from a file is parsed on first request;
    // when its part is damaged the result is null.
    AbstractSheet *sheet(const QString &sheetName) const;

    // Writes the workbook to the file, replacing it only once the new file is complete: a failure
    // leaves no file and an older file untouched.
    bool saveAs(const QString &xlsxName) const;

private:
    std::unique_ptr<DocumentPrivate> d;
};

} // namespace QXlsx
