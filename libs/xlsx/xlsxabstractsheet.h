#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace QXlsx {

class Document;
class DocumentPrivate;
namespace detail { struct SheetData; }

// One sheet of a workbook. Only worksheets hold cells; the other kinds are listed so that a caller can
// tell a chart sheet named like the one it wants from the worksheet it wants.
class AbstractSheet : public QObject
{
    Q_OBJECT
public:
    enum SheetType { ST_WorkSheet, ST_ChartSheet, ST_DialogSheet, ST_MacroSheet };

    ~AbstractSheet() override;

    QString sheetName() const;
    SheetType sheetType() const;

protected:
    AbstractSheet(const QString &name, SheetType type, Document *parent);

private:
    friend class Document;
    friend class DocumentPrivate;
    friend class Worksheet;
    std::unique_ptr<detail::SheetData> d;
};

} // namespace QXlsx
