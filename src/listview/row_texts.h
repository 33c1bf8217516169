#pragma once

#include "platform/date_text.h"
#include "platform/format_settings.h"
#include "search/my_record.h"
#include "search/result_list.h"

#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>
#include <string>

// The texts and the picture of one row of the result list, built from a
// record on every request (nothing is cached). The export writers reuse the
// name text.

// The five columns of every list.
inline constexpr int kColumnCount = 5;
// The window's list has two more columns after them, each shown only for the
// lists that fill it: "Problem" for a list made by a check of names and
// paths (the record's FProblem), "Change" for a comparison of two lists (the
// text of the record's FChange).
inline constexpr int kProblemColumn = 5;
inline constexpr int kChangeColumn = 6;
inline constexpr int kListColumnCount = 7;

// "Filename & Foldername", "Date Modified", "Type", "Size (bytes)", "Length",
// "Problem", "Change"; an empty text for an index outside 0..6. With
// diskUsage (the sizes are the space on disk) the size column is "Space on
// Disk (bytes)".
QString columnCaption(int column, bool diskUsage = false);

// Cuts the extension: finds the last "." or "/"; when it is a ".", the text
// is cut from it on, otherwise it stays as it is. "archive.tar.gz" gives
// "archive.tar", ".gitignore" an empty text, "/data/my.dir/readme" stays.
QString removeExtension(const QString& text);

// The name text of a record under "Hide Initial Path" and "Hide File
// Extension". SourceDirectory is the text of the directory label; Fullname,
// FName and FType are the record's fields. A record is a folder when FType is
// exactly "Folder", otherwise a file.
//
// Hiding the initial path cuts a folder's Fullname by the label's length n
// (UTF-16 code units), so a folder below the label keeps its leading "/"
// ("/data/sub" under "/data" gives "/sub"); a text of n units or fewer becomes
// empty. The root label "/" is the one label that ends in "/": it counts as
// 0 units, so "/sub" under "/" still gives "/sub". A file shows FName, and
// with both boxes on a folder keeps its extension.
QString Sutun1NeOlacak(bool HideInitialPath, bool HideFileExtension, const QString& SourceDirectory,
                       const QString& Fullname, const QString& FName, const QString& FType);

// What the name column reads besides the record, taken from the window's
// controls when a row (or an export) is produced.
struct RowTextOptions {
    bool HideInitialPath = false;
    bool HideFileExtension = false;
    QString SourceDirectory; // the directory label's text
};

// Size column: "-" for -1 (unknown), pendingSizeText() for a folder whose
// total is still being summed (ResultList::kPendingSize), otherwise the
// grouped number.
QString sizeText(qint64 size, const platform::ProcessFormatSettings& formats);
// "Summing...": the size of a folder whose total is not known yet.
QString pendingSizeText();

// The text of one column (0..6) of a record: the name text, FDate, FType,
// the size text, FLength, FProblem, the change text (changeText); an empty
// text for another index.
QString columnText(const TMyRecord& record, int column, const RowTextOptions& options,
                   const platform::ProcessFormatSettings& formats);

// All five column texts of a record, in column order.
using RowTexts = std::array<QString, kColumnCount>;
RowTexts makeRowTexts(const TMyRecord& record, const RowTextOptions& options,
                      const platform::ProcessFormatSettings& formats);

// The row texts of stored records as UTF-8 bytes, for writing many records
// at once (the command-line lister): the five texts that makeRowTexts gives
// with the default options (the full path in column 0), each column by the
// same rule, without decoding the record (a total still being summed is
// written as an unknown size: files get no text that stands for a moment of
// the search). Column 0 holds the path bytes as
// they are, so a name that is not UTF-8 comes out as the name itself. One
// writer per thread: it keeps the text of the last date it wrote.
class RowTextBytes {
public:
    RowTextBytes(const platform::DateTextFormat& dates,
                 const platform::ProcessFormatSettings& formats);

    // Appends the five texts of the record to out, separated by TAB.
    void append(std::string& out, const ResultList::RawView& record);

private:
    const platform::DateTextFormat& dates_;
    std::string thousandSeparator_;
    std::string fileType_, folderType_;
    int64_t lastMinute_;
    std::string lastDate_;
};

// Picture slots of the icon list that every search starts with.
inline constexpr qint32 kFolderPictureSlot = 0;
inline constexpr qint32 kDocumentPictureSlot = 1;

// The picture slot of a row: a folder always shows slot 0; with "Show Icons"
// off a file shows slot 1; otherwise the file's cached slot (FImageIndex).
// Nothing when the file's icon has not been fetched yet (FImageIndex -1):
// the caller fetches it, appends it to the icon list and stores the new slot
// into the record; a failed fetch leaves FImageIndex -1 and is retried the
// next time the row is produced.
std::optional<qint32> RowPictureSlot(bool isFolder, bool showIcons, qint32 imageIndex);
