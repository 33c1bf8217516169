// ncdu and gdu exports: a JSON file written by another program, possibly on
// another machine, possibly cut short or damaged.
//
// Input: the bytes of an export.
// Invariants:
//  - reading ends without fault, with a list or a message;
//  - with a message, the list and its facts are as they were;
//  - with a list: its first record is the start folder's own record (a
//    folder, its path ending in "/"), every other path begins with that
//    path and ends in "/" exactly when it is a folder's, no name is empty,
//    "." or "..", a folder's total is never negative, and the facts name
//    the start folder.
// No crash, no sanitizer report.
#include "lists/ncdu_import.h"
#include "platform/format_settings.h"
#include "search/result_list.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const auto formats = platform::ProcessFormatSettings::unitedStatesEnglish();
    ResultList list(formats);
    NewRecord kept;
    kept.fullPath = "/before/x";
    list.append(kept);
    SavedListInfo info;
    info.folder = "/before";

    const ListFileError error = readNcduExportBytes(
        std::string_view(reinterpret_cast<const char*>(data), size), "fuzz", list, info);
    if (error.isError()) {
        check(list.count() == 1 && info.folder == "/before");
        return 0;
    }
    check(list.count() >= 1 && info.source == ListSource::NcduExport);
    std::string start;
    bool first = true;
    list.forEachRaw([&](const ResultList::RawView& r) {
        const std::string_view path = r.fullPath;
        check(!path.empty());
        if (first) {
            check(r.folder && path.back() == '/');
            start.assign(path);
            first = false;
            return;
        }
        check(path.size() > start.size() && path.substr(0, start.size()) == start);
        check((path.back() == '/') == r.folder);
        std::string_view name = path.substr(start.size());
        if (r.folder)
            name.remove_suffix(1);
        name = name.substr(name.rfind('/') == std::string_view::npos ? 0 : name.rfind('/') + 1);
        check(!name.empty() && name != "." && name != "..");
        check(!r.folder || r.size >= 0);
    });
    check(info.folder + (info.folder == "/" ? "" : "/") == start);
    return 0;
}
