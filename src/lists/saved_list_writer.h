#pragma once

#include "lists/saved_list.h"
#include "lists/sqlite_handles.h"
#include "platform/save_file.h"
#include "search/result_list.h"

#include <QtGlobal>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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

    // Adds the records of list from `from` up to `to` (clamped to its
    // count), the next ones of the file, taking the list's lock briefly.
    // False after a failure (finish() then reports it).
    bool addRecords(const ResultList& list, qsizetype from, qsizetype to);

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
    bool bindRecord(sqlite3_stmt* statement, int base, const ResultList::RawView& record,
                    int64_t position);
    int64_t folderId(std::string_view prefix);
    int64_t folderPart(int64_t parent, std::string_view part);
    bool writeInfo(const SavedListInfo& info);

    std::string path_;
    platform::SaveFile file_;
    sqlite::Database db_;
    sqlite::Statement insertRecord_;  // one row
    sqlite::Statement insertRecords_; // kRowsPerInsert rows
    sqlite::Statement insertFolder_;
    sqlite::Statement insertMark_;
    // The folders by their parent's id and last part, looked up without
    // making a string.
    struct FolderKey {
        int64_t parent;
        std::string part;
    };
    struct FolderKeyView {
        int64_t parent;
        std::string_view part;
    };
    struct FolderKeyHash {
        using is_transparent = void;
        size_t operator()(const FolderKeyView& k) const
        {
            return std::hash<std::string_view>()(k.part) ^ (size_t(k.parent) * 0x9E3779B97F4A7C15u);
        }
        size_t operator()(const FolderKey& k) const
        {
            return (*this)(FolderKeyView{k.parent, k.part});
        }
    };
    struct FolderKeyEqual {
        using is_transparent = void;
        static FolderKeyView view(const FolderKey& k) { return {k.parent, k.part}; }
        static FolderKeyView view(const FolderKeyView& k) { return k; }
        template <typename A, typename B> bool operator()(const A& a, const B& b) const
        {
            return view(a).parent == view(b).parent && view(a).part == view(b).part;
        }
    };
    std::unordered_map<FolderKey, int64_t, FolderKeyHash, FolderKeyEqual> folders_;
    // The folders of lastPrefix_, from the top: where each one's prefix ends.
    struct ChainLink {
        size_t end;
        int64_t id;
    };
    std::vector<ChainLink> chain_;
    std::string lastPrefix_;
    qsizetype written_ = 0;
    QString error_; // the first failure
    std::string batchPaths_;
    std::vector<ResultList::RawView> batch_; // their paths are in batchPaths_
    std::vector<size_t> batchEnds_;
};
