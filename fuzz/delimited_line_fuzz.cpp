// Delimited text lines: the fields that the list writes with CsvField and
// that SplitDelimitedLine reads back, here from any text.
//
// Input: two bytes choose the separator (one UTF-16 code unit; a double
// quote, which cannot separate quoted fields, becomes a comma); the rest,
// read as UTF-16 code units (lone surrogates included), is used twice:
//  - as a line. Invariant: its fields, written again with CsvField and
//    joined by the separator, split back to the same fields;
//  - as values, split at U+0000. Invariant: the values written with
//    CsvField and joined by the separator split back to the same values.
// A single empty value is written as the empty line, which has no fields:
// both invariants expect no fields there.
// No crash, no sanitizer report.
#include "export/text_fields.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

QString joinedFields(const QStringList& values, QChar separator)
{
    QString line;
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            line += separator;
        line += CsvField(values[i], separator);
    }
    return line;
}

// The values written and read back as one line.
void checkRoundTrip(const QStringList& values, QChar separator)
{
    const QStringList expected = values == QStringList{QString()} ? QStringList() : values;
    check(SplitDelimitedLine(joinedFields(values, separator), separator) == expected);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    QChar separator(char16_t(data[0] | (data[1] << 8)));
    if (separator == QLatin1Char('"'))
        separator = QLatin1Char(',');
    const QString text(reinterpret_cast<const QChar*>(data + 2), qsizetype((size - 2) / 2));

    checkRoundTrip(SplitDelimitedLine(text, separator), separator);
    checkRoundTrip(text.split(QChar(u'\0')), separator);
    return 0;
}
