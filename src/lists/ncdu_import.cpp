#include "lists/ncdu_import.h"

#include "lists/ncdu_reader.h"
#include "lists/ncdu_tree.h"
#include "platform/path_codec.h"
#include "platform/read_file.h"
#include "platform/save_file.h"
#include "search/result_list.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

QString quoted(const QString& name)
{
    return QStringLiteral("\"%1\"").arg(name);
}

QString messageOf(const NcduReadError& error, const NcduHeader& header, const QString& name)
{
    switch (error.kind) {
    case NcduReadError::None:
        return {};
    case NcduReadError::Cancelled:
        return QStringLiteral("Opening %1 was cancelled.").arg(quoted(name));
    case NcduReadError::Truncated:
        return QStringLiteral("%1 ends before its list does (after %2 bytes): the export was cut "
                              "short.")
            .arg(quoted(name))
            .arg(error.offset);
    case NcduReadError::Invalid:
        return QStringLiteral("%1 is not an ncdu or gdu export: %2 (at byte %3).")
            .arg(quoted(name), platform::decodePath(error.detail))
            .arg(error.offset);
    case NcduReadError::Version:
        return QStringLiteral("%1 is an ncdu export of format version %2, which this program "
                              "cannot read (it reads version 1).")
            .arg(quoted(name))
            .arg(header.major);
    }
    return {};
}

ListFileError importExport(const std::function<size_t(char*, size_t)>& read,
                           const std::function<QString()>& readFailure, const QString& name,
                           ResultList& list, SavedListInfo& info, const std::atomic<bool>* cancel,
                           std::atomic<int64_t>* progress)
{
    NcduTree tree;
    NcduHeader header;
    const NcduReadError error = readNcduExport(read, tree, header, cancel, progress);
    if (const QString failure = readFailure(); !failure.isEmpty())
        return ListFileError{failure};
    if (error.kind != NcduReadError::None)
        return ListFileError{messageOf(error, header, name)};
    if (tree.entries() == 0)
        return ListFileError{
            QStringLiteral("%1 is an ncdu or gdu export without any folder.").arg(quoted(name))};
    if (!tree.appendTo(list, cancel, progress)) {
        NcduReadError cancelled;
        cancelled.kind = NcduReadError::Cancelled;
        return ListFileError{messageOf(cancelled, header, name)};
    }

    SavedListInfo opened;
    opened.source = ListSource::NcduExport;
    opened.folder = tree.startFolder();
    // What such a scan does, in the terms of our options.
    opened.options.calculateSizes = true;
    opened.options.includeSubfolders = true;
    opened.options.followLinks = false;
    opened.options.countLinksOnce = true;
    opened.showAsFound = false;
    opened.startedNs = opened.endedNs = header.timestamp * int64_t(1000000000);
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
    const QString name = platform::decodePath(path);
    platform::ReadFile file;
    if (!file.open(path))
        return ListFileError{QStringLiteral("Cannot open %1: %2.")
                                 .arg(quoted(name), platform::systemErrorText(file.error()))};
    return importExport([&](char* buffer, size_t size) { return file.read(buffer, size); },
                        [&] {
                            return file.error() == 0
                                       ? QString()
                                       : QStringLiteral("Cannot read %1: %2.")
                                             .arg(quoted(name),
                                                  platform::systemErrorText(file.error()));
                        },
                        name, list, info, cancel, progress);
}

ListFileError readNcduExportBytes(std::string_view bytes, const QString& name, ResultList& list,
                                  SavedListInfo& info, const std::atomic<bool>* cancel,
                                  std::atomic<int64_t>* progress)
{
    size_t at = 0;
    return importExport(
        [&](char* buffer, size_t size) {
            const size_t n = std::min(size, bytes.size() - at);
            std::memcpy(buffer, bytes.data() + at, n);
            at += n;
            return n;
        },
        [] { return QString(); }, name, list, info, cancel, progress);
}
