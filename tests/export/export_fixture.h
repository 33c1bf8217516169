#pragma once

#include "export/export_options.h"
#include "export/export_writer.h"
#include "search/my_record.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// A record as a search under the folder /data lists it.
TMyRecord fileRecord(const QString& fullName, const QString& date = QString(), qint64 size = 0);
TMyRecord folderRecord(const QString& fullName, const QString& date = QString(), qint64 size = 0);
// The record with the problem text a check of names and paths gave it.
TMyRecord withProblem(TMyRecord record, const QString& problem);

// Options of a fresh export dialog for the given type, the label /data.
ExportOptions dialogOptions(ExportType type);

// Writes the records to path; fails the test on an error.
ExportResult exportRecords(const QString& path, const ExportOptions& options,
                           const std::vector<TMyRecord>& records,
                           ExportProgress* progress = nullptr);

// A file's bytes; its lines after the byte-order mark split at CR LF (the
// text after the last CR LF, empty for a well-ended file, is dropped).
QByteArray fileBytes(const QString& path);
QStringList fileLines(const QString& path);

// Runs a Python script with Debian's interpreter (python3-openpyxl,
// python3-xlrd) and returns its standard output; fails on an error.
struct PythonResult {
    bool ok = false;
    QByteArray out;
    QByteArray err;
};
PythonResult runPython(const QString& script, const QStringList& args);
