#pragma once

#include <QString>
#include <QStringList>
#include <memory>

// A workbook of one sheet that receives its rows in order, each field as a
// text cell (number format "@"). Every method throws ExportError on a
// failure; a writer dropped without save() leaves nothing under its path.
class WorkbookWriter {
public:
    virtual ~WorkbookWriter() = default;
    // The next row (rows are numbered from the first call on); an empty list
    // leaves the row empty.
    virtual void addRow(const QStringList& fields) = 0;
    // Widens the first `columns` columns to `width` characters.
    virtual void setColumnWidths(int columns, int width) = 0;
    // Writes the workbook to the path it was made for.
    virtual void save() = 0;
};

// Rows a workbook of each kind holds.
inline constexpr qsizetype kXlsMaxRows = 65536;
inline constexpr qsizetype kXlsxMaxRows = 1048576;
// Characters a cell holds (UTF-16 code units).
inline constexpr qsizetype kMaxCellText = 32767;

// An Excel 97-2003 workbook (BIFF8 records in a compound file).
std::unique_ptr<WorkbookWriter> NewXlsWorkbook(const QString& path);
// An Office Open XML workbook.
std::unique_ptr<WorkbookWriter> NewXlsxWorkbook(const QString& path);
