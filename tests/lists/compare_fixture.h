#pragma once

#include "platform/format_settings.h"
#include "search/result_list.h"
#include "search/search_host.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>

// The formats of the United States, which the lists of these tests use.
const platform::ProcessFormatSettings& usFormats();

// Searches `folder` into `list` (cleared first) with `options`, in the
// grouped order or as found; the search must list without reporting
// anything skipped.
void searchInto(ResultList& list, const QString& folder, bool asFound,
                const SearchOptions& options = SearchOptions());

// Each record of a comparison as "path|change text", the path without
// `prefix`.
QStringList changeLines(const ResultList& list, const QString& prefix);
