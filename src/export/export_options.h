#pragma once

#include "listview/row_texts.h"

#include <QChar>
#include <QString>
#include <array>

// The kinds of file an export writes. Spreadsheet is a workbook: Office Open
// XML for a name ending in ".xlsx" (any letter case), Excel 97-2003
// otherwise.
enum class ExportType { Html, Txt, Csv, Spreadsheet };

// Export columns, always written in this order.
enum ExportColumn {
    ColumnName,
    ColumnDate,
    ColumnType,
    ColumnSize,
    ColumnLength,
    ColumnProblem, // what a check of names and paths found
    ColumnChange,  // what a comparison of two lists found
};
inline constexpr int kExportColumnCount = 7;

// "Name", "Date", "Type", "Size", "Length", "Problem", "Change"; "Space on
// Disk" for the size column when it holds the space on disk.
QString exportHeaderText(int column, bool diskUsage = false);

// Everything one export reads besides the records; taken once per export.
struct ExportOptions {
    ExportType type = ExportType::Html;
    bool includeHeaders = true;
    std::array<bool, kExportColumnCount> columns{true, false, false, false, false, false, false};
    bool treeview = false;                  // indent the name column (only with the name column)
    RowTextOptions nameOptions;             // "Hide Initial Path", "Hide File Extension", the label
    QChar listSeparator = QLatin1Char(','); // CSV and spreadsheet lines
    QString title;                          // the HTML title: the program's display name
    bool diskUsage = false;                 // the sizes are the space on disk
};

// True when a workbook of this name is written as Office Open XML.
bool isXlsxFileName(const QString& fileName);
