/*
 * Finds the rows whose name, built as the name column would show it, contains a find text. Both
 * sides are compared after lowerAsciiLetters, and hits are collected in a RowRangeBuilder. scan
 * may be called repeatedly over consecutive slices.
 */
#include "app/row_finder.h"

#include "search/name_filter.h"
#include "search/result_list.h"

RowFinder::RowFinder(const QString& findText, const RowTextOptions& options)
    : findText_(lowerAsciiLetters(findText)), matcher_(findText_, Qt::CaseSensitive),
      options_(options)
{
}

void RowFinder::scan(const ResultList& list, qsizetype from, qsizetype to)
{
    // An empty text matches no row.
    if (findText_.isEmpty())
        return;
    // FName is shown only for files under Hide Initial Path.
    const bool withName = options_.HideInitialPath;
    list.forEachNameFields(
        from, to, withName,
        [this](qsizetype row, const QString& fullName, const QString& name, bool folder) {
            const QString shown = Sutun1NeOlacak(
                options_.HideInitialPath, options_.HideFileExtension, options_.SourceDirectory,
                fullName, name, folder ? folderTypeText() : fileTypeText());
            // The matcher is case-sensitive because both the text and the shown name are already
            // lowered.
            if (matcher_.indexIn(lowerAsciiLetters(shown)) >= 0)
                found_.add(row);
        });
}
