#pragma once

#include "export/export_writer.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <vector>

// The list of entries a search could not read, as the window's "Entries Not
// Read" dialog copies and exports it: one line per entry, its path and the
// reason, after a header line "Path", "Reason".
struct NotReadRow {
    QString path;
    QString reason;
};

enum class NotReadFormat {
    Tabbed, // fields joined by TAB as they are (the clipboard and TXT files)
    Csv,    // fields made CSV fields (CsvField) joined by the list separator
};

// The lines, without line ends; `header` puts "Path", "Reason" first.
QStringList notReadLines(const std::vector<NotReadRow>& rows, NotReadFormat format,
                         QChar listSeparator, bool header);

// Writes the lines to `path` as the list exports write text files: UTF-8 with
// a byte-order mark and CR LF after every line, through a temporary file put
// in place at the end, so that a failure leaves no partial file. `note`, when
// not empty, is one more line at the end (the count of entries not kept).
ExportResult exportNotReadList(const QString& path, const std::vector<NotReadRow>& rows,
                               NotReadFormat format, QChar listSeparator,
                               const QString& note = QString());
