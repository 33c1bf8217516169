#pragma once

#include "platform/file_system.h"
#include "search/name_filter.h"
#include "search/search_host.h"

#include <QString>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

// What a walk lists and where it goes, read from the search options once
// per walk: the filter an entry's name must pass to be listed, and the
// exclude masks that keep an entry out of the walk altogether.
class WalkRules {
public:
    // Reads `options`. An empty filter runs as "*" unless the search is
    // case-sensitive. Throws SearchError on an invalid item of the filter or
    // of the exclude masks.
    void prepare(SearchOptions options);

    const SearchOptions& options() const { return options_; }
    // How entries are examined: links to folders, and which size.
    platform::ExamineMode examineMode() const
    {
        return {options_.followLinks ? platform::FolderLinks::Follow : platform::FolderLinks::Keep,
                options_.diskUsage, options_.countLinksOnce && options_.calculateSizes};
    }

    // Whether the filter lists the entry named `bytes`.
    bool accepts(std::string_view bytes);
    // Whether an exclude mask matches the entry named `bytes`.
    bool excluded(std::string_view bytes);
    // excluded() as a function for the folder totals and the read-ahead,
    // empty when there are no masks. The read-ahead's is called on its own
    // threads and only reads the masks.
    std::function<bool(std::string_view)> excludedOnThisThread();
    std::function<bool(std::string_view)> excludedOnAnyThread() const;

private:
    SearchOptions options_;
    std::unique_ptr<NameFilter> filter_;
    std::vector<Mask> excludes_;
    bool acceptsAll_ = true;
    QString nameText_;
    QString excludeText_;
};
