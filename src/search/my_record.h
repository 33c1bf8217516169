#pragma once

#include "search/record_change.h"

#include <QString>
#include <QtGlobal>

// One listed file or folder, as the list, the commands and the exports see
// it. ResultList stores records compactly and hands out this form.
struct TMyRecord {
    QString FName;          // own name; a folder listed through its own "." entry: FFullName
    QString FDate;          // local modification time as text; empty when unreadable
    QString FType;          // exactly "File" or "Folder"
    qint64 FSize = 0;       // bytes; a folder: total of all files below; -1 unknown
    qint32 FImageIndex = 0; // icon slot: 0 for folders, -1 for a file not shown with icons yet
    QString FFullName;      // full path; a folder's own record ends in "/"
    QString FLength;        // decimal count of UTF-16 code units of FFullName
    QString FProblem;       // what a check of names and paths found, "; "-joined; else empty
    bool FNotRead = false;  // a folder whose total misses something that could not be read
    RecordChange FChange;   // what a comparison of two lists found; kind None outside one
};

// The two texts of FType, shared by every record.
const QString& fileTypeText();   // "File"
const QString& folderTypeText(); // "Folder"
