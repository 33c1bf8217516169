#pragma once

#include "lists/saved_list.h"
#include "lists/sqlite_handles.h"
#include "platform/save_file.h"
#include "search/result_list.h"

#include <QtGlobal>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

// Writes a saved list record by record: the records can be added while a
// search still appends them. The file is made under a temporary name beside
// the chosen one and put in place by finish() only, once it is complete and
// on the disk; until then, and after a failure or discard(), the chosen name
// holds what it held before. One thread uses a writer.
class SavedListWriter {
public:
    SavedListWriter() = default;
    ~SavedListWriter();
    SavedListWriter(const SavedListWriter&) = delete;
    SavedListWriter& operator=(const SavedListWriter&) = delete;

    // Makes the temporary file with the empty tables (path: bytes).
    ListFileError begin(const std::string& path);

    // Adds the next record of the list. False after a failure (finish()
    // then reports it).
    bool add(const ResultList::RawView& record);

    // Records added so far.
    qsizetype written() const { return written_; }

    // Writes info, marks the folder records (by their place in the list)
    // whose totals a limit cut short, and puts the file in place.
    ListFileError finish(const SavedListInfo& info,
                         std::span<const qsizetype> incompleteFolders = {});

    // Drops the temporary file; the chosen name keeps what it held.
    void discard();

private:
    ListFileError failure(QString reason);
    bool failed(const QString& reason);
    int64_t folderId(std::string_view prefix);
    bool writeInfo(const SavedListInfo& info);

    std::string path_;
    platform::SaveFile file_;
    sqlite::Database db_;
    sqlite::Statement insertRecord_;
    sqlite::Statement insertFolder_;
    std::unordered_map<std::string, int64_t> folders_;
    std::string lastPrefix_;
    int64_t lastFolder_ = -1;
    qsizetype written_ = 0;
    QString error_; // the first failure
};
