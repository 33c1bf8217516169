/*
 * Opens an ncdu or gdu JSON export, from a file or from memory, as a result list. Both entry
 * points hand a byte source to importExport. importExport has readNcduExport build a local
 * NcduTree and NcduHeader and turns any read error into a message. Only after a clean read does it
 * append the tree's records to the list and fill info from a local copy. An error found while
 * reading therefore leaves the caller's list and info unchanged.
 */
#include "lists/ncdu_import.h"

#include "lists/list_file_messages.h"
#include "lists/ncdu_reader.h"
#include "lists/ncdu_tree.h"
#include "platform/path_codec.h"
#include "platform/read_file.h"
#include "search/result_list.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>

namespace messages = list_file_messages;

namespace {

// A truncated file reports the offset where its bytes ran out. An invalid one shows the detail
// decoded like a path, because it may quote an entry name with raw bytes. A version error prints
// header.major, which the reader sets to -1 for an out-of-range number.
ListFileError errorOf(const NcduReadError& error, const NcduHeader& header, const std::string& path)
{
    const QString name = platform::decodePath(path);
    switch (error.kind) {
    case NcduReadError::None:
        return {};
    case NcduReadError::Cancelled:
        return messages::cancelled(path);
    case NcduReadError::Truncated:
        return messages::damaged(
            path, QStringLiteral("it ends after %1 bytes, before its list does").arg(error.offset));
    case NcduReadError::Invalid:
        return ListFileError{
            QStringLiteral("Cannot open \"%1\": it is not an ncdu or gdu export (%2, at byte %3).")
                .arg(name, platform::decodePath(error.detail))
                .arg(error.offset)};
    case NcduReadError::Version:
        return ListFileError{QStringLiteral("Cannot open \"%1\": it is an ncdu export of format "
                                            "version %2, which this version of Tindrel cannot "
                                            "read (it reads format 1).")
                                 .arg(name)
                                 .arg(header.major)};
    }
    return {};
}

ListFileError importExport(const std::function<size_t(char*, size_t)>& read,
                           const std::function<int()>& readFailure, const std::string& path,
                           ResultList& list, SavedListInfo& info, const std::atomic<bool>* cancel,
                           std::atomic<int64_t>* progress)
{
    NcduTree tree;
    NcduHeader header;
    const NcduReadError error = readNcduExport(read, tree, header, cancel, progress);
    // The I/O error is checked before the parse result because a failing read ends the byte stream
    // early, and the parser would report that as a file cut short.
    if (const int failure = readFailure(); failure != 0)
        return messages::cannotRead(path, failure);
    if (error.kind != NcduReadError::None)
        return errorOf(error, header, path);
    // A read can succeed yet keep no folder, because the reader leaves out entries marked
    // excluded; this gets its own message rather than a damaged-file one.
    if (tree.entries() == 0)
        return ListFileError{QStringLiteral("Cannot open \"%1\": it is an ncdu or gdu export "
                                            "without any folder.")
                                 .arg(platform::decodePath(path))};
    if (!tree.appendTo(list, cancel, progress))
        return messages::cancelled(path);

    SavedListInfo opened;
    opened.source = ListSource::NcduExport;
    opened.folder = tree.startFolder();
    // What such a scan does, in the terms of our options.
    opened.options.calculateSizes = true;
    opened.options.includeSubfolders = true;
    opened.options.followLinks = false;
    opened.options.countLinksOnce = true;
    opened.showAsFound = false;
    // The export holds a single timestamp, which is scaled by 10^9 and used for both the start and
    // the end.
    opened.startedNs = opened.endedNs = header.timestamp * int64_t(1000000000);
    // Trimmed so that a missing name or version leaves no stray space: "ncdu" with an empty
    // version gives "ncdu", not "ncdu ".
    opened.programVersion =
        QString::fromUtf8(header.programName + " " + header.programVersion).trimmed();
    opened.notReadCount = tree.notReadCount();
    opened.timesKnown = tree.hasTimes();
    info = opened;
    return {};
}

} // namespace

ListFileError openNcduExport(const std::string& path, ResultList& list, SavedListInfo& info,
                             const std::atomic<bool>* cancel, std::atomic<int64_t>* progress)
{
    platform::ReadFile file;
    if (!file.open(path))
        return file.error() == EISDIR ? messages::notAFile(path)
                                      : messages::cannotRead(path, file.error());
    return importExport([&](char* buffer, size_t size) { return file.read(buffer, size); },
                        [&] { return file.error(); }, path, list, info, cancel, progress);
}

ListFileError readNcduExportBytes(std::string_view bytes, const std::string& name, ResultList& list,
                                  SavedListInfo& info, const std::atomic<bool>* cancel,
                                  std::atomic<int64_t>* progress)
{
    size_t at = 0;
    return importExport(
        [&](char* buffer, size_t size) {
            // Copies at most what is left. Once at reaches the end, the read returns fewer bytes
            // than asked, and the stream takes that as the end of input.
            const size_t n = std::min(size, bytes.size() - at);
            std::memcpy(buffer, bytes.data() + at, n);
            at += n;
            return n;
        },
        [] { return 0; }, name, list, info, cancel, progress);
}
