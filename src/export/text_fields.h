#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>

// Field texts of the delimited export lines. CsvField and SplitDelimitedLine
// are exact inverses: SplitDelimitedLine(join of CsvField(v) by separator)
// gives the values back.

// A value prepared for one field: when it holds the separator, a double
// quote, CR or LF, every double quote is doubled and the whole is enclosed
// in double quotes; otherwise it is returned unchanged.
QString CsvField(QStringView value, QChar separator);

// The fields of one line. The separator alone splits; a field that begins
// with a double quote runs to the next double quote that is not doubled
// (each doubled one stands for one; a missing closing quote ends the field
// at the end of the line). An empty line has no fields; a line ending in the
// separator ends with an empty field.
QStringList SplitDelimitedLine(QStringView line, QChar separator);

// The value with "&", "<", ">" and '"' written as character references, so
// that a name is shown as text and never read as markup.
QString htmlEscaped(QStringView value);
