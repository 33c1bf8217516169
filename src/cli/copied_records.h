#pragma once

#include "search/result_list.h"

#include <string>
#include <vector>

// Records copied out of a list, so that they are formatted without its
// lock: the search appends meanwhile, or another thread reads the list.
class CopiedRecords {
public:
    void clear()
    {
        paths_.clear();
        records_.clear();
    }
    void add(const ResultList::RawView& r)
    {
        paths_.append(r.fullPath);
        ResultList::RawView copy = r;
        copy.fullPath = {};
        records_.push_back({paths_.size(), copy});
    }
    // Copies the records from `from` up to `to` of the list (under its lock).
    void copy(const ResultList& results, qsizetype from, qsizetype to)
    {
        clear();
        results.forEachRaw(from, to, [this](const ResultList::RawView& r) { add(r); });
    }
    template <typename Visit> void forEach(Visit&& visit) const
    {
        size_t begin = 0;
        for (const Copied& c : records_) {
            ResultList::RawView r = c.view;
            r.fullPath = std::string_view(paths_).substr(begin, c.pathEnd - begin);
            visit(r);
            begin = c.pathEnd;
        }
    }

private:
    struct Copied {
        size_t pathEnd;
        ResultList::RawView view; // without its path, which is in paths_
    };
    std::string paths_;
    std::vector<Copied> records_;
};
