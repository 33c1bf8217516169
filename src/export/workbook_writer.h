#pragma once

#include "export/export_error.h"

#include <QString>
#include <QStringList>
#include <memory>

// A workbook of one sheet that receives its rows in order, each field as a
// text cell (number format "@"). Every method throws ExportError on a
// failure; a writer dropped before commit() leaves nothing under its path
// and any file that was there as it was.
class WorkbookWriter {
public:
    virtual ~WorkbookWriter() = default;
    // The next row (rows are numbered from the first call on); an empty list
    // leaves the row empty.
    virtual void addRow(const QStringList& fields) = 0;
    // Widens the first `columns` columns to `width` characters.
    virtual void setColumnWidths(int columns, int width) = 0;
    // Makes the whole workbook under a temporary name (the long step of a
    // large workbook).
    virtual void assemble() = 0;
    // Puts the assembled workbook in place under the path it was made for.
    virtual void commit() = 0;
};

// Rows a workbook of each kind holds.
inline constexpr qsizetype kXlsMaxRows = 65536;
inline constexpr qsizetype kXlsxMaxRows = 1048576;
// Characters a cell holds (UTF-16 code units).
inline constexpr qsizetype kMaxCellText = 32767;

// Throws when a field of row `row` (counted from 0) is longer than a cell holds.
inline void checkCellText(const QString& field, qint64 row)
{
    if (field.size() > kMaxCellText)
        throw ExportError(QStringLiteral("Row %1 holds a text of %2 characters, more "
                                         "than the %3 characters a workbook cell holds.")
                              .arg(row + 1)
                              .arg(field.size())
                              .arg(kMaxCellText));
}

// An Excel 97-2003 workbook (BIFF8 records in a compound file).
std::unique_ptr<WorkbookWriter> newXlsWorkbook(const QString& path);
// An Office Open XML workbook.
std::unique_ptr<WorkbookWriter> newXlsxWorkbook(const QString& path);
