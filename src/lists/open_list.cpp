// openList: tells the kind of a list file by its first bytes and hands it to
// its reader.

#include "lists/list_file_messages.h"
#include "lists/ncdu_import.h"
#include "lists/saved_list.h"
#include "lists/saved_list_reader.h"
#include "lists/saved_list_schema.h"
#include "platform/file_head.h"

#include <algorithm>

namespace messages = list_file_messages;

ListFileError openList(const std::string& path, ResultList& list, SavedListInfo& info,
                       const std::atomic<bool>* cancel, std::atomic<int64_t>* progress,
                       std::vector<qsizetype>* incompleteFolders)
{
    const platform::FileHead head = platform::readFileHead(path, kSavedListHeadBytes);
    if (head.error != 0)
        return messages::cannotRead(path, head.error);
    if (!head.regular)
        return messages::notAFile(path);
    if (head.size == 0)
        return messages::empty(path);

    if (head.bytes.starts_with(saved_list_schema::kSqliteHeader))
        return readSavedList(path, head, list, info, cancel, progress, incompleteFolders);

    // The JSON export of ncdu (and gdu) is an array: "[1,", blanks allowed
    // before it.
    const size_t first = head.bytes.find_first_not_of(" \t\r\n");
    if (first != std::string::npos && head.bytes[first] == '[')
        return openNcduExport(path, list, info, cancel, progress);
    return messages::notAList(path);
}
